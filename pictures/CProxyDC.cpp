/*
 * Draws into a QImage that the context holds and creates lazily, at the window's client size of
 * that moment, on the first FillSolidRect, BitBlt or StretchBlt. Flush then hands the image to a
 * CRealDC presenter, which shows it on the window. SetPixel and ScanLine never create the bitmap,
 * so they do nothing until one of the creating calls has run. StretchBlt leaves its scaling to
 * StretchKeepingDark.
 */
#include "pictures/CProxyDC.h"

#include <algorithm>
#include <cstring>

#include "pictures/Stretch.h"

CProxyDC::CProxyDC(CWindow* window) : CContext(window), m_presenter(std::make_unique<CRealDC>(window, &m_dc)) {}

CProxyDC::~CProxyDC()
{
    // Restores the selection that Ready made, so the device context no longer points at m_bitmap
    // when that member is destroyed.
    if (m_previousBitmap)
        m_dc.SelectObject(m_previousBitmap);
    m_created = false;
    m_presenter.reset();
}

bool CProxyDC::Ready()
{
    if (m_created)
        return true;
    if (!m_window)
        return false;
    // Set before the bitmap is made. A window with a zero or negative client size still counts as
    // created, with a null image that the later calls check for.
    m_created = true;
    // The content is undefined until the first drawing; every user starts
    // with a FillSolidRect over the whole area.
    const QSize client = m_window->ClientSize();
    m_bitmap = QImage(std::max(client.width(), 0), std::max(client.height(), 0), QImage::Format_RGB32);
    m_previousBitmap = m_dc.SelectObject(&m_bitmap);
    return true;
}

void CProxyDC::FillSolidRect(const QRect& rect, COLORREF colour)
{
    if (!Ready())
        return;
    QImage* bitmap = m_dc.Bitmap();
    if (!bitmap || bitmap->isNull())
        return;
    const QRect area = rect.intersected(bitmap->rect());
    const QRgb pixel = PixelOf(colour);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bitmap->scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, pixel);
    }
}

int CProxyDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, std::uint32_t rop)
{
    if (!Ready())
        return 0;
    QImage* bitmap = m_dc.Bitmap();
    const QImage* from = source ? source->Bitmap() : nullptr;
    if (!bitmap || !from || rop != SRCCOPY)
        return 0;
    // Clip the destination to both bitmaps.
    QRect target = QRect(x, y, width, height).intersected(bitmap->rect());
    // The source rectangle, shifted into destination coordinates, clips as well. With x = 10 and
    // sx = 0, a source 100 wide covers destination columns 10 to 109 only.
    target = target.intersected(from->rect().translated(x - sx, y - sy));
    if (target.isEmpty())
        return 1;
    const int fromX = target.left() - x + sx;
    const int fromY = target.top() - y + sy;
    // A copy within one bitmap may overlap: take the rows in a safe order.
    const bool upward = from == bitmap && fromY < target.top();
    for (int i = 0; i < target.height(); ++i) {
        const int r = upward ? target.height() - 1 - i : i;
        const QRgb* in = reinterpret_cast<const QRgb*>(from->constScanLine(fromY + r)) + fromX;
        QRgb* out = reinterpret_cast<QRgb*>(bitmap->scanLine(target.top() + r)) + target.left();
        std::memmove(out, in, sizeof(QRgb) * static_cast<std::size_t>(target.width()));
    }
    return 1;
}

int CProxyDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sx, int sy, int sourceWidth,
                         int sourceHeight, std::uint32_t rop)
{
    if (!Ready())
        return 0;
    QImage* bitmap = m_dc.Bitmap();
    const QImage* from = source ? source->Bitmap() : nullptr;
    // A stretch within one bitmap is refused and reported as 0.
    if (!bitmap || !from || rop != SRCCOPY || from == bitmap)
        return 0;
    StretchKeepingDark(*from, QRect(sx, sy, sourceWidth, sourceHeight), *bitmap, QRect(x, y, width, height));
    return 1;
}

void CProxyDC::Flush()
{
    if (m_created)
        m_presenter->Flush();
}

void CProxyDC::SetPixel(int x, int y, COLORREF colour)
{
    // Before creation there is nothing to draw on; SetPixel doesn't create.
    if (QRgb* line = ScanLine(y); line && x >= 0 && x < m_dc.Bitmap()->width())
        line[x] = PixelOf(colour);
}

QImage* CProxyDC::SelectObject(QImage* object)
{
    return m_dc.SelectObject(object);
}

QRgb* CProxyDC::ScanLine(int y)
{
    QImage* bitmap = m_created ? m_dc.Bitmap() : nullptr;
    if (!bitmap || y < 0 || y >= bitmap->height())
        return nullptr;
    return reinterpret_cast<QRgb*>(bitmap->scanLine(y));
}
