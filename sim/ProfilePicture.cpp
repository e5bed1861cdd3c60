/*
 * Draws a synthetic roundness picture for the simulator: a polar grid, a closed red profile, blue
 * circles at its smallest and largest radius, and a legend of labels. A CCanvas holds one palette
 * index per pixel; RenderProfilePicture draws on it, copies the sixteen colours into the picture's
 * palette and packs the pixels two to a byte. The profile's roughness comes from a generator
 * seeded by seed, so the same seed and size give the same picture. CompressRuns then shortens the
 * packed bytes by coding runs of 0xFF.
 */
#include "sim/ProfilePicture.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sim {

namespace {

constexpr double PI = 3.14159265358979323846;

// The instrument's sixteen colours.
constexpr std::uint8_t PALETTE_RGB[16][3] = {
    {0, 0, 0},       {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
    {128, 0, 0},     {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},   {0, 255, 0},   {0, 255, 255},
    {255, 0, 0},     {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

// A 5 x 7 font for the labels: each glyph is seven rows of five bits.
struct Glyph {
    // Looked up by the upper-case character; bit 0x10 of a row is the leftmost column.
    char c;
    std::uint8_t rows[7];
};
constexpr Glyph FONT[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'*', {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}}, {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
};

class CCanvas {
public:
    // Every pixel starts as COLOUR_WHITE.
    CCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, COLOUR_WHITE) {}

    void Set(int x, int y, std::uint8_t c)
    {
        // Points outside the canvas are dropped, so callers may draw partly off the edge.
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            px_[static_cast<std::size_t>(y) * w_ + x] = c;
    }
    void Line(double x0, double y0, double x1, double y1, std::uint8_t c)
    {
        // One more step than the longer side's extent, and both ends drawn: (0, 0) to (3, 1) gives
        // steps 4 and points at t = 0, 0.25, 0.5, 0.75 and 1.
        const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)), static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
        }
    }
    void Circle(double cx, double cy, double r, std::uint8_t c, int dash = 0)
    {
        // At least 64 points, or 1.5 per pixel of circumference for larger circles, so the outline
        // has no gaps.
        const int steps = std::max(64, static_cast<int>(2 * PI * r * 1.5));
        for (int i = 0; i < steps; ++i) {
            // With dash 3, points 0–2 are drawn, 3–5 skipped, 6–8 drawn, and so on.
            if (dash > 0 && (i / dash) % 2 == 1)
                continue;
            const double a = 2 * PI * i / steps;
            Set(static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy + r * std::sin(a))), c);
        }
    }
    void Text(int x, int y, const std::string& text, std::uint8_t c, int scale = 1)
    {
        for (char raw : text) {
            // Lower-case letters use the upper-case glyphs; a character the font lacks draws
            // nothing but still takes its cell.
            const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
            for (const Glyph& g : FONT) {
                if (g.c != ch)
                    continue;
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g.rows[row] & (0x10 >> col))
                            for (int sy = 0; sy < scale; ++sy)
                                for (int sx = 0; sx < scale; ++sx)
                                    Set(x + col * scale + sx, y + row * scale + sy, c);
            }
            // Five columns of glyph and one blank column, each scale pixels wide.
            x += 6 * scale;
        }
    }
    void Rect(int x0, int y0, int x1, int y1, std::uint8_t c)
    {
        // Corners are drawn twice, which changes nothing since each line uses the same colour.
        Line(x0, y0, x1, y0, c);
        Line(x1, y0, x1, y1, c);
        Line(x1, y1, x0, y1, c);
        Line(x0, y1, x0, y0, c);
    }

    std::vector<std::uint8_t> Packed() const
    {
        // Rows round up to whole bytes: width 5 needs 3 bytes, and the last byte's low nibble
        // stays 0.
        const int rowBytes = (w_ - 1) / 2 + 1;
        std::vector<std::uint8_t> out(static_cast<std::size_t>(rowBytes) * h_, 0);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const std::uint8_t c = px_[static_cast<std::size_t>(y) * w_ + x];
                std::uint8_t& b = out[static_cast<std::size_t>(y) * rowBytes + x / 2];
                // The even pixel goes to the high nibble and the odd one to the low nibble;
                // indices must stay below 16 to fit.
                b = (x % 2 == 0) ? static_cast<std::uint8_t>((b & 0x0F) | (c << 4)) : static_cast<std::uint8_t>((b & 0xF0) | c);
            }
        return out;
    }

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

} // namespace

ProfilePicture RenderProfilePicture(int width, int height, const ProfileLabels& labels, unsigned seed)
{
    // Sizes below 16 are raised to 16, and the picture reports the size actually drawn.
    width = std::max(width, 16);
    height = std::max(height, 16);
    CCanvas canvas(width, height);

    // The plot area: a square on the left, the legend on the right.
    const int margin = std::max(4, height / 30);
    // The plot uses 68 % of the width at most, so room is left for the legend; 640 × 480 gives
    // margin 16, radius 435.2 / 2 − 24 = 193.6 and centre (213.6, 240).
    const double radius = std::min(width * 0.68, static_cast<double>(height)) / 2.0 - margin - 8;
    const double cx = margin + radius + 4;
    const double cy = height / 2.0;

    // Grid: concentric circles and radial lines every 30 degrees.
    for (int ring = 1; ring <= 5; ++ring)
        canvas.Circle(cx, cy, radius * ring / 5.0, ring == 5 ? COLOUR_DARK_GREY : COLOUR_LIGHT_GREY, ring == 5 ? 0 : 3);
    for (int spoke = 0; spoke < 12; ++spoke) {
        const double a = spoke * PI / 6;
        // y is subtracted because canvas rows grow downward, so angles run counter-clockwise on
        // screen.
        canvas.Line(cx, cy, cx + radius * std::cos(a), cy - radius * std::sin(a), COLOUR_LIGHT_GREY);
    }

    // The profile: a base circle with a few harmonics and some roughness.
    unsigned state = seed * 2654435761u + 12345u;
    auto noise = [&state] {
        state = state * 1103515245u + 12345u;
        return ((state >> 16) & 0x7FFF) / 32767.0 - 0.5;
    };
    // The profile is a circle at 62 % of the plot radius with harmonics of order 2, 3, 5 and 15 on
    // top.
    const double base = radius * 0.62;
    const double amp2 = radius * 0.05, amp3 = radius * 0.035, amp5 = radius * 0.02, amp15 = radius * 0.012;
    const int points = 720;
    double firstX = 0, firstY = 0, prevX = 0, prevY = 0, rough = 0;
    double rMin = 1e9, rMax = -1e9;
    // The last point repeats angle 0 without roughness: its radius still counts in rMin and rMax,
    // but the line goes back to the first point, so the curve closes exactly.
    for (int i = 0; i <= points; ++i) {
        const double a = 2 * PI * (i % points) / points;
        // Each new noise value is mixed into 20 % of the running roughness, so neighbouring points
        // differ only a little.
        rough = 0.8 * rough + 0.2 * noise() * radius * 0.03;
        const double r = base + amp2 * std::cos(2 * a + 0.4) + amp3 * std::sin(3 * a) + amp5 * std::cos(5 * a + 1.1)
                         + amp15 * std::sin(15 * a) + (i == points ? 0 : rough);
        rMin = std::min(rMin, r);
        rMax = std::max(rMax, r);
        const double x = cx + r * std::cos(a), y = cy - r * std::sin(a);
        if (i == 0) {
            firstX = x;
            firstY = y;
        } else {
            canvas.Line(prevX, prevY, i == points ? firstX : x, i == points ? firstY : y, COLOUR_RED);
        }
        prevX = x;
        prevY = y;
    }
    // Reference circles: inscribed and circumscribed.
    canvas.Circle(cx, cy, rMin, COLOUR_BLUE);
    canvas.Circle(cx, cy, rMax, COLOUR_BLUE);
    // Centre cross.
    canvas.Line(cx - 5, cy, cx + 5, cy, COLOUR_BLACK);
    canvas.Line(cx, cy - 5, cx, cy + 5, COLOUR_BLACK);

    // Legend with frame, labels and a scale bar.
    const int scale = height >= 400 ? 2 : 1;
    // The legend starts to the right of the outer ring; at 640 × 480 that is x = 431.
    const int lx = static_cast<int>(cx + radius + margin + 8);
    const int line = 10 * scale;
    canvas.Rect(0, 0, width - 1, height - 1, COLOUR_DARK_BLUE);
    // Without at least 40 pixels for it the legend is left out, while the frame is drawn either
    // way.
    if (lx + 40 < width) {
        int y = margin + 4;
        canvas.Text(lx, y, labels.item, COLOUR_DARK_BLUE, scale);
        y += line + 2;
        canvas.Text(lx, y, labels.value + " " + labels.unit, COLOUR_RED, scale);
        y += 2 * line;
        canvas.Text(lx, y, labels.magnification, COLOUR_BLACK, scale);
        y += line;
        canvas.Text(lx, y, labels.filter, COLOUR_BLACK, scale);
        y += 2 * line;
        // Scale bar: one ring spacing.
        const int bar = static_cast<int>(radius / 5);
        canvas.Line(lx, y + 4, lx + bar, y + 4, COLOUR_DARK_GREEN);
        canvas.Line(lx, y, lx, y + 8, COLOUR_DARK_GREEN);
        canvas.Line(lx + bar, y, lx + bar, y + 8, COLOUR_DARK_GREEN);
        y += line + 2;
        canvas.Text(lx, y, "1 DIV", COLOUR_DARK_GREEN, scale);
        // The date keeps scale 1 but sits 8 × scale above the bottom margin.
        canvas.Text(lx, height - margin - 8 * scale, labels.date, COLOUR_DARK_GREY, 1);
    }

    ProfilePicture picture;
    picture.width = width;
    picture.height = height;
    // Each palette entry takes four bytes; only the first three are written here.
    for (int i = 0; i < 16; ++i) {
        picture.palette[static_cast<std::size_t>(4 * i)] = PALETTE_RGB[i][0];
        picture.palette[static_cast<std::size_t>(4 * i + 1)] = PALETTE_RGB[i][1];
        picture.palette[static_cast<std::size_t>(4 * i + 2)] = PALETTE_RGB[i][2];
    }
    picture.pixels = canvas.Packed();
    return picture;
}

// Bytes other than 0xFF are copied; each run of 0xFF becomes 0xFF and a count of 1 to 255, so a
// single 0xFF also becomes a pair and 0xFF in the output always starts one. 01 FF FF FF 02 becomes
// 01 FF 03 02.
std::vector<std::uint8_t> CompressRuns(const std::vector<std::uint8_t>& pixels)
{
    std::vector<std::uint8_t> out;
    // Only a guess of the size; the vector still grows as needed.
    out.reserve(pixels.size() / 4);
    std::size_t i = 0;
    while (i < pixels.size()) {
        if (pixels[i] != 0xFF) {
            out.push_back(pixels[i++]);
            continue;
        }
        std::size_t run = 0;
        // A run longer than 255 is split: 300 bytes of 0xFF become FF FF followed by FF 2D.
        while (i < pixels.size() && pixels[i] == 0xFF && run < 255) {
            ++run;
            ++i;
        }
        out.push_back(0xFF);
        out.push_back(static_cast<std::uint8_t>(run));
    }
    return out;
}

} // namespace sim
