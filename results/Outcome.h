#pragma once
// The outcome check of a load: decides whether the load counts and, when
// it does not, tells the operator what failed in a message box whose
// caption names the command step.
#include <cstdint>
#include <string>

#include "common/LinkStatus.h"
#include "platform/ui/Window.h"
#include "common/LanguageTexts.h"

// Returns status unchanged. 0 shows nothing; otherwise the instrument error
// when the link's code is not 0, else the transport error. The caller goes
// on with the measurement only when the result is 0.
std::int32_t CheckOutcome(std::int32_t status, const LinkStatus& link, const LanguageTexts& texts,
                          platform::HWND owner);

// " [status] text" with caption " [step] Comm. Err."; a negative status
// counts as 0, a status beyond the table has no text.
void ShowTransportError(std::int32_t status, const LinkStatus& link, const LanguageTexts& texts,
                        platform::HWND owner);

// " [code] text" with caption " [step] Con. Err."; a code beyond the table
// has no text.
void ShowInstrumentError(const LinkStatus& link, const LanguageTexts& texts, platform::HWND owner);
