#pragma once
// The 105 user-interface texts of the current language, numbered 0 to 104.
// Empty until the language workbook has been read; a number outside the
// range reads as the empty text.
#include <array>
#include <string>

constexpr int LANGUAGE_TEXT_COUNT = 105;

class LanguageTexts {
public:
    const std::wstring& operator[](int n) const
    {
        static const std::wstring empty;
        return (n >= 0 && n < LANGUAGE_TEXT_COUNT) ? texts_[static_cast<std::size_t>(n)] : empty;
    }
    void Set(int n, std::wstring text)
    {
        if (n >= 0 && n < LANGUAGE_TEXT_COUNT)
            texts_[static_cast<std::size_t>(n)] = std::move(text);
    }
    void Clear() { texts_.fill({}); }

private:
    std::array<std::wstring, LANGUAGE_TEXT_COUNT> texts_{};
};
