// The layout arithmetic of the dialogs as tables, and CControl measuring and
// moving the children of a real dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <atomic>
#include <thread>

#include "pictures/CControl.h"
#include "pictures/ControlMath.h"
#include "pictures/WindowFonts.h"
#include "platform/ui/QtDialog.h"

using platform::Rect;
using platform::Size;

namespace {

// Rect is read as {left, top, right, bottom} with right and bottom exclusive. Each case records
// the helper's result next to the wanted rectangle and its name, so a failure names the case. For
// example, WithWidth(b, 70) keeps left 5 and sets right to 5 + 70 = 75.
TEST(ControlMath, MovesRectangles)
{
    const Rect a{10, 20, 110, 60};
    const Rect b{5, 100, 45, 130};
    struct Case {
        const char* what;
        Rect got;
        Rect want;
    } cases[] = {
        {"width", controlmath::WithWidth(b, 70), {5, 100, 75, 130}},
        {"height without limit", controlmath::WithHeight(b, 50, controlmath::NO_LIMIT), {5, 100, 45, 150}},
        {"height above the limit", controlmath::WithHeight(b, 50, 120), {5, 100, 45, 120}},
        {"height from a top near the largest int", controlmath::WithHeight({0, 2147483600, 1, 2147483610}, 100,
                                                                           controlmath::NO_LIMIT),
         {0, 2147483600, 1, 2147483647}},
        {"below", controlmath::PlaceBelowOrRight(a, b, 4, 0), {5, 64, 45, 94}},
        {"right-aligned", controlmath::PlaceBelowOrRight(a, b, 4, 1), {70, 100, 110, 130}},
        {"span from the top", controlmath::SpanFrom(a, b, 3, 0), {5, 23, 45, 60}},
        // Negative height: the caller completes it with ExtendTo.
        {"span from the bottom", controlmath::SpanFrom(a, b, 3, 1), {5, 63, 45, 60}},
        {"extend", controlmath::ExtendTo(a, b, 7), {5, 100, 45, 67}},
        {"owner to the bottom", controlmath::FitOwnerTo({100, 50, 500, 400}, {120, 90, 300, 280}, b, 1),
         {100, 50, 500, 380}},
        {"owner to the right", controlmath::FitOwnerTo({100, 50, 500, 400}, {120, 90, 300, 280}, b, 0),
         {100, 50, 305, 400}},
    };
    // SpanFrom with mode 0 runs b from a.top + 3 = 23 down to a.bottom. ExtendTo sets b's bottom
    // to a.bottom + 7 = 67. FitOwnerTo moves one owner edge to the reference rectangle's edge plus
    // b's matching top or left as a margin: bottom 280 + 100 = 380, or right 300 + 5 = 305.
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

// StackBelow keeps the first rectangle. Each later one keeps its left and right, takes the
// previous bottom as its top, and gets the given height. So {5, 0, 25, 7} becomes {5, 30, 25, 42},
// and the next starts at 42. A single rectangle comes back unchanged.
TEST(ControlMath, StacksBelowTheFirst)
{
    const std::vector<Rect> one{{1, 2, 3, 4}};
    EXPECT_EQ(controlmath::StackBelow(one, 10), one);
    const std::vector<Rect> three{{0, 10, 50, 30}, {5, 0, 25, 7}, {8, 90, 9, 95}};
    const std::vector<Rect> want{{0, 10, 50, 30}, {5, 30, 25, 42}, {8, 42, 9, 54}};
    EXPECT_EQ(controlmath::StackBelow(three, 12), want);
}

// ShrinkStep returns 1 and uses up one count only while the owner is larger than the screen in
// some dimension and the counter is above zero. A height one pixel over (701 against 700) is
// enough.
TEST(ControlMath, KeepsWithinTheScreen)
{
    const Size screen{1000, 700};
    struct Case {
        Size owner;
        int counter;
        int result;
        int counterAfter;
    } shrinks[] = {
        {{1200, 500}, 0, 0, 0},  // oversized, nothing left to shrink
        {{1200, 500}, 3, 1, 2},
        {{900, 701}, 1, 1, 0},
        {{1000, 700}, 3, 0, 3},  // fits exactly
    };
    for (const auto& c : shrinks) {
        int counter = c.counter;
        EXPECT_EQ(controlmath::ShrinkStep(c.owner, screen, counter), c.result);
        EXPECT_EQ(counter, c.counterAfter);
    }
    // ClampToScreen pulls a left edge past the screen width back to 1000 and reports 1. The second
    // call finds the values already inside and reports 0. Top 80 is inside the height and is never
    // touched.
    int left = 1200, top = 80;
    EXPECT_EQ(controlmath::ClampToScreen(left, top, screen), 1);
    EXPECT_EQ(left, 1000);
    EXPECT_EQ(top, 80);
    EXPECT_EQ(controlmath::ClampToScreen(left, top, screen), 0);
}

TEST(ControlMath, LineHeightsAndColourRequests)
{
    // The line heights are fixed pairs: 16 gives 21 and 13 gives 17.
    EXPECT_EQ(controlmath::LineHeightOf(16), 21);
    EXPECT_EQ(controlmath::LineHeightOf(13), 17);
    const int listed[] = {1500, 1501};
    // PaintsStaticOpaque needs both a static-colour request and an id on the list.
    // IsDialogBackground needs both the flag and a dialog-colour request.
    EXPECT_TRUE(controlmath::PaintsStaticOpaque(platform::CTLCOLOR_STATIC, 1501, listed));
    EXPECT_FALSE(controlmath::PaintsStaticOpaque(platform::CTLCOLOR_STATIC, 1502, listed));
    EXPECT_FALSE(controlmath::PaintsStaticOpaque(platform::CTLCOLOR_EDIT, 1500, listed));
    EXPECT_EQ(controlmath::IsDialogBackground(true, platform::CTLCOLOR_DLG), 1);
    EXPECT_EQ(controlmath::IsDialogBackground(false, platform::CTLCOLOR_DLG), 0);
    EXPECT_EQ(controlmath::IsDialogBackground(true, platform::CTLCOLOR_STATIC), 0);
}

// The lambda makes every width exactly predictable, so the cut points can be worked by hand.
TEST(ControlMath, ShortensATextToAWidth)
{
    // Every character 10 pixels wide.
    auto width = [](const std::wstring& text) { return static_cast<int>(text.size()) * 10; };
    struct Case {
        const wchar_t* text;
        int limit;
        const wchar_t* want;
    } cases[] = {
        {L"Load", 41, L"Load"},
        {L"Load", 40, L"Lo.."},   // as wide as the limit: shortened, to the limit
        {L"Measure", 55, L"Mea.."},
        {L"Measure", 21, L".."},  // room for ".." only
        {L"Measure", 5, L".."},   // not even ".." fits
        {L"", 0, L".."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlmath::ShortenToWidth(c.text, c.limit, width), c.want) << c.limit;
}

// A dialog with a few template controls, shown off screen.
class ControlsOnADialog : public ::testing::Test {
protected:
    // The dialog gets a column of three controls (1300, 1500, 1501) and two option buttons (1400,
    // 1401) in one group. The CControl works on whatever dialog m_owner points to, so m_owner must
    // be set before any test calls it.
    void SetUp() override
    {
        dialog.AddControl(platform::ControlKind::Static, 1300, "Caption", QRect(10, 10, 100, 20));
        dialog.AddControl(platform::ControlKind::Static, 1500, "Panel", QRect(10, 40, 100, 50));
        dialog.AddControl(platform::ControlKind::Edit, 1501, "Edit", QRect(10, 100, 100, 20));
        dialog.AddControl(platform::ControlKind::RadioButton, 1400, "One", QRect(120, 10, 80, 20));
        dialog.AddControl(platform::ControlKind::RadioButton, 1401, "Two", QRect(120, 40, 80, 20));
        dialog.GroupOptions({1400, 1401});
        dialog.resize(400, 300);
        control.m_owner = &dialog;
    }
    // This returns Qt geometry, where QRect(x, y, w, h) has bottom() = y + h - 1. Tests add 1 to
    // compare it with the exclusive bottom of Rect.
    QRect Geometry(int id) const { return dialog.Control(id)->geometry(); }

    platform::QtDialog dialog;
    CControl control;
};

TEST_F(ControlsOnADialog, MovesRealControls)
{
    const int column[] = {1300, 1500, 1501};
    // 1300 stays put. 1500 starts at 1300's bottom (10 + 20 = 30) with height 30, and 1501 starts
    // at 60.
    control.StackBelow(column, 30);
    EXPECT_EQ(Geometry(1300), QRect(10, 10, 100, 20));
    EXPECT_EQ(Geometry(1500), QRect(10, 30, 100, 30));
    EXPECT_EQ(Geometry(1501), QRect(10, 60, 100, 30));
    // After SetHeights, 1300 ends at 10 + 45 = 55 and the last control ends at 70.
    control.SetHeights(column, 45, 70);
    EXPECT_EQ(Geometry(1300).bottom() + 1, 55);
    EXPECT_EQ(Geometry(1501).bottom() + 1, 70);
    control.SetWidths(column, 150);
    EXPECT_EQ(Geometry(1500).width(), 150);
    // After SetWidths, 1500 spans 10 to 160. Right-aligning the 80-wide 1400 to it gives left 80,
    // and 1400 keeps its top of 10.
    control.PlaceBelowOrRight(1500, 1400, 5, 1);
    EXPECT_EQ(control.ControlRect(1400), (Rect{80, 10, 160, 30}));
    // A control that is not there reads as empty and moves nothing.
    EXPECT_EQ(control.ControlRect(999), Rect{});
    // Placing with an unknown id must simply return.
    control.PlaceBelowOrRight(1500, 999, 5, 0);
}

TEST_F(ControlsOnADialog, SetsTextsChecksFontsAndColours)
{
    // These texts check that wide strings outside Latin-1 reach both static and edit controls
    // intact.
    const ControlText texts[] = {{1300, L"測定条件"}, {1501, L"Ölprüfung"}, {1400, L"Eins"}};
    control.SetTexts(texts);
    EXPECT_EQ(platform::ControlText(&dialog, 1300), L"測定条件");
    EXPECT_EQ(static_cast<QLineEdit*>(dialog.Control(1501))->text(), QString::fromUtf8("Ölprüfung"));
    EXPECT_EQ(platform::ControlText(&dialog, 1400), L"Eins");

    // The dialog must be shown for the simulated click to reach the button. The point (5, 10) lies
    // inside the 80 × 20 button.
    control.SetCheck(1401, platform::BST_CHECKED);
    EXPECT_EQ(platform::GetCheck(&dialog, 1401), platform::BST_CHECKED);
    // The operator's click on the other option of the group clears it.
    dialog.show();
    QTest::mouseClick(dialog.Control(1400), Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_EQ(platform::GetCheck(&dialog, 1400), platform::BST_CHECKED);
    EXPECT_EQ(platform::GetCheck(&dialog, 1401), platform::BST_UNCHECKED);

    const int ids[] = {1300, 1500};
    // The font's height is applied as a pixel size, and reading the font back gives the same 17.
    platform::Font font{{L"DejaVu Sans"}, 17};
    control.SetFonts(font, ids);
    EXPECT_EQ(dialog.Control(1500)->font().pixelSize(), 17);
    EXPECT_EQ(platform::ControlFont(&dialog, 1300).height, 17);

    // White panels: only the listed static control turns opaque white.
    const int panels[] = {1500, 1501};
    const platform::COLORREF white = 0xFFFFFF;
    // 1501 is on the list but is an edit control, so its colour request is not static and it stays
    // transparent.
    EXPECT_EQ(control.PaintStaticOpaque(1500, platform::ColourKindOf(&dialog, 1500), panels, white), 1);
    EXPECT_EQ(control.PaintStaticOpaque(1501, platform::ColourKindOf(&dialog, 1501), panels, white), 0);
    EXPECT_TRUE(dialog.Control(1500)->autoFillBackground());
    EXPECT_EQ(dialog.Control(1500)->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_FALSE(dialog.Control(1501)->autoFillBackground());
    // Id 0 yields the colour kind that IsDialogBackground accepts as the dialog's own background.
    EXPECT_EQ(control.IsDialogBackground(&dialog, platform::ColourKindOf(&dialog, 0)), 1);
}

TEST_F(ControlsOnADialog, MeasuresTheOwnerAndTheScreen)
{
    dialog.show();
    // The test waits for the window to be exposed so that client-to-screen mapping and frame
    // geometry are final before anything is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // The owner's bottom edge moves to the panel's bottom on the screen plus
    // the caption's top as the margin.
    control.FitOwnerTo(1500, 1300, 1);
    const Rect panel = platform::ClientToScreen(&dialog, control.ControlRect(1500));
    EXPECT_EQ(platform::WindowRect(&dialog).bottom, panel.bottom + 10);

    // ScreenSize is the available area less one caption height.
    const Size screen = control.ScreenSize();
    const QRect area = dialog.screen()->availableGeometry();
    EXPECT_EQ(screen.width, area.width());
    EXPECT_EQ(screen.height, area.height() - platform::CaptionHeight());
    int width = 0, height = 0;
    control.OwnerSize(width, height);
    EXPECT_EQ(width, dialog.frameGeometry().width());

    // Dialog units come from the template font; 300 x 300 of them is the
    // main window's least size.
    const Size base = platform::DialogBaseUnits();
    EXPECT_GT(base.width, 0);
    EXPECT_GT(base.height, 0);
    const Size least = control.MinimumSize(0);
    EXPECT_EQ(least.width, (300 * base.width + 2) / 4);
    EXPECT_EQ(least.height, (300 * base.height + 4) / 8);
    EXPECT_EQ(control.MinimumSize(3).height, 0);
    EXPECT_EQ(control.MinimumSize(7), Size{});
}

TEST_F(ControlsOnADialog, ShrinksAnOversizedOwnerStepByStep)
{
    const Size screen = control.ScreenSize();
    // The dialog is made 50 pixels wider than the screen, so exactly one step is owed. Once the
    // counter is at 0, a further step does nothing and leaves the counter alone.
    dialog.resize(screen.width + 50, 200);
    dialog.show();
    int counter = 1;
    EXPECT_EQ(control.ShrinkStep(counter), 1);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(control.ShrinkStep(counter), 0);
    EXPECT_EQ(counter, 0);
}

TEST_F(ControlsOnADialog, JobThreadsReachTheDialogThroughTheGuiThread)
{
    // Echo records whether its WindowProc runs on the GUI thread and answers message + wParam, so
    // 0x0401 + 2 = 0x0403 proves the call came through.
    struct Echo : platform::QtDialog {
        std::atomic<bool> onGui{false};
        std::intptr_t WindowProc(unsigned message, std::uintptr_t wParam, std::intptr_t) override
        {
            onGui = QThread::currentThread() == qApp->thread();
            return message + static_cast<std::intptr_t>(wParam);
        }
    } echo;
    echo.AddControl(platform::ControlKind::Static, 1305, "", QRect(0, 0, 10, 10));
    std::intptr_t answer = 0;
    bool done = false;
    // Work for the dialog that the job thread asks for has to be carried out on the GUI thread.
    std::thread job([&] {
        answer = echo.SendMessage(0x0401, 2, 0);
        // Controls are moved and filled from the job thread too.
        platform::SetControlText(&echo, 1305, L"Busy");
        platform::MoveControl(&echo, 1305, {5, 5, 50, 25});
        done = true;
    });
    // The main thread keeps pumping events until the job finishes. Otherwise the job's
    // SendMessage, text and move requests would wait for a GUI thread that is blocked.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    job.join();
    EXPECT_EQ(answer, 0x0403);
    EXPECT_TRUE(echo.onGui);
    EXPECT_EQ(platform::ControlText(&echo, 1305), L"Busy");
    // Rect {5, 5, 50, 25} becomes a 45 × 20 QRect, because right and bottom are exclusive.
    EXPECT_EQ(echo.Control(1305)->geometry(), QRect(5, 5, 45, 20));
}

TEST(WindowFonts, BuildsFontsAndMeasuresTexts)
{
    EXPECT_GT(CaptionFontHeight(), 0);
    platform::QtDialog dialog;
    dialog.AddControl(platform::ControlKind::Static, 1300, "x", QRect(0, 0, 10, 10));
    platform::Font font;
    // German is not the user's language here: the Latin families then the
    // Japanese ones, at the asked height, from the control's own weight.
    ApplyFont(&dialog, 1300, font, 2, 14);
    EXPECT_EQ(font.height, 14);
    ASSERT_FALSE(font.families.empty());
    EXPECT_EQ(font.families.front(), L"DejaVu Sans");
    EXPECT_EQ(font.families.back(), L"Noto Sans CJK JP");

    const ControlText texts[] = {{1, L"a"}, {2, L"Filterwirkung"}, {3, L""}};
    // WidestText returns the widest measured text, or the given starting width if that is larger.
    // An empty text is allowed in the list.
    const int widest = WidestText(font, texts, 0);
    EXPECT_EQ(widest, platform::TextExtent(font, L"Filterwirkung").width);
    EXPECT_EQ(WidestText(font, texts, widest + 100), widest + 100);
    // A font of no height measures nothing, without a crash.
    font.height = 0;
    EXPECT_EQ(WidestText(font, texts, 3), 3);
}

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is built, so the variable must be set first.
    // A value the caller has already set is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
