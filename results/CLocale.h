#pragma once
// Ties the program's language index to the user's language and to the
// runtime locale that decimal separators and dates are formatted in.
#include <cstdint>
#include <string>

#include "platform/system/Languages.h"

using platform::LANGUAGE_COUNT;
using platform::LANGUAGE_ENGLISH;

class CLocale {
public:
    // The language index of the user's default user-interface language, or
    // English when the language is not one of ours.
    static int LanguageIndexOfUser();

    // The language index paired with a 16-bit language identifier, or
    // English for an identifier that is not in the table.
    static int LanguageIndexOfId(std::uint16_t languageId);

    // The runtime locale name of a language index ("japanese", ...), or
    // "C" for an index outside 0 to 15.
    static const char* RuntimeLocaleName(int languageIndex);

    // Switches the runtime locale to the language's one. When the system
    // lacks that locale, "C" stays in force and the result is false.
    static bool SetRuntimeLocale(int languageIndex);

    // The first character of the runtime locale's decimal point.
    static std::wstring DecimalSeparator();

    // "%c" of the runtime locale for a wall-clock date and time with 0
    // seconds; empty when it would take 260 characters or more.
    static std::wstring FormatDateTime(int year, int month, int day, int hour, int minute);

    // The main dialog's locale check: sets the runtime locale for the
    // language, takes its decimal separator and remembers it. True when it
    // differs from the one remembered before (the result panels are then
    // refilled); an empty remembered separator always differs.
    static bool CheckDecimalSeparator(int languageIndex, std::wstring& remembered);
};
