/*
 * Writes 24-bit bitmap files in the fixed layout of BitmapFile.h: the header built by
 * BitmapHeader, then rows bottom first, each padded by BitmapRowBytes. WriteBitmapFile pulls rows
 * from the caller's row source in blocks of about 1 MiB and commits through an atomic file.
 * WritePaletteBitmapFile feeds it rows decoded from a 4-bit palette picture.
 */
#include "pictures/BitmapFile.h"

#include <algorithm>
#include <climits>

#include "platform/system/AtomicFile.h"

namespace {

void Put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    Put16(p, v);
    Put16(p + 2, v >> 16);
}

// Rows are written in blocks of about this size.
constexpr std::size_t WRITE_BLOCK = 1 << 20;

} // namespace

std::size_t BitmapRowBytes(int width)
{
    // Example: width 5 gives 15 bytes, rounded up to 16; a negative width counts as 0.
    return (static_cast<std::size_t>(std::max(width, 0)) * 3 + 3) / 4 * 4;
}

std::vector<std::uint8_t> BitmapHeader(int width, int height)
{
    // Computed in 64 bits so the product cannot wrap; header bytes 54 to 1077 stay zero.
    const std::uint64_t image = static_cast<std::uint64_t>(BitmapRowBytes(width)) * std::max(height, 0);
    std::vector<std::uint8_t> h(BITMAP_PIXEL_OFFSET, 0);
    h[0] = 'B';
    h[1] = 'M';
    Put32(&h[2], static_cast<std::uint32_t>(BITMAP_PIXEL_OFFSET + image));
    Put32(&h[10], BITMAP_PIXEL_OFFSET);
    std::uint8_t* info = &h[14];
    Put32(info + 0, 40);
    Put32(info + 4, static_cast<std::uint32_t>(width));
    Put32(info + 8, static_cast<std::uint32_t>(height));
    Put16(info + 12, 1);
    Put16(info + 14, 24);
    Put32(info + 20, static_cast<std::uint32_t>(image));
    return h;
}

int WriteBitmapFile(const std::string& path, int width, int height, const BitmapRowSource& rows)
{
    if (width < 1 || height < 1)
        return 1;
    const std::size_t rowBytes = BitmapRowBytes(width);
    // The file's size field has 32 bits.
    if (static_cast<std::uint64_t>(rowBytes) * height > UINT32_MAX - BITMAP_PIXEL_OFFSET)
        return 1;
    // Rewritten before every report and read at once, the file needs no
    // flush to the disk; the rename alone keeps it whole.
    platform::CAtomicFile file(false);
    if (!file.Open(path))
        return 1;
    const std::vector<std::uint8_t> header = BitmapHeader(width, height);
    if (!file.Write(header.data(), header.size()))
        return 1;
    // At least one row per block, so a row wider than the block is still written; width 1000 gives
    // 3000-byte rows and 349 rows per block.
    const std::size_t rowsPerBlock = std::max<std::size_t>(1, WRITE_BLOCK / rowBytes);
    std::vector<std::uint8_t> block(rowsPerBlock * rowBytes, 0);
    // Bottom row first.
    int y = height - 1;
    while (y >= 0) {
        std::size_t used = 0;
        // y counts down from the bottom row, so rows are stored bottom first while the source is
        // still asked by top-based y; the last block may hold fewer rows.
        for (std::size_t r = 0; r < rowsPerBlock && y >= 0; ++r, --y) {
            rows(y, block.data() + used);
            used += rowBytes;
        }
        if (!file.Write(block.data(), used))
            return 1;
    }
    return file.Commit() ? 0 : 1;
}

int WritePaletteBitmapFile(const std::string& path, const std::uint8_t* palette, const std::uint8_t* pixels,
                           std::size_t pixelBytes, int width, int height)
{
    if (width < 1 || height < 1 || !palette || !pixels)
        return 1;
    const std::size_t stride = (static_cast<std::size_t>(width) + 1) / 2;
    // Dividing avoids overflowing stride × height; width 5 gives stride 3, so 10 rows need at
    // least 30 bytes.
    if (pixelBytes / stride < static_cast<std::size_t>(height))
        return 1;
    std::uint8_t bgr[16][3];
    // Palette entries are red, green, blue, unused; bitmap pixels are blue, green, red.
    for (int i = 0; i < 16; ++i) {
        bgr[i][0] = palette[4 * i + 2];
        bgr[i][1] = palette[4 * i + 1];
        bgr[i][2] = palette[4 * i + 0];
    }
    return WriteBitmapFile(path, width, height, [&](int y, std::uint8_t* out) {
        const std::uint8_t* in = pixels + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t b = in[x >> 1];
            // Even x takes the high nibble of byte x / 2, odd x the low nibble.
            const std::uint8_t* c = bgr[(x & 1) ? (b & 15) : (b >> 4)];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out += 3;
        }
    });
}
