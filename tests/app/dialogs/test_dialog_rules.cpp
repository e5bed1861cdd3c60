// The comment dialog's rules for stored counts and focus indices, and the
// comment texts an operator can type or paste, through the settings files.
#include <gtest/gtest.h>

#include <climits>

#include "app/dialogs/CommentWork.h"
#include "settings/CReg.h"
#include "tests/support/TempDataFolders.h"

namespace {

TEST(CommentRules, StoredCountAndFocusNeverPickAMissingBox)
{
    struct Case {
        std::int32_t lineCount;
        int shown;
    } counts[] = {{INT_MIN, 0}, {-1, 0}, {0, 0}, {3, 3}, {6, 6}, {7, 6}, {INT_MAX, 6}};
    for (const Case& c : counts)
        EXPECT_EQ(CommentLinesShown(c.lineCount), c.shown) << c.lineCount;

    struct Focus {
        std::int32_t focus;
        int lines;
        int box;
    } focuses[] = {
        {9, 0, 9},     // the operator name is always shown
        {1, 0, 1},
        {2, 0, 0},     // comment line 0 hidden
        {4, 3, 4},     // title of line 2, shown
        {5, 3, 0},     // title of line 3, hidden
        {12, 3, 12},   // content of line 2
        {13, 3, 0},
        {15, 6, 15},
        {16, 6, 0},    // beyond the sixteen boxes
        {-1, 6, 0},
        {INT_MIN, 6, 0},
        {INT_MAX, 6, 0},
    };
    for (const Focus& f : focuses)
        EXPECT_EQ(FocusBoxFor(f.focus, f.lines), f.box) << f.focus << " with " << f.lines << " lines";

    // Scale 20 doubles the caption font; a scale never read counts as 10.
    EXPECT_EQ(CommentFontHeight(17, 20), 34);
    EXPECT_EQ(CommentFontHeight(17, 15), 25);
    EXPECT_EQ(CommentFontHeight(17, 0), 17);
    EXPECT_EQ(CommentFontHeight(17, 99), 85);
}

// Comment texts as an operator may type or paste them, stored at exit and
// read at the next start.
TEST(CommentTexts, SurviveTheSettingsFilesAsTheirRulesSay)
{
    TempDataFolders folders;
    std::wstring scripts;
    for (const wchar_t* s : {L"日本語", L"English", L"Größe", L"Français", L"perché", L"año", L"ação", L"한국어",
                             L"繁體中文", L"简体中文", L"Čeština", L"Łódź", L"Hűtő", L"Türkçe", L"Åsa", L"ĳs"})
        scripts += s;
    const std::wstring longText = [] {
        std::wstring t;
        while (t.size() < 10000)
            t += L"Ab9 ä漢字 ";
        return t.substr(0, 10000);
    }();

    struct Case {
        const char* name;
        std::wstring typed;
        std::wstring readBack;
    } cases[] = {
        {"every script", scripts, scripts},
        {"emoji", L"ok \U0001F600\U0001F44D\U0001F3FD end", L"ok \U0001F600\U0001F44D\U0001F3FD end"},
        {"right to left", L"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 12", L"\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 12"},
        {"line breaks pasted", L"first\nsecond\r\nthird\rfourth", L"first second  third fourth"},
        {"NUL and other controls", std::wstring(L"a\0b", 3) + L"\t\x01\x1B" + L"c", L"a b\t\x01\x1B" L"c"},
        {"a colon and a key", L"see: OPERATOR_C: x", L"see: OPERATOR_C: x"},
        {"lone surrogate", std::wstring(L"a") + wchar_t(0xD800) + L"b", L"a\uFFFDb"},
        {"10,000 characters", longText, longText.substr(0, REG_PIECE_LENGTH - std::wstring(L"WORK_NAME_T: ").size())},
    };
    // Each case in box 0, the other boxes with their own texts: the case
    // must not disturb them.
    for (const Case& c : cases) {
        Settings settings;
        std::array<std::wstring, 16> texts;
        for (int i = 0; i < 16; ++i)
            texts[i] = L"box " + std::to_wstring(i);
        texts[0] = c.typed;
        CReg reg;
        reg.settings = &settings;
        reg.commentTexts = texts.data();
        reg.TransferUserFiles(1);
        EXPECT_TRUE(folders.presenter.boxes.empty()) << c.name;

        std::array<std::wstring, 16> read;
        reg.commentTexts = read.data();
        reg.TransferUserFiles(0);
        std::wstring expected = c.readBack;
        while (!expected.empty() && expected.back() == L' ')
            expected.pop_back();
        EXPECT_EQ(read[0], expected) << c.name;
        for (int i = 1; i < 16; ++i)
            EXPECT_EQ(read[i], texts[i]) << c.name << ", box " << i;
    }
}

} // namespace
