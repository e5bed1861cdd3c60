#pragma once
// The arithmetic of laying out a dialog's controls: rectangles, stacking,
// fitting a window within the screen, shortening a text to a width. Pure
// functions without a window, so every rule is testable without a display;
// CControl reads the rectangles, asks these and moves the controls.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace controlmath {

using platform::Rect;
using platform::Size;

// No limit for WithHeight (the largest 32-bit signed value).
constexpr int NO_LIMIT = 2147483647;

// Keeps left, top and bottom; right = left + width.
Rect WithWidth(const Rect& rect, int width);
// Keeps left, top and right; bottom = top + height, at most limit.
Rect WithHeight(const Rect& rect, int height, int limit);
// The first rectangle stays; each following one keeps its left and width,
// its top is the previous bottom and its bottom that plus height.
std::vector<Rect> StackBelow(std::span<const Rect> rects, int height);
// flag 0: b keeps left, width and height, its top becomes a's bottom + gap.
// flag 1: b keeps top, width and height, its right edge becomes a's right.
Rect PlaceBelowOrRight(const Rect& a, const Rect& b, int gap, int flag);
// b keeps left and width; top = a's top + gap (flag 0) or a's bottom + gap
// (flag 1); bottom = a's bottom.
Rect SpanFrom(const Rect& a, const Rect& b, int gap, int flag);
// b keeps left, top and width; bottom = a's bottom + gap.
Rect ExtendTo(const Rect& a, const Rect& b, int gap);
// The owner's outer rectangle (screen coordinates) fitted to control a
// (screen coordinates) with control b (client coordinates) as the margin:
// flag 1 moves the bottom edge to a's bottom + b's top, flag 0 the right
// edge to a's right + b's left.
Rect FitOwnerTo(const Rect& owner, const Rect& aOnScreen, const Rect& bInClient, int flag);

// trunc(1.25 × height of a space + 1).
int LineHeightOf(int spaceHeight);

// One step of the shrink loop: when the owner is wider or taller than the
// screen and the counter is above 0, the counter goes down by one and the
// answer is 1 (try again one size smaller); otherwise 0.
int ShrinkStep(const Size& owner, const Size& screen, int& counter);
// Lowers first to the screen width and second to the screen height where
// they exceed them; 1 when anything was lowered.
int ClampToScreen(int& first, int& second, const Size& screen);

// 1 when the colour request is for the dialog's background (kind 4 from
// the owner itself).
int IsDialogBackground(bool fromOwner, int kind);
// True when a static control (kind 6) whose id is listed asks.
bool PaintsStaticOpaque(int kind, int id, std::span<const int> ids);

// The minimum sizes of the dialogs in dialog units: 0 main window, 1
// comment dialog, 2 About box, 3 language dialog. (0, 0) for another index.
Size MinimumSizeInDialogUnits(int index);

// The text shortened to end in ".." so that it is no wider than limit, as
// measured by width; a text narrower than limit comes back unchanged. A
// limit too narrow even for ".." gives "..".
std::wstring ShortenToWidth(const std::wstring& text, int limit,
                            const std::function<int(const std::wstring&)>& width);

} // namespace controlmath
