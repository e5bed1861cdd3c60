#pragma once
// The bitmap table of the buttons: for each button its five faces, listed
// as disabled, pressed, hovered, focused, normal. Rows 0 to 6 are the main
// window's buttons 1010 to 1016 in visual style 0, rows 7 to 13 the same in
// style 1, rows 14 and 15 the Quit faces of the small dialogs' button 300
// in style 0 and 1.
#include <algorithm>
#include <array>

#include "common/ControlIds.h"  // MAIN_BUTTON_COUNT: controls 1010 to 1016

constexpr int FACE_DISABLED = 0;
constexpr int FACE_PRESSED = 1;
constexpr int FACE_HOVERED = 2;
constexpr int FACE_FOCUSED = 3;
constexpr int FACE_NORMAL = 4;
constexpr int FACE_COUNT = 5;

constexpr int FACE_WIDTH = 96;
constexpr int FACE_HEIGHT = 62;

constexpr int STYLE_COUNT = 2;

// The other bitmaps and the icon.
constexpr int IDB_LOGO_STYLE0 = 225;
constexpr int IDB_LOGO_STYLE1 = 265;
constexpr int IDB_RULE = 270;  // 636 x 3
constexpr int IDI_APPLICATION_ICON = 120;

using ButtonFaceRow = std::array<int, FACE_COUNT>;

inline constexpr std::array<ButtonFaceRow, STYLE_COUNT * MAIN_BUTTON_COUNT + STYLE_COUNT> BUTTON_FACES{{
    // Visual style 0: Export, Load, Language, Print, Preview, Comment, Quit.
    {160, 161, 162, 163, 164},
    {220, 221, 222, 223, 224},
    {190, 191, 192, 193, 194},
    {180, 181, 182, 183, 184},
    {170, 171, 172, 173, 174},
    {200, 201, 202, 203, 204},
    {210, 211, 212, 213, 214},
    // Visual style 1, the same seven.
    {230, 231, 232, 233, 234},
    {260, 261, 262, 263, 264},
    {245, 246, 247, 248, 249},
    {240, 241, 242, 243, 244},
    {235, 236, 237, 238, 239},
    {250, 251, 252, 253, 254},
    {255, 256, 257, 258, 259},
    // Button 300 of the small dialogs: the Quit faces of style 0 and 1.
    {210, 211, 212, 213, 214},
    {255, 256, 257, 258, 259},
}};

// Each row's ids run on by one, in the order disabled to normal.
static_assert(std::ranges::all_of(BUTTON_FACES, [](const ButtonFaceRow& row) {
    for (int i = 1; i < FACE_COUNT; ++i)
        if (row[i] != row[0] + i)
            return false;
    return true;
}));

// The faces of main-window button index (0 to 6, control 1010 + index).
const int* MainButtonFaces(int style, int index);
// The faces of the small dialogs' button 300.
const int* QuitButtonFaces(int style);
