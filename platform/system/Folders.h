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

// The program's data folder below both application-data folders.
inline constexpr wchar_t DATA_FOLDER[] = L"/KV-150Comm";

// The data folder below the shell folder csidl followed by fileName (which
// starts with '/'); the bare file name when the shell folder is unknown.
std::wstring DataFilePath(const std::wstring& fileName, int csidl);
// The folder of the executable followed by fileName (which starts with '/').
std::wstring ProgramFilePath(const std::wstring& fileName);
// Creates the data folder under both application-data folders, with any
// missing parents; a failure (it exists, or anything else) is left to the
// writes to find out.
void CreateDataFolders();

} // namespace platform
