// The small dialogs opened from the program's window, as an operator uses
// them: the language switch with its job, the comments on the way into a
// report, the About box while a job runs. The real main window in this
// process, the simulator over its socket, the office for the jobs.
#include "app/dialogs/CAboutDlg.h"
#include "app/dialogs/CComment.h"
#include "app/dialogs/CLangage.h"
#include "app/dialogs/LanguageOptions.h"
#include "report/CCom.h"
#include "results/CDoc.h"
#include "settings/CReg.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/app/dialogs/DialogTesting.h"
#include "tests/report/Operator.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <thread>
#include "platform/system/Languages.h"
#include "results/CLocale.h"

using platform::LANGUAGE_COUNT;
using platform::LANGUAGE_ENGLISH;

namespace {

using namespace kvtest;
using dialogtest::WhenOpen;

class Program : public MainWindow {
protected:
    void TearDown() override
    {
        MainWindow::TearDown();
        InstallShippedWorkbooks();
    }
    void RunJob(int id)
    {
        Click(id);
        ASSERT_TRUE(dialog->Busy()) << id;
        ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
    }
    // Opens the language dialog from the Language button and clicks the
    // option of language, then the close button.
    void ChooseLanguage(int language)
    {
        WhenOpen<CLangage>([language](CLangage& languages) {
            QWidget* option = languages.Control(LANGUAGE_OPTIONS[std::size_t(language)].optionId);
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
            QTest::mouseClick(languages.Control(IDC_DIALOG_CLOSE), Qt::LeftButton);
        });
        Click(IDC_LANGUAGE);
    }
    std::wstring LoadCaption() const { return Caption(IDC_LOAD); }
    // What the settings files hold: the settings and the comment texts.
    static void ReadUserFiles(Settings& settings, MeasurementRecord& record)
    {
        CReg reg;
        reg.settings = &settings;
        reg.commentTexts = record.texts.data();
        reg.TransferUserFiles(0);
    }
};

TEST_F(Program, LanguageSwitchRunsItsJobOnlyForAnotherLanguage)
{
    Start();
    ASSERT_EQ(dialog->CurrentSettings().Language(), LANGUAGE_GERMAN);
    ASSERT_EQ(LoadCaption(), SourceLanguageText(LANGUAGE_GERMAN, 6));

    // The current language again: no job.
    ChooseLanguage(LANGUAGE_GERMAN);
    EXPECT_FALSE(dialog->Busy());

    // English: the job reads the English texts and lays the window out.
    ChooseLanguage(LANGUAGE_ENGLISH);
    EXPECT_EQ(dialog->CurrentSettings().Language(), LANGUAGE_ENGLISH);
    ASSERT_TRUE(dialog->Busy());
    ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(LoadCaption(), SourceLanguageText(LANGUAGE_ENGLISH, 6));
    EXPECT_EQ(Caption(IDC_LANGUAGE), SourceLanguageText(LANGUAGE_ENGLISH, 3));
    Close();
    Settings stored;
    MeasurementRecord storedRecord;
    ReadUserFiles(stored, storedRecord);
    EXPECT_EQ(stored.Language(), LANGUAGE_ENGLISH) << "App.ini after closing";

    // A job that fails keeps the new index and the texts it had.
    Start();
    ASSERT_EQ(LoadCaption(), SourceLanguageText(LANGUAGE_ENGLISH, 6));
    fs::remove(ProgramFolder() / "Language.xls");
    ChooseLanguage(LANGUAGE_GERMAN);
    ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the office's failure, once";
    EXPECT_EQ(dialog->CurrentSettings().Language(), LANGUAGE_GERMAN);
    EXPECT_EQ(LoadCaption(), SourceLanguageText(LANGUAGE_ENGLISH, 6));
    EXPECT_TRUE(Button(IDC_LOAD)->isEnabled());
}

TEST_F(Program, AboutBoxOpensWhileAPrintJobRunsAndTheJobGoesOn)
{
    Start();
    // Before any load: the two framed fields are empty.
    WhenOpen<CAboutDlg>([](CAboutDlg& about) {
        EXPECT_EQ(platform::ControlText(&about, IDC_ABOUT_DATE), L"");
        EXPECT_EQ(platform::ControlText(&about, IDC_ABOUT_TEXT), L"");
        QTest::keyClick(&about, Qt::Key_Escape);
    });
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(dialog.get(), Qt::Key_F1);

    Click(IDC_AUTO_PRINT_OFF);
    RunJob(IDC_LOAD);
    ASSERT_FALSE(dialog->Record().stamps[0].empty());
    for (const auto& f : fs::directory_iterator(TestPdfFolder()))
        fs::remove(f.path());
    Click(IDC_PRINT);
    ASSERT_TRUE(dialog->Busy());
    bool finishedMeanwhile = false;
    WhenOpen<CAboutDlg>([&](CAboutDlg& about) {
        EXPECT_EQ(platform::ControlText(&about, IDC_ABOUT_DATE), CDoc::DateTimeText(dialog->Record().stamps[0]));
        EXPECT_EQ(platform::ControlText(&about, IDC_ABOUT_TEXT), dialog->Record().stamps[1]);
        finishedMeanwhile = Until([&] { return !dialog->Busy(); });
        QTest::mouseClick(about.Control(IDC_DIALOG_CLOSE), Qt::LeftButton);
    });
    dialog->OnAbout();
    EXPECT_TRUE(finishedMeanwhile) << "the print job went on behind the About box";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(Until(
        [&] {
            for (const auto& f : fs::directory_iterator(TestPdfFolder()))
                if (f.path().extension() == ".pdf")
                    return true;
            return false;
        },
        120000));
}

// A right click on the window's background, the logo or the rule offers
// the About box as the menu's one item; on a control it offers nothing.
TEST_F(Program, TheWindowsContextMenuOffersTheAboutBox)
{
    Start();
    auto rightClick = [&](int id) {
        const QPoint at = Control(id)->geometry().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, dialog->mapToGlobal(at));
        QApplication::sendEvent(dialog.get(), &event);
    };
    for (int id : {IDC_RULE, IDC_LOGO}) {
        bool offered = false;
        QTimer::singleShot(0, [&] {
            QMenu* menu = nullptr;
            dialogtest::WaitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; });
            ASSERT_NE(menu, nullptr) << id;
            ASSERT_EQ(menu->actions().size(), 1) << id;
            EXPECT_EQ(menu->actions()[0]->text().toStdWString(), IDS_ABOUT);
            WhenOpen<CAboutDlg>([&](CAboutDlg& about) {
                offered = true;
                QTest::keyClick(&about, Qt::Key_Escape);
            });
            menu->actions()[0]->trigger();
            menu->close();
        });
        rightClick(id);
        EXPECT_TRUE(offered) << id;
    }
    rightClick(IDC_PANEL_RESULTS);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// The whole road: comments typed in English, the switch to German, a load
// with the figure and the export; the saved workbook holds the German
// texts and the comments.
TEST_F(Program, CommentsAndTheNewLanguageReachTheExportedWorkbook)
{
    Start();
    ChooseLanguage(LANGUAGE_ENGLISH);
    ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));

    WhenOpen<CComment>([](CComment& comment) {
        const std::pair<int, const char*> typed[] = {
            {IDC_COMMENT_LINE_TITLE, "Lot"}, {IDC_COMMENT_LINE_CONTENT, "L-0815"}};
        for (auto [id, text] : typed) {
            QTest::mouseClick(comment.Control(id), Qt::LeftButton);
            QTest::keyClick(comment.Control(id), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(comment.Control(id), text);
        }
        QTest::mouseClick(comment.Control(IDC_DIALOG_CLOSE), Qt::LeftButton);
    });
    Click(IDC_COMMENT);
    ASSERT_EQ(dialog->Record().texts[10], L"L-0815");

    ChooseLanguage(LANGUAGE_GERMAN);
    ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
    ASSERT_EQ(LoadCaption(), SourceLanguageText(LANGUAGE_GERMAN, 6));

    Click(IDC_AUTO_PRINT_OFF);
    if (!Button(IDC_FIGURE)->isChecked())
        Click(IDC_FIGURE);
    RunJob(IDC_LOAD);
    ASSERT_EQ(dialog->Record().hasPicture, 1);

    // Export: Yes to the question, a file name typed into the office's own
    // file picker.
    const fs::path saved = folder / "road.xls";
    fs::remove(saved);
    std::thread operatorThread([&saved] {
        const std::string window = COperator::WaitForWindow("Save");
        if (window.empty())
            return;
        COperator::Keys(window, "ctrl+a");
        COperator::Type(window, saved.string());
        COperator::Answer(window, "Save", "Return", [] { return false; });
    });
    RunJob(IDC_EXPORT);
    operatorThread.join();
    ASSERT_TRUE(fs::exists(saved)) << (boxes.boxes.empty() ? "" : platform::ToUtf8(boxes.boxes.back().text));

    const MeasurementRecord& record = dialog->Record();
    const CellMap map = ReadTemplateCellMap(ShippedWorkbook(CCom::TemplateName(1, 0)));
    const SavedReport report = ReadSavedReport(saved, map);
    const ReportTexts expected =
        CCom::FillTexts(record, dialog->Texts(), dialog->CurrentSettings().commentLineCount, CLocale::DecimalSeparator());
    EXPECT_EQ(CompareReport(report, map, expected), "");
    // The report's texts, all found in the workbook above, carry the
    // comments typed before the switch and German titles.
    auto carries = [&expected](const std::wstring& text) {
        for (const auto* group : {&expected.title, &expected.comment})
            for (const std::wstring& t : *group)
                if (t == text)
                    return true;
        for (const std::wstring& t : expected.other)
            if (t == text)
                return true;
        return false;
    };
    EXPECT_TRUE(carries(L"Lot"));
    EXPECT_TRUE(carries(L"L-0815"));
    // The titles taken from the language texts: the date's and the
    // conditions'.
    for (std::size_t slot : {0, 9, 10, 11, 12, 13, 14, 15, 17}) {
        const std::wstring& title = expected.title[slot];
        bool german = false;
        for (int n = 0; n < LANGUAGE_TEXT_COUNT && !german; ++n)
            german = !title.empty() && title == SourceLanguageText(LANGUAGE_GERMAN, n);
        EXPECT_TRUE(german) << slot << ": " << platform::ToUtf8(title);
    }

    // Comment.ini holds the comments once the program has closed.
    Close();
    Settings stored;
    MeasurementRecord storedRecord;
    ReadUserFiles(stored, storedRecord);
    EXPECT_EQ(storedRecord.texts[2], L"Lot");
    EXPECT_EQ(storedRecord.texts[10], L"L-0815");
}

} // namespace

int main(int argc, char** argv)
{
    // The office shows its file picker on the test X server.
    return RunMainWindowTests(argc, argv, true);
}
