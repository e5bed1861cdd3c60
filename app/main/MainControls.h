#pragma once
// The main window's own texts; its control identifiers are with all the
// others in common/ControlIds.h.
#include "common/ControlIds.h"

// String 101: the About command's menu text.
inline constexpr wchar_t IDS_ABOUT[] = L"KV-30/150 USB Comm. (&A)...";
inline constexpr wchar_t MAIN_CAPTION[] = L"TornaView KV-30/150 USB Communication";

// The captions the template gives the command buttons, by button index
// (control IDC_EXPORT + index); the buttons keep them as their texts.
inline constexpr const wchar_t* BUTTON_TEMPLATE_TEXTS[MAIN_BUTTON_COUNT] = {
    L"エキスポ－ト", L"読込", L"言語切替", L"印刷", L"印刷プレビュ－", L"コメント", L"終了"};
// The language text each command button draws, by button index.
inline constexpr int BUTTON_TEXTS[MAIN_BUTTON_COUNT] = {2, 6, 3, 0, 1, 4, 5};
