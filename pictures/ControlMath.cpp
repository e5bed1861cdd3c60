/*
 * Computes layout rectangles and sizes for dialog controls from plain values. The rectangle
 * helpers return new rectangles built from their inputs. The shrink and clamp helpers change the
 * passed-in values in place and report with 0 or 1. ShortenToWidth takes the text measurer as a
 * callback, so any font can be used.
 */
#include "pictures/ControlMath.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace controlmath {

Rect WithWidth(const Rect& rect, int width)
{
    return {rect.left, rect.top, rect.left + width, rect.bottom};
}

Rect WithHeight(const Rect& rect, int height, int limit)
{
    // In 64 bits: callers pass the largest int as "no limit".
    const std::int64_t bottom = std::int64_t{rect.top} + height;
    // With top 100 and height 50, the bottom is 150. With NO_LIMIT as the limit, a sum above the
    // int range is cut back to NO_LIMIT instead of wrapping.
    return {rect.left, rect.top, rect.right, static_cast<int>(std::min<std::int64_t>(bottom, limit))};
}

std::vector<Rect> StackBelow(std::span<const Rect> rects, int height)
{
    std::vector<Rect> result(rects.begin(), rects.end());
    for (std::size_t i = 1; i < result.size(); ++i) {
        // above is the previous rectangle after it has already moved, so the rectangles chain.
        // With a first rectangle ending at 20 and height 5, the second spans 20 to 25 and the
        // third 25 to 30.
        const Rect& above = result[i - 1];
        result[i] = {result[i].left, above.bottom, result[i].right, above.bottom + height};
    }
    return result;
}

Rect PlaceBelowOrRight(const Rect& a, const Rect& b, int gap, int flag)
{
    if (flag == 0) {
        const int top = a.bottom + gap;
        return {b.left, top, b.right, top + b.Height()};
    }
    return {a.right - b.Width(), b.top, a.right, b.bottom};
}

Rect SpanFrom(const Rect& a, const Rect& b, int gap, int flag)
{
    return {b.left, (flag == 0 ? a.top : a.bottom) + gap, b.right, a.bottom};
}

Rect ExtendTo(const Rect& a, const Rect& b, int gap)
{
    return {b.left, b.top, b.right, a.bottom + gap};
}

Rect FitOwnerTo(const Rect& owner, const Rect& aOnScreen, const Rect& bInClient, int flag)
{
    Rect result = owner;
    if (flag == 1)
        result.bottom = aOnScreen.bottom + bInClient.top;
    else
        result.right = aOnScreen.right + bInClient.left;
    return result;
}

int LineHeightOf(int spaceHeight)
{
    // A space 8 high gives 11; one 10 high gives 13.5, which truncates to 13.
    return static_cast<int>(1.25 * spaceHeight + 1);
}

int ShrinkStep(const Size& owner, const Size& screen, int& counter)
{
    if (owner.width <= screen.width && owner.height <= screen.height)
        return 0;
    // The counter bounds the number of retries, so the shrink loop ends even when the owner never
    // fits.
    if (counter <= 0)
        return 0;
    --counter;
    return 1;
}

int ClampToScreen(int& first, int& second, const Size& screen)
{
    int lowered = 0;
    if (first > screen.width) {
        first = screen.width;
        lowered = 1;
    }
    if (second > screen.height) {
        second = screen.height;
        lowered = 1;
    }
    return lowered;
}

int IsDialogBackground(bool fromOwner, int kind)
{
    return kind == platform::CTLCOLOR_DLG && fromOwner ? 1 : 0;
}

bool PaintsStaticOpaque(int kind, int id, std::span<const int> ids)
{
    return kind == platform::CTLCOLOR_STATIC && std::find(ids.begin(), ids.end(), id) != ids.end();
}

Size MinimumSizeInDialogUnits(int index)
{
    static constexpr std::array<Size, 4> sizes{{{300, 300}, {300, 0}, {200, 0}, {100, 0}}};
    if (index < 0 || index >= static_cast<int>(sizes.size()))
        return {};
    return sizes[index];
}

std::wstring ShortenToWidth(const std::wstring& text, int limit,
                            const std::function<int(const std::wstring&)>& width)
{
    // A text exactly as wide as limit is shortened too, since only a narrower one returns at once.
    int textWidth = width(text);
    if (textWidth < limit)
        return text;
    const std::wstring dots = L"..";
    const int room = limit - width(dots);
    std::wstring shortened = text;
    while (room < textWidth) {
        // With limit 50 and dots 10 wide, room is 40, and characters drop from the end until the
        // text is at most 40 wide. When even the dots leave no room, or the text measures nothing,
        // only the dots are returned.
        if (room < 1 || textWidth < 1 || shortened.empty()) {
            shortened.clear();
            break;
        }
        shortened.pop_back();
        textWidth = width(shortened);
    }
    return shortened + dots;
}

} // namespace controlmath
