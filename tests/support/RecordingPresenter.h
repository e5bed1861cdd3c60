#pragma once
// A message-box presenter for tests: while it lives it is the process's
// presenter; it records every box and answers with a fixed button.
#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"

namespace kvtest {

struct ShownBox {
    platform::HWND owner;
    std::wstring text;
    std::wstring caption;
    unsigned type;
};

class CMessageRecorder : public platform::IMessagePresenter {
public:
    CMessageRecorder() { previous_ = platform::SetMessagePresenter(this); }
    ~CMessageRecorder() override { platform::SetMessagePresenter(previous_); }
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    int Show(platform::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) override
    {
        boxes.push_back({owner, text, caption, type});
        return answer;
    }

    std::vector<ShownBox> boxes;
    int answer = platform::IDOK;

private:
    platform::IMessagePresenter* previous_ = nullptr;
};

} // namespace kvtest
