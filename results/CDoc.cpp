/*
 * Turns a measurement record's codes and strings into display texts through the language table:
 * units, bands, condition and item values, value states and dates. Decimal values pass through
 * FormatDecimal for the chosen separator, and unit codes through UnitText. Text, path and font
 * helpers for the same display sit alongside.
 */
#include "results/CDoc.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "common/CodeTables.h"
#include "common/Integers.h"
#include "platform/system/Folders.h"
#include "platform/ui/MessageBox.h"
#include "results/CLocale.h"

namespace {

// The characters [position, position + length) of text; what lies beyond
// its end is left out.
std::wstring_view Part(std::wstring_view text, std::size_t position, std::size_t length)
{
    // A position at or past the end gives an empty view instead of a substr throw; substr itself
    // cuts a length that runs past the end.
    if (position >= text.size())
        return {};
    return text.substr(position, length);
}

} // namespace

std::wstring CDoc::UnitText(const LanguageTexts& texts, std::int32_t unit)
{
    return (unit >= 0 && unit < codes::UNIT_COUNT) ? texts[codes::UNIT_TEXT_FIRST + unit] : std::wstring{};
}

std::wstring CDoc::BandText(const MeasurementRecord& record, const LanguageTexts& texts)
{
    const int band = record.codes[codes::CODE_BAND];
    std::wstring text(codes::TableText(codes::BAND_TEXTS, band));
    // Only bands below BAND_WITHOUT_UNIT get the unit text, after a space.
    if (band < codes::BAND_WITHOUT_UNIT)
        text += L" " + texts[codes::BAND_UNIT_TEXT];
    return text;
}

std::wstring CDoc::ConditionValueText(const MeasurementRecord& record, const LanguageTexts& texts,
                                      const std::wstring& separator)
{
    const int state = record.codes[codes::CODE_VALUE_STATE];
    // NONE shows "--"; states below it add the condition unit, and states above it show the bare
    // number.
    if (state == codes::VALUE_STATE_NONE)
        return L"--";
    std::wstring text = FormatDecimal(record.values[0], separator);
    if (state < codes::VALUE_STATE_NONE)
        text += L" " + UnitText(texts, record.codes[codes::CODE_CONDITION_UNIT]);
    return text;
}

std::wstring CDoc::ItemValueText(const MeasurementRecord& record, const LanguageTexts& texts,
                                 const std::wstring& separator)
{
    return FormatDecimal(record.values[2], separator) + L" " +
           UnitText(texts, record.codes[codes::CODE_ITEM_UNIT]);
}

std::wstring CDoc::ValueStateText(const MeasurementRecord& record, const LanguageTexts& texts)
{
    const int state = record.codes[codes::CODE_VALUE_STATE];
    if (state == codes::VALUE_STATE_NONE)
        return L"--";
    return texts[codes::VALUE_STATE_TEXT_FIRST + state];
}

int CDoc::ResultSetOf(const MeasurementRecord& record)
{
    return record.ResultSet();
}

std::wstring CDoc::DateTimeText(const std::wstring& stamp)
{
    // Read by fixed positions: the year at 0 to 3, then two characters each for month, day, hour
    // and minute at 5, 8, 11 and 14; any field out of range, such as month 13, gives an empty
    // text.
    const int year = LeadingInteger(Part(stamp, 0, 4));
    const int month = LeadingInteger(Part(stamp, 5, 2));
    const int day = LeadingInteger(Part(stamp, 8, 2));
    const int hour = LeadingInteger(Part(stamp, 11, 2));
    const int minute = LeadingInteger(Part(stamp, 14, 2));
    if (year > 1899 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
        minute >= 0 && minute <= 59)
        return CLocale::FormatDateTime(year, month, day, hour, minute);
    return {};
}

std::wstring CDoc::FormatDecimal(const std::wstring& number, const std::wstring& separator)
{
    std::wstring text = number;
    const std::size_t point = text.find(L'.');
    // Only the first point is replaced, and only by the separator's first character: "3.14" with
    // "," gives "3,14"; an empty separator keeps the point.
    if (point != std::wstring::npos && !separator.empty())
        text[point] = separator[0];
    return text;
}

std::wstring CDoc::TrimSpaces(const std::wstring& text)
{
    // Only spaces are trimmed, not tabs or line breaks; a text of nothing but spaces gives an
    // empty string.
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return {};
    const std::size_t last = text.find_last_not_of(L' ');
    return text.substr(first, last - first + 1);
}

std::wstring CDoc::JoinLines(std::span<const std::wstring> texts)
{
    std::wstring joined;
    // Empty entries are dropped, and each kept text is followed by CR LF, the last one included.
    for (const std::wstring& text : texts)
        if (!text.empty())
            joined += text + L"\r\n";
    return joined;
}

std::wstring CDoc::ProgramFolderPath(const std::wstring& name)
{
    return platform::ProgramFolder() + name;
}

std::wstring CDoc::PathWithoutExtension(const std::wstring& path)
{
    // Only '/' separates folders, so "a.b/c" stays unchanged while "a/b.c" gives "a/b".
    const std::size_t slash = path.rfind(L'/');
    const std::size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind(L'.');
    // Only a dot inside the file name, and not the leading dot of a hidden
    // file, starts an extension.
    if (dot == std::wstring::npos || dot <= nameStart)
        return path;
    return path.substr(0, dot);
}

std::wstring CDoc::ReplaceExtension(const std::wstring& path, const std::wstring& extension)
{
    return PathWithoutExtension(path) + extension;
}

std::wstring CDoc::FontFaceFor(int languageIndex, const std::wstring& captionFace)
{
    // The caption's face serves only the user's own language; every other language gets the fixed
    // Japanese face.
    if (languageIndex == CLocale::LanguageIndexOfUser())
        return captionFace;
    return L"MS UI Gothic";
}

std::vector<std::wstring> CDoc::FontFamiliesFor(const std::wstring& face, int languageIndex)
{
    std::vector<std::wstring> families;
    // A face equal to "MS UI Gothic" is left out here, so that Japanese glyphs come from the
    // family appended last.
    if (!face.empty() && face != L"MS UI Gothic")
        families.push_back(face);
    const wchar_t* cjk = languageIndex >= 0 && languageIndex < LANGUAGE_COUNT
                             ? platform::LANGUAGES[static_cast<std::size_t>(languageIndex)].cjkFamily
                             : nullptr;
    if (cjk) {
        families.push_back(cjk);
    } else {
        families.push_back(L"DejaVu Sans");
        families.push_back(L"Liberation Sans");
    }
    // Japanese glyphs last: "MS UI Gothic" is a Japanese face.
    const wchar_t* japanese = platform::LANGUAGES[platform::LANGUAGE_JAPANESE].cjkFamily;
    // Appending only when it differs from the last entry keeps the Japanese family from appearing
    // twice when it is the language's own.
    if (families.back() != japanese)
        families.push_back(japanese);
    return families;
}
