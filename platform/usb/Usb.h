#pragma once
// The USB transport library: five calls, each returning a library result
// (0 = success, 1 to 15 = failures, see UsbResult). The backend is chosen at
// USBOpen by the device name: a socket served at the instrument socket path
// (simulator, replay, bridge) when one exists, else the first USB device
// whose product or serial-number string equals the name.
#include <cstdint>
#include <span>
#include <string>

// USBRead delivers exactly length bytes or fails when the read time-out
// passes (*count then says how many arrived); USBWrite sends all bytes or
// fails at the write time-out. Time-outs are in milliseconds, 2000 until
// USBSetTimeout changes them, 0 waits forever; they belong to the library
// and hold for every device opened later. USBClose always succeeds.
extern "C" {
int USBOpen(const char* deviceName);
int USBClose(void);
int USBRead(unsigned char* buffer, int length, int* count);
int USBWrite(const unsigned char* buffer, int length, int* count);
int USBSetTimeout(int readTimeoutMs, int writeTimeoutMs);
}

namespace platform::usb {

// Library results: 0 is success, 1 to 15 failures. What each means is in
// Results(), the one table of them (the folder's README shows it too).
enum UsbResult : int {
    USB_OK = 0,
    USB_ERR_NOT_OPEN = 1,
    USB_ERR_TIMEOUT = 2,
    USB_ERR_NOT_FOUND = 3,
    USB_ERR_ACCESS = 4,
    USB_ERR_BUSY = 5,
    USB_ERR_INVALID_ARG = 6,
    USB_ERR_DEVICE_LOST = 7,
    USB_ERR_IO = 8,
    USB_ERR_NO_ENDPOINT = 9,
    USB_ERR_NO_MEMORY = 10,
    USB_ERR_OVERFLOW = 11,
    USB_ERR_PIPE = 12,
    USB_ERR_INIT = 13,
    USB_ERR_SOCKET_PATH = 14,
    USB_ERR_OTHER = 15,
};
constexpr int USB_RESULT_COUNT = 16;

struct ResultInfo {
    int result;
    const char* name;  // the constant's name
    // An English sentence that says what the result means and what the
    // operator can do about it (for the service tool and the trace).
    const char* text;
};
// Every library result, in order: Results()[r].result == r.
std::span<const ResultInfo> Results();
// The text of a result; "an unknown library result" outside the table.
const char* ResultText(int result);

// The five calls behind one interface, so the link can be driven by the
// library or, in tests, by an in-process peer.
class ITransport {
public:
    virtual ~ITransport() = default;
    virtual int Open(const char* deviceName) = 0;
    virtual int Close() = 0;
    virtual int Read(unsigned char* buffer, int length, int* count) = 0;
    virtual int Write(const unsigned char* buffer, int length, int* count) = 0;
    virtual int SetTimeout(int readTimeoutMs, int writeTimeoutMs) = 0;
    // What serves the calls now ("usb", "socket", "sim", ...), for the trace.
    virtual const char* Kind() const { return "-"; }
};

// Writes every call of a transport to the log at the trace level, the same
// way whatever serves it: a line per call with its result, and the bytes of
// each transfer as hex.
class CTracingTransport final : public ITransport {
public:
    explicit CTracingTransport(ITransport& inner) : inner_(&inner) {}
    int Open(const char* deviceName) override;
    int Close() override;
    int Read(unsigned char* buffer, int length, int* count) override;
    int Write(const unsigned char* buffer, int length, int* count) override;
    int SetTimeout(int readTimeoutMs, int writeTimeoutMs) override;
    const char* Kind() const override { return inner_->Kind(); }

private:
    ITransport* inner_;
};

// The transport that calls the five library functions above.
ITransport& LibraryTransport();

// The path of the socket that serves the named instrument:
// $XDG_RUNTIME_DIR/kv-instrument/<name>, or /tmp/kv-instrument-<uid>/<name>
// when XDG_RUNTIME_DIR is unset or empty. Empty when the name cannot be a
// file name (empty, "." or "..", or holding a '/').
std::string SocketPath(const std::string& deviceName);

// The path of the udev rule that lets an operator open the instrument, as
// installed (the source is resources/udev/ in the repository).
inline constexpr const char* UDEV_RULE_NAME = "70-kv-instrument.rules";

} // namespace platform::usb
