#pragma once
// What the system's dialogs call on: their child controls, found by control
// identifier, and the window services around them. Qt-free; the dialog is a
// QtDialog (QtDialog.h). Every call may come from a job thread: it runs on
// the GUI thread and returns when done, as a message sent to the window
// would. A missing dialog or control makes a call do nothing and read as
// empty (an empty rectangle, an empty text, unchecked).
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class QtDialog;

// Rectangles are (left, top, right, bottom) in pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Colours are 0x00BBGGRR values.
using COLORREF = std::uint32_t;

// A font as the dialogs ask for it. The first family is the face; the
// families after it cover the scripts the face lacks.
struct Font {
    std::vector<std::wstring> families;
    // Character height in pixels (the em size, without the line gap). Below
    // 1 the font measures 0; a control given it draws at the smallest size.
    int height = 0;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    friend bool operator==(const Font&, const Font&) = default;
};

// Colour kinds of a control-colour request.
constexpr int CTLCOLOR_EDIT = 1;
constexpr int CTLCOLOR_BTN = 3;
constexpr int CTLCOLOR_DLG = 4;
constexpr int CTLCOLOR_STATIC = 6;

// Check states of option buttons and check boxes.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// A button that paints its own faces (the bitmap buttons). The dialog lets
// it take the place of its template button (AttachControl).
class IBitmapButton {
public:
    virtual ~IBitmapButton() = default;
    // Five bitmap ids: disabled, pressed, hovered, focused, normal. The list
    // is not copied; it points into a constant table.
    virtual void SetImages(const int* images) = 0;
    virtual void SetCaption(const std::wstring& caption) = 0;
    // The caption font's families, face first.
    virtual void SetFontFace(const std::vector<std::wstring>& families) = 0;
    // The caption font's starting height in pixels.
    virtual void SetFontHeight(int height) = 0;
};

// Child controls. Rectangles are in the dialog's client coordinates.

bool HasControl(QtDialog* dialog, int id);
Rect ControlRect(QtDialog* dialog, int id);
// Moves and sizes the control; it is repainted with the next paint of the
// dialog (callers redraw when their whole pass is done).
void MoveControl(QtDialog* dialog, int id, const Rect& rect);
void ShowControl(QtDialog* dialog, int id, bool show);
bool IsControlVisible(QtDialog* dialog, int id);
void EnableControl(QtDialog* dialog, int id, bool enable);
bool IsControlEnabled(QtDialog* dialog, int id);
void SetControlText(QtDialog* dialog, int id, const std::wstring& text);
std::wstring ControlText(QtDialog* dialog, int id);
// Id 0 is the dialog itself.
void SetControlFont(QtDialog* dialog, int id, const Font& font, bool redraw);
Font ControlFont(QtDialog* dialog, int id);
void SetCheck(QtDialog* dialog, int id, int state);
int GetCheck(QtDialog* dialog, int id);
// The colour kind the control asks for: CTLCOLOR_STATIC for labels, frames
// and pictures, CTLCOLOR_EDIT for edits, CTLCOLOR_BTN for buttons,
// CTLCOLOR_DLG for id 0; -1 for a missing control.
int ColourKindOf(QtDialog* dialog, int id);
// Fills the control's background with colour from now on (opaque).
void SetControlBackground(QtDialog* dialog, int id, COLORREF colour);
void SetControlTextColour(QtDialog* dialog, int id, COLORREF colour);
void SetDialogBackground(QtDialog* dialog, COLORREF colour);
// Repaints the control (id 0: the whole dialog with its children) now.
void Redraw(QtDialog* dialog, int id);
// The child that takes the place of the control with that id: it gets its
// rectangle, visibility, enabled state, tab position and identifier, and
// the template control goes. The button must be a QWidget.
void AttachControl(QtDialog* dialog, int id, IBitmapButton* button);

// The dialog window.

// Outer rectangle (with the window frame) in screen coordinates.
Rect WindowRect(QtDialog* dialog);
void MoveWindow(QtDialog* dialog, const Rect& outer);
Rect ClientRect(QtDialog* dialog);
// A client rectangle in screen coordinates.
Rect ClientToScreen(QtDialog* dialog, const Rect& rect);

// Screen and system metrics.

// The available area of the dialog's screen (the primary screen for none),
// its height less one caption height.
Size ScreenSize(QtDialog* dialog);
// Height of a window caption (title bar) in pixels.
int CaptionHeight();
// The system caption font: its face and its height in pixels.
Font SystemCaptionFont();
// Vertical logical dots per inch of the dialog's screen.
int LogicalDpiY(QtDialog* dialog);

// Text.

// Width and height of the text on one line in the font; (0, 0) for a font
// of height below 1.
Size TextExtent(const Font& font, const std::wstring& text);

// Dialog units, from the template font's average character width and
// height: x × base width / 4, y × base height / 8, rounded.
Size DialogBaseUnits();
Rect MapDialogRect(const Rect& dialogUnits);

// Timers: the dialog's OnTimer runs on the GUI thread every interval.
void SetTimer(QtDialog* dialog, int id, int milliseconds);
void KillTimer(QtDialog* dialog, int id);

// The wait cursor over every window of the program; calls nest.
void BeginWaitCursor();
void EndWaitCursor();

} // namespace platform
