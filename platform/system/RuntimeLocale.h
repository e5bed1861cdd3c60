#pragma once
// The runtime locale: one process-wide locale object that formatting reads
// and SetRuntimeLocale replaces. The C library's global locale is never
// changed after start-up, so number parsing elsewhere keeps the "C" rules.
// Every call is safe from any thread; a formatting call that overlaps a
// switch uses either the old or the new locale, never a freed one.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform {

// Makes the named runtime locale current. Names are the system's own
// ("japanese", "english", "german", ..., "chinese-traditional", "dutch")
// or "C". Returns true when the named locale is now in force; when the name
// is unknown or the C library lacks that locale, "C" is in force and the
// result is false.
bool SetRuntimeLocale(std::string_view name);

// The C library's locale name behind a runtime locale name ("de_DE.UTF-8"
// for "german", "C" for "C"), or empty for an unknown name.
std::string RuntimeLocaleLibraryName(std::string_view name);

// The decimal point of the current runtime locale (usually one character).
std::wstring RuntimeDecimalPoint();

// Formats time with the current runtime locale, as strftime would. Returns
// the empty text when the result would not fit in maxChars characters.
std::wstring RuntimeFormatTime(const char* format, const std::tm& time, std::size_t maxChars);

// The user's default user-interface language as a 16-bit language
// identifier, taken from the first non-empty of LC_ALL, LC_MESSAGES and
// LANG. 0 when none names a language we know.
std::uint16_t UserDefaultUILanguage();

// The language identifier of a POSIX locale name such as "de_AT.UTF-8" or
// "fr_CA@euro": the pair of language and territory when it has one of its
// own, else the language's main identifier; 0 for "C", "POSIX" and unknown
// languages.
std::uint16_t LanguageIdOfLocaleName(std::string_view name);

} // namespace platform
