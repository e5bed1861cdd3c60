// kv-fetch with the picture and the report, for real: the simulator and
// kv-fetch are started by the test in private user folders, kv-fetch starts
// its own office, and the saved workbook and bitmap are read back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "pictures/BitmapFile.h"
#include "platform/ui/MessageBox.h"
#include "sim/ProfilePicture.h"
#include "tests/report/ccom/ReportFixtures.h"
#include "tests/sim/SimProcess.h"
#include "platform/system/Utf8.h"

namespace {

using namespace kvtest;

constexpr int LANGUAGE_GERMAN = 2;
constexpr int PICTURE_WIDTH = 320;
constexpr int PICTURE_HEIGHT = 240;

struct FetchRun {
    int exitStatus = -1;
    std::string out, err;
};

// UTF-16LE with a byte-order mark, as the settings files are kept.
std::string Utf16(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

class KvFetchReport : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        UsePrivateUserFolders();  // the simulator's socket, App.ini, 1.bmp
        unsetenv("DISPLAY");
        folder = fs::path(KV_BINARY_DIR) / "test-work" / ("kv-fetch-report-" + std::to_string(getpid()));
        fs::create_directories(folder);
        // German texts on the second paper.
        const fs::path roaming = fs::path(getenv("XDG_CONFIG_HOME")) / "KV-150Comm";
        fs::create_directories(roaming);
        std::ofstream(roaming / "App.ini", std::ios::binary)
            << Utf16(L"LANGUAGE: 2\r\nPAPER_AUTO: 1\r\nPAPER_SIZE: 1\r\nFIGURE: 1\r\n");
        // The demo measurement, with a picture in run-length form.
        std::ofstream(folder / "test.scenario")
            << ReadFileBytes(fs::path(KV_SOURCE_DIR) / "resources" / "sim" / "demo.scenario") << "\npicture 1 "
            << PICTURE_WIDTH << " " << PICTURE_HEIGHT << "\n";
    }
    static void TearDownTestSuite() { fs::remove_all(folder); }

    void SetUp() override
    {
        ASSERT_TRUE(simulator_.Start({"--scenario", (folder / "test.scenario").string()},
                                     (folder / "sim.pid").string()));
    }
    void TearDown() override { EXPECT_EQ(simulator_.Stop(), 0); }

    static FetchRun Fetch(const std::string& arguments)
    {
        const std::string errFile = (folder / "stderr").string();
        FetchRun run;
        FILE* pipe = popen((std::string(KV_PROGRAM_DIR) + "/kv-fetch " + arguments + " 2>" + errFile).c_str(), "r");
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            run.out.append(buffer, n);
        const int status = pclose(pipe);
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.err = ReadFileBytes(errFile);
        return run;
    }

    static inline fs::path folder;
    CSimProcess simulator_;
};

TEST_F(KvFetchReport, ExportSavesTheReportInTheLanguageAndPaperOfAppIni)
{
    const FetchRun run = Fetch("--figure --export '" + (folder / "fetched.report").string() + "'");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("\"status\": 0,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"SHAFT-A12\""), std::string::npos);
    EXPECT_NE(run.out.find("\"hasPicture\": 1,\n  \"pictureWidth\": 320,\n  \"pictureHeight\": 240,\n  \"pictureMode\": 1,"),
              std::string::npos)
        << run.out;
    // The slot table of Output.xls: result set 1 as shipped; in set 0, the
    // one of this measurement, the load dropped what it did not evaluate.
    EXPECT_NE(run.out.find("[0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0]"),
              std::string::npos);

    const fs::path saved = folder / "fetched.xls";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_FALSE(fs::exists(folder / "fetched.report"));
    EXPECT_TRUE(fs::exists(GraphFilePath())) << "the graph file is written before the report";
    fs::remove(GraphFilePath());  // the report must hold the picture itself

    const CellMap map = ReadTemplateCellMap(ShippedWorkbook(L"Tornaview_2_2.xls"));
    const SavedReport report = ReadSavedReport(saved, map);
    auto de = [](int n) { return SourceLanguageText(LANGUAGE_GERMAN, n); };
    EXPECT_EQ(report.contents.sheetNames, std::vector<std::wstring>{L"Round"});
    const struct {
        const std::wstring& address;
        std::wstring text;
    } cells[] = {
        {map.title[0], de(13)},          {map.title[1], de(14)},      {map.comment[1], L"SHAFT-A12"},
        {map.title[2], de(15)},          {map.comment[2], L"K.TANAKA"}, {map.comment[9], L"2CR-50"},
        {map.comment[15], L"1"},         {map.title[16], de(44)},     {map.comment[16], L"1,55 " + de(64)},
        {map.title[18], L" RONp"},       {map.title[21], de(75) + L" PC"}, {map.other[2], de(11)},
    };
    for (const auto& c : cells)
        EXPECT_EQ(report.contents.Cell(L"Round", c.address), c.text) << platform::ToUtf8(c.address);
    EXPECT_EQ(report.contents.TextBox(L"Round", L"OTHER_BOX_1"), de(63));
    EXPECT_EQ(report.contents.TextBox(L"Round", L"TEXT_BOX_2_17"), L"1,55 " + de(64));
    ASSERT_EQ(report.graphics.size(), 1u) << "the graph picture";
    EXPECT_EQ(report.graphics[0].pixelWidth, PICTURE_WIDTH);
    EXPECT_EQ(report.graphics[0].pixelHeight, PICTURE_HEIGHT);
}

TEST_F(KvFetchReport, ExportThatCannotBeSavedFailsWithTheOfficesMessage)
{
    // A "folder" that is a file.
    std::ofstream(folder / "plain-file") << "not a folder";
    const FetchRun run = Fetch("--export '" + (folder / "plain-file" / "fetched.xls").string() + "'");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out.find("\"status\": 0,"), std::string::npos) << run.out;
    // Said as the file that could not be made, not as a fault of the
    // workbooks beside the program.
    EXPECT_NE(run.err.find("Save Err.: File make error!(" + (folder / "plain-file" / "fetched.xls").string() + ")"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("EXCEL Err."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kv-fetch: the report failed with status"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(folder / "plain-file"), "not a folder");
}

// File names are bytes: one that is not UTF-8 is used as given, for the
// slot table, the bitmap and the report.
TEST_F(KvFetchReport, NamesThatAreNotUtf8AreUsedAsGiven)
{
    const fs::path odd = folder / "odd";
    fs::create_directories(odd);
    const std::string name = "r\xE9sum\xFF";  // Latin-1, not UTF-8
    std::string table;
    for (int row = 0; row < 21; ++row) {
        for (int k = 0; k < 30; ++k)
            table += k ? " 0" : "1";
        table += "\n";
    }
    std::ofstream(odd / (name + ".slots")) << table;
    const FetchRun run = Fetch("--slots '" + (odd / (name + ".slots")).string() + "' --bmp '"
                               + (odd / (name + ".bmp")).string() + "' --export '" + (odd / (name + ".report")).string()
                               + "'");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("[1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0]"),
              std::string::npos)
        << "the slot table was read";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(odd))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Nothing else either: no lock or working file of the office.
    EXPECT_EQ(names, (std::vector<std::string>{name + ".bmp", name + ".slots", name + ".xls"}));
    EXPECT_EQ(ReadFileBytes(odd / (name + ".xls")).substr(0, 4), "\xD0\xCF\x11\xE0") << "an Excel 97 file";
}

// The office started by a process, 0 while there is none.
pid_t OfficeOf(pid_t parent)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.find("(soffice.bin)") == std::string::npos)
            continue;
        // pid (comm) state ppid ...
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && state != 'Z')
            return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
    }
    return 0;
}

std::vector<std::string> Entries(const fs::path& dir, const std::string& containing = "")
{
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().filename().string().find(containing) != std::string::npos)
            names.push_back(entry.path().string());
    return names;
}

// A kill in the midst of a report leaves nothing beside the user's or the
// program's files, nor in the user's temporary folder; what the office left
// in its own is gone after the next run, which exports cleanly.
TEST_F(KvFetchReport, AKilledExportLeavesNothingBehindAndTheNextRunIsClean)
{
    const fs::path out = folder / "killed";
    const fs::path temp = folder / "temp";  // the user's temporary folder
    fs::create_directories(out);
    fs::create_directories(temp);
    const std::string program = std::string(KV_PROGRAM_DIR) + "/kv-fetch";
    const std::string report = (out / "report").string();
    setenv("TMPDIR", temp.c_str(), 1);

    const pid_t fetch = fork();
    ASSERT_GE(fetch, 0);
    if (fetch == 0) {
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), "--figure", "--export", report.c_str(), nullptr);
        _exit(127);
    }
    // Killed as soon as its office is at work (up, with its working folder
    // made): the run is then reading the workbooks or building the report.
    pid_t office = 0;
    for (int i = 0; i < 1200 && office == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        office = OfficeOf(fetch);
    }
    EXPECT_GT(office, 0) << "kv-fetch started no office";
    // Its profile, from its command line (the test's own office may hold another).
    fs::path profile;
    {
        std::ifstream cmdline("/proc/" + std::to_string(office) + "/cmdline");
        for (std::string arg; std::getline(cmdline, arg, '\0');)
            if (arg.rfind("-env:UserInstallation=file://", 0) == 0)
                profile = arg.substr(std::strlen("-env:UserInstallation=file://"));
    }
    ASSERT_FALSE(profile.empty());
    for (int i = 0; i < 1500 && Entries(profile / "tmp").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(fetch, SIGKILL);
    int status = 0;
    waitpid(fetch, &status, 0);
    for (int i = 0; i < 600 && office > 0 && kill(office, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const std::string done = (out / "report.xls").string();  // in case the kill came late
    auto others = [&](const fs::path& dir) {
        auto names = Entries(dir);
        names.erase(std::remove(names.begin(), names.end(), done), names.end());
        return names;
    };
    EXPECT_EQ(others(out), std::vector<std::string>{}) << "beside the export";
    EXPECT_EQ(Entries(temp), std::vector<std::string>{}) << "in the user's temporary folder";
    EXPECT_EQ(Entries(KV_PROGRAM_DIR, ".~lock"), std::vector<std::string>{}) << "beside the program";
    const std::vector<std::string> left = Entries(profile / "tmp");  // the killed office's working files

    const FetchRun run = Fetch("--figure --export '" + report + "'");
    unsetenv("TMPDIR");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Entries(out), std::vector<std::string>{done});
    EXPECT_EQ(Entries(temp), std::vector<std::string>{});
    EXPECT_EQ(Entries(KV_PROGRAM_DIR, ".~lock"), std::vector<std::string>{});
    for (const std::string& name : left)
        EXPECT_FALSE(fs::exists(name)) << name << " is left from the killed run";
}

TEST_F(KvFetchReport, BitmapIsTheInstrumentsPictureAsA24BitFile)
{
    const fs::path bmp = folder / "graph.bmp";
    const FetchRun run = Fetch("--bmp '" + bmp.string() + "'");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(Shell("identify -format '%m %w %h %[channels] %z' '" + bmp.string() + "' 2>&1"), "BMP3 320 240 srgb 8")
        << "ImageMagick's reading";
    // The same bytes as the simulator's picture written by the program's
    // own bitmap writer: nothing was lost in the run-length transfer.
    sim::ProfileLabels labels;
    labels.value = "1.55";
    labels.date = "2026/12/12 10:31";
    const sim::ProfilePicture picture = sim::RenderProfilePicture(PICTURE_WIDTH, PICTURE_HEIGHT, labels, 1);
    const fs::path expected = folder / "expected.bmp";
    ASSERT_EQ(WritePaletteBitmapFile(expected.string(), picture.palette.data(), picture.pixels.data(),
                                     picture.pixels.size(), picture.width, picture.height),
              0);
    EXPECT_TRUE(ReadFileBytes(bmp) == ReadFileBytes(expected)) << "the fetched picture differs from the instrument's";
}

} // namespace
