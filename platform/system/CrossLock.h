#pragma once
// The cross-instance lock that keeps copies of the program (and the service
// tool) apart in their use of the settings files, the instrument and the
// spreadsheet application. It is an advisory lock on a file; every Acquire
// opens the file afresh, so two threads of one process exclude each other
// too, and the kernel releases it when a holder dies. The file lies in a
// folder only the user can write to, so no other user can hold it, replace
// it, or point it elsewhere.
#include <string>

namespace platform {

inline constexpr const char* CROSS_LOCK_NAME = "ProcessSemaphore_KV-150_USB_Comm.";

class CCrossLock {
public:
    // The lock file in $XDG_RUNTIME_DIR when that folder is the user's own
    // and private, else in /tmp/kv150comm-<uid> (made 0700 and checked).
    CCrossLock();
    explicit CCrossLock(std::string path);
    ~CCrossLock();
    CCrossLock(const CCrossLock&) = delete;
    CCrossLock& operator=(const CCrossLock&) = delete;

    // Waits without time-out. Returns false when the lock cannot be had:
    // its folder is not private, or the file cannot be opened or locked
    // (then nothing is held and Error() says why).
    bool Acquire();
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }

private:
    std::string path_;
    std::string error_;
    int fd_ = -1;
};

// Holds the lock for a scope; Held() tells whether it was had.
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
