// The report builder's print and export jobs against the real office on a
// private X display and a private PDF print queue: the printed page holds
// the texts and the graph, and the export dialogue is answered by a
// simulated operator (the question box by the test's presenter, the
// office's file picker and overwrite question by key strokes).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>

#include "platform/office/OfficeConnection.h"
#include "results/CLocale.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/report/OfficePreview.h"
#include "tests/report/Operator.h"
#include "tests/report/ccom/ReportFixtures.h"
#include "tests/services/Services.h"
#include "platform/system/Utf8.h"

namespace {

using namespace kvtest;

constexpr int GRAPH_WIDTH = 480;
constexpr int GRAPH_HEIGHT = 360;

// One answer of the operator: the window it waits for, then the keys or
// the text (replacing what the field holds) and Return.
struct Answer {
    std::string window;
    std::string keys;     // xdotool key names, or empty
    std::string typed;    // a file name to type, or empty
};

// Runs the answers on a thread of its own while the job waits in the office.
class COperatorScript {
public:
    explicit COperatorScript(std::vector<Answer> answers)
        : thread_([answers = std::move(answers), this] {
              for (std::size_t k = 0; k < answers.size(); ++k) {
                  const Answer& a = answers[k];
                  // The flow has moved on once a later answer's window shows.
                  auto movedOn = [&] {
                      for (std::size_t later = k + 1; later < answers.size(); ++later)
                          if (!COperator::VisibleWindows(answers[later].window).empty())
                              return true;
                      return false;
                  };
                  const std::string window = COperator::WaitForWindow(a.window);
                  std::fprintf(stderr, "operator: window \"%s\" is %s\n", a.window.c_str(),
                               window.empty() ? "missing" : window.c_str());
                  if (window.empty()) {
                      missed = a.window;
                      return;
                  }
                  if (!a.typed.empty()) {
                      COperator::Keys(window, "ctrl+a");
                      COperator::Type(window, a.typed);
                  }
                  COperator::Answer(window, a.window, a.keys, movedOn);
              }
          })
    {
    }
    ~COperatorScript() { Join(); }
    void Join()
    {
        if (thread_.joinable())
            thread_.join();
    }
    std::string missed;  // the window that never came

private:
    std::thread thread_;
};

// A grey page rendered by pdftoppm (binary PGM).
struct Page {
    int width = 0, height = 0;
    std::string pixels;
    // Share of pixels darker than near-white in the rectangle given as
    // fractions of the page.
    double InkShare(double left, double top, double right, double bottom) const
    {
        long ink = 0, all = 0;
        for (int y = int(top * height); y < int(bottom * height); ++y) {
            for (int x = int(left * width); x < int(right * width); ++x, ++all)
                ink += static_cast<unsigned char>(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]) < 200;
        }
        return all ? double(ink) / double(all) : 0;
    }
};

Page RenderPage(const fs::path& pdf, const fs::path& stem)
{
    Shell("pdftoppm -r 60 -gray -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + stem.string() + "'");
    std::ifstream in(stem.string() + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    Page page;
    in >> magic >> page.width >> page.height >> maxValue;
    in.get();
    page.pixels.assign(std::istreambuf_iterator<char>(in), {});
    if (magic != "P5" || page.pixels.size() < std::size_t(page.width) * std::size_t(page.height))
        return {};
    return page;
}

class CComDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UsePrivateUserFolders();
        servicesUp = UseTestServices(true, true);
        if (!servicesUp)
            return;
        folder = fs::path(KV_BINARY_DIR) / "test-work" / ("ccom-desktop-" + std::to_string(getpid()));
        fs::create_directories(folder);
        InstallShippedWorkbooks();
        CMessageRecorder quiet;
        servicesUp = LoadShippedSetup(1, shippedSettings, shippedTexts);
    }
    static void TearDownTestSuite()
    {
        if (!folder.empty())
            fs::remove_all(folder);
    }

    void SetUp() override
    {
        ASSERT_TRUE(servicesUp) << "needs the kv_xvfb and kv_cups fixtures and the shipped workbooks";
        settings = shippedSettings;
        texts = shippedTexts;
    }

    void Bind(CCom& com, const MeasurementRecord& record)
    {
        com.languageTexts = &texts;
        com.settings = &settings;
        com.record = &record;
        com.ownerWindow = &window;
        com.languageIndex = 1;
    }

    // Prints a report and returns the PDF the queue made of it.
    fs::path Print(const MeasurementRecord& record, const std::string& marker)
    {
        const fs::path pdfs = TestPdfFolder();
        for (const auto& f : fs::directory_iterator(pdfs))
            fs::remove(f.path());
        {
            CCom com;
            Bind(com, record);
            EXPECT_EQ(com.PrintWorkbook(), 0);
        }
        // The queue turns the job into a PDF in its own time.
        for (int i = 0; i < 1200; ++i) {
            for (const auto& f : fs::directory_iterator(pdfs)) {
                if (f.path().extension() == ".pdf" &&
                    Shell("pdftotext '" + f.path().string() + "' - 2>/dev/null").find(marker) != std::string::npos) {
                    const fs::path kept = folder / (marker + ".pdf");
                    fs::copy_file(f.path(), kept, fs::copy_options::overwrite_existing);
                    return kept;
                }
            }
            usleep(100 * 1000);
        }
        return {};
    }

    static inline bool servicesUp = false;
    static inline fs::path folder;
    static inline Settings shippedSettings;
    static inline LanguageTexts shippedTexts;
    Settings settings;
    LanguageTexts texts;
    CWindowRecorder window;
    CMessageRecorder boxes;
};

TEST_F(CComDesktop, PrintedPageShowsTheTextsOnItsPaperAndTheGraphInItsFrame)
{
    struct Case {
        std::int32_t paper;
        bool graphFile;
        const char* marker;
        const char* pageSize;  // as pdfinfo gives it, in points
    };
    // The graph's frame lies in the same part of the page on both papers:
    // below the texts, across the width.
    constexpr double FRAME[4] = {0.10, 0.54, 0.80, 0.77};
    const Case cases[] = {
        {1, false, "PRINTED-LETTER-NO-GRAPH", "612 x 792 pts"},
        {0, true, "PRINTED-A4-GRAPH", "595 x 842 pts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        std::error_code ec;
        fs::remove(GraphFilePath(), ec);
        if (c.graphFile)
            WriteGraphFile(GRAPH_WIDTH, GRAPH_HEIGHT);
        settings.PaperSize() = c.paper;
        MeasurementRecord record = SampleMeasurement(settings.defaultSlots, 1);
        record.texts[8] = platform::FromUtf8(c.marker);
        const fs::path pdf = Print(record, c.marker);
        ASSERT_FALSE(pdf.empty()) << "nothing printed";
        EXPECT_TRUE(boxes.boxes.empty());

        const std::string text = Shell("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
        for (const std::wstring& expected : {texts[63], texts[37], texts[13], std::wstring(L"K. Tanaka"),
                                             std::wstring(L"comment F"), std::wstring(L"1234")})
            EXPECT_NE(text.find(platform::ToUtf8(expected)), std::string::npos) << platform::ToUtf8(expected) << "\n"
                                                                                 << text;
        EXPECT_EQ(text.find("Title cell"), std::string::npos) << "only the report sheet is printed";
        EXPECT_NE(Shell("pdfinfo '" + pdf.string() + "'").find("Page size:       " + std::string(c.pageSize)),
                  std::string::npos);

        const Page page = RenderPage(pdf, folder / c.marker);
        ASSERT_GT(page.width, 0);
        const double ink = page.InkShare(FRAME[0], FRAME[1], FRAME[2], FRAME[3]);
        if (c.graphFile)
            EXPECT_GT(ink, 0.03) << "the graph is visible in its frame";
        else
            EXPECT_LT(ink, 0.002) << "an empty frame without the graph file";
        // The texts stand above the frame on every page.
        EXPECT_GT(page.InkShare(0.05, 0.05, 0.95, 0.5), 0.01);
    }
}

TEST_F(CComDesktop, PreviewHidesTheMainWindowUntilTheOperatorClosesIt)
{
    const MeasurementRecord record = SampleMeasurement(settings.defaultSlots, 0);
    std::atomic<bool> seen{false};
    std::thread operatorThread([&] {
        for (int i = 0; i < 600 && !seen; ++i) {
            seen = PreviewShown();
            usleep(100 * 1000);
        }
        COperator::Keys(COperator::WaitForWindow("Tornaview_1_1"), "Escape");
    });
    std::int32_t status = -1;
    {
        CCom com;
        Bind(com, record);
        status = com.PreviewWorkbook();
    }
    operatorThread.join();
    EXPECT_TRUE(seen) << "the preview was never shown";
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(PreviewShown());
    EXPECT_EQ(window.windowStates, (std::vector<int>{1, 0}));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComDesktop, ExportDialogueWithAnOperator)
{
    CCom::ResetLastExportName();
    WriteGraphFile(GRAPH_WIDTH, GRAPH_HEIGHT);
    const MeasurementRecord record = SampleMeasurement(settings.defaultSlots, 1);
    const fs::path exports = folder / "exports";
    fs::create_directories(exports);

    // One export: the answer to the question, the operator's answers in the
    // office; returns the status. Every export shows the question once,
    // hides the main window and brings it back.
    auto exportReport = [&](int answer, std::vector<Answer> operatorAnswers, const char* what) {
        boxes.boxes.clear();
        boxes.answer = answer;
        window.windowStates.clear();
        COperatorScript script(std::move(operatorAnswers));
        std::int32_t status = -1;
        {
            CCom com;
            Bind(com, record);
            status = com.ExportWorkbook();
        }
        script.Join();
        EXPECT_EQ(script.missed, "") << what << ": the operator waited in vain";
        EXPECT_EQ(status, 0) << what;
        EXPECT_EQ(window.windowStates, (std::vector<int>{1, 0})) << what;
        EXPECT_EQ(boxes.boxes.size(), 1u) << what << ": the question and nothing else";
        if (!boxes.boxes.empty()) {
            EXPECT_EQ(boxes.boxes[0].text, texts[83]);
            EXPECT_EQ(boxes.boxes[0].caption, L"KV-30/150 USB Comm.");
            EXPECT_EQ(boxes.boxes[0].type, platform::MB_YESNO | platform::MB_TOPMOST);
            EXPECT_EQ(boxes.boxes[0].owner, &window);
        }
        return status;
    };
    auto filesIn = [](const fs::path& dir) {
        std::vector<std::string> names;
        for (const auto& f : fs::directory_iterator(dir))
            names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // No: nothing is asked in the office and nothing saved; the first
    // export of the run already made "Tornaview.xls" the proposal.
    exportReport(platform::IDNO, {}, "No");
    EXPECT_TRUE(filesIn(exports).empty());
    EXPECT_EQ(CCom::LastExportName(), L"Tornaview.xls");

    // Yes, then cancel in the file picker.
    exportReport(platform::IDYES, {{"Save", "Escape", ""}}, "cancel");
    EXPECT_TRUE(filesIn(exports).empty());
    EXPECT_EQ(CCom::LastExportName(), L"Tornaview.xls");

    // Yes and the proposal taken as it is: "Tornaview.xls", wherever the
    // picker starts; from now on the full path is proposed.
    exportReport(platform::IDYES, {{"Save", "Return", ""}}, "the proposal");
    const fs::path first = fs::path(CCom::LastExportName());
    EXPECT_TRUE(first.is_absolute()) << first;
    EXPECT_EQ(first.filename(), "Tornaview.xls");
    ASSERT_TRUE(fs::exists(first));
    {
        const CellMap map = ReadTemplateCellMap(ShippedWorkbook(CCom::TemplateName(1, 0)));
        const SavedReport report = ReadSavedReport(first, map);
        EXPECT_EQ(report.contents.sheetNames, std::vector<std::wstring>{L"Round"});
        EXPECT_EQ(CompareReport(report, map,
                                CCom::FillTexts(record, texts, settings.commentLineCount, CLocale::DecimalSeparator())),
                  "");
        EXPECT_EQ(report.graphics.size(), 1u) << "the graph picture";
    }

    // The full path proposed again: the file exists. The picker asks
    // first; then, alerts being on, the save asks before it overwrites. A
    // refusal there keeps the file, and the system says nothing. (Return
    // would take the questions' default, No.)
    { std::ofstream(first, std::ios::trunc) << "keep me"; }
    exportReport(platform::IDYES,
                 {{"Save", "Return", ""}, {"^Confirmation$", "alt+y", ""}, {"Confirm Save As", "Escape", ""}},
                 "overwrite refused");
    EXPECT_EQ(ReadFileBytes(first), "keep me");
    EXPECT_EQ(fs::path(CCom::LastExportName()), first);

    exportReport(platform::IDYES,
                 {{"Save", "Return", ""}, {"^Confirmation$", "alt+y", ""}, {"Confirm Save As", "alt+y", ""}},
                 "overwrite accepted");
    EXPECT_GT(fs::file_size(first), 1000u);
    EXPECT_EQ(ReadWorkbook(first.string(), {}).sheetNames, std::vector<std::wstring>{L"Round"});

    // A typed name with another extension, or none, is saved as ".xls".
    const struct {
        const char* typed;
        const char* saved;
    } names[] = {{"report.text", "report.xls"}, {"plain", "plain.xls"}};
    for (const auto& n : names) {
        exportReport(platform::IDYES, {{"Save", "Return", (exports / n.typed).string()}}, n.typed);
        EXPECT_TRUE(fs::exists(exports / n.saved)) << n.typed;
        EXPECT_FALSE(fs::exists(exports / n.typed)) << n.typed;
        EXPECT_EQ(fs::path(CCom::LastExportName()), exports / n.saved);
    }
    EXPECT_EQ(filesIn(exports), (std::vector<std::string>{"plain.xls", "report.xls"}));
    fs::remove(first);
}

} // namespace
