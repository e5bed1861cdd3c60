#pragma once
// CCom: builds a report in a template workbook through the spreadsheet
// application, reads the output settings and language workbooks, and
// prints, previews or exports the report. One CCom serves one job on one
// thread; its CComS quits the application when the CCom goes away.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Window.h"
#include "report/CComS.h"
#include "common/LanguageTexts.h"
#include "common/MeasurementRecord.h"
#include "settings/Settings.h"

constexpr int REPORT_TITLE_SLOTS = 26;
constexpr int REPORT_COMMENT_SLOTS = 26;
constexpr int REPORT_OTHER_SLOTS = 4;

// The three text groups of a report.
struct ReportTexts {
    std::array<std::wstring, REPORT_TITLE_SLOTS> title{};
    std::array<std::wstring, REPORT_COMMENT_SLOTS> comment{};
    std::array<std::wstring, REPORT_OTHER_SLOTS> other{};
};

class CCom {
public:
    CCom() = default;
    CCom(const CCom&) = delete;
    CCom& operator=(const CCom&) = delete;

    // Set by the job before anything is called.
    const LanguageTexts* languageTexts = nullptr;
    const MeasurementRecord* record = nullptr;
    Settings* settings = nullptr;
    platform::HWND ownerWindow = nullptr;  // progress, hide/restore, message boxes
    std::int32_t languageIndex = 0;

    CComS excel;

    // Fills a fresh copy of the template and leaves it open, "Round" A1
    // selected, the sheets "Set" and "Box" removed.
    std::int32_t BuildReport();
    // Reads "Output.xls" into the settings block (slot table, comment line
    // count, comment font scale), clamping the counts on success.
    std::int32_t LoadOutputSettings(Settings& target);
    // Reads the texts of languageIndex from "Language.xls" into table.
    std::int32_t LoadLanguageTexts(LanguageTexts& table);
    // Alerts off, close, quit, each only after the previous succeeded.
    std::int32_t FinishWorkbook();

    std::int32_t PrintWorkbook();
    std::int32_t PreviewWorkbook();
    std::int32_t ExportWorkbook();

    // Builds the report and saves it as path (its extension becomes ".xls")
    // without asking anybody, replacing a file of that name: the service
    // tool's export.
    std::int32_t SaveReportAs(const std::wstring& path);

    std::int32_t ShowPreview();
    std::int32_t AskAndSave();

    // The name the next export proposes: "Tornaview.xls" on the first
    // export of the run, then the full path of the last export saved.
    static std::wstring LastExportName();
    static void ResetLastExportName();  // for tests: as at program start

    // The texts of the report for a record (pure; nothing is started).
    static ReportTexts FillTexts(const MeasurementRecord& record, const LanguageTexts& texts,
                                 std::int32_t commentLineCount, const std::wstring& separator);
    // "Tornaview_<1|2>_<1|2>.xls" for the picture flag and paper choice.
    static std::wstring TemplateName(std::int32_t hasPicture, std::int32_t paperSize);
    // Whole number of a cell value: half away from zero, saturated to 32 bits.
    static std::int32_t RoundKey(double value);
    // The column letter offset columns after base ("E" + 2 = "G").
    static std::wstring ColumnName(wchar_t base, int offset);

    // One group of report texts and where the template keeps its cell map.
    struct Group;

private:
    void BindWrapper();
    void Progress();
    void NotifyWindow(std::intptr_t show);
    std::int32_t StartApplication();
    // Starts the application and opens a workbook beside the program.
    std::int32_t OpenProgramWorkbook(const std::wstring& name);
    std::int32_t BlankCell(const std::wstring& sheet, const std::wstring& cell);
    std::int32_t ReadCellMap(const Group& group, std::wstring* addresses);
    std::int32_t WriteCells(const std::wstring* addresses, const std::wstring* texts, int count);
    std::int32_t WriteTextBoxes(const wchar_t* prefix, const std::wstring* texts, int count);
    std::int32_t RemoveWorkSheets();
    std::int32_t SelectHome();
    std::int32_t PrintRound();
    // Builds the report, puts it out, then closes it and quits; each step
    // only after the previous one succeeded.
    std::int32_t BuildOutputFinish(std::int32_t (CCom::*output)());
    std::int32_t ReadNumber(const std::wstring& sheet, const std::wstring& cell, std::int32_t& value);
    // Selects sheet and reads the whole-number key in keyColumn of each of
    // its used rows, handing onRow the row and its key, until the rows end,
    // a call fails or onRow sets done. progressEachRow: one progress step
    // before each row.
    using RowHandler = std::function<std::int32_t(std::int32_t row, std::int32_t key, bool& done)>;
    std::int32_t ScanKeyedRows(const std::wstring& sheet, wchar_t keyColumn, bool progressEachRow,
                               const RowHandler& onRow);
    std::int32_t SaveWorkbookFile(const std::wstring& path, std::int32_t* resultType);
    void ShowSaveFailure(const std::wstring& path);
};

// The report jobs' spreadsheet side: the graph file is saved first (when a
// saver is given) and the report is built only when that succeeded, so a
// report never shows the picture of an earlier measurement.
enum class ReportKind { PRINT, PREVIEW, EXPORT };
std::int32_t RunReport(CCom& com, ReportKind kind, const std::function<std::int32_t()>& saveGraphFile);
