/*
 * Runs the simulated instrument behind a listening Unix-domain socket. Listen prepares the folders
 * and binds, replacing a leftover socket; Serve then accepts one host at a time and, for each,
 * cuts received bytes into packets, hands them to a fresh CInstrument and sends back the replies.
 * Stop may be called from a signal handler or another thread: it sets stopping_, shuts the current
 * host's connection down to end its recv and writes to the stop pipe to wake poll. Listen must
 * succeed before Serve is called.
 */
#include "sim/CSimServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "sim/CInstrument.h"

namespace sim {
namespace {

bool MakeFolders(const std::string& path, std::string& error)
{
    // Every missing folder on the way, the last one private to this user.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

bool SendAll(int fd, const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        // MSG_NOSIGNAL makes a host that has gone away give an error instead of a SIGPIPE that
        // would end the process.
        const ssize_t n = send(fd, bytes, count, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        // A send that returns 0 counts as failure, so the loop cannot spin without progress.
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// One host's connection.
struct CConnection {
    CConnection(int socket, const Scenario& scenario) : fd(socket), instrument(scenario) {}
    ~CConnection() { close(fd); }
    int fd;
    CInstrument instrument;
    CPacketSplitter splitter;
};

} // namespace

CSimServer::CSimServer(Scenario scenario, std::string socketPath)
    : scenario_(std::move(scenario)), path_(std::move(socketPath))
{
    // Non-blocking, so Stop's write never waits, even when the pipe is full; on failure both ends
    // stay -1 and Listen reports it.
    if (pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        stopPipe_[0] = stopPipe_[1] = -1;
}

CSimServer::~CSimServer()
{
    // The socket file is unlinked only when Listen bound it, so a server whose Listen failed
    // leaves another server's socket alone.
    if (listenFd_ >= 0) {
        close(listenFd_);
        unlink(path_.c_str());
    }
    for (int fd : stopPipe_)
        if (fd >= 0)
            close(fd);
}

bool CSimServer::Listen(std::string& error)
{
    error.clear();
    if (stopPipe_[0] < 0) {
        error = "cannot create the stop pipe";
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path and its terminating NUL must fit in sun_path, which the memcpy of size + 1 then
    // relies on.
    if (path_.empty() || path_.size() >= sizeof address.sun_path) {
        error = "the socket path is empty or too long: " + path_;
        return false;
    }
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    if (!MakeFolders(path_, error))
        return false;

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    const auto* a = reinterpret_cast<const sockaddr*>(&address);
    if (bind(fd, a, sizeof address) != 0) {
        const int bindError = errno;
        // Someone still answering keeps the socket; a leftover is replaced.
        bool alive = false;
        // A successful connect to the path shows a server that still answers; a refused connect
        // means a file left behind, which is unlinked and bound again.
        if (bindError == EADDRINUSE) {
            const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            alive = probe >= 0 && connect(probe, a, sizeof address) == 0;
            if (probe >= 0)
                close(probe);
        }
        if (alive)
            error = "another simulator already serves " + path_;
        else if (bindError != EADDRINUSE)
            error = "cannot bind " + path_ + ": " + std::strerror(bindError);
        else if (unlink(path_.c_str()) != 0 || bind(fd, a, sizeof address) != 0)
            error = "cannot replace " + path_ + ": " + std::strerror(errno);
        if (!error.empty()) {
            close(fd);
            return false;
        }
    }
    // A backlog of 4 lets further hosts queue in the kernel while one is being served.
    if (listen(fd, 4) != 0) {
        error = std::string("listen: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    listenFd_ = fd;
    return true;
}

bool CSimServer::Serve(std::string& error)
{
    std::vector<std::uint8_t> packet;
    std::uint8_t buffer[4096];
    for (;;) {
        // Wait for a host (or the stop request).
        pollfd fds[2] = {{stopPipe_[0], POLLIN, 0}, {listenFd_, POLLIN, 0}};
        // An interrupted poll falls through to the stopping_ check, so a signal that called Stop
        // ends Serve; the stop byte is never read, so poll keeps returning at once once it has
        // been written.
        if (poll(fds, 2, -1) < 0 && errno != EINTR) {
            error = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        if (stopping_)
            return true;
        if (!(fds[1].revents & POLLIN))
            continue;
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Each accepted host gets its own CInstrument built from the scenario, so no state carries
        // over from an earlier connection.
        CConnection host(fd, scenario_);
        // Published for Stop, which shuts this connection down to end a blocking recv.
        hostFd_ = fd;
        // Serve it until it closes the device: one recv per packet, waiting
        // in the kernel without a timer. Stop wakes the wait by shutting
        // the connection down.
        for (bool open = !stopping_; open;) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) {
                open = !stopping_;
                continue;
            }
            if (n <= 0)
                break;  // the host closed the device, or we stop
            host.splitter.Feed(buffer, static_cast<std::size_t>(n));
            // One recv may carry several packets or part of one; leftover bytes wait in the
            // splitter. A hang-up or a failed send stops the handling of the rest of the buffer.
            while (open && host.splitter.Next(packet)) {
                Action action = host.instrument.Handle(packet.data(), packet.size());
                if (action.kind == Action::HANG_UP
                    || (action.kind == Action::REPLY && !SendAll(fd, action.bytes.data(), action.bytes.size())))
                    open = false;
            }
        }
        // Cleared before the connection's destructor closes the socket at the end of this block.
        hostFd_ = -1;
    }
}

void CSimServer::Stop()
{
    // Only async-signal-safe work here; a full pipe already says "stop".
    stopping_ = true;
    if (const int fd = hostFd_; fd >= 0)
        shutdown(fd, SHUT_RDWR);
    const char byte = 1;
    // The result is ignored: a failed write on a full pipe still leaves poll readable.
    [[maybe_unused]] ssize_t n = write(stopPipe_[1], &byte, 1);
}

} // namespace sim
