#pragma once
// Records every message box instead of showing it, and answers OK.
#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"
#include "results/LanguageTexts.h"

struct ShownBox {
    platform::HWND owner;
    std::wstring text;
    std::wstring caption;
    unsigned type;
};

class RecordingPresenter : public platform::IMessagePresenter {
public:
    RecordingPresenter() { previous_ = platform::SetMessagePresenter(this); }
    ~RecordingPresenter() override { platform::SetMessagePresenter(previous_); }

    int Show(platform::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) override
    {
        boxes.push_back({owner, text, caption, type});
        return platform::IDOK;
    }

    std::vector<ShownBox> boxes;

private:
    platform::IMessagePresenter* previous_ = nullptr;
};

// Language texts that name their own number: text n is "Ln".
inline LanguageTexts NumberedTexts()
{
    LanguageTexts texts;
    for (int n = 0; n < LANGUAGE_TEXT_COUNT; ++n)
        texts.Set(n, L"L" + std::to_wstring(n));
    return texts;
}
