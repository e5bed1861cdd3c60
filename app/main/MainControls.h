#pragma once
// The main window's own texts; its control identifiers are with all the
// others in common/ControlIds.h.
#include "common/ControlIds.h"

// String 101: the About command's menu text.
inline constexpr wchar_t IDS_ABOUT[] = L"KV-30/150 USB Comm. (&A)...";
inline constexpr wchar_t MAIN_CAPTION[] = L"TornaView KV-30/150 USB Communication";
