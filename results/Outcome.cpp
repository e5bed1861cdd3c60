#include "results/Outcome.h"

#include <array>

#include "platform/ui/MessageBox.h"

namespace {

// Language text numbers of the transport errors by status; -1 = no text.
constexpr std::array<int, 18> TRANSPORT_TEXTS = {
    -1, -1, -1, -1, -1, -1,  // 0 to 5
    89,                      // 6: the device could not be opened
    90,                      // 7
    -1, -1,                  // 8, 9
    91, 92, 93, 94, 95, 96, 97, 98};  // 10 to 17

// Language text numbers of the instrument errors by code; -1 = no text,
// -2 = the fixed frame error text. Codes 5 and 6 take 88 and 87.
constexpr int FRAME_ERROR = -2;
constexpr std::array<int, 7> INSTRUMENT_TEXTS = {-1, 84, 85, FRAME_ERROR, 86, 88, 87};

// " [n] " + text.
std::wstring Numbered(std::int32_t number, const std::wstring& text)
{
    return L" [" + std::to_wstring(number) + L"] " + text;
}

// The entry of a table for a code, empty for a code outside it.
template <std::size_t N>
std::wstring Entry(const std::array<int, N>& table, std::int32_t code, const LanguageTexts& texts)
{
    if (code < 0 || static_cast<std::size_t>(code) >= N)
        return {};
    const int n = table[static_cast<std::size_t>(code)];
    if (n == FRAME_ERROR)
        return L"FLAME ERROR";
    return n < 0 ? std::wstring() : texts[n];
}

} // namespace

std::int32_t CheckOutcome(std::int32_t status, const LinkStatus& link, const LanguageTexts& texts,
                          platform::HWND owner)
{
    if (status == 0)
        return 0;
    if (link.code != 0)
        ShowInstrumentError(link, texts, owner);
    else
        ShowTransportError(status, link, texts, owner);
    return status;
}

void ShowTransportError(std::int32_t status, const LinkStatus& link, const LanguageTexts& texts,
                        platform::HWND owner)
{
    const std::int32_t code = status < 0 ? 0 : status;
    platform::MessageBox(owner, Numbered(code, Entry(TRANSPORT_TEXTS, code, texts)),
                         Numbered(link.step, L"Comm. Err."), platform::MB_OK);
}

void ShowInstrumentError(const LinkStatus& link, const LanguageTexts& texts, platform::HWND owner)
{
    platform::MessageBox(owner, Numbered(link.code, Entry(INSTRUMENT_TEXTS, link.code, texts)),
                         Numbered(link.step, L"Con. Err."), platform::MB_OK);
}
