#pragma once
// What the report builder's tests against the office share: private user
// folders, a program folder of the test's own with the workbooks it needs,
// the graph file, a measurement, and readers for saved reports (cells, text
// boxes, pictures) and printed pages.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/Shell.h"
#include <utility>
#include <vector>

#include "platform/ui/JobNotify.h"
#include "report/CCom.h"
#include "tests/platform/office/OfficeFixtures.h"

namespace kvtest {

namespace fs = std::filesystem;

// Gives this process HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR of its own (removed at exit). Must run before the office
// starts: the office inherits them, and the picture templates' macro looks
// for the graph file under XDG_DATA_HOME.
void UsePrivateUserFolders();

// The folder of the test executable: where CCom looks for its workbooks.
fs::path ProgramFolder();
// Copies a workbook the build ships (beside the program) into ProgramFolder.
void InstallShippedWorkbook(const std::wstring& name);
void InstallShippedWorkbooks();  // all seven
fs::path ShippedWorkbook(const std::wstring& name);

// What the start-up job reads from the shipped workbooks (installed in
// ProgramFolder) for a language: output settings and language texts.
// False when a load failed.
bool LoadShippedSetup(int language, Settings& settings, LanguageTexts& texts);

// The rows of a workbook source (resources/workbooks/NAME, tab-separated)
// that begin with a number: headings and notes left out.
std::vector<std::vector<std::wstring>> ReadWorkbookSource(const char* name);
// Language text n of a language as language.tsv has it, trimmed.
std::wstring SourceLanguageText(int language, int n);

// "1.bmp" of the local data folder, as the program writes it before a report.
fs::path GraphFilePath();
// Writes the simulator's profile picture of width × height as the graph file.
void WriteGraphFile(int width, int height);

// A loaded measurement with something in every field a report shows.
MeasurementRecord SampleMeasurement(const SlotTable& slots, std::int32_t hasPicture);

// The cell map of a template, read from its "Set" sheet by the office.
struct CellMap {
    std::array<std::wstring, REPORT_TITLE_SLOTS> title{};
    std::array<std::wstring, REPORT_COMMENT_SLOTS> comment{};
    std::array<std::wstring, REPORT_OTHER_SLOTS> other{};
};
CellMap ReadTemplateCellMap(const fs::path& templatePath);

// A saved report: its sheets, the "Round" cells of the map, every named
// text box, and the pictures of "Round".
struct GraphicInfo {
    std::wstring name;
    int pixelWidth = 0;
    int pixelHeight = 0;
};
struct SavedReport {
    WorkbookContents contents;
    std::vector<GraphicInfo> graphics;
};
SavedReport ReadSavedReport(const fs::path& path, const CellMap& map);

// Checks every text of the groups against the saved report: mapped cells
// hold the non-empty texts, text boxes named after a slot hold its text.
// Returns a description of the first mismatches, empty when all agree.
std::string CompareReport(const SavedReport& report, const CellMap& map, const ReportTexts& texts);

// Records the job notifications a report sends its window.
class CWindowRecorder : public platform::IWindow {
public:
    std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (message == WM_JOBNOTIFY && wParam == JOBNOTIFY_STEP)
            ++steps;
        else if (message == WM_JOBNOTIFY && wParam == JOBNOTIFY_WINDOW)
            windowStates.push_back(static_cast<int>(lParam));
        return 0;
    }
    void PostMessage(unsigned, std::uintptr_t, std::intptr_t) override {}
    int steps = 0;
    std::vector<int> windowStates;  // 1 hide, 0 restore, in order
};

// The whole content of a file, empty when it cannot be read.
std::string ReadFileBytes(const fs::path& path);

} // namespace kvtest
