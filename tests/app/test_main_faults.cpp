// The program under faults an operator meets: an office that stops
// answering or dies in the middle of a report, damaged workbooks and
// settings files, two copies pressing Load at once, a minimised window.
// Each gives its message (or nothing), the window stays usable and nothing
// hangs.
#include <signal.h>
#include <sys/stat.h>

#include "platform/office/OfficeConnection.h"
#include "tests/app/MainWindowFixture.h"

namespace {

using namespace kvtest;

// The office's call limit in this program: far below the default, far
// above any call of a report on a loaded machine.
constexpr const char* CALL_LIMIT_MS = "8000";

std::string Narrow(const std::wstring& text) { return platform::ToUtf8(text); }

TEST_F(MainWindow, AnOfficeThatStopsAnsweringOrDiesMidReportEndsTheJobWithItsFailure)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    Load();
    ASSERT_TRUE(boxes.boxes.empty());
    const std::wstring disconnected = dialog->Texts()[99];
    ASSERT_FALSE(disconnected.empty());

    for (int signal : {SIGSTOP, SIGKILL}) {
        SCOPED_TRACE(signal == SIGSTOP ? "stopped" : "killed");
        boxes.boxes.clear();
        const pid_t office = office::COfficeHost::Instance().CurrentPid();
        ASSERT_GT(office, 0) << "the warm office of the start-up job";
        Click(IDC_PRINT);
        ASSERT_TRUE(dialog->Busy());
        // Once the report is under way the office stops (or dies).
        ASSERT_TRUE(Until([&] {
            return (Control(IDC_PROGRESS)->isVisible() && dialog->ProgressSteps() >= 10) || !dialog->Busy();
        }));
        ASSERT_TRUE(dialog->Busy()) << "the print ended before the office could be stopped";
        ASSERT_EQ(kill(office, signal), 0);
        EXPECT_TRUE(Until([&] { return !dialog->Busy(); }, 120000)) << "the job waits for ever";
        kill(office, SIGCONT);

        // The office's failure, said once; the window is usable again.
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].caption, L"EXCEL Err.");
        EXPECT_NE(boxes.boxes[0].text.find(disconnected), std::wstring::npos) << Narrow(boxes.boxes[0].text);
        EXPECT_TRUE(Control(IDC_PRINT)->isEnabled());
        EXPECT_NE(Panel(IDC_PANEL_ITEM).indexOf("1,55"), -1) << "the results stay";

        // The next report starts a new office and succeeds.
        boxes.boxes.clear();
        Click(IDC_PRINT);
        ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
        EXPECT_TRUE(boxes.boxes.empty()) << Narrow(boxes.boxes.empty() ? L"" : boxes.boxes[0].text);
        EXPECT_NE(office::COfficeHost::Instance().CurrentPid(), office);
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(office))) << "the office is gone";
    }
}

TEST_F(MainWindow, ADamagedLanguageWorkbookIsSaidAndTheWindowStaysUsable)
{
    std::string garbage(3000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    std::ofstream(ProgramFolder() / "Language.xls", std::ios::binary | std::ios::trunc) << garbage;
    Start();
    InstallShippedWorkbooks();
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the start-up job's failure";
    EXPECT_EQ(boxes.boxes[0].caption, L"EXCEL Err.");
    // No language text was read: the failure is said in English.
    EXPECT_NE(boxes.boxes[0].text.find(SourceLanguageText(1, 100)), std::wstring::npos)
        << Narrow(boxes.boxes[0].text);
    EXPECT_FALSE(Control(IDC_CAPTION_LEFT)->isVisible()) << "no labels without texts";

    // The instrument is still reached. (Without texts an option has no
    // caption to click: its mark takes the click.)
    Button(IDC_AUTO_PRINT_OFF)->click();
    Load();
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(Panel(IDC_PANEL_ITEM).indexOf("1,55"), -1);
    EXPECT_TRUE(Control(IDC_QUIT)->isEnabled());
}

TEST_F(MainWindow, DamagedOrOddSettingsFilesGiveTheDefaults)
{
    const fs::path roaming = fs::path(getenv("XDG_CONFIG_HOME")) / "KV-150Comm";
    std::string garbage(5000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 104729 + 7) % 256);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"garbage", [&](const fs::path& p) { std::ofstream(p, std::ios::binary) << garbage; }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(roaming);
        fs::create_directories(roaming);
        c.plant(roaming / "App.ini");
        boxes.boxes.clear();
        Start();
        EXPECT_TRUE(boxes.boxes.empty());
        EXPECT_EQ(dialog->CurrentSettings().Language(), LANGUAGE_GERMAN) << "the user's language";
        EXPECT_TRUE(Button(IDC_AUTO_PRINT_ON)->isChecked());
        EXPECT_TRUE(Button(IDC_PAPER_0)->isChecked());
        EXPECT_FALSE(Button(IDC_FIGURE)->isChecked());
        Close();
    }
    fs::remove_all(roaming);
}

TEST_F(MainWindow, TwoCopiesPressingLoadAtOnceTakeTurns)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    std::unique_ptr<DOD150A_RODIDiz> first = std::move(dialog);
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    std::unique_ptr<DOD150A_RODIDiz> second = std::move(dialog);

    QTest::mouseClick(first->Control(IDC_LOAD), Qt::LeftButton);
    QTest::mouseClick(second->Control(IDC_LOAD), Qt::LeftButton);
    EXPECT_TRUE(first->Busy());
    EXPECT_TRUE(second->Busy());
    ASSERT_TRUE(Until([&] { return !first->Busy() && !second->Busy(); }));
    EXPECT_TRUE(boxes.boxes.empty()) << Narrow(boxes.boxes.empty() ? L"" : boxes.boxes[0].text);
    for (auto* copy : {first.get(), second.get()})
        EXPECT_NE(qobject_cast<QLineEdit*>(copy->Control(IDC_PANEL_ITEM))->text().indexOf("1,55"), -1);

    second->close();
    dialog = std::move(first);
}

TEST_F(MainWindow, AMinimisedWindowKeepsItsSizeAndComesBackLaidOut)
{
    Start();
    SetOption(IDC_AUTO_PRINT_OFF, true);
    const QRect before = dialog->frameGeometry();
    const int storedWidth = dialog->CurrentSettings().MainWidth();
    const QRect item = Control(IDC_PANEL_ITEM)->geometry();
    dialog->showMinimized();
    Pump(1500);  // three timer ticks
    // A load while minimised fills the panels all the same.
    Load();
    EXPECT_NE(Panel(IDC_PANEL_ITEM).indexOf("1,55"), -1);
    dialog->showNormal();
    Pump(1100);
    EXPECT_EQ(dialog->frameGeometry().size(), before.size());
    EXPECT_EQ(dialog->CurrentSettings().MainWidth(), storedWidth);
    EXPECT_EQ(Control(IDC_PANEL_ITEM)->geometry(), item);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace

int main(int argc, char** argv)
{
    setenv("KV_OFFICE_CALL_LIMIT_MS", CALL_LIMIT_MS, 1);
    return RunMainWindowTests(argc, argv, false);
}
