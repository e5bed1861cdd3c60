/*
 * Creates or vets per-user folders and opens files in them without following a symbolic link at
 * the last component. MakePrivateFolder makes what is missing, then opens the folder itself and
 * judges the open descriptor by owner and write bits, narrowing its mode. OpenPrivateFile opens
 * files with owner-only mode.
 */
#include "platform/system/PrivateFolder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// mkdir -p for the parents; the last component is made 0700.
void MakeFolders(const std::string& path)
{
    // Starts at 1 to skip the root slash: "/a/b/c" makes "/a" and "/a/b" with 0755 and "/a/b/c"
    // with 0700. Errors are ignored and an existing folder keeps its mode; the checks below
    // decide.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    ::mkdir(path.c_str(), 0700);
}
} // namespace

bool MakePrivateFolder(const std::string& path, std::string* why)
{
    auto fail = [&](const std::string& reason) {
        if (why)
            *why = path + ": " + reason;
        return false;
    };
    if (path.empty() || path[0] != '/')
        return fail("not an absolute path");
    MakeFolders(path);
    // Opened without following a link, then judged by what was opened, so
    // nothing can be swapped in between the check and the use.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        struct stat st;
        // O_NOFOLLOW makes the open fail on a link, so lstat tells that case apart from a missing
        // path or one that is not a folder.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            return fail("is a symbolic link, not a folder of this user");
        return fail(errno == ENOTDIR ? "is not a folder" : std::strerror(errno));
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    std::string reason = ok ? "" : std::strerror(errno);
    if (ok && st.st_uid != ::getuid()) {
        ok = false;
        reason = "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    } else if (ok && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        ok = false;
        reason = "may be written by other users";
    } else if (ok && (st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    ::close(fd);
    return ok ? true : fail(reason);
}

std::string TmpPrivateFolderPath()
{
    return "/tmp/kv150comm-" + std::to_string(::getuid());
}

int OpenPrivateFile(const std::string& path, int extraFlags)
{
    // 0600 applies only when the file is created; extraFlags such as O_EXCL or O_TRUNC add to the
    // fixed flags.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | extraFlags, 0600);
}

} // namespace platform
