/*
 * Builds fonts for dialog controls from the system caption font. The family list comes from the
 * document's choice for a language, seeded with the caption face. WidestText measures texts in a
 * given font.
 */
#include "pictures/WindowFonts.h"

#include <algorithm>

#include "results/CDoc.h"

int CaptionFontHeight()
{
    return platform::SystemCaptionFont().height;
}

std::vector<std::wstring> CaptionFamiliesFor(int languageIndex)
{
    const platform::Font caption = platform::SystemCaptionFont();
    // A caption font without families passes an empty face to FontFaceFor.
    const std::wstring captionFace = caption.families.empty() ? std::wstring() : caption.families.front();
    // Family names are passed whole: fontconfig matches them by full name.
    return CDoc::FontFamiliesFor(CDoc::FontFaceFor(languageIndex, captionFace), languageIndex);
}

void ApplyFont(platform::QtDialog* dialog, int id, platform::Font& font, int languageIndex, int height)
{
    platform::Font rebuilt = platform::ControlFont(dialog, id);
    rebuilt.families = CaptionFamiliesFor(languageIndex);
    rebuilt.height = height;
    font = rebuilt;
}

int WidestText(const platform::Font& font, std::span<const ControlText> texts, int minimum)
{
    // minimum is a floor; with no texts it is returned unchanged.
    int widest = minimum;
    for (const ControlText& entry : texts)
        widest = std::max(widest, platform::TextExtent(font, entry.text).width);
    return widest;
}
