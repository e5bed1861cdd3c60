/*
 * Keeps one process-wide log state (a mutex, the level and an optional sink) behind TheLog, and
 * every public call takes its mutex before touching that state. The level is read from
 * KV_USB_TRACE on first use, unless SetLogLevel has already set it. Log and LogHex build their
 * whole text first, then hand it in one piece to the sink or to standard error.
 */
#include "platform/system/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct CLog {
    std::mutex mutex;
    int level = -1;  // -1: not yet read from the environment
    LogSink sink;
};

// A function-local static, so the state is built on first use from whichever thread gets there
// first.
CLog& TheLog()
{
    static CLog log;
    return log;
}

// The caller holds the mutex. KV_USB_TRACE unset, empty or "0" gives LOG_WARNING, and "1" gives
// LOG_TRACE. Once level is non-negative the environment is never read again, so a SetLogLevel
// before the first line wins over it.
int LevelLocked(CLog& log)
{
    if (log.level < 0) {
        const char* env = std::getenv("KV_USB_TRACE");
        log.level = (env && *env && std::strcmp(env, "0") != 0) ? LOG_TRACE : LOG_WARNING;
    }
    return log.level;
}

void WriteLocked(CLog& log, std::string_view text)
{
    // The sink runs with the mutex held, so it must not write to this log itself.
    if (log.sink) {
        log.sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

bool LogEnabled(LogLevel level)
{
    CLog& log = TheLog();
    std::lock_guard lock(log.mutex);
    return level <= LevelLocked(log);
}

void SetLogLevel(LogLevel level)
{
    CLog& log = TheLog();
    std::lock_guard lock(log.mutex);
    log.level = level;
}

void Log(LogLevel level, std::string_view prefix, std::string_view text)
{
    CLog& log = TheLog();
    std::lock_guard lock(log.mutex);
    // Levels rise with detail: with LOG_WARNING in force, LOG_INFO and LOG_TRACE lines are
    // dropped.
    if (level > LevelLocked(log))
        return;
    std::string line;
    line.reserve(prefix.size() + text.size() + 1);
    line.append(prefix).append(text).push_back('\n');
    WriteLocked(log, line);
}

void LogHex(LogLevel level, std::string_view prefix, std::string_view head, const unsigned char* bytes, int count)
{
    CLog& log = TheLog();
    std::lock_guard lock(log.mutex);
    if (level > LevelLocked(log))
        return;
    // The whole dump is one write, so lines of other threads never fall
    // between its rows.
    std::string text;
    text.append(prefix).append(head).push_back('\n');
    char cell[16];
    // A null bytes pointer writes only the head line. With count 20, row 0 holds 16 bytes and row
    // 16 holds four, padded with three spaces per missing byte so the character column lines up.
    for (int row = 0; bytes && row < count; row += 16) {
        std::snprintf(cell, sizeof cell, "  %04x ", row);
        text += cell;
        for (int i = row; i < row + 16; ++i) {
            if (i < count) {
                std::snprintf(cell, sizeof cell, " %02x", bytes[i]);
                text += cell;
            } else {
                text += "   ";
            }
        }
        text += "  |";
        for (int i = row; i < row + 16 && i < count; ++i)
            text += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
        text += "|\n";
    }
    WriteLocked(log, text);
}

LogSink SetLogSink(LogSink sink)
{
    CLog& log = TheLog();
    std::lock_guard lock(log.mutex);
    // Returning the old sink lets a test restore it when done.
    LogSink previous = std::move(log.sink);
    log.sink = std::move(sink);
    return previous;
}

} // namespace platform
