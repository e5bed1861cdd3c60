/*
 * Maps the two application-data folder ids onto the XDG variables or folders below the home
 * folder. It also finds the folder of the running executable through /proc and joins file names
 * onto either folder. CreateDataFolders makes the program's data folder under both bases.
 */
#include "platform/system/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

#include "platform/system/Utf8.h"

namespace platform {

namespace {
std::string HomeFolder()
{
    // HOME is used when it is set and not empty; otherwise the password database is asked for the
    // home folder.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return {};
}
} // namespace

std::wstring ShellFolderPath(int csidl)
{
    const char* var = nullptr;
    const char* fallback = nullptr;
    if (csidl == CSIDL_APPDATA) {
        var = "XDG_CONFIG_HOME";
        fallback = "/.config";
    } else if (csidl == CSIDL_LOCAL_APPDATA) {
        var = "XDG_DATA_HOME";
        fallback = "/.local/share";
    } else {
        // Any id other than the two handled here gives an empty path.
        return {};
    }
    // An XDG variable counts only when it names an absolute path.
    if (const char* v = std::getenv(var); v && v[0] == '/')
        return FromUtf8(v);
    std::string home = HomeFolder();
    if (home.empty())
        return {};
    return FromUtf8(home + fallback);
}

std::wstring ProgramFolder()
{
    char buf[4096];
    // readlink does not add a terminating NUL, so only n bytes are used. A failure gives "./"
    // instead.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return L"./";
    std::string path(buf, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    // The trailing slash is kept: "/opt/kv/bin/app" gives "/opt/kv/bin/".
    return FromUtf8(path.substr(0, slash + 1));
}

std::wstring DataFilePath(const std::wstring& fileName, int csidl)
{
    const std::wstring base = ShellFolderPath(csidl);
    // For example, "/x.ini" with ~/.config as the base gives ~/.config/KV-150Comm/x.ini.
    return base.empty() ? fileName : base + DATA_FOLDER + fileName;
}

std::wstring ProgramFilePath(const std::wstring& fileName)
{
    std::wstring folder = ProgramFolder();
    // The trailing slashes are stripped because fileName starts with its own '/'.
    while (!folder.empty() && folder.back() == L'/')
        folder.pop_back();
    return folder + fileName;
}

void CreateDataFolders()
{
    for (int csidl : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA}) {
        const std::wstring base = ShellFolderPath(csidl);
        if (base.empty())
            continue;
        // A fresh account may lack the application-data folder itself, so
        // missing parents are made too. A failure shows when a file is
        // written.
        std::error_code ignored;
        std::filesystem::create_directories(ToUtf8(base + DATA_FOLDER), ignored);
    }
}

} // namespace platform
