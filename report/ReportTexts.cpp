// The report's texts and names: pure, nothing is started.
#include "report/CCom.h"

#include <cmath>
#include <cstdint>

#include "common/CodeTables.h"
#include "results/CDoc.h"
#include "results/RecordTexts.h"

// Rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3; NaN gives 0, and values beyond the
// int32 range saturate to INT32_MAX or INT32_MIN.
std::int32_t CCom::RoundKey(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = value >= 0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
    // The bounds are tested before the cast because converting a double outside the int32 range is
    // undefined behaviour.
    if (rounded >= 2147483647.0)
        return INT32_MAX;
    if (rounded <= -2147483648.0)
        return INT32_MIN;
    return static_cast<std::int32_t>(rounded);
}

std::wstring CCom::ColumnName(wchar_t base, int offset)
{
    // Only single letters A to Z are produced: base 'E' with offset 3 gives position 7, "H"; a
    // position before A or past Z falls back to "A".
    const int position = (base - L'A') + offset;
    if (position < 0 || position > 25)
        return L"A";
    return std::wstring(1, static_cast<wchar_t>(L'A' + position));
}

std::wstring CCom::TemplateName(std::int32_t hasPicture, std::int32_t paperSize)
{
    static const wchar_t* const NAMES[4] = {L"Tornaview_1_1.xls", L"Tornaview_1_2.xls", L"Tornaview_2_1.xls",
                                            L"Tornaview_2_2.xls"};
    // hasPicture picks the upper pair and paperSize the member within it, each tested only as zero
    // or non-zero: hasPicture 1 with paperSize 0 gives index 2, Tornaview_2_1.xls.
    const int index = 2 * (hasPicture != 0 ? 1 : 0) + (paperSize != 0 ? 1 : 0);
    return NAMES[index];
}

ReportTexts CCom::FillTexts(const MeasurementRecord& r, const LanguageTexts& L, std::int32_t lineLimit,
                            const std::wstring& separator)
{
    using namespace codes;
    ReportTexts t;
    // Titles and comments: date, work name, operator, comment lines.
    t.title[0] = L[TEXT_DATE_TIME];
    t.comment[0] = CDoc::DateTimeText(r.stamps[0]);
    t.title[1] = r.texts[0];
    t.comment[1] = r.texts[8];
    t.title[2] = r.texts[1];
    t.comment[2] = r.texts[9];
    for (int i = 0; i < 6; ++i) {
        // Slots 3 to 8 at or beyond lineLimit keep empty texts, so a limit of 0 leaves all six
        // empty.
        if (i < lineLimit) {
            t.title[static_cast<std::size_t>(3 + i)] = r.texts[static_cast<std::size_t>(2 + i)];
            t.comment[static_cast<std::size_t>(3 + i)] = r.texts[static_cast<std::size_t>(10 + i)];
        }
    }
    // Conditions.
    const auto conditions = ConditionTexts(r, L, separator);
    for (std::size_t k = 0; k < conditions.size(); ++k) {
        t.title[9 + k] = conditions[k].label;
        t.comment[9 + k] = conditions[k].value;
    }
    // The measurement item and its main value.
    const std::int32_t item = r.codes[CODE_ITEM];
    // An item code outside 0 to ITEM_COUNT - 1 leaves the title empty while the value text is
    // still filled.
    t.title[16] = (item >= 0 && item < ITEM_COUNT) ? L[ITEM_TEXT_FIRST + item] : std::wstring{};
    t.comment[16] = CDoc::ItemValueText(r, L, separator);
    t.title[17] = L[TEXT_JUDGEMENT];
    t.comment[17] = CDoc::ValueStateText(r, L);
    // The parameters in their result slots.
    const auto slots = SlotTexts(r, L, separator);
    for (std::size_t s = 0; s < slots.size(); ++s) {
        // Unused slots keep empty texts; a slot without a heading gets a title that starts with a
        // space.
        if (!slots[s].used)
            continue;
        t.title[18 + s] = slots[s].heading.value_or(std::wstring()) + L" " + slots[s].name;
        t.comment[18 + s] = slots[s].value;
    }
    t.other = {L[TEXT_REPORT_TITLE], L[TEXT_RESULTS], L[TEXT_CONDITIONS], L[TEXT_COMMENT]};
    return t;
}
