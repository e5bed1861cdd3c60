// The whole picture road against the simulated instrument, in-process.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/LoadSequence.h"
#include "sim/CSimTransport.h"
#include "sim/ProfilePicture.h"
#include "sim/Scenario.h"

namespace {

// Outcome of one load with the picture enabled. Status stays -1 when the scenario fails to parse,
// so a test asserting 0 cannot pass on a bad scenario.
struct Load {
    std::int32_t status = -1;
    LinkStatus link;
    MeasurementRecord record;
    std::vector<std::string> commands;
};

// Every scenario gets a number line put in front, so each test text only has to describe the
// picture and its faults.
Load RunScenario(const std::string& scenarioText)
{
    sim::ScenarioError error;
    auto scenario = sim::ParseScenario("number \"1\"\n" + scenarioText, error);
    EXPECT_TRUE(scenario) << error.Describe("scenario");
    Load load;
    if (!scenario)
        return load;
    // The transport is built before the machine that takes it, and both live only for this call.
    // The commands are copied out of the transport before it goes.
    sim::CSimTransport transport(*scenario);
    CMachine machine(transport);
    // Kept short so that scenarios whose picture never reports ready end the load quickly.
    machine.readyTimeoutMs = 200;
    load.record.ResetForLoad({});
    LoadOptions options;
    // Turns on the picture part of the load; the plain LoadOptions used elsewhere read the
    // measurement without it.
    options.figure = true;
    load.status = RunLoad(machine, load.link, load.record, options);
    load.commands = transport.commands;
    return load;
}

// Counts the commands that start with prefix, since rfind at position 0 can match only at the
// start.
int Count(const std::vector<std::string>& commands, const std::string& prefix)
{
    return static_cast<int>(std::count_if(commands.begin(), commands.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

} // namespace

TEST(SimPicture, PlainAndRunLengthGiveTheInstrumentsPicture)
{
    // Both transfer modes must give exactly the pixels that the simulator renders by itself.
    const sim::ProfilePicture expected = sim::RenderProfilePicture(320, 240);
    for (const char* mode : {"0", "1"}) {
        Load load = RunScenario(std::string("picture ") + mode + " 320 240\n");
        ASSERT_EQ(load.status, 0) << "mode " << mode;
        EXPECT_EQ(load.record.pictureWidth, 320);
        EXPECT_EQ(load.record.pictureHeight, 240);
        EXPECT_EQ(load.record.pixels, expected.pixels) << "mode " << mode;
        // Only the expected palette's length is compared, starting at the record's first entry.
        EXPECT_TRUE(std::equal(expected.palette.begin(), expected.palette.end(), load.record.palette.begin()));
    }
}

TEST(SimPicture, ChunkPatternsAndNotReadyPolls)
{
    // Three not-ready answers are scripted, and the test expects four FR051 polls in all.
    Load load = RunScenario("picture 1 64 32\npalette-chunks 20 20 24\npicture-not-ready 3\npixel-chunks 50 7 0 50\n");
    ASSERT_EQ(load.status, 0);
    EXPECT_EQ(Count(load.commands, "051"), 4);
    // The palette took three chunks; the first pixel chunk follows them.
    const auto first = std::find_if(load.commands.begin(), load.commands.end(),
                                    [](const std::string& c) { return c.rfind("052", 0) == 0; });
    ASSERT_NE(first, load.commands.end());
    EXPECT_EQ(first[0], "052  32");
    // Uneven chunk sizes must still assemble the same pixels as a direct render.
    EXPECT_EQ(sim::RenderProfilePicture(64, 32).pixels, load.record.pixels);
}

// Mode 2 transfers nothing, so whatever total it announces is no fault.
TEST(SimPicture, ModeTwoLeavesPixelsZeroWhateverItsTotal)
{
    // The empty string runs mode 2 with no announced total at all.
    for (const char* total : {"", "picture-fault total 0\n", "picture-fault total 1000\n"}) {
        Load load = RunScenario(std::string("picture 2 64 32\n") + total);
        ASSERT_EQ(load.status, 0) << total;
        EXPECT_EQ(load.link.code, 0) << total;
        EXPECT_EQ(Count(load.commands, "052"), 0) << total;
        EXPECT_EQ(load.record.pixels.size(), 32u * 32u) << total;
        EXPECT_TRUE(std::all_of(load.record.pixels.begin(), load.record.pixels.end(), [](auto b) { return b == 0; }));
    }
}

// A broken picture ends the load as the instrument's protocol failure, with
// the step of the command that showed it, and never hangs.
TEST(SimPicture, BrokenPicturesEndTheLoad)
{
    // Each case names the step whose command showed the fault: bad dimensions at FR0501, a picture
    // that is never ready or has a bad total at FR051, and bad chunk content at FR052.
    struct Case {
        const char* scenario;
        std::int32_t step;
    } cases[] = {
        {"picture 0 0 480\n", STEP_FR0501},
        {"picture 0 -5 480\n", STEP_FR0501},
        {"picture 0 9999 9999\n", STEP_FR0501},
        {"picture 1 64 32\npicture-not-ready never\n", STEP_FR051},
        {"picture 1 64 32\npicture-fault total 12\n", STEP_FR051},
        {"picture 1 64 32\npicture-fault oversize-count\n", STEP_FR052},
        {"picture 1 64 32\npicture-fault lone-ff\n", STEP_FR052},
        {"picture 1 64 32\npicture-fault overrun\n", STEP_FR052},
        {"picture 0 64 32\npixel-chunks 0\n", STEP_FR052},
    };
    for (const auto& c : cases) {
        Load load = RunScenario(c.scenario);
        // Every case fails with status and link code both 1, and no partial pixels are left in the
        // record.
        EXPECT_EQ(load.status, 1) << c.scenario;
        EXPECT_EQ(load.link.code, 1) << c.scenario;
        EXPECT_EQ(load.link.step, c.step) << c.scenario;
        EXPECT_TRUE(load.record.pixels.empty()) << c.scenario;
    }
}

TEST(SimPicture, TransportFaultsOnAChunkKeepTheirStatus)
{
    // A transport fault scripted on a picture command keeps the status the transport produced
    // rather than becoming protocol failure 1.
    Load silent = RunScenario("picture 1 64 32\nfault FR052 silence\n");
    EXPECT_EQ(silent.status, 7);
    EXPECT_EQ(silent.link.step, STEP_FR052);
    Load refused = RunScenario("picture 1 64 32\nfault FR051 error c\n");
    EXPECT_EQ(refused.status, 3);
    EXPECT_EQ(refused.link.code, 3);
    EXPECT_EQ(refused.link.step, STEP_FR051);
}
