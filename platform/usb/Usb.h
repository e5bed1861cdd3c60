#pragma once
// The USB transport library: five calls, each returning a library result
// (0 = success, 1 to 15 = failures, see UsbResult). The backend is chosen at
// USBOpen by the device name: a socket served at the instrument socket path
// (simulator, replay, bridge) when one exists, else the first USB device
// whose product or serial-number string equals the name.
#include <cstdint>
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

// Library results. The link maps 1 to status 10, 2 to status 7 and 3 to 15 to
// status 17; 7 means the device was lost and makes the link close it.
enum UsbResult : int {
    USB_OK = 0,
    USB_ERR_NOT_OPEN = 1,        // no device is open (call before USBOpen or after USBClose)
    USB_ERR_TIMEOUT = 2,         // the instrument did not answer within the time-out
    USB_ERR_NOT_FOUND = 3,       // no instrument with that name is connected or served
    USB_ERR_ACCESS = 4,          // the device exists but this user may not open it (udev rule)
    USB_ERR_BUSY = 5,            // another program holds the device's interface
    USB_ERR_INVALID_ARG = 6,     // null buffer, negative length, name too long
    USB_ERR_DEVICE_LOST = 7,     // the device was unplugged or the peer hung up
    USB_ERR_IO = 8,              // a transfer failed for another reason
    USB_ERR_NO_ENDPOINT = 9,     // the device has no bulk IN/OUT pair on its first interface
    USB_ERR_NO_MEMORY = 10,      // out of memory
    USB_ERR_OVERFLOW = 11,       // the device sent more than was asked for
    USB_ERR_PIPE = 12,           // an endpoint stalled
    USB_ERR_INIT = 13,           // the USB library could not be initialised
    USB_ERR_SOCKET_PATH = 14,    // the socket path is too long or cannot be built
    USB_ERR_OTHER = 15,          // anything else
};

// An English sentence that says what a library result means and what the
// operator can do about it (for the service tool and the trace).
const char* ResultText(int result);

// The hex trace of every transfer: off by default; on when the environment
// variable KV_USB_TRACE is set to a non-empty value other than "0", or by
// this call. The trace goes to standard error.
void SetTrace(bool on);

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
