// The main window's commands, its busy state and what the background jobs
// reach it through: the messages, the progress, the report and link glue.
#include <QApplication>
#include <QProgressBar>

#include <algorithm>
#include <system_error>

#include "app/dialogs/CAboutDlg.h"
#include "app/dialogs/CComment.h"
#include "app/dialogs/CLangage.h"
#include "app/main/DOD150A_RODIDiz.h"
#include "app/main/MainControls.h"
#include "common/Integers.h"
#include "link/CMachine.h"
#include "platform/ui/JobNotify.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtGuiThread.h"
#include "report/CCom.h"
#include "results/CLocale.h"

// ---- Commands ----

void DOD150A_RODIDiz::StartJob(JobProc proc, int focusId, bool needsMeasurement)
{
    if (EnableCommands(false, needsMeasurement, focusId) != 0)
        return;
    bool started = true;
    try {
        job_ = std::make_unique<CRunningJob>(proc, *this);
    } catch (const std::system_error&) {
        started = false;
    }
    CheckThreadStart(started);
}

void DOD150A_RODIDiz::OnLoad() { StartJob(&LoadJob, IDC_LOAD, false); }
void DOD150A_RODIDiz::OnPrint() { StartJob(&PrintJob, IDC_PRINT, true); }
void DOD150A_RODIDiz::OnPreview() { StartJob(&PreviewJob, IDC_PREVIEW, true); }
void DOD150A_RODIDiz::OnExport() { StartJob(&ExportJob, IDC_EXPORT, true); }

void DOD150A_RODIDiz::OnLanguage()
{
    // Only OK with another language than the current one starts the job.
    const int chosen = CLangage::Choose(this, texts_, settings_);
    if (chosen >= 0)
        ChangeLanguage(chosen);
}

void DOD150A_RODIDiz::ChangeLanguage(std::int32_t languageIndex)
{
    // The same language again starts nothing. The new index is stored
    // before the job runs, so a job that fails leaves it chosen.
    if (languageIndex == settings_.Language() || languageIndex < 0 || languageIndex >= LANGUAGE_COUNT)
        return;
    settings_.Language() = languageIndex;
    StartJob(&LanguageJob, IDC_LANGUAGE, false);
}

void DOD150A_RODIDiz::OnComment()
{
    CComment::Edit(this, texts_, settings_, record_);
}

void DOD150A_RODIDiz::OnAbout()
{
    CAboutDlg::Show(this, texts_, record_, settings_);
}

void DOD150A_RODIDiz::OnQuit() { PostMessage(WM_CLOSE, 0, 0); }

// ---- The busy state ----

std::int32_t DOD150A_RODIDiz::EnableCommands(bool enable, bool needsMeasurement, int focusId)
{
    if (needsMeasurement && LeadingInteger(record_.values[VALUE_NUMBER]) == 0)
        return 1;
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i)
        platform::EnableControl(this, IDC_EXPORT + i, enable);
    if (enable) {
        setFocus();
        if (QWidget* target = Control(focusId_))
            target->setFocus();
    } else {
        focusId_ = focusId;
    }
    platform::EnableControl(this, IDC_FIGURE, enable);
    return 0;
}

std::int32_t DOD150A_RODIDiz::CheckThreadStart(bool started)
{
    if (started)
        return 0;
    platform::MessageBox(this, L"Thread statup goes wrong.", L"Sys. Err.", platform::MB_OK | platform::MB_ICONERROR);
    EnableCommands(true, false, 0);
    return 1;
}

void DOD150A_RODIDiz::BeginJob()
{
    Send([] { QApplication::setOverrideCursor(Qt::WaitCursor); });
}

void DOD150A_RODIDiz::InitProgress(std::int32_t range)
{
    Send([&] {
        progressRange_ = range;
        progressSteps_ = 0;
        progress_->setRange(0, std::clamp(range, 0, 0xFFFF));
        progress_->setValue(0);
        PlaceNotice(true);
        progress_->show();
    });
}

void DOD150A_RODIDiz::EndJob()
{
    PlaceNotice(false);
    progress_->hide();
    EnableCommands(true, false, 0);
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// ---- What the jobs hand the report builder and the link ----

void DOD150A_RODIDiz::BindReport(CCom& com, CJobData& data)
{
    Send([&] {
        data.texts = texts_;
        data.record = record_;
        data.settings = settings_;
    });
    com.ownerWindow = this;
    com.languageIndex = data.settings.Language();
    com.languageTexts = &data.texts;
    com.record = &data.record;
    com.settings = &data.settings;
}

void DOD150A_RODIDiz::BindLink(CMachine& machine)
{
    machine.window = this;
}

namespace {
std::int32_t RunReportKind(DOD150A_RODIDiz& dialog, CCom& com, ReportKind kind)
{
    return RunReport(com, kind, [&] {
        std::int32_t status = 0;
        dialog.Send([&] { status = dialog.Graph()->SaveGraphFile(&dialog); });
        return status;
    });
}
} // namespace

std::int32_t DOD150A_RODIDiz::ExportReport(CCom& com) { return RunReportKind(*this, com, ReportKind::EXPORT); }
std::int32_t DOD150A_RODIDiz::PrintReport(CCom& com) { return RunReportKind(*this, com, ReportKind::PRINT); }
std::int32_t DOD150A_RODIDiz::PreviewReport(CCom& com) { return RunReportKind(*this, com, ReportKind::PREVIEW); }

// ---- Window messages ----

std::intptr_t DOD150A_RODIDiz::SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    // A progress step is queued rather than waited for: a report sends
    // hundreds, and a round trip to the GUI thread each would cost more
    // than the report's own work. The count stays exact for the job, which
    // reads it through a send that is queued behind every step.
    if (message == WM_JOBNOTIFY && wParam == JOBNOTIFY_STEP && !platform::IsGuiThread()) {
        PostMessage(message, wParam, lParam);
        return 0;
    }
    return platform::QtDialog::SendMessage(message, wParam, lParam);
}

std::intptr_t DOD150A_RODIDiz::WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (message == WM_JOBNOTIFY)
        OnJobNotify(static_cast<unsigned>(wParam), lParam);
    else if (message == WM_CLOSE)
        close();
    return 0;
}

void DOD150A_RODIDiz::Send(const std::function<void()>& step)
{
    platform::CallOnGuiThread(step);
}

void DOD150A_RODIDiz::OnJobNotify(unsigned code, std::intptr_t lParam)
{
    switch (code) {
    case JOBNOTIFY_WINDOW:
        // Around the office's own windows the window is hidden and comes
        // back where it was: a tiny window would stay on the task bar, and
        // window managers enlarge it.
        if (lParam) {
            savedRect_ = geometry();
            hide();
        } else {
            setGeometry(savedRect_);
            show();
            raise();
            activateWindow();
        }
        break;
    case JOBNOTIFY_STEP:
        ++progressSteps_;
        progress_->setValue(std::min<int>(progressSteps_, progressRange_));
        break;
    case JOBNOTIFY_DONE:
        if (job_ && !job_->WaitFinished(JOB_END_WAIT_MS))
            CRunningJob::Release(std::move(job_));  // still quitting the office; it finishes on its own
        job_.reset();
        EndJob();
        break;
    default:
        break;
    }
}
