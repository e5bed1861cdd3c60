#pragma once
// One running office process and the UNO bridge to it.
//
// The office is `soffice.bin`, started by us with a private profile and a
// named pipe. `COfficeHost` keeps at most one of them per program run: the
// first user pays the start, later users get the same warm office, and the
// office ends when the program ends (or is killed with it, whatever way the
// program ends).
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace office {

namespace css = ::com::sun::star;

struct CChildSpec;

class COfficeConnection {
public:
    ~COfficeConnection();
    COfficeConnection(const COfficeConnection&) = delete;
    COfficeConnection& operator=(const COfficeConnection&) = delete;

    // The office's component context and desktop (remote objects).
    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }
    const css::uno::Reference<css::frame::XDesktop2>& Desktop() const { return desktop_; }

    // True when the office can show windows (it runs on a display).
    bool HasDisplay() const { return hasDisplay_; }
    pid_t Pid() const { return pid_; }
    // The office's own temporary folder, inside its private profile and
    // emptied at every start: what a killed office leaves there goes then.
    const std::string& TempFolder() const { return tempFolder_; }

    // True once the bridge is gone or the process has ended. Cheap; does not
    // touch the office.
    bool IsLost();
    // Like IsLost, but when nothing is known yet asks the office something
    // trivial: a call that failed with a runtime error may have been the first
    // to meet a dead bridge. Never blocks on a dead office.
    bool ProbeLost();

    // Every call into the office is watched: one that has not come back
    // within the call limit means the office no longer answers (stopped,
    // hung in a loop). It is then killed; the bridge goes down with it and
    // the waiting call returns the office's failure. A call that waits for
    // the operator (the office's own file picker, print preview or
    // question box) is not watched while it waits.
    class CCallWatch {
    public:
        explicit CCallWatch(COfficeConnection& connection);
        ~CCallWatch();
        CCallWatch(const CCallWatch&) = delete;
        CCallWatch& operator=(const CCallWatch&) = delete;

    private:
        COfficeConnection& connection_;
        std::uint64_t id_;
    };
    class COperatorWait {
    public:
        explicit COperatorWait(COfficeConnection& connection);
        ~COperatorWait();
        COperatorWait(const COperatorWait&) = delete;
        COperatorWait& operator=(const COperatorWait&) = delete;

    private:
        COfficeConnection& connection_;
    };
    // The call limit: KV_OFFICE_CALL_LIMIT_MS when set to a positive number
    // of milliseconds, else 60 s (far above the slowest call of a report,
    // the print or the save of a workbook on a loaded machine).
    static std::chrono::milliseconds CallLimit();

private:
    friend class COfficeHost;
    COfficeConnection() = default;
    void Watch();            // the watch's thread
    void StopWatch();
    void KillUnanswering();  // the office did not answer within the limit
    // Ends the office: a polite terminate, then SIGKILL, then reaps it.
    void Terminate();
    bool ProcessEnded();

    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    css::uno::Reference<css::bridge::XBridge> bridge_;
    std::atomic<bool> lost_{false};
    std::shared_ptr<std::atomic<bool>> bridgeLost_ = std::make_shared<std::atomic<bool>>(false);
    bool hasDisplay_ = false;
    pid_t pid_ = -1;
    std::mutex processMutex_;
    bool reaped_ = false;
    int profileLockFd_ = -1;
    std::string tempFolder_;

    using Clock = std::chrono::steady_clock;
    std::mutex watchMutex_;
    std::condition_variable watchWake_;
    std::map<std::uint64_t, Clock::time_point> calls_;  // running calls and their starts
    std::uint64_t nextCall_ = 0;
    int operatorWaits_ = 0;
    bool watchEnd_ = false;
    std::thread watcher_;
};

// True when the office's program is installed where this build expects it.
bool OfficeInstalled();

class COfficeHost {
public:
    static COfficeHost& Instance();

    // A live office, started when none runs or the previous one was lost.
    // Null when the office cannot be started; `error` then says why.
    std::shared_ptr<COfficeConnection> Acquire(std::string* error = nullptr);

    // Process id of the warm office, -1 when none runs.
    pid_t CurrentPid();

    // Ends the warm office now. Runs by itself when the program ends.
    void Shutdown();

private:
    COfficeHost() = default;
    // The steps of a start: the office is spawned and waited for (Run) until
    // a bridge to its pipe is made (Connect).
    enum class Launch { SERVING, FAILED, CANNOT_START };
    std::shared_ptr<COfficeConnection> Start(std::string* error);
    static Launch Run(COfficeConnection& connection, const CChildSpec& child,
                      const css::uno::Reference<css::uno::XComponentContext>& local, const std::string& pipeName,
                      std::string* error);
    static void Connect(COfficeConnection& connection, const css::uno::Reference<css::uno::XComponentContext>& local,
                        const std::string& pipeName);

    std::mutex mutex_;
    std::shared_ptr<COfficeConnection> current_;
};

} // namespace office
