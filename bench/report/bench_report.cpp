// bench_report: the report side's spreadsheet work against the office's own
// cost for the same files, measured in one run.
//
//   start-up  CCom::LoadOutputSettings with no office running, then
//             CCom::LoadLanguageTexts with the office it left warm, on the
//             shipped workbooks;
//             against: start the office, load "Output.xls", close it, load
//             "Language.xls", close it, directly on the UNO API.
//   export    CCom::SaveReportAs of a picture report (warm office);
//             against: load the template as the program loads it (macros
//             on, so the graph is placed), store it as an Excel 97
//             workbook, close it.
//
// For reference the start-up reads are also made directly on UNO, one cell
// at a time as the report side makes them. Rounds alternate the sides so
// that drift hits all; medians are printed with the ratio CCom / office.
//
//   build-dir/bin/bench_report [rounds]
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "bench/BenchSupport.h"
#include "bench/report/OfficeAlone.h"
#include "pictures/BitmapFile.h"
#include "platform/office/OfficeConnection.h"
#include "platform/office/OfficeText.h"
#include "platform/system/Folders.h"
#include "platform/ui/MessageBox.h"
#include "report/CCom.h"
#include "results/CLocale.h"
#include "sim/ProfilePicture.h"
#include "platform/system/Utf8.h"

namespace {

namespace fs = std::filesystem;
using namespace ::com::sun::star;
using kvbench::Clock;
using kvbench::Ms;
using kvbench::Median;
using kvbench::Require;
using uno::Reference;
using uno::UNO_QUERY_THROW;
using kvbench::DocumentWork;
using kvbench::LoadStoreClose;

fs::path ProgramFile(const char* name) { return fs::path(platform::ProgramFolder()) / name; }

// One cell read as the report side reads it, directly on UNO: the sheet and
// the cell found by name, then the cell's type and its number or text.
double ReadCell(const Reference<sheet::XSpreadsheets>& sheets, const char* sheetName, const std::string& address)
{
    Reference<sheet::XSpreadsheet> sheet(sheets->getByName(rtl::OUString::createFromAscii(sheetName)),
                                         UNO_QUERY_THROW);
    Reference<table::XCell> cell =
        sheet->getCellRangeByName(rtl::OUString::createFromAscii(address.c_str()))->getCellByPosition(0, 0);
    if (cell->getType() == table::CellContentType_TEXT) {
        Reference<text::XText>(cell, UNO_QUERY_THROW)->getString();
        return 0;
    }
    return cell->getValue();
}

int UsedRows(const Reference<sheet::XSpreadsheets>& sheets, const char* sheetName)
{
    Reference<sheet::XSpreadsheet> sheet(sheets->getByName(rtl::OUString::createFromAscii(sheetName)),
                                         UNO_QUERY_THROW);
    Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
    Reference<sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
    used->gotoStartOfUsedArea(false);
    used->gotoEndOfUsedArea(true);
    const auto a = Reference<sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
    return a.EndRow - a.StartRow + 1;
}

// The reads of LoadOutputSettings and LoadLanguageTexts (English), one by one.
void ReadOutputCellByCell(const Reference<sheet::XSpreadsheets>& sheets)
{
    const int rows = UsedRows(sheets, "Other");
    for (int i = 1; i <= rows; ++i) {
        if (CCom::RoundKey(ReadCell(sheets, "Other", "B" + std::to_string(i))) < 1)
            continue;
        for (int j = 0; j < PARAMETER_COUNT; ++j) {
            for (int k = 0; k < RESULT_SET_COUNT; ++k)
                ReadCell(sheets, "Other", std::string(1, char('E' + k)) + std::to_string(i + j));
        }
        break;
    }
    const int setRows = UsedRows(sheets, "Set");
    for (int row = 1; row <= setRows; ++row) {
        const int key = CCom::RoundKey(ReadCell(sheets, "Set", "B" + std::to_string(row)));
        if (key == 1 || key == 2)
            ReadCell(sheets, "Set", "D" + std::to_string(row));
    }
}

void ReadLanguageCellByCell(const Reference<sheet::XSpreadsheets>& sheets)
{
    const int rows = UsedRows(sheets, "Language");
    for (int row = 1; row <= rows; ++row) {
        const int key = CCom::RoundKey(ReadCell(sheets, "Language", "A" + std::to_string(row)));
        if (key >= 1 && key <= LANGUAGE_TEXT_COUNT)
            ReadCell(sheets, "Language", "C" + std::to_string(row));
    }
}

struct StartupTimes {
    double output = 0, language = 0;  // the first includes the office's start
    double start = 0;                  // the start alone, where it can be told apart
};

StartupTimes StartupWithCCom(Settings& settings, LanguageTexts& texts)
{
    office::COfficeHost::Instance().Shutdown();
    const auto t0 = Clock::now();
    {
        CCom com;
        com.languageTexts = &texts;
        com.settings = &settings;
        com.languageIndex = settings.Language();
        Require(com.LoadOutputSettings(settings) == 0, "LoadOutputSettings");
    }
    const auto t1 = Clock::now();
    {
        CCom com;
        com.languageTexts = &texts;
        com.settings = &settings;
        com.languageIndex = settings.Language();
        Require(com.LoadLanguageTexts(texts) == 0, "LoadLanguageTexts");
    }
    const auto t2 = Clock::now();
    return {Ms(t0, t1), Ms(t1, t2)};
}

// The office alone, or with the same reads made directly on UNO.
StartupTimes StartupOfficeAlone(bool cellByCell)
{
    office::COfficeHost::Instance().Shutdown();
    const auto t0 = Clock::now();
    Require(office::COfficeHost::Instance().Acquire() != nullptr, "starting the office");
    const auto started = Clock::now();
    LoadStoreClose(ProgramFile("Output.xls"), 4, {}, cellByCell ? DocumentWork(ReadOutputCellByCell) : nullptr);
    const auto t1 = Clock::now();
    LoadStoreClose(ProgramFile("Language.xls"), 4, {}, cellByCell ? DocumentWork(ReadLanguageCellByCell) : nullptr);
    const auto t2 = Clock::now();
    return {Ms(t0, t1), Ms(t1, t2), Ms(t0, started)};
}

double Timed(const std::function<void()>& work)
{
    const auto t0 = Clock::now();
    work();
    return Ms(t0, Clock::now());
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    if (std::getenv("XDG_CACHE_HOME") == nullptr)
        setenv("XDG_CACHE_HOME", KV_BINARY_DIR "/office-cache", 1);
    unsetenv("DISPLAY");  // hidden work: headless office
    kvbench::CFailOnMessage quiet;
    platform::SetMessagePresenter(&quiet);

    // Private user folders: the graph file goes to XDG_DATA_HOME, where the
    // picture template's macro looks for it.
    static const fs::path folder = fs::temp_directory_path() / ("kv-bench-report-" + std::to_string(getpid()));
    std::atexit([] {  // also after a failed step
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    fs::create_directories(folder / "data" / "KV-150Comm");
    fs::create_directories(folder / "config");
    setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    const sim::ProfilePicture picture = sim::RenderProfilePicture(640, 480);
    Require(WritePaletteBitmapFile((folder / "data" / "KV-150Comm" / "1.bmp").string(), picture.palette.data(),
                                   picture.pixels.data(), picture.pixels.size(), picture.width, picture.height)
                == 0,
            "writing the graph file");

    // Start-up work, cold office each round: CCom, the office alone, and
    // the office with the same reads made directly on UNO (for reference:
    // what reading cell by cell costs without the automation layer).
    Settings settings;
    settings.Language() = 1;
    LanguageTexts texts;
    enum Side { COM, ALONE, CELLS, SIDES };
    std::array<std::vector<double>, SIDES> output, language, total;
    std::vector<double> officeStart;
    for (int r = 0; r < rounds; ++r) {
        const StartupTimes times[SIDES] = {StartupWithCCom(settings, texts), StartupOfficeAlone(false),
                                           StartupOfficeAlone(true)};
        for (int side = 0; side < SIDES; ++side) {
            output[side].push_back(times[side].output);
            language[side].push_back(times[side].language);
            total[side].push_back(times[side].output + times[side].language);
        }
        officeStart.push_back(times[ALONE].start);
    }
    std::printf("start-up work, median of %d rounds (office started by the first workbook)\n", rounds);
    std::printf("%-34s %10s %10s %7s %14s\n", "", "CCom ms", "office ms", "ratio", "UNO cells ms");
    auto row = [](const char* what, double com, double alone, double cells) {
        std::printf("%-34s %10.1f %10.1f %7.2f", what, com, alone, alone > 0 ? com / alone : 0.0);
        if (cells > 0)
            std::printf(" %14.1f", cells);
        std::printf("\n");
    };
    row("Output.xls (with the office start)", Median(output[COM]), Median(output[ALONE]), Median(output[CELLS]));
    row("Language.xls (warm office)", Median(language[COM]), Median(language[ALONE]), Median(language[CELLS]));
    std::printf("%-34s %10s %10.1f\n", "  of which the office's start", "", Median(officeStart));
    const double startupRatio = Median(total[COM]) / Median(total[ALONE]);
    row("total", Median(total[COM]), Median(total[ALONE]), Median(total[CELLS]));

    // One export of a picture report, warm office.
    MeasurementRecord record;
    record.ResetForLoad(settings.defaultSlots);
    record.texts[8] = L"SHAFT-4711";
    record.texts[9] = L"K. Tanaka";
    record.stamps[0] = L"2026/12/12 10:31";
    record.values = {L"0.50", L"1234", L"1.55", L"2.10", L"0.84", L"3.33", L"0.12", L"45.0", L"7", L"0.91", L"1.02"};
    record.hasPicture = 1;
    const fs::path templateFile = ProgramFile("Tornaview_2_1.xls");  // picture, paper 0
    std::vector<double> comExport, officeExport;
    office::COfficeHost::Instance().Acquire();
    for (int r = 0; r < rounds; ++r) {
        comExport.push_back(Timed([&] {
            CCom com;
            com.languageTexts = &texts;
            com.settings = &settings;
            com.record = &record;
            com.languageIndex = settings.Language();
            Require(com.SaveReportAs((folder / "exported.xls").wstring()) == 0, "SaveReportAs");
        }));
        officeExport.push_back(Timed([&] { LoadStoreClose(templateFile, 4, folder / "stored.xls"); }));
    }
    std::printf("\nexport of a picture report, median of %d rounds (warm office)\n", rounds);
    std::printf("%-34s %10s %10s %7s\n", "", "CCom ms", "office ms", "ratio");
    const double exportRatio = Median(comExport) / Median(officeExport);
    row("SaveReportAs / load+store+close", Median(comExport), Median(officeExport), 0);

    std::printf("\nstart-up ratio: %.2f   (goal <= 1.50)\nexport ratio:   %.2f\n", startupRatio, exportRatio);
    return 0;
}
