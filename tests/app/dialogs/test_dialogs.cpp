// The comment dialog, the language dialog and the About box as an operator
// meets them: real dialogs on an X server, driven with mouse and keys.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <cstdlib>

#include "app/dialogs/CAboutDlg.h"
#include "app/dialogs/CComment.h"
#include "app/dialogs/CLangage.h"
#include "app/dialogs/LanguageOptions.h"
#include "pictures/WindowFonts.h"
#include "results/CDoc.h"
#include "settings/CReg.h"
#include "tests/app/dialogs/DialogTesting.h"
#include "tests/services/Services.h"
#include "tests/support/TempDataFolders.h"
#include "results/CLocale.h"
#include "platform/system/Languages.h"

using platform::LANGUAGE_COUNT;
using platform::LANGUAGE_ENGLISH;

namespace {

using dialogtest::WaitUntil;
using dialogtest::WhenOpen;
using platform::Rect;

// The spacing the layout tests expect in three places: between a group frame's bottom and the last
// line inside it, between the lowest group and the close button, and between the close button and
// the bottom of the client area.
constexpr int MARGIN = 10;

// What the main window hands the dialogs.
class Dialogs : public ::testing::Test {
protected:
    // Six comment lines and a font scale of 10 give the unscaled layout; the rules test shows a
    // scale of 20 doubling the font, so 10 leaves it as it is. Each box i holds "text i", so a
    // test can tell which box an edit reached: box 8 edited becomes "text 8 changed".
    void SetUp() override
    {
        settings.commentLineCount = 6;
        settings.commentFontScale = 10;
        settings.Language() = LANGUAGE_ENGLISH;
        for (int i = 0; i < 16; ++i)
            record.texts[i] = L"text " + std::to_wstring(i);
    }
    // m_texts is set before show(). An ASSERT here ends only this helper, not the calling test, so
    // a test that opens a dialog goes on to its checks even if the window never appeared.
    template <typename Dialog>
    void Open(Dialog& dialog)
    {
        dialog.m_texts = &texts;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    // m_work is built by CommentWork::From from the fixture's record and settings. A test that
    // changes settings must do so before calling this.
    void OpenComment(CComment& dialog)
    {
        dialog.m_settings = &settings;
        dialog.m_work = CommentWork::From(record, settings);
        Open(dialog);
    }

    // Members are constructed in declaration order and destroyed in reverse, so the temporary
    // folders exist before the settings and record, and outlive them.
    TempDataFolders folders;
    Settings settings;
    MeasurementRecord record;
    // Starts with the English column of the language workbook; tests that cover other languages
    // replace it with SourceTexts(language).
    LanguageTexts texts = dialogtest::SourceTexts(LANGUAGE_ENGLISH);
};

// ------------------------------------------------------------ comment dialog

using CommentDialog = Dialogs;

// Counts of -2 and 9 fall outside the range of boxes. The expected layout comes from
// CommentLinesShown itself, so the dialog is checked against the same rule as the stored count.
TEST_F(CommentDialog, ShowsTheLineCountsLinesAndIsAsHighAsThey)
{
    for (int count : {0, 3, 6, -2, 9}) {
        settings.commentLineCount = count;
        CComment dialog;
        OpenComment(dialog);
        const int shown = CommentLinesShown(count);
        // For every line slot, the title and the content box are visible only when the slot is
        // below the shown count; all other slots stay hidden.
        for (int line = 0; line < COMMENT_LINE_LIMIT; ++line) {
            EXPECT_EQ(platform::IsControlVisible(&dialog, IDC_COMMENT_LINE_TITLE + line), line < shown) << count;
            EXPECT_EQ(platform::IsControlVisible(&dialog, IDC_COMMENT_LINE_CONTENT + line), line < shown) << count;
        }
        // With no lines shown, the lines' group frame is hidden as well.
        EXPECT_EQ(platform::IsControlVisible(&dialog, IDC_COMMENT_LINES_GROUP), shown > 0) << count;
        // Only when lines are shown: the group ends MARGIN below its last content box. With 3
        // lines, that is IDC_COMMENT_LINE_CONTENT + 2.
        if (shown > 0)
            EXPECT_EQ(platform::ControlRect(&dialog, IDC_COMMENT_LINES_GROUP).bottom,
                      platform::ControlRect(&dialog, IDC_COMMENT_LINE_CONTENT + shown - 1).bottom + MARGIN)
                << count;
        // The close button sits MARGIN below the lowest visible group, which is the head group
        // when no lines are shown. The client area then ends MARGIN below the button.
        const int lastGroup = shown > 0 ? IDC_COMMENT_LINES_GROUP : IDC_COMMENT_HEAD_GROUP;
        const Rect button = platform::ControlRect(&dialog, IDC_DIALOG_CLOSE);
        EXPECT_EQ(button.top, platform::ControlRect(&dialog, lastGroup).bottom + MARGIN) << count;
        EXPECT_EQ(platform::ClientRect(&dialog).Height(), button.bottom + MARGIN) << count;

        // Two columns of equal width in frames with equal margins.
        const int width = platform::ClientRect(&dialog).Width();
        // The head frame and the close button end 4 pixels in from the right. The operator's title
        // ends at half the client width and its box starts there with the same width, which makes
        // two equal columns.
        EXPECT_EQ(platform::ControlRect(&dialog, IDC_COMMENT_HEAD_GROUP).right, width - 4);
        EXPECT_EQ(button.right, width - 4);
        EXPECT_EQ(platform::ControlRect(&dialog, IDC_COMMENT_OPERATOR_TITLE).right, width / 2);
        EXPECT_EQ(platform::ControlRect(&dialog, IDC_COMMENT_OPERATOR).left, width / 2);
        EXPECT_EQ(platform::ControlRect(&dialog, IDC_COMMENT_OPERATOR).Width(),
                  platform::ControlRect(&dialog, IDC_COMMENT_OPERATOR_TITLE).Width());
    }
    // Pictures to look at, in three scripts, the comments in their own.
    const std::wstring samples[] = {L"ワーク名", L"Shaft 12", L"작업자", L"Ø 40 h6 – Prüfung"};
    // Saves pictures for languages 0, 1 and 7. The texts are reloaded so that the captions match
    // each language, and the four samples repeat across the sixteen boxes.
    for (int language : {0, 1, 7}) {
        settings.commentLineCount = 3;
        settings.Language() = language;
        texts = dialogtest::SourceTexts(language);
        for (int i = 0; i < 16; ++i)
            record.texts[i] = samples[i % 4];
        CComment dialog;
        OpenComment(dialog);
        dialogtest::SavePicture(dialog, "comment-" + std::to_string(language));
    }
}

// WhenOpen is queued before Edit because Edit blocks in the modal loop; the single-shot timer
// fires inside that loop and plays the operator.
TEST_F(CommentDialog, TypedOperatorIsStoredWithItsFocusAndWrittenAtClose)
{
    WhenOpen<CComment>([](CComment& dialog) {
        QWidget* box = dialog.Control(IDC_COMMENT_OPERATOR);
        QTest::mouseClick(box, Qt::LeftButton);
        // Ctrl+A selects the existing "text 9", so the typed name replaces it instead of being
        // appended.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "K. Tanaka");
        QTest::mouseClick(dialog.Control(IDC_DIALOG_CLOSE), Qt::LeftButton);
    });
    ASSERT_EQ(CComment::Edit(nullptr, texts, settings, record), QDialog::Accepted);
    // The operator's name is box 9, and box 8 keeps its text. The stored focus is the index of the
    // box last edited, here 9.
    EXPECT_EQ(record.texts[9], L"K. Tanaka");
    EXPECT_EQ(record.texts[8], L"text 8");
    EXPECT_EQ(settings.Focus(), 9);

    // The next opening puts the caret into the operator's box.
    WhenOpen<CComment>([](CComment& dialog) {
        // The focus stored by the first Edit puts the caret back into box 9.
        EXPECT_EQ(QApplication::focusWidget(), dialog.Control(IDC_COMMENT_OPERATOR));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(CComment::Edit(nullptr, texts, settings, record), QDialog::Rejected);

    // The program writes the settings files when it closes; the next start
    // reads the name and the focus back.
    CReg reg;
    reg.settings = &settings;
    reg.commentTexts = record.texts.data();
    reg.TransferUserFiles(1);
    Settings next;
    std::array<std::wstring, 16> nextTexts;
    reg.settings = &next;
    reg.commentTexts = nextTexts.data();
    reg.TransferUserFiles(0);
    EXPECT_EQ(nextTexts[9], L"K. Tanaka");
    EXPECT_EQ(next.Focus(), 9);
}

TEST_F(CommentDialog, EscapeKeepsEverythingAndEnterTakesTheBoxBeingEdited)
{
    struct Case {
        const char* name;
        Qt::Key key;
        bool taken;
    } cases[] = {{"Escape", Qt::Key_Escape, false}, {"Enter", Qt::Key_Return, true}};
    for (const Case& c : cases) {
        // A copy taken before the dialog opens, to compare against after Escape.
        const MeasurementRecord before = record;
        // Focus 3 is a box other than the two edited, and the zero size is the mark that no window
        // size has been stored. Escape must leave all three untouched.
        settings.Focus() = 3;
        settings.CommentWidth() = 0;
        settings.CommentHeight() = 0;
        WhenOpen<CComment>([&c](CComment& dialog) {
            QWidget* content = dialog.Control(IDC_COMMENT_LINE_CONTENT + 2);
            QTest::mouseClick(dialog.Control(IDC_COMMENT_WORK_NAME), Qt::LeftButton);
            QTest::keyClicks(dialog.Control(IDC_COMMENT_WORK_NAME), " changed");
            QTest::mouseClick(content, Qt::LeftButton);
            QTest::keyClicks(content, " edited");
            QTest::keyClick(content, c.key);
        });
        const int result = CComment::Edit(nullptr, texts, settings, record);
        EXPECT_EQ(result, c.taken ? QDialog::Accepted : QDialog::Rejected) << c.name;
        // Enter keeps the edits in both boxes and stores box 12, where the caret was, as the
        // focus. Escape discards both edits.
        if (c.taken) {
            EXPECT_EQ(record.texts[8], L"text 8 changed") << c.name;
            EXPECT_EQ(record.texts[12], L"text 12 edited") << c.name;
            EXPECT_EQ(settings.Focus(), 12) << c.name;
        } else {
            EXPECT_EQ(record.texts, before.texts) << c.name;
            EXPECT_EQ(settings.Focus(), 3) << c.name;
            EXPECT_EQ(settings.CommentWidth(), 0) << c.name;
            EXPECT_EQ(settings.CommentHeight(), 0) << c.name;
        }
    }
}

TEST_F(CommentDialog, StoredFocusOutsideTheShownBoxesFocusesTheFirstBox)
{
    settings.commentLineCount = 3;
    for (int focus : {16, -1, 7, 13}) {
        settings.Focus() = focus;
        WhenOpen<CComment>([focus](CComment& dialog) {
            EXPECT_EQ(QApplication::focusWidget(), dialog.Control(IDC_COMMENT_WORK_TITLE)) << focus;
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        // Only the focus matters here; the result of an Escape is not checked.
        CComment::Edit(nullptr, texts, settings, record);
    }
}

TEST_F(CommentDialog, SizeRulesHoldAtEveryTick)
{
    // No stored size, as on a first start: the minimum width, as high as the
    // contents.
    CComment dialog;
    OpenComment(dialog);
    // The reference width is the minimum that CControl reports for this dialog. With no stored
    // size, the window opens at exactly that width.
    const int minimum = CControl(&dialog).MinimumSize(1).width;
    const Rect opened = platform::WindowRect(&dialog);
    EXPECT_EQ(opened.Width(), minimum);
    EXPECT_EQ(platform::ClientRect(&dialog).Height(),
              platform::ControlRect(&dialog, IDC_DIALOG_CLOSE).bottom + MARGIN);

    // Dragging the lower edge snaps back at the next tick.
    platform::MoveWindow(&dialog, {opened.left, opened.top, opened.right, opened.bottom + 120});
    EXPECT_TRUE(WaitUntil([&] { return platform::WindowRect(&dialog).Height() == opened.Height(); }));

    // Narrower than the minimum is widened again.
    platform::MoveWindow(&dialog, {opened.left, opened.top, opened.left + 100, opened.bottom});
    EXPECT_TRUE(WaitUntil([&] { return platform::WindowRect(&dialog).Width() == minimum; }));

    // Wider stays, becomes the working width, and the columns follow.
    platform::MoveWindow(&dialog, {opened.left, opened.top, opened.left + minimum + 200, opened.bottom});
    EXPECT_TRUE(WaitUntil([&] { return dialog.m_work.width == minimum + 200; }));
    EXPECT_EQ(platform::WindowRect(&dialog).Height(), opened.Height());
    EXPECT_EQ(platform::ControlRect(&dialog, IDC_COMMENT_WORK_NAME).left,
              platform::ClientRect(&dialog).Width() / 2);

    // A pass while the operator types keeps what is typed.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::mouseClick(dialog.Control(IDC_COMMENT_WORK_NAME), Qt::LeftButton);
    QTest::keyClicks(dialog.Control(IDC_COMMENT_WORK_NAME), " typed");
    platform::MoveWindow(&dialog, {opened.left, opened.top, opened.left + minimum + 100, opened.bottom});
    EXPECT_TRUE(WaitUntil([&] { return dialog.m_work.width == minimum + 100; }));
    EXPECT_EQ(platform::ControlText(&dialog, IDC_COMMENT_WORK_NAME), L"text 8 typed");
}

TEST_F(CommentDialog, WidthStoredOnAWiderScreenIsCutToThisOne)
{
    // A stored width of 20000 ends up no wider than this screen. With scale 10, the font stays at
    // the caption height.
    settings.CommentWidth() = 20000;
    CComment dialog;
    OpenComment(dialog);
    const platform::Size screen = CControl(&dialog).ScreenSize();
    EXPECT_LE(platform::WindowRect(&dialog).Width(), screen.width);
    EXPECT_EQ(dialog.Control(IDC_COMMENT_WORK_NAME)->font().pixelSize(), CaptionFontHeight());
}

TEST_F(CommentDialog, FontScaleTwentyDoublesTheCaptionFont)
{
    settings.commentFontScale = 20;
    CComment dialog;
    OpenComment(dialog);
    EXPECT_EQ(dialog.Control(IDC_COMMENT_WORK_NAME)->font().pixelSize(), 2 * CaptionFontHeight());
}

TEST_F(CommentDialog, PastedLinesEmojiAndLoneSurrogatesReachTheSettingsFiles)
{
    // The pasted text holds a line break, an emoji, a lone high surrogate and Hebrew. On
    // read-back, the break becomes a space and the surrogate becomes U+FFFD.
    QString pasted = QStringLiteral("Lot 7\nsecond line \U0001F600 ");
    pasted += QChar(0xD800);
    pasted += QStringLiteral("\u05E9\u05DC\u05D5\u05DD");
    QApplication::clipboard()->setText(pasted);
    const QString longText = QString(10000, QChar(u'\u00E4'));
    WhenOpen<CComment>([&longText](CComment& dialog) {
        QWidget* workName = dialog.Control(IDC_COMMENT_WORK_NAME);
        QTest::mouseClick(workName, Qt::LeftButton);
        QTest::keyClick(workName, Qt::Key_A, Qt::ControlModifier);
        // Ctrl+A and then Ctrl+V replace "text 8" with the clipboard text.
        QTest::keyClick(workName, Qt::Key_V, Qt::ControlModifier);
        auto* comment = static_cast<QLineEdit*>(dialog.Control(IDC_COMMENT_LINE_CONTENT));
        QTest::mouseClick(comment, Qt::LeftButton);
        comment->setText(longText);
        QTest::mouseClick(dialog.Control(IDC_DIALOG_CLOSE), Qt::LeftButton);
    });
    ASSERT_EQ(CComment::Edit(nullptr, texts, settings, record), QDialog::Accepted);

    CReg reg;
    reg.settings = &settings;
    reg.commentTexts = record.texts.data();
    reg.TransferUserFiles(1);
    std::array<std::wstring, 16> read;
    reg.commentTexts = read.data();
    reg.TransferUserFiles(0);
    EXPECT_EQ(read[8], L"Lot 7 second line \U0001F600 \uFFFD\u05E9\u05DC\u05D5\u05DD");
    // The long text is cut where the file's line limit cuts it.
    EXPECT_EQ(read[10], std::wstring(REG_PIECE_LENGTH - std::wstring(L"COMMENT_0_C: ").size(), L'\u00E4'));
    // The boxes that were not touched read back unchanged, which shows that neither the long text
    // nor the pasted text spilled over into them.
    for (int i : {0, 9, 11, 15})
        EXPECT_EQ(read[i], record.texts[i]) << i;
}

// ------------------------------------------------------------ language dialog

using LanguageDialog = Dialogs;

TEST_F(LanguageDialog, OpensWithTheCurrentLanguageChecked)
{
    // Each pair gives a current language and the option id expected to be checked for it.
    for (auto [language, option] : {std::pair{6, 1108}, std::pair{0, 1100}, std::pair{14, 1107}}) {
        CLangage dialog;
        dialog.m_settings = &settings;
        dialog.m_language = language;
        Open(dialog);
        // Exactly one option is checked, the one for the current language; every other option
        // reads 0.
        for (const LanguageOption& o : LANGUAGE_OPTIONS)
            EXPECT_EQ(platform::GetCheck(&dialog, o.optionId), o.optionId == option ? 1 : 0)
                << language << ": " << o.optionId;
    }
}

TEST_F(LanguageDialog, OnlyOkWithAnotherLanguageAsksForTheJob)
{
    // answer is Choose's result: -1 after Escape or when the current language is chosen again,
    // otherwise the chosen language's number. For example, German (1103) gives 2.
    struct Case {
        const char* name;
        int current;
        int click;
        Qt::Key key;  // Qt::Key_unknown: the close button
        int answer;
    } cases[] = {
        {"English, Escape", 0, 1101, Qt::Key_Escape, -1},
        {"English, close button", 0, 1101, Qt::Key_unknown, 1},
        {"German, Enter", 0, 1103, Qt::Key_Return, 2},
        {"the current language", 0, 1100, Qt::Key_unknown, -1},
        {"Dutch, then back to English", 1, 1106, Qt::Key_Escape, -1},
    };
    for (const Case& c : cases) {
        settings.Language() = c.current;
        WhenOpen<CLangage>([&c](CLangage& dialog) {
            QWidget* option = dialog.Control(c.click);
            // The click at x = 8, halfway down, lands on the option's mark.
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
            // The choice reaches m_language as soon as the option is clicked, before the dialog
            // closes.
            EXPECT_EQ(dialog.m_language, LanguageOfOption(c.click)) << c.name;
            if (c.key == Qt::Key_unknown)
                QTest::mouseClick(dialog.Control(IDC_DIALOG_CLOSE), Qt::LeftButton);
            else
                QTest::keyClick(&dialog, c.key);
        });
        EXPECT_EQ(CLangage::Choose(nullptr, texts, settings), c.answer) << c.name;
        // Choose never writes the setting itself in any of these cases; it only reports the
        // answer.
        EXPECT_EQ(settings.Language(), c.current) << c.name;
    }
}

// A screen reader chooses an option with its toggle action, which clicks
// nothing: the choice must count all the same.
TEST_F(LanguageDialog, AnOptionToggledByAScreenReaderIsTheChoice)
{
    settings.Language() = LANGUAGE_ENGLISH;
    WhenOpen<CLangage>([](CLangage& dialog) {
        // The accessible toggle action checks option 1103 without any mouse event. Choose must
        // still report that option's language.
        QAccessibleInterface* option = QAccessible::queryAccessibleInterface(dialog.Control(1103));
        ASSERT_TRUE(option && option->actionInterface());
        option->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(platform::GetCheck(&dialog, 1103), 1);
        QTest::mouseClick(dialog.Control(IDC_DIALOG_CLOSE), Qt::LeftButton);
    });
    EXPECT_EQ(CLangage::Choose(nullptr, texts, settings), LanguageOfOption(1103));
}

TEST_F(LanguageDialog, EveryCaptionRendersInItsOwnScriptInEveryLanguage)
{
    // The installed families are read once and used for every language.
    const QStringList installed = QFontDatabase::families();
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        settings.Language() = language;
        texts = dialogtest::SourceTexts(language);
        CLangage dialog;
        dialog.m_settings = &settings;
        Open(dialog);
        EXPECT_EQ(dialog.windowTitle().toStdWString(), texts[LANGUAGE_CAPTION_TEXT]);
        for (const LanguageOption& option : LANGUAGE_OPTIONS) {
            const std::wstring caption = platform::ControlText(&dialog, option.optionId);
            EXPECT_EQ(caption, texts[option.textNumber]);
            // Each character has a glyph in one of the installed families
            // the option's font asks for.
            const QFont font = dialog.Control(option.optionId)->font();
            // toUcs4 combines surrogate pairs, so each character outside the BMP is checked as one
            // code point.
            for (char32_t c : QString::fromStdWString(caption).toUcs4()) {
                bool found = false;
                // A character passes when any family in the option's font list is installed and
                // has a glyph for it.
                for (const QString& family : font.families())
                    found = found || (installed.contains(family) && QFontMetrics(QFont(family)).inFontUcs4(c));
                EXPECT_TRUE(found) << "language " << language << ", option " << option.optionId << ", U+"
                                   << std::hex << unsigned(c);
            }
            // The caption fits its option beside the mark.
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(QString::fromStdWString(caption)),
                      platform::ControlRect(&dialog, option.optionId).Width());
        }
        // Pictures are saved only for languages 0, 1 and 7.
        if (language == 0 || language == 1 || language == 7)
            dialogtest::SavePicture(dialog, "language-" + std::to_string(language));
    }
}

TEST_F(LanguageDialog, MissingTextsLeaveTheTemplateCaptions)
{
    // With every text cleared, the dialog keeps the captions of its template.
    texts.Clear();
    CLangage dialog;
    dialog.m_settings = &settings;
    Open(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("BILINGUAL"));
    EXPECT_EQ(platform::ControlText(&dialog, 1102), L"Francais");
    EXPECT_EQ(platform::ControlText(&dialog, 1106), L"Dutch(Netherland)");
}

// ------------------------------------------------------------ About box

using AboutBox = Dialogs;

TEST_F(AboutBox, BeforeAnyLoadShowsThePartNumberAndTwoEmptyFields)
{
    // The part number is shown as given. Date and text stay empty while the record has no stamps.
    settings.versionTexts[VERSION_PART] = L"QT005208-02";
    CAboutDlg dialog;
    dialog.m_record = &record;
    dialog.m_settings = &settings;
    Open(dialog);
    EXPECT_EQ(platform::ControlText(&dialog, IDC_ABOUT_PART), L"QT005208-02");
    EXPECT_EQ(platform::ControlText(&dialog, IDC_ABOUT_NOTICE), ABOUT_NOTICE);
    EXPECT_EQ(platform::ControlText(&dialog, IDC_ABOUT_DATE), L"");
    EXPECT_EQ(platform::ControlText(&dialog, IDC_ABOUT_TEXT), L"");
    EXPECT_FALSE(static_cast<QLabel*>(dialog.Control(IDC_ABOUT_ICON))->pixmap().isNull());
    EXPECT_EQ(dialog.windowTitle().toStdWString(), ABOUT_CAPTION);
    // At least the minimum width, the button's right edge under the fields.
    EXPECT_GE(platform::ControlRect(&dialog, IDC_ABOUT_DATE).Width(), CControl(&dialog).MinimumSize(2).width);
    EXPECT_EQ(platform::ControlRect(&dialog, IDC_DIALOG_CLOSE).right,
              platform::ControlRect(&dialog, IDC_ABOUT_DATE).right);
}

TEST_F(AboutBox, AfterALoadShowsTheStampsInTheCurrentLanguagesFormat)
{
    record.stamps = {L"2026/12/12 22:30", L"KV30-0042"};
    settings.versionTexts[VERSION_PART] = L"QT005208-02";
    for (int language : {0, 1, 2, 7}) {
        // Each language sets the runtime locale first, so FormatDateTime gives that language's
        // format. Because the expected text comes from the same function, the test checks that the
        // dialog uses it. The check for an empty result keeps an empty date from passing against
        // itself.
        ASSERT_TRUE(CLocale::SetRuntimeLocale(language));
        settings.Language() = language;
        texts = dialogtest::SourceTexts(language);
        CAboutDlg dialog;
        dialog.m_record = &record;
        dialog.m_settings = &settings;
        Open(dialog);
        const std::wstring expected = CLocale::FormatDateTime(2026, 12, 12, 22, 30);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(platform::ControlText(&dialog, IDC_ABOUT_DATE), expected) << language;
        EXPECT_EQ(platform::ControlText(&dialog, IDC_ABOUT_TEXT), L"KV30-0042") << language;
        // Every line fits its control in the language's font.
        for (int id : {IDC_ABOUT_PART, IDC_ABOUT_NOTICE, IDC_ABOUT_DATE, IDC_ABOUT_TEXT})
            EXPECT_LE(QFontMetrics(dialog.Control(id)->font())
                          .horizontalAdvance(QString::fromStdWString(platform::ControlText(&dialog, id))),
                      platform::ControlRect(&dialog, id).Width())
                << language << ", control " << id;
        dialogtest::SavePicture(dialog, "about-" + std::to_string(language));
    }
    // Puts the English locale back so that later tests format dates as before.
    CLocale::SetRuntimeLocale(LANGUAGE_ENGLISH);
}

// ------------------------------------------------------------ a small screen

// The caption font comes from the desktop's theme, which a test session
// has not; a screen too small for the dialogs makes them shrink the same way.
TEST(SmallScreen, CommentAndLanguageDialogsShrinkTheirFontUntilTheyFit)
{
    // Scale 20 asks for twice the caption font. On this screen the dialogs must shrink it but
    // still keep it above 4 pixels.
    Settings settings;
    settings.commentLineCount = 6;
    settings.commentFontScale = 20;
    const LanguageTexts texts = dialogtest::SourceTexts(LANGUAGE_ENGLISH);
    auto fits = [](platform::QtDialog& dialog) {
        const Rect rect = platform::WindowRect(&dialog);
        const platform::Size screen = platform::ScreenSize(&dialog);
        return rect.Width() <= screen.width && rect.Height() <= screen.height;
    };

    CComment comment;
    comment.m_texts = &texts;
    comment.m_settings = &settings;
    // show() is called without the fixture's Open, so no wait for exposure; the size and font are
    // read right after showing.
    comment.show();
    const int commentFont = comment.Control(IDC_COMMENT_WORK_NAME)->font().pixelSize();
    EXPECT_LT(commentFont, 2 * CaptionFontHeight());
    EXPECT_GT(commentFont, 4);
    EXPECT_TRUE(fits(comment));

    CLangage language;
    language.m_texts = &texts;
    language.m_settings = &settings;
    language.show();
    // The language dialog's font ends below the caption height, and its window fits within the
    // screen.
    EXPECT_LT(language.Control(1100)->font().pixelSize(), CaptionFontHeight());
    EXPECT_TRUE(fits(language));
    dialogtest::SavePicture(comment, "comment-small-screen");
    dialogtest::SavePicture(language, "language-small-screen");
}

} // namespace

// InitGoogleTest runs first and removes gtest's own flags from argv before QApplication sees it.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The X server of the test services, unless the platform is another.
    if (std::string(std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "") == "xcb"
        && !kvtest::UseTestServices(true, false)) {
        std::fprintf(stderr, "no X server: the kv_xvfb fixture is not running\n");
        return 1;
    }
    // QApplication is created only after the check, so a missing server ends the run with status 1
    // before any window is made.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
