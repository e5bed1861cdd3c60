#pragma once
// The main window's tests: the real window in the test's process, the
// simulator over its socket, the office started by the window's jobs.
// Message boxes are recorded; a question is answered with Yes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/buttons/CButtonEx.h"
#include "app/main/DOD150A_RODIDiz.h"
#include "app/main/MainControls.h"
#include "platform/system/Utf8.h"
#include "tests/report/ccom/ReportFixtures.h"
#include "tests/services/Services.h"
#include "tests/sim/SimProcess.h"
#include "tests/support/RecordingPresenter.h"

namespace kvtest {

// Records every box and answers a Yes/No question with Yes.
class CYesPresenter : public CMessageRecorder {
public:
    int Show(platform::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) override
    {
        CMessageRecorder::Show(owner, text, caption, type);
        return (type & platform::MB_TYPEMASK) == platform::MB_YESNO ? platform::IDYES : platform::IDOK;
    }
};

constexpr int LANGUAGE_GERMAN = 2;

// Processes events until done() holds or the bound passes.
template <typename Done>
inline bool Until(Done done, int milliseconds = 180000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

inline void Pump(int milliseconds)
{
    Until([] { return false; }, milliseconds);
}

inline std::string Utf16(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

class MainWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        InstallShippedWorkbooks();
        folder = fs::path(KV_BINARY_DIR) / "test-work" / ("main-window-" + std::to_string(getpid()));
        fs::create_directories(folder);
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    void SetUp() override
    {
        // Every test starts as a first start: no settings files.
        fs::remove_all(fs::path(getenv("XDG_CONFIG_HOME")) / "KV-150Comm");
        fs::remove_all(fs::path(getenv("XDG_DATA_HOME")) / "KV-150Comm");
        ASSERT_TRUE(StartSimulator());
    }
    void TearDown() override
    {
        if (dialog)
            Close();
        simulator.Stop();
    }

    // The demo measurement with a 640 × 480 picture, and extra lines.
    bool StartSimulator(const std::string& extra = "")
    {
        simulator.Stop();
        const fs::path scenario = folder / "test.scenario";
        std::ofstream(scenario) << ReadFileBytes(fs::path(KV_SOURCE_DIR) / "resources" / "sim" / "demo.scenario")
                                << "\npicture 1 640 480\n" << extra << "\n";
        return simulator.Start({"--scenario", scenario.string()}, (folder / "sim.pid").string());
    }

    // Starts the window and waits for the end of its start-up job.
    void Start()
    {
        dialog = std::make_unique<DOD150A_RODIDiz>();
        dialog->OnInitDialog();
        dialog->show();
        ASSERT_TRUE(dialog->Busy()) << "the start-up job runs";
        ASSERT_TRUE(Until([&] { return !dialog->Busy(); }));
    }
    void Close()
    {
        dialog->close();
        Pump(50);
        dialog.reset();
    }

    QWidget* Control(int id) const { return dialog->Control(id); }
    QAbstractButton* Button(int id) const { return qobject_cast<QAbstractButton*>(Control(id)); }
    // What a command button draws.
    std::wstring Caption(int id) const { return static_cast<CButtonEx*>(Control(id))->Caption(); }
    QString Panel(int id) const
    {
        if (auto* line = qobject_cast<QLineEdit*>(Control(id)))
            return line->text();
        return qobject_cast<QPlainTextEdit*>(Control(id))->toPlainText();
    }
    void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }
    // Presses Load and waits for the job's end; whether the progress bar
    // showed meanwhile goes to progressShown.
    void Load(bool* progressShown = nullptr)
    {
        bool shown = false;
        Click(IDC_LOAD);
        ASSERT_TRUE(dialog->Busy());
        ASSERT_TRUE(Until([&] {
            shown = shown || Control(IDC_PROGRESS)->isVisible();
            return !dialog->Busy();
        }));
        if (progressShown)
            *progressShown = shown;
    }
    void SetOption(int id, bool on)
    {
        if (Button(id)->isChecked() != on)
            Click(id);
        ASSERT_EQ(Button(id)->isChecked(), on);
    }

    static inline fs::path folder;
    CSimProcess simulator;
    std::unique_ptr<DOD150A_RODIDiz> dialog;
    CYesPresenter boxes;
};

} // namespace kvtest

// The test program's start: private user folders (the simulator's socket,
// the settings files, the lock) and a German user, before anything reads
// them; the display for the office's own windows when display is set.
inline int RunMainWindowTests(int argc, char** argv, bool display)
{
    kvtest::UsePrivateUserFolders();
    setenv("LANG", "de_DE.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    if (!kvtest::UseTestServices(display, true))
        std::fprintf(stderr, "the test's X server or CUPS fixture is not running\n");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
