// The graph path of a load and a report, DrawPixels + ScaleToDisplay +
// SaveBitmap, against a baseline measured in the same run: the same 4-bit
// pixels turned into a 24-bit buffer by a straight loop and written to a
// file. Prints the median times and their ratio (goal: at most 2).
//
//   bench_pictures [folder for the files, default: the current folder]
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/BenchSupport.h"
#include "pictures/CGraph.h"
#include "platform/ui/QtPlainWindow.h"
#include "tests/pictures/PolarPicture.h"

namespace {

using kvbench::Clock;
using kvbench::Median;

// The straight loop: 4-bit pixels to bottom-up BGR rows, then one write.
void Baseline(const PolarPicture& p, const std::string& path)
{
    const std::size_t rowBytes = (static_cast<std::size_t>(p.width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> buffer(rowBytes * p.height);
    const int stride = p.Stride();
    for (int y = 0; y < p.height; ++y) {
        std::uint8_t* out = buffer.data() + rowBytes * (p.height - 1 - y);
        const std::uint8_t* in = p.pixels.data() + static_cast<std::size_t>(stride) * y;
        for (int x = 0; x < p.width; ++x) {
            const int i = (x & 1) ? (in[x / 2] & 15) : (in[x / 2] >> 4);
            out[3 * x] = p.palette[4 * i + 2];
            out[3 * x + 1] = p.palette[4 * i + 1];
            out[3 * x + 2] = p.palette[4 * i];
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
}

void Run(int width, int height, int repeats, const std::filesystem::path& folder)
{
    const PolarPicture p = MakePolarPicture(width, height);
    platform::QtPlainWindow window(IDC_GRAPH_SOURCE, IDC_GRAPH_FRAME);
    window.resize(640 + 2 * platform::QtPlainWindow::MARGIN, 480 + 2 * platform::QtPlainWindow::MARGIN);
    window.Layout();
    CGraph graph(window.Control(IDC_GRAPH_SOURCE), window.Control(IDC_GRAPH_FRAME));
    graph.CreatePictures();
    graph.SetSourceSize(width, height);
    graph.SetPalette(p.palette.data());
    const std::string basePath = (folder / "bench-baseline.bmp").string();
    const std::wstring ourPath = (folder / "bench-graph.bmp").wstring();

    std::vector<double> base, ours;
    for (int r = 0; r < repeats; ++r) {
        // Alternate, so both see the same machine load.
        auto t0 = Clock::now();
        Baseline(p, basePath);
        auto t1 = Clock::now();
        graph.DrawPixels(p.pixels.data(), width, height);
        graph.ScaleToDisplay();
        if (graph.Picture(GRAPH_SOURCE)->SaveBitmap(ourPath) != 0)
            std::fprintf(stderr, "SaveBitmap failed\n");
        auto t2 = Clock::now();
        base.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        ours.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double b = Median(base), o = Median(ours);
    std::printf("%5d x %-5d  baseline %8.2f ms   draw+scale+save %8.2f ms   ratio %.2f\n", width, height, b, o,
                o / b);
    std::filesystem::remove(basePath);
    std::filesystem::remove(ourPath);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    Run(640, 480, 101, folder);
    Run(4000, 3000, 11, folder);
    return 0;
}
