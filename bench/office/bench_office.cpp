// bench_office: one report-like sequence -- create, open a small workbook,
// 200 cell reads, 50 cell writes, close, quit -- through CComS and written
// directly on the UNO API, first cold (no office running) and then warm.
// Prints the time of every phase and the ratio wrapper / direct.
//
//   build-dir/bin/bench_office [warm-rounds]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "bench/BenchSupport.h"
#include "platform/office/OfficeConnection.h"
#include "platform/office/OfficeText.h"
#include "platform/ui/MessageBox.h"
#include "report/CComS.h"
#include "platform/system/Utf8.h"

namespace {

using namespace ::com::sun::star;
using kvbench::Clock;
using kvbench::Ms;
using kvbench::Median;
using uno::Reference;
using uno::UNO_QUERY_THROW;

constexpr int READS = 200;
constexpr int WRITES = 50;
enum Phase { CREATE, OPEN, READ, WRITE, CLOSE, PHASES };
// Indexed by Phase. The labels spell out READS and WRITES, so changing either count means changing
// these texts too.
const char* const PHASE_NAMES[PHASES] = {"create", "open", "200 reads", "50 writes", "close+quit"};
using Times = std::array<double, PHASES>;  // milliseconds

// Cycles through rows 1 to 40, the rows MakeWorkbook fills. For example, i = 45 gives 45 % 40 + 1
// = 6, so A6. Column A holds numbers and column B holds text.
std::wstring Address(int i) { return L"A" + std::to_wstring(i % 40 + 1); }
std::wstring TextAddress(int i) { return L"B" + std::to_wstring(i % 40 + 1); }

// Builds the UNO property sequence in the order given. Names go through createFromAscii, so they
// must be ASCII.
uno::Sequence<beans::PropertyValue> Properties(std::initializer_list<std::pair<const char*, uno::Any>> list)
{
    uno::Sequence<beans::PropertyValue> out(static_cast<sal_Int32>(list.size()));
    int i = 0;
    for (const auto& [name, value] : list) {
        out.getArray()[i].Name = rtl::OUString::createFromAscii(name);
        out.getArray()[i++].Value = value;
    }
    return out;
}

// Creates a hidden Calc document and puts a sheet "Data" first. It fills rows 1 to 40 with A = i *
// 1.5 and B = "text i", stores the document in the "MS Excel 97" filter over any existing file,
// then closes it.
void MakeWorkbook(const std::filesystem::path& path)
{
    auto connection = office::COfficeHost::Instance().Acquire();
    Reference<frame::XComponentLoader> loader(connection->Desktop(), UNO_QUERY_THROW);
    Reference<lang::XComponent> doc =
        loader->loadComponentFromURL("private:factory/scalc", "_blank", 0, Properties({{"Hidden", uno::Any(true)}}));
    Reference<sheet::XSpreadsheets> sheets = Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW)->getSheets();
    sheets->insertNewByName("Data", 0);
    Reference<sheet::XSpreadsheet> sheet(sheets->getByName("Data"), UNO_QUERY_THROW);
    for (int i = 0; i < 40; ++i) {
        sheet->getCellByPosition(0, i)->setValue(i * 1.5);
        Reference<text::XText>(sheet->getCellByPosition(1, i), UNO_QUERY_THROW)
            ->setString("text " + rtl::OUString::number(i));
    }
    Reference<frame::XStorable>(doc, UNO_QUERY_THROW)
        ->storeToURL(office::FileUrl(path), Properties({{"FilterName", uno::Any(rtl::OUString("MS Excel 97"))},
                                                        {"Overwrite", uno::Any(true)}}));
    Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
}

Times RunWrapper(const std::filesystem::path& book)
{
    Times t{};
    // Declared before excel, so the texts that excel points to outlive it.
    LanguageTexts texts;
    CComS excel;
    excel.languageTexts = &texts;
    auto t0 = Clock::now();
    // A failing create or open ends the whole process. No partial timings are printed.
    if (excel.CreateApplication() != 0)
        std::exit(1);
    auto t1 = Clock::now();
    if (excel.OpenWorkbook(book.wstring()) != 0)
        std::exit(1);
    auto t2 = Clock::now();
    double sum = 0;
    for (int i = 0; i < READS; ++i) {
        std::wstring text;
        double number = 0;
        // Odd i reads text from column B, even i reads a number from column A. The sum adds each
        // number and each text's length, so the sum <= 0 check below fails the run if every read
        // came back empty or zero.
        excel.GetCellValue(L"Data", i % 2 ? TextAddress(i) : Address(i), &text, &number);
        sum += number + static_cast<double>(text.size());
    }
    auto t3 = Clock::now();
    for (int i = 0; i < WRITES; ++i)
        excel.SetCellValue(L"Data", L"C" + std::to_wstring(i + 1), L"written " + std::to_wstring(i));
    auto t4 = Clock::now();
    excel.SetDisplayAlerts(0);
    excel.CloseWorkbook();
    excel.QuitApplication();
    auto t5 = Clock::now();
    // The five durations in Phase order, create through close+quit.
    t = {Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(t3, t4), Ms(t4, t5)};
    if (sum <= 0)
        std::exit(1);
    return t;
}

Times RunDirect(const std::filesystem::path& book)
{
    auto t0 = Clock::now();
    // The create phase is only getting the connection. In the cold run this is where the office
    // starts.
    auto connection = office::COfficeHost::Instance().Acquire();
    if (!connection)
        std::exit(1);
    auto t1 = Clock::now();
    Reference<frame::XComponentLoader> loader(connection->Desktop(), UNO_QUERY_THROW);
    Reference<lang::XComponent> doc = loader->loadComponentFromURL(office::FileUrl(book), "_blank", 0,
                                                                   Properties({{"Hidden", uno::Any(true)}}));
    auto t2 = Clock::now();
    Reference<sheet::XSpreadsheets> sheets = Reference<sheet::XSpreadsheetDocument>(doc, UNO_QUERY_THROW)->getSheets();
    double sum = 0;
    for (int i = 0; i < READS; ++i) {
        // Each read finds its sheet and cell by name, as a report does.
        Reference<sheet::XSpreadsheet> sheet(sheets->getByName("Data"), UNO_QUERY_THROW);
        Reference<table::XCell> cell =
            sheet->getCellRangeByName(office::ToOUString(i % 2 ? TextAddress(i) : Address(i)))->getCellByPosition(0, 0);
        // Text cells add their string length and other cells add their value, mirroring the
        // wrapper's sum.
        if (cell->getType() == table::CellContentType_TEXT)
            sum += Reference<text::XText>(cell, UNO_QUERY_THROW)->getString().getLength();
        else
            sum += cell->getValue();
    }
    auto t3 = Clock::now();
    for (int i = 0; i < WRITES; ++i) {
        Reference<sheet::XSpreadsheet> sheet(sheets->getByName("Data"), UNO_QUERY_THROW);
        Reference<table::XCell> cell =
            sheet->getCellRangeByName(office::ToOUString(L"C" + std::to_wstring(i + 1)))->getCellByPosition(0, 0);
        Reference<text::XText>(cell, UNO_QUERY_THROW)->setString("written " + rtl::OUString::number(i));
    }
    auto t4 = Clock::now();
    // The last phase here only closes the document. The connection stays with the host, so the
    // next round starts warm.
    Reference<util::XCloseable>(doc, UNO_QUERY_THROW)->close(true);
    auto t5 = Clock::now();
    if (sum <= 0)
        std::exit(1);
    return {Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(t3, t4), Ms(t4, t5)};
}

void Print(const char* title, const Times& wrapper, const Times& direct)
{
    std::printf("\n%s\n%-12s %12s %12s %8s\n", title, "phase", "CComS ms", "UNO ms", "ratio");
    double tw = 0, td = 0;
    for (int p = 0; p < PHASES; ++p) {
        std::printf("%-12s %12.2f %12.2f %8.2f\n", PHASE_NAMES[p], wrapper[p], direct[p],
                    direct[p] > 0 ? wrapper[p] / direct[p] : 0.0);
        tw += wrapper[p];
        td += direct[p];
    }
    std::printf("%-12s %12.2f %12.2f %8.2f\n", "total", tw, td, tw / td);
}

} // namespace

int main(int argc, char** argv)
{
    // Takes the round count from the first argument, with a minimum of 1 and a default of 7. A
    // non-numeric argument gives atoi 0, so 1 round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("XDG_CACHE_HOME") == nullptr)
        setenv("XDG_CACHE_HOME", KV_BINARY_DIR "/office-cache", 1);
    unsetenv("DISPLAY");  // hidden work: headless office
    kvbench::CFailOnMessage quiet;
    platform::SetMessagePresenter(&quiet);

    // The process id in the folder name keeps concurrent runs from sharing the workbook.
    const auto folder = std::filesystem::temp_directory_path() / ("kv-bench-office-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto book = folder / "small.xls";
    MakeWorkbook(book);

    // Cold: no office running before each of the two runs.
    office::COfficeHost::Instance().Shutdown();
    // Shutting down before each run makes both cold runs pay the office start in their first
    // phase.
    const Times coldWrapper = RunWrapper(book);
    office::COfficeHost::Instance().Shutdown();
    const Times coldDirect = RunDirect(book);
    Print("cold (office started by the first call)", coldWrapper, coldDirect);

    // Warm: the office stays up; alternate the two so drift hits both.
    std::array<std::vector<double>, PHASES> w, d;
    for (int r = 0; r < rounds; ++r) {
        const Times a = RunWrapper(book);
        const Times b = RunDirect(book);
        for (int p = 0; p < PHASES; ++p) {
            w[p].push_back(a[p]);
            d[p].push_back(b[p]);
        }
    }
    // The median of each phase separately, so the warm table may combine values from different
    // rounds.
    Times warmWrapper{}, warmDirect{};
    for (int p = 0; p < PHASES; ++p) {
        warmWrapper[p] = Median(w[p]);
        warmDirect[p] = Median(d[p]);
    }
    char title[96];
    std::snprintf(title, sizeof title, "warm (median of %d rounds)", rounds);
    Print(title, warmWrapper, warmDirect);

    // The read and write phases are pooled before dividing. For example, a wrapper at 30 + 10 ms
    // against direct at 25 + 8 ms gives 40 / 33 = 1.21, just over the goal.
    const double cells = (warmWrapper[READ] + warmWrapper[WRITE]) / (warmDirect[READ] + warmDirect[WRITE]);
    std::printf("\ncell calls ratio (warm): %.2f   (goal <= 1.20)\n", cells);
    std::printf("warm create: %.3f ms        (goal < 100 ms)\n", warmWrapper[CREATE]);
    std::filesystem::remove_all(folder);
    return 0;
}
