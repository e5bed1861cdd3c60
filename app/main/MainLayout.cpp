/*
 * Holds the template rectangles of the main window's placed controls and the widget-free
 * arithmetic the layout pass applies to them. A rectangle is looked up by identifier and scaled
 * from the 380-unit template to the client size, and a text that overflows its control is
 * shortened with "..". ApplySizeRules grows the window's outer rectangle to the minimum and pulls
 * it back onto the screen at the same size. It then compares the size with the last applied one to
 * decide whether the window must be moved.
 */
#include "app/main/MainLayout.h"

#include "app/main/MainControls.h"
#include "pictures/ControlMath.h"

// Some entries share a rectangle: the item and value state panels both lie at 100, 55, 140 × 12
// over the top of the results panel, and the two logos both lie at 7, 7.
const std::array<TemplateControl, MAIN_LAYOUT_COUNT> MAIN_LAYOUT = {{
    {IDC_LOAD, 255, 55, 55, 40},
    {IDC_PRINT, 320, 55, 55, 40},
    {IDC_PREVIEW, 320, 105, 55, 40},
    {IDC_EXPORT, 320, 155, 55, 40},
    {IDC_LANGUAGE, 320, 205, 55, 40},
    {IDC_COMMENT, 320, 255, 55, 40},
    {IDC_QUIT, 320, 305, 55, 40},
    {IDC_FIGURE, 257, 100, 55, 15},
    {IDC_AUTO_PRINT_ON, 257, 135, 55, 15},
    {IDC_AUTO_PRINT_OFF, 257, 152, 55, 15},
    {IDC_PAPER_0, 257, 195, 55, 15},
    {IDC_PAPER_1, 257, 212, 55, 15},
    {IDC_PROGRESS, 145, 360, 100, 10},
    {IDC_PANEL_CONDITIONS, 10, 55, 80, 112},
    {IDC_PANEL_ITEM, 100, 55, 140, 12},
    {IDC_PANEL_VALUE_STATE, 100, 55, 140, 12},
    {IDC_PANEL_RESULTS, 100, 55, 140, 112},
    {IDC_GRAPH_FRAME, 100, 175, 140, 140},
    {IDC_FRAME_LEFT, 7, 40, 85, 305},
    {IDC_FRAME_MIDDLE, 95, 40, 150, 305},
    {IDC_FRAME_LOAD, 250, 40, 65, 80},
    {IDC_FRAME_AUTO_PRINT, 250, 120, 65, 60},
    {IDC_FRAME_PAPER, 250, 180, 65, 60},
    {IDC_CAPTION_LEFT, 12, 40, 10, 10},
    {IDC_CAPTION_MIDDLE, 100, 40, 10, 10},
    {IDC_CAPTION_LOAD, 255, 40, 10, 10},
    {IDC_CAPTION_AUTO_PRINT, 255, 120, 10, 10},
    {IDC_CAPTION_PAPER, 255, 180, 10, 10},
    {IDC_LOGO, 7, 7, 100, 20},
    {IDC_LOGO_OLD, 7, 7, 100, 20},
    {IDC_NOTICE, 7, 360, 368, 10},
    {IDC_REVISION, 319, 16, 60, 10},
    {IDC_RULE, 10, 30, 365, 5},
}};

const TemplateControl* FindTemplateControl(int id)
{
    // A linear search returning the first match; an identifier that is not in the table, such as
    // IDC_GRAPH_SOURCE, gives nullptr.
    for (const TemplateControl& c : MAIN_LAYOUT)
        if (c.id == id)
            return &c;
    return nullptr;
}

LayoutRect ScaleTemplateRect(const TemplateControl& c, int clientWidth, int clientHeight)
{
    const double sx = static_cast<double>(clientWidth) / MAIN_TEMPLATE_SIZE;
    const double sy = static_cast<double>(clientHeight) / MAIN_TEMPLATE_SIZE;
    // Right and bottom are scaled from x + width rather than adding a scaled width, so neighbours
    // sharing an edge meet exactly. IDC_LOAD (x 255, width 55) in a 570-pixel client gives sx 1.5,
    // left 382 and right 465.
    return {static_cast<int>(c.x * sx), static_cast<int>(c.y * sy), static_cast<int>((c.x + c.width) * sx),
            static_cast<int>((c.y + c.height) * sy)};
}

std::wstring FitText(const std::wstring& text, int width, const std::function<int(const std::wstring&)>& measure)
{
    if (measure(text) <= width)
        return text;
    // room keeps space for the dots. With 6-pixel characters, width 30 and "Results" (42), room is
    // 18, so the loop stops at "Res" and the result is "Res..".
    const int room = width - measure(L"..");
    std::wstring fitted = text;
    while (measure(fitted) > room) {
        // With room below 1, not even an empty prefix fits beside the dots, so only ".." is
        // returned, even though it is wider than width.
        if (room < 1 || measure(fitted) < 1) {
            fitted.clear();
            break;
        }
        fitted.pop_back();
    }
    return fitted + L"..";
}

bool ApplySizeRules(LayoutRect& window, int minimumWidth, int minimumHeight, const ScreenClamp& clampToScreen,
                    LayoutRect& lastApplied, bool force)
{
    bool changed = false;
    // Grow to the minimum.
    if (window.Width() < minimumWidth) {
        // Growth keeps left and top and moves right and bottom: a 250 × 350 window with minimum
        // 300 becomes 300 wide.
        window.right = window.left + minimumWidth;
        changed = true;
    }
    if (window.Height() < minimumHeight) {
        window.bottom = window.top + minimumHeight;
        changed = true;
    }
    // Keep the top-left corner on the screen. The whole window moves, so
    // pulling it back never makes it larger.
    int left = window.left, top = window.top;
    if (clampToScreen(left, top)) {
        // Right and bottom move by the same amount as left and top, so the size is kept: left 1900
        // pulled back to 1600 takes right down by 300 too.
        window = {left, top, window.right - (window.left - left), window.bottom - (window.top - top)};
        changed = true;
    }
    // A false return here leaves lastApplied as it was.
    if (window.Width() < minimumWidth || window.Height() < minimumHeight)
        return false;
    // Only a size differing from the last applied one counts; a pure move by the operator leaves
    // changed false.
    if (window.Width() != lastApplied.Width() || window.Height() != lastApplied.Height())
        changed = true;
    if (!changed && !force)
        return false;
    lastApplied = window;
    return true;
}

bool ApplySizeRules(LayoutRect& window, int minimumWidth, int minimumHeight, int screenWidth, int screenHeight,
                    LayoutRect& lastApplied, bool force)
{
    const platform::Size screen{screenWidth, screenHeight};
    // screen is captured by reference, which holds only for this call because the clamp is not
    // kept.
    return ApplySizeRules(
        window, minimumWidth, minimumHeight,
        [&screen](int& left, int& top) { return controlmath::ClampToScreen(left, top, screen); }, lastApplied, force);
}
