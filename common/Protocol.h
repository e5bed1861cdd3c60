#pragma once
// The instrument's protocol in numbers: the length of each command's reply,
// how much of the command a reply echoes, and the picture's chunk sizes.
// The link reads by them and the simulator answers by them.
#include <cstdint>

// Reply lengths of the commands, in bytes.
constexpr int REPLY_FR00 = 18;
constexpr int REPLY_FR01 = 17;
constexpr int REPLY_FR02 = 13;
constexpr int REPLY_FR03 = 19;
constexpr int REPLY_FR04 = 19;
constexpr int REPLY_FR07 = 57;
constexpr int REPLY_FR06 = 18;
constexpr int REPLY_FR0501 = 23;
constexpr int REPLY_FR051 = 24;
constexpr int REPLY_FR052_EXTRA = 14;  // reply = requested count + 14

// What a reply echoes of its command.
constexpr int ECHO_SHORT = 6;  // "FR" CR LF and two digits
constexpr int ECHO_LONG = 7;   // ... and the next character

// The picture: its palette comes first, then the pixel data, in chunks.
constexpr std::int32_t PICTURE_HEADER_BYTES = 64;
constexpr int PALETTE_CHUNK = 32;
constexpr int PIXEL_CHUNK = 50;
