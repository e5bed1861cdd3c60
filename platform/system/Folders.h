#pragma once
// Folders the system asks the platform for.
#include <string>

namespace platform {

constexpr int CSIDL_APPDATA = 26;        // roaming: $XDG_CONFIG_HOME or ~/.config
constexpr int CSIDL_LOCAL_APPDATA = 28;  // local:   $XDG_DATA_HOME or ~/.local/share

// The shell folder's path without a trailing separator, or empty when it
// cannot be determined (no HOME and no XDG variable).
std::wstring ShellFolderPath(int csidl);

// The folder of the running executable, ending with '/'.
std::wstring ProgramFolder();

} // namespace platform
