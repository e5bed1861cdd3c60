// A whole load over the real socket, from kv-instrument-sim started by the
// test and stopped by its process id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "link/CMachine.h"
#include "link/LoadSequence.h"
#include "sim/CSimTransport.h"
#include "tests/sim/SimProcess.h"
#include "tests/support/DemoFiles.h"

namespace {

class LinkOverSocket : public ::testing::Test {
protected:
    // Each test gets its own runtime directory, removed afterwards with everything the simulator
    // left in it.
    void SetUp() override { runtime_ = kvtest::UsePrivateRuntimeDir(); }
    void TearDown() override { std::filesystem::remove_all(runtime_); }

    // Loads through the transport library, as the program does.
    std::int32_t Load(MeasurementRecord& record, LinkStatus& link)
    {
        // A machine built without a transport goes through the transport library, so the load
        // travels over the simulator's socket.
        CMachine machine;
        record.ResetForLoad(kvtest::DemoSlots());
        return RunLoad(machine, link, record, LoadOptions{});
    }
    std::string runtime_;
    kvtest::CSimProcess simulator_;
};

TEST_F(LinkOverSocket, WholeLoadMatchesTheInProcessInstrument)
{
    ASSERT_TRUE(simulator_.Start({"--scenario", kvtest::DemoFile("demo.scenario")}, runtime_ + "/sim.pid"));
    MeasurementRecord overSocket;
    LinkStatus link;
    ASSERT_EQ(Load(overSocket, link), 0);

    sim::ScenarioError error;
    // The same demo scenario is loaded in-process as the reference, and every part of the record
    // must match the socket load.
    sim::CSimTransport transport(*sim::LoadScenario(kvtest::DemoFile("demo.scenario"), error));
    CMachine machine(transport);
    MeasurementRecord inProcess;
    LinkStatus other;
    inProcess.ResetForLoad(kvtest::DemoSlots());
    ASSERT_EQ(RunLoad(machine, other, inProcess, LoadOptions{}), 0);

    EXPECT_EQ(overSocket.codes, inProcess.codes);
    EXPECT_EQ(overSocket.values, inProcess.values);
    EXPECT_EQ(overSocket.stamps, inProcess.stamps);
    EXPECT_EQ(overSocket.texts, inProcess.texts);
    EXPECT_EQ(overSocket.slotTable, inProcess.slotTable);
    EXPECT_EQ(overSocket.values[10], L"-0.63");

    // A second load on the same simulator meets a fresh instrument.
    MeasurementRecord again;
    ASSERT_EQ(Load(again, link), 0);
    EXPECT_EQ(again.values, overSocket.values);

    // The socket file exists while the simulator runs. Stopping the simulator must remove both the
    // socket and the pid file.
    const std::string socket = platform::usb::SocketPath(INSTRUMENT_DEVICE_NAME);
    EXPECT_TRUE(std::filesystem::exists(socket));
    EXPECT_EQ(simulator_.Stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
    EXPECT_FALSE(std::filesystem::exists(runtime_ + "/sim.pid"));
}

TEST_F(LinkOverSocket, HangUpAndSilenceOverTheSocket)
{
    const std::string scenario = runtime_ + "/faults.scenario";
    // The scenario file is written again before each start, so each simulator run has exactly one
    // fault.
    std::ofstream(scenario) << "fault FR03 hang-up\n";
    ASSERT_TRUE(simulator_.Start({"--scenario", scenario}, runtime_ + "/sim.pid"));
    MeasurementRecord record;
    LinkStatus link;
    // Load resets the record itself, so reusing the same record for both runs carries nothing
    // over.
    EXPECT_EQ(Load(record, link), LINK_TRANSPORT);  // device lost
    EXPECT_EQ(link.step, STEP_FR03);
    EXPECT_EQ(simulator_.Stop(), 0);

    std::ofstream(scenario) << "fault FR02 silence\n";
    ASSERT_TRUE(simulator_.Start({"--scenario", scenario}, runtime_ + "/sim.pid"));
    EXPECT_EQ(Load(record, link), LINK_TIMEOUT);  // after the 2000 ms read time-out
    EXPECT_EQ(link.step, STEP_FR02);
    // The link code stays 0 because the failure came from the transport, not from an instrument
    // error reply.
    EXPECT_EQ(link.code, 0);
    EXPECT_EQ(simulator_.Stop(), 0);
}

TEST_F(LinkOverSocket, InvalidScenarioIsRefusedWithItsLine)
{
    const std::string scenario = runtime_ + "/bad.scenario";
    std::ofstream(scenario) << "filter a\n\nmagnification x3\n";
    EXPECT_FALSE(simulator_.Start({"--scenario", scenario}, runtime_ + "/sim.pid"));
    // Runs the simulator directly, with stderr folded into stdout, to read the first line of its
    // error message.
    const std::string command = std::string(KV_PROGRAM_DIR) + "/kv-instrument-sim --scenario " + scenario + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char line[512] = {};
    ASSERT_TRUE(fgets(line, sizeof line, pipe));
    // The simulator must exit with a nonzero status when its scenario is invalid.
    EXPECT_NE(pclose(pipe), 0);
    EXPECT_NE(std::string(line).find("bad.scenario:3: magnification"), std::string::npos) << line;
}

} // namespace
