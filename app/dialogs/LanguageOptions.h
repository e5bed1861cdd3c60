#pragma once
// The language dialog's sixteen option buttons, by language index. The
// option identifiers are not in index order; this table is the one mapping
// from index to option, and also the order in which the options stand.
#include <array>

#include "common/ControlIds.h"

struct LanguageOption {
    int optionId;
    int textNumber;                // language text of its caption
    const wchar_t* templateCaption;  // shown while that text is empty
};

inline constexpr std::array<LanguageOption, 16> LANGUAGE_OPTIONS = {{
    {1100, 21, L"Japanese"},
    {1101, 22, L"English"},
    {1103, 23, L"German"},
    {1102, 24, L"Francais"},
    {1104, 25, L"Italian"},
    {1105, 26, L"Spanish"},
    {1108, 27, L"Portuguese"},
    {1110, 28, L"Korean"},
    {1109, 29, L"Taiwanese"},
    {1111, 30, L"Chinese"},
    {1112, 31, L"Czech"},
    {1114, 32, L"Poland"},
    {1113, 33, L"Hungalian"},
    {1115, 34, L"Turkish"},
    {1107, 35, L"Sweden"},
    {1106, 36, L"Dutch(Netherland)"},
}};

// Language text of the dialog's caption, and its template caption.
constexpr int LANGUAGE_CAPTION_TEXT = 3;
inline constexpr wchar_t LANGUAGE_TEMPLATE_CAPTION[] = L"BILINGUAL";

// The language index of an option button; -1 for any other control.
constexpr int LanguageOfOption(int optionId)
{
    for (int i = 0; i < static_cast<int>(LANGUAGE_OPTIONS.size()); ++i)
        if (LANGUAGE_OPTIONS[static_cast<std::size_t>(i)].optionId == optionId)
            return i;
    return -1;
}

// Every option 1100 to 1115 belongs to exactly one language, and the
// captions are language texts 21 to 36 in index order.
constexpr bool LanguageOptionsAreComplete()
{
    for (int id = IDC_LANGUAGE_FIRST_OPTION; id <= IDC_LANGUAGE_LAST_OPTION; ++id) {
        int uses = 0;
        for (const LanguageOption& o : LANGUAGE_OPTIONS)
            uses += o.optionId == id;
        if (uses != 1)
            return false;
    }
    for (std::size_t i = 0; i < LANGUAGE_OPTIONS.size(); ++i)
        if (LANGUAGE_OPTIONS[i].textNumber != 21 + static_cast<int>(i))
            return false;
    return true;
}
static_assert(LanguageOptionsAreComplete());
static_assert(LanguageOfOption(1108) == 6 && LanguageOfOption(1106) == 15 && LanguageOfOption(300) == -1);
