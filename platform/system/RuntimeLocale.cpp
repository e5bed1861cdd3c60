/*
 * Holds the runtime locale as a shared pointer to an immutable owner of a locale_t.
 * SetRuntimeLocale swaps it under a mutex, and CurrentLocale copies it out for each formatting
 * call, so a locale is freed only when its last holder drops it. Formatting uses the C library's
 * _l variants with that handle. A second part maps POSIX locale names from the environment to
 * 16-bit language identifiers through a fixed table.
 */
#include "platform/system/RuntimeLocale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/system/Languages.h"
#include "platform/system/Utf8.h"

namespace platform {

namespace {

// One locale object; freed when the last user lets go of it.
struct Locale {
    // Null when newlocale failed; the destructor then frees nothing.
    locale_t handle = nullptr;
    std::string name;  // the runtime name that was asked for
    ~Locale()
    {
        if (handle)
            freelocale(handle);
    }
};

std::mutex g_mutex;
// Null until the first formatting call or switch; after that it holds "C" or the last locale set.
std::shared_ptr<const Locale> g_current;

std::shared_ptr<const Locale> MakeLocale(const char* libraryName, std::string_view name)
{
    auto locale = std::make_shared<Locale>();
    // newlocale returns null when the C library lacks the locale. The Locale is still returned, so
    // callers test handle.
    locale->handle = newlocale(LC_ALL_MASK, libraryName, static_cast<locale_t>(nullptr));
    locale->name = name;
    return locale;
}

std::shared_ptr<const Locale> CurrentLocale()
{
    std::lock_guard lock(g_mutex);
    // Built lazily, so formatting before any SetRuntimeLocale uses "C".
    if (!g_current)
        g_current = MakeLocale("C", "C");
    return g_current;
}

struct LanguageId {
    std::string_view language;
    std::string_view territory;  // empty: the language's main identifier
    std::uint16_t id;
};

// POSIX language and territory codes and the language identifiers that
// name the same language and country.
constexpr LanguageId LANGUAGE_IDS[] = {
    {"cs", "", 0x0405}, {"cs", "CZ", 0x0405},
    {"de", "", 0x0407}, {"de", "DE", 0x0407}, {"de", "AT", 0x0C07}, {"de", "CH", 0x0807},
    {"de", "LI", 0x1407}, {"de", "LU", 0x1007},
    {"en", "", 0x0409}, {"en", "US", 0x0409}, {"en", "AU", 0x0C09}, {"en", "BZ", 0x2809},
    {"en", "CA", 0x1009}, {"en", "GB", 0x0809}, {"en", "IE", 0x1809}, {"en", "JM", 0x2009},
    {"en", "NZ", 0x1409}, {"en", "TT", 0x2C09}, {"en", "ZA", 0x1C09}, {"en", "IN", 0x4009},
    {"en", "SG", 0x4809}, {"en", "PH", 0x3409},
    {"es", "", 0x0C0A}, {"es", "ES", 0x0C0A}, {"es", "AR", 0x2C0A}, {"es", "BO", 0x400A},
    {"es", "CL", 0x340A}, {"es", "CO", 0x240A}, {"es", "CR", 0x140A}, {"es", "DO", 0x1C0A},
    {"es", "EC", 0x300A}, {"es", "GT", 0x100A}, {"es", "HN", 0x480A}, {"es", "MX", 0x080A},
    {"es", "NI", 0x4C0A}, {"es", "PA", 0x180A}, {"es", "PE", 0x280A}, {"es", "PR", 0x500A},
    {"es", "PY", 0x3C0A}, {"es", "SV", 0x440A}, {"es", "UY", 0x380A}, {"es", "VE", 0x200A},
    {"es", "US", 0x540A},
    {"fr", "", 0x040C}, {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C},
    {"fr", "CH", 0x100C}, {"fr", "LU", 0x140C},
    {"hu", "", 0x040E}, {"hu", "HU", 0x040E},
    {"it", "", 0x0410}, {"it", "IT", 0x0410}, {"it", "CH", 0x0810},
    {"ja", "", 0x0411}, {"ja", "JP", 0x0411},
    {"ko", "", 0x0412}, {"ko", "KR", 0x0412},
    {"nl", "", 0x0413}, {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813},
    {"pl", "", 0x0415}, {"pl", "PL", 0x0415},
    {"pt", "", 0x0416}, {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816},
    {"ru", "", 0x0419}, {"ru", "RU", 0x0419},
    {"sv", "", 0x041D}, {"sv", "SE", 0x041D}, {"sv", "FI", 0x081D},
    {"tr", "", 0x041F}, {"tr", "TR", 0x041F},
    {"zh", "", 0x0804}, {"zh", "CN", 0x0804}, {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04},
    {"zh", "SG", 0x1004}, {"zh", "MO", 0x1404},
};

// The unsigned char cast keeps bytes above 0x7F from reaching tolower or toupper as negative
// values.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::string RuntimeLocaleLibraryName(std::string_view name)
{
    if (name == "C")
        return "C";
    // The comparison is by content, because runtimeName converts to string_view.
    for (const LanguageInfo& language : LANGUAGES)
        if (language.runtimeName == name)
            return language.libraryLocale;
    return {};
}

bool SetRuntimeLocale(std::string_view name)
{
    {
        // Asking again for the locale in force changes nothing.
        std::lock_guard lock(g_mutex);
        // Checked under the lock, but the new locale is built outside it, so a slow newlocale does
        // not hold up formatting calls.
        if (g_current && g_current->name == name)
            return true;
    }
    const std::string library = RuntimeLocaleLibraryName(name);
    std::shared_ptr<const Locale> next;
    if (!library.empty())
        next = MakeLocale(library.c_str(), name);
    // found is false both for an unknown name (library empty) and for a locale that newlocale
    // could not make.
    const bool found = next && next->handle;
    // A locale the C library lacks leaves "C" in force.
    if (!found)
        next = MakeLocale("C", "C");
    std::shared_ptr<const Locale> previous;
    {
        std::lock_guard lock(g_mutex);
        // Readers that copied the old pointer before this keep that locale alive until they
        // finish.
        previous = std::exchange(g_current, next);
    }
    // The previous locale is freed here, outside the lock, or later by the
    // last formatting call still using it.
    return found;
}

std::wstring RuntimeDecimalPoint()
{
    const auto locale = CurrentLocale();
    if (!locale->handle)
        return L".";
    const char* radix = nl_langinfo_l(RADIXCHAR, locale->handle);
    if (!radix || !*radix)
        return L".";
    return FromUtf8(radix);
}

std::wstring RuntimeFormatTime(const char* format, const std::tm& time, std::size_t maxChars)
{
    const auto locale = CurrentLocale();
    if (!locale->handle || maxChars == 0)
        return {};
    // A UTF-8 character takes at most four bytes.
    std::string buffer(maxChars * 4, '\0');
    const std::size_t n = strftime_l(buffer.data(), buffer.size(), format, &time, locale->handle);
    if (n == 0)
        return {};
    buffer.resize(n);
    std::wstring text = FromUtf8(buffer);
    // A text of maxChars characters or more gives nothing rather than a
    // date cut short.
    if (text.size() >= maxChars)
        return {};
    return text;
}

std::uint16_t LanguageIdOfLocaleName(std::string_view name)
{
    // language[_territory][.codeset][@modifier]
    const std::size_t end = std::min(name.find_first_of(".@"), name.size());
    const std::string_view base = name.substr(0, end);
    const std::size_t underscore = base.find('_');
    const std::string language = Lower(base.substr(0, underscore));
    const std::string territory =
        underscore == std::string_view::npos ? std::string() : Upper(base.substr(underscore + 1));
    // An empty language, as in "" or "_US", matches nothing.
    if (language.empty())
        return 0;
    std::uint16_t main = 0;
    // The whole table is scanned. An exact territory match returns at once; otherwise the
    // language's main id is kept. "fr_CA@euro" gives the fr/CA entry and "de_XX" the main de
    // entry. "C" and "POSIX" lowercase to "c" and "posix", match no entry and give 0.
    for (const LanguageId& entry : LANGUAGE_IDS) {
        if (entry.language != language)
            continue;
        if (entry.territory.empty())
            main = entry.id;
        else if (entry.territory == territory)
            return entry.id;
    }
    return main;
}

std::uint16_t UserDefaultUILanguage()
{
    // Only the first non-empty variable counts, even when it names no known language: with LC_ALL
    // unset, LC_MESSAGES="C" and LANG="de_DE", the result is 0.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return LanguageIdOfLocaleName(value);
    }
    return 0;
}

} // namespace platform
