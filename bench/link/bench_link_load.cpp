// A whole ReadMeasurement (eight parameters selected) over the socket
// against the simulator, and in the same run the raw cost of the same
// write/read round trips, of the same sizes, over the same kind of socket
// to a peer that only sends canned replies. Prints both and their ratio
// (goal: at most 1.10).
//
//   bench_link_load [rounds] [loads-per-round]
//
// The two are measured in alternating rounds and compared by their
// medians, so a busy machine disturbs both alike. The process keeps to the
// processor it starts on: where the scheduler places the peer threads
// would otherwise change a round trip's cost several times over.
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchSupport.h"
#include "link/CMachine.h"
#include "platform/usb/Usb.h"
#include "sim/CInstrument.h"
#include "sim/CSimServer.h"
#include "sim/Scenario.h"
#include "tests/support/DemoFiles.h"

namespace {

using kvbench::Clock;
using kvbench::Median;

// The packets of one load and the length of each reply, as the link sends
// and expects them (FR00, FR01, FR02, FR03, eight FR04, FR07, FR06).
struct RoundTrip {
    std::vector<std::uint8_t> packet;
    int replyLength;
};

std::vector<RoundTrip> LoadRoundTrips()
{
    std::vector<RoundTrip> trips;
    auto add = [&](const std::string& command, int reply) {
        std::uint8_t packet[16];
        const int n = CMachine::BuildPacket(command, packet, sizeof packet);
        trips.push_back({std::vector<std::uint8_t>(packet, packet + n), reply});
    };
    add("00", REPLY_FR00);
    add("01", REPLY_FR01);
    add("02", REPLY_FR02);
    add("03", REPLY_FR03);
    for (const char* pair : {"a0", "a1", "a2", "b1", "c1", "e ", "j ", "k "})
        add(std::string("04") + pair, REPLY_FR04);
    add("07", REPLY_FR07);
    add("06", REPLY_FR06);
    return trips;
}

// The baseline's peer: reads each packet by its length byte and sends a
// reply of the length that command's reply has, prepared beforehand.
class CCannedPeer {
public:
    explicit CCannedPeer(const std::string& path)
    {
        for (const auto& t : LoadRoundTrips())
            replies_[Key(t.packet.data(), t.packet.size())] = std::vector<std::uint8_t>(t.replyLength, ' ');
        listen_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        unlink(path.c_str());
        if (bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listen_, 1) != 0)
            std::perror("canned peer");
        thread_ = std::thread([this] { Serve(); });
    }
    ~CCannedPeer()
    {
        shutdown(listen_, SHUT_RDWR);
        thread_.join();
        close(listen_);
    }

private:
    static std::string Key(const std::uint8_t* p, std::size_t n) { return std::string(p + 6, p + n - 1); }
    void Serve()
    {
        const int fd = accept(listen_, nullptr, nullptr);
        if (fd < 0)
            return;
        // Each packet arrives in one piece: one recv and one send apiece.
        std::uint8_t packet[256];
        for (;;) {
            const ssize_t n = recv(fd, packet, sizeof packet, 0);
            if (n < 7)
                break;
            const auto& reply = replies_[Key(packet, static_cast<std::size_t>(n))];
            if (send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size()))
                break;
        }
        close(fd);
    }
    int listen_ = -1;
    std::map<std::string, std::vector<std::uint8_t>> replies_;
    std::thread thread_;
};

// The raw round trips: plain blocking writes and reads.
class CRawClient {
public:
    explicit CRawClient(const std::string& path) : trips_(LoadRoundTrips())
    {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            std::perror("raw client");
    }
    ~CRawClient() { close(fd_); }
    bool Load()
    {
        std::uint8_t reply[64];
        for (const auto& t : trips_) {
            if (write(fd_, t.packet.data(), t.packet.size()) != static_cast<ssize_t>(t.packet.size()))
                return false;
            if (recv(fd_, reply, static_cast<std::size_t>(t.replyLength), MSG_WAITALL) != t.replyLength)
                return false;
        }
        return true;
    }

private:
    int fd_ = -1;
    std::vector<RoundTrip> trips_;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 31;
    const int loads = argc > 2 ? std::atoi(argv[2]) : 200;

    cpu_set_t one;
    CPU_ZERO(&one);
    const int cpu = sched_getcpu();
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) == 0)
        std::printf("pinned to processor  %d\n", cpu);

    char runtime[] = "/tmp/kv-bench-XXXXXX";
    if (!mkdtemp(runtime))
        return 1;
    setenv("XDG_RUNTIME_DIR", runtime, 1);

    // The simulator, serving the demo measurement in a thread.
    sim::ScenarioError error;
    auto scenario = sim::LoadScenario(kvtest::DemoFile("demo.scenario"), error);
    if (!scenario) {
        std::fprintf(stderr, "%s\n", error.Describe("demo.scenario").c_str());
        return 1;
    }
    sim::CSimServer server(*scenario, platform::usb::SocketPath(INSTRUMENT_DEVICE_NAME));
    std::string message;
    if (!server.Listen(message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    std::thread serving([&] { server.Serve(message); });

    CMachine machine;
    LinkStatus link;
    MeasurementRecord record;
    const SlotTable slots = kvtest::DemoSlots();
    machine.linkStatus = &link;
    machine.record = &record;
    if (machine.Open() != 0) {
        std::fprintf(stderr, "cannot open the simulated instrument\n");
        return 1;
    }
    auto timeLoads = [&](auto& load) {
        const auto start = Clock::now();
        for (int i = 0; i < loads; ++i)
            if (!load()) {
                std::fprintf(stderr, "a load failed\n");
                std::exit(1);
            }
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / loads;
    };
    auto linkLoad = [&] {
        record.ResetForLoad(slots);
        link = {};
        return machine.ReadMeasurement() == 0;
    };

    const std::string rawPath = std::string(runtime) + "/raw";
    CCannedPeer peer(rawPath);
    CRawClient raw(rawPath);
    auto rawLoad = [&] { return raw.Load(); };


    // Warm up both paths, then alternate which goes first.
    timeLoads(linkLoad);
    timeLoads(rawLoad);
    std::vector<double> linkTimes, rawTimes;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            linkTimes.push_back(timeLoads(linkLoad));
            rawTimes.push_back(timeLoads(rawLoad));
        } else {
            rawTimes.push_back(timeLoads(rawLoad));
            linkTimes.push_back(timeLoads(linkLoad));
        }
    }
    machine.Close();
    server.Stop();
    serving.join();
    std::filesystem::remove_all(runtime);

    const double linkUs = Median(linkTimes);
    const double rawUs = Median(rawTimes);
    const double ratio = linkUs / rawUs;
    std::printf("round trips per load      %zu\n", LoadRoundTrips().size());
    std::printf("ReadMeasurement (link)    %.1f us per load (median of %d rounds of %d)\n", linkUs, rounds, loads);
    std::printf("raw round trips (socket)  %.1f us per load\n", rawUs);
    std::printf("ratio                     %.3f (goal <= 1.10: %s)\n", ratio, ratio <= 1.10 ? "met" : "NOT met");
    return 0;
}
