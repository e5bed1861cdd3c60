// The bitmap button on a real dialog: its faces by state read back from the
// painted widget, hover tracking with real mouse events, the caption's font
// fitting, and the bitmap table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <QElapsedTimer>

#include <functional>
#include <set>

#include "app/buttons/BitmapResources.h"
#include "app/buttons/ButtonFaces.h"
#include "app/buttons/CButtonEx.h"
#include "pictures/CControl.h"
#include "platform/ui/QtDialog.h"

namespace {

// On a real display pointer events arrive from the server later: wait for
// what they bring about (at once under the offscreen platform).
bool Eventually(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 2000)
            return false;
        QTest::qWait(5);
    }
    return true;
}

TEST(BitmapTable, EveryIdResolvesToAFace)
{
    std::set<int> ids;
    for (const ButtonFaceRow& row : BUTTON_FACES)
        for (int id : row) {
            const QImage face = LoadBitmapResource(id);
            EXPECT_EQ(face.size(), QSize(FACE_WIDTH, FACE_HEIGHT)) << id;
            EXPECT_FALSE(face.hasAlphaChannel()) << id;
            ids.insert(id);
        }
    EXPECT_EQ(ids.size(), 70u);
    // Rows by style and button index; the small dialogs' rows are Quit's.
    EXPECT_EQ(MainButtonFaces(0, 0)[FACE_DISABLED], 160);  // Export
    EXPECT_EQ(MainButtonFaces(0, 1)[FACE_NORMAL], 224);    // Load
    EXPECT_EQ(MainButtonFaces(1, 2)[FACE_DISABLED], 245);  // Language, style 1
    EXPECT_EQ(MainButtonFaces(1, 6)[FACE_HOVERED], 257);   // Quit, style 1
    EXPECT_EQ(QuitButtonFaces(0), BUTTON_FACES[14].data());
    EXPECT_EQ(QuitButtonFaces(0)[FACE_PRESSED], 211);
    EXPECT_EQ(QuitButtonFaces(1)[FACE_FOCUSED], 258);

    EXPECT_EQ(LoadBitmapResource(IDB_LOGO_STYLE0).size(), QSize(150, 30));
    EXPECT_EQ(LoadBitmapResource(IDB_LOGO_STYLE1).size(), QSize(150, 30));
    EXPECT_EQ(LoadBitmapResource(IDB_RULE).size(), QSize(636, 3));
    EXPECT_TRUE(LoadBitmapResource(999).isNull());
    EXPECT_EQ(ApplicationIcon().availableSizes().size(), 8);
}

// A face or logo stretched for a large window comes from its detailed
// drawing: at four times its size it has as many distinct edges as that
// drawing, far more than its own bitmap stretched would have.
TEST(BitmapTable, LargeSizesAreStretchedFromTheDetailedDrawings)
{
    auto edges = [](const QImage& image) {
        long count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 1; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) - qGray(image.pixel(x - 1, y)) > 48 ? 1 : 0;
        return count;
    };
    for (int id : {224, 211, IDB_LOGO_STYLE0}) {
        const QImage own = LoadBitmapResource(id);
        const QSize large = own.size() * 4;
        const QImage scaled = ScaledBitmap(id, large);
        ASSERT_EQ(scaled.size(), large) << id;
        const QImage blurred = own.scaled(large, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_GT(edges(scaled), 2 * edges(blurred)) << id;
        EXPECT_EQ(ScaledBitmap(id, own.size()), own) << id;
    }
    EXPECT_TRUE(ScaledBitmap(999, QSize(10, 10)).isNull());
}

// A dialog with one template push button that a bitmap button takes over.
class ButtonOnADialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dialog.AddControl(platform::ControlKind::PushButton, 1011, "Load", QRect(20, 20, FACE_WIDTH, FACE_HEIGHT));
        dialog.AddControl(platform::ControlKind::Static, 1300, "", QRect(20, 120, 50, 20));
        dialog.resize(200, 160);
        control.m_owner = &dialog;
        control.AttachButton(button, MainButtonFaces(0, 1), 1011);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The dialog gives its first button the focus; start without.
        button.clearFocus();
    }
    void TearDown() override
    {
        // Leave the pointer off where the next test's button will be.
        QTest::mouseMove(&dialog, QPoint(dialog.width() - 2, dialog.height() - 2));
    }
    QImage Painted() { return button.grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // Moves the pointer over the dialog; (-1, -1) takes it off the button.
    void MoveTo(QPoint inButton) { QTest::mouseMove(&dialog, button.geometry().topLeft() + inButton); }

    platform::QtDialog dialog;
    CControl control;
    CButtonEx button;
};

TEST_F(ButtonOnADialog, TakesThePlaceOfTheTemplateButton)
{
    EXPECT_EQ(dialog.Control(1011), &button);
    EXPECT_EQ(button.parentWidget(), &dialog);
    EXPECT_EQ(button.geometry(), QRect(20, 20, FACE_WIDTH, FACE_HEIGHT));
    EXPECT_EQ(button.accessibleDescription(), "1011");
    EXPECT_EQ(dialog.findChildren<QAbstractButton*>().size(), 1);
}

TEST_F(ButtonOnADialog, PaintsTheFaceOfItsState)
{
    // A pixel where the five faces all differ shows which one is painted.
    const int* ids = MainButtonFaces(0, 1);
    QPoint probe(-1, -1);
    for (int y = 0; y < FACE_HEIGHT && probe.x() < 0; ++y)
        for (int x = 0; x < FACE_WIDTH && probe.x() < 0; ++x) {
            std::set<QRgb> colours;
            for (int i = 0; i < FACE_COUNT; ++i)
                colours.insert(LoadBitmapResource(ids[i]).pixel(x, y));
            if (colours.size() == FACE_COUNT)
                probe = QPoint(x, y);
        }
    ASSERT_GE(probe.x(), 0);
    auto shows = [&](int face) { return Painted().pixel(probe) == LoadBitmapResource(ids[face]).pixel(probe); };

    EXPECT_TRUE(shows(FACE_NORMAL));
    button.setFocus();
    EXPECT_EQ(button.FaceIndex(), FACE_FOCUSED);
    EXPECT_TRUE(shows(FACE_FOCUSED));
    MoveTo({30, 30});
    EXPECT_TRUE(Eventually([&] { return button.IsHovering(); }));
    EXPECT_TRUE(shows(FACE_HOVERED));
    QTest::mousePress(&button, Qt::LeftButton, {}, {30, 30});
    EXPECT_TRUE(shows(FACE_PRESSED));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {30, 30});
    button.setEnabled(false);
    EXPECT_TRUE(shows(FACE_DISABLED));
}

TEST_F(ButtonOnADialog, TracksThePointer)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    MoveTo({-1, -1});
    EXPECT_TRUE(Eventually([&] { return !button.IsHovering(); }));
    MoveTo({10, 10});
    EXPECT_TRUE(Eventually([&] { return button.IsHovering(); }));
    EXPECT_EQ(button.FaceIndex(), FACE_HOVERED);
    MoveTo({-5, 10});
    EXPECT_TRUE(Eventually([&] { return !button.IsHovering(); }));
    EXPECT_EQ(button.FaceIndex(), FACE_NORMAL);

    // Pressed, dragged off and released outside: no click, and the hover
    // state follows the pointer again.
    MoveTo({10, 10});
    EXPECT_TRUE(Eventually([&] { return button.IsHovering(); }));
    QTest::mousePress(&button, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(button.FaceIndex(), FACE_PRESSED);
    QTest::mouseMove(&button, {150, 10});
    QTest::qWait(20);
    EXPECT_TRUE(button.IsHovering());  // kept while held
    QTest::mouseRelease(&button, Qt::LeftButton, {}, {150, 10});
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(Eventually([&] { return !button.IsHovering(); }));
    EXPECT_EQ(button.FaceIndex(), FACE_FOCUSED);  // the press gave it the focus

    // A press and release inside clicks.
    MoveTo({10, 10});
    QTest::mouseClick(&button, Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(Eventually([&] { return button.IsHovering(); }));
    // So does Enter on the focused button.
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);

    // Disabled while held (a job started meanwhile), the button never sees
    // the release; enabled again, it follows the pointer from its next move.
    QTest::mousePress(&button, Qt::LeftButton, {}, {10, 10});
    button.setEnabled(false);
    EXPECT_FALSE(button.IsHovering());
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, button.geometry().topLeft() + QPoint(-5, 10));
    button.setEnabled(true);
    QMouseEvent move(QEvent::MouseMove, QPointF(12, 12), button.mapToGlobal(QPointF(12, 12)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &move);
    EXPECT_TRUE(button.IsHovering());
}

// The darkest pixel of the caption area: the colour of a fully covered
// glyph pixel, as the faces are lighter than any caption.
QColor CaptionInk(const QImage& image)
{
    QColor darkest(Qt::white);
    for (int y = 2 * image.height() / 3; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(darkest.rgb()))
                darkest = QColor(image.pixel(x, y));
    return darkest;
}

TEST_F(ButtonOnADialog, DrawsTheCaptionInTheLowerThird)
{
    button.resize(2 * FACE_WIDTH, 2 * FACE_HEIGHT);
    button.SetFontHeight(16);
    button.SetCaption(L"MEMO");
    EXPECT_EQ(CaptionInk(Painted()), QColor(Qt::black));
    EXPECT_EQ(button.FitCaption().text, L"MEMO");

    // Disabled and hovered: still face 0 and grey text.
    MoveTo({20, 20});
    EXPECT_TRUE(Eventually([&] { return button.IsHovering(); }));
    button.setEnabled(false);
    EXPECT_EQ(button.FaceIndex(), FACE_DISABLED);
    const QColor ink = CaptionInk(Painted());
    EXPECT_NEAR(ink.red(), 172, 2);
    EXPECT_NEAR(ink.green(), 168, 2);
    EXPECT_NEAR(ink.blue(), 153, 2);
}

TEST_F(ButtonOnADialog, FitsTheCaptionOrShortensIt)
{
    button.SetFontHeight(16);
    button.SetCaption(L"Messbedingungen übertragen");
    const CButtonEx::FittedCaption wide = button.FitCaption();
    EXPECT_GT(wide.height, 0);
    EXPECT_EQ(wide.text.substr(wide.text.size() - 2), L"..");

    // Too tall for the lower third: the font shrinks until it fits, at
    // worst to nothing, and the button still paints.
    struct Case {
        QSize size;
        int height;
        bool fits;
    } cases[] = {
        {{FACE_WIDTH, FACE_HEIGHT}, 40, true},
        {{FACE_WIDTH, 24}, 200, true},  // a tiny font still fits
        {{FACE_WIDTH, 8}, 200, false},
        {{FACE_WIDTH, FACE_HEIGHT}, 2147483647, true},
        {{0, 0}, 16, false},
        {{FACE_WIDTH, FACE_HEIGHT}, 0, false},
        {{FACE_WIDTH, FACE_HEIGHT}, -5, false},
    };
    for (const Case& c : cases) {
        button.resize(c.size);
        button.SetFontHeight(c.height);
        const CButtonEx::FittedCaption fitted = button.FitCaption();
        if (c.fits) {
            EXPECT_GT(fitted.height, 0) << c.height;
            EXPECT_LE(fitted.height, c.size.height());
        } else {
            EXPECT_EQ(fitted.height, 0) << c.height;
            EXPECT_TRUE(fitted.text.empty());
        }
        button.grab();
    }
}

TEST_F(ButtonOnADialog, SurvivesBadFacesAndFonts)
{
    const QImage plain = Painted();
    // No faces, or ids without a bitmap: nothing of a face is painted, but
    // the caption still is.
    static const int missing[FACE_COUNT] = {1, 2, 3, 4, 5};
    for (const int* images : {static_cast<const int*>(nullptr), missing}) {
        button.SetImages(images);
        button.SetCaption(L"");
        const QImage empty = Painted();
        button.SetFontHeight(16);
        button.SetCaption(L"WWW");
        const QImage captioned = Painted();
        EXPECT_NE(empty, captioned);
        EXPECT_NE(captioned, plain);
        EXPECT_EQ(CaptionInk(captioned), QColor(Qt::black));
    }
    // An empty caption draws nothing over the face.
    button.SetImages(MainButtonFaces(0, 1));
    button.SetCaption(L"");
    EXPECT_EQ(Painted(), plain);
    // A family that is not installed falls back to an installed one.
    button.SetFontFace({L"No Such Family At All"});
    button.SetCaption(L"Quit");
    EXPECT_EQ(button.FitCaption().text, L"Quit");
    button.grab();
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
