#pragma once
// Inside the transport library: one open device, whatever carries it.
// The library serialises every call; a backend is used by one thread at a
// time.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::usb {

// A point in time a transfer must end by; a time-out of 0 waits forever.
class CDeadline {
public:
    explicit CDeadline(int timeoutMs)
        : infinite_(timeoutMs <= 0),
          end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0))
    {
    }
    bool Infinite() const { return infinite_; }
    // Milliseconds left, rounded up; -1 when waiting forever, 0 when passed.
    int RemainingMs() const
    {
        if (infinite_)
            return -1;
        const auto left = end_ - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return 0;
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    }

private:
    bool infinite_;
    std::chrono::steady_clock::time_point end_;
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
