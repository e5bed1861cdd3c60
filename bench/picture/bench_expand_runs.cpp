// Throughput of ExpandRuns on the instrument's picture against a plain copy
// of the same output size, in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "link/CMachine.h"
#include "sim/ProfilePicture.h"

namespace {

const sim::ProfilePicture& Picture()
{
    // Rendered once on first use and shared by both benchmarks, so they see the same pixels.
    static const sim::ProfilePicture picture = sim::RenderProfilePicture(640, 480);
    return picture;
}

void BM_ExpandRuns(benchmark::State& state)
{
    // Compression happens outside the timed loop, so only the expansion is measured. The output is
    // sized to the uncompressed pixels.
    const std::vector<std::uint8_t> runs = sim::CompressRuns(Picture().pixels);
    std::vector<std::uint8_t> out(Picture().pixels.size());
    for (auto _ : state) {
        bool ok = CMachine::ExpandRuns(runs.data(), runs.size(), out.data(), out.size());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(out.data());
    }
    // Counts output bytes in both benchmarks, so their throughputs compare against the same size.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

void BM_PlainCopy(benchmark::State& state)
{
    const std::vector<std::uint8_t>& in = Picture().pixels;
    std::vector<std::uint8_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        // Forces the copy's writes to count as used, so the copy stays in the timed loop.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

} // namespace

BENCHMARK(BM_ExpandRuns);
BENCHMARK(BM_PlainCopy);
BENCHMARK_MAIN();
