/*
 * Runs the main window's background jobs and keeps the threads they run on. CRunningJob starts a
 * procedure on its own thread and hands its status back through a shared State, so a thread that
 * is released or detached still has somewhere to write. The report and language jobs start the
 * progress bar at the range their kind last needed in RememberedSteps and store the steps they
 * counted after a success. Each job posts JOBNOTIFY_DONE once it is done with the window; the
 * window then waits briefly for the thread or releases it.
 */
#include "app/main/MainJobs.h"

#include <chrono>
#include <list>

#include "app/main/DOD150A_RODIDiz.h"
#include "common/Messages.h"
#include "link/CMachine.h"
#include "link/LoadSequence.h"
#include "platform/ui/JobNotify.h"
#include "report/CCom.h"
#include "results/Outcome.h"

JobSteps& RememberedSteps()
{
    // One instance for the program, built on the first call. It is touched inside Send, on the GUI
    // thread, and what one run stores becomes the next run's starting range.
    static JobSteps steps;
    return steps;
}

// ---- The job's thread ----

namespace {
std::mutex g_releasedMutex;
std::list<std::unique_ptr<CRunningJob>> g_released;
} // namespace

CRunningJob::CRunningJob(JobProc proc, DOD150A_RODIDiz& dialog)
{
    // The lambda holds its own copy of the State pointer, so the State lives as long as the thread
    // even after the CRunningJob is gone or leaked. The dialog is held by reference, so the window
    // must outlive any thread that can still reach it.
    thread_ = std::thread([proc, &dialog, state = state_] {
        const std::int32_t status = proc(dialog);
        // finished and status are written under the mutex before the notify, and finished is what
        // the predicate in WaitFinished tests, so a spurious wake-up goes back to waiting.
        std::lock_guard lock(state->mutex);
        state->status = status;
        state->finished = true;
        state->done.notify_all();
    });
}

CRunningJob::~CRunningJob()
{
    if (thread_.joinable())
        thread_.join();
}

bool CRunningJob::WaitFinished(int milliseconds)
{
    std::unique_lock lock(state_->mutex);
    // Returns false on timeout with the thread still running; with 0 milliseconds it only reports
    // whether the procedure has already returned.
    if (!state_->done.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return state_->finished; }))
        return false;
    // The mutex is let go before the join, so Status and other waiters are not held up while the
    // thread exits.
    lock.unlock();
    if (thread_.joinable())
        thread_.join();
    return true;
}

std::int32_t CRunningJob::Status() const
{
    std::lock_guard lock(state_->mutex);
    return state_->status;
}

void CRunningJob::Release(std::unique_ptr<CRunningJob> job)
{
    std::lock_guard lock(g_releasedMutex);
    g_released.push_back(std::move(job));
}

void CRunningJob::WaitForReleased(int milliseconds)
{
    std::lock_guard lock(g_releasedMutex);
    // Each job gets the full wait in turn: three unfinished jobs with 500 ms can hold the exit for
    // 1.5 s.
    for (auto& job : g_released) {
        // A thread that does not end in time is left to the end of the
        // process; it no longer touches the window.
        if (!job->WaitFinished(milliseconds)) {
            // After detach, release() frees the list entry without destroying the object, so its
            // joining destructor never runs. The thread still owns the State through its own
            // pointer.
            job->thread_.detach();
            job.release();
        }
    }
    // The jobs still in the list have been joined, so their destructors return at once; released
    // entries are null.
    g_released.clear();
}

// ---- The jobs ----

namespace {

std::int32_t Steps(DOD150A_RODIDiz& dialog, std::int32_t JobSteps::*kind)
{
    std::int32_t steps = 0;
    // kind picks the field: &JobSteps::print yields 130 until a print has succeeded.
    dialog.Send([&] { steps = RememberedSteps().*kind; });
    return steps;
}

void StoreSteps(DOD150A_RODIDiz& dialog, std::int32_t JobSteps::*kind)
{
    // The GUI thread's count includes every step the job posted, because the window's SendMessage
    // queues those steps ahead of this call.
    dialog.Send([&] { RememberedSteps().*kind = dialog.ProgressSteps(); });
}

// A job that cannot take the lock does nothing: another copy could be
// using the instrument, the settings or the office meanwhile.
constexpr std::int32_t LOCK_FAILED = -1;

bool TakeLock(DOD150A_RODIDiz& dialog, platform::CCrossLock& lock)
{
    if (lock.Acquire())
        return true;
    ShowLockError(&dialog, lock.Error(), L"Nothing was done.");
    return false;
}

// Once the job has said it is done the window may go away: a builder that
// is still ending the office must not report to it any more.
void Unbind(CCom& com)
{
    com.ownerWindow = nullptr;
    com.excel.ownerWindow = nullptr;
}

// The frame of the export, print and preview jobs.
std::int32_t ReportJob(DOD150A_RODIDiz& dialog, std::int32_t JobSteps::*kind,
                       std::int32_t (DOD150A_RODIDiz::*work)(CCom&))
{
    // com is reset before the return because the builder keeps pointers into data, which is
    // declared after it and would otherwise be destroyed first.
    auto com = std::make_unique<CCom>();
    CJobData data;
    dialog.BeginJob();
    dialog.InitProgress(Steps(dialog, kind));
    dialog.BindReport(*com, data);
    const auto lock = dialog.NewLockHolder();
    std::int32_t status = LOCK_FAILED;
    // When the lock is not taken, status stays LOCK_FAILED (-1), no work runs and the remembered
    // range is kept.
    if (TakeLock(dialog, *lock)) {
        status = (dialog.*work)(*com);
        // Only a run that returns 0 records its count: a print that counted 142 steps starts the
        // next print at 142 instead of 130.
        if (status == 0)
            StoreSteps(dialog, kind);
        lock->Release();
    }
    Unbind(*com);
    // Posted before the office is ended, so the window can leave its busy state while the builder
    // is still shutting down.
    dialog.PostMessage(WM_JOBNOTIFY, JOBNOTIFY_DONE, 0);
    com.reset();  // ends the office
    return status;
}

} // namespace

std::int32_t StartupJob(DOD150A_RODIDiz& dialog)
{
    auto settingsReader = std::make_unique<CCom>();
    auto textsReader = std::make_unique<CCom>();
    CJobData settingsData, textsData;
    dialog.BeginJob();
    dialog.InitProgress(Steps(dialog, &JobSteps::startup));
    dialog.BindReport(*settingsReader, settingsData);
    dialog.BindReport(*textsReader, textsData);

    // Only three fields of the settings read here are copied into the window's; its other settings
    // stay as they were.
    std::int32_t status = settingsReader->LoadOutputSettings(settingsData.settings);
    if (status == 0)
        dialog.Send([&] {
            Settings& settings = dialog.CurrentSettings();
            settings.defaultSlots = settingsData.settings.defaultSlots;
            settings.commentLineCount = settingsData.settings.commentLineCount;
            settings.commentFontScale = settingsData.settings.commentFontScale;
        });
    LanguageTexts texts;
    // The texts are read only after the settings load returned 0, so the first nonzero status is
    // the job's result.
    if (status == 0)
        status = textsReader->LoadLanguageTexts(texts);
    if (status == 0) {
        dialog.Send([&] {
            dialog.Texts() = texts;
            dialog.LayoutPass();
            dialog.ShowLabels();
        });
        StoreSteps(dialog, &JobSteps::startup);
    }
    Unbind(*settingsReader);
    Unbind(*textsReader);
    dialog.PostMessage(WM_JOBNOTIFY, JOBNOTIFY_DONE, 0);
    return status;
}

std::int32_t LanguageJob(DOD150A_RODIDiz& dialog)
{
    auto reader = std::make_unique<CCom>();
    CJobData data;
    dialog.BeginJob();
    dialog.InitProgress(Steps(dialog, &JobSteps::language));
    dialog.BindReport(*reader, data);
    LanguageTexts texts;
    // BindReport copied the language index the window already holds, so these are the texts of the
    // language just chosen.
    const std::int32_t status = reader->LoadLanguageTexts(texts);
    if (status == 0) {
        dialog.Send([&] {
            dialog.Texts() = texts;
            dialog.LayoutPass();
            dialog.FillPanels();
        });
        StoreSteps(dialog, &JobSteps::language);
    }
    Unbind(*reader);
    dialog.PostMessage(WM_JOBNOTIFY, JOBNOTIFY_DONE, 0);
    return status;
}

std::int32_t ExportJob(DOD150A_RODIDiz& dialog)
{
    return ReportJob(dialog, &JobSteps::exportJob, &DOD150A_RODIDiz::ExportReport);
}

std::int32_t PrintJob(DOD150A_RODIDiz& dialog)
{
    return ReportJob(dialog, &JobSteps::print, &DOD150A_RODIDiz::PrintReport);
}

std::int32_t PreviewJob(DOD150A_RODIDiz& dialog)
{
    return ReportJob(dialog, &JobSteps::preview, &DOD150A_RODIDiz::PreviewReport);
}

std::int32_t LoadJob(DOD150A_RODIDiz& dialog)
{
    CMachine machine;
    MeasurementRecord record;
    LinkStatus link;
    std::int32_t pictureSteps = PictureSteps(0);  // as when no picture is read

    // What the load works with, read on the GUI thread once.
    LanguageTexts texts;
    bool figure = false;
    // Runs on the GUI thread once; the load then works on these copies.
    dialog.Send([&] {
        record.ResetForLoad(dialog.CurrentSettings().defaultSlots);
        texts = dialog.Texts();
        figure = dialog.CurrentSettings().Figure() != 0;
    });
    dialog.BeginJob();
    dialog.BindLink(machine);

    const auto lock = dialog.NewLockHolder();
    // No progress range has been set yet; DONE is still posted so the window leaves its busy
    // state.
    if (!TakeLock(dialog, *lock)) {
        dialog.PostMessage(WM_JOBNOTIFY, JOBNOTIFY_DONE, 0);
        return LOCK_FAILED;
    }

    LoadOptions options;
    options.figure = figure;
    options.window = &dialog;
    // Adds the picture's steps to the remembered base on the GUI thread and restarts the bar at
    // the sum: a base of 5 and 40 picture steps give 45, and that sum is also left in loadBase.
    options.onPictureSteps = [&](std::int32_t steps) {
        pictureSteps = steps;
        std::int32_t range = 0;
        dialog.Send([&] { range = RememberedSteps().loadBase += steps; });
        dialog.InitProgress(range);
    };
    std::int32_t status = RunLoad(machine, link, record, options);
    // CheckOutcome turns the link's state into the final status, using the texts copied above.
    status = CheckOutcome(status, link, texts, &dialog);
    if (status == 0) {
        // The window's record, picture and panels change on the GUI thread.
        dialog.Send([&] {
            CopySuccessfulLoad(record, dialog.Record(), dialog.Texts(), dialog.Graph());
            dialog.FillPanels();
        });
        bool autoPrint = false;
        dialog.Send([&] { autoPrint = dialog.CurrentSettings().PaperAuto() == 0; });
        // PaperAuto 0 is the auto-print on option. A fresh builder is bound after the copy above,
        // so it prints the record just loaded.
        if (autoPrint) {
            auto com = std::make_unique<CCom>();
            CJobData data;
            dialog.BindReport(*com, data);
            // The print's status replaces the load's, so a failed print makes the job fail.
            status = dialog.PrintReport(*com);
            Unbind(*com);
            // Ends the builder before data goes out of scope, as in ReportJob.
            com.reset();
        }
        if (status == 0)
            dialog.Send([&] { RememberedSteps().loadBase = dialog.ProgressSteps() - pictureSteps; });
    }
    lock->Release();
    // The local pixel buffer is emptied and its capacity asked back before DONE is posted.
    record.pixels.clear();
    record.pixels.shrink_to_fit();
    dialog.PostMessage(WM_JOBNOTIFY, JOBNOTIFY_DONE, 0);
    return status;
}
