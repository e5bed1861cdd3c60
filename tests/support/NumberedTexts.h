#pragma once
// Language texts that name their own number: text n is "Ln", so a test sees
// which text a builder took.
#include <string>

#include "common/LanguageTexts.h"

namespace kvtest {

inline LanguageTexts NumberedTexts()
{
    LanguageTexts texts;
    for (int n = 0; n < LANGUAGE_TEXT_COUNT; ++n)
        texts.Set(n, L"L" + std::to_wstring(n));
    return texts;
}

} // namespace kvtest
