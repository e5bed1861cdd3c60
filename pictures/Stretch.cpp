#include "pictures/Stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The source span [first[i], first[i] + count[i]) of every target index i:
// target i covers source positions i * s / t up to (i + 1) * s / t, and at
// least one.
void Spans(int s, int t, std::vector<int>& first, std::vector<int>& count)
{
    first.resize(static_cast<std::size_t>(t));
    count.resize(static_cast<std::size_t>(t));
    for (int i = 0; i < t; ++i) {
        const int a = static_cast<int>(std::int64_t(i) * s / t);
        const int b = static_cast<int>(std::int64_t(i + 1) * s / t);
        first[static_cast<std::size_t>(i)] = a;
        count[static_cast<std::size_t>(i)] = std::max(b - a, 1);
    }
}

} // namespace

void StretchKeepingDark(const QImage& source, const QRect& from, QImage& target, const QRect& to)
{
    if (source.depth() != 32 || target.depth() != 32 || &source == &target)
        return;
    const QRect in = from.intersected(source.rect());
    if (in.isEmpty() || to.isEmpty())
        return;
    const int sw = in.width();
    const int sh = in.height();
    const int tw = to.width();
    const int th = to.height();
    std::vector<int> colFirst, colCount, rowFirst, rowCount;
    Spans(sw, tw, colFirst, colCount);
    Spans(sh, th, rowFirst, rowCount);

    // Target columns and rows outside the target image are left out.
    const int targetWidth = target.width();
    const int targetHeight = target.height();
    const int txBegin = std::max(0, -to.left());
    const int txEnd = std::min(tw, targetWidth - to.left());
    if (txBegin >= txEnd)
        return;
    const int* first = colFirst.data();
    const int* count = colCount.data();
    const bool sameWidth = sw == tw;

    // One source-wide row: the darkest pixel of each column over the rows
    // one target row covers, with its luminance.
    std::vector<QRgb> rowBest(static_cast<std::size_t>(sw));
    std::vector<unsigned> rowLuminance(static_cast<std::size_t>(sw));
    for (int ty = 0; ty < th; ++ty) {
        const int y = to.top() + ty;
        if (y < 0 || y >= targetHeight)
            continue;
        const int r0 = rowFirst[static_cast<std::size_t>(ty)];
        const int rn = rowCount[static_cast<std::size_t>(ty)];
        const QRgb* covered = reinterpret_cast<const QRgb*>(source.constScanLine(in.top() + r0)) + in.left();
        QRgb* out = reinterpret_cast<QRgb*>(target.scanLine(y)) + to.left();
        // A target row of one source row and the same width is a copy.
        if (rn == 1 && sameWidth) {
            std::memcpy(out + txBegin, covered + txBegin, sizeof(QRgb) * std::size_t(txEnd - txBegin));
            continue;
        }
        QRgb* best = rowBest.data();
        unsigned* luminance = rowLuminance.data();
        for (int x = 0; x < sw; ++x) {
            best[x] = covered[x];
            luminance[x] = Luminance(covered[x]);
        }
        for (int r = 1; r < rn; ++r) {
            const QRgb* row = reinterpret_cast<const QRgb*>(source.constScanLine(in.top() + r0 + r)) + in.left();
            // Written without branches, so that the compiler vectorises it.
            for (int x = 0; x < sw; ++x) {
                const unsigned l = Luminance(row[x]);
                const bool darker = l < luminance[x];
                luminance[x] = darker ? l : luminance[x];
                best[x] = darker ? row[x] : best[x];
            }
        }
        // Then the columns of each target pixel.
        for (int tx = txBegin; tx < txEnd; ++tx) {
            int pick = first[tx];
            for (int k = 1; k < count[tx]; ++k)
                if (luminance[first[tx] + k] < luminance[pick])
                    pick = first[tx] + k;
            out[tx] = best[pick];
        }
    }
}
