#pragma once
// Drawing contexts: the target on which the graph picture is painted.
// CProxyDC draws into an off-screen bitmap of its window's client size;
// its presenter CRealDC copies that bitmap onto the window when flushed.
#include <cstdint>

#include <QImage>
#include <QRect>

#include "platform/ui/Drawing.h"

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
