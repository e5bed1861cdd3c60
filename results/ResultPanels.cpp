/*
 * Turns a record into the four result panel texts. The condition and slot texts come from
 * RecordTexts and are joined into CR LF lines, while the item and value-state texts come straight
 * from CDoc. FillResultPanels is the only entry point, and it builds nothing for a record whose
 * values[1] leads with 0.
 */
#include "results/ResultPanels.h"

#include <array>

#include "common/CodeTables.h"
#include "common/Integers.h"
#include "results/CDoc.h"
#include "results/RecordTexts.h"

namespace {

std::wstring ConditionsText(const MeasurementRecord& record, const LanguageTexts& texts,
                            const std::wstring& separator)
{
    std::array<std::wstring, 7> lines;
    const auto conditions = ConditionTexts(record, texts, separator);
    // Each line is "label value". It is never empty, so all seven lines reach JoinLines.
    for (std::size_t k = 0; k < lines.size(); ++k)
        lines[k] = conditions[k].label + L" " + conditions[k].value;
    return CDoc::JoinLines(lines);
}

// One line per slot in use: heading (when the parameter has one), name,
// value and unit. Slots nobody fills give no line.
std::wstring ResultsText(const MeasurementRecord& record, const LanguageTexts& texts,
                         const std::wstring& separator)
{
    std::array<std::wstring, RESULT_SLOT_COUNT> lines;
    const auto slots = SlotTexts(record, texts, separator);
    // An unused slot keeps an empty line, which JoinLines drops, so the text has no blank lines.
    for (std::size_t s = 0; s < lines.size(); ++s) {
        if (!slots[s].used)
            continue;
        lines[s] = (slots[s].heading ? *slots[s].heading + L" " : std::wstring()) + slots[s].name + L" "
                   + slots[s].value;
    }
    return CDoc::JoinLines(lines);
}

} // namespace

std::optional<ResultPanelTexts> FillResultPanels(const MeasurementRecord& record, const LanguageTexts& texts,
                                                 const std::wstring& separator)
{
    // When the leading integer of values[1] is 0, the panels are left as they are.
    if (LeadingInteger(record.values[1]) == 0)
        return std::nullopt;
    ResultPanelTexts panels;
    panels.valueState = CDoc::ValueStateText(record, texts);
    panels.conditions = ConditionsText(record, texts, separator);
    // The item's label is language text ITEM_TEXT_FIRST plus the record's item code.
    panels.item = texts[codes::ITEM_TEXT_FIRST + record.codes[codes::CODE_ITEM]] + L" " +
                  CDoc::ItemValueText(record, texts, separator);
    panels.results = ResultsText(record, texts, separator);
    return panels;
}
