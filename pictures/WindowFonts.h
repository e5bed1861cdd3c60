#pragma once
// The fonts of the windows: the system caption font, a control's font
// rebuilt for a language and a height, and the widest of several texts.
#include <span>
#include <vector>
#include <string>

#include "pictures/CControl.h"
#include "platform/ui/Dialog.h"

// The system caption font's character height in pixels.
int CaptionFontHeight();
// The families to ask for the caption font of a language: FontFaceFor's
// face (the system caption font's own for the user's language), then the
// installed families that render the language's script.
std::vector<std::wstring> CaptionFamiliesFor(int languageIndex);
// Builds font from the font that the control (id 0: the dialog) uses now,
// with the language's face and families, and a
// character height of height pixels.
void ApplyFont(platform::QtDialog* dialog, int id, platform::Font& font, int languageIndex, int height);
// The greatest width of the texts in the font, and at least minimum.
int WidestText(const platform::Font& font, std::span<const ControlText> texts, int minimum);
