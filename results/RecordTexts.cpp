/*
 * Builds the two sets of texts that describe a record, its seven labelled condition lines and the
 * parameters placed in its result slots, from the record's codes and values and the language
 * texts. Both functions return plain values, with numbers formatted by the separator given and
 * units looked up by CDoc. Laying them out is left to the callers.
 */
#include "results/RecordTexts.h"

#include "common/CodeTables.h"
#include "results/CDoc.h"

namespace {

// The language text that heads each parameter's group, -1 for none.
constexpr std::array<int, PARAMETER_COUNT> PARAMETER_HEADINGS = {
    71, -1, -1, -1, -1,      // P, RONp, FLTp, RONp*, FLTp*
    72, -1, -1, -1, -1,      // V, RONv, FLTv, RONv*, FLTv*
    73, -1, -1,              // MLA, RONq, RONq*
    74, -1, -1,              // MLA, FLTq, FLTq*
    75,                      // PC
    76, 76, 76, 76,          // DX, DY, DL, DA
    77, 78, 79, 80, 81,      // MAX, MIN, ANG, A1, A2
    82, 82, 82, 82};         // DX, DY, DL, DA

} // namespace

std::array<LabelledText, 7> ConditionTexts(const MeasurementRecord& record, const LanguageTexts& texts,
                                           const std::wstring& separator)
{
    using namespace codes;
    // The order here must match the labels below. Six values come from code tables and CDoc, while
    // the seventh is values[1] exactly as the record holds it, without the separator applied.
    const std::array<std::wstring, 7> values = {
        std::wstring(TableText(FILTER_TEXTS, record.codes[CODE_FILTER])),
        CDoc::BandText(record, texts),
        std::wstring(TableText(MAGNIFICATION_TEXTS, record.codes[CODE_MAGNIFICATION])),
        std::wstring(TableText(REFERENCE_CIRCLE_TEXTS, record.codes[CODE_REFERENCE_CIRCLE])),
        CDoc::ConditionValueText(record, texts, separator),
        std::wstring(TableText(ON_OFF_TEXTS, record.codes[CODE_ON_OFF])),
        record.values[1]};
    std::array<LabelledText, 7> lines;
    // Line k takes language text TEXT_CONDITION_FIRST + k as its label, so the seventh value pairs
    // with TEXT_CONDITION_FIRST + 6.
    for (std::size_t k = 0; k < lines.size(); ++k)
        lines[k] = {texts[TEXT_CONDITION_FIRST + static_cast<int>(k)], values[k]};
    return lines;
}

std::array<SlotText, RESULT_SLOT_COUNT> SlotTexts(const MeasurementRecord& record, const LanguageTexts& texts,
                                                  const std::wstring& separator)
{
    // The result set chooses one row of the slot table, and that row gives each parameter index
    // its slot number.
    const auto& row = record.slotTable[static_cast<std::size_t>(record.ResultSet())];
    std::array<SlotText, RESULT_SLOT_COUNT> slots;
    for (int p = 0; p < PARAMETER_COUNT; ++p) {
        const int s = row[static_cast<std::size_t>(p)];
        // A slot number of 0 or one above RESULT_SLOT_COUNT leaves the parameter out, and a slot
        // that no parameter names stays unused.
        if (s < 1 || s > RESULT_SLOT_COUNT)
            continue;
        SlotText& slot = slots[static_cast<std::size_t>(s - 1)];
        slot.used = true;
        const int heading = PARAMETER_HEADINGS[static_cast<std::size_t>(p)];
        slot.heading = heading < 0 ? std::nullopt : std::optional<std::wstring>(texts[heading]);
        slot.name = codes::TableText(codes::PARAMETER_NAMES, p);
        // Number and unit are taken by slot, not by parameter: slot 3 reads
        // values[VALUE_SLOT_FIRST + 2] with unit code CODE_SLOT_UNIT_FIRST + 2.
        slot.value = CDoc::FormatDecimal(record.values[static_cast<std::size_t>(VALUE_SLOT_FIRST + s - 1)], separator) + L" "
                     + CDoc::UnitText(texts, record.codes[static_cast<std::size_t>(codes::CODE_SLOT_UNIT_FIRST + s - 1)]);
    }
    return slots;
}
