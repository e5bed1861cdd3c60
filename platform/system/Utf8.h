#pragma once
// UTF-8 <-> wide text, for file paths, the command-line tools and the log.
// Invalid input never fails: each bad sequence becomes U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// Decodes the sequence at the start of bytes (size > 0) into c and returns
// its length. A bad lead or continuation byte gives U+FFFD and length 1; a
// sequence cut short by the end gives 0 (c untouched), so a reader fed in
// blocks can wait for the rest. Overlong forms and surrogates are taken as
// they decode, as the settings files always were.
std::size_t DecodeUtf8(const unsigned char* bytes, std::size_t size, char32_t& c);

} // namespace platform
