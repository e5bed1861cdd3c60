// The program as an operator uses it: the real main window in this
// process, the simulator over its socket, the office for the start-up job
// and the reports, a private CUPS with a PDF queue for the automatic print.
#include "link/CMachine.h"
#include "common/CodeTables.h"
#include "platform/system/CrossLock.h"
#include "tests/app/MainWindowFixture.h"

namespace {

using namespace kvtest;

TEST_F(MainWindow, FirstStartShowsTheDefaultsAndTheStartupJobsTexts)
{
    Start();
    EXPECT_TRUE(boxes.boxes.empty());
    // The user's language (LANG is German here), the default options.
    EXPECT_EQ(dialog->CurrentSettings().Language(), LANGUAGE_GERMAN);
    EXPECT_TRUE(Button(IDC_AUTO_PRINT_ON)->isChecked());
    EXPECT_TRUE(Button(IDC_PAPER_0)->isChecked());
    EXPECT_FALSE(Button(IDC_FIGURE)->isChecked());
    // A square of 80 % of the smaller screen side, caption excluded, but
    // not below the minimum.
    const QSize screen = DOD150A_RODIDiz::ScreenArea();
    const int side = std::min(screen.width() * 8 / 10, screen.height() * 8 / 10);
    const QSize minimum = dialog->MinimumSize();
    EXPECT_EQ(dialog->frameGeometry().size(),
              QSize(std::max(side, minimum.width()), std::max(side, minimum.height())));

    // The start-up job read the texts, showed the labels, enabled the
    // buttons and left the focus on Quit.
    // The buttons keep their template captions and draw the language's.
    EXPECT_EQ(Caption(IDC_LOAD), SourceLanguageText(LANGUAGE_GERMAN, 6));
    EXPECT_EQ(Button(IDC_LOAD)->text().toStdWString(), L"読込");
    EXPECT_EQ(Button(IDC_LOAD)->accessibleName().toStdWString(), Caption(IDC_LOAD));
    for (int id = IDC_CAPTION_LOAD; id <= IDC_REVISION; ++id)
        EXPECT_TRUE(Control(id)->isVisible()) << id;
    for (int id = IDC_EXPORT; id <= IDC_QUIT; ++id)
        EXPECT_TRUE(Control(id)->isEnabled()) << id;
    EXPECT_EQ(dialog->focusWidget(), Control(IDC_QUIT));
    EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());

    // Print, preview and export before any load do nothing at all.
    for (int id : {IDC_PRINT, IDC_PREVIEW, IDC_EXPORT}) {
        Click(id);
        EXPECT_FALSE(dialog->Busy()) << id;
    }
    EXPECT_TRUE(boxes.boxes.empty());

    // Escape never closes the window; Enter on the focused Quit does.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    Pump(50);
    EXPECT_TRUE(dialog->isVisible());
    Control(IDC_QUIT)->setFocus();
    QTest::keyClick(Control(IDC_QUIT), Qt::Key_Return);
    EXPECT_TRUE(Until([&] { return !dialog->isVisible(); }, 5000));
}

TEST_F(MainWindow, LoadFillsThePanelsAndWithTheFigureShowsTheGraph)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);

    // Without the figure: no progress bar, the panels filled.
    bool progressShown = true;
    Load(&progressShown);
    EXPECT_FALSE(progressShown);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_NE(Panel(IDC_PANEL_ITEM).indexOf("1,55"), -1) << Panel(IDC_PANEL_ITEM).toStdString();
    EXPECT_NE(Panel(IDC_PANEL_CONDITIONS).indexOf("2CR-50"), -1);
    EXPECT_NE(Panel(IDC_PANEL_RESULTS).indexOf("0,84"), -1);
    EXPECT_EQ(dialog->focusWidget(), Control(IDC_LOAD));
    EXPECT_EQ(dialog->Record().hasPicture, 0);

    // With the figure: the bar shows once the size is known, the graph
    // shows the picture, and the next load starts with the learned range.
    SetOption(IDC_FIGURE, true);
    Load(&progressShown);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(dialog->Record().hasPicture, 1);
    EXPECT_EQ(dialog->Record().pictureWidth, 640);
    const QImage graph = platform::FindPictureFrame(dialog.get(), IDC_GRAPH_FRAME)->Presented();
    ASSERT_FALSE(graph.isNull());
    int dark = 0;
    for (int y = 0; y < graph.height(); ++y)
        for (int x = 0; x < graph.width(); ++x)
            dark += qGray(graph.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100) << "the profile's lines";
    // The transfer reports a step at most every 500 ms, so a fast one may
    // report none; the range is learned all the same.
    const std::int32_t firstSteps = dialog->ProgressSteps();

    Load();
    EXPECT_EQ(dialog->ProgressRange(), firstSteps) << "the range learned from the first load";
    EXPECT_FALSE(Control(IDC_PROGRESS)->isVisible());
}

TEST_F(MainWindow, AnotherLanguageRelaysTheWindowAndRefillsThePanels)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    Load();
    ASSERT_NE(Panel(IDC_PANEL_ITEM).indexOf("1,55"), -1);
    dialog->ChangeLanguage(LANGUAGE_GERMAN);
    EXPECT_FALSE(dialog->Busy()) << "the same language starts nothing";

    const int english = 1;
    dialog->ChangeLanguage(english);
    ASSERT_TRUE(dialog->Busy());
    ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Caption(IDC_LOAD), SourceLanguageText(english, 6));
    EXPECT_EQ(Button(IDC_FIGURE)->accessibleName().toStdWString(), SourceLanguageText(english, 20));
    const int item = codes::ITEM_TEXT_FIRST + dialog->Record().codes[codes::CODE_ITEM];
    EXPECT_TRUE(Panel(IDC_PANEL_ITEM).startsWith(QString::fromStdWString(SourceLanguageText(english, item))))
        << Panel(IDC_PANEL_ITEM).toStdString();
    // The timer takes up the language's decimal separator.
    EXPECT_TRUE(Until([&] { return Panel(IDC_PANEL_ITEM).indexOf("1.55") != -1; }, 5000));
    EXPECT_EQ(dialog->focusWidget(), Control(IDC_LANGUAGE));
}

TEST_F(MainWindow, FailedLoadShowsItsMessageKeepsTheResultsAndPrintsNothing)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    SetOption(IDC_FIGURE, true);
    Load();
    const QString item = Panel(IDC_PANEL_ITEM);
    ASSERT_NE(item.indexOf("1,55"), -1);
    SetOption(IDC_AUTO_PRINT_ON, true);
    for (const auto& f : fs::directory_iterator(TestPdfFolder()))
        fs::remove(f.path());

    const struct {
        const char* scenario;  // "" with no simulator at all
        const wchar_t* caption;
    } cases[] = {
        {"fault FR02 error c", L"Con. Err."},
        {"fault FR03 silence", L"Comm. Err."},
        {"fault FR07 wrong-echo", L"Con. Err."},  // a reply that breaks the protocol
        {"picture-fault overrun", L"Con. Err."},
        {"picture 1 9999 480", L"Con. Err."},
        {nullptr, L"Comm. Err."},
    };
    for (const auto& c : cases) {
        if (c.scenario)
            ASSERT_TRUE(StartSimulator(c.scenario));
        else
            simulator.Stop();
        boxes.boxes.clear();
        Load();
        ASSERT_EQ(boxes.boxes.size(), 1u) << (c.scenario ? c.scenario : "no instrument");
        EXPECT_NE(boxes.boxes[0].caption.find(c.caption), std::wstring::npos)
            << (c.scenario ? c.scenario : "no instrument") << ": " << platform::ToUtf8(boxes.boxes[0].caption);
        EXPECT_EQ(Panel(IDC_PANEL_ITEM), item) << "the previous results stay";
        EXPECT_TRUE(Control(IDC_LOAD)->isEnabled());
    }
    EXPECT_EQ(dialog->Record().hasPicture, 1);
    // Nothing reached the queue (it would have within these seconds).
    Pump(3000);
    EXPECT_TRUE(fs::is_empty(TestPdfFolder()));
}

TEST_F(MainWindow, AutomaticPrintAfterLoadReachesThePrinter)
{
    Start();
    ASSERT_TRUE(Button(IDC_AUTO_PRINT_ON)->isChecked());
    for (const auto& f : fs::directory_iterator(TestPdfFolder()))
        fs::remove(f.path());
    Load();
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : platform::ToUtf8(boxes.boxes[0].text));
    fs::path printed;
    ASSERT_TRUE(Until(
        [&] {
            for (const auto& f : fs::directory_iterator(TestPdfFolder()))
                if (f.path().extension() == ".pdf")
                    printed = f.path();
            return !printed.empty()
                   && Shell("pdftotext '" + printed.string() + "' - 2>/dev/null").find("SHAFT-A12") != std::string::npos;
        },
        120000))
        << "no printed report with the work name";
}

TEST_F(MainWindow, WaitsForAnotherCopyHoldingTheLockAndCannotBeClosedMeanwhile)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    // Another copy of the program is loading: it holds the lock.
    platform::CCrossLock other;
    ASSERT_TRUE(other.Acquire());
    Click(IDC_LOAD);
    Pump(1500);
    EXPECT_TRUE(dialog->Busy()) << "the load waits for the lock";
    EXPECT_TRUE(Panel(IDC_PANEL_ITEM).isEmpty());
    EXPECT_FALSE(Control(IDC_LOAD)->isEnabled());
    // Neither the close box nor Escape closes a busy window.
    dialog->close();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    Pump(100);
    EXPECT_TRUE(dialog->isVisible());

    other.Release();
    ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
    EXPECT_NE(Panel(IDC_PANEL_ITEM).indexOf("1,55"), -1);
    dialog->close();
    EXPECT_TRUE(Until([&] { return !dialog->isVisible(); }, 5000)) << "closes again once idle";
}

TEST_F(MainWindow, ALockThatCannotBeTakenIsSaidAndNothingRunsUnprotected)
{
    // Something that is not a file where the lock's file belongs.
    const fs::path lockFile = fs::path(getenv("XDG_RUNTIME_DIR")) / platform::CROSS_LOCK_NAME;
    auto plant = [&] {
        fs::remove(lockFile);
        fs::create_directory(lockFile);
    };
    auto lastBox = [&] { return boxes.boxes.empty() ? std::wstring() : boxes.boxes.back().text; };
    plant();
    {
        DOD150A_RODIDiz refused;
        EXPECT_FALSE(refused.OnInitDialog()) << "the program ends at once";
        EXPECT_FALSE(refused.Busy());
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, L"Lock Err.");
    EXPECT_NE(lastBox().find(L"The program ends."), std::wstring::npos) << platform::ToUtf8(lastBox());

    // Had at the start, lost later: a load says so and does nothing, and
    // closing writes no settings.
    fs::remove(lockFile);
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    plant();
    Load();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(lastBox().find(L"Nothing was done."), std::wstring::npos) << platform::ToUtf8(lastBox());
    EXPECT_TRUE(Panel(IDC_PANEL_ITEM).isEmpty());
    EXPECT_TRUE(Control(IDC_LOAD)->isEnabled());
    Close();
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_NE(lastBox().find(L"not saved"), std::wstring::npos) << platform::ToUtf8(lastBox());
    EXPECT_FALSE(fs::exists(fs::path(getenv("XDG_CONFIG_HOME")) / "KV-150Comm" / "App.ini"));
    fs::remove(lockFile);
}

TEST_F(MainWindow, SettingsAreWrittenAtCloseAndReadAtTheNextStart)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    SetOption(IDC_PAPER_1, true);
    SetOption(IDC_FIGURE, true);
    const QSize minimum = dialog->MinimumSize();
    const QSize size(minimum.width() + 40, minimum.height() + 30);
    dialog->resize(size - (dialog->frameGeometry().size() - dialog->size()));
    ASSERT_TRUE(Until([&] { return dialog->CurrentSettings().MainWidth() == size.width(); }, 5000))
        << "the timer tracks the size: " << dialog->frameGeometry().width() << " x " << dialog->frameGeometry().height()
        << ", stored " << dialog->CurrentSettings().MainWidth() << ", screen " << DOD150A_RODIDiz::ScreenArea().width()
        << " x " << DOD150A_RODIDiz::ScreenArea().height();
    Close();

    const fs::path roaming = fs::path(getenv("XDG_CONFIG_HOME")) / "KV-150Comm";
    EXPECT_EQ(ReadFileBytes(roaming / "App.ini"), Utf16(L"LANGUAGE: 2\r\nPAPER_AUTO: 1\r\nPAPER_SIZE: 1\r\nFIGURE: 1\r\n"));

    Start();
    EXPECT_TRUE(Button(IDC_AUTO_PRINT_OFF)->isChecked());
    EXPECT_TRUE(Button(IDC_PAPER_1)->isChecked());
    EXPECT_TRUE(Button(IDC_FIGURE)->isChecked());
    EXPECT_EQ(dialog->frameGeometry().size(), size);
}

} // namespace

int main(int argc, char** argv)
{
    return RunMainWindowTests(argc, argv, false);
}
