/*
 * Builds the words of two shared error boxes and shows each with an OK button and an error icon,
 * owned by the given window.
 */
#include "common/Messages.h"

#include "platform/system/Utf8.h"
#include "platform/ui/MessageBox.h"

void ShowFileMakeError(platform::HWND owner, const std::wstring& what)
{
    platform::MessageBox(owner, L"File make error!(" + what + L")", L"Save Err.",
                         platform::MB_OK | platform::MB_ICONERROR);
}

void ShowLockError(platform::HWND owner, const std::string& why, const std::wstring& consequence)
{
    // The reason arrives as UTF-8 and is widened before it is joined; a blank line sets the
    // consequence apart.
    platform::MessageBox(owner,
                         L"The lock that keeps copies of this program apart cannot be taken:\n"
                             + platform::FromUtf8(why) + L"\n\n" + consequence,
                         L"Lock Err.", platform::MB_OK | platform::MB_ICONERROR);
}
