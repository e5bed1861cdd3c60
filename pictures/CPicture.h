#pragma once
// A picture bound to one static control: an off-screen bitmap of the
// control's client size that is cleared to white, painted from the
// instrument's 16-colour picture, shown on the control and saved as the
// graph bitmap file.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "pictures/CProxyDC.h"

class CPicture {
public:
    CPicture() = default;
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Makes the picture's drawing context for window.
    void Bind(CWindow* window);
    // Takes the control's client size as the picture's size, fills it with
    // white and shows it on the control.
    void Clear(CWindow* control);
    // The palette shared by all pictures: 16 entries of red, green, blue
    // and an unused byte.
    static void SetPalette(const std::uint8_t* palette);
    static const std::array<std::uint8_t, 64>& Palette();
    // Paints the picture from 4-bit pixels, rows top to bottom of
    // (width + 1) / 2 bytes (high nibble left), at the picture's size, and
    // shows it. The buffer must hold that many rows.
    void DrawPixels(const std::uint8_t* pixels);
    // Writes the picture as a 24-bit bitmap file, replacing the file only
    // when the whole new one is written. 0 on success, non-zero when it
    // could not be written or the picture has no bitmap.
    std::int32_t SaveBitmap(const std::wstring& path);

    CProxyDC* Context() const { return m_context.get(); }
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }

private:
    std::unique_ptr<CProxyDC> m_context;  // null until bound
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
