// A 640 x 480 picture fetched in run-length mode over the instrument socket,
// against the raw round trips of the same exchanges (same packet and reply
// sizes, same kind of socket, a peer that answers at once) in the same run.
// Prints both medians and their ratio; the goal is at most 1.10.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bench/BenchSupport.h"
#include "link/LoadSequence.h"
#include "sim/CInstrument.h"
#include "sim/CSimServer.h"
#include "sim/Scenario.h"

namespace {

using kvbench::Clock;
using kvbench::Median;

// Records the size of every packet and reply of a real fetch.
class CRecordingTransport final : public platform::usb::ITransport {
public:
    explicit CRecordingTransport(platform::usb::ITransport& inner) : inner_(inner) {}
    std::vector<std::pair<int, int>> exchanges;  // packet length, reply length
    std::vector<std::vector<std::uint8_t>> packets;

    int Open(const char* n) override { return inner_.Open(n); }
    int Close() override { return inner_.Close(); }
    int SetTimeout(int r, int w) override { return inner_.SetTimeout(r, w); }
    int Write(const unsigned char* b, int l, int* c) override
    {
        exchanges.emplace_back(l, 0);
        packets.emplace_back(b, b + l);
        return inner_.Write(b, l, c);
    }
    int Read(unsigned char* b, int l, int* c) override
    {
        exchanges.back().second = l;
        return inner_.Read(b, l, c);
    }

private:
    platform::usb::ITransport& inner_;
};

bool ReadAll(int fd, unsigned char* buffer, std::size_t n)
{
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buffer + got, n - got);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool WriteAll(int fd, const unsigned char* buffer, std::size_t n)
{
    std::size_t sent = 0;
    while (sent < n) {
        const ssize_t r = ::write(fd, buffer + sent, n - sent);
        if (r <= 0)
            return false;
        sent += static_cast<std::size_t>(r);
    }
    return true;
}

// The raw round trips: a socket pair whose peer reads each packet and
// answers with a reply of the recorded size at once.
double RawRoundTrips(const std::vector<std::pair<int, int>>& exchanges)
{
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        std::exit(2);
    std::thread peer([&] {
        unsigned char in[256];
        std::vector<unsigned char> out(256, ' ');
        for (const auto& [packet, reply] : exchanges) {
            if (!ReadAll(fds[1], in, static_cast<std::size_t>(packet)))
                return;
            if (!WriteAll(fds[1], out.data(), static_cast<std::size_t>(reply)))
                return;
        }
    });
    unsigned char packet[256] = {};
    unsigned char reply[256];
    const auto start = Clock::now();
    for (const auto& [p, r] : exchanges) {
        WriteAll(fds[0], packet, static_cast<std::size_t>(p));
        ReadAll(fds[0], reply, static_cast<std::size_t>(r));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    peer.join();
    ::close(fds[0]);
    ::close(fds[1]);
    return seconds;
}

// What the simulated instrument itself spends answering the same packets,
// without any socket: part of the fetch's time that no host can save.
double InstrumentAnswers(const sim::Scenario& scenario, const std::vector<std::vector<std::uint8_t>>& packets)
{
    sim::CInstrument instrument(scenario);
    const auto start = Clock::now();
    for (const auto& packet : packets) {
        const sim::Action action = instrument.Handle(packet.data(), packet.size());
        if (action.bytes.empty())
            std::exit(2);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;

    // Both sides on one processor, as the link benchmark does: otherwise
    // where the scheduler puts the two threads decides the result.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);

    // A private runtime folder, so the transport finds this simulator.
    char folder[] = "/tmp/kv-bench-XXXXXX";
    if (!::mkdtemp(folder))
        return 2;
    ::setenv("XDG_RUNTIME_DIR", folder, 1);

    sim::ScenarioError error;
    auto scenario = sim::ParseScenario("number \"1\"\npicture 1 640 480\n", error);
    if (!scenario) {
        std::fprintf(stderr, "%s\n", error.Describe("scenario").c_str());
        return 2;
    }
    sim::CSimServer server(*scenario, std::string(folder) + "/kv-instrument/UF006HBV");
    std::string message;
    if (!server.Listen(message)) {
        std::fprintf(stderr, "simulator: %s\n", message.c_str());
        return 2;
    }
    std::thread serving([&] { server.Serve(message); });

    std::vector<double> fetch, raw, answers;
    std::size_t exchangeCount = 0;
    for (int round = 0; round < rounds; ++round) {
        CRecordingTransport transport(platform::usb::LibraryTransport());
        CMachine machine(transport);
        MeasurementRecord record;
        record.ResetForLoad({});
        LinkStatus status;
        machine.linkStatus = &status;
        machine.record = &record;
        if (machine.Open() != 0) {
            std::fprintf(stderr, "cannot open the simulated instrument\n");
            return 2;
        }
        // The picture transfer alone: info, buffer, wait, chunks.
        const auto start = Clock::now();
        std::int32_t s = machine.ReadPictureInfo();
        record.pixels.assign(static_cast<std::size_t>(record.pictureWidth / 2 + 1) * record.pictureHeight, 0);
        std::int32_t total = 0;
        if (s == 0)
            s = machine.WaitPictureReady(total);
        if (s == 0)
            s = machine.ReadPicture(total);
        fetch.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        machine.Close();
        if (s != 0) {
            std::fprintf(stderr, "picture transfer failed with status %d\n", s);
            return 2;
        }
        // Open writes no packet, so the recording is exactly the picture's
        // exchanges.
        exchangeCount = transport.exchanges.size();
        raw.push_back(RawRoundTrips(transport.exchanges));
        answers.push_back(InstrumentAnswers(*scenario, transport.packets));
    }
    server.Stop();
    serving.join();
    std::filesystem::remove_all(folder);

    const double f = Median(fetch), r = Median(raw), a = Median(answers);
    std::printf("picture 640x480 run-length: %zu exchanges\n", exchangeCount);
    std::printf("fetch over the socket:   %.3f ms (median of %d)\n", f * 1e3, rounds);
    std::printf("raw round trips:         %.3f ms (median of %d)\n", r * 1e3, rounds);
    std::printf("the simulator's own answers: %.3f ms (median of %d)\n", a * 1e3, rounds);
    std::printf("ratio: %.3f; without the simulator's own answering: %.3f (goal <= 1.10)\n", f / r, (f - a) / r);
    return 0;
}
