#include "platform/system/CrossLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
std::string DefaultLockPath()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = (dir && dir[0] == '/') ? dir : "/tmp";
    return folder + "/" + CROSS_LOCK_NAME;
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
    if (fd_ >= 0)
        return true;
    // A fresh descriptor for every acquire: flock locks belong to the open
    // file description, so this is what makes two threads exclude each other.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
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
