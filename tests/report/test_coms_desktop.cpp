// CComS against the real office on a private X display and a private CUPS
// daemon: printing one sheet to a PDF queue, the office's print preview and
// file picker answered by a simulated operator (xdotool), and the question
// before a save overwrites a file.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>

#include "platform/office/OfficeConnection.h"
#include "report/CComS.h"
#include "tests/platform/office/OfficeFixtures.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/report/OfficePreview.h"
#include "tests/report/Operator.h"
#include "tests/services/Services.h"

namespace {

namespace fs = std::filesystem;
using kvtest::COperator;
using namespace ::com::sun::star;

using kvtest::PreviewShown;
using kvtest::Shell;

// The folder and the started services are shared by every test in the suite. Each test builds its
// own CComS and its own message recorder.
class CComSDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The result is kept rather than asserted. When it is false, no folder is made, and each
        // test fails in SetUp with the fixture message.
        servicesUp = kvtest::UseTestServices(true, true);
        if (!servicesUp)
            return;
        // The process id in the folder name keeps concurrent runs of the suite from sharing or
        // removing each other's workbook.
        folder = fs::path(KV_BINARY_DIR) / "test-work" / ("coms-desktop-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // Each of the two sheets carries its own marker text, so the print test can tell from the
        // PDF which sheets were printed.
        kvtest::MakeWorkbook((folder / "template.xls").string(), {
            {L"Set", {{L"A1", L"SET-SHEET-ONLY"}}, {}},
            {L"Round", {{L"A1", L"ROUND-SHEET"}}, {}},
        });
    }
    static void TearDownTestSuite()
    {
        // The folder stays empty when the services did not come up, and nothing is removed then.
        if (!folder.empty())
            fs::remove_all(folder);
    }
    void SetUp() override
    {
        ASSERT_TRUE(servicesUp) << "needs the kv_xvfb and kv_cups fixtures";
        // Message text 100 gets a value, so a box shown for a failed call carries a known text.
        texts.Set(100, L"text 100");
    }
    // An ASSERT in this helper only leaves the helper, so a test that calls it goes on even after
    // a failed create or open.
    void Open(CComS& excel)
    {
        excel.languageTexts = &texts;
        ASSERT_EQ(excel.CreateApplication(), 0);
        ASSERT_EQ(excel.OpenWorkbook((folder / "template.xls").wstring()), 0);
    }

    static inline bool servicesUp = false;
    static inline fs::path folder;
    LanguageTexts texts;
    // It collects every message box shown while the test runs. Each test here expects none, except
    // the one that kills the office.
    kvtest::CMessageRecorder boxes;
};

TEST_F(CComSDesktop, PrintsOneSheetToTheDefaultPrinter)
{
    // Old PDFs are removed first, so a file from an earlier run cannot satisfy the search below.
    const fs::path pdfs = kvtest::TestPdfFolder();
    for (const auto& f : fs::directory_iterator(pdfs))
        fs::remove(f.path());
    {
        // The inner scope ends the wrapper before the polling starts.
        CComS excel;
        Open(excel);
        ASSERT_EQ(excel.SetCellValue(L"Round", L"B3", L"PRINTED-4711"), 0);
        ASSERT_EQ(excel.PrintSheet(L"Round"), 0);
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // The queue turns the job into a PDF in its own time.
    std::string text;
    // The loop polls every 100 ms for at most 1200 rounds, about two minutes. Each round reads the
    // text of every .pdf in the folder, and the last file read wins.
    for (int i = 0; i < 1200 && text.find("PRINTED-4711") == std::string::npos; ++i) {
        usleep(100 * 1000);
        for (const auto& f : fs::directory_iterator(pdfs)) {
            if (f.path().extension() == ".pdf")
                text = Shell("pdftotext '" + f.path().string() + "' - 2>/dev/null");
        }
    }
    EXPECT_NE(text.find("PRINTED-4711"), std::string::npos) << text;
    EXPECT_NE(text.find("ROUND-SHEET"), std::string::npos);
    // The marker of the Set sheet must be absent, so printing "Round" did not print the whole
    // workbook.
    EXPECT_EQ(text.find("SET-SHEET-ONLY"), std::string::npos) << "only the one sheet is printed";
}

TEST_F(CComSDesktop, PreviewReturnsWhenTheOperatorClosesIt)
{
    CComS excel;
    Open(excel);
    // The preview is made visible so that its window appears on the private display for the
    // operator to find.
    ASSERT_EQ(excel.SetVisible(1), 0);
    std::atomic<bool> operatorClosed{false};
    std::atomic<bool> previewSeen{false};
    // For up to 60 s, the simulated operator waits for the preview to show. It then finds the
    // window titled after the workbook, and it raises the flag before pressing Escape.
    std::thread operatorThread([&] {
        for (int i = 0; i < 600 && !previewSeen; ++i) {
            previewSeen = PreviewShown();
            usleep(100 * 1000);
        }
        const std::string window = COperator::WaitForWindow("template");
        operatorClosed = true;
        COperator::Keys(window, "Escape");  // the preview closes, its window stays
    });
    const std::int32_t status = excel.PreviewSheet(L"Round");
    // The flag is read right after PreviewSheet returns. If it is still false here, the wait ended
    // before the operator acted.
    const bool closedBeforeReturn = operatorClosed;
    operatorThread.join();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(previewSeen);
    EXPECT_TRUE(closedBeforeReturn) << "the preview returned before the operator closed it";
    // After Escape the preview is gone even though the window stays.
    EXPECT_FALSE(PreviewShown());
    EXPECT_EQ(excel.SetVisible(0), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComSDesktop, OfficeKilledDuringThePreviewEndsTheWaitWithOneMessage)
{
    // Text 99 is the one shown for the lost-connection code in the expected box below.
    texts.Set(99, L"text 99");
    CComS excel;
    Open(excel);
    // The pid is taken before the preview starts, so the killer thread kills the office process
    // this wrapper uses.
    const pid_t office = office::COfficeHost::Instance().CurrentPid();
    std::thread killer([&] {
        // For up to 60 s, the thread waits for the preview to show, then kills the office while
        // PreviewSheet is waiting on it.
        for (int i = 0; i < 600 && !PreviewShown(); ++i)
            usleep(100 * 1000);
        kill(office, SIGKILL);
    });
    const std::int32_t status = excel.PreviewSheet(L"Round");
    killer.join();
    // Either status is accepted. The box text below pins down that the disconnection code was the
    // one reported.
    EXPECT_TRUE(status == 1 || status == -2147417848) << status;
    // Once the office is gone, a further call returns 1 and adds no second box.
    EXPECT_EQ(excel.SetVisible(0), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, L" [-2147417848] text 99");
}

TEST_F(CComSDesktop, FilePickerGivesTheTypedNameOrNothingOnCancel)
{
    CComS excel;
    Open(excel);
    ASSERT_EQ(excel.SetVisible(1), 0);
    const std::string chosen = (folder / "chosen-report.xls").string();
    std::thread operatorThread([&] {
        // The operator selects the proposed name in the "Save" dialog, types the full path of
        // another file, and confirms.
        const std::string window = COperator::WaitForWindow("Save");
        COperator::Keys(window, "ctrl+a");
        COperator::Type(window, chosen);
        COperator::Answer(window, "Save", "Return");
    });
    std::wstring name = (folder / "Tornaview.xls").wstring();
    // The status is 0, and the name passed in is replaced by the one the operator typed.
    EXPECT_EQ(excel.AskSaveAsName(&name), 0);
    operatorThread.join();
    EXPECT_EQ(name, fs::path(chosen).wstring());

    // Escaping the same dialog still returns status 0, but the name comes back empty.
    std::thread cancelThread([&] {
        const std::string window = COperator::WaitForWindow("Save");
        COperator::Answer(window, "Save", "Escape");
    });
    name = L"Tornaview.xls";
    EXPECT_EQ(excel.AskSaveAsName(&name), 0);
    cancelThread.join();
    EXPECT_EQ(name, L"");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(CComSDesktop, OverwritingAsksFirstAndARefusalKeepsTheFile)
{
    const fs::path target = folder / "existing.xls";
    { std::ofstream(target) << "keep me"; }
    CComS excel;
    Open(excel);
    ASSERT_EQ(excel.SetVisible(1), 0);
    std::thread operatorThread([&] {
        // Escape in the confirmation dialog refuses the overwrite.
        const std::string window = COperator::WaitForWindow("Confirm Save As");
        COperator::Answer(window, "Confirm Save As", "Escape");
    });
    std::int32_t type = -1;
    EXPECT_EQ(excel.SaveWorkbookAs(target.wstring(), &type), 0);  // the refusal counts as success
    operatorThread.join();
    // The refused save reports type 0, while a save that went through reports something else.
    EXPECT_EQ(type, 0);
    std::ifstream in(target);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep me");

    // Yes replaces it.
    std::thread yesThread([&] {
        const std::string window = COperator::WaitForWindow("Confirm Save As");
        COperator::Answer(window, "Confirm Save As", "alt+y");  // Return would take the default, No
    });
    EXPECT_EQ(excel.SaveWorkbookAs(target.wstring(), &type), 0);
    yesThread.join();
    EXPECT_NE(type, 0);
    // More than 1000 bytes shows that a saved workbook replaced the seven-byte text file.
    EXPECT_GT(fs::file_size(target), 1000u);

    // Without alerts the file is replaced without a question.
    fs::remove(target);
    { std::ofstream(target) << "replace me"; }
    // No operator thread runs from here on, so a question shown now would go unanswered.
    ASSERT_EQ(excel.SetDisplayAlerts(0), 0);
    EXPECT_EQ(excel.SaveWorkbookAs(target.wstring(), &type), 0);
    EXPECT_NE(type, 0);
    EXPECT_GT(fs::file_size(target), 1000u);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
