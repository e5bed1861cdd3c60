#pragma once
// The one class through which a dialog measures and moves its child
// controls, sets their fonts, texts and check marks, answers colour
// requests and keeps its own size within the screen. Each dialog holds one
// and points it at itself. Moves do not repaint; callers redraw once their
// pass is done. The arithmetic is in ControlMath.h.
#include <span>
#include <string>

#include "platform/ui/Dialog.h"

// A control and its text, as the dialogs list them.
struct ControlText {
    int id = 0;
    std::wstring text;
};

class CControl {
public:
    using Rect = platform::Rect;
    using Size = platform::Size;

    CControl() = default;
    explicit CControl(platform::QtDialog* owner) : m_owner(owner) {}

    platform::QtDialog* m_owner = nullptr;  // the dialog whose controls it handles; not owned

    // Colour requests. On this platform a dialog asks once per control when
    // it sets its colours up (and again when they change), not per paint.

    // 1 when kind is CTLCOLOR_DLG and window is the owner.
    int IsDialogBackground(const platform::QtDialog* window, int kind) const;
    // For a static control (kind 6) whose id is listed: fills its background
    // with colour from now on and returns 1; otherwise 0 and nothing changes.
    int PaintStaticOpaque(int windowId, int kind, std::span<const int> ids, platform::COLORREF colour);

    // Fonts, texts, check marks.

    // The button takes over the owner's template button with that id and
    // draws the five faces of images.
    void AttachButton(platform::IBitmapButton& button, const int* images, int id);
    void SetFonts(const platform::Font& font, std::span<const int> ids);
    // Gives each button the caption face for the language (FontFaceFor)
    // with the families that cover its script.
    void SetButtonFaces(std::span<platform::IBitmapButton* const> buttons, int languageIndex);
    void SetTexts(std::span<const ControlText> texts);
    void SetCheck(int id, int state);

    // Measuring.

    // The control's rectangle in the owner's client coordinates.
    Rect ControlRect(int id) const;
    // The owner's outer window width and height.
    void OwnerSize(int& width, int& height) const;
    // The screen's width and its height less one caption.
    Size ScreenSize() const;
    // trunc(1.25 × the height of " " in the font + 1).
    int LineHeight(const platform::Font& font) const;
    // Index 0 main window, 1 comment dialog, 2 About box, 3 language
    // dialog; in pixels.
    Size MinimumSize(int index) const;

    // Moving (ControlMath.h says what each does to the rectangles).

    // Moves and sizes the control to rect (client coordinates), without
    // repainting it.
    void MoveControl(int id, const Rect& rect);
    void SetWidths(std::span<const ControlText> controls, int width);
    void SetWidths(std::span<const int> ids, int width);
    void SetHeights(std::span<const int> ids, int height, int limit);
    void StackBelow(std::span<const int> ids, int height);
    void PlaceBelowOrRight(int a, int b, int gap, int flag);
    void SpanFrom(int a, int b, int gap, int flag);
    void ExtendTo(int a, int b, int gap);
    void FitOwnerTo(int a, int b, int flag);

    // Keeping within the screen.

    // 1 (and the counter one lower) when the owner exceeds the screen and
    // the counter is above 0; else 0.
    int ShrinkStep(int& counter) const;
    // Lowers the pair to the screen's width and height; 1 when lowered.
    int ClampToScreen(int& first, int& second) const;
};
