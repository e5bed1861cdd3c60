/*
 * Gives each picture its own off-screen context and a size taken from a control's client area, and
 * shares one 16-colour palette among all pictures. Bind makes the context and Clear sets the size
 * and whites it out. DrawPixels expands 4-bit pixels through the palette into the bitmap, and
 * SaveBitmap converts the bitmap into 24-bit rows for the file writer.
 */
#include "pictures/CPicture.h"

#include <algorithm>
#include <cstring>

#include "pictures/BitmapFile.h"
#include "platform/ui/MessageBox.h"
#include "platform/system/Utf8.h"

namespace {
// Black until the first load.
std::array<std::uint8_t, 64> g_palette{};
} // namespace

void CPicture::Bind(CWindow* window)
{
    m_context = std::make_unique<CProxyDC>(window);
}

void CPicture::Clear(CWindow* control)
{
    const QSize client = control ? control->ClientSize() : QSize();
    m_width = client.width();
    m_height = client.height();
    if (!m_context)
        return;
    m_context->FillSolidRect(QRect(0, 0, m_width, m_height), RGB(255, 255, 255));
    m_context->Flush();
}

void CPicture::SetPalette(const std::uint8_t* palette)
{
    // Copies exactly 64 bytes, so palette must hold at least that many.
    std::memcpy(g_palette.data(), palette, g_palette.size());
}

const std::array<std::uint8_t, 64>& CPicture::Palette()
{
    return g_palette;
}

void CPicture::DrawPixels(const std::uint8_t* pixels)
{
    if (!m_context)
        return;
    QRgb colours[16];
    for (int i = 0; i < 16; ++i)
        colours[i] = qRgb(g_palette[4 * i], g_palette[4 * i + 1], g_palette[4 * i + 2]);
    // Bytes per packed row, rounded up. A width of 5 gives (5 + 1) / 2 = 3 bytes, and the third
    // byte holds one pixel in its high nibble.
    const std::size_t stride = (static_cast<std::size_t>(std::max(m_width, 0)) + 1) / 2;
    for (int y = 0; y < m_height; ++y) {
        // Rows the bitmap doesn't have are not drawn, as SetPixel would not.
        QRgb* line = m_context->ScanLine(y);
        if (!line)
            continue;
        // The row is cut to the bitmap's width when the bitmap is narrower than the picture's
        // stored size.
        const int w = std::min<int>(m_width, m_context->DC().Bitmap()->width());
        const std::uint8_t* in = pixels + stride * static_cast<std::size_t>(y);
        int x = 0;
        for (; x + 1 < w; x += 2) {
            const std::uint8_t b = *in++;
            line[x] = colours[b >> 4];
            line[x + 1] = colours[b & 15];
        }
        // An odd width leaves the low nibble of the row's last byte unused.
        if (x < w)
            line[x] = colours[*in >> 4];
    }
    m_context->Flush();
}

std::int32_t CPicture::SaveBitmap(const std::wstring& path)
{
    const QImage* bitmap = m_context && m_context->IsCreated() ? m_context->DC().Bitmap() : nullptr;
    if (!bitmap || bitmap->isNull() || bitmap->depth() != 32)
        return 1;
    const int w = m_width;
    const int h = m_height;
    // Parts of the picture's size beyond its bitmap are saved black.
    return WriteBitmapFile(platform::ToUtf8(path), w, h, [&](int y, std::uint8_t* out) {
        const int known = y < bitmap->height() ? std::min(w, bitmap->width()) : 0;
        const QRgb* in = known ? reinterpret_cast<const QRgb*>(bitmap->constScanLine(y)) : nullptr;
        for (int x = 0; x < known; ++x) {
            const QRgb p = in[x];
            // QRgb holds blue in its lowest byte, so the bytes come out blue, green, red, which is
            // the order of 24-bit bitmap rows.
            out[0] = static_cast<std::uint8_t>(p);
            out[1] = static_cast<std::uint8_t>(p >> 8);
            out[2] = static_cast<std::uint8_t>(p >> 16);
            out += 3;
        }
        std::memset(out, 0, static_cast<std::size_t>(w - known) * 3);
    });
}
