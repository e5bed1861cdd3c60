/*
 * Gives a dialog one object for handling its child controls. Methods that touch controls look them
 * up by id in m_owner through the platform layer; the layout methods read current rectangles, hand
 * them to the pure functions in controlmath and move the results back. Nothing here repaints.
 */
#include "pictures/CControl.h"

#include <vector>

#include "pictures/ControlMath.h"
#include "pictures/WindowFonts.h"

using platform::Rect;
using platform::Size;

int CControl::IsDialogBackground(const platform::QtDialog* window, int kind) const
{
    // Only the owner itself counts; a null window or another dialog passes false.
    return controlmath::IsDialogBackground(window != nullptr && window == m_owner, kind);
}

int CControl::PaintStaticOpaque(int windowId, int kind, std::span<const int> ids, platform::COLORREF colour)
{
    // The colour is set on the control once, not per paint, so a 0 return leaves the control as it
    // was.
    if (!controlmath::PaintsStaticOpaque(kind, windowId, ids))
        return 0;
    platform::SetControlBackground(m_owner, windowId, colour);
    return 1;
}

void CControl::AttachButton(platform::IBitmapButton& button, const int* images, int id)
{
    platform::AttachControl(m_owner, id, &button);
    button.SetImages(images);
}

void CControl::SetFonts(const platform::Font& font, std::span<const int> ids)
{
    for (int id : ids)
        platform::SetControlFont(m_owner, id, font, true);
}

void CControl::SetButtonFaces(std::span<platform::IBitmapButton* const> buttons, int languageIndex)
{
    // Computed once for the language and shared by every button; null entries in the span are
    // skipped.
    const std::vector<std::wstring> families = CaptionFamiliesFor(languageIndex);
    for (platform::IBitmapButton* button : buttons)
        if (button)
            button->SetFontFace(families);
}

void CControl::SetTexts(std::span<const ControlText> texts)
{
    for (const ControlText& entry : texts)
        platform::SetControlText(m_owner, entry.id, entry.text);
}

void CControl::SetCheck(int id, int state)
{
    platform::SetCheck(m_owner, id, state);
}

Rect CControl::ControlRect(int id) const
{
    return platform::ControlRect(m_owner, id);
}

void CControl::OwnerSize(int& width, int& height) const
{
    const Rect outer = platform::WindowRect(m_owner);
    width = outer.Width();
    height = outer.Height();
}

Size CControl::ScreenSize() const
{
    return platform::ScreenSize(m_owner);
}

int CControl::LineHeight(const platform::Font& font) const
{
    // Following the rule trunc(1.25 × h + 1), a space 16 pixels high gives a line height of 21.
    return controlmath::LineHeightOf(platform::TextExtent(font, L" ").height);
}

Size CControl::MinimumSize(int index) const
{
    const Size units = controlmath::MinimumSizeInDialogUnits(index);
    // The minimum is kept in dialog units and mapped to pixels here, so it follows the dialog's
    // font scaling.
    const Rect pixels = platform::MapDialogRect({0, 0, units.width, units.height});
    return {pixels.Width(), pixels.Height()};
}

void CControl::MoveControl(int id, const Rect& rect)
{
    platform::MoveControl(m_owner, id, rect);
}

void CControl::SetWidths(std::span<const ControlText> controls, int width)
{
    for (const ControlText& entry : controls)
        MoveControl(entry.id, controlmath::WithWidth(ControlRect(entry.id), width));
}

void CControl::SetWidths(std::span<const int> ids, int width)
{
    for (int id : ids)
        MoveControl(id, controlmath::WithWidth(ControlRect(id), width));
}

void CControl::SetHeights(std::span<const int> ids, int height, int limit)
{
    for (int id : ids)
        MoveControl(id, controlmath::WithHeight(ControlRect(id), height, limit));
}

void CControl::StackBelow(std::span<const int> ids, int height)
{
    std::vector<Rect> rects;
    rects.reserve(ids.size());
    for (int id : ids)
        rects.push_back(ControlRect(id));
    // The first control is the anchor and is never moved; placing starts at index 1.
    const std::vector<Rect> stacked = controlmath::StackBelow(rects, height);
    for (std::size_t i = 1; i < ids.size(); ++i)
        MoveControl(ids[i], stacked[i]);
}

void CControl::PlaceBelowOrRight(int a, int b, int gap, int flag)
{
    MoveControl(b, controlmath::PlaceBelowOrRight(ControlRect(a), ControlRect(b), gap, flag));
}

void CControl::SpanFrom(int a, int b, int gap, int flag)
{
    MoveControl(b, controlmath::SpanFrom(ControlRect(a), ControlRect(b), gap, flag));
}

void CControl::ExtendTo(int a, int b, int gap)
{
    MoveControl(b, controlmath::ExtendTo(ControlRect(a), ControlRect(b), gap));
}

void CControl::FitOwnerTo(int a, int b, int flag)
{
    // Control a is turned into screen coordinates to match the owner's window rectangle, while b
    // stays in client coordinates.
    const Rect aOnScreen = platform::ClientToScreen(m_owner, ControlRect(a));
    const Rect owner = platform::WindowRect(m_owner);
    platform::MoveWindow(m_owner, controlmath::FitOwnerTo(owner, aOnScreen, ControlRect(b), flag));
}

int CControl::ShrinkStep(int& counter) const
{
    int width = 0, height = 0;
    OwnerSize(width, height);
    // Compares the owner's outer size with the screen; counter is the caller's budget of steps,
    // lowered only when a step is taken.
    return controlmath::ShrinkStep({width, height}, ScreenSize(), counter);
}

int CControl::ClampToScreen(int& first, int& second) const
{
    // Both values are lowered in place, first against the screen width, second against its height.
    return controlmath::ClampToScreen(first, second, ScreenSize());
}
