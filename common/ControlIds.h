#pragma once
// The control identifiers of the program's windows, as the dialogs number
// them. Every window and every part that finds a control by number takes
// the number from here.

// Main dialog: the graph frame and the hidden control that holds the
// instrument's picture at its own size.
constexpr int IDC_GRAPH_FRAME = 1001;
constexpr int IDC_GRAPH_SOURCE = 1003;

// Main dialog: the four read-only edit boxes of the result panels.
constexpr int IDC_PANEL_CONDITIONS = 1500;
constexpr int IDC_PANEL_ITEM = 1501;
constexpr int IDC_PANEL_VALUE_STATE = 1502;
constexpr int IDC_PANEL_RESULTS = 1503;

// Main dialog: the template and the rest of its controls.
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

// The comment dialog, the language dialog and the About box.

// Shared by the three dialogs.
constexpr int IDC_DIALOG_OK = 1;        // hidden default button: Enter closes with OK
constexpr int IDC_DIALOG_CANCEL = 2;    // Escape closes with Cancel
constexpr int IDC_DIALOG_CLOSE = 300;   // the bitmap button that closes with OK

// Comment dialog: sixteen edit boxes, 1504 + i holding comment text i
// (eight titles on the left, then eight contents on the right).
constexpr int IDC_COMMENT_FIRST_BOX = 1504;
constexpr int IDC_COMMENT_WORK_TITLE = 1504;
constexpr int IDC_COMMENT_OPERATOR_TITLE = 1505;
constexpr int IDC_COMMENT_LINE_TITLE = 1506;    // 1506 + line, line 0 to 5
constexpr int IDC_COMMENT_WORK_NAME = 1512;
constexpr int IDC_COMMENT_OPERATOR = 1513;
constexpr int IDC_COMMENT_LINE_CONTENT = 1514;  // 1514 + line
constexpr int IDC_COMMENT_HEAD_GROUP = 1205;    // frame around work name and operator
constexpr int IDC_COMMENT_LINES_GROUP = 1206;   // frame around the comment lines

// Language dialog: option buttons, listed by language in LanguageOptions.h.
constexpr int IDC_LANGUAGE_FIRST_OPTION = 1100;
constexpr int IDC_LANGUAGE_LAST_OPTION = 1115;

// About box.
constexpr int IDC_ABOUT_ICON = -1;
constexpr int IDC_ABOUT_PART = 150;
constexpr int IDC_ABOUT_NOTICE = 151;
constexpr int IDC_ABOUT_DATE = 154;
constexpr int IDC_ABOUT_TEXT = 155;
