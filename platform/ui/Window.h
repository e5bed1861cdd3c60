#pragma once
// A window as the system's own code sees it: something that can be sent a
// message (the caller waits until it is handled on the GUI thread) or posted
// one (queued). The main dialog implements it on Qt; tests implement it to
// record what a job reports. A null handle is a valid "no window".
#include <cstdint>

namespace platform {

class IWindow {
public:
    virtual ~IWindow() = default;
    // Synchronous: returns after the GUI thread has handled the message.
    virtual std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
    // Asynchronous: queued for the GUI thread.
    virtual void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

using HWND = IWindow*;

constexpr unsigned WM_USER = 0x0400;

} // namespace platform
