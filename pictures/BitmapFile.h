#pragma once
// The graph bitmap file: a 24-bit bitmap in one fixed layout that the
// report templates and other readers rely on. Qt-free, so the command-line
// tools write the same file as the program.
//
//   offset 0     "BM", file size, 0, 0, pixel offset 1078
//   offset 14    40-byte information header: 40, width, height (positive:
//                rows bottom-up), 1 plane, 24 bits, no compression, image
//                size, 0, 0, 0, 0
//   offset 54    1024 zero bytes (room for a colour table nobody uses)
//   offset 1078  rows bottom first, blue green red, each padded to 4 bytes
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr std::uint32_t BITMAP_PIXEL_OFFSET = 1078;
constexpr std::uint32_t BITMAP_INFO_BLOCK = 1064;  // header and the 1024 zero bytes

// Bytes of one stored row: 3 per pixel, padded to a multiple of 4.
std::size_t BitmapRowBytes(int width);

// The 1078 bytes before the pixels for a width × height picture.
std::vector<std::uint8_t> BitmapHeader(int width, int height);

// Fills row y (0 = top) with width pixels as blue, green, red bytes.
using BitmapRowSource = std::function<void(int y, std::uint8_t* bgr)>;

// Writes the file at path (UTF-8) as a whole: a temporary file in the same
// folder is flushed and renamed over path, so an earlier file stays intact
// on any failure. 0 on success, non-zero when the file could not be
// written or the size is not at least 1 × 1.
int WriteBitmapFile(const std::string& path, int width, int height, const BitmapRowSource& rows);

// The instrument's picture as a graph file: palette of 16 entries of 4 bytes
// (red, green, blue, unused), pixels in rows top to bottom of
// (width + 1) / 2 bytes, high nibble the left pixel. pixelBytes is the size
// of the buffer; a buffer too small for width × height is refused (non-zero).
int WritePaletteBitmapFile(const std::string& path, const std::uint8_t* palette, const std::uint8_t* pixels,
                           std::size_t pixelBytes, int width, int height);
