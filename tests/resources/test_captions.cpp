// Every button caption of the shipped language texts fits its button at the
// main window's default size, in the font the program picks for the language,
// so no caption is cut to "..".
//
// The default size: the main window opens square, 80 % of the smaller screen
// side (less the title bar), on a 1366 x 768 screen (the smallest common
// laptop screen) and on a 1920 x 1080 one. The bitmap buttons start from the
// caption font height and shrink it until the text fits the lower third of the
// face; option buttons, the check box and the frame captions take the
// window's fitted font.
#include "results/CDoc.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kLanguages = 16;
constexpr int kCaptionFontHeight = 16;   // a 12-point title font at 96 dpi
constexpr int kTitleBar = 24;            // window decoration around the client area
constexpr int kBorder = 4;
constexpr double kTemplateUnits = 380.0; // the main dialog template is 380 x 380

struct Screen {
    int width;
    int height;
};
constexpr Screen kScreens[] = {{1366, 768}, {1920, 1080}};

struct Rect {
    int left, top, right, bottom;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The 105 texts of each language from the source of "Language.xls".
std::vector<std::vector<QString>> ReadLanguageTexts()
{
    std::ifstream in(KV_SOURCE_DIR "/resources/workbooks/language.tsv");
    std::vector<std::vector<QString>> texts(kLanguages, std::vector<QString>(105));
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        QStringList cells = QString::fromStdString(line).split('\t');
        if (cells.size() != kLanguages + 1)
            continue;
        const int key = cells[0].toInt();
        if (key < 1 || key > 105)
            continue;
        for (int lang = 0; lang < kLanguages; ++lang)
            texts[lang][key - 1] = cells[lang + 1];
    }
    return texts;
}

QFont FontFor(int language, int height)
{
    QStringList families;
    for (const std::wstring& family : CDoc::FontFamiliesFor(L"MS UI Gothic", language))
        families << QString::fromStdWString(family);
    QFont font;
    font.setFamilies(families);
    // A point font of trunc(h * 72 / 96 * 10 + 0.5) tenths, as the buttons make it.
    const int tenths = static_cast<int>(height * 72.0 / 96.0 * 10.0 + 0.5);
    font.setPointSizeF(tenths / 10.0);
    return font;
}

// Client size of the main window at its default size on a screen.
std::pair<int, int> DefaultClientSize(Screen screen)
{
    const int usableHeight = screen.height - kTitleBar;
    const int outer = static_cast<int>(std::min(0.8 * screen.width, 0.8 * usableHeight));
    return {outer - 2 * kBorder, outer - kTitleBar - 2 * kBorder};
}

Rect Scale(Screen screen, int x, int y, int w, int h)
{
    const auto [cw, ch] = DefaultClientSize(screen);
    const double sx = cw / kTemplateUnits, sy = ch / kTemplateUnits;
    return {static_cast<int>(x * sx), static_cast<int>(y * sy), static_cast<int>((x + w) * sx),
            static_cast<int>((y + h) * sy)};
}

// Width of a bitmap button's caption and its limit, after the font has shrunk
// until the text fits the lower third of the face.
std::pair<int, int> BitmapButtonCaption(int language, const QString& caption, int width, int height)
{
    const int textTop = 2 * height / 3;
    int h = kCaptionFontHeight;
    for (;;) {
        QFontMetrics metrics(FontFor(language, h));
        if (height < metrics.height() + textTop + 5 && h > 0) {
            --h;
            continue;
        }
        return {metrics.horizontalAdvance(caption), width - 5};
    }
}

// Height of the main window's fitted font: the text row must stay above the
// result panels.
int FittedFontHeight(Screen screen, int language)
{
    const Rect label = Scale(screen, 12, 40, 10, 10);   // control 1303
    const Rect panel = Scale(screen, 10, 55, 80, 112);  // control 1500
    int h = kCaptionFontHeight;
    for (;;) {
        QFontMetrics metrics(FontFor(language, h));
        const int lineHeight = static_cast<int>(1.25 * metrics.height() + 1);
        if (panel.top < label.top + lineHeight && h > 0) {
            --h;
            continue;
        }
        return h;
    }
}

struct Button {
    const char* what;
    int text;
    int x, y, w, h;  // template units, or pixels for the small dialogs
};

// The seven bitmap buttons of the main window (template units).
constexpr Button kMainButtons[] = {
    {"Load", 6, 255, 55, 55, 40},     {"Print", 0, 320, 55, 55, 40},
    {"Preview", 1, 320, 105, 55, 40}, {"Export", 2, 320, 155, 55, 40},
    {"Language", 3, 320, 205, 55, 40}, {"Comment", 4, 320, 255, 55, 40},
    {"Quit", 5, 320, 305, 55, 40},
};
// Option buttons and the check box of the main window (template units).
constexpr Button kOptionButtons[] = {
    {"Graph", 20, 257, 100, 55, 15},       {"Auto print on", 16, 257, 135, 55, 15},
    {"Auto print off", 17, 257, 152, 55, 15}, {"Paper 0", 18, 257, 195, 55, 15},
    {"Paper 1", 19, 257, 212, 55, 15},
};

const char* const kLanguageNames[kLanguages] = {"ja", "en", "de", "fr", "it", "es", "pt", "ko",
                                                "zh-TW", "zh-CN", "cs", "pl", "hu", "tr", "sv", "nl"};

class Captions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { texts_ = new auto(ReadLanguageTexts()); }
    static void TearDownTestSuite() { delete texts_; }
    static const QString& Text(int language, int n) { return (*texts_)[language][n]; }
    static std::vector<std::vector<QString>>* texts_;
};
std::vector<std::vector<QString>>* Captions::texts_ = nullptr;

TEST_F(Captions, MainWindowButtonsFitAtTheDefaultSize)
{
    for (Screen screen : kScreens) {
        for (int lang = 0; lang < kLanguages; ++lang) {
            for (const Button& b : kMainButtons) {
                const Rect r = Scale(screen, b.x, b.y, b.w, b.h);
                const QString& caption = Text(lang, b.text);
                ASSERT_FALSE(caption.isEmpty()) << kLanguageNames[lang] << " text " << b.text;
                const auto [width, limit] = BitmapButtonCaption(lang, caption, r.Width(), r.Height());
                EXPECT_LT(width, limit) << b.what << " [" << kLanguageNames[lang] << "] \""
                                        << caption.toStdString() << "\" on " << screen.width << "x"
                                        << screen.height << ": " << width << " px in a " << r.Width()
                                        << " px button";
            }
        }
    }
}

TEST_F(Captions, SmallDialogCloseButtonFits)
{
    // Button 300 of the About box, the language and the comment dialogs: 100 x 60 pixels.
    for (int lang = 0; lang < kLanguages; ++lang) {
        const auto [width, limit] = BitmapButtonCaption(lang, Text(lang, 7), 100, 60);
        EXPECT_LT(width, limit) << "[" << kLanguageNames[lang] << "] \"" << Text(lang, 7).toStdString() << "\"";
    }
}

TEST_F(Captions, OptionAndCheckBoxCaptionsFitBesideTheirMarks)
{
    for (Screen screen : kScreens) {
        for (int lang = 0; lang < kLanguages; ++lang) {
            QFontMetrics metrics(FontFor(lang, FittedFontHeight(screen, lang)));
            for (const Button& b : kOptionButtons) {
                const Rect r = Scale(screen, b.x, b.y, b.w, b.h);
                const QString& caption = Text(lang, b.text);
                const int width = metrics.horizontalAdvance(caption);
                EXPECT_LE(width, r.Width() - 15)
                    << b.what << " [" << kLanguageNames[lang] << "] \"" << caption.toStdString() << "\" on "
                    << screen.width << "x" << screen.height;
            }
        }
    }
}

TEST_F(Captions, FrameCaptionsFitTheirFrames)
{
    // Each caption sits on its frame's top edge, indented by the margin d
    // between frame 1203 and panel 1500, and must fit the frame less 2 d.
    struct Frame {
        const char* what;
        int text;
        int x, w;  // template units
    };
    constexpr Frame kFrames[] = {
        {"Instrument frame", 8, 250, 65}, {"Auto print frame", 9, 250, 65}, {"Paper frame", 10, 250, 65},
        {"Conditions frame", 11, 7, 85},   {"Results frame", 12, 95, 150},
    };
    for (Screen screen : kScreens) {
        const int d = Scale(screen, 10, 0, 0, 0).left - Scale(screen, 7, 0, 0, 0).left;
        for (int lang = 0; lang < kLanguages; ++lang) {
            QFontMetrics metrics(FontFor(lang, FittedFontHeight(screen, lang)));
            for (const Frame& f : kFrames) {
                const int width = Scale(screen, f.x, 0, f.w, 0).Width() - 2 * d;
                const QString& caption = Text(lang, f.text);
                EXPECT_LE(metrics.horizontalAdvance(caption), width)
                    << f.what << " [" << kLanguageNames[lang] << "] \"" << caption.toStdString() << "\" on "
                    << screen.width << "x" << screen.height;
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
