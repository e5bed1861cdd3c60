#pragma once
// The drawing API's value types on Qt: colours as 0x00BBGGRR values, the
// one raster operation the pictures use, a memory device context holding an
// off-screen bitmap, and the window a picture is shown in.
#include <cstdint>

#include <QImage>

#include "platform/ui/QtPictureFrame.h"

using CWindow = platform::QtPictureFrame;

using COLORREF = std::uint32_t;
constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return r | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

// Converts a COLORREF into the off-screen bitmap's pixel value.
inline QRgb PixelOf(COLORREF c)
{
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A memory device context: it draws on the bitmap selected into it, and
// has none until one is selected.
class CDC {
public:
    QImage* SelectObject(QImage* bitmap)
    {
        QImage* previous = bitmap_;
        bitmap_ = bitmap;
        return previous;
    }
    QImage* Bitmap() const { return bitmap_; }

private:
    QImage* bitmap_ = nullptr;
};
