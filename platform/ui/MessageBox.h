#pragma once
// Message boxes go through one presenter. The program installs one that
// shows a real dialog on the GUI thread; tests install one that records the
// text and caption and answers as told. Without a presenter the box is
// written to the log ("caption: text") and answered with its default
// button, so a command-line tool never blocks on a box nobody can see.
#include <string>
#include "platform/ui/Window.h"

namespace platform {

// Button and icon flags, with the numeric values the system uses.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_OKCANCEL = 0x0001;
constexpr unsigned MB_YESNOCANCEL = 0x0003;
constexpr unsigned MB_YESNO = 0x0004;
constexpr unsigned MB_ICONERROR = 0x0010;
constexpr unsigned MB_ICONQUESTION = 0x0020;
constexpr unsigned MB_ICONWARNING = 0x0030;
constexpr unsigned MB_ICONINFORMATION = 0x0040;
constexpr unsigned MB_TOPMOST = 0x00040000;
constexpr unsigned MB_TYPEMASK = 0x000F;
constexpr unsigned MB_ICONMASK = 0x00F0;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class IMessagePresenter {
public:
    virtual ~IMessagePresenter() = default;
    // Blocks until the box is answered; returns IDOK, IDYES, ...
    virtual int Show(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type) = 0;
};

// Installs the presenter for the whole process (nullptr restores the
// standard-error fallback). Returns the previous one.
IMessagePresenter* SetMessagePresenter(IMessagePresenter* presenter);

int MessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, unsigned type);

} // namespace platform
