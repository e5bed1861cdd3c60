/*
 * Guards a lock file with an exclusive flock. The constructor fixes the path. Acquire makes sure
 * the lock's folder is private, opens the file and blocks until the lock is granted. Release
 * unlocks and closes, and the destructor calls Release.
 */
#include "platform/system/CrossLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/PrivateFolder.h"

namespace platform {

namespace {
std::string DefaultLockPath()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR is used only when it is absolute and MakePrivateFolder accepts it; otherwise
    // the private folder under /tmp is used.
    if (dir && dir[0] == '/' && MakePrivateFolder(dir, nullptr))
        return std::string(dir) + "/" + CROSS_LOCK_NAME;
    return TmpPrivateFolderPath() + "/" + CROSS_LOCK_NAME;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

CCrossLock::CCrossLock() : path_(DefaultLockPath()) {}

CCrossLock::CCrossLock(std::string path) : path_(std::move(path)) {}

CCrossLock::~CCrossLock()
{
    Release();
}

bool CCrossLock::Acquire()
{
    // Acquiring while the lock is held returns true without taking a second lock. Nothing is
    // counted, so one Release frees it.
    if (fd_ >= 0)
        return true;
    error_.clear();
    if (std::string why; !MakePrivateFolder(FolderOf(path_), &why)) {
        error_ = "the lock's folder " + why;
        return false;
    }
    // A fresh descriptor for every acquire: flock locks belong to the open
    // file description, so this is what makes two threads exclude each other.
    int fd = OpenPrivateFile(path_, 0);
    if (fd < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        return false;
    }
    // An interrupted wait is resumed; any other error closes the descriptor and leaves nothing
    // held.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            error_ = path_ + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    fd_ = fd;
    return true;
}

void CCrossLock::Release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace platform
