#pragma once
// The bitmap table of the buttons: for each button its five faces, listed
// as disabled, pressed, hovered, focused, normal. Rows 0 to 6 are the main
// window's buttons 1010 to 1016 in visual style 0, rows 7 to 13 the same in
// style 1, rows 14 and 15 the Quit faces of the small dialogs' button 300
// in style 0 and 1.
#include <array>

constexpr int FACE_DISABLED = 0;
constexpr int FACE_PRESSED = 1;
constexpr int FACE_HOVERED = 2;
constexpr int FACE_FOCUSED = 3;
constexpr int FACE_NORMAL = 4;
constexpr int FACE_COUNT = 5;

constexpr int FACE_WIDTH = 96;
constexpr int FACE_HEIGHT = 62;

constexpr int MAIN_BUTTON_COUNT = 7;  // controls 1010 to 1016
constexpr int STYLE_COUNT = 2;

// The other bitmaps and the icon.
constexpr int IDB_LOGO_STYLE0 = 225;
constexpr int IDB_LOGO_STYLE1 = 265;
constexpr int IDB_RULE = 270;  // 636 x 3
constexpr int IDI_APPLICATION_ICON = 120;

using ButtonFaceRow = std::array<int, FACE_COUNT>;

extern const std::array<ButtonFaceRow, STYLE_COUNT * MAIN_BUTTON_COUNT + STYLE_COUNT> BUTTON_FACES;

// The faces of main-window button index (0 to 6, control 1010 + index).
const int* MainButtonFaces(int style, int index);
// The faces of the small dialogs' button 300.
const int* QuitButtonFaces(int style);
