#pragma once
// The main window: owns the program's long-lived state (language texts,
// the current measurement, the settings, the graph, the running job), shows
// the results in four panels and the instrument's picture in a frame, and
// runs every slow command as a background job while it stays responsive.
//
// Widgets are touched only on the GUI thread. A job reaches the window
// through SendMessage / PostMessage (the job notification) and through
// Send, which runs a step on the GUI thread and waits for it: everything a
// job does to the window's record, pictures, panels and layout goes that
// way, so nothing is touched from two threads at once.
#include <QFont>
#include <QSize>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/main/MainJobs.h"
#include "app/main/MainLayout.h"
#include "common/ControlIds.h"
#include "pictures/CControl.h"
#include "pictures/CGraph.h"
#include "platform/system/CrossLock.h"
#include "platform/ui/QtDialog.h"
#include "common/LanguageTexts.h"
#include "common/MeasurementRecord.h"
#include "settings/Settings.h"

class QProgressBar;
class CButtonEx;
class CCom;
class CMachine;

constexpr unsigned WM_CLOSE = 0x0010;
constexpr int MAIN_TIMER_ID = 1;
constexpr int MAIN_TIMER_MS = 500;
// How long the window waits for a job's thread at its end.
constexpr int JOB_END_WAIT_MS = 5000;

// A platform::QtDialog: its controls are found by identifier (Control), and
// every measuring and moving of them goes through its CControl.
class DOD150A_RODIDiz : public platform::QtDialog {
    Q_OBJECT
public:
    explicit DOD150A_RODIDiz(QWidget* parent = nullptr);
    ~DOD150A_RODIDiz() override;

    // The window's initialisation: settings read under the lock, size
    // restored, layout, pictures, options, the start-up job and the timer.
    // False (after saying why) when the lock cannot be had: the program
    // must not run unprotected and ends.
    bool OnInitDialog();

    // The window handle the jobs and the report side report to: a sent
    // message waits for WindowProc on the GUI thread, except a progress
    // step from a job, which is queued as a posted one is.
    std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Runs step on the GUI thread and returns when it has run.
    void Send(const std::function<void()>& step);

    // Commands.
    void OnLoad();
    void OnPrint();
    void OnPreview();
    void OnExport();
    void OnLanguage();
    void OnComment();
    void OnQuit();
    void OnAbout();
    // The language dialog's choice: a language other than the current one
    // becomes the setting and the language job reads its texts.
    void ChangeLanguage(std::int32_t languageIndex);

    // The busy state (Part of the command frame).
    std::int32_t EnableCommands(bool enable, bool needsMeasurement, int focusId);
    std::int32_t CheckThreadStart(bool started);
    void BeginJob();                 // job thread
    void InitProgress(std::int32_t range);  // job thread
    void EndJob();                   // GUI thread
    bool Busy() const { return job_ != nullptr; }

    // What a job hands the report builder and the link.
    void BindReport(CCom& com, CJobData& data);
    void BindLink(CMachine& machine);
    std::int32_t ExportReport(CCom& com);
    std::int32_t PrintReport(CCom& com);
    std::int32_t PreviewReport(CCom& com);

    // Cross-instance lock: the window's own holder on the GUI thread, and
    // one holder per job (the lock is a file opened afresh per holder).
    void InitSemaphore(bool open);
    std::unique_ptr<platform::CCrossLock> NewLockHolder() const;

    // GUI thread: the layout pass, the panels, the size tracking.
    void LayoutPass();
    void FillPanels();
    void RestoreSize();
    bool TrackSize();  // true when the window changed and was laid out anew
    void ShowLabels();

    // Any thread, through Send where it matters.
    std::int32_t ProgressSteps() const { return progressSteps_; }
    std::int32_t ProgressRange() const { return progressRange_; }

    // The window's state, for the jobs (through Send) and for tests.
    LanguageTexts& Texts() { return texts_; }
    MeasurementRecord& Record() { return record_; }
    Settings& CurrentSettings() { return settings_; }
    CGraph* Graph() { return graph_.get(); }
    QFont FittedFont() const { return platform::ToQFont(font_); }
    // The outer rectangle of the window on the screen.
    LayoutRect WindowRect() const;
    // The main window's minimum size in pixels (300 × 300 dialog units).
    QSize MinimumSize() const;
    static QSize ScreenArea();
    static int CaptionFontHeight();

protected:
    // WM_JOBNOTIFY and WM_CLOSE.
    std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    // Timer MAIN_TIMER_ID, every MAIN_TIMER_MS.
    void OnTimer(int id) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void OnJobNotify(unsigned code, std::intptr_t lParam);
    void StartJob(JobProc proc, int focusId, bool needsMeasurement);
    // The size rules of MainLayout on this window's minimum and screen.
    bool ApplySizeRules(LayoutRect& window, bool force);
    void SetOptionsFromSettings();
    void ApplyPanelColour();
    void SetAccessibleTexts();
    // The notice's text as it fits its control's width now, ending in ".."
    // when the control is too narrow for it.
    void FitNotice();
    // The notice ends before the progress bar while a job shows it, and
    // where the bar ends after the job; its text is fitted again.
    void PlaceNotice(bool beforeProgress);
    // The window manager's frame around the client area.
    QSize Decoration() const;
    // Moves and sizes the window so that its outer rectangle is r.
    void MoveWindow(const LayoutRect& r);
    void KeepOuterSize();
    QString Text(int n) const;

    CControl layout_{this};   // measures and moves the controls and keeps the window's size
    std::array<CButtonEx*, MAIN_BUTTON_COUNT> buttons_{};  // button i is control IDC_EXPORT + i
    QProgressBar* progress_ = nullptr;
    std::unique_ptr<CGraph> graph_;

    LanguageTexts texts_;
    MeasurementRecord record_;
    Settings settings_;
    std::atomic<std::int32_t> progressSteps_{0};
    std::atomic<std::int32_t> progressRange_{0};

    std::unique_ptr<CRunningJob> job_;   // non-null exactly while busy
    std::unique_ptr<platform::CCrossLock> semaphore_;
    platform::Font font_;   // the fitted font of the texts
    int lastCaptionHeight_ = 0;
    std::wstring lastSeparator_;
    LayoutRect lastApplied_;
    QSize decoration_;      // the frame the window's size was last set with
    QRect savedRect_;       // the window's rectangle while it is hidden for the office
    int focusId_ = 0;       // the button that started the running job
    bool destroyed_ = false;
};
