#include "results/CLocale.h"

#include <array>
#include <ctime>

#include "platform/system/RuntimeLocale.h"

namespace {

struct LanguagePair {
    std::uint16_t id;
    int index;
};

// Language identifiers and their language index, searched in order, first
// match wins. Chinese (Hong Kong) goes with the simplified texts; only
// Taiwan takes the traditional ones.
constexpr LanguagePair LANGUAGE_PAIRS[] = {
    {0x0405, 10},
    {0x0407, 2}, {0x0C07, 2}, {0x0807, 2}, {0x1407, 2}, {0x1007, 2},
    {0x0C09, 1}, {0x2809, 1}, {0x1009, 1}, {0x0809, 1}, {0x1809, 1}, {0x2009, 1}, {0x1409, 1},
    {0x2C09, 1}, {0x0409, 1}, {0x1C09, 1},
    {0x040A, 5}, {0x2C0A, 5}, {0x400A, 5}, {0x340A, 5}, {0x240A, 5}, {0x140A, 5}, {0x1C0A, 5},
    {0x300A, 5}, {0x100A, 5}, {0x480A, 5}, {0x080A, 5}, {0x4C0A, 5}, {0x180A, 5}, {0x280A, 5},
    {0x500A, 5}, {0x3C0A, 5}, {0x440A, 5}, {0x380A, 5}, {0x200A, 5},
    // Spanish (Spain) with the modern sort order, the usual one.
    {0x0C0A, 5},
    {0x040C, 3}, {0x080C, 3}, {0x0C0C, 3}, {0x100C, 3}, {0x140C, 3},
    {0x040E, 12},
    {0x0410, 4}, {0x0810, 4},
    {0x0411, 0},
    {0x0412, 7},
    {0x0413, 15}, {0x0813, 15},
    {0x0415, 11},
    {0x0816, 6}, {0x0416, 6},
    {0x041D, 14}, {0x081D, 14},
    {0x041F, 13},
    {0x0804, 9}, {0x0C04, 9}, {0x1004, 9},
    {0x0404, 8},
};

constexpr std::size_t DATE_TIME_MAX_CHARS = 260;

} // namespace

int CLocale::LanguageIndexOfId(std::uint16_t languageId)
{
    for (const LanguagePair& pair : LANGUAGE_PAIRS)
        if (pair.id == languageId)
            return pair.index;
    return LANGUAGE_ENGLISH;
}

int CLocale::LanguageIndexOfUser()
{
    return LanguageIndexOfId(platform::UserDefaultUILanguage());
}

const char* CLocale::RuntimeLocaleName(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= LANGUAGE_COUNT)
        return "C";
    return platform::LANGUAGES[static_cast<std::size_t>(languageIndex)].runtimeName;
}

bool CLocale::SetRuntimeLocale(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= LANGUAGE_COUNT) {
        platform::SetRuntimeLocale("C");
        return false;
    }
    return platform::SetRuntimeLocale(RuntimeLocaleName(languageIndex));
}

std::wstring CLocale::DecimalSeparator()
{
    return platform::RuntimeDecimalPoint().substr(0, 1);
}

std::wstring CLocale::FormatDateTime(int year, int month, int day, int hour, int minute)
{
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = 0;
    // Many locales show the weekday and the time zone in "%c": take them,
    // with the day of the year and summer time, from the calendar of the
    // local time zone. The date itself stays as given (a 31st of a 30-day
    // month is shown as such).
    std::tm calendar = time;
    calendar.tm_isdst = -1;
    if (std::mktime(&calendar) != static_cast<std::time_t>(-1)) {
        time.tm_wday = calendar.tm_wday;
        time.tm_yday = calendar.tm_yday;
        time.tm_isdst = calendar.tm_isdst;
        time.tm_gmtoff = calendar.tm_gmtoff;
        time.tm_zone = calendar.tm_zone;
    }
    return platform::RuntimeFormatTime("%c", time, DATE_TIME_MAX_CHARS);
}

bool CLocale::CheckDecimalSeparator(int languageIndex, std::wstring& remembered)
{
    SetRuntimeLocale(languageIndex);
    std::wstring separator = DecimalSeparator();
    const bool changed = separator != remembered;
    remembered = std::move(separator);
    return changed;
}
