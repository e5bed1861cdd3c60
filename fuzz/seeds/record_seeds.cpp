// Records the fuzz targets' seed corpus from the simulator:
// real exchanges of whole loads (pictures included) as the reply stream that
// fuzz_link_replies cuts into replies, and the run-length streams of the
// instrument's pictures for fuzz_expand_runs.
//
//   record_seeds DEMO_SCENARIO OUT_FOLDER
//
// writes OUT_FOLDER/fuzz_link_replies/<case> and OUT_FOLDER/fuzz_expand_runs/<case>.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "link/CMachine.h"
#include "link/LoadSequence.h"
#include "sim/CSimTransport.h"
#include "sim/ProfilePicture.h"
#include "sim/Scenario.h"

namespace {

namespace fs = std::filesystem;

// Passes every call to the simulator and keeps the bytes it delivers.
class CRecorder final : public platform::usb::ITransport {
public:
    explicit CRecorder(platform::usb::ITransport& inner) : inner_(inner) {}
    std::string delivered;
    int Open(const char* name) override { return inner_.Open(name); }
    int Close() override { return inner_.Close(); }
    int SetTimeout(int r, int w) override { return inner_.SetTimeout(r, w); }
    int Write(const unsigned char* b, int n, int* c) override { return inner_.Write(b, n, c); }
    int Read(unsigned char* b, int n, int* c) override
    {
        const int result = inner_.Read(b, n, c);
        delivered.append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(*c));
        return result;
    }

private:
    platform::usb::ITransport& inner_;
};

// What the demo measurement adds to make one case.
struct Case {
    const char* name;
    const char* lines;
};

constexpr Case CASES[] = {
    {"plain", "picture 0 64 32\n"},
    {"runs", "picture 1 64 32\n"},
    {"runs-other-profile", "picture 1 64 32 3\n"},
    {"no-pixels", "picture 2 64 32\n"},
    {"not-ready-then-runs", "picture 1 64 32\npicture-not-ready 3\n"},
    {"odd-chunks", "picture 0 64 32\npalette-chunks 20 20 24\npixel-chunks 7 0 50\n"},
    {"lone-ff", "picture 1 64 32\npicture-fault lone-ff\n"},
    {"overrun", "picture 1 64 32\npicture-fault overrun\n"},
    {"oversize-count", "picture 0 64 32\npicture-fault oversize-count\n"},
    {"total-64", "picture 1 64 32\npicture-fault total 64\n"},
    {"refused-value", "picture 1 64 32\nfault FR01 error b\n"},
    {"refused-item", "fault FR03 error c\n"},
    {"wrong-echo", "fault FR00 wrong-echo\n"},
    {"silent-picture", "picture 1 64 32\nfault FR052 silence\n"},
};

// The fuzz target's first byte picks the parameters asked for; the
// recording asks for the same ones.
SlotTable SlotsFor(std::uint8_t selector)
{
    SlotTable slots{};
    for (int k = 0; k < RESULT_SET_COUNT; ++k)
        for (int p = 0; p < PARAMETER_COUNT; ++p)
            slots[static_cast<std::size_t>(k)][static_cast<std::size_t>(p)] = ((p + selector) % 4 == 0) ? (p % 10) : 0;
    return slots;
}

bool WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: record_seeds DEMO_SCENARIO OUT_FOLDER\n", stderr);
        return 2;
    }
    std::ostringstream demo;
    demo << std::ifstream(argv[1]).rdbuf();
    const fs::path out = argv[2];
    fs::create_directories(out / "fuzz_link_replies");
    fs::create_directories(out / "fuzz_expand_runs");

    int written = 0;
    for (const Case& c : CASES) {
        sim::ScenarioError error;
        const auto scenario = sim::ParseScenario(demo.str() + "\n" + c.lines, error);
        if (!scenario) {
            std::fprintf(stderr, "record_seeds: %s\n", error.Describe(c.name).c_str());
            return 1;
        }
        for (std::uint8_t selector : {0, 1}) {
            sim::CSimTransport instrument(*scenario);
            CRecorder recorder(instrument);
            CMachine machine(recorder);
            machine.readyTimeoutMs = 50;  // as the fuzz target runs it
            machine.readyPollPauseMs = 0;
            machine.emptyChunkLimit = 20;
            MeasurementRecord record;
            record.ResetForLoad(SlotsFor(selector));
            LinkStatus status;
            LoadOptions options;
            options.figure = true;
            const std::int32_t result = RunLoad(machine, status, record, options);
            if (selector == 0)
                std::printf("%-22s status %d, step %d, code %d, %zu bytes\n", c.name, result, status.step, status.code,
                            recorder.delivered.size());
            const std::string name = std::string(c.name) + "-" + std::to_string(selector);
            if (!WriteFile(out / "fuzz_link_replies" / name, std::string(1, char(selector)) + recorder.delivered))
                return 1;
            ++written;
        }
    }

    // The instrument's pictures in run-length form, expanded into a buffer
    // of just their size (the first two bytes, big-endian).
    for (const auto& [width, height] : {std::pair{16, 8}, std::pair{64, 32}, std::pair{128, 60}}) {
        const sim::ProfilePicture picture = sim::RenderProfilePicture(width, height);
        const std::size_t capacity = picture.pixels.size();
        const std::vector<std::uint8_t> runs = sim::CompressRuns(picture.pixels);
        std::string bytes{char(capacity >> 8), char(capacity & 0xFF)};
        bytes.append(runs.begin(), runs.end());
        if (!WriteFile(out / "fuzz_expand_runs" / ("profile-" + std::to_string(width) + "x" + std::to_string(height)),
                       bytes))
            return 1;
        ++written;
    }
    std::printf("record_seeds: %d seed inputs in %s\n", written, out.c_str());
    return 0;
}
