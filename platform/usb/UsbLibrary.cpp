/*
 * Implements the five C calls over one process-wide state: a mutex, the open backend (null while
 * closed) and the read and write time-outs. Every call holds the mutex for its whole run, so a
 * backend sees one call at a time. USBOpen closes whatever was open, checks the name, then tries
 * the instrument socket and goes to the USB bus only when nothing serves the socket. Reads and
 * writes hand the library's time-out to the backend. CLibraryTransport offers the same calls
 * through ITransport.
 */
#include "platform/usb/Usb.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "platform/usb/UsbBackend.h"

namespace platform::usb {
namespace {

// Device names are short product or serial strings; anything longer is a
// caller's mistake.
constexpr std::size_t MAX_DEVICE_NAME = 64;
// Until USBSetTimeout says otherwise.
constexpr int DEFAULT_TIMEOUT_MS = 2000;

// All library state. backend is non-null only while a device is open, and both time-outs outlive
// USBClose and USBOpen.
struct CLibrary {
    std::mutex mutex;
    std::unique_ptr<CBackend> backend;
    int readTimeoutMs = DEFAULT_TIMEOUT_MS;
    int writeTimeoutMs = DEFAULT_TIMEOUT_MS;
};

CLibrary& Library()
{
    static CLibrary library;
    return library;
}

// The one name rule for USBOpen and SocketPath; ruling out ".", ".." and '/' keeps the socket path
// inside its folder. "KV" passes; "a/b" and a 65-character name fail.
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
    // Takes the library mutex, so it waits for a call running on another thread; "-" while nothing
    // is open.
    const char* Kind() const override
    {
        CLibrary& lib = Library();
        std::lock_guard lock(lib.mutex);
        return lib.backend ? lib.backend->Kind() : "-";
    }
};

} // namespace

// With XDG_RUNTIME_DIR=/run/user/1000 the name "KV" gives /run/user/1000/kv-instrument/KV; with it
// unset and uid 1000 it gives /tmp/kv-instrument-1000/KV.
std::string SocketPath(const std::string& deviceName)
{
    if (!ValidName(deviceName))
        return {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/kv-instrument/" + deviceName;
    return "/tmp/kv-instrument-" + std::to_string(getuid()) + "/" + deviceName;
}

std::span<const ResultInfo> Results()
{
    static constexpr ResultInfo results[] = {
        {USB_OK, "USB_OK", "success"},
        {USB_ERR_NOT_OPEN, "USB_ERR_NOT_OPEN",
         "no instrument is open: the connection was never opened or was closed"},
        {USB_ERR_TIMEOUT, "USB_ERR_TIMEOUT",
         "the instrument did not answer within the time-out; check that it shows its result "
         "screen and that the cable is firmly plugged in"},
        {USB_ERR_NOT_FOUND, "USB_ERR_NOT_FOUND",
         "no instrument is connected: no USB device reports that product or serial name and "
         "no simulator serves it; connect the instrument, switch it on and try again"},
        {USB_ERR_ACCESS, "USB_ERR_ACCESS",
         "the instrument is connected but this user may not open it; install the udev rule "
         "resources/udev/70-kv-instrument.rules as /etc/udev/rules.d/70-kv-instrument.rules, "
         "run 'udevadm control --reload' and plug the instrument in again"},
        {USB_ERR_BUSY, "USB_ERR_BUSY", "the instrument is in use by another program; close that program and try again"},
        {USB_ERR_INVALID_ARG, "USB_ERR_INVALID_ARG",
         "the call was given an invalid argument (no buffer, a negative length or time-out, "
         "or a device name that is empty, too long or holds a '/')"},
        {USB_ERR_DEVICE_LOST, "USB_ERR_DEVICE_LOST",
         "the instrument went away during the transfer (unplugged, switched off, or the "
         "serving program ended); connect it again and repeat the load"},
        {USB_ERR_IO, "USB_ERR_IO",
         "a USB transfer failed; unplug the instrument, plug it in again and repeat the load"},
        {USB_ERR_NO_ENDPOINT, "USB_ERR_NO_ENDPOINT",
         "the USB device with the instrument's name has no bulk IN and OUT endpoints on its "
         "first interface; it is not an instrument this program can talk to"},
        {USB_ERR_NO_MEMORY, "USB_ERR_NO_MEMORY", "out of memory"},
        {USB_ERR_OVERFLOW, "USB_ERR_OVERFLOW", "the instrument sent more data than a USB transfer could hold"},
        {USB_ERR_PIPE, "USB_ERR_PIPE", "an endpoint of the instrument stalled; unplug it and plug it in again"},
        {USB_ERR_INIT, "USB_ERR_INIT", "the USB library could not be initialised"},
        {USB_ERR_SOCKET_PATH, "USB_ERR_SOCKET_PATH",
         "the path of the instrument socket is too long; use a shorter XDG_RUNTIME_DIR"},
        {USB_ERR_OTHER, "USB_ERR_OTHER", "an unexpected USB failure"},
    };
    // Checks only the count; the order that makes Results()[r].result equal r is kept by hand.
    static_assert(std::size(results) == USB_RESULT_COUNT);
    return results;
}

const char* ResultText(int result)
{
    const auto results = Results();
    // Negative results and results from 16 up get the fixed text; 2, for example, gives the
    // time-out sentence.
    return result >= 0 && static_cast<std::size_t>(result) < results.size() ? results[static_cast<std::size_t>(result)].text
                                                                          : "an unknown library result";
}

// One instance for every caller; it holds no state, since each call goes to the C functions and
// their state lives in Library().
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
    // Closing first means a failed open leaves the library closed rather than on the previous
    // device.
    lib.backend.reset();
    int result = USB_OK;
    // strnlen stops at 65 bytes, so an over-long name is never read to its end yet still fails
    // ValidName; a null name becomes empty and gives USB_ERR_INVALID_ARG.
    const std::string name = deviceName ? std::string(deviceName, strnlen(deviceName, MAX_DEVICE_NAME + 1)) : "";
    if (!ValidName(name)) {
        result = USB_ERR_INVALID_ARG;
    } else {
        // A socket served at the instrument's path wins over the bus, so a
        // simulator or bridge can stand in for a connected instrument.
        result = OpenSocketBackend(SocketPath(name), lib.backend);
        // Only USB_ERR_NOT_FOUND goes on to the bus; a socket that refuses access or has too long
        // a path ends the open with that result.
        if (result == USB_ERR_NOT_FOUND)
            result = OpenDeviceBackend(name, lib.backend);
        if (result != USB_OK)
            lib.backend.reset();
    }
    return result;
}

int USBClose(void)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    // Destroying the backend closes its socket or releases its interface; with nothing open this
    // still succeeds.
    lib.backend.reset();
    return USB_OK;
}

int USBSetTimeout(int readTimeoutMs, int writeTimeoutMs)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    int result = USB_OK;
    // Zero is allowed and waits forever; after a negative value neither time-out has changed.
    if (readTimeoutMs < 0 || writeTimeoutMs < 0) {
        result = USB_ERR_INVALID_ARG;
    } else {
        // The time-outs belong to the library, not to one device, so they
        // may be set before or after opening.
        lib.readTimeoutMs = readTimeoutMs;
        lib.writeTimeoutMs = writeTimeoutMs;
    }
    return result;
}

int USBRead(unsigned char* buffer, int length, int* count)
{
    CLibrary& lib = Library();
    std::lock_guard lock(lib.mutex);
    // got stays 0 on the early failures, so *count reads 0 for a bad argument or a closed library;
    // a length of 0 on an open device succeeds with nothing read.
    int got = 0;
    int result = USB_OK;
    if (!buffer || length < 0)
        result = USB_ERR_INVALID_ARG;
    else if (!lib.backend)
        result = USB_ERR_NOT_OPEN;
    else
        result = lib.backend->Read(buffer, length, &got, lib.readTimeoutMs);
    // count is optional; when given it is set on failure too, e.g. 10 when a 64-byte read times
    // out after 10 bytes.
    if (count)
        *count = got;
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
    // As in USBRead, the bytes already sent are reported on failure too.
    if (count)
        *count = sent;
    return result;
}

} // extern "C"
