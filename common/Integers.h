#pragma once
// The one reading of a decimal integer in a text, for the instrument's
// fields, the settings files and the record's numbers alike.
#include <cstdint>
#include <string_view>

// The leading base-10 integer of a text, as the C library's atoi reads it:
// blanks (space, tab to carriage return), an optional sign, then digits as
// far as they go. 0 when there are none; values beyond 32 bits saturate.
constexpr std::int32_t LeadingInteger(std::wstring_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    const std::int64_t limit = negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        if (magnitude > limit)
            magnitude = limit;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}
