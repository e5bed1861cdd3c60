#pragma once
// The program's message-box presenter: a QMessageBox on the GUI thread,
// owned by the owner window when that is a widget. A call from a job
// thread waits until the operator has answered.
#include "platform/ui/MessageBox.h"

namespace platform {

class QtMessagePresenter : public IMessagePresenter {
public:
    int Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) override;
};

} // namespace platform
