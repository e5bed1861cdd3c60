/*
 * Converts between wide text and UTF-8 one code point at a time, putting U+FFFD in place of
 * anything that is not a Unicode scalar value. FromUtf8 drives DecodeUtf8 over the whole text and
 * turns its 0, for a sequence cut short, into a replacement.
 */
#include "platform/system/Utf8.h"

namespace platform {

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;

bool IsScalar(char32_t c)
{
    // Excludes the surrogate range D800 to DFFF and anything above 10FFFF.
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}
} // namespace

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    // One byte per character is the size for ASCII; longer characters grow the string.
    out.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<char32_t>(wc);
        if (!IsScalar(c))
            c = REPLACEMENT;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& c)
{
    const unsigned char b = bytes[0];
    // The lead byte picks the length: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3 and 11110xxx 4,
    // while 10xxxxxx and 11111xxx give 0.
    const std::size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0) {  // stray continuation byte or invalid lead
        c = REPLACEMENT;
        return 1;
    }
    if (len > size)
        return 0;
    // The mask keeps the lead's payload bits: for 2 bytes it is 0xFF >> 3 = 0x1F, so C3 A9 gives
    // 0x03 << 6 | 0x29 = 0xE9.
    char32_t value = len == 1 ? b : b & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
        // A byte that is not a continuation yields length 1, so the next call starts at that byte
        // instead of skipping it.
        if ((bytes[k] & 0xC0) != 0x80) {
            c = REPLACEMENT;
            return 1;
        }
        value = (value << 6) | (bytes[k] & 0x3F);
    }
    c = IsScalar(value) ? value : REPLACEMENT;
    return len;
}

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        char32_t c = REPLACEMENT;
        std::size_t len = DecodeUtf8(p + i, n - i, c);
        // Only one byte is consumed, so a trailing E2 82 gives two U+FFFD: E2 is cut short, then
        // 82 is a stray continuation byte.
        if (len == 0) {  // cut short by the end of the text
            c = REPLACEMENT;
            len = 1;
        }
        out += static_cast<wchar_t>(c);
        i += len;
    }
    return out;
}

} // namespace platform
