#pragma once
// Message boxes that several parts show with the same words.
#include <string>

#include "platform/ui/Window.h"

// "File make error!(what)", caption "Save Err.": a file could not be
// written; what names it (a path, or a settings file's label).
void ShowFileMakeError(platform::HWND owner, const std::wstring& what);

// The lock that keeps copies of the program apart cannot be had (why says
// what stands in the way); consequence says what was therefore not done.
void ShowLockError(platform::HWND owner, const std::string& why, const std::wstring& consequence);
