// The log: levels decide what is written, each line carries its prefix,
// and a hex dump shows sixteen bytes a row with their printable characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/Log.h"

namespace {

// Sends every log line into text while the object lives; the destructor puts back the sink that
// SetLogSink returned and resets the level to LOG_WARNING, so a later test starts there whatever
// this one set.
class LogCapture {
public:
    LogCapture() { previous_ = platform::SetLogSink([this](std::string_view line) { text += line; }); }
    ~LogCapture()
    {
        platform::SetLogSink(previous_);
        platform::SetLogLevel(platform::LOG_WARNING);
    }
    std::string text;

private:
    platform::LogSink previous_;
};

TEST(Log, LevelsPrefixesAndHexDumps)
{
    LogCapture log;
    platform::SetLogLevel(platform::LOG_WARNING);
    EXPECT_TRUE(platform::LogEnabled(platform::LOG_ERROR));
    EXPECT_FALSE(platform::LogEnabled(platform::LOG_TRACE));
    platform::Log(platform::LOG_ERROR, platform::LOG_OFFICE, "cannot start");
    platform::Log(platform::LOG_TRACE, platform::LOG_USB, "not written");
    // Eighteen bytes make one full row of sixteen and a second row of two; bytes that are not
    // printable, such as 0x00, 0x09, 0x7F and 0x80, show as dots in the character column.
    const unsigned char bytes[] = {0x00, 0x09, 'F', 'R', 0x0D, 0x0A, '0', '0', ';', 0x7F, 0x80, 'a', 'b', 'c', 'd', 'e', 'f', 'g'};
    platform::LogHex(platform::LOG_WARNING, platform::LOG_USB, "sim    read  result 0 (18 bytes)", bytes, 18);
    platform::SetLogLevel(platform::LOG_TRACE);
    // With a null buffer and a length of zero, only the header line is expected and no dump rows.
    platform::LogHex(platform::LOG_TRACE, platform::LOG_USB, "-      close result 0", nullptr, 0);
    // The trace line is missing because the level was still LOG_WARNING when it was logged; the
    // short second row is padded so that its character column lines up with the first row's.
    EXPECT_EQ(log.text, "office: cannot start\n"
                        "usb sim    read  result 0 (18 bytes)\n"
                        "  0000  00 09 46 52 0d 0a 30 30 3b 7f 80 61 62 63 64 65  |..FR..00;..abcde|\n"
                        "  0010  66 67                                            |fg|\n"
                        "usb -      close result 0\n");
}

} // namespace
