/*
 * Clears the settings and the sixteen comment texts, then sets the given language and a square
 * main window sized from the screen.
 */
#include "settings/Settings.h"

#include <algorithm>

void ResetBeforeReading(Settings& settings, std::wstring* commentTexts, std::int32_t language, int screenWidth,
                        int screenHeight)
{
    settings = Settings{};
    for (int i = 0; i < 16; ++i)
        commentTexts[i].clear();
    settings.Language() = language;
    // The 64-bit products keep eight times a large screen size from overflowing; 1920 × 1080 gives
    // min(1536, 864), so the side is 864.
    const int side = static_cast<int>(std::min<long long>(8LL * screenWidth / 10, 8LL * screenHeight / 10));
    settings.MainWidth() = side;
    settings.MainHeight() = side;
}
