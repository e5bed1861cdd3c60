#pragma once
// Inside the transport library: one open device, whatever carries it.
// The library serialises every call; a backend is used by one thread at a
// time.
#include <time.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform::usb {

// A point in time a transfer must end by; a time-out of 0 waits forever.
// The coarse monotonic clock (a few milliseconds of resolution) is read
// without a hardware access, which matters at two reads per transfer.
class CDeadline {
public:
    explicit CDeadline(int timeoutMs) : infinite_(timeoutMs <= 0), endMs_(NowMs() + (timeoutMs > 0 ? timeoutMs : 0)) {}
    bool Infinite() const { return infinite_; }
    // Milliseconds left; -1 when waiting forever, 0 when passed.
    int RemainingMs() const
    {
        if (infinite_)
            return -1;
        const std::int64_t left = endMs_ - NowMs();
        return left > 0 ? static_cast<int>(left) : 0;
    }

private:
    static std::int64_t NowMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    }
    bool infinite_;
    std::int64_t endMs_;
};

class CBackend {
public:
    virtual ~CBackend() = default;
    // Exactly length bytes, or a failure; *count says how many arrived.
    virtual int Read(unsigned char* buffer, int length, int* count, int timeoutMs) = 0;
    // All length bytes, or a failure; *count says how many left.
    virtual int Write(const unsigned char* buffer, int length, int* count, int timeoutMs) = 0;
    // "socket" or "usb", for the trace.
    virtual const char* Kind() const = 0;
};

// Opens the socket at path. USB_ERR_NOT_FOUND when nothing serves it there
// (no socket, a stale one, or one in a folder another user could have
// planted it in), so the caller can go on to the USB bus.
int OpenSocketBackend(const std::string& path, std::unique_ptr<CBackend>& backend);

// Opens the first USB device whose product or serial-number string equals
// name and claims its first interface.
int OpenDeviceBackend(const std::string& name, std::unique_ptr<CBackend>& backend);

} // namespace platform::usb
