// The layout pass of each small dialog against a baseline measured in the
// same run: QWidget::setGeometry of the same controls to the rectangles the
// pass gave them. Prints the median times; the goal is a pass within one
// 60 Hz frame (16 ms).
//
//   QT_QPA_PLATFORM=offscreen bench_dialogs
//
// The comment dialog runs at the caption font (scale 10), at the largest
// font scale that still fits the screen, and at scale 50, which on the
// offscreen platform's 800 × 800 screen shrinks pixel by pixel until it
// fits (the longest pass there is).
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/dialogs/CAboutDlg.h"
#include "app/dialogs/CComment.h"
#include "app/dialogs/CLangage.h"
#include "pictures/WindowFonts.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int REPEATS = 200;

double MedianMs(const std::function<void()>& step)
{
    std::vector<double> times;
    for (int i = 0; i < REPEATS; ++i) {
        const auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The same controls moved by plain setGeometry calls, to where the pass put
// them and back one pixel, so every call moves.
double BaselineMs(platform::QtDialog& dialog)
{
    std::vector<std::pair<QWidget*, QRect>> controls;
    for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        controls.emplace_back(child, child->geometry());
    int shift = 0;
    return MedianMs([&] {
        shift ^= 1;
        for (auto& [widget, rect] : controls)
            widget->setGeometry(rect.translated(0, shift));
    });
}

void Report(const char* name, platform::QtDialog& dialog, int fontHeight)
{
    dialog.show();
    QApplication::processEvents();
    auto* small = static_cast<CSmallDialog*>(&dialog);
    const double pass = MedianMs([small] { small->LayoutPass(); });
    const double baseline = BaselineMs(dialog);
    std::printf("%-34s font %3d px  layout pass %7.3f ms  setGeometry baseline %7.3f ms  ratio %5.1f\n", name,
                fontHeight, pass, baseline, pass / baseline);
    dialog.hide();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const LanguageTexts texts = [] {
        LanguageTexts t;
        for (int n = 0; n < LANGUAGE_TEXT_COUNT; ++n)
            t.Set(n, L"Text " + std::to_wstring(n));
        return t;
    }();
    MeasurementRecord record;
    record.stamps = {L"2026/12/12 22:30", L"KV30-0042"};
    Settings settings;
    settings.commentLineCount = 6;
    settings.versionTexts[VERSION_PART] = L"QT005208-02";
    std::printf("caption font %d px\n", CaptionFontHeight());

    auto comment = [&](int scale, const char* name) {
        settings.commentFontScale = scale;
        CComment dialog;
        dialog.m_texts = &texts;
        dialog.m_settings = &settings;
        dialog.m_work = CommentWork::From(record, settings);
        dialog.show();
        QApplication::processEvents();
        const int font = dialog.Control(IDC_COMMENT_WORK_NAME)->font().pixelSize();
        Report(name, dialog, font);
        return font;
    };
    comment(10, "comment, scale 10");
    // The largest scale whose font the dialog keeps whole.
    int largest = 10;
    for (int scale = 50; scale > 10; --scale) {
        settings.commentFontScale = scale;
        CComment probe;
        probe.m_texts = &texts;
        probe.m_settings = &settings;
        probe.show();
        QApplication::processEvents();
        if (probe.Control(IDC_COMMENT_WORK_NAME)->font().pixelSize() == CommentFontHeight(CaptionFontHeight(), scale)) {
            largest = scale;
            break;
        }
    }
    char name[64];
    std::snprintf(name, sizeof name, "comment, scale %d (largest fitting)", largest);
    comment(largest, name);
    comment(50, "comment, scale 50 (shrinks to fit)");

    {
        CLangage dialog;
        dialog.m_texts = &texts;
        dialog.m_settings = &settings;
        Report("language", dialog, CaptionFontHeight());
    }
    {
        CAboutDlg dialog;
        dialog.m_texts = &texts;
        dialog.m_record = &record;
        dialog.m_settings = &settings;
        Report("About", dialog, CaptionFontHeight());
    }
    return 0;
}
