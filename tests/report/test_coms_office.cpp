// CComS against the real office: workbooks the office itself saved as .xls,
// read, written, cut down, saved and read back; failures and a killed office.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/office/OfficeConnection.h"
#include "report/CComS.h"
#include "tests/platform/office/OfficeFixtures.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using kvtest::CMessageRecorder;
namespace fs = std::filesystem;

// The two values are the signed 32-bit forms of the automation codes that CComS returns and prints
// in its boxes.
constexpr std::int32_t DISP_E_EXCEPTION_VALUE = -2147352567;
constexpr std::int32_t RPC_E_DISCONNECTED_VALUE = -2147417848;

class CComSOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        unsetenv("DISPLAY");  // these tests need no window
        folder = fs::path(KV_BINARY_DIR) / "test-work" / ("coms-office-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // "Set" holds numbers and texts that look like cell addresses, up to row 7. "Round" holds
        // a text, a number, non-Latin text and two named text boxes. "Box" holds one cell.
        kvtest::MakeWorkbook(TemplatePath(), {
            {L"Set", {{L"B1", 1.0}, {L"D1", L"B2"}, {L"B2", 2.0}, {L"D2", L"C3"}, {L"B7", 7.0}}, {}},
            {L"Round", {{L"A1", L"Report"}, {L"B5", 42.5}, {L"C5", L"Grüße 日本語"}},
             {{L"TEXT_BOX_1_1", L"old"}, {L"OTHER_BOX_1", L"other"}}},
            {L"Box", {{L"D2", L"x"}}, {}},
        });
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }
    static std::wstring Template() { return (folder / "template.xls").wstring(); }
    static std::string TemplatePath() { return (folder / "template.xls").string(); }

    // Message texts 99 to 102 get recognisable values, so a box's text shows which message was
    // chosen.
    void SetUp() override
    {
        for (int n = 99; n <= 102; ++n)
            texts.Set(n, L"text " + std::to_wstring(n));
    }

    // A wrapper bound to the test's texts, with the template open.
    void Open(CComS& excel)
    {
        excel.languageTexts = &texts;
        excel.settings = &settings;
        // These ASSERTs only leave this helper, so a test goes on after a failed create or open.
        ASSERT_EQ(excel.CreateApplication(), 0);
        ASSERT_EQ(excel.OpenWorkbook(Template()), 0);
    }

    static inline fs::path folder;
    LanguageTexts texts;
    Settings settings;
    CMessageRecorder boxes;
};

TEST_F(CComSOffice, ReadsNumbersAndTextsOfTheSavedWorkbook)
{
    CComS excel;
    Open(excel);
    struct Case { const wchar_t* sheet; const wchar_t* cell; std::wstring text; double number; };
    const Case cases[] = {
        {L"Round", L"B5", L"", 42.5},
        {L"Round", L"C5", L"Grüße 日本語", 0.0},
        {L"Round", L"Z99", L"", 0.0},  // empty
        {L"Set", L"B7", L"", 7.0},
        {L"Set", L"D2", L"C3", 0.0},
    };
    for (const auto& c : cases) {
        // The starting values differ from every expected result, so each case proves that both
        // outs are written: an empty text for a number, 0 for a text, and both for an empty cell.
        std::wstring text = L"unchanged";
        double number = -1;
        ASSERT_EQ(excel.GetCellValue(c.sheet, c.cell, &text, &number), 0) << c.cell;
        EXPECT_EQ(text, c.text) << c.cell;
        EXPECT_EQ(number, c.number) << c.cell;
    }
    std::int32_t rows = 0;
    ASSERT_EQ(excel.GetUsedRowCount(L"Set", &rows), 0);
    // Row 7 is the last filled row of "Set", so the used range counts 7 rows.
    EXPECT_EQ(rows, 7);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComSOffice, WritesCutsDownAndSavesAsXls)
{
    const fs::path saved = folder / "saved.xls";
    {
        CComS excel;
        Open(excel);
        // "00123" must stay text with its leading zeros rather than become the number 123, and
        // "1.5" must also stay text.
        EXPECT_EQ(excel.SetCellValue(L"Round", L"B2", L"00123"), 0);
        EXPECT_EQ(excel.SetCellValue(L"Round", L"B3", L"1.5"), 0);
        EXPECT_EQ(excel.SetDrawingText(L"Round", L"TEXT_BOX_1_1", L"Work name ÄÖ"), 0);
        // Two of the three sheets are deleted, so only "Round" is left in the saved file.
        EXPECT_EQ(excel.DeleteSheet(L"Set"), 0);
        EXPECT_EQ(excel.DeleteSheet(L"Box"), 0);
        EXPECT_EQ(excel.SelectSheet(L"Round"), 0);
        EXPECT_EQ(excel.SelectRange(L"Round", L"A1"), 0);
        std::int32_t type = -1;
        EXPECT_EQ(excel.SaveWorkbookAs(saved.wstring(), &type), 0);
        EXPECT_NE(type, 0);  // a save that went through answers something
        // Alerts are turned off before the close, so the close asks no question.
        EXPECT_EQ(excel.SetDisplayAlerts(0), 0);
        EXPECT_EQ(excel.CloseWorkbook(), 0);
        EXPECT_EQ(excel.QuitApplication(), 0);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // The saved file is read back apart from the wrapper, so the checks see what reached the disk.
    const auto contents = kvtest::ReadWorkbook(saved.string(), {{L"Round", L"B2"}, {L"Round", L"B3"}, {L"Round", L"C5"}});
    EXPECT_EQ(contents.sheetNames, std::vector<std::wstring>{L"Round"});
    EXPECT_EQ(contents.Cell(L"Round", L"B2"), L"00123");
    EXPECT_TRUE(contents.CellIsText(L"Round", L"B2"));
    EXPECT_TRUE(contents.CellIsText(L"Round", L"B3"));
    EXPECT_EQ(contents.Cell(L"Round", L"C5"), L"Grüße 日本語");
    EXPECT_EQ(contents.TextBox(L"Round", L"TEXT_BOX_1_1"), L"Work name ÄÖ");
    // A text box that was not written keeps its text from the template.
    EXPECT_EQ(contents.TextBox(L"Round", L"OTHER_BOX_1"), L"other");
}

// Reads are answered from what the server read of the sheet; a write, a
// deleted sheet or a reopened workbook must never leave an old value behind.
TEST_F(CComSOffice, ReadsAfterWritesAndDeletionsSeeTheWorkbookAsItIs)
{
    CComS excel;
    Open(excel);
    std::wstring text;
    double number = 0;
    ASSERT_EQ(excel.GetCellValue(L"Round", L"C5", &text, &number), 0);
    ASSERT_EQ(excel.SetCellValue(L"Round", L"C5", L"new text"), 0);
    // AA300 lies outside the area written when the workbook was made, and it must still read back.
    ASSERT_EQ(excel.SetCellValue(L"Round", L"AA300", L"far away"), 0);  // beyond what was read before
    EXPECT_EQ(excel.GetCellValue(L"Round", L"C5", &text, &number), 0);
    EXPECT_EQ(text, L"new text");
    EXPECT_EQ(excel.GetCellValue(L"Round", L"AA300", &text, &number), 0);
    EXPECT_EQ(text, L"far away");
    EXPECT_EQ(excel.SetDrawingText(L"Round", L"TEXT_BOX_1_1", L"box"), 0);

    ASSERT_EQ(excel.DeleteSheet(L"Set"), 0);
    // Quiet mode keeps the expected failure from showing a box; the empty recorder at the end
    // depends on it.
    excel.quiet = 1;
    // Reading from the deleted sheet fails with the exception result instead of giving the 7 read
    // before.
    EXPECT_EQ(excel.GetCellValue(L"Set", L"B7", &text, &number), DISP_E_EXCEPTION_VALUE);
    excel.quiet = 0;

    // The same file opened again shows what the file holds.
    ASSERT_EQ(excel.SetDisplayAlerts(0), 0);
    ASSERT_EQ(excel.CloseWorkbook(), 0);
    ASSERT_EQ(excel.OpenWorkbook(Template()), 0);
    EXPECT_EQ(excel.GetCellValue(L"Round", L"C5", &text, &number), 0);
    EXPECT_EQ(text, L"Grüße 日本語");
    EXPECT_EQ(excel.GetCellValue(L"Set", L"B7", &text, &number), 0);
    EXPECT_EQ(number, 7.0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComSOffice, MissingThingsFailWithTheExceptionResult)
{
    CComS excel;
    Open(excel);
    struct Case { const char* what; std::function<std::int32_t()> call; };
    const Case cases[] = {
        {"sheet", [&] { return excel.SelectSheet(L"NoSuchSheet"); }},
        {"cell", [&] { return excel.SetCellValue(L"Round", L"NOT A CELL", L"x"); }},
        {"object", [&] { return excel.SetDrawingText(L"Round", L"TEXT_BOX_9_9", L"x"); }},
        // A save that cannot be written is a failure to show, not a silent one.
        {"save", [&] {
             // A plain file is created where the save path needs a folder, so the path below it
             // cannot be written.
             std::ofstream(folder / "plain-file") << "x";
             std::int32_t type;
             return excel.SaveWorkbookAs((folder / "plain-file" / "such.xls").wstring(), &type);
         }},
        // No display: no preview to wait for.
        {"preview", [&] { return excel.PreviewSheet(L"Round"); }},
    };
    for (const auto& c : cases) {
        // The recorder is cleared before each case, so each failure is checked for exactly one box
        // of its own.
        boxes.boxes.clear();
        EXPECT_EQ(c.call(), DISP_E_EXCEPTION_VALUE) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        // Every case shows the same box: the code in brackets, then text 100, under the caption
        // "EXCEL Err.".
        EXPECT_EQ(boxes.boxes[0].text, L" [-2147352567] text 100");
        EXPECT_EQ(boxes.boxes[0].caption, L"EXCEL Err.");
    }
    // The workbook is still usable after those failures.
    std::wstring text;
    // A null number pointer is accepted when only the text is wanted.
    EXPECT_EQ(excel.GetCellValue(L"Round", L"A1", &text, nullptr), 0);
    EXPECT_EQ(text, L"Report");
}

TEST_F(CComSOffice, MissingWorkbookFailsAndTheDestructorQuitsSilently)
{
    {
        CComS excel;
        excel.languageTexts = &texts;
        ASSERT_EQ(excel.CreateApplication(), 0);
        // A missing file fails the open with the exception result and shows one box, but keeps the
        // application.
        EXPECT_EQ(excel.OpenWorkbook((folder / "absent.xls").wstring()), DISP_E_EXCEPTION_VALUE);
        EXPECT_FALSE(excel.HasWorkbook());
        EXPECT_TRUE(excel.HasApplication());
    }
    // One box in all: the destructor's clean-up of the application adds none.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L" [-2147352567] text 100");
}

TEST_F(CComSOffice, KilledOfficeIsReportedOnceThenEveryCallIsQuiet)
{
    pid_t killed = -1;
    {
        CComS excel;
        Open(excel);
        // The pid of the office the wrapper is using is killed directly.
        killed = office::COfficeHost::Instance().CurrentPid();
        ASSERT_GT(killed, 0);
        ASSERT_EQ(kill(killed, SIGKILL), 0);

        const std::int32_t first = excel.SetCellValue(L"Round", L"B2", L"x");
        // The first call after the kill may return 1 or the disconnection code. Either way, both
        // references are dropped.
        EXPECT_TRUE(first == 1 || first == RPC_E_DISCONNECTED_VALUE) << first;
        EXPECT_FALSE(excel.HasApplication());
        EXPECT_FALSE(excel.HasWorkbook());
        // Every later call returns 1 and shows nothing, the clean-up calls included.
        EXPECT_EQ(excel.SetCellValue(L"Round", L"B3", L"y"), 1);
        EXPECT_EQ(excel.PrintSheet(L"Round"), 1);
        EXPECT_EQ(excel.CloseWorkbook(), 1);
        EXPECT_EQ(excel.QuitApplication(), 1);
    }
    // The whole sequence, destructor included, shows a single box with the disconnection code and
    // text 99.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L" [-2147417848] text 99");

    // The next report gets a fresh office; the killed one has been reaped.
    CComS again;
    Open(again);
    // A new wrapper starts a new office. The killed pid must not have been handed out again, and
    // it must have no /proc entry left.
    EXPECT_NE(office::COfficeHost::Instance().CurrentPid(), killed);
    EXPECT_FALSE(fs::exists("/proc/" + std::to_string(killed)));
}

} // namespace
