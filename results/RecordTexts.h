#pragma once
// The texts that the result panels and the report both build from a
// record: the labelled condition lines and the parameters in the result
// slots. How each is laid out is the caller's.
#include <array>
#include <optional>
#include <string>

#include "common/LanguageTexts.h"
#include "common/MeasurementRecord.h"

struct LabelledText {
    std::wstring label;
    std::wstring value;
};

// The seven condition lines, labelled with language texts
// TEXT_CONDITION_FIRST onwards. separator: the runtime locale's decimal
// separator.
std::array<LabelledText, 7> ConditionTexts(const MeasurementRecord& record, const LanguageTexts& texts,
                                           const std::wstring& separator);

// The parameter shown in one result slot.
struct SlotText {
    bool used = false;
    std::optional<std::wstring> heading;  // the parameter group's text, for a parameter that has one
    std::wstring name;                    // the parameter's name ("RONp", ...)
    std::wstring value;                   // the slot's number with its unit text
};

// Slots 1 to 8 (index 0 to 7) for the record's result set; a later
// parameter in the same slot replaces an earlier one.
std::array<SlotText, RESULT_SLOT_COUNT> SlotTexts(const MeasurementRecord& record, const LanguageTexts& texts,
                                                  const std::wstring& separator);
