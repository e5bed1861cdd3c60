#pragma once
// Control identifiers of the main window, as its template numbers them.
#include "pictures/CGraph.h"         // IDC_GRAPH_SOURCE 1003, IDC_GRAPH_FRAME 1001
#include "results/ResultPanels.h"   // IDC_PANEL_* 1500 to 1503

constexpr int IDD_MAIN = 102;

// Command buttons; button index i belongs to IDC_EXPORT + i.
constexpr int IDC_EXPORT = 1010;
constexpr int IDC_LOAD = 1011;
constexpr int IDC_LANGUAGE = 1012;
constexpr int IDC_PRINT = 1013;
constexpr int IDC_PREVIEW = 1014;
constexpr int IDC_COMMENT = 1015;
constexpr int IDC_QUIT = 1016;
constexpr int MAIN_BUTTON_COUNT = 7;

constexpr int IDC_FIGURE = 1600;       // check box: also fetch the picture
constexpr int IDC_AUTO_PRINT_ON = 1400;
constexpr int IDC_AUTO_PRINT_OFF = 1401;
constexpr int IDC_PAPER_0 = 1402;
constexpr int IDC_PAPER_1 = 1403;
constexpr int IDC_PROGRESS = 1002;

// Frames and their captions.
constexpr int IDC_FRAME_LOAD = 1200;
constexpr int IDC_FRAME_AUTO_PRINT = 1201;
constexpr int IDC_FRAME_PAPER = 1202;
constexpr int IDC_FRAME_LEFT = 1203;
constexpr int IDC_FRAME_MIDDLE = 1204;
constexpr int IDC_CAPTION_LOAD = 1300;
constexpr int IDC_CAPTION_AUTO_PRINT = 1301;
constexpr int IDC_CAPTION_PAPER = 1302;
constexpr int IDC_CAPTION_LEFT = 1303;
constexpr int IDC_CAPTION_MIDDLE = 1304;
constexpr int IDC_NOTICE = 1305;
constexpr int IDC_REVISION = 1306;

constexpr int IDC_LOGO = 152;       // logo of visual style 0
constexpr int IDC_LOGO_OLD = 153;   // logo of visual style 1
constexpr int IDC_RULE = 156;       // the rule under the logo

// String 101: the About command's menu text.
inline constexpr wchar_t IDS_ABOUT[] = L"KV-30/150 USB Comm. (&A)...";
inline constexpr wchar_t MAIN_CAPTION[] = L"TornaView KV-30/150 USB Communication";
