// Draws the program's bitmaps into a folder at build time:
//   <id>.bmp       the 70 button faces (96 x 62, 24 bits), the logos 225
//                  and 265, the rule 270 (636 x 3)
//   <id>@4x.png    the faces and the logos drawn again at four times their
//                  size: what a large window stretches them from, so they
//                  stay sharp there
//   icon-<n>.png   the application icon at 16 to 256 pixels
//   kv150comm.svg  the same icon for the icon theme
// Usage: draw_bitmaps <folder>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The face's size in its own pixels; every drawing below works in these units and is scaled up by
// detail for the @4x files.
constexpr int WIDTH = 96;
constexpr int HEIGHT = 62;
constexpr int DETAIL = 4;  // the detailed drawings' pixels per pixel

// The order is the id order: main adds a state's position in this list to the button's first id,
// so Disabled is +0 and Normal +4.
enum State { Disabled, Pressed, Hovered, Focused, Normal };

// The look of one visual style.
struct Style {
    QColor dialog;                   // background around the rounded face
    QColor top, bottom, border;      // normal face
    QColor hotTop, hotBottom, hotBorder;
    QColor downTop, downBottom, downBorder;
    // The border width in face pixels when hovered; style 1 uses 2 for its orange frame, and Face
    // insets the rounded rectangle by half the extra width.
    int hotBorderWidth;
};

// Indexed by style in main, in step with the rows of FIRST_IDS; each style's dialog colour is also
// the background of its logo, 225 or 265.
const Style STYLES[2] = {
    // Style 0: light grey, blue when hovered and pressed.
    {QColor(0xF0, 0xF0, 0xF0), QColor(0xFD, 0xFD, 0xFD), QColor(0xE2, 0xE2, 0xE2), QColor(0x9A, 0x9A, 0x9A),
     QColor(0xEC, 0xF6, 0xFE), QColor(0xB9, 0xDE, 0xFA), QColor(0x3C, 0x7F, 0xB1),
     QColor(0xC2, 0xE2, 0xF6), QColor(0x8C, 0xC6, 0xEC), QColor(0x2C, 0x62, 0x8B), 1},
    // Style 1: grey-beige, an orange frame when hovered.
    {QColor(0xEC, 0xE9, 0xD8), QColor(0xFE, 0xFE, 0xFB), QColor(0xE0, 0xDC, 0xC6), QColor(0x8E, 0x8A, 0x74),
     QColor(0xFE, 0xFE, 0xFB), QColor(0xE0, 0xDC, 0xC6), QColor(0xF0, 0x9A, 0x1E),
     QColor(0xDA, 0xD6, 0xC2), QColor(0xC9, 0xC3, 0xA8), QColor(0x7A, 0x76, 0x60), 2},
};

// Pictogram colours.
const QColor INK(0x2B, 0x3A, 0x4A);
const QColor PAPER(0xFF, 0xFF, 0xFF);
const QColor SHEET_GREEN(0x2E, 0x8B, 0x57);
const QColor ARROW_GREEN(0x3C, 0xA0, 0x3C);
const QColor BLUE(0x2F, 0x6F, 0xC0);
const QColor LIGHT_BLUE(0xCF, 0xE4, 0xF8);
const QColor ORANGE(0xF0, 0x96, 0x28);
const QColor RED(0xD0, 0x36, 0x2A);
const QColor GREY(0x8C, 0x94, 0x9C);
const QColor LIGHT_GREY(0xDD, 0xE1, 0xE5);
const QColor NOTE_YELLOW(0xFF, 0xE8, 0x7A);
const QColor WOOD(0x9A, 0x62, 0x32);

// Round joins and caps keep the short, thick pictogram strokes from ending in sharp corners at
// these small sizes.
QPen Pen(const QColor& colour, double width)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// An arrow from (x1, y) to (x2, y) with its head at x2.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, double width)
{
    p.setPen(Pen(colour, width));
    // A unit vector along the arrow and its normal, so the head has the same shape in any
    // direction.
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-direction.y(), direction.x());
    // With width 2.2 the head is 4.84: the shaft stops 3.87 before the tip so its round cap stays
    // under the head, whose base lies 6.78 back and 4.84 to each side.
    const double head = width * 2.2;
    p.drawLine(from, to - direction * head * 0.8);
    QPolygonF tip;
    tip << to << to - direction * head * 1.4 + normal * head << to - direction * head * 1.4 - normal * head;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(tip);
}

// A page with a folded corner.
void Page(QPainter& p, QRectF r, const QColor& fill, const QColor& line)
{
    // The fold is 30 per cent of the width, 3.9 for the 13-wide sheet in DrawExport, and the
    // outline and the corner triangle share it so that they meet.
    const double fold = r.width() * 0.3;
    QPolygonF outline;
    outline << r.topLeft() << QPointF(r.right() - fold, r.top()) << QPointF(r.right(), r.top() + fold)
            << r.bottomRight() << r.bottomLeft();
    p.setPen(Pen(line, 1.2));
    p.setBrush(fill);
    p.drawPolygon(outline);
    QPolygonF corner;
    corner << QPointF(r.right() - fold, r.top()) << QPointF(r.right() - fold, r.top() + fold)
           << QPointF(r.right(), r.top() + fold);
    // The turned corner gets a lighter tint of the line colour.
    p.setBrush(line.lighter(170));
    p.drawPolygon(corner);
}

// The pictograms, each drawn in a 40 x 32 box.
void DrawExport(QPainter& p)
{
    // A table ...
    const QRectF table(1, 7, 15, 18);
    p.setPen(Pen(INK, 1.2));
    p.setBrush(PAPER);
    p.drawRect(table);
    // The header band sits 0.6 inside the 1.2 border, so the frame line stays visible over it.
    p.fillRect(QRectF(1.6, 7.6, 13.8, 3.8), BLUE);
    p.setPen(Pen(GREY, 0.8));
    for (double y : {15.5, 20.5})
        p.drawLine(QPointF(1.6, y), QPointF(15.4, y));
    for (double x : {6.0, 11.0})
        p.drawLine(QPointF(x, 11.5), QPointF(x, 24.5));
    // ... an arrow ...
    Arrow(p, QPointF(17.5, 16), QPointF(25.5, 16), ARROW_GREEN, 2.2);
    // ... into a sheet.
    Page(p, QRectF(26, 3, 13, 26), PAPER, SHEET_GREEN);
    p.setPen(Pen(SHEET_GREEN, 1.0));
    for (double y : {12.0, 16.0, 20.0, 24.0})
        p.drawLine(QPointF(28, y), QPointF(37, y));
    p.drawLine(QPointF(32.5, 10), QPointF(32.5, 26));
}

void DrawLoad(QPainter& p)
{
    // An arrow into a graph: the frame of a polar profile.
    const QRectF frame(15, 2, 24, 28);
    p.setPen(Pen(INK, 1.2));
    p.setBrush(PAPER);
    p.drawRoundedRect(frame, 2, 2);
    const QPointF centre = frame.center();
    p.setPen(Pen(LIGHT_GREY.darker(115), 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 9, 9);
    p.drawLine(QPointF(centre.x() - 10, centre.y()), QPointF(centre.x() + 10, centre.y()));
    p.drawLine(QPointF(centre.x(), centre.y() - 10), QPointF(centre.x(), centre.y() + 10));
    QPolygonF profile;
    // 73 points for 72 steps: the last lands on the first and closes the curve; the radius swings
    // at most 1.9 around 6.5, inside the 9-radius reference circle.
    for (int i = 0; i <= 72; ++i) {
        const double a = i * 2 * M_PI / 72;
        const double r = 6.5 + 1.3 * std::sin(3 * a) + 0.6 * std::sin(7 * a + 1);
        profile << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setPen(Pen(RED, 1.3));
    p.drawPolygon(profile);
    Arrow(p, QPointF(1, 16), QPointF(13.5, 16), BLUE, 2.4);
}

void Bubble(QPainter& p, QRectF r, bool tailLeft, const QColor& fill)
{
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    QPolygonF tail;
    // The tail's base lies just above the bubble's lower edge, 4 in from the chosen corner, and dx
    // flips sign so the base runs inward from that corner.
    const double x = tailLeft ? r.left() + 4 : r.right() - 4;
    const double dx = tailLeft ? 4.5 : -4.5;
    tail << QPointF(x, r.bottom() - 1) << QPointF(x - dx * 0.3, r.bottom() + 5) << QPointF(x + dx, r.bottom() - 1);
    path.addPolygon(tail);
    // Winding fill and simplified() merge the rounded box and the tail into one outline, so no
    // border line crosses where they join.
    path.setFillRule(Qt::WindingFill);
    p.setPen(Pen(INK, 1.1));
    p.setBrush(fill);
    p.drawPath(path.simplified());
    p.setPen(Pen(PAPER, 1.8));
    const double y = r.center().y();
    // Three white dots 4.5 apart across the bubble's centre.
    for (int i = -1; i <= 1; ++i)
        p.drawPoint(QPointF(r.center().x() + i * 4.5, y));
}

void DrawLanguage(QPainter& p)
{
    Bubble(p, QRectF(2, 2, 22, 14), true, BLUE);
    // The orange bubble overlaps the blue one's lower right and is drawn second, so it lies on
    // top.
    Bubble(p, QRectF(15, 12, 23, 14), false, ORANGE);
}

void DrawPrint(QPainter& p)
{
    // Paper going in ...
    p.setPen(Pen(INK, 1.1));
    p.setBrush(PAPER);
    p.drawRect(QRectF(11, 2, 18, 11));
    // ... the printer ...
    p.setBrush(LIGHT_GREY);
    p.setPen(Pen(INK, 1.2));
    p.drawRoundedRect(QRectF(4, 11, 32, 13), 2.5, 2.5);
    p.setBrush(GREY.darker(120));
    p.drawRect(QRectF(9, 20, 22, 2));
    p.setPen(Qt::NoPen);
    p.setBrush(ARROW_GREEN);
    p.drawEllipse(QPointF(31, 15), 1.4, 1.4);
    // ... and the printed page coming out.
    p.setPen(Pen(INK, 1.1));
    p.setBrush(PAPER);
    p.drawRect(QRectF(11, 21, 18, 10));
    p.setPen(Pen(GREY, 0.9));
    for (double y : {24.5, 27.5})
        p.drawLine(QPointF(13.5, y), QPointF(26.5, y));
}

void DrawPreview(QPainter& p)
{
    Page(p, QRectF(5, 2, 19, 27), PAPER, INK);
    p.setPen(Pen(GREY, 0.9));
    for (double y : {10.0, 14.0, 18.0, 22.0})
        p.drawLine(QPointF(8, y), QPointF(19, y));
    // The magnifier over the page.
    p.setPen(Pen(INK, 3.0));
    p.drawLine(QPointF(30.5, 22.5), QPointF(37, 29));
    p.setPen(Pen(INK, 1.6));
    // LIGHT_BLUE with alpha 200 lets the page lines show through the lens.
    p.setBrush(QColor(LIGHT_BLUE.red(), LIGHT_BLUE.green(), LIGHT_BLUE.blue(), 200));
    p.drawEllipse(QPointF(26, 18), 6.5, 6.5);
    p.setPen(Pen(PAPER, 1.2));
    // Qt takes arc angles in sixteenths of a degree: this is a 70-degree highlight starting at 100
    // degrees, on the lens's upper left.
    p.drawArc(QRectF(22, 14, 8, 8), 100 * 16, 70 * 16);
}

void DrawComment(QPainter& p)
{
    // A note ...
    QPolygonF note;
    note << QPointF(8, 4) << QPointF(33, 4) << QPointF(33, 24) << QPointF(27, 30) << QPointF(8, 30);
    p.setPen(Pen(INK, 1.2));
    p.setBrush(NOTE_YELLOW);
    p.drawPolygon(note);
    QPolygonF curl;
    curl << QPointF(33, 24) << QPointF(27, 24) << QPointF(27, 30);
    p.setBrush(NOTE_YELLOW.darker(125));
    p.drawPolygon(curl);
    p.setPen(Pen(INK.lighter(160), 1.0));
    for (double y : {13.0, 17.0, 21.0})
        p.drawLine(QPointF(11, y), QPointF(30, y));
    p.drawLine(QPointF(11, 25), QPointF(24, 25));
    // ... held by a clip.
    QPainterPath clip;
    clip.moveTo(13, 11);
    clip.lineTo(13, 2.5);
    // The first arc bends the wire over the top from x 13 to 18, and the second carries it under
    // the bottom back to x 15, giving the nested loops of a clip.
    clip.arcTo(QRectF(13, 0.5, 5, 4), 180, -180);
    clip.lineTo(18, 9);
    clip.arcTo(QRectF(15, 7.5, 3, 3), 0, -180);
    clip.lineTo(15, 3.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(Pen(GREY.darker(140), 1.3));
    p.drawPath(clip);
}

void DrawQuit(QPainter& p)
{
    // A door frame, the door standing open, and the way out.
    p.setPen(Pen(INK, 1.3));
    p.setBrush(QColor(0x3A, 0x3A, 0x44));
    p.drawRect(QRectF(8, 3, 15, 26));
    QPolygonF door;
    // The door keeps the frame's left edge as its hinge; its free edge is lower and longer, so it
    // reads as swung open toward the viewer.
    door << QPointF(8, 3) << QPointF(17, 6) << QPointF(17, 32) << QPointF(8, 29);
    p.setBrush(WOOD);
    p.drawPolygon(door);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF2, 0xC9, 0x4C));
    p.drawEllipse(QPointF(15, 18), 1.1, 1.1);
    Arrow(p, QPointF(21, 16), QPointF(38, 16), RED, 2.4);
}

using Pictogram = std::function<void(QPainter&)>;
// In the order of the bitmap table's rows: Export, Load, Language, Print,
// Preview, Comment, Quit.
const Pictogram PICTOGRAMS[7] = {DrawExport, DrawLoad, DrawLanguage, DrawPrint, DrawPreview, DrawComment, DrawQuit};
// The first id of each row, style 0 and style 1.
const int FIRST_IDS[2][7] = {{160, 220, 190, 180, 170, 200, 210}, {230, 260, 245, 240, 235, 250, 255}};

// Draws a pictogram into its place on the face: the upper two thirds, left
// free for the caption below.
QImage PictogramLayer(const Pictogram& draw, double scale, int detail)
{
    // A transparent layer at the face's full pixel size, so the pictogram covers only where it
    // draws and can be greyed as a whole for Disabled.
    QImage layer(WIDTH * detail, HEIGHT * detail, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(detail, detail);
    // The 40 x 32 box, shrunk by scale, is centred across the face and set 5 down: at scale 0.9 it
    // spans 30 to 66 across and 5 to 33.8 down, in the upper part of the 62-high face.
    p.translate(WIDTH / 2.0 - 20 * scale, 5);
    p.scale(scale, scale);
    draw(p);
    return layer;
}

// The pictogram of a disabled face: pale grey, with its shapes still seen.
QImage Greyed(const QImage& layer)
{
    // Leaving the premultiplied format lets qGray see the real colour; grey = 150 + gray / 3 runs
    // from 150 for black to 235 for white, so the shapes stay distinct while pale, and alpha is
    // kept.
    QImage result = layer.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            const int grey = 150 + qGray(row[x]) / 3;
            row[x] = qRgba(grey, grey, grey, alpha);
        }
    }
    return result;
}

// detail: pixels per pixel of the face's own size.
QImage Face(const Style& style, const Pictogram& pictogram, State state, int detail)
{
    // Filled with the dialog colour first, so the corners outside the rounded face show the dialog
    // background.
    QImage face(WIDTH * detail, HEIGHT * detail, QImage::Format_RGB32);
    face.fill(style.dialog);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(detail, detail);
    // Inset by half a pixel so that the 1-wide border covers exactly the outermost row and column
    // of pixels.
    const QRectF body(0.5, 0.5, WIDTH - 1, HEIGHT - 1);

    QColor top = style.top, bottom = style.bottom, border = style.border;
    // Focused and Normal keep the style's normal colours; Focused differs only by the dotted
    // rectangle at the end.
    double borderWidth = 1;
    if (state == Disabled) {
        top = QColor(0xF6, 0xF6, 0xF6);
        bottom = QColor(0xEE, 0xEE, 0xEE);
        border = QColor(0xC6, 0xC6, 0xC6);
    } else if (state == Hovered) {
        top = style.hotTop;
        bottom = style.hotBottom;
        border = style.hotBorder;
        borderWidth = style.hotBorderWidth;
    } else if (state == Pressed) {
        top = style.downTop;
        bottom = style.downBottom;
        border = style.downBorder;
    }
    QLinearGradient gradient(0, 0, 0, HEIGHT);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.setPen(QPen(border, borderWidth));
    p.setBrush(gradient);
    // A wider border is drawn inside the face: width 2 gives an inset of 0.5, so the stroke still
    // ends at the image edge.
    const double inset = (borderWidth - 1) / 2;
    p.drawRoundedRect(body.adjusted(inset, inset, -inset, -inset), 5, 5);
    if (state == Pressed) {
        // A shadow along the top and left edges: the face sits lower.
        p.setPen(QPen(QColor(0, 0, 0, 40), 2));
        p.drawLine(QPointF(4, 2), QPointF(WIDTH - 5, 2));
        p.drawLine(QPointF(2, 4), QPointF(2, HEIGHT - 5));
    }

    QImage layer = PictogramLayer(pictogram, 0.9, detail);
    if (state == Disabled)
        layer = Greyed(layer);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The layer has the face's pixel size, so it is drawn one to one; when pressed, it shifts by
    // one face pixel right and down, under the shadow above.
    p.drawImage(QRectF(state == Pressed ? QPointF(1, 1) : QPointF(0, 0), QSizeF(WIDTH, HEIGHT)), layer);

    if (state == Focused) {
        QPen dots(QColor(0x30, 0x30, 0x30), 1, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        // A dotted focus rectangle 4 pixels inside the edges, drawn over the pictogram.
        p.drawRect(QRect(4, 4, WIDTH - 9, HEIGHT - 9));
    }
    return face;
}

// The wordmark of the program on a style's background.
QImage Logo(const QColor& background, int detail)
{
    // The wordmark is 150 x 30 face pixels, multiplied by detail like the faces.
    QImage logo(150 * detail, 30 * detail, QImage::Format_RGB32);
    logo.fill(background);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(detail, detail);
    // A small measured profile before the name.
    const QPointF centre(14, 15);
    p.setPen(Pen(BLUE, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 10, 10);
    QPolygonF profile;
    // 61 points for 60 steps, the last closing the curve; this profile has only the threefold
    // wave.
    for (int i = 0; i <= 60; ++i) {
        const double a = i * 2 * M_PI / 60;
        const double r = 6.5 + 1.2 * std::sin(3 * a);
        profile << centre + QPointF(r * std::cos(a), r * std::sin(a));
    }
    p.setPen(Pen(RED, 1.3));
    p.drawPolygon(profile);

    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(15);
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(INK);
    p.drawText(QRectF(30, 1, 120, 17), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KV-30/150"));
    QFont light(QStringLiteral("DejaVu Sans"));
    light.setPixelSize(10);
    p.setFont(light);
    p.setPen(BLUE);
    p.drawText(QRectF(31, 17, 120, 12), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("USB Communication"));
    return logo;
}

// The rule under the logo: a dark line over a light one, etched.
QImage Rule()
{
    // The rule is written at its own size only; it gets no detailed version.
    QImage rule(636, 3, QImage::Format_RGB32);
    for (int x = 0; x < rule.width(); ++x) {
        rule.setPixel(x, 0, qRgb(0xA0, 0xA0, 0xA0));
        rule.setPixel(x, 1, qRgb(0x2F, 0x6F, 0xC0));
        rule.setPixel(x, 2, qRgb(0xFF, 0xFF, 0xFF));
    }
    return rule;
}

// The application icon, written once as shapes so that the same drawing
// becomes the PNGs and the SVG: a rounded tile with a measured roundness
// profile over its reference circle and centre cross.
struct IconShapes {
    // All coordinates are in a 64-unit square: Icon scales them to the requested size, and IconSvg
    // writes the same numbers into a 64 viewBox.
    QRectF tile{2, 2, 60, 60};
    double tileRadius = 12;
    QColor tileTop{0x3A, 0x7F, 0xD0}, tileBottom{0x1F, 0x4F, 0x8F};
    QPointF centre{32, 32};
    double circle = 21;
    QPolygonF profile;
    IconShapes()
    {
        // 90 points; drawPolygon and the SVG polygon close the curve themselves, and the radius
        // stays between 10.6 and 19.4, inside the 21-radius circle.
        for (int i = 0; i < 90; ++i) {
            const double a = i * 2 * M_PI / 90;
            const double r = 15 + 3.2 * std::sin(3 * a) + 1.2 * std::sin(8 * a + 0.7);
            profile << centre + QPointF(r * std::cos(a), r * std::sin(a));
        }
    }
};

QImage Icon(int size)
{
    const IconShapes s;
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient gradient(0, s.tile.top(), 0, s.tile.bottom());
    gradient.setColorAt(0, s.tileTop);
    gradient.setColorAt(1, s.tileBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(s.tile, s.tileRadius, s.tileRadius);
    p.setBrush(Qt::white);
    p.drawEllipse(s.centre, s.circle, s.circle);
    // Thin lines vanish in the small sizes; draw them wider there.
    const double thin = std::max(1.0, 64.0 / size);
    p.setPen(Pen(QColor(0x9A, 0xB0, 0xC8), thin));
    p.drawLine(QPointF(s.centre.x() - s.circle, s.centre.y()), QPointF(s.centre.x() + s.circle, s.centre.y()));
    p.drawLine(QPointF(s.centre.x(), s.centre.y() - s.circle), QPointF(s.centre.x(), s.centre.y() + s.circle));
    p.setPen(Pen(RED, std::max(2.5, 1.6 * 64.0 / size)));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(s.profile);
    return icon;
}

QString IconSvg()
{
    const IconShapes s;
    QString points;
    for (const QPointF& point : s.profile)
        points += QStringLiteral("%1,%2 ").arg(point.x(), 0, 'f', 2).arg(point.y(), 0, 'f', 2);
    // QColor::name() gives the #rrggbb form that SVG accepts.
    const auto colour = [](const QColor& c) { return c.name(); };
    QString svg;
    QTextStream out(&svg);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n"
        << "  <defs><linearGradient id=\"tile\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        << "<stop offset=\"0\" stop-color=\"" << colour(s.tileTop) << "\"/>"
        << "<stop offset=\"1\" stop-color=\"" << colour(s.tileBottom) << "\"/></linearGradient></defs>\n"
        << "  <rect x=\"" << s.tile.x() << "\" y=\"" << s.tile.y() << "\" width=\"" << s.tile.width()
        << "\" height=\"" << s.tile.height() << "\" rx=\"" << s.tileRadius << "\" fill=\"url(#tile)\"/>\n"
        << "  <circle cx=\"" << s.centre.x() << "\" cy=\"" << s.centre.y() << "\" r=\"" << s.circle
        << "\" fill=\"#ffffff\"/>\n"
        << "  <path d=\"M" << s.centre.x() - s.circle << " " << s.centre.y() << "H" << s.centre.x() + s.circle
        << "M" << s.centre.x() << " " << s.centre.y() - s.circle << "V" << s.centre.y() + s.circle
        << "\" stroke=\"#9ab0c8\" stroke-width=\"1\"/>\n"
        << "  <polygon points=\"" << points.trimmed() << "\" fill=\"none\" stroke=\"" << colour(RED)
        << "\" stroke-width=\"2.5\" stroke-linejoin=\"round\"/>\n"
        << "</svg>\n";
    return svg;
}

bool Save(const QImage& image, const QString& path)
{
    // Reports a failure and returns false rather than stopping, so main still writes the remaining
    // files.
    if (image.save(path))
        return true;
    std::fprintf(stderr, "draw_bitmaps: cannot write %s\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Created first, because QPainter's text and font work, as in the logos, needs the GUI
    // application object.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_bitmaps <folder>\n");
        // Exit codes: 2 for wrong usage, 1 when the folder or any file could not be written, 0
        // otherwise.
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "draw_bitmaps: cannot make %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    // Each bitmap at its own size, and the faces and logos once more in
    // detail.
    auto saveBoth = [&](int id, const std::function<QImage(int detail)>& draw) {
        // Both versions are converted to 24-bit RGB: the BMP at the face's own size, the PNG at
        // DETAIL times it.
        ok &= Save(draw(1).convertToFormat(QImage::Format_RGB888), folder.filePath(QStringLiteral("%1.bmp").arg(id)));
        ok &= Save(draw(DETAIL).convertToFormat(QImage::Format_RGB888),
                   folder.filePath(QStringLiteral("%1@%2x.png").arg(id).arg(DETAIL)));
    };
    const State states[5] = {Disabled, Pressed, Hovered, Focused, Normal};
    // 2 styles x 7 buttons x 5 states give the 70 faces; style 1's Print button, first id 240,
    // gets ids 240 to 244, with Normal at 244.
    for (int style = 0; style < 2; ++style)
        for (int button = 0; button < 7; ++button)
            for (int i = 0; i < 5; ++i)
                saveBoth(FIRST_IDS[style][button] + i,
                         [&](int detail) { return Face(STYLES[style], PICTOGRAMS[button], states[i], detail); });
    saveBoth(225, [](int detail) { return Logo(STYLES[0].dialog, detail); });
    saveBoth(265, [](int detail) { return Logo(STYLES[1].dialog, detail); });
    ok &= Save(Rule().convertToFormat(QImage::Format_RGB888), folder.filePath("270.bmp"));
    // The icons keep their transparency: unlike the faces, they are saved without conversion to
    // RGB.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok &= Save(Icon(size), folder.filePath(QStringLiteral("icon-%1.png").arg(size)));
    QFile svg(folder.filePath("kv150comm.svg"));
    if (svg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        svg.write(IconSvg().toUtf8());
    } else {
        std::fprintf(stderr, "draw_bitmaps: cannot write %s\n", qPrintable(svg.fileName()));
        // A folder that cannot take the SVG fails the run, but every other file has already been
        // attempted.
        ok = false;
    }
    return ok ? 0 : 1;
}
