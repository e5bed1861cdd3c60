#pragma once
// Test support: a private runtime folder per test process, so tests can run
// in parallel, and the simulator program started for real and stopped by
// its process id.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace kvtest {

// Creates a fresh folder and makes it XDG_RUNTIME_DIR of this process.
inline std::string UsePrivateRuntimeDir()
{
    char path[] = "/tmp/kv-test-XXXXXX";
    if (!mkdtemp(path))
        return {};
    setenv("XDG_RUNTIME_DIR", path, 1);
    return path;
}

class CSimProcess {
public:
    ~CSimProcess() { Stop(); }

    // Starts kv-instrument-sim with the arguments and waits until it
    // listens (its ready file appears) or it exits. True when it listens.
    bool Start(const std::vector<std::string>& arguments, const std::string& readyFile)
    {
        std::vector<std::string> args{std::string(KV_PROGRAM_DIR) + "/kv-instrument-sim"};
        args.insert(args.end(), arguments.begin(), arguments.end());
        args.insert(args.end(), {"--ready-file", readyFile});
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The simulator ends with the test process, also when that dies
        // (a sanitizer's report, a crash): left running it would keep the
        // test's output open and the test runner waiting for it.
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(127);
            execve(argv[0], argv.data(), environ);
            _exit(127);
        }
        if (pid_ < 0) {
            pid_ = -1;
            return false;
        }
        // The simulator needs a few milliseconds; the bound only keeps a
        // broken build from hanging the test.
        for (int i = 0; i < 3000; ++i) {
            if (std::filesystem::exists(readyFile))
                return true;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Sends SIGTERM to the simulator's pid and waits; returns its exit
    // status (-1 when it did not exit normally or was not running).
    int Stop()
    {
        if (pid_ <= 0)
            return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

} // namespace kvtest
