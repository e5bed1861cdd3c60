#pragma once
// Message boxes that several parts show with the same words.
#include <string>

#include "platform/ui/Window.h"

// "File make error!(what)", caption "Save Err.": a file could not be
// written; what names it (a path, or a settings file's label).
void ShowFileMakeError(platform::HWND owner, const std::wstring& what);
