/*
 * Picks a button's five face ids from BUTTON_FACES, clamping an out-of-range style or index to an
 * existing row.
 */
#include "app/buttons/ButtonFaces.h"

#include <algorithm>

namespace {

int StyleRow(int style)
{
    return std::clamp(style, 0, STYLE_COUNT - 1);
}

} // namespace

const int* MainButtonFaces(int style, int index)
{
    // Style 1, index 3 selects row 1 × 7 + 3 = 10.
    const int row = StyleRow(style) * MAIN_BUTTON_COUNT + std::clamp(index, 0, MAIN_BUTTON_COUNT - 1);
    return BUTTON_FACES[row].data();
}

const int* QuitButtonFaces(int style)
{
    return BUTTON_FACES[STYLE_COUNT * MAIN_BUTTON_COUNT + StyleRow(style)].data();
}
