#pragma once
// The 105 user-interface texts of the current language, numbered 0 to 104.
// Empty until the language workbook has been read; a number outside the
// range reads as the empty text.
#include <array>
#include <string>

constexpr int LANGUAGE_TEXT_COUNT = 105;

// The texts that the panels, the reports and the record name by number.
constexpr int TEXT_COMMENT = 4;
constexpr int TEXT_CONDITIONS = 11;
constexpr int TEXT_RESULTS = 12;
constexpr int TEXT_DATE_TIME = 13;
constexpr int TEXT_WORK_NAME_TITLE = 14;
constexpr int TEXT_OPERATOR_TITLE = 15;
// The labels of the seven condition lines, in order: filter, band,
// magnification, reference circle, condition value, on/off condition and
// the data number.
constexpr int TEXT_CONDITION_FIRST = 37;
constexpr int TEXT_JUDGEMENT = 62;
constexpr int TEXT_REPORT_TITLE = 63;
constexpr int TEXT_EXPORT_QUESTION = 83;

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
