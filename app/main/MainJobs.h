#pragma once
// The background jobs of the main window. Each runs on a thread of its own
// with the window as its argument, talks to the window only through its
// handle (SendMessage, PostMessage, Send), and posts JOBNOTIFY_DONE as its
// last action that involves the window.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "common/LanguageTexts.h"
#include "common/MeasurementRecord.h"
#include "settings/Settings.h"

class DOD150A_RODIDiz;
using JobProc = std::int32_t (*)(DOD150A_RODIDiz& dialog);

std::int32_t StartupJob(DOD150A_RODIDiz& dialog);
std::int32_t LanguageJob(DOD150A_RODIDiz& dialog);
std::int32_t ExportJob(DOD150A_RODIDiz& dialog);
std::int32_t PrintJob(DOD150A_RODIDiz& dialog);
std::int32_t PreviewJob(DOD150A_RODIDiz& dialog);
std::int32_t LoadJob(DOD150A_RODIDiz& dialog);

// The progress range each kind of job starts with: what its last
// successful run took (the load counts its picture steps apart).
struct JobSteps {
    std::int32_t startup = 550;
    std::int32_t language = 110;
    std::int32_t exportJob = 185;
    std::int32_t print = 130;
    std::int32_t preview = 130;
    std::int32_t loadBase = 5;
};
// Read and written on the GUI thread only (the jobs go through Send).
JobSteps& RememberedSteps();

// What a report builder reads while it works: copies taken on the GUI
// thread when the builder is bound, so the operator may change an option
// meanwhile without the builder reading a value half-written.
struct CJobData {
    LanguageTexts texts;
    MeasurementRecord record;
    Settings settings;
};

// A job's thread. The window keeps it until it has seen JOBNOTIFY_DONE;
// Finished() tells whether the thread's procedure has returned.
class CRunningJob {
public:
    CRunningJob(JobProc proc, DOD150A_RODIDiz& dialog);  // throws std::system_error when no thread starts
    ~CRunningJob();  // waits for a thread that has not been waited for
    // Waits up to milliseconds for the procedure to return; true when it has.
    bool WaitFinished(int milliseconds);
    // Lets the thread finish on its own; the process waits for it at exit.
    static void Release(std::unique_ptr<CRunningJob> job);
    // Waits (bounded) for released threads at the end of the program.
    static void WaitForReleased(int milliseconds);
    // The procedure's status once it has returned.
    std::int32_t Status() const;

private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::int32_t status = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};
