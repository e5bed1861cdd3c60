/*
 * Forwards each call to the inner transport and, when trace logging is on, logs a one-line summary
 * with a hex dump of any bytes moved. The inner result is returned unchanged.
 */
#include <cstdio>
#include <string>

#include "platform/system/Log.h"
#include "platform/usb/Usb.h"

namespace platform::usb {

namespace {
// "usb <kind> <what> result <n>", with the byte count of a transfer.
std::string Head(const char* kind, const std::string& what, int result, int bytes)
{
    char text[48];
    // Pads kind to six columns plus one space: "hid" is followed by four spaces, so entries line
    // up.
    std::snprintf(text, sizeof text, "%-6s ", kind);
    std::string head = text + what + " result " + std::to_string(result);
    if (bytes > 0)
        head += " (" + std::to_string(bytes) + " bytes)";
    return head;
}

void Trace(const ITransport& transport, const std::string& what, int result, const unsigned char* bytes = nullptr,
           int count = 0)
{
    // Checked first so the heading string is not built when tracing is off.
    if (!LogEnabled(LOG_TRACE))
        return;
    // Without bytes nothing is dumped and no byte count appears in the heading.
    const int shown = bytes ? count : 0;
    LogHex(LOG_TRACE, LOG_USB, Head(transport.Kind(), what, result, shown), bytes, shown);
}
} // namespace

int CTracingTransport::Open(const char* deviceName)
{
    const int result = inner_->Open(deviceName);
    // A null device name is shown as empty quotes.
    Trace(*inner_, std::string("open \"") + (deviceName ? deviceName : "") + "\"", result);
    return result;
}

int CTracingTransport::Close()
{
    // Named by what served it until now.
    const char* kind = inner_->Kind();
    const int result = inner_->Close();
    // Logged directly rather than through Trace, which would ask the transport for its kind after
    // closing.
    if (LogEnabled(LOG_TRACE))
        LogHex(LOG_TRACE, LOG_USB, Head(kind, "close", result, 0), nullptr, 0);
    return result;
}

int CTracingTransport::Read(unsigned char* buffer, int length, int* count)
{
    int got = 0;
    // Read into a local so the dump has the count even when the caller passes no count pointer.
    const int result = inner_->Read(buffer, length, &got);
    if (count)
        *count = got;
    Trace(*inner_, "read ", result, buffer, got);
    return result;
}

int CTracingTransport::Write(const unsigned char* buffer, int length, int* count)
{
    const int result = inner_->Write(buffer, length, count);
    // The whole packet the host meant to send.
    Trace(*inner_, "write", result, buffer, length);
    return result;
}

int CTracingTransport::SetTimeout(int readTimeoutMs, int writeTimeoutMs)
{
    const int result = inner_->SetTimeout(readTimeoutMs, writeTimeoutMs);
    Trace(*inner_, "timeouts read " + std::to_string(readTimeoutMs) + " ms, write " + std::to_string(writeTimeoutMs)
                       + " ms",
          result);
    return result;
}

} // namespace platform::usb
