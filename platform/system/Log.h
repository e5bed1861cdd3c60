#pragma once
// The program's one log: a line per event, written whole to standard error
// (or to the sink a test installs) when its level is on. Each subsystem
// writes with its own prefix; transfers are written as hex dumps.
//
// Errors and warnings are on by default. The trace level (every transfer
// of the instrument's transport) is on when the environment variable
// KV_USB_TRACE is set to a non-empty value other than "0", or after
// SetLogLevel(LOG_TRACE).
#include <functional>
#include <string_view>

namespace platform {

enum LogLevel : int {
    LOG_ERROR = 0,
    LOG_WARNING = 1,
    LOG_INFO = 2,
    LOG_TRACE = 3,
};

// Subsystem prefixes.
inline constexpr std::string_view LOG_USB = "usb ";
inline constexpr std::string_view LOG_OFFICE = "office: ";
inline constexpr std::string_view LOG_AUTOMATION = "automation: ";

// True when lines of this level are written.
bool LogEnabled(LogLevel level);
// The most detailed level written from now on.
void SetLogLevel(LogLevel level);

// Writes prefix and text as one line.
void Log(LogLevel level, std::string_view prefix, std::string_view text);
// Writes a head line, then the bytes in rows of 16 as hex with their
// printable characters beside them.
void LogHex(LogLevel level, std::string_view prefix, std::string_view head, const unsigned char* bytes,
            int count);

// Receives every line written, newline included (standard error when
// empty). Returns the previous sink.
using LogSink = std::function<void(std::string_view line)>;
LogSink SetLogSink(LogSink sink);

} // namespace platform
