// The report builder against the real office, headless: the output settings
// and language workbooks (the shipped ones and small fixtures with the edge
// cases), and reports of both papers with and without the graph picture,
// saved and read back.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "results/CDoc.h"
#include "results/CLocale.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/report/ccom/ReportFixtures.h"
#include "platform/system/Utf8.h"

namespace {

using namespace kvtest;

// Pixel size of the picture written as the graph file; the picture templates' report must carry a
// picture of exactly this size.
constexpr int GRAPH_WIDTH = 320;
constexpr int GRAPH_HEIGHT = 240;

// Headless tests of CCom's workbook loads and report saves. Each test gets its own Settings,
// LanguageTexts, window recorder and message recorder, while the work folder is shared by the
// whole suite.
class CComOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Runs before any office call, since the office inherits the user folders and the picture
        // templates look for the graph file under them.
        UsePrivateUserFolders();
        unsetenv("DISPLAY");  // nothing here needs a window
        // The process id in the name keeps two runs from sharing or removing each other's reports.
        folder = fs::path(KV_BINARY_DIR) / "test-work" / ("ccom-office-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    // Tests overwrite or delete Output.xls, Language.xls and Tornaview_1_1.xls in the program
    // folder, so each test starts again from the shipped copies.
    void SetUp() override { InstallShippedWorkbooks(); }

    // CCom keeps only pointers to these fixture members, so each test destroys its CCom inside a
    // block before checking. The record defaults to null for the loads that show no measurement.
    // The language index follows settings.Language(), so a test that sets the language before
    // binding chooses the workbook column.
    void Bind(CCom& com, const MeasurementRecord* record = nullptr)
    {
        com.languageTexts = &texts;
        com.settings = &settings;
        com.record = record;
        com.ownerWindow = &window;
        com.languageIndex = settings.Language();
    }

    static inline fs::path folder;
    Settings settings;
    LanguageTexts texts;
    CWindowRecorder window;
    CMessageRecorder boxes;
};

TEST_F(CComOffice, ShippedOutputSettingsGiveTheSlotTableAndCommentSettings)
{
    CCom com;
    Bind(com);
    // Zero is success; failures are the office's negative HRESULT, as the error tests check.
    ASSERT_EQ(com.LoadOutputSettings(settings), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The load reports its progress as JOBNOTIFY_STEP messages to the owner window, and the
    // shipped workbook gives more than 630 of them.
    EXPECT_GT(window.steps, 630);
    EXPECT_EQ(settings.commentLineCount, 6);
    EXPECT_EQ(settings.commentFontScale, 10);
    // slots.tsv: one row per parameter, a column per result set.
    const auto rows = ReadWorkbookSource("slots.tsv");
    ASSERT_EQ(rows.size(), std::size_t(PARAMETER_COUNT));
    for (int j = 0; j < PARAMETER_COUNT; ++j) {
        // slots.tsv has a row per parameter, and its column 2 + k holds result set k. The slot
        // table is indexed the other way round: [result set][parameter].
        for (int k = 0; k < RESULT_SET_COUNT; ++k)
            EXPECT_EQ(settings.defaultSlots[std::size_t(k)][std::size_t(j)],
                      std::stoi(rows[std::size_t(j)][std::size_t(2 + k)]))
                << "parameter " << j << ", result set " << k;
    }
}

TEST_F(CComOffice, ShippedLanguageTextsAreTheColumnOfTheLanguage)
{
    const auto rows = ReadWorkbookSource("language.tsv");
    ASSERT_EQ(rows.size(), std::size_t(LANGUAGE_TEXT_COUNT));
    // A sample of language columns, from the first to column 15; language n sits in column 1 + n
    // of language.tsv.
    for (int language : {0, 1, 9, 15}) {
        settings.Language() = language;
        LanguageTexts table;
        CCom com;
        Bind(com);
        ASSERT_EQ(com.LoadLanguageTexts(table), 0) << language;
        for (const auto& row : rows) {
            // Text numbers in the source count from 1 and the table from 0, so row "1" fills
            // table[0].
            const int n = std::stoi(row[0]) - 1;
            EXPECT_EQ(table[n], CDoc::TrimSpaces(row[std::size_t(1 + language)])) << "language " << language
                                                                                  << ", text " << n;
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComOffice, OutputSettingsRoundKeysAndValuesAndClampTheCounts)
{
    struct Case {
        const char* what;
        std::vector<CellSpec> set, other;
        std::int32_t lineCount, fontScale;
        // Each triple is checked against defaultSlots[result set][parameter].
        std::vector<std::array<int, 3>> slots;  // result set, parameter, slot
    };
    // First case: count 9 is lowered to 6 and font scale 5 raised to 10. On "Other" the block
    // starts at B1, its rows are parameters and its columns from E on are result sets, so Y30 is
    // result set 20, parameter 29; an empty cell gives 0. Second case: 0.6 rounds to key 1 and D2
    // = 4.4 overwrites D1, giving 4 lines. The key-2 rows end with D6 = 24.5, giving 25. On
    // "Other" 0.4, the text "1" and -1 are no start, but 0.5 is, so the block begins at row 4.
    // Then 2.5 gives 3, -0.5 gives -1 and 7.6 gives 8. Row 40 lies past the block, so E33 stays
    // empty and gives 0.
    const Case cases[] = {
        {"counts above and below their ranges",
         {{L"B1", 1.0}, {L"D1", 9.0}, {L"B2", 2.0}, {L"D2", 5.0}},
         {{L"B1", 1.0}, {L"E1", 3.0}, {L"Y30", 8.0}},
         6, 10, {{0, 0, 3}, {20, 29, 8}, {10, 10, 0}}},
        {"rounded keys, text keys, later rows win; the block starts at the first key that rounds to 1",
         {{L"B1", 1.0}, {L"D1", 2.0}, {L"B2", 0.6}, {L"D2", 4.4}, {L"B3", 2.5}, {L"D3", 40.0},
          {L"B4", L"2"}, {L"D4", 30.0}, {L"B5", 1.5}, {L"D5", 45.0}, {L"B6", 2.0}, {L"D6", 24.5},
          {L"B7", 0.4}, {L"D7", 50.0}},
         {{L"B1", 0.4}, {L"B2", L"1"}, {L"B3", -1.0}, {L"E3", 7.0}, {L"B4", 0.5}, {L"E4", 2.5}, {L"F5", -0.5},
          {L"Y33", 7.6}, {L"B40", 1.0}, {L"E40", 5.0}},
         4, 25, {{0, 0, 3}, {1, 1, -1}, {20, 29, 8}, {0, 29, 0}}},
    };
    for (const auto& c : cases) {
        // Replaces the shipped Output.xls in the program folder for this case only; SetUp restores
        // it for the next test.
        MakeWorkbook((ProgramFolder() / "Output.xls").string(), {{L"Set", c.set, {}}, {L"Other", c.other, {}}});
        Settings target;
        // Fills every slot with 99 beforehand, so a slot the load left untouched stays visible.
        for (auto& row : target.defaultSlots)
            row.fill(99);
        CCom com;
        Bind(com);
        ASSERT_EQ(com.LoadOutputSettings(target), 0) << c.what;
        EXPECT_EQ(target.commentLineCount, c.lineCount) << c.what;
        EXPECT_EQ(target.commentFontScale, c.fontScale) << c.what;
        for (const auto& [k, j, slot] : c.slots)
            EXPECT_EQ(target.defaultSlots[std::size_t(k)][std::size_t(j)], slot) << c.what << ": " << k << ", " << j;
        // Every cell of the block was read: nothing of the 99s is left.
        for (const auto& row : target.defaultSlots)
            EXPECT_EQ(std::count(row.begin(), row.end(), 99), 0) << c.what;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// No key on "Other" rounds to 1 (0, a text and 0.49), so no block is found. The slot table keeps
// every 99, while the "Set" sheet still gives 3 comment lines.
TEST_F(CComOffice, OutputSettingsWithoutAPositiveKeyKeepTheSlotTable)
{
    MakeWorkbook((ProgramFolder() / "Output.xls").string(),
                 {{L"Set", {{L"B1", 1.0}, {L"D1", 3.0}}, {}},
                  {L"Other", {{L"B1", 0.0}, {L"B2", L"x"}, {L"B3", 0.49}, {L"E1", 4.0}}, {}}});
    Settings target;
    for (auto& row : target.defaultSlots)
        row.fill(99);
    CCom com;
    Bind(com);
    ASSERT_EQ(com.LoadOutputSettings(target), 0);
    for (const auto& row : target.defaultSlots)
        EXPECT_EQ(std::count(row.begin(), row.end(), 99), PARAMETER_COUNT);
    EXPECT_EQ(target.commentLineCount, 3);
    EXPECT_EQ(target.commentFontScale, 10) << "no key 2: the 0 before reading is raised to the minimum";
}

TEST_F(CComOffice, LanguageTextsTakeRoundedKeysInRangeAndTheLastRowOfAKey)
{
    // Column A holds the key and columns B to Q the languages 0 to 15. A key is rounded (1.5
    // becomes text 2, that is index 1). Keys 0, 0.4, -0.6, 106 and the text "5" write nothing. For
    // the two rows keyed 10 the later one wins even where its cell is empty, and texts are trimmed
    // to possibly empty.
    MakeWorkbook((ProgramFolder() / "Language.xls").string(), {{L"Language", {
        {L"A1", 1.5}, {L"B1", L"b-one"}, {L"C1", L"c-one"}, {L"Q1", L"q-one"},
        {L"A2", 0.0}, {L"B2", L"zero"},
        {L"A3", 106.0}, {L"B3", L"too far"},
        {L"A4", L"5"}, {L"B4", L"text key"},
        {L"A5", 10.0}, {L"B5", L"first"}, {L"Q5", L"q-first"},
        {L"A6", 10.0}, {L"B6", L"second"},
        {L"A7", 0.4}, {L"B7", L"small"},
        {L"A8", 2.5}, {L"B8", L"  padded  "},
        {L"A9", 105.0}, {L"B9", L"last"}, {L"Q9", L"q-last"},
        {L"A10", 4.0}, {L"B10", L"   "},
        {L"A11", -0.6}, {L"B11", L"negative"},
    }, {}}});
    struct Case {
        int language;
        std::vector<std::pair<int, std::wstring>> expected;  // text number, text; the rest keep theirs
    };
    const Case cases[] = {
        {0, {{1, L"b-one"}, {2, L"padded"}, {3, L""}, {9, L"second"}, {104, L"last"}}},
        {1, {{1, L"c-one"}, {2, L""}, {3, L""}, {9, L""}, {104, L""}}},
        {15, {{1, L"q-one"}, {2, L""}, {3, L""}, {9, L""}, {104, L"q-last"}}},
    };
    for (const auto& c : cases) {
        LanguageTexts table;
        // Every entry starts as "before n", so any text the load should have left alone shows as
        // unchanged.
        for (int n = 0; n < LANGUAGE_TEXT_COUNT; ++n)
            table.Set(n, L"before " + std::to_wstring(n));
        settings.Language() = c.language;
        CCom com;
        Bind(com);
        ASSERT_EQ(com.LoadLanguageTexts(table), 0) << c.language;
        for (int n = 0; n < LANGUAGE_TEXT_COUNT; ++n) {
            std::wstring want = L"before " + std::to_wstring(n);
            for (const auto& [number, text] : c.expected) {
                if (number == n)
                    want = text;
            }
            EXPECT_EQ(table[n], want) << "language " << c.language << ", text " << n;
        }
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComOffice, MissingWorkbookSheetOrCellIsShownOnceWithTheOfficesError)
{
    // The error box shows this language text after the status.
    texts.Set(100, L"The spreadsheet application refused the call.");
    enum Job { OUTPUT, LANGUAGE, REPORT };
    const auto program = [](const wchar_t* name) { return (ProgramFolder() / name).string(); };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        Job job;
    };
    const Case cases[] = {
        {"no Output.xls", [&] { fs::remove(program(L"Output.xls")); }, OUTPUT},
        {"Output.xls without \"Other\"", [&] { MakeWorkbook(program(L"Output.xls"), {{L"Set", {{L"B1", 1.0}}, {}}}); },
         OUTPUT},
        {"no Language.xls", [&] { fs::remove(program(L"Language.xls")); }, LANGUAGE},
        {"no template", [&] { fs::remove(program(L"Tornaview_1_1.xls")); }, REPORT},
        {"a template without \"Box\"",
         [&] { MakeWorkbook(program(L"Tornaview_1_1.xls"), {{L"Set", {}, {}}, {L"Round", {}, {}}}); }, REPORT},
        {"a mapped address that is no cell",
         [&] {
             // Key 2 maps a comment slot to an address the office cannot resolve as a cell.
             MakeWorkbook(program(L"Tornaview_1_1.xls"),
                          {{L"Set", {{L"B1", 2.0}, {L"E1", L"NO CELL"}}, {}}, {L"Round", {}, {}}, {L"Box", {}, {}}});
         },
         REPORT},
    };
    const MeasurementRecord record = SampleMeasurement(settings.defaultSlots, 0);
    for (const auto& c : cases) {
        c.prepare();
        boxes.boxes.clear();
        Settings target;
        target.commentLineCount = 9;  // stays unclamped: the load failed
        LanguageTexts table;
        table.Set(0, L"kept");
        std::int32_t status = 0;
        {
            CCom com;
            Bind(com, &record);
            // The report job saves into the work folder. A failure there must leave no file
            // behind, as checked below.
            status = c.job == OUTPUT     ? com.LoadOutputSettings(target)
                     : c.job == LANGUAGE ? com.LoadLanguageTexts(table)
                                         : com.SaveReportAs((folder / "failed.xls").wstring());
        }
        EXPECT_LT(status, 0) << c.what << ": the office's HRESULT";
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].caption, L"EXCEL Err.");
        EXPECT_EQ(boxes.boxes[0].owner, &window);
        // The text is " [status] " followed by text 100, for example " [-1] The spreadsheet
        // application refused the call." for a status of -1.
        EXPECT_EQ(boxes.boxes[0].text, L" [" + std::to_wstring(status) + L"] " + texts[100]) << c.what;
        // A failed load changes neither the settings nor the text table.
        EXPECT_EQ(target.commentLineCount, 9) << c.what;
        EXPECT_EQ(table[0], L"kept") << c.what;
        EXPECT_FALSE(fs::exists(folder / "failed.xls")) << c.what;
    }
}

// The office opens garbage as a text import; a workbook beside the program
// that gives no key at all is damaged. Before any language text is read the
// failure is said in English.
TEST_F(CComOffice, AWorkbookWithoutAnyKeyIsAFailureSaidInEnglish)
{
    const auto program = [](const wchar_t* name) { return ProgramFolder() / name; };
    // Three thousand fixed, repeatable bytes that no workbook format accepts.
    std::string garbage(3000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    enum Job { OUTPUT, LANGUAGE };
    struct Case {
        const char* what;
        const wchar_t* name;
        std::string bytes;
        Job job;
    };
    const Case cases[] = {
        {"garbage Language.xls", L"Language.xls", garbage, LANGUAGE},
        {"truncated Language.xls", L"Language.xls",
         ReadFileBytes(ShippedWorkbook(L"Language.xls")).substr(0, 2048), LANGUAGE},
        {"Language.xls of plain text", L"Language.xls", "Language\nnot a key\tat all\n", LANGUAGE},
        {"garbage Output.xls", L"Output.xls", garbage, OUTPUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All shipped workbooks are reinstalled, and then only the one of this case is
        // overwritten, so each failure comes from that file alone.
        InstallShippedWorkbooks();
        std::ofstream(program(c.name), std::ios::binary | std::ios::trunc) << c.bytes;
        boxes.boxes.clear();
        // An empty text table leaves no language text to show, so the message must come from the
        // workbook source's text 100 of language 1.
        texts.Clear();
        Settings target;
        LanguageTexts table;
        std::int32_t status = 0;
        {
            CCom com;
            Bind(com);
            status = c.job == OUTPUT ? com.LoadOutputSettings(target) : com.LoadLanguageTexts(table);
        }
        EXPECT_LT(status, 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].caption, L"EXCEL Err.");
        EXPECT_EQ(boxes.boxes[0].text, L" [" + std::to_wstring(status) + L"] " + SourceLanguageText(1, 100));
    }
}

// Reports of the four templates, saved without asking and read back.
class CComReports : public CComOffice {
protected:
    // The shipped setup is read once per suite for language 1 and copied into each test, so a test
    // may change its settings and texts freely. The workbooks are installed first because the load
    // reads them from the program folder.
    static void SetUpTestSuite()
    {
        CComOffice::SetUpTestSuite();
        InstallShippedWorkbooks();
        CMessageRecorder quiet;
        ASSERT_TRUE(LoadShippedSetup(1, shippedSettings, shippedTexts));
    }

    void SetUp() override
    {
        CComOffice::SetUp();
        settings = shippedSettings;
        texts = shippedTexts;
    }

    static inline Settings shippedSettings;
    static inline LanguageTexts shippedTexts;
};

TEST_F(CComReports, EveryTemplateGetsTheTextsAndOnlyPictureTemplatesTheGraph)
{
    for (std::int32_t hasPicture : {0, 1}) {
        for (std::int32_t paper : {0, 1}) {
            const std::wstring templateName = CCom::TemplateName(hasPicture, paper);
            SCOPED_TRACE(platform::ToUtf8(templateName));
            // Without picture a graph file of an earlier measurement may lie
            // around; the report must not show it.
            WriteGraphFile(GRAPH_WIDTH, GRAPH_HEIGHT);
            // The template's bytes are kept to prove that saving a report never writes to it.
            const std::string templateBytes = ReadFileBytes(ProgramFolder() / templateName);

            settings.PaperSize() = paper;
            const MeasurementRecord record = SampleMeasurement(settings.defaultSlots, hasPicture);
            // Asked for with ".out" but saved with ".xls" in place of it; no file with the asked
            // name may appear.
            const fs::path asked = folder / ("report-" + std::to_string(hasPicture) + std::to_string(paper) + ".out");
            const fs::path saved = fs::path(asked).replace_extension(".xls");
            {
                CCom com;
                Bind(com, &record);
                ASSERT_EQ(com.SaveReportAs(asked.wstring()), 0);
            }
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_FALSE(fs::exists(asked));
            ASSERT_TRUE(fs::exists(saved));
            EXPECT_EQ(ReadFileBytes(ProgramFolder() / templateName), templateBytes) << "the template is never written";

            // The report must carry the picture itself: without the graph
            // file a link would show nothing.
            fs::remove(GraphFilePath());
            // The cell map comes from the shipped copy, not from the file CCom opened.
            const CellMap map = ReadTemplateCellMap(ShippedWorkbook(templateName));
            const SavedReport report = ReadSavedReport(saved, map);
            EXPECT_EQ(report.contents.sheetNames, std::vector<std::wstring>{L"Round"});
            const ReportTexts expected =
                CCom::FillTexts(record, texts, settings.commentLineCount, CLocale::DecimalSeparator());
            EXPECT_EQ(CompareReport(report, map, expected), "");
            // A few texts by hand, so that a wrong cell map cannot agree with itself.
            EXPECT_EQ(report.contents.Cell(L"Round", map.comment[1]), L"SHAFT-4711");
            EXPECT_EQ(report.contents.Cell(L"Round", map.comment[8]), L"comment F");
            EXPECT_EQ(report.contents.TextBox(L"Round", L"OTHER_BOX_1"), texts[63]);
            EXPECT_FALSE(texts[63].empty());
            if (hasPicture) {
                // Box names count slots from 1, with 1 for a title and 2 for a comment, so slot 17
                // is title text 44 and comment index 16.
                EXPECT_EQ(report.contents.TextBox(L"Round", L"TEXT_BOX_1_17"), texts[44]);
                EXPECT_EQ(report.contents.TextBox(L"Round", L"TEXT_BOX_2_17"), expected.comment[16]);
                ASSERT_EQ(report.graphics.size(), 1u) << "the graph picture";
                // The saved picture keeps the graph file's pixel size.
                EXPECT_EQ(report.graphics[0].pixelWidth, GRAPH_WIDTH);
                EXPECT_EQ(report.graphics[0].pixelHeight, GRAPH_HEIGHT);
            } else {
                EXPECT_TRUE(report.graphics.empty());
            }
        }
    }
}

TEST_F(CComReports, CellMapTakesRoundedKeysInRangeAndTheLastRowOfAKey)
{
    // Round holds template texts where the map must leave the cell alone.
    MakeWorkbook((ProgramFolder() / "Tornaview_1_1.xls").string(), {
        {L"Set", {
            {L"B1", 1.0}, {L"D1", L"A1"}, {L"E1", L"B1"},
            {L"B2", 2.5}, {L"D2", L"A3"}, {L"E2", L" B3 "},         // key 3, address trimmed
            {L"B3", 0.4}, {L"D3", L"A9"}, {L"E3", L"B9"},           // key 0: no row
            {L"B4", 27.0}, {L"D4", L"A10"}, {L"E4", L"B10"},        // no such slot
            {L"B5", L"2"}, {L"D5", L"A11"}, {L"E5", L"B11"},        // a text is no key
            {L"B6", 2.0}, {L"D6", L"A2"}, {L"E6", L"C2"},
            {L"B7", 2.0}, {L"D7", L"   "}, {L"E7", L"B2"},          // the later row wins, blank or not
            {L"B8", 4.0}, {L"D8", L"A12"}, {L"E8", L"B12"},         // a comment line: empty text
            {L"G1", 1.0}, {L"I1", L"D1"},
            {L"G2", 5.0}, {L"I2", L"D2"},                           // no such slot in "other"
            {L"G3", 4.4}, {L"I3", L"D4"},
        }, {}},
        {L"Round", {{L"A2", L"template A2"}, {L"C2", L"template C2"}, {L"A9", L"template A9"},
                    {L"A10", L"template A10"}, {L"A11", L"template A11"}, {L"A12", L"template A12"},
                    {L"D2", L"template D2"}},
         {{L"TEXT_BOX_1_2", L"old"}, {L"TEXT_BOX_1_4", L"old"}, {L"OTHER_BOX_4", L"old"}}},
        {L"Box", {}, {}},
    });
    // With no comment lines, slot 4 gets the empty texts that the A12 cell and the TEXT_BOX_1_4
    // box are checked against.
    settings.commentLineCount = 0;
    const MeasurementRecord record = SampleMeasurement(settings.defaultSlots, 0);
    const ReportTexts t = CCom::FillTexts(record, texts, 0, CLocale::DecimalSeparator());
    {
        CCom com;
        Bind(com, &record);
        ASSERT_EQ(com.SaveReportAs((folder / "mapped.xls").wstring()), 0);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << "the missing text boxes are skipped silently";
    const WorkbookContents saved = ReadWorkbook((folder / "mapped.xls").string(), {
        {L"Round", L"A1"}, {L"Round", L"B1"}, {L"Round", L"A2"}, {L"Round", L"B2"}, {L"Round", L"C2"},
        {L"Round", L"A3"}, {L"Round", L"B3"}, {L"Round", L"A9"}, {L"Round", L"A10"}, {L"Round", L"A11"},
        {L"Round", L"A12"}, {L"Round", L"D1"}, {L"Round", L"D2"}, {L"Round", L"D4"}});
    const struct {
        const wchar_t* cell;
        std::wstring text;
    } cells[] = {
        {L"A1", t.title[0]},       {L"B1", t.comment[0]},      {L"A3", t.title[2]},
        {L"B3", L"K. Tanaka"},
        {L"A2", L"template A2"},   {L"B2", L"SHAFT-4711"},     {L"C2", L"template C2"},
        {L"A9", L"template A9"},   {L"A10", L"template A10"},  {L"A11", L"template A11"},
        {L"A12", L"template A12"}, {L"D1", t.other[0]},        {L"D2", L"template D2"},
        {L"D4", t.other[3]},
    };
    for (const auto& c : cells)
        EXPECT_EQ(saved.Cell(L"Round", c.cell), c.text) << platform::ToUtf8(c.cell);
    EXPECT_FALSE(t.title[0].empty() || t.comment[0].empty());
    // The box of title slot 2 is filled even though its later row names no cell.
    EXPECT_EQ(saved.TextBox(L"Round", L"TEXT_BOX_1_2"), L"Work") << "a box needs no cell";
    EXPECT_EQ(saved.TextBox(L"Round", L"TEXT_BOX_1_4"), L"") << "boxes get empty texts too";
    EXPECT_EQ(saved.TextBox(L"Round", L"OTHER_BOX_4"), texts[4]);
}

// SaveReportAs shows no question for an existing file: no box appears, and the earlier text file
// becomes a workbook holding only "Round".
TEST_F(CComReports, SaveReportAsReplacesAnExistingFileWithoutAsking)
{
    const fs::path target = folder / "again.xls";
    { std::ofstream(target) << "an earlier export"; }
    const MeasurementRecord record = SampleMeasurement(settings.defaultSlots, 0);
    {
        CCom com;
        Bind(com, &record);
        EXPECT_EQ(com.SaveReportAs(target.wstring()), 0);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(ReadWorkbook(target.string(), {}).sheetNames, std::vector<std::wstring>{L"Round"});
}

} // namespace
