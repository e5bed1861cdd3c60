#pragma once
// Text, number and path services. Stateless: every call works only
// on its arguments, the system and the current runtime locale.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Window.h"
#include "common/LanguageTexts.h"
#include "common/MeasurementRecord.h"

class CDoc {
public:
    // Record texts. The separator is the runtime locale's decimal separator
    // (CLocale::DecimalSeparator) that replaces the instrument's ".".

    // The text of a unit index (language text 64 + index); empty for an
    // index outside the unit table.
    static std::wstring UnitText(const LanguageTexts& texts, std::int32_t unit);
    // The band text, followed by " " and the band unit text except for "--".
    static std::wstring BandText(const MeasurementRecord& record, const LanguageTexts& texts);
    // "--" when the condition value is not available, else the value and
    // its unit text.
    static std::wstring ConditionValueText(const MeasurementRecord& record, const LanguageTexts& texts,
                                           const std::wstring& separator);
    // The main result of the measurement item and its unit text.
    static std::wstring ItemValueText(const MeasurementRecord& record, const LanguageTexts& texts,
                                      const std::wstring& separator);
    // "--" when the condition value is not available, else the text of its
    // state (language texts 103 and 104).
    static std::wstring ValueStateText(const MeasurementRecord& record, const LanguageTexts& texts);
    static int ResultSetOf(const MeasurementRecord& record);
    // The instrument's date stamp "YYYY?MM?DD?hh?mm" as "%c" of the runtime
    // locale, or the empty text when a part is out of range.
    static std::wstring DateTimeText(const std::wstring& stamp);

    // String services.

    // The number text with its first "." replaced by the first character of
    // the separator.
    static std::wstring FormatDecimal(const std::wstring& number, const std::wstring& separator);
    // Without leading and trailing blanks (U+0020 only).
    static std::wstring TrimSpaces(const std::wstring& text);
    // Every non-empty text followed by CR LF.
    static std::wstring JoinLines(std::span<const std::wstring> texts);

    // Files and system.

    // The folder of the running program, ending with '/', followed by name.
    static std::wstring ProgramFolderPath(const std::wstring& name);
    // The path without the extension of its last component.
    static std::wstring PathWithoutExtension(const std::wstring& path);
    // PathWithoutExtension(path) + extension (which includes its dot).
    static std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension);

    // Fonts.

    // The caption font's face when the language is the user's own, else
    // "MS UI Gothic" (which stands for the language's families below).
    static std::wstring FontFaceFor(int languageIndex, const std::wstring& captionFace);
    // The installed font families to ask for, in order, for a face name and
    // a language, so that every script of the sixteen languages renders.
    static std::vector<std::wstring> FontFamiliesFor(const std::wstring& face, int languageIndex);
};
