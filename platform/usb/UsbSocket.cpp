// The socket backend: a Unix-domain stream socket at the instrument's path,
// plain bytes both ways. A simulator, a replayed session or a bridge to a
// remote instrument serves it.
#include <fcntl.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/usb/Usb.h"
#include "platform/usb/UsbBackend.h"

namespace platform::usb {
namespace {

int MapSocketError(int error)
{
    switch (error) {
    case EPIPE:
    case ECONNRESET:
    case ENOTCONN:
    case ESHUTDOWN:
        return USB_ERR_DEVICE_LOST;
    case ENOMEM:
    case ENOBUFS:
        return USB_ERR_NO_MEMORY;
    default:
        return USB_ERR_IO;
    }
}

// The socket blocks in the kernel for at most its receive or send time-out,
// so a transfer costs one system call in the usual case. The time-out is
// set again only when it changes: once after USBSetTimeout, and while the
// rest of a reply trickles in.
class CSocketBackend final : public CBackend {
public:
    explicit CSocketBackend(int fd) : fd_(fd) {}
    ~CSocketBackend() override { close(fd_); }

    int Read(unsigned char* buffer, int length, int* count, int timeoutMs) override
    {
        const CDeadline deadline(timeoutMs);
        *count = 0;
        while (*count < length) {
            const int left = deadline.RemainingMs();
            if (left == 0)
                return USB_ERR_TIMEOUT;
            if (!SetTimeout(SO_RCVTIMEO, left, receiveMs_))
                return MapSocketError(errno);
            const ssize_t n = recv(fd_, buffer + *count, static_cast<std::size_t>(length - *count), 0);
            if (n > 0) {
                *count += static_cast<int>(n);
            } else if (n == 0) {
                return USB_ERR_DEVICE_LOST;  // the peer hung up
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return USB_ERR_TIMEOUT;
            } else if (errno != EINTR) {
                return MapSocketError(errno);
            }
        }
        return USB_OK;
    }

    int Write(const unsigned char* buffer, int length, int* count, int timeoutMs) override
    {
        const CDeadline deadline(timeoutMs);
        *count = 0;
        while (*count < length) {
            const int left = deadline.RemainingMs();
            if (left == 0)
                return USB_ERR_TIMEOUT;
            if (!SetTimeout(SO_SNDTIMEO, left, sendMs_))
                return MapSocketError(errno);
            const ssize_t n = send(fd_, buffer + *count, static_cast<std::size_t>(length - *count), MSG_NOSIGNAL);
            if (n >= 0) {
                *count += static_cast<int>(n);
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return USB_ERR_TIMEOUT;
            } else if (errno != EINTR) {
                return MapSocketError(errno);
            }
        }
        return USB_OK;
    }

    const char* Kind() const override { return "socket"; }

private:
    // ms < 0 waits forever (a zero timeval for the kernel).
    bool SetTimeout(int option, int ms, int& current)
    {
        if (ms == current)
            return true;
        timeval tv{};
        if (ms > 0) {
            tv.tv_sec = ms / 1000;
            tv.tv_usec = (ms % 1000) * 1000;
        }
        if (setsockopt(fd_, SOL_SOCKET, option, &tv, sizeof tv) != 0)
            return false;
        current = ms;
        return true;
    }

    int fd_;
    int receiveMs_ = -2;  // not set yet
    int sendMs_ = -2;
};

// Only a folder of this user's, writable by nobody else, may hold the
// socket: anyone could otherwise plant an instrument in a shared /tmp.
bool TrustedFolder(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return false;
    struct stat st {};
    if (lstat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    return st.st_uid == getuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

int OpenSocketBackend(const std::string& path, std::unique_ptr<CBackend>& backend)
{
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || !TrustedFolder(path))
        return USB_ERR_NOT_FOUND;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return USB_ERR_SOCKET_PATH;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return MapSocketError(errno);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        // A socket nobody listens on is what a crashed server leaves behind.
        if (error == ECONNREFUSED || error == ENOENT)
            return USB_ERR_NOT_FOUND;
        if (error == EACCES || error == EPERM)
            return USB_ERR_ACCESS;
        return MapSocketError(error);
    }
    backend = std::make_unique<CSocketBackend>(fd);
    return USB_OK;
}

} // namespace platform::usb
