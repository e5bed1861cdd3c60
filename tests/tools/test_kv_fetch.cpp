// kv-fetch run for real against kv-instrument-sim, both started by the test.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/Utf8.h"
#include "platform/usb/Usb.h"
#include "tests/sim/SimProcess.h"

namespace {

struct FetchRun {
    int exitStatus = -1;
    std::string out, err;
};

class KvFetch : public ::testing::Test {
protected:
    void SetUp() override { runtime_ = kvtest::UsePrivateRuntimeDir(); }
    void TearDown() override
    {
        simulator_.Stop();
        std::filesystem::remove_all(runtime_);
    }

    void Serve(const std::string& scenarioText)
    {
        std::ofstream(runtime_ + "/test.scenario") << scenarioText;
        ASSERT_TRUE(simulator_.Start({"--scenario", runtime_ + "/test.scenario"}, runtime_ + "/sim.pid"));
    }

    // prefix: a command that runs kv-fetch (given as its last word).
    FetchRun Fetch(const std::string& arguments, const std::string& prefix = "")
    {
        const std::string errFile = runtime_ + "/stderr";
        const std::string command =
            prefix + std::string(KV_PROGRAM_DIR) + "/kv-fetch " + arguments + " 2>" + errFile;
        FetchRun run;
        FILE* pipe = popen(command.c_str(), "r");
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            run.out.append(buffer, n);
        const int status = pclose(pipe);
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream err(errFile);
        run.err.assign(std::istreambuf_iterator<char>(err), {});
        return run;
    }

    std::string runtime_;
    kvtest::CSimProcess simulator_;
};

TEST_F(KvFetch, PrintsTheMeasurementAsJson)
{
    // A work name with a quote, a backslash, a control byte and a byte
    // above 0x7F, which the link makes U+FFB5.
    Serve("work-name \"A\\\"B\\\\C\\x01\\xb5\"\noperator \"K.TANAKA\"\nparameter b1 c \"0.71\"\n");
    std::ofstream(runtime_ + "/slots") << [&] {
        std::string text;
        for (int row = 0; row < 21; ++row) {
            for (int p = 0; p < 30; ++p)
                text += (row == 0 && p == 6) ? "5 " : "0 ";
            text += "\n";
        }
        return text;
    }();
    const FetchRun run = Fetch("--slots " + runtime_ + "/slots");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("\"status\": 0,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"step\": 7,"), std::string::npos);
    EXPECT_NE(run.out.find("\"A\\\"B\\\\C\\u0001\xEF\xBE\xB5\", \"K.TANAKA\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"\", \"\", \"\", \"\", \"\", \"0.71\", \"\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("[0, 0, 0, 0, 0, 0, 5, 0"), std::string::npos);
    EXPECT_NE(run.out.find("\"pictureMode\": 0"), std::string::npos);
}

TEST_F(KvFetch, FailedLoadExitsWithOneAndStillPrintsTheStatus)
{
    Serve("fault FR03 error c\n");
    const FetchRun run = Fetch("--trace");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.out.find("\"status\": 3,\n  \"code\": 3,\n  \"step\": 4,"), std::string::npos) << run.out;
    // The trace shows every transfer as hex: the FR03 packet and its error reply.
    EXPECT_NE(run.err.find("00 09 46 52 0d 0a 30 33 3b"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("|..NG..c"), std::string::npos) << run.err;
}

TEST_F(KvFetch, OpenFailureNamesTheLibraryResult)
{
    const FetchRun run = Fetch("");  // nothing serves the instrument, and no USB device carries it
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.out.find("\"status\": 6,"), std::string::npos);
    EXPECT_NE(run.err.find("[3] " + std::string(platform::usb::ResultText(3))), std::string::npos) << run.err;
}

TEST_F(KvFetch, WrongSlotFileIsRefusedWithItsLine)
{
    std::ofstream(runtime_ + "/slots") << "0 0 0\n";
    FetchRun run = Fetch("--slots " + runtime_ + "/slots");
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.err.find("slots:1: expected 21 lines of 30 integers"), std::string::npos) << run.err;
    std::ofstream(runtime_ + "/slots") << "\n0 x\n";
    run = Fetch("--slots " + runtime_ + "/slots");
    EXPECT_NE(run.err.find("slots:2: \"x\" is not an integer"), std::string::npos) << run.err;
    EXPECT_EQ(Fetch("--bogus").exitStatus, 2);
}

// The English text of Language.ini: the box that asks for the spreadsheet
// application to be installed.
std::wstring EnglishInstallText()
{
    std::ifstream file(std::string(KV_PROGRAM_DIR) + "/Language.ini", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    std::wstring text;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)  // UTF-16LE after its mark
        text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    const std::wstring key = L"ENGLISH: ";
    const std::size_t start = text.find(key);
    if (start == std::wstring::npos)
        return {};
    const std::size_t end = text.find(L"\r\n", start);
    return text.substr(start + key.size(), end - start - key.size());
}

// Without the office (its installation hidden by an empty folder mounted
// over it in a mount namespace of its own), kv-fetch still starts and
// fetches; a report fails with the Language.ini text that asks for the
// spreadsheet application, and a non-zero exit status.
TEST_F(KvFetch, WithoutTheOfficeFetchesAndRefusesTheReport)
{
    if (::geteuid() != 0 || std::system("command -v unshare >/dev/null") != 0)
        GTEST_SKIP() << "hiding the office needs root and unshare";
    ASSERT_TRUE(std::filesystem::is_directory(KV_OFFICE_INSTALL_DIR));
    const std::string empty = runtime_ + "/no-office";
    std::filesystem::create_directories(empty);
    const std::string hidden = "LC_ALL=en_US.UTF-8 unshare -m sh -c 'mount --bind " + empty + " " KV_OFFICE_INSTALL_DIR + " && exec \"$0\" \"$@\"' ";

    Serve("parameter b1 c \"0.71\"\n");
    FetchRun run = Fetch("", hidden);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("\"status\": 0,"), std::string::npos) << run.out;

    run = Fetch("--export " + runtime_ + "/report", hidden);
    EXPECT_NE(run.exitStatus, 0);
    const std::wstring text = EnglishInstallText();
    ASSERT_FALSE(text.empty());
    EXPECT_NE(run.err.find("EXCEL Err.: "), std::string::npos) << run.err;
    EXPECT_NE(platform::FromUtf8(run.err).find(text), std::wstring::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(runtime_ + "/report.xls"));
}

} // namespace
