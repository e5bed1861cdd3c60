#pragma once
// The arithmetic of the main window's layout pass, without widgets: the
// template rectangles of the 33 controls it places, their scaling to a
// client size, fitting a text into a width with "..", and the size rules
// that keep the window within its minimum and on the screen.
#include <array>
#include <functional>
#include <string>

#include "platform/ui/Dialog.h"

// A control's rectangle in client pixels: the window services' own.
using LayoutRect = platform::Rect;

// A control's rectangle in the template, in dialog units.
struct TemplateControl {
    int id;
    int x, y, width, height;
};

constexpr int MAIN_TEMPLATE_SIZE = 380;   // the template is 380 × 380 dialog units
constexpr int MAIN_MINIMUM_SIZE = 300;    // the window's minimum, both ways
constexpr int MAIN_LAYOUT_COUNT = 33;

// The controls the pass places, in its order.
extern const std::array<TemplateControl, MAIN_LAYOUT_COUNT> MAIN_LAYOUT;
const TemplateControl* FindTemplateControl(int id);

// left = trunc(x × sx), right = trunc((x + width) × sx), likewise down,
// with sx = clientWidth / 380 and sy = clientHeight / 380.
LayoutRect ScaleTemplateRect(const TemplateControl& control, int clientWidth, int clientHeight);

// The text unchanged when it is at most width wide; otherwise as many of
// its leading characters as fit with ".." after them (only ".." when not
// even one does). measure gives a text's width in pixels.
std::wstring FitText(const std::wstring& text, int width, const std::function<int(const std::wstring&)>& measure);

// Keeps a window's top-left corner on the screen: lowers left and top
// where they lie beyond the screen; 1 when anything was lowered (the
// dialog's CControl::ClampToScreen).
using ScreenClamp = std::function<int(int& left, int& top)>;

// The size rules of the main window. window is its outer rectangle on the
// screen; it comes back as it must be. lastApplied is the rectangle the
// rules applied last (updated when they move the window). Returns true
// when the window must be moved to window: it changed (grown to the
// minimum, pulled back whole onto the screen, or another size than last
// time), or force is set. A pure move by the operator is no change.
bool ApplySizeRules(LayoutRect& window, int minimumWidth, int minimumHeight, const ScreenClamp& clampToScreen,
                    LayoutRect& lastApplied, bool force);
// The same on a screen of screenWidth × screenHeight.
bool ApplySizeRules(LayoutRect& window, int minimumWidth, int minimumHeight, int screenWidth, int screenHeight,
                    LayoutRect& lastApplied, bool force);
