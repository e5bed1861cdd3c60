#pragma once
// Serves the simulated instrument on a Unix-domain socket, the way the
// transport library finds an instrument: the host connects, writes command
// packets and reads the replies. One host at a time, like the USB device
// itself: another waits until the first closes the device. Each connection
// meets a fresh instrument.
#include <atomic>
#include <string>

#include "sim/Scenario.h"

namespace sim {

class CSimServer {
public:
    CSimServer(Scenario scenario, std::string socketPath);
    ~CSimServer();
    CSimServer(const CSimServer&) = delete;
    CSimServer& operator=(const CSimServer&) = delete;

    // Creates the socket's folder (mode 0700) and listens. A socket left
    // by a server that is gone is replaced; one that still answers is not.
    // Returns false with a message.
    bool Listen(std::string& error);

    // Answers packets until Stop. Returns false with a message when the
    // socket fails.
    bool Serve(std::string& error);

    // Makes Serve return; safe from a signal handler and another thread.
    void Stop();

    const std::string& SocketPath() const { return path_; }

private:
    Scenario scenario_;
    std::string path_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hostFd_{-1};  // the connected host, for Stop
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
};

} // namespace sim
