#pragma once
// The sixteen languages of the program, by language index: the one table
// that the settings files, the runtime locale and the fonts all read.
#include <array>
#include <cstddef>

namespace platform {

struct LanguageInfo {
    const char* runtimeName;     // the system's runtime locale name
    const char* libraryLocale;   // the C library's UTF-8 locale behind it
    const wchar_t* iniKey;       // its key in Language.ini
    // The CJK family its texts need, or null for a language that the
    // Latin families cover.
    const wchar_t* cjkFamily;
};

inline constexpr std::array<LanguageInfo, 16> LANGUAGES = {{
    {"japanese", "ja_JP.UTF-8", L"JAPANESE", L"Noto Sans CJK JP"},
    {"english", "en_US.UTF-8", L"ENGLISH", nullptr},
    {"german", "de_DE.UTF-8", L"GERMAN", nullptr},
    {"french", "fr_FR.UTF-8", L"FRANCAIS", nullptr},
    {"italian", "it_IT.UTF-8", L"ITALIAN", nullptr},
    {"spanish", "es_ES.UTF-8", L"SPANISH", nullptr},
    {"portuguese", "pt_PT.UTF-8", L"PORTUGUESE", nullptr},
    {"korean", "ko_KR.UTF-8", L"KOREAN", L"Noto Sans CJK KR"},
    {"chinese-traditional", "zh_TW.UTF-8", L"TAIWANESE", L"Noto Sans CJK TC"},
    {"chinese-simplified", "zh_CN.UTF-8", L"CHINESE", L"Noto Sans CJK SC"},
    {"czech", "cs_CZ.UTF-8", L"CZECH", nullptr},
    {"polish", "pl_PL.UTF-8", L"POLISH", nullptr},
    {"hungarian", "hu_HU.UTF-8", L"HUNGARIAN", nullptr},
    {"turkish", "tr_TR.UTF-8", L"TURKISH", nullptr},
    {"swedish", "sv_SE.UTF-8", L"SWEDISH", nullptr},
    {"dutch", "nl_NL.UTF-8", L"DUTCH", nullptr},
}};

constexpr int LANGUAGE_COUNT = static_cast<int>(LANGUAGES.size());
constexpr int LANGUAGE_JAPANESE = 0;
constexpr int LANGUAGE_ENGLISH = 1;

// The Language.ini keys in language order, as the settings reader takes
// its keys.
inline constexpr std::array<const wchar_t*, LANGUAGES.size()> LANGUAGE_INI_KEYS = [] {
    std::array<const wchar_t*, LANGUAGES.size()> keys{};
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i)
        keys[i] = LANGUAGES[i].iniKey;
    return keys;
}();

} // namespace platform
