#pragma once
// The settings block of the main dialog. The main dialog owns one; the
// settings files (CReg), the output workbook and the dialogs read and fill
// it. Qt-free.
//
// The integers of one settings file stand next to each other in key order,
// because the file routines describe a file by its first integer and its key
// count: appValues are App.ini, localValues are local.ini.
#include <array>
#include <cstdint>
#include <string>

#include "platform/system/Languages.h"  // LANGUAGE_COUNT: Language.ini keys, one per language index
#include "common/MeasurementRecord.h"  // SlotTable

// App.ini, in key order ("LANGUAGE", "PAPER_AUTO", "PAPER_SIZE", "FIGURE").
constexpr int APP_LANGUAGE = 0;    // language index 0..15
constexpr int APP_PAPER_AUTO = 1;  // 0: print after every load (1400), 1: no automatic print (1401)
constexpr int APP_PAPER_SIZE = 2;  // paper choice 0 (1402) or 1 (1403)
constexpr int APP_FIGURE = 3;      // non-zero: a load also fetches the picture (check box 1600)
constexpr int APP_KEY_COUNT = 4;

// local.ini, in key order ("FOCUS", "DLG_M_WIDTH", "DLG_M_HEIGHT",
// "DLG_C_WIDTH", "DLG_C_HEIGHT"). Sizes are outer window sizes in pixels.
constexpr int LOCAL_FOCUS = 0;           // comment dialog's focused edit box; meaningful 0..15
constexpr int LOCAL_MAIN_WIDTH = 1;
constexpr int LOCAL_MAIN_HEIGHT = 2;
constexpr int LOCAL_COMMENT_WIDTH = 3;
constexpr int LOCAL_COMMENT_HEIGHT = 4;
constexpr int LOCAL_KEY_COUNT = 5;

constexpr int VERSION_REVISION = 0;  // Version.ini "REV": label 1306 of the main window
constexpr int VERSION_PART = 1;      // Version.ini "QT": label 150 of the About box
constexpr int VERSION_KEY_COUNT = 2;

struct Settings {
    // 1. Number of comment lines (0 to 6) the comment dialog and the report
    //    show; from the output workbook, not kept in a settings file.
    std::int32_t commentLineCount = 0;
    // 2. Comment dialog font height in tenths of the caption font height
    //    (10 to 50); the output workbook's second output setting.
    std::int32_t commentFontScale = 0;
    // 3. App.ini integers, indexed by APP_*.
    std::array<std::int32_t, APP_KEY_COUNT> appValues{};
    // 4. local.ini integers, indexed by LOCAL_*.
    std::array<std::int32_t, LOCAL_KEY_COUNT> localValues{};
    // 5. Default result-slot table from the output workbook; copied into the
    //    record of every new load.
    SlotTable defaultSlots{};
    // 6. Language.ini texts by language index: the message shown when no
    //    spreadsheet application is registered.
    std::array<std::wstring, platform::LANGUAGE_COUNT> languageTexts{};
    // 7. Version.ini texts, indexed by VERSION_*.
    std::array<std::wstring, VERSION_KEY_COUNT> versionTexts{};

    std::int32_t& Language() { return appValues[APP_LANGUAGE]; }
    std::int32_t Language() const { return appValues[APP_LANGUAGE]; }
    std::int32_t& PaperAuto() { return appValues[APP_PAPER_AUTO]; }
    std::int32_t PaperAuto() const { return appValues[APP_PAPER_AUTO]; }
    std::int32_t& PaperSize() { return appValues[APP_PAPER_SIZE]; }
    std::int32_t PaperSize() const { return appValues[APP_PAPER_SIZE]; }
    std::int32_t& Figure() { return appValues[APP_FIGURE]; }
    std::int32_t Figure() const { return appValues[APP_FIGURE]; }
    std::int32_t& Focus() { return localValues[LOCAL_FOCUS]; }
    std::int32_t Focus() const { return localValues[LOCAL_FOCUS]; }
    std::int32_t& MainWidth() { return localValues[LOCAL_MAIN_WIDTH]; }
    std::int32_t MainWidth() const { return localValues[LOCAL_MAIN_WIDTH]; }
    std::int32_t& MainHeight() { return localValues[LOCAL_MAIN_HEIGHT]; }
    std::int32_t MainHeight() const { return localValues[LOCAL_MAIN_HEIGHT]; }
    std::int32_t& CommentWidth() { return localValues[LOCAL_COMMENT_WIDTH]; }
    std::int32_t CommentWidth() const { return localValues[LOCAL_COMMENT_WIDTH]; }
    std::int32_t& CommentHeight() { return localValues[LOCAL_COMMENT_HEIGHT]; }
    std::int32_t CommentHeight() const { return localValues[LOCAL_COMMENT_HEIGHT]; }
    const std::wstring& Revision() const { return versionTexts[VERSION_REVISION]; }
    const std::wstring& PartNumber() const { return versionTexts[VERSION_PART]; }
};

// The values before the settings files are read at start: every integer 0,
// every text (the settings' and the sixteen comments') empty, the language
// index from the system locale, and a square main window whose side is the
// smaller of trunc(0.8 × screenWidth) and trunc(0.8 × screenHeight), the
// height being the screen's less one window caption. A first start, with no
// settings files, keeps these.
void ResetBeforeReading(Settings& settings, std::wstring* commentTexts, std::int32_t language, int screenWidth,
                        int screenHeight);
