// Renders what the bitmap buttons look like into one PNG, to be looked at:
// all 70 faces at their own size with a caption (rows in the table's order,
// columns disabled, pressed, hovered, focused, normal), then the seven
// buttons of style 0 stretched to twice the size.
//
//   button_sheet <file.png>
#include <QApplication>
#include <QPainter>

#include <cstdio>

#include "app/buttons/ButtonFaces.h"
#include "app/buttons/CButtonEx.h"
#include "pictures/WindowFonts.h"

namespace {

const wchar_t* const CAPTIONS[MAIN_BUTTON_COUNT] = {L"Export", L"Load", L"Language", L"Print",
                                                    L"Preview", L"Comment", L"Quit"};

// The button painted with the given face, whatever its state.
QImage Paint(const int* images, int face, const wchar_t* caption, QSize size, bool enabled)
{
    static int single[FACE_COUNT];
    for (int& id : single)
        id = images[face];
    CButtonEx button;
    button.resize(size);
    button.SetImages(single);
    button.SetFontFace(CaptionFamiliesFor(1));
    button.SetFontHeight(CaptionFontHeight());
    button.SetCaption(caption);
    button.setEnabled(enabled);
    return button.grab().toImage();
}

} // namespace

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: button_sheet <file.png>\n");
        return 2;
    }
    constexpr int GAP = 6;
    const int rows = STYLE_COUNT * MAIN_BUTTON_COUNT;
    const int facesHeight = rows * (FACE_HEIGHT + GAP) + GAP;
    const int bigWidth = 2 * FACE_WIDTH, bigHeight = 2 * FACE_HEIGHT;
    QImage sheet(std::max(FACE_COUNT * (FACE_WIDTH + GAP), 4 * (bigWidth + GAP)) + GAP,
                 facesHeight + 2 * (bigHeight + GAP) + GAP, QImage::Format_RGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter painter(&sheet);
    for (int row = 0; row < rows; ++row)
        for (int face = 0; face < FACE_COUNT; ++face)
            painter.drawImage(GAP + face * (FACE_WIDTH + GAP), GAP + row * (FACE_HEIGHT + GAP),
                              Paint(BUTTON_FACES[row].data(), face, CAPTIONS[row % MAIN_BUTTON_COUNT],
                                    {FACE_WIDTH, FACE_HEIGHT}, face != FACE_DISABLED));
    for (int i = 0; i < MAIN_BUTTON_COUNT; ++i)
        painter.drawImage(GAP + (i % 4) * (bigWidth + GAP), facesHeight + GAP + (i / 4) * (bigHeight + GAP),
                          Paint(MainButtonFaces(0, i), i == 1 ? FACE_HOVERED : FACE_NORMAL, CAPTIONS[i],
                                {bigWidth, bigHeight}, true));
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "button_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
