#pragma once
#include <memory>

#include "pictures/CContext.h"
#include "pictures/CRealDC.h"

// The off-screen context on which all drawing lands: a bitmap of the
// window's client size, made at the first FillSolidRect or BitBlt and kept
// at that size for the context's life.
class CProxyDC : public CContext {
public:
    explicit CProxyDC(CWindow* window);
    ~CProxyDC() override;

    void FillSolidRect(const QRect& rect, COLORREF colour) override;
    int BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, std::uint32_t rop) override;
    void Flush() override;
    void SetPixel(int x, int y, COLORREF colour) override;
    QImage* SelectObject(QImage* object) override;

    // Scales source's width × height area at (sx, sy) into width × height
    // at (x, y). Shrinking keeps the darkest of the pixels that fall
    // together, so thin dark lines stay visible; enlarging repeats pixels.
    int StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sourceWidth,
                   int sourceHeight, std::uint32_t rop);

    // Row y of the off-screen bitmap, or null before creation or outside
    // it: the fast way to set many pixels, with SetPixel's effect.
    QRgb* ScanLine(int y);
    bool IsCreated() const { return m_created; }

private:
    // Creates the off-screen bitmap when it is not yet made; false without
    // a window.
    bool Ready();

    QImage m_bitmap;
    QImage* m_previousBitmap = nullptr;
    std::unique_ptr<CRealDC> m_presenter;
    bool m_created = false;
};
