#include "common/Messages.h"

#include "platform/ui/MessageBox.h"

void ShowFileMakeError(platform::HWND owner, const std::wstring& what)
{
    platform::MessageBox(owner, L"File make error!(" + what + L")", L"Save Err.",
                         platform::MB_OK | platform::MB_ICONERROR);
}
