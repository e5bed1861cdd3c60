#include "platform/office/OfficeConnection.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <future>
#include <thread>
#include <vector>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridgeFactory2.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>

#include "platform/system/Log.h"
#include "platform/system/PrivateFolder.h"

extern char** environ;

namespace office {

using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// What the office is started with.
struct CChildSpec {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string logPath;
};

namespace {

constexpr const char* PROGRAM_DIR = KV_OFFICE_PROGRAM_DIR;
constexpr auto START_LIMIT = std::chrono::seconds(120);
// A fresh profile makes the first start end with this code after it has
// prepared the profile; the office expects to be started again.
constexpr int EXIT_RESTART = 81;

rtl::OUString ToOUString(const std::string& s) { return rtl::OUString::fromUtf8(s.c_str()); }

std::string OfficeProgram() { return std::string(PROGRAM_DIR) + "/soffice.bin"; }

// The local UNO runtime: types and the bridge services of the office's own
// installation, without starting an office.
Reference<uno::XComponentContext> LocalContext()
{
    static std::mutex mutex;
    static Reference<uno::XComponentContext>* context = nullptr;
    std::lock_guard lock(mutex);
    if (context == nullptr) {
        const std::string dir = std::string("file://") + PROGRAM_DIR;
        rtl::Bootstrap::set("URE_MORE_TYPES", ToOUString(dir + "/types/offapi.rdb"));
        rtl::Bootstrap::set("URE_MORE_SERVICES", rtl::OUString());
        // Never released: the UNO runtime outlives every user until exit.
        context = new Reference<uno::XComponentContext>(
            cppu::defaultBootstrap_InitialComponentContext(ToOUString(dir + "/unorc")));
    }
    return *context;
}

// Runs tasks on one thread that lives as long as the process. The office is
// forked here: the kernel's parent-death signal follows the thread that
// forked, and a job thread ends long before the program does.
class CLauncher {
public:
    static CLauncher& Instance()
    {
        static auto* launcher = new CLauncher;  // never destroyed: see above
        return *launcher;
    }
    template <class F>
    auto Run(F task) -> decltype(task())
    {
        std::packaged_task<decltype(task())()> packaged(std::move(task));
        auto result = packaged.get_future();
        {
            std::lock_guard lock(mutex_);
            queue_.emplace_back([&packaged] { packaged(); });
        }
        cv_.notify_one();
        return result.get();
    }

private:
    CLauncher()
    {
        std::thread([this] {
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock lock(mutex_);
                    cv_.wait(lock, [this] { return !queue_.empty(); });
                    task = std::move(queue_.front());
                    queue_.erase(queue_.begin());
                }
                task();
            }
        }).detach();
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<std::function<void()>> queue_;
};

std::filesystem::path CacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "kv150comm";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::filesystem::path(home) / ".cache" / "kv150comm";
    return platform::TmpPrivateFolderPath();
}

// One profile per running office: the first profile folder whose lock we
// can take. The lock is held as long as that office runs, so two programs
// never share a profile (two offices on one profile hand over to each other).
std::filesystem::path LockProfile(int* lockFd, std::string* error)
{
    std::error_code ec;
    // The profile's macros and settings run as the user: never a folder
    // that someone else owns or may write to.
    const auto base = CacheFolder();
    if (std::string why; !platform::MakePrivateFolder(base.string(), &why)) {
        *error = "the office profile folder " + why;
        return {};
    }
    for (int n = 0; n < 64; ++n) {
        const auto lockPath = base / ("office-" + std::to_string(n) + ".lock");
        int fd = platform::OpenPrivateFile(lockPath.string(), 0);
        if (fd < 0)
            break;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            *lockFd = fd;
            return base / ("office-" + std::to_string(n));
        }
        close(fd);
    }
    *error = "no office profile folder available under " + base.string();
    return {};
}

// Settings the office reads from the profile: no document locking (stale lock
// files make a hidden load fail), no recovery, no first-start dialogs, and
// the office's own dialogs rather than the desktop's.
void PrepareProfile(const std::filesystem::path& profile)
{
    std::error_code ec;
    std::filesystem::create_directories(profile / "user", ec);
    // A lock left by an office that was killed would stop the next start.
    std::filesystem::remove(profile / "user" / ".lock", ec);
    // So would nothing in its temporary folder, but it would pile up.
    std::filesystem::remove_all(profile / "tmp", ec);
    std::filesystem::create_directories(profile / "tmp", ec);
    // Print jobs go to the print system as PDF, not PostScript: the text
    // stays text for whatever the queue does with it.
    const auto psprint = profile / "user" / "psprint" / "psprint.conf";
    if (!std::filesystem::exists(psprint, ec)) {
        std::filesystem::create_directories(psprint.parent_path(), ec);
        std::ofstream(psprint) << "[__Global_Printer_Defaults__]\nPDFDevice=1\n";
    }
    const auto xcu = profile / "user" / "registrymodifications.xcu";
    {
        std::ifstream in(xcu);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (content.find("\"UseLocking\"") != std::string::npos)
            return;
    }
    struct Item { const char* path; const char* name; const char* value; };
    static constexpr Item ITEMS[] = {
        // No lock files beside the documents, which are the user's and the
        // program's files: the settings below alone do not stop them.
        {"/org.openoffice.Office.Common/Misc", "UseLocking", "false"},
        {"/org.openoffice.Office.Common/Misc", "UseDocumentSystemFileLocking", "false"},
        {"/org.openoffice.Office.Common/Misc", "UseDocumentOOoLockFile", "false"},
        {"/org.openoffice.Office.Common/Misc", "FirstRun", "false"},
        {"/org.openoffice.Office.Common/Misc", "ShowTipOfTheDay", "false"},
        {"/org.openoffice.Office.Common/Misc", "UseSystemFileDialog", "false"},
        {"/org.openoffice.Office.Common/Misc", "UseSystemPrintDialog", "false"},
        {"/org.openoffice.Office.Common/Save/Document", "WarnAlienFormat", "false"},
        {"/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", "false"},
        {"/org.openoffice.Office.Recovery/AutoSave", "Enabled", "false"},
        {"/org.openoffice.Setup/Product", "ooSetupLastVersion", "99.0"},
    };
    std::ofstream out(xcu);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";
    for (const auto& item : ITEMS) {
        out << "<item oor:path=\"" << item.path << "\"><prop oor:name=\"" << item.name
            << "\" oor:op=\"fuse\"><value>" << item.value << "</value></prop></item>\n";
    }
    out << "</oor:items>\n";
}

// fork + exec on the launcher thread. Between fork and exec only
// async-signal-safe calls: everything is prepared before.
pid_t Spawn(const CChildSpec& child)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(child.program.c_str()));
    for (const auto& a : child.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& e : child.env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    return CLauncher::Instance().Run([&]() -> pid_t {
        int logFd = open(child.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        int nullFd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(127);
            setpgid(0, 0);  // a terminal's Ctrl-C is for the program, which ends the office itself
            dup2(nullFd >= 0 ? nullFd : 0, 0);
            if (logFd >= 0) {
                dup2(logFd, 1);
                dup2(logFd, 2);
            }
            syscall(SYS_close_range, 3U, ~0U, 0U);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (logFd >= 0)
            close(logFd);
        if (nullFd >= 0)
            close(nullFd);
        return pid;
    });
}

class CBridgeListener : public cppu::WeakImplHelper1<lang::XEventListener> {
public:
    explicit CBridgeListener(std::shared_ptr<std::atomic<bool>> lost) : lost_(std::move(lost)) {}
    void SAL_CALL disposing(const lang::EventObject&) override { *lost_ = true; }

private:
    std::shared_ptr<std::atomic<bool>> lost_;
};

} // namespace

// ---------------------------------------------------------------- connection

COfficeConnection::~COfficeConnection()
{
    StopWatch();
    Terminate();
    if (profileLockFd_ >= 0)
        close(profileLockFd_);
}

// ------------------------------------------------------------- call watch

std::chrono::milliseconds COfficeConnection::CallLimit()
{
    if (const char* text = std::getenv("KV_OFFICE_CALL_LIMIT_MS"); text && *text) {
        char* end = nullptr;
        const long long ms = std::strtoll(text, &end, 10);
        if (*end == 0 && ms > 0)
            return std::chrono::milliseconds(ms);
    }
    return std::chrono::seconds(60);
}

COfficeConnection::CCallWatch::CCallWatch(COfficeConnection& connection) : connection_(connection)
{
    std::lock_guard lock(connection_.watchMutex_);
    id_ = connection_.nextCall_++;
    connection_.calls_.emplace(id_, Clock::now());
    if (!connection_.watcher_.joinable() && !connection_.watchEnd_)
        connection_.watcher_ = std::thread([c = &connection_] { c->Watch(); });
}

COfficeConnection::CCallWatch::~CCallWatch()
{
    std::lock_guard lock(connection_.watchMutex_);
    connection_.calls_.erase(id_);
}

COfficeConnection::COperatorWait::COperatorWait(COfficeConnection& connection) : connection_(connection)
{
    std::lock_guard lock(connection_.watchMutex_);
    ++connection_.operatorWaits_;
}

COfficeConnection::COperatorWait::~COperatorWait()
{
    std::lock_guard lock(connection_.watchMutex_);
    // The operator has answered: what the calls still do from here on is
    // the office's own work again, timed afresh.
    if (--connection_.operatorWaits_ == 0) {
        const auto now = Clock::now();
        for (auto& call : connection_.calls_)
            call.second = now;
    }
}

void COfficeConnection::Watch()
{
    const auto limit = CallLimit();
    std::unique_lock lock(watchMutex_);
    while (!watchEnd_) {
        watchWake_.wait_for(lock, std::chrono::milliseconds(200));
        if (watchEnd_ || operatorWaits_ > 0 || calls_.empty())
            continue;
        auto oldest = Clock::time_point::max();
        for (const auto& call : calls_)
            oldest = std::min(oldest, call.second);
        if (Clock::now() - oldest < limit)
            continue;
        lock.unlock();
        KillUnanswering();
        return;
    }
}

void COfficeConnection::KillUnanswering()
{
    std::lock_guard lock(processMutex_);
    if (reaped_ || pid_ <= 0 || lost_)
        return;
    platform::Log(platform::LOG_ERROR, platform::LOG_OFFICE,
                  "the office (process " + std::to_string(pid_) + ") did not answer a call within "
                      + std::to_string(CallLimit().count()) + " ms: it is ended");
    lost_ = true;
    kill(pid_, SIGKILL);
}

void COfficeConnection::StopWatch()
{
    {
        std::lock_guard lock(watchMutex_);
        watchEnd_ = true;
    }
    watchWake_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
}

bool OfficeInstalled()
{
    return ::access(OfficeProgram().c_str(), X_OK) == 0;
}

bool COfficeConnection::ProcessEnded()
{
    std::lock_guard lock(processMutex_);
    if (reaped_ || pid_ <= 0)
        return true;
    int status = 0;
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    // ECHILD: someone else reaped it (a program that ignores SIGCHLD).
    if (result == pid_ || (result < 0 && errno == ECHILD))
        reaped_ = true;
    return reaped_;
}

bool COfficeConnection::IsLost()
{
    if (lost_ || *bridgeLost_)
        return true;
    if (ProcessEnded())
        lost_ = true;
    return lost_;
}

bool COfficeConnection::ProbeLost()
{
    if (IsLost())
        return true;
    try {
        // Any remote call will do; a dead bridge throws at once.
        context_->getServiceManager();
    } catch (const uno::RuntimeException&) {
        lost_ = true;
    }
    return lost_;
}

void COfficeConnection::Terminate()
{
    if (pid_ <= 0)
        return;
    if (!IsLost()) {
        // Ask the office to end; it answers at once and then shuts down.
        // The call runs apart so that an office that does not answer cannot
        // hold the program.
        auto desktop = desktop_;
        auto done = std::make_shared<std::promise<void>>();
        auto finished = done->get_future();
        std::thread([desktop, done] {
            try {
                desktop->terminate();
            } catch (const uno::Exception&) {
                // The bridge went down during the call: the office is ending.
            }
            done->set_value();
        }).detach();
        finished.wait_for(std::chrono::seconds(5));
    }
    lost_ = true;
    // Give it a moment to end by itself, then make sure.
    for (int i = 0; i < 250 && !ProcessEnded(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard lock(processMutex_);
    if (!reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        reaped_ = true;
    }
}

// ---------------------------------------------------------------------- host

COfficeHost& COfficeHost::Instance()
{
    static auto* host = new COfficeHost;  // never destroyed: ended by the exit handler
    return *host;
}

std::shared_ptr<COfficeConnection> COfficeHost::Acquire(std::string* error)
{
    std::lock_guard lock(mutex_);
    if (current_ && !current_->IsLost())
        return current_;
    current_.reset();
    std::string why;
    current_ = Start(&why);
    if (!current_ && error)
        *error = why;
    return current_;
}

pid_t COfficeHost::CurrentPid()
{
    std::lock_guard lock(mutex_);
    return current_ ? current_->Pid() : -1;
}

void COfficeHost::Shutdown()
{
    std::shared_ptr<COfficeConnection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = std::move(current_);
    }
    if (connection)
        connection->Terminate();
}

namespace {

// A pipe name no other office of this machine uses.
std::string NewPipeName()
{
    static std::atomic<int> counter{0};
    return "kv150comm_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_"
           + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

// The office's command line and environment: the private profile, the
// pipe, no window of its own unless shown, and its output in a log beside
// the profile.
CChildSpec OfficeChild(const std::filesystem::path& profile, const std::string& pipeName, bool hasDisplay)
{
    CChildSpec child;
    child.program = OfficeProgram();
    child.args = {"-env:UserInstallation=file://" + profile.string(),
                  "--accept=pipe,name=" + pipeName + ";urp;StarOffice.ComponentContext",
                  "--norestore", "--nologo", "--nodefault", "--nolockcheck", "--nofirststartwizard",
                  hasDisplay ? "--invisible" : "--headless"};
    // The office's temporary files (its working copies, the files of a
    // save in progress) stay in the private profile, not in /tmp.
    const std::string tempFolder = (profile / "tmp").string();
    bool hasPlugin = false;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "SAL_USE_VCLPLUGIN=", 18) == 0)
            hasPlugin = true;
        if (std::strncmp(*e, "TMPDIR=", 7) == 0 || std::strncmp(*e, "TMP=", 4) == 0
            || std::strncmp(*e, "TEMP=", 5) == 0)
            continue;
        child.env.emplace_back(*e);
    }
    child.env.emplace_back("TMPDIR=" + tempFolder);
    child.env.emplace_back("TMP=" + tempFolder);
    if (hasDisplay && !hasPlugin)
        child.env.emplace_back("SAL_USE_VCLPLUGIN=gen");
    child.logPath = profile.string() + ".log";
    return child;
}

} // namespace

void COfficeHost::Connect(COfficeConnection& connection, const Reference<uno::XComponentContext>& local,
                          const std::string& pipeName)
{
    auto connector = connection::Connector::create(local);
    auto pipe = connector->connect(ToOUString("pipe,name=" + pipeName));
    auto factory = bridge::BridgeFactory::create(local);
    connection.bridge_ = factory->createBridge(rtl::OUString(), "urp", pipe, nullptr);
    connection.context_.set(connection.bridge_->getInstance("StarOffice.ComponentContext"), UNO_QUERY_THROW);
    connection.desktop_ = frame::Desktop::create(connection.context_);
    Reference<lang::XComponent>(connection.bridge_, UNO_QUERY_THROW)
        ->addEventListener(new CBridgeListener(connection.bridgeLost_));
}

COfficeHost::Launch COfficeHost::Run(COfficeConnection& connection, const CChildSpec& child,
                                     const Reference<uno::XComponentContext>& local, const std::string& pipeName,
                                     std::string* error)
{
    int restarts = 0;
    connection.pid_ = Spawn(child);
    connection.reaped_ = false;
    if (connection.pid_ <= 0) {
        *error = "cannot start " + child.program;
        return Launch::CANNOT_START;
    }
    // Wait for the office to serve its pipe; it may end once to finish a
    // fresh profile and expect to be started again.
    const auto deadline = std::chrono::steady_clock::now() + START_LIMIT;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(connection.pid_, &status, WNOHANG) == connection.pid_) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_RESTART && restarts++ < 3) {
                connection.pid_ = Spawn(child);
                continue;
            }
            *error = "the office ended during its start (status " + std::to_string(status) + ")";
            connection.pid_ = -1;
            break;
        }
        try {
            Connect(connection, local, pipeName);
            return Launch::SERVING;
        } catch (const connection::NoConnectException&) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } catch (const uno::Exception& e) {
            // The pipe is up but the office is not ready to serve yet.
            *error = e.Message.toUtf8().getStr();
            connection.bridge_.clear();
            connection.context_.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (connection.pid_ > 0) {
        kill(connection.pid_, SIGKILL);
        waitpid(connection.pid_, nullptr, 0);
        connection.pid_ = -1;
        if (error->empty())
            *error = "the office did not answer on its pipe";
    }
    return Launch::FAILED;
}

std::shared_ptr<COfficeConnection> COfficeHost::Start(std::string* error)
{
    std::shared_ptr<COfficeConnection> connection(new COfficeConnection);
    Reference<uno::XComponentContext> local;
    try {
        local = LocalContext();
    } catch (const uno::Exception& e) {
        *error = std::string("UNO runtime: ") + e.Message.toUtf8().getStr();
        return nullptr;
    }

    const auto profile = LockProfile(&connection->profileLockFd_, error);
    if (profile.empty())
        return nullptr;
    const char* display = std::getenv("DISPLAY");
    connection->hasDisplay_ = display != nullptr && *display != 0;
    const std::string pipeName = NewPipeName();
    const CChildSpec child = OfficeChild(profile, pipeName, connection->hasDisplay_);
    connection->tempFolder_ = (profile / "tmp").string();
    // This start's output only; it may name the user's files, so it is
    // the user's alone (also a log an earlier version made readable).
    if (int fd = platform::OpenPrivateFile(child.logPath, O_TRUNC); fd >= 0) {
        fchmod(fd, 0600);
        close(fd);
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        PrepareProfile(profile);
        if (attempt > 0) {
            // A profile that a killed office left broken: start from scratch.
            std::error_code ec;
            std::filesystem::remove_all(profile, ec);
            PrepareProfile(profile);
        }
        const Launch launch = Run(*connection, child, local, pipeName, error);
        if (launch == Launch::CANNOT_START)
            return nullptr;
        if (launch == Launch::SERVING) {
            // Registered only now, after the UNO runtime has set itself up:
            // exit handlers run last-registered first, so the office is
            // ended while the runtime is still whole.
            static std::once_flag exitHandler;
            std::call_once(exitHandler, [] { std::atexit([] { COfficeHost::Instance().Shutdown(); }); });
            return connection;
        }
    }
    connection->reaped_ = true;
    return nullptr;
}

} // namespace office
