#pragma once
// The texts of the main dialog's four result panels, built from the
// dialog's record. Putting them into the edit boxes is the window's job.
#include <optional>
#include <string>

#include "common/LanguageTexts.h"
#include "common/MeasurementRecord.h"

struct ResultPanelTexts {
    std::wstring conditions;  // 1500: seven condition lines, each ending in CR LF
    std::wstring item;        // 1501: measurement item and its main result
    std::wstring valueState;  // 1502: state of the condition value
    std::wstring results;     // 1503: one line per result slot in use
};

// The four texts, or nothing when the record's FR02 number (values[1]) is 0
// or not a number: the panels then keep what they show. separator is the
// runtime locale's decimal separator. The window writes the boxes in the
// order 1502, 1500, 1501, 1503.
std::optional<ResultPanelTexts> FillResultPanels(const MeasurementRecord& record, const LanguageTexts& texts,
                                                 const std::wstring& separator);
