// Drawing contexts, picture bitmaps, the graph file and the graph display,
// on real widgets of the offscreen platform.
#include <gtest/gtest.h>

#include "tests/Shell.h"

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>

#include "pictures/BitmapFile.h"
#include "pictures/CGraph.h"
#include "platform/ui/QtPlainWindow.h"
#include "sim/ProfilePicture.h"
#include "tests/pictures/PolarPicture.h"
#include "tests/support/TempDataFolders.h"
#include "platform/system/Utf8.h"

namespace {

// One QApplication is shared by every test in the program. argc and argv are static because
// QApplication keeps references to them for its whole lifetime.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_pictures";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};
// Registering at static-initialisation time makes googletest own the environment and call SetUp
// before the first test.
const auto* const qt_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Qt's pixel() reports alpha 0xFF for RGB32 images, and qRgb also sets alpha to 255, so
// comparisons include that byte.
constexpr QRgb WHITE = 0xFFFFFFFF;

// A frame of the given client size inside its own parent window.
struct Frame {
    // parent is declared before frame, so it exists when frame is created as its child, and it
    // deletes frame when it goes away.
    QWidget parent;
    platform::QtPictureFrame* frame;
    Frame(int clientWidth, int clientHeight, bool sunken = false)
        : frame(new platform::QtPictureFrame(1001, sunken, &parent))
    {
        // A sunken frame draws a one-pixel border on each side. The widget is enlarged by two so
        // the client area is exactly the requested size.
        const int border = sunken ? 1 : 0;
        frame->setGeometry(0, 0, clientWidth + 2 * border, clientHeight + 2 * border);
    }
};

// All 16 entries differ in every channel (red 16i + 1, green 255 - 15i, blue 7i + 3; index 2 is
// (33, 225, 17)), so any wrong index or channel order shows as a mismatch.
std::array<std::uint8_t, 64> DistinctPalette()
{
    std::array<std::uint8_t, 64> p{};
    for (int i = 0; i < 16; ++i) {
        p[4 * i] = static_cast<std::uint8_t>(i * 16 + 1);
        p[4 * i + 1] = static_cast<std::uint8_t>(255 - i * 15);
        p[4 * i + 2] = static_cast<std::uint8_t>(i * 7 + 3);
        p[4 * i + 3] = 0xEE;  // never read
    }
    return p;
}

QRgb PaletteColour(const std::array<std::uint8_t, 64>& p, int i)
{
    return qRgb(p[4 * i], p[4 * i + 1], p[4 * i + 2]);
}

// This is the bitmap behind the picture's drawing context, which is what DrawPixels fills.
const QImage& BitmapOf(const CPicture& picture)
{
    return *picture.Context()->DC().Bitmap();
}

// ---------------------------------------------------------------- contexts

TEST(DrawingContexts, NullWindowNeverGetsReady)
{
    // With no window, the context never creates a bitmap. Every drawing call is a no-op, and
    // BitBlt reports 0 even from a valid source.
    CProxyDC dc(nullptr);
    dc.FillSolidRect(QRect(0, 0, 10, 10), RGB(1, 2, 3));
    dc.SetPixel(1, 1, RGB(1, 2, 3));
    Frame other(4, 4);
    CProxyDC source(other.frame);
    source.FillSolidRect(QRect(0, 0, 4, 4), RGB(9, 9, 9));
    EXPECT_EQ(dc.BitBlt(0, 0, 4, 4, &source.DC(), 0, 0, SRCCOPY), 0);
    dc.Flush();
    EXPECT_FALSE(dc.IsCreated());
    EXPECT_EQ(dc.DC().Bitmap(), nullptr);
}

TEST(DrawingContexts, CreatedByFirstFillAndFlushedClientSized)
{
    Frame f(28, 18, true);
    CProxyDC dc(f.frame);
    // Before creation SetPixel and Flush change nothing.
    dc.SetPixel(2, 2, RGB(255, 0, 0));
    dc.Flush();
    EXPECT_FALSE(dc.IsCreated());
    EXPECT_TRUE(f.frame->Presented().isNull());

    // The first fill creates the bitmap at the client size and clips the oversized rectangle to
    // it.
    dc.FillSolidRect(QRect(0, 0, 100, 100), RGB(255, 255, 255));
    ASSERT_TRUE(dc.IsCreated());
    const QImage& bitmap = *dc.DC().Bitmap();
    EXPECT_EQ(bitmap.size(), QSize(28, 18));  // the client area, inside the border
    dc.SetPixel(2, 3, RGB(255, 0, 0));
    dc.SetPixel(-1, 3, RGB(255, 0, 0));  // outside: ignored
    dc.SetPixel(28, 3, RGB(255, 0, 0));
    dc.Flush();
    const QImage shown = f.frame->Presented();
    ASSERT_EQ(shown.size(), QSize(28, 18));
    EXPECT_EQ(shown.pixel(2, 3), qRgb(255, 0, 0));
    EXPECT_EQ(shown.pixel(0, 0), WHITE);
    EXPECT_EQ(shown.pixel(27, 17), WHITE);
}

// The source column at x = 1 lands at target x = 4. Only target columns 4 and 5 fit, so column 3
// stays white. Source (1, 1) and (2, 2) are green, and source (1, 3) is blue.
TEST(DrawingContexts, BitBltSelectObjectAndThePresenter)
{
    Frame a(6, 4), b(6, 4);
    CProxyDC source(a.frame), target(b.frame);
    source.FillSolidRect(QRect(0, 0, 6, 4), RGB(0, 0, 255));
    source.FillSolidRect(QRect(1, 1, 2, 2), RGB(0, 255, 0));
    target.FillSolidRect(QRect(0, 0, 6, 4), RGB(255, 255, 255));
    // Copied with clipping at the target's right edge.
    EXPECT_EQ(target.BitBlt(4, 0, 6, 4, &source.DC(), 1, 1, SRCCOPY), 1);
    const QImage& t = *target.DC().Bitmap();
    EXPECT_EQ(t.pixel(3, 0), WHITE);
    EXPECT_EQ(t.pixel(4, 0), qRgb(0, 255, 0));
    EXPECT_EQ(t.pixel(5, 1), qRgb(0, 255, 0));
    EXPECT_EQ(t.pixel(4, 2), qRgb(0, 0, 255));

    QImage other(2, 2, QImage::Format_RGB32);
    // SelectObject swaps in another bitmap and returns the one it replaced. Selecting the old one
    // back restores it.
    QImage* previous = target.SelectObject(&other);
    EXPECT_EQ(previous, &t);
    EXPECT_EQ(target.SelectObject(previous), &other);

    // CRealDC only presents: SelectObject echoes its argument, BitBlt reports 1, and fills leave
    // the source bitmap untouched.
    CRealDC presenter(a.frame, &source.DC());
    QImage any;
    EXPECT_EQ(presenter.SelectObject(&any), &any);
    EXPECT_EQ(presenter.BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY), 1);
    presenter.FillSolidRect(QRect(0, 0, 6, 4), RGB(1, 1, 1));  // does nothing
    EXPECT_EQ(source.DC().Bitmap()->pixel(0, 0), qRgb(0, 0, 255));
}

// ---------------------------------------------------------------- pictures

struct PictureOn {
    // frame is declared before picture, so the window exists when Bind runs.
    Frame frame;
    CPicture picture;
    PictureOn(int w, int h) : frame(w, h)
    {
        picture.Bind(frame.frame);
        picture.Clear(frame.frame);
    }
};

TEST(Pictures, ClearFixesTheSizeAndShowsWhite)
{
    PictureOn p(5, 4);
    EXPECT_EQ(p.picture.Width(), 5);
    EXPECT_EQ(p.picture.Height(), 4);
    const QImage shown = p.frame.frame->Presented();
    ASSERT_EQ(shown.size(), QSize(5, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(shown.pixel(x, y), WHITE);
}

// SetPalette is static, so the palette stays in force for every later picture in the program.
TEST(Pictures, DrawPixelsNibbleLayout)
{
    const auto palette = DistinctPalette();
    CPicture::SetPalette(palette.data());
    // 3 × 2 takes 4 bytes; the low nibble of each row's last byte is unused.
    PictureOn p(3, 2);
    // The stride is (3 + 1) / 2 = 2 bytes. Row 0, F1 2A, gives indices 15, 1, 2, and row 1, 34 5B,
    // gives 3, 4, 5. The nibbles A and B are ignored.
    const std::uint8_t pixels[] = {0xF1, 0x2A, 0x34, 0x5B};
    p.picture.DrawPixels(pixels);
    const QImage& b = BitmapOf(p.picture);
    EXPECT_EQ(b.pixel(0, 0), PaletteColour(palette, 15));
    EXPECT_EQ(b.pixel(1, 0), PaletteColour(palette, 1));
    EXPECT_EQ(b.pixel(2, 0), PaletteColour(palette, 2));
    EXPECT_EQ(b.pixel(0, 1), PaletteColour(palette, 3));
    EXPECT_EQ(b.pixel(1, 1), PaletteColour(palette, 4));
    EXPECT_EQ(b.pixel(2, 1), PaletteColour(palette, 5));
    EXPECT_EQ(p.frame.frame->Presented().pixel(2, 1), PaletteColour(palette, 5));

    // An all-zero palette paints everything black.
    const std::array<std::uint8_t, 64> zero{};
    CPicture::SetPalette(zero.data());
    p.picture.DrawPixels(pixels);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b.pixel(x, y), qRgb(0, 0, 0));
}

class BitmapFiles : public ::testing::Test {
protected:
    TempDataFolders folders;
    std::string Path(const char* name) const { return (folders.root / name).string(); }
};

// A 24-bit BMP here is a 14-byte file header, a 40-byte info header and a 1024-byte colour table,
// making 1078 bytes. Each 9-byte row is padded to 12, so the file is 1078 + 24 = 1102 bytes.
TEST_F(BitmapFiles, LayoutByteForByte)
{
    const auto palette = DistinctPalette();
    CPicture::SetPalette(palette.data());
    PictureOn p(3, 2);
    const std::uint8_t pixels[] = {0x12, 0x30, 0x45, 0x60};
    p.picture.DrawPixels(pixels);
    ASSERT_EQ(p.picture.SaveBitmap(platform::FromUtf8(Path("a.bmp"))), 0);
    const std::string file = ReadBytes(Path("a.bmp"));
    ASSERT_EQ(file.size(), 1078u + 2 * 12);
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(file[at])) | std::uint32_t(std::uint8_t(file[at + 1])) << 8
               | std::uint32_t(std::uint8_t(file[at + 2])) << 16 | std::uint32_t(std::uint8_t(file[at + 3])) << 24;
    };
    EXPECT_EQ(file.substr(0, 2), "BM");
    // Fields from offset 2 on: the file size, reserved zero, the pixel offset 1078, the header
    // size 40, width 3, and height 2. The height is positive, so rows are stored bottom-up.
    EXPECT_EQ(u32(2), 1102u);
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 1078u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(u32(26), 1u | 24u << 16);  // planes, bits per pixel
    EXPECT_EQ(u32(30), 0u);
    // These are no compression and 24 bytes of pixel data, followed by zeroed resolution and
    // colour-count fields. The colour table is written but left all zero.
    EXPECT_EQ(u32(34), 24u);
    for (std::size_t at = 38; at < 54; at += 4)
        EXPECT_EQ(u32(at), 0u);
    EXPECT_EQ(file.substr(54, 1024), std::string(1024, '\0'));
    // Bottom row first, blue green red, padded to 12 bytes.
    auto bgr = [&](int i) {
        return std::string{char(palette[4 * i + 2]), char(palette[4 * i + 1]), char(palette[4 * i])};
    };
    EXPECT_EQ(file.substr(1078, 12), bgr(4) + bgr(5) + bgr(6) + std::string(3, '\0'));
    EXPECT_EQ(file.substr(1090, 12), bgr(1) + bgr(2) + bgr(3) + std::string(3, '\0'));

    // The tools' writer gives the same file from the same pixels.
    ASSERT_EQ(WritePaletteBitmapFile(Path("b.bmp"), palette.data(), pixels, sizeof pixels, 3, 2), 0);
    EXPECT_EQ(ReadBytes(Path("b.bmp")), file);

    PictureOn one(1, 1);
    ASSERT_EQ(one.picture.SaveBitmap(platform::FromUtf8(Path("1.bmp"))), 0);
    // One pixel takes 3 bytes padded to 4, so the file is 1078 + 4 = 1082 bytes.
    EXPECT_EQ(ReadBytes(Path("1.bmp")).size(), 1082u);
}

TEST_F(BitmapFiles, ImageMagickReadsItPixelForPixel)
{
    // Width 37 gives rows of 19 bytes in the nibble layout and 111 bytes padded to 112 in the
    // file.
    const PolarPicture source = MakePolarPicture(37, 23);  // odd width: padded rows, unused nibbles
    CPicture::SetPalette(DistinctPalette().data());
    PictureOn p(37, 23);
    p.picture.DrawPixels(source.pixels.data());
    ASSERT_EQ(p.picture.SaveBitmap(platform::FromUtf8(Path("graph.bmp"))), 0);

    EXPECT_EQ(kvtest::Shell("identify -format '%w %h %[channels]' " + Path("graph.bmp") + " 2>&1"), "37 23 srgb");
    // ImageMagick decodes the saved file to raw RGB. Every pixel must match both the drawn bitmap
    // and the palette colour of the source index.
    const std::string rgb = kvtest::Shell("convert " + Path("graph.bmp") + " -depth 8 rgb:- 2>/dev/null");
    ASSERT_EQ(rgb.size(), 37u * 23 * 3);
    const QImage& b = BitmapOf(p.picture);
    int mismatches = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            const std::size_t at = (std::size_t(y) * 37 + x) * 3;
            const QRgb read = qRgb(std::uint8_t(rgb[at]), std::uint8_t(rgb[at + 1]), std::uint8_t(rgb[at + 2]));
            mismatches += read != b.pixel(x, y);
            mismatches += read != PaletteColour(DistinctPalette(), source.At(x, y));
        }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(BitmapFiles, FailedSaveKeepsTheOldFileAndSaysSo)
{
    PictureOn p(4, 4);
    const std::string path = Path("kept.bmp");
    WriteBytes(path, "earlier graph");
    // A folder that is a file: nothing can be written below it.
    WriteBytes(Path("blocked"), "x");
    // One path goes below a plain file and one goes into a folder that does not exist. Both must
    // return nonzero.
    EXPECT_NE(p.picture.SaveBitmap(platform::FromUtf8(Path("blocked") + "/1.bmp")), 0);
    EXPECT_NE(p.picture.SaveBitmap(platform::FromUtf8(Path("missing/1.bmp"))), 0);

    // A disk that fills up midway (the file size limit stands in for it).
    const pid_t pid = fork();
    if (pid == 0) {
        const rlimit limit{1500, 1500};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, SIG_IGN);
        PictureOn big(100, 100);
        // The child exits 0 only if the failure was reported.
        _exit(big.picture.SaveBitmap(platform::FromUtf8(path)) != 0 ? 0 : 3);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed write was reported as success";
    EXPECT_EQ(ReadBytes(path), "earlier graph");
    EXPECT_EQ(FilesIn(folders.root).size(), 4u);  // no temporary file left

    // A complete save replaces it.
    ASSERT_EQ(p.picture.SaveBitmap(platform::FromUtf8(path)), 0);
    // A 4 × 4 picture has 12-byte rows, so the file is 1078 + 48 bytes.
    EXPECT_EQ(ReadBytes(path).size(), 1078u + 4 * 12);
}

// ---------------------------------------------------------------- graph display

struct GraphWindow {
    platform::QtPlainWindow window{IDC_GRAPH_SOURCE, IDC_GRAPH_FRAME};
    CGraph graph;
    // The comma expression resizes and lays out the window before the source control is fetched.
    // window is declared before graph, so it is constructed first.
    GraphWindow(int frameWidth, int frameHeight)
        : graph((Size(window, frameWidth, frameHeight), window.Control(IDC_GRAPH_SOURCE)),
                window.Control(IDC_GRAPH_FRAME))
    {
        graph.CreatePictures();
        graph.SetSourceSize(1, 1);
    }
    // The + 2 covers the frame's one-pixel border on each side.
    static int Size(platform::QtPlainWindow& w, int frameWidth, int frameHeight)
    {
        // The frame's client area is the window less the margins and the border.
        w.resize(frameWidth + 2 * platform::QtPlainWindow::MARGIN + 2,
                 frameHeight + 2 * platform::QtPlainWindow::MARGIN + 2);
        w.Layout();
        return 0;
    }
    const QImage& Display() const { return BitmapOf(*graph.Picture(GRAPH_DISPLAY)); }
};

// index must return 0..15. The buffer starts at zero so each nibble can be ORed in, with even x in
// the high nibble.
MeasurementRecord RecordWith(int width, int height, const std::function<int(int, int)>& index)
{
    MeasurementRecord r;
    r.pictureWidth = width;
    r.pictureHeight = height;
    r.palette = DistinctPalette();
    const int stride = (width + 1) / 2;
    r.pixels.assign(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            r.pixels[static_cast<std::size_t>(y) * stride + x / 2] |=
                static_cast<std::uint8_t>((x & 1) ? index(x, y) : index(x, y) << 4);
    return r;
}

void Load(GraphWindow& g, const MeasurementRecord& job, MeasurementRecord& dialog)
{
    // An empty LanguageTexts is passed.
    CopySuccessfulLoad(job, dialog, LanguageTexts{}, &g.graph);
}

TEST(GraphDisplay, StartsWhiteWithAOnePixelSource)
{
    GraphWindow g(200, 150);
    EXPECT_EQ(g.graph.Picture(GRAPH_SOURCE)->Width(), 1);
    EXPECT_EQ(g.graph.Control(GRAPH_SOURCE)->geometry(), QRect(0, 0, 1, 1));
    EXPECT_EQ(g.Display().size(), QSize(200, 150));
    EXPECT_EQ(g.Display().pixel(199, 149), WHITE);
}

// 400 × 300 into 200 × 200 halves x and scales y by 1.5. Column 98 covers source columns 196–197,
// and column 101 covers 202–203.
TEST(GraphDisplay, ALoadShowsTheWholePictureScaledToTheFrame)
{
    GraphWindow g(200, 200);
    MeasurementRecord dialog;
    // Left half colour 3, right half colour 9, a red last column.
    const MeasurementRecord job = RecordWith(400, 300, [](int x, int) { return x == 399 ? 12 : x < 200 ? 3 : 9; });
    Load(g, job, dialog);
    EXPECT_EQ(dialog.hasPicture, 1);
    EXPECT_EQ(g.graph.Control(GRAPH_SOURCE)->geometry(), QRect(0, 0, 400, 300));
    const QImage& d = g.Display();
    ASSERT_EQ(d.size(), QSize(200, 200));
    EXPECT_EQ(d.pixel(0, 0), PaletteColour(job.palette, 3));
    EXPECT_EQ(d.pixel(98, 199), PaletteColour(job.palette, 3));
    EXPECT_EQ(d.pixel(101, 0), PaletteColour(job.palette, 9));
    // The last target column covers a column of 9 and the column of 12: the
    // darker of the two.
    const QRgb c9 = PaletteColour(job.palette, 9), c12 = PaletteColour(job.palette, 12);
    ASSERT_NE(qGray(c9), qGray(c12));
    EXPECT_EQ(d.pixel(199, 100), qGray(c12) < qGray(c9) ? c12 : c9);
    EXPECT_EQ(g.graph.Control(GRAPH_DISPLAY)->Presented().pixel(0, 0), PaletteColour(job.palette, 3));

    // The same size again keeps the source picture and draws over it.
    CPicture* before = g.graph.Picture(GRAPH_SOURCE);
    Load(g, RecordWith(400, 300, [](int, int) { return 5; }), dialog);
    EXPECT_EQ(g.graph.Picture(GRAPH_SOURCE), before);
    EXPECT_EQ(g.Display().pixel(150, 150), PaletteColour(job.palette, 5));

    // A load without picture at another size leaves the frame white.
    MeasurementRecord none;
    Load(g, none, dialog);
    EXPECT_EQ(dialog.hasPicture, 0);
    EXPECT_EQ(g.Display().pixel(150, 150), WHITE);
    EXPECT_EQ(g.Display().pixel(0, 0), WHITE);
}

// After the resize the scale is 6 on both axes. Target (x, y) shows source (x/6, y/6), so (35, 14)
// reads source (5, 2), which is index 7.
TEST(GraphDisplay, EnlargingTheWindowScalesTheSameGraphUp)
{
    GraphWindow g(100, 80);
    MeasurementRecord dialog;
    const MeasurementRecord job = RecordWith(50, 40, [](int x, int y) { return (x + y) % 16; });
    Load(g, job, dialog);
    GraphWindow::Size(g.window, 300, 240);
    g.graph.Resized();
    ASSERT_EQ(g.Display().size(), QSize(300, 240));
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 300; x += 5)
            ASSERT_EQ(g.Display().pixel(x, y), PaletteColour(job.palette, (x / 6 + y / 6) % 16)) << x << "," << y;
}

// 640 × 480 into 160 × 120 is a factor of 4. The checks are that no colour is blended, and that
// any source column or row with a dark pixel (grey below 64) keeps a dark pixel in column x/4 or
// row y/4.
TEST(GraphDisplay, ShrinkingToAQuarterKeepsThinDarkLines)
{
    // The simulator's polar profile graph and a generated one, at the
    // instrument's size; both draw the profile as a line one pixel wide.
    const sim::ProfilePicture simulated = sim::RenderProfilePicture(640, 480);
    const PolarPicture generated = MakePolarPicture(640, 480);
    struct Case {
        const char* name;
        std::array<std::uint8_t, 64> palette;
        std::vector<std::uint8_t> pixels;
    } cases[] = {{"simulator", simulated.palette, simulated.pixels}, {"generated", generated.palette, generated.pixels}};
    auto dark = [](QRgb c) { return qGray(c) < 64; };
    for (const Case& c : cases) {
        MeasurementRecord job;
        job.pictureWidth = 640;
        job.pictureHeight = 480;
        job.palette = c.palette;
        job.pixels = c.pixels;
        GraphWindow g(160, 120);
        MeasurementRecord dialog;
        Load(g, job, dialog);
        const QImage& source = BitmapOf(*g.graph.Picture(GRAPH_SOURCE));
        const QImage& d = g.Display();
        ASSERT_EQ(d.size(), QSize(160, 120));

        std::vector<bool> sourceColumn(640), sourceRow(480), shownColumn(160), shownRow(120);
        int darkPixels = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (dark(source.pixel(x, y))) {
                    sourceColumn[x] = sourceRow[y] = true;
                    ++darkPixels;
                }
        // This guards that each picture really contains enough line pixels for the loss counts to
        // mean something.
        ASSERT_GT(darkPixels, 500) << c.name;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 160; ++x) {
                if (dark(d.pixel(x, y)))
                    shownColumn[x] = shownRow[y] = true;
                // Every target pixel is one of the 4 × 4 it stands for.
                bool found = false;
                // k runs over the 4 × 4 block: k % 4 is the column offset and k / 4 the row
                // offset.
                for (int k = 0; k < 16 && !found; ++k)
                    found = source.pixel(4 * x + k % 4, 4 * y + k / 4) == d.pixel(x, y);
                ASSERT_TRUE(found) << c.name << " " << x << "," << y;
            }
        int lostColumns = 0, lostRows = 0;
        for (int x = 0; x < 640; ++x)
            lostColumns += sourceColumn[x] && !shownColumn[x / 4];
        for (int y = 0; y < 480; ++y)
            lostRows += sourceRow[y] && !shownRow[y / 4];
        EXPECT_EQ(lostColumns, 0) << c.name;
        EXPECT_EQ(lostRows, 0) << c.name;
    }
}

TEST(GraphDisplay, LoadOnAJobThreadAndTheRepaintPath)
{
    GraphWindow g(120, 90);
    g.window.show();
    const MeasurementRecord job = RecordWith(240, 180, [](int x, int) { return x < 120 ? 12 : 10; });
    MeasurementRecord dialog;
    // The job thread moves control 1003 and re-creates the source picture
    // through the GUI thread, which keeps processing events meanwhile.
    QEventLoop loop;
    std::thread worker([&] {
        Load(g, job, dialog);
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    EXPECT_EQ(g.graph.Control(GRAPH_SOURCE)->geometry(), QRect(0, 0, 240, 180));
    QCoreApplication::processEvents();

    // What the window shows: the frame's client area holds the graph.
    const QImage screen = g.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The frame's client area starts after the margin and a one-pixel border. At a factor of 2,
    // window offset 10 shows source column 20 (index 12) and offset 110 shows column 220 (index
    // 10).
    const int inside = platform::QtPlainWindow::MARGIN + 1;
    EXPECT_EQ(screen.pixel(inside + 10, inside + 10), PaletteColour(job.palette, 12));
    EXPECT_EQ(screen.pixel(inside + 110, inside + 80), PaletteColour(job.palette, 10));
}

TEST_F(BitmapFiles, GraphFileInTheLocalDataFolder)
{
    GraphWindow g(40, 30);
    MeasurementRecord dialog;
    Load(g, RecordWith(3, 2, [](int x, int) { return x; }), dialog);
    EXPECT_EQ(CGraph::GraphFilePath(), platform::FromUtf8(folders.LocalFile("1.bmp").string()));
    ASSERT_EQ(g.graph.SaveGraphFile(nullptr), 0);
    // A 3 × 2 graph makes 1078 + 2 × 12 bytes, and a successful save puts up no message box.
    EXPECT_EQ(ReadBytes(folders.LocalFile("1.bmp")).size(), 1078u + 2 * 12);
    EXPECT_TRUE(folders.presenter.boxes.empty());

    // The local data folder can't be made: the report must stop, told why.
    std::filesystem::remove_all(folders.local);
    // Replacing the folder with a file makes the save fail, and exactly one box must report the
    // path.
    WriteBytes(folders.local, "not a folder");
    EXPECT_NE(g.graph.SaveGraphFile(nullptr), 0);
    ASSERT_EQ(folders.presenter.boxes.size(), 1u);
    EXPECT_EQ(folders.presenter.boxes[0].text,
              L"File make error!(" + platform::FromUtf8(folders.LocalFile("1.bmp").string()) + L")");
    EXPECT_EQ(folders.presenter.boxes[0].caption, L"Save Err.");
}

} // namespace
