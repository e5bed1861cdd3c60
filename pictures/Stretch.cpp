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

    // One source-wide row: the channel minimum of the rows one target row
    // covers.
    std::vector<std::uint8_t> rowMin(static_cast<std::size_t>(sw) * 4);
    const std::size_t rowBytes = rowMin.size();
    const std::size_t left = std::size_t(in.left()) * 4;
    for (int ty = 0; ty < th; ++ty) {
        const int y = to.top() + ty;
        if (y < 0 || y >= targetHeight)
            continue;
        const int r0 = rowFirst[static_cast<std::size_t>(ty)];
        const int rn = rowCount[static_cast<std::size_t>(ty)];
        // A row that covers one source row reads it directly.
        const std::uint8_t* covered = source.constScanLine(in.top() + r0) + left;
        if (rn > 1) {
            std::copy(covered, covered + rowBytes, rowMin.begin());
            for (int r = 1; r < rn; ++r) {
                const std::uint8_t* row = source.constScanLine(in.top() + r0 + r) + left;
                std::uint8_t* m = rowMin.data();
                for (std::size_t i = 0; i < rowBytes; ++i)
                    m[i] = std::min(m[i], row[i]);
            }
            covered = rowMin.data();
        }
        // Then the columns of each target pixel.
        std::uint8_t* out = target.scanLine(y) + std::size_t(to.left()) * 4;
        if (sameWidth) {
            std::memcpy(out + std::size_t(txBegin) * 4, covered + std::size_t(txBegin) * 4,
                        std::size_t(txEnd - txBegin) * 4);
            continue;
        }
        for (int tx = txBegin; tx < txEnd; ++tx) {
            const std::uint8_t* p = covered + std::size_t(first[tx]) * 4;
            std::uint8_t* q = out + std::size_t(tx) * 4;
            const int n = count[tx];
            if (n == 1) {
                std::memcpy(q, p, 4);
                continue;
            }
            std::uint8_t c0 = p[0], c1 = p[1], c2 = p[2], c3 = p[3];
            for (int k = 1; k < n; ++k) {
                p += 4;
                c0 = std::min(c0, p[0]);
                c1 = std::min(c1, p[1]);
                c2 = std::min(c2, p[2]);
                c3 = std::min(c3, p[3]);
            }
            q[0] = c0;
            q[1] = c1;
            q[2] = c2;
            q[3] = c3;
        }
    }
}
