#include "platform/usb/Usb.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include "platform/usb/UsbBackend.h"

namespace platform::usb {
namespace {

// Device names are short product or serial strings; anything longer is a
// caller's mistake.
constexpr std::size_t MAX_DEVICE_NAME = 64;
// Until USBSetTimeout says otherwise.
constexpr int DEFAULT_TIMEOUT_MS = 2000;

struct CLibrary {
    std::mutex mutex;
    std::unique_ptr<CBackend> backend;
    int readTimeoutMs = DEFAULT_TIMEOUT_MS;
    int writeTimeoutMs = DEFAULT_TIMEOUT_MS;
    int trace = -1;  // -1: not yet read from the environment
};

CLibrary& Library()
{
    static CLibrary library;
    return library;
}

bool TraceOn(CLibrary& lib)
{
    if (lib.trace < 0) {
        const char* env = std::getenv("KV_USB_TRACE");
        lib.trace = (env && *env && std::strcmp(env, "0") != 0) ? 1 : 0;
    }
    return lib.trace == 1;
}

// The one place that writes the trace: a line per call, and for transfers
// the bytes as hex with their printable characters beside them.
void Trace(CLibrary& lib, const char* what, const unsigned char* bytes, int count, int result)
{
    if (!TraceOn(lib))
        return;
    const char* kind = lib.backend ? lib.backend->Kind() : "-";
    std::fprintf(stderr, "usb %-6s %s result %d", kind, what, result);
    if (bytes && count > 0)
        std::fprintf(stderr, " (%d bytes)", count);
    std::fputc('\n', stderr);
    for (int row = 0; bytes && row < count; row += 16) {
        std::fprintf(stderr, "  %04x ", row);
        for (int i = row; i < row + 16; ++i) {
            if (i < count)
                std::fprintf(stderr, " %02x", bytes[i]);
            else
                std::fputs("   ", stderr);
        }
        std::fputs("  |", stderr);
        for (int i = row; i < row + 16 && i < count; ++i)
            std::fputc((bytes[i] >= 0x20 && bytes[i] < 0x7F) ? bytes[i] : '.', stderr);
        std::fputs("|\n", stderr);
    }
    std::fflush(stderr);
}

bool ValidName(const std::string& name)
{
    return !name.empty() && name.size() <= MAX_DEVICE_NAME && name != "." && name != ".."
           && name.find('/') == std::string::npos;
}

class CLibraryTransport final : public ITransport {
public:
    int Open(const char* name) override { return USBOpen(name); }
    int Close() override { return USBClose(); }
    int Read(unsigned char* buffer, int length, int* count) override { return USBRead(buffer, length, count); }
    int Write(const unsigned char* buffer, int length, int* count) override { return USBWrite(buffer, length, count); }
    int SetTimeout(int readMs, int writeMs) override { return USBSetTimeout(readMs, writeMs); }
};

} // namespace

std::string SocketPath(const std::string& deviceName)
{
    if (!ValidName(deviceName))
        return {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/kv-instrument/" + deviceName;
    return "/tmp/kv-instrument-" + std::to_string(getuid()) + "/" + deviceName;
}

const char* ResultText(int result)
{
    switch (result) {
    case USB_OK:
        return "success";
    case USB_ERR_NOT_OPEN:
        return "no instrument is open: the connection was never opened or was closed";
    case USB_ERR_TIMEOUT:
        return "the instrument did not answer within the time-out; check that it shows its result "
               "screen and that the cable is firmly plugged in";
    case USB_ERR_NOT_FOUND:
        return "no instrument is connected: no USB device reports that product or serial name and "
               "no simulator serves it; connect the instrument, switch it on and try again";
    case USB_ERR_ACCESS:
        return "the instrument is connected but this user may not open it; install the udev rule "
               "resources/udev/70-kv-instrument.rules as /etc/udev/rules.d/70-kv-instrument.rules, "
               "run 'udevadm control --reload' and plug the instrument in again";
    case USB_ERR_BUSY:
        return "the instrument is in use by another program; close that program and try again";
    case USB_ERR_INVALID_ARG:
        return "the call was given an invalid argument (no buffer, a negative length or time-out, "
               "or a device name that is empty, too long or holds a '/')";
    case USB_ERR_DEVICE_LOST:
        return "the instrument went away during the transfer (unplugged, switched off, or the "
               "serving program ended); connect it again and repeat the load";
    case USB_ERR_IO:
        return "a USB transfer failed; unplug the instrument, plug it in again and repeat the load";
    case USB_ERR_NO_ENDPOINT:
        return "the USB device with the instrument's name has no bulk IN and OUT endpoints on its "
               "first interface; it is not an instrument this program can talk to";
    case USB_ERR_NO_MEMORY:
        return "out of memory";
    case USB_ERR_OVERFLOW:
        return "the instrument sent more data than a USB transfer could hold";
    case USB_ERR_PIPE:
        return "an endpoint of the instrument stalled; unplug it and plug it in again";
    case USB_ERR_INIT:
        return "the USB library could not be initialised";
    case USB_ERR_SOCKET_PATH:
        return "the path of the instrument socket is too long; use a shorter XDG_RUNTIME_DIR";
    case USB_ERR_OTHER:
        return "an unexpected USB failure";
    default:
        return "an unknown library result";
    }
}

void SetTrace(bool on)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    lib.trace = on ? 1 : 0;
}

ITransport& LibraryTransport()
{
    static CLibraryTransport transport;
    return transport;
}

} // namespace platform::usb

using namespace platform::usb;

extern "C" {

int USBOpen(const char* deviceName)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    lib.backend.reset();
    int result = USB_OK;
    const std::string name = deviceName ? std::string(deviceName, strnlen(deviceName, MAX_DEVICE_NAME + 1)) : "";
    if (!ValidName(name)) {
        result = USB_ERR_INVALID_ARG;
    } else {
        // A socket served at the instrument's path wins over the bus, so a
        // simulator or bridge can stand in for a connected instrument.
        result = OpenSocketBackend(SocketPath(name), lib.backend);
        if (result == USB_ERR_NOT_FOUND)
            result = OpenDeviceBackend(name, lib.backend);
        if (result != USB_OK)
            lib.backend.reset();
    }
    std::string what = "open \"" + name + "\"";
    Trace(lib, what.c_str(), nullptr, 0, result);
    return result;
}

int USBClose(void)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    if (lib.backend)
        Trace(lib, "close", nullptr, 0, USB_OK);
    lib.backend.reset();
    return USB_OK;
}

int USBSetTimeout(int readTimeoutMs, int writeTimeoutMs)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    int result = USB_OK;
    if (readTimeoutMs < 0 || writeTimeoutMs < 0) {
        result = USB_ERR_INVALID_ARG;
    } else {
        // The time-outs belong to the library, not to one device, so they
        // may be set before or after opening.
        lib.readTimeoutMs = readTimeoutMs;
        lib.writeTimeoutMs = writeTimeoutMs;
    }
    const std::string what = "timeouts read " + std::to_string(readTimeoutMs) + " ms, write "
                             + std::to_string(writeTimeoutMs) + " ms";
    Trace(lib, what.c_str(), nullptr, 0, result);
    return result;
}

int USBRead(unsigned char* buffer, int length, int* count)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    int got = 0;
    int result = USB_OK;
    if (!buffer || length < 0)
        result = USB_ERR_INVALID_ARG;
    else if (!lib.backend)
        result = USB_ERR_NOT_OPEN;
    else
        result = lib.backend->Read(buffer, length, &got, lib.readTimeoutMs);
    if (count)
        *count = got;
    Trace(lib, "read ", buffer, got, result);
    return result;
}

int USBWrite(const unsigned char* buffer, int length, int* count)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    int sent = 0;
    int result = USB_OK;
    if (!buffer || length < 0)
        result = USB_ERR_INVALID_ARG;
    else if (!lib.backend)
        result = USB_ERR_NOT_OPEN;
    else
        result = lib.backend->Write(buffer, length, &sent, lib.writeTimeoutMs);
    if (count)
        *count = sent;
    // The trace shows the whole packet the host meant to send.
    Trace(lib, "write", buffer, buffer && length > 0 ? length : 0, result);
    return result;
}

} // extern "C"
