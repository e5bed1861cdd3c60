#pragma once
// Drawing contexts: the target on which the graph picture is painted.
// CProxyDC draws into an off-screen bitmap of its window's client size;
// its presenter CRealDC copies that bitmap onto the window when flushed.
#include <cstdint>

#include <QImage>
#include <QRect>

#include "platform/ui/QtPictureFrame.h"

using CWindow = platform::QtPictureFrame;

// Colours are 0x00BBGGRR values.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return r | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}
constexpr std::uint32_t SRCCOPY = 0x00CC0020;  // the one raster operation the pictures use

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

class CContext {
public:
    explicit CContext(CWindow* window) : m_window(window) {}
    virtual ~CContext() = default;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    virtual void FillSolidRect(const QRect& rect, COLORREF colour) = 0;
    // Copies width × height from source at (sx, sy) to (x, y); non-zero on
    // success.
    virtual int BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, std::uint32_t rop) = 0;
    virtual void Flush() = 0;
    virtual void SetPixel(int x, int y, COLORREF colour) = 0;
    // Selects a bitmap into the device context; returns the one selected
    // before (the pictures select nothing but bitmaps).
    virtual QImage* SelectObject(QImage* object) = 0;

    CDC& DC() { return m_dc; }
    const CDC& DC() const { return m_dc; }
    CWindow* Window() const { return m_window; }

protected:
    CDC m_dc;
    CWindow* m_window;  // not owned; may be null
};

// Converts a COLORREF into the off-screen bitmap's pixel value.
inline QRgb PixelOf(COLORREF c)
{
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
