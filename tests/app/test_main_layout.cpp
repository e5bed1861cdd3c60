// The main window's layout: the arithmetic alone, and the pass on the real
// widgets (no office: the texts are set by the test).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include "app/main/DOD150A_RODIDiz.h"
#include "app/main/MainControls.h"
#include "app/main/MainLayout.h"

namespace {

// One pixel per character, so widths are lengths.
int Length(const std::wstring& text) { return static_cast<int>(text.size()); }

TEST(MainLayout, ScalesTheTemplateToTheClientArea)
{
    const struct {
        int id, width, height;
        LayoutRect expected;
    } cases[] = {
        {IDC_LOAD, 760, 760, {510, 110, 620, 190}},
        {IDC_LOAD, 380, 380, {255, 55, 310, 95}},
        {IDC_RULE, 570, 760, {15, 60, 562, 70}},         // 10 × 1.5, (10 + 365) × 1.5 = 562.5
        {IDC_PROGRESS, 333, 333, {127, 315, 214, 324}},  // every edge truncated
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaleTemplateRect(*FindTemplateControl(c.id), c.width, c.height), c.expected) << c.id;
    EXPECT_EQ(MAIN_LAYOUT.size(), 33u);
}

TEST(MainLayout, FitsATextWithTwoDots)
{
    const struct {
        std::wstring text;
        int width;
        std::wstring expected;
    } cases[] = {
        {L"Paper", 5, L"Paper"},     // fits exactly
        {L"Paper", 4, L"Pa.."},      // "Pa" and ".." make 4
        {L"Paper", 3, L"P.."},
        {L"Paper", 2, L".."},        // not even one character: only the dots
        {L"Paper", 0, L".."},
        {L"", 0, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitText(c.text, c.width, Length), c.expected) << c.width;
}

TEST(MainLayout, SizeRulesKeepTheMinimumAndTheScreen)
{
    const int minW = 450, minH = 480, screenW = 1280, screenH = 1000;
    struct Case {
        const char* what;
        LayoutRect window, last;
        bool force;
        bool moved;
        LayoutRect expected;
    } cases[] = {
        {"too small springs back", {100, 100, 300, 300}, {100, 100, 600, 600}, false, true, {100, 100, 550, 580}},
        {"left beyond the screen comes back whole", {1400, 50, 1900, 650}, {0, 0, 500, 600}, false, true,
         {1280, 50, 1780, 650}},
        {"a pure move is no change", {10, 20, 510, 620}, {0, 0, 500, 600}, false, false, {10, 20, 510, 620}},
        {"forced moves anyway", {10, 20, 510, 620}, {0, 0, 500, 600}, true, true, {10, 20, 510, 620}},
        {"another size is a change", {10, 20, 610, 620}, {0, 0, 500, 600}, false, true, {10, 20, 610, 620}},
    };
    for (Case& c : cases) {
        LayoutRect window = c.window, last = c.last;
        EXPECT_EQ(ApplySizeRules(window, minW, minH, screenW, screenH, last, c.force), c.moved) << c.what;
        EXPECT_EQ(window, c.expected) << c.what;
        if (c.moved) {
            EXPECT_EQ(last, c.expected) << c.what;
        }
    }
}

class MainWindowLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.resize(760, 760);
        for (int n = 0; n < LANGUAGE_TEXT_COUNT; ++n)
            dialog.Texts().Set(n, L"Text " + std::to_wstring(n));
    }
    QRect Geometry(int id) const { return dialog.Control(id)->geometry(); }
    DOD150A_RODIDiz dialog;
};

TEST_F(MainWindowLayout, PlacesTheControlsAndFitsTheirTexts)
{
    dialog.Texts().Set(9, L"A caption much wider than the frame it belongs to");
    dialog.LayoutPass();
    EXPECT_EQ(Geometry(IDC_LOAD), QRect(510, 110, 110, 80));

    // The font's text row fits above the left panel.
    const QRect caption = Geometry(IDC_CAPTION_LEFT);
    EXPECT_LE(caption.top() + caption.height(), Geometry(IDC_PANEL_CONDITIONS).top());
    EXPECT_LE(QFontInfo(dialog.FittedFont()).pixelSize(), DOD150A_RODIDiz::CaptionFontHeight());

    // Captions sit on their frames, indented like the panel, as wide as
    // their text; one too wide for its frame ends in "..".
    const int margin = Geometry(IDC_PANEL_CONDITIONS).left() - Geometry(IDC_FRAME_LEFT).left();
    const QFontMetrics metrics(dialog.FittedFont());
    for (int pair : {0, 1}) {
        const int captionId = pair ? IDC_CAPTION_AUTO_PRINT : IDC_CAPTION_LOAD;
        const int frameId = pair ? IDC_FRAME_AUTO_PRINT : IDC_FRAME_LOAD;
        auto* label = qobject_cast<QLabel*>(dialog.Control(captionId));
        EXPECT_EQ(label->x(), Geometry(frameId).left() + margin);
        EXPECT_EQ(label->width(), metrics.horizontalAdvance(label->text()));
        EXPECT_LE(label->width(), Geometry(frameId).width() - 2 * margin);
    }
    const QString wide = qobject_cast<QLabel*>(dialog.Control(IDC_CAPTION_AUTO_PRINT))->text();
    EXPECT_TRUE(wide.endsWith("..") && wide.startsWith("A cap")) << wide.toStdString();
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.Control(IDC_CAPTION_LOAD))->text(), "Text 8");

    // The middle panels are stacked rows down to the left panel's bottom.
    const QRect item = Geometry(IDC_PANEL_ITEM), state = Geometry(IDC_PANEL_VALUE_STATE);
    const QRect results = Geometry(IDC_PANEL_RESULTS), left = Geometry(IDC_PANEL_CONDITIONS);
    EXPECT_EQ(state.top(), item.bottom() + 1);
    EXPECT_EQ(results.top(), state.bottom() + 1);
    EXPECT_EQ(results.bottom(), left.bottom());

    // The revision ends where the rule ends.
    EXPECT_EQ(Geometry(IDC_REVISION).right(), Geometry(IDC_RULE).right());
    // Accessible names: a button's caption, its identifier as description.
    EXPECT_EQ(dialog.Control(IDC_LOAD)->accessibleName(), "Text 6");
    EXPECT_EQ(dialog.Control(IDC_PANEL_CONDITIONS)->accessibleDescription(), "1500");
}

TEST_F(MainWindowLayout, TheNoticeFitsBesideTheProgressBar)
{
    auto* notice = qobject_cast<QLabel*>(dialog.Control(IDC_NOTICE));
    auto fits = [&] {
        return QFontMetrics(dialog.FittedFont()).horizontalAdvance(notice->text()) <= notice->width();
    };
    // While a job runs the notice ends before the bar, its text shortened
    // with "..", also after a layout pass meanwhile; after the job it ends
    // where the bar ends.
    dialog.LayoutPass();
    dialog.InitProgress(10);
    for (int pass : {0, 1}) {
        EXPECT_LT(Geometry(IDC_NOTICE).right(), Geometry(IDC_PROGRESS).left()) << pass;
        EXPECT_TRUE(fits() && notice->text().endsWith("..")) << notice->text().toStdString();
        dialog.LayoutPass();
    }
    dialog.EndJob();
    EXPECT_EQ(Geometry(IDC_NOTICE).right(), Geometry(IDC_PROGRESS).right());
    EXPECT_TRUE(fits()) << notice->text().toStdString();
}

TEST_F(MainWindowLayout, TooSmallAWindowSpringsBackToItsMinimum)
{
    dialog.show();
    dialog.resize(100, 100);
    EXPECT_TRUE(dialog.TrackSize());
    const QSize minimum = dialog.MinimumSize();
    EXPECT_EQ(dialog.frameGeometry().size(), minimum);
    EXPECT_EQ(dialog.CurrentSettings().MainWidth(), minimum.width());
    EXPECT_EQ(dialog.CurrentSettings().MainHeight(), minimum.height());
    EXPECT_FALSE(dialog.TrackSize()) << "nothing changed since";

    // Dragged larger: every control and the font grow at the next check,
    // the font never beyond the caption font.
    const QRect load = Geometry(IDC_LOAD), panel = Geometry(IDC_PANEL_RESULTS);
    const int font = QFontInfo(dialog.FittedFont()).pixelSize();
    dialog.resize(minimum.width() * 2, minimum.height() * 2);
    EXPECT_TRUE(dialog.TrackSize());
    EXPECT_GT(Geometry(IDC_LOAD).width(), load.width());
    EXPECT_GT(Geometry(IDC_LOAD).height(), load.height());
    EXPECT_GT(Geometry(IDC_PANEL_RESULTS).height(), panel.height());
    EXPECT_GE(QFontInfo(dialog.FittedFont()).pixelSize(), font);
    EXPECT_LE(QFontInfo(dialog.FittedFont()).pixelSize(), DOD150A_RODIDiz::CaptionFontHeight());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
