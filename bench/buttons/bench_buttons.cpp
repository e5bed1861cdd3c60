// Painting the main window's seven bitmap buttons at their places in a
// client of 760 x 760 and of 2560 x 1440, against a baseline measured in the
// same run: the same seven faces stretched over the same rectangles without
// captions. Prints the median times of a whole repaint of the seven and
// their ratio (goal: at most 1.5, and under 16 ms, one 60 Hz frame), for
// the steady repaint (each button copies what it painted last) and for the
// first one after the captions changed (font fitting, face and caption
// drawn afresh).
#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchSupport.h"
#include "app/buttons/BitmapResources.h"
#include "app/buttons/ButtonFaces.h"
#include "app/buttons/CButtonEx.h"
#include "pictures/CControl.h"
#include "pictures/WindowFonts.h"
#include "platform/ui/QtDialog.h"

namespace {

using kvbench::Clock;
using kvbench::Median;

// The seven buttons in the 380 x 380 template: control 1010 + i.
struct Place {
    int index;
    int x, y, width, height;
    const wchar_t* caption;
};
constexpr Place PLACES[7] = {
    {1, 255, 55, 55, 40, L"Load"},     {3, 320, 55, 55, 40, L"Print"},
    {4, 320, 105, 55, 40, L"Preview"}, {0, 320, 155, 55, 40, L"Export"},
    {2, 320, 205, 55, 40, L"Language"}, {5, 320, 255, 55, 40, L"Comment"},
    {6, 320, 305, 55, 40, L"Quit"},
};

void Run(int clientWidth, int clientHeight, int repeats)
{
    platform::QtDialog dialog;
    dialog.resize(clientWidth, clientHeight);
    const double sx = clientWidth / 380.0, sy = clientHeight / 380.0;
    std::vector<CButtonEx*> buttons;
    std::vector<QRect> rects;
    CControl control(&dialog);
    for (const Place& place : PLACES) {
        const QRect rect(static_cast<int>(place.x * sx), static_cast<int>(place.y * sy),
                         static_cast<int>(place.width * sx), static_cast<int>(place.height * sy));
        const int id = 1010 + place.index;
        dialog.AddControl(platform::ControlKind::PushButton, id, "", rect);
        auto* button = new CButtonEx;
        control.AttachButton(*button, MainButtonFaces(0, place.index), id);
        button->SetFontHeight(CaptionFontHeight());
        button->SetCaption(place.caption);
        buttons.push_back(button);
        rects.push_back(rect);
    }
    std::vector<platform::IBitmapButton*> faces(buttons.begin(), buttons.end());
    control.SetButtonFaces(faces, 1);

    QImage target(clientWidth, clientHeight, QImage::Format_RGB32);
    target.fill(Qt::white);
    auto repaint = [&] {
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->render(&target, rects[i].topLeft(), QRegion(), QWidget::DrawChildren);
    };
    auto baseline = [&] {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (std::size_t i = 0; i < buttons.size(); ++i)
            painter.drawImage(rects[i], LoadBitmapResource(buttons[i]->Images()[FACE_NORMAL]));
    };
    repaint();  // faces decoded, fonts loaded

    std::vector<double> base, steady, refitted;
    for (int r = 0; r < repeats; ++r) {
        // Alternate, so all see the same machine load.
        auto t0 = Clock::now();
        baseline();
        auto t1 = Clock::now();
        repaint();
        auto t2 = Clock::now();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->SetCaption(PLACES[i].caption);
        auto t3 = Clock::now();
        repaint();
        auto t4 = Clock::now();
        base.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        steady.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        refitted.push_back(std::chrono::duration<double, std::milli>(t4 - t3).count());
    }
    const double b = Median(base), s = Median(steady), f = Median(refitted);
    std::printf("%4d x %-4d  buttons %3d x %-3d  baseline %6.2f ms  repaint %6.2f ms (ratio %.2f)"
                "  after new captions %6.2f ms (ratio %.2f)\n",
                clientWidth, clientHeight, rects[0].width(), rects[0].height(), b, s, s / b, f, f / b);
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Run(760, 760, 200);
    Run(2560, 1440, 100);
    return 0;
}
