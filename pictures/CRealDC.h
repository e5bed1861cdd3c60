#pragma once
#include "pictures/CContext.h"

// The presenter of one window: its one real operation copies its source,
// the off-screen context of the CProxyDC that owns it, onto the window.
class CRealDC : public CContext {
public:
    CRealDC(CWindow* window, const CDC* source) : CContext(window), m_source(source) {}

    void FillSolidRect(const QRect&, COLORREF) override {}
    int BitBlt(int, int, int, int, const CDC*, int, int, std::uint32_t) override { return 1; }
    void Flush() override;
    void SetPixel(int, int, COLORREF) override {}
    QImage* SelectObject(QImage* object) override { return object; }

private:
    const CDC* m_source;  // not owned
};
