#pragma once
// The cross-instance lock that keeps copies of the program (and the service
// tool) apart in their use of the settings files, the instrument and the
// spreadsheet application. It is an advisory lock on a file; every Acquire
// opens the file afresh, so two threads of one process exclude each other
// too, and the kernel releases it when a holder dies.
#include <string>

namespace platform {

inline constexpr const char* CROSS_LOCK_NAME = "ProcessSemaphore_KV-150_USB_Comm.";

class CCrossLock {
public:
    CCrossLock();  // the lock file in $XDG_RUNTIME_DIR, else /tmp
    explicit CCrossLock(std::string path);
    ~CCrossLock();
    CCrossLock(const CCrossLock&) = delete;
    CCrossLock& operator=(const CCrossLock&) = delete;

    // Waits without time-out. Returns false only when the lock file cannot
    // be opened at all (then nothing is held).
    bool Acquire();
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// Holds the lock for a scope.
class CCrossLockGuard {
public:
    explicit CCrossLockGuard(CCrossLock& lock) : lock_(lock) { lock_.Acquire(); }
    ~CCrossLockGuard() { lock_.Release(); }
    CCrossLockGuard(const CCrossLockGuard&) = delete;
    CCrossLockGuard& operator=(const CCrossLockGuard&) = delete;

private:
    CCrossLock& lock_;
};

} // namespace platform
