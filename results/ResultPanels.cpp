#include "results/ResultPanels.h"

#include <array>

#include "common/CodeTables.h"
#include "results/CDoc.h"

namespace {

constexpr int CONDITION_LABEL_FIRST = 37;  // labels of the condition lines, 37 to 43

// The language text that labels each parameter's group, -1 for none.
constexpr std::array<int, PARAMETER_COUNT> PARAMETER_PREFIXES = {
    71, -1, -1, -1, -1,      // P, RONp, FLTp, RONp*, FLTp*
    72, -1, -1, -1, -1,      // V, RONv, FLTv, RONv*, FLTv*
    73, -1, -1,              // MLA, RONq, RONq*
    74, -1, -1,              // MLA, FLTq, FLTq*
    75,                      // PC
    76, 76, 76, 76,          // DX, DY, DL, DA
    77, 78, 79, 80, 81,      // MAX, MIN, ANG, A1, A2
    82, 82, 82, 82};         // DX, DY, DL, DA

std::wstring ConditionsText(const MeasurementRecord& record, const LanguageTexts& texts,
                            const std::wstring& separator)
{
    const std::array<std::wstring, 7> values = {
        std::wstring(codes::TableText(codes::FILTER_TEXTS, record.codes[codes::CODE_FILTER])),
        CDoc::BandText(record, texts),
        std::wstring(codes::TableText(codes::MAGNIFICATION_TEXTS, record.codes[codes::CODE_MAGNIFICATION])),
        std::wstring(codes::TableText(codes::REFERENCE_CIRCLE_TEXTS, record.codes[codes::CODE_REFERENCE_CIRCLE])),
        CDoc::ConditionValueText(record, texts, separator),
        std::wstring(codes::TableText(codes::ON_OFF_TEXTS, record.codes[codes::CODE_ON_OFF])),
        record.values[1]};
    std::array<std::wstring, 7> lines;
    for (std::size_t k = 0; k < lines.size(); ++k)
        lines[k] = texts[CONDITION_LABEL_FIRST + static_cast<int>(k)] + L" " + values[k];
    return CDoc::JoinLines(lines);
}

std::wstring ResultsText(const MeasurementRecord& record, const LanguageTexts& texts,
                         const std::wstring& separator)
{
    const auto& slots = record.slotTable[static_cast<std::size_t>(CDoc::ResultSetOf(record))];
    // lines[s - 1] is result slot s; a later parameter in the same slot
    // replaces an earlier one. Slots nobody fills stay empty and give no
    // line.
    std::array<std::wstring, RESULT_SLOT_COUNT> lines;
    for (int p = 0; p < PARAMETER_COUNT; ++p) {
        const int s = slots[static_cast<std::size_t>(p)];
        if (s < 1 || s > RESULT_SLOT_COUNT)
            continue;
        const int prefix = PARAMETER_PREFIXES[static_cast<std::size_t>(p)];
        std::wstring line = prefix < 0 ? std::wstring() : texts[prefix] + L" ";
        line += codes::TableText(codes::PARAMETER_NAMES, p);
        line += L" " + CDoc::FormatDecimal(record.values[static_cast<std::size_t>(2 + s)], separator);
        line += L" " + texts[codes::UNIT_TEXT_FIRST + record.codes[static_cast<std::size_t>(8 + s)]];
        lines[static_cast<std::size_t>(s - 1)] = std::move(line);
    }
    return CDoc::JoinLines(lines);
}

} // namespace

std::optional<ResultPanelTexts> FillResultPanels(const MeasurementRecord& record, const LanguageTexts& texts,
                                                 const std::wstring& separator)
{
    if (CDoc::IntegerOf(record.values[1]) == 0)
        return std::nullopt;
    ResultPanelTexts panels;
    panels.valueState = CDoc::ValueStateText(record, texts);
    panels.conditions = ConditionsText(record, texts, separator);
    panels.item = texts[codes::ITEM_TEXT_FIRST + record.codes[codes::CODE_ITEM]] + L" " +
                  CDoc::ItemValueText(record, texts, separator);
    panels.results = ResultsText(record, texts, separator);
    return panels;
}
