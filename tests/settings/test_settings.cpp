// The settings files: format, reading rules, clamping, bad input, and the
// whole-file replacement that a failing or killed writer can't break.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <sys/stat.h>
#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings/CReg.h"
#include "tests/support/TempDataFolders.h"
#include "platform/system/Utf8.h"

namespace {

// Holds the settings and the sixteen comment texts that a CReg works on. Reg() returns a CReg that
// points into this object, so that CReg is valid only while this Dialog lives, and a copied Dialog
// must call its own Reg().
struct Dialog {
    Settings settings;
    std::array<std::wstring, 16> texts;
    CReg Reg()
    {
        CReg reg;
        reg.settings = &settings;
        reg.commentTexts = texts.data();
        return reg;
    }
};

class SettingsFiles : public ::testing::Test {
protected:
    TempDataFolders folders;
    Dialog dialog;

    // TransferUserFiles reads with 0 and writes with 1; each call builds a new CReg over the same
    // dialog.
    void Read() { dialog.Reg().TransferUserFiles(0); }
    void Write() { dialog.Reg().TransferUserFiles(1); }
    // Raw bytes are written, so each test chooses the encoding and line ends itself.
    void PutApp(const std::string& bytes) { WriteBytes(folders.RoamingFile("App.ini"), bytes); }
};

TEST_F(SettingsFiles, FirstStartKeepsDefaultsAndWritesExactFiles)
{
    dialog.settings.Figure() = 5;
    dialog.texts[3] = L"old";
    // A 1024 × 800 screen less a 22-pixel caption: the window is 622 square.
    ResetBeforeReading(dialog.settings, dialog.texts.data(), 3, 1024, 778);
    // The reset drops earlier values before any file is read, so nothing stale survives a first
    // start.
    EXPECT_EQ(dialog.settings.Figure(), 0);
    EXPECT_EQ(dialog.texts[3], L"");
    // No files exist yet, so reading keeps the language and window size that the reset gave.
    Read();
    EXPECT_EQ(dialog.settings.Language(), 3);
    EXPECT_EQ(dialog.settings.MainWidth(), 622);
    EXPECT_EQ(dialog.settings.MainHeight(), 622);
    dialog.settings.MainWidth() = dialog.settings.MainHeight() = 640;

    dialog.settings.Figure() = -12;
    dialog.texts[0] = L"Work";
    dialog.texts[8] = L"Shaft 7 \u00e9\u4e2d";
    Write();
    // A write that succeeds shows no message box.
    EXPECT_TRUE(folders.presenter.boxes.empty());
    // Each file is UTF-16 with the mark that Utf16 adds by default, and holds one KEY: value line
    // per setting in a fixed order, each ending with CR LF.
    EXPECT_EQ(ReadBytes(folders.RoamingFile("App.ini")),
              Utf16(L"LANGUAGE: 3\r\nPAPER_AUTO: 0\r\nPAPER_SIZE: 0\r\nFIGURE: -12\r\n"));
    EXPECT_EQ(ReadBytes(folders.LocalFile("local.ini")),
              Utf16(L"FOCUS: 0\r\nDLG_M_WIDTH: 640\r\nDLG_M_HEIGHT: 640\r\nDLG_C_WIDTH: 0\r\nDLG_C_HEIGHT: 0\r\n"));
    // The eight _T texts (indexes 0 to 7) come first, then the eight _C texts (8 to 15); text 8 is
    // WORK_NAME_C, and its non-ASCII characters are written as they are.
    EXPECT_EQ(ReadBytes(folders.RoamingFile("Comment.ini")),
              Utf16(L"WORK_NAME_T: Work\r\nOPERATOR_T: \r\nCOMMENT_0_T: \r\nCOMMENT_1_T: \r\nCOMMENT_2_T: \r\n"
                    L"COMMENT_3_T: \r\nCOMMENT_4_T: \r\nCOMMENT_5_T: \r\nWORK_NAME_C: Shaft 7 \u00e9\u4e2d\r\n"
                    L"OPERATOR_C: \r\nCOMMENT_0_C: \r\nCOMMENT_1_C: \r\nCOMMENT_2_C: \r\nCOMMENT_3_C: \r\n"
                    L"COMMENT_4_C: \r\nCOMMENT_5_C: \r\n"));
    // Nothing but the three files is left behind.
    EXPECT_EQ(FilesIn(folders.roaming / "KV-150Comm").size(), 2u);
    EXPECT_EQ(FilesIn(folders.local / "KV-150Comm").size(), 1u);
}

TEST_F(SettingsFiles, RoundTripKeepsValuesAndTrimsCommentBlanks)
{
    // The order follows the written files: LANGUAGE, PAPER_AUTO, PAPER_SIZE and FIGURE, then the
    // five local.ini keys. Language 15 and INT32_MAX are the limits that must survive a round
    // trip.
    dialog.settings.appValues = {15, 1, 1, 7};
    dialog.settings.localValues = {9, 800, 700, -5, INT32_MAX};
    for (int i = 0; i < 16; ++i)
        dialog.texts[i] = L"text " + std::to_wstring(i);
    // Blanks and tabs around a value are trimmed when it is read, so this padding is lost.
    dialog.texts[2] = L"  padded\t ";
    // Only the first colon splits key from value, so a colon inside the text stays.
    dialog.texts[3] = L"ratio: 1:2";
    // A character outside the Basic Multilingual Plane is written as a surrogate pair and must
    // come back as one character.
    dialog.texts[4] = L"emoji \U0001F600 end";
    const Dialog saved = dialog;
    Write();

    // A fresh Dialog makes every compared value come from the files and not from memory.
    dialog = Dialog{};
    Read();
    EXPECT_EQ(dialog.settings.appValues, saved.settings.appValues);
    EXPECT_EQ(dialog.settings.localValues, saved.settings.localValues);
    EXPECT_EQ(dialog.texts[2], L"padded");
    EXPECT_EQ(dialog.texts[3], L"ratio: 1:2");
    EXPECT_EQ(dialog.texts[4], L"emoji \U0001F600 end");
    EXPECT_EQ(dialog.texts[15], L"text 15");
}

TEST_F(SettingsFiles, ClampsOnlyLanguageAndPaperChoices)
{
    // Language is held to 0 to 15, and paper auto and paper size to 0 to 1, while FIGURE keeps any
    // value, large or negative.
    struct Case {
        const wchar_t* content;
        std::array<std::int32_t, 4> expected;
    } cases[] = {
        {L"LANGUAGE: 99\r\nPAPER_AUTO: 7\r\nPAPER_SIZE: 5\r\nFIGURE: 7\r\n", {15, 1, 1, 7}},
        {L"LANGUAGE: -3\r\nPAPER_AUTO: -1\r\nPAPER_SIZE: -9\r\nFIGURE: -7\r\n", {0, 0, 0, -7}},
    };
    for (const Case& c : cases) {
        PutApp(Utf16(c.content));
        Read();
        EXPECT_EQ(dialog.settings.appValues, c.expected) << platform::ToUtf8(c.content);
    }
}

TEST_F(SettingsFiles, IntegerValues)
{
    // A value is an optional sign and leading digits, cut at the first other character. No leading
    // digit gives 0, and values beyond the int32 range stop at its limits instead of wrapping.
    struct Case {
        const wchar_t* value;
        std::int32_t expected;
    } cases[] = {
        {L"abc", 0},          {L"", 0},           {L"12ab", 12},        {L"+5", 5},
        {L"-7", -7},          {L"007", 7},        {L"1 2", 1},          {L"2147483647", INT32_MAX},
        {L"2147483648", INT32_MAX},             {L"99999999999999999999", INT32_MAX},
        {L"-2147483648", INT32_MIN},            {L"-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) {
        // Setting 42 before each read shows that a value without digits still sets 0 and does not
        // keep the old value.
        dialog.settings.Figure() = 42;
        PutApp(Utf16(std::wstring(L"FIGURE: ") + c.value + L"\r\n"));
        Read();
        EXPECT_EQ(dialog.settings.Figure(), c.expected) << platform::ToUtf8(c.value);
    }
}

TEST_F(SettingsFiles, KeysMatchExactlyAndTheLastLineWins)
{
    dialog.settings.Language() = 4;
    dialog.settings.PaperSize() = 1;
    // The file mixes a lowercase key, blanks before the colon, an empty line, a line without a
    // colon, a longer key that begins with LANGUAGE, a repeated key and a last line with no line
    // end.
    PutApp(Utf16(L"language: 2\r\nLANGUAGE : 9\r\n\r\nnonsense\r\n  \tFIGURE \t:  3  \r\nLANGUAGEX: 1\r\n"
                 L"FIGURE: 5\r\n PAPER_AUTO:1"));
    Read();
    EXPECT_EQ(dialog.settings.Language(), 9);   // blanks around the key don't count
    EXPECT_EQ(dialog.settings.Figure(), 5);     // later line overwrites
    EXPECT_EQ(dialog.settings.PaperAuto(), 1);  // last line without line end
    EXPECT_EQ(dialog.settings.PaperSize(), 1);  // missing key keeps its value
}

TEST_F(SettingsFiles, Encodings)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::int32_t expected;
    } cases[] = {
        {"UTF-16LE with mark", Utf16(L"FIGURE: 11\r\n"), 11},
        {"UTF-16LE without mark", Utf16(L"FIGURE: 12\r\n", false), 12},
        {"UTF-8 with mark", "\xEF\xBB\xBF" "FIGURE: 13\r\nLANGUAGE: 2\n", 13},
        {"plain 8-bit text is taken as UTF-16", "FIGURE: 14\r\n", -1},
    };
    for (const Case& c : cases) {
        dialog.settings.Figure() = -1;
        PutApp(c.bytes);
        Read();
        EXPECT_EQ(dialog.settings.Figure(), c.expected) << c.name;
    }
    // Index 9 is OPERATOR_C; UTF-8 multibyte sequences decode to their characters.
    WriteBytes(folders.RoamingFile("Comment.ini"), "\xEF\xBB\xBFOPERATOR_C: J\xC3\xBCrgen \xE6\x97\xA5\r\n");
    Read();
    EXPECT_EQ(dialog.texts[9], L"J\u00fcrgen \u65e5");
    // A broken sequence costs one replacement character, not what follows.
    WriteBytes(folders.RoamingFile("Comment.ini"), "\xEF\xBB\xBFOPERATOR_C: a\xE6z\r\nWORK_NAME_C: b\xE6z");
    Read();
    EXPECT_EQ(dialog.texts[9], L"a\uFFFDz");
    // The same holds on a last line that has no line end.
    EXPECT_EQ(dialog.texts[8], L"b\uFFFDz");
}

TEST_F(SettingsFiles, LongLinesArriveInPiecesOf259)
{
    // 259 characters end inside the work name; the rest is a line of its own.
    const std::wstring head = L"WORK_NAME_C: ";
    // The head and the filler add up to exactly 259 characters, so OPERATOR_C starts the next
    // piece and is read as a line of its own.
    const std::wstring filler(259 - head.size(), L'x');
    WriteBytes(folders.RoamingFile("Comment.ini"), Utf16(head + filler + L"OPERATOR_C: tail\r\nCOMMENT_0_C: c\r\n"));
    Read();
    EXPECT_EQ(dialog.texts[8], filler);
    EXPECT_EQ(dialog.texts[9], L"tail");
    EXPECT_EQ(dialog.texts[10], L"c");

    // A CR LF right after 258 characters still ends that piece.
    const std::wstring exact(258 - head.size(), L'y');
    WriteBytes(folders.RoamingFile("Comment.ini"), Utf16(head + exact + L"\r\nOPERATOR_C: next\r\n"));
    Read();
    // The CR LF after the first piece does not start an extra line, so the next key is still read.
    EXPECT_EQ(dialog.texts[8], exact);
    EXPECT_EQ(dialog.texts[9], L"next");
}

TEST(SplitLine, Cases)
{
    // SplitLine cuts at the first separator and trims blanks and tabs around key and value. The
    // value stops at the first CR or LF; without a separator the whole line, line end included, is
    // the key and the value is empty.
    struct Case {
        const wchar_t* line;
        const wchar_t* key;
        const wchar_t* value;
    } cases[] = {
        {L"  FOCUS :   3  \n", L"FOCUS", L"3"},
        {L"\tKEY:\tvalue with: colon\t\r\n", L"KEY", L"value with: colon"},
        {L"FOCUS\n", L"FOCUS\n", L""},  // no colon: the line end stays in the key
        {L":x", L"", L"x"},
        {L"", L"", L""},
        {L"K: a\rb\n", L"K", L"a"},
    };
    for (const Case& c : cases) {
        // Both outputs start as "old" to show that every case writes them, even when the result is
        // empty.
        std::wstring key = L"old", value = L"old";
        CReg::SplitLine(c.line, key, value, L':');
        EXPECT_EQ(key, c.key) << platform::ToUtf8(c.line);
        EXPECT_EQ(value, c.value) << platform::ToUtf8(c.line);
    }
}

TEST_F(SettingsFiles, BadInputNeverLosesTheGoodLines)
{
    // The good lines begin with CR LF, so they start a new line whatever came before, and they
    // have no mark because they are appended to other bytes.
    const std::string good = Utf16(L"\r\nLANGUAGE: 5\r\nFIGURE: 6\r\n", false);
    // The fixed seed gives the same garbage on every run.
    std::mt19937 random(7);
    std::string garbage(4098, '\0');
    for (char& b : garbage)
        b = static_cast<char>(random());
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"binary garbage before", Utf16(L"") + garbage + good},
        {"one huge line before", Utf16(std::wstring(1 << 20, L'Q')) + good},
        {"lone surrogates", Utf16(L"") + std::string("\x00\xD8\x41\x00\x00\xDC\r\x00", 8) + good},
        {"odd byte count", Utf16(L"") + good + "\x01"},
        {"NUL inside a line", Utf16(L"PAPER_SIZE: 1") + std::string("\0\0", 2) + good},
    };
    for (const Case& c : cases) {
        // Clearing the values first shows that 5 and 6 come from this read.
        dialog.settings.appValues = {0, 0, 0, 0};
        PutApp(c.bytes);
        Read();
        EXPECT_EQ(dialog.settings.Language(), 5) << c.name;
        EXPECT_EQ(dialog.settings.Figure(), 6) << c.name;
    }
    // Lone surrogates read as replacement characters, whatever the file.
    WriteBytes(folders.RoamingFile("Comment.ini"),
               Utf16(L"OPERATOR_C: a") + std::string("\x00\xDC", 2) + Utf16(L"b", false));
    Read();
    EXPECT_EQ(dialog.texts[9], L"a\uFFFDb");
}

// Anything but a regular file reads as a missing one, at once: a FIFO
// without a writer, an endless device, a folder.
TEST_F(SettingsFiles, OddFilesReadAsMissing)
{
    const auto app = folders.RoamingFile("App.ini");
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"FIFO", [&] { ASSERT_EQ(mkfifo(app.c_str(), 0600), 0); }},
        {"/dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", app); }},
        {"folder", [&] { std::filesystem::create_directory(app); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // What the last case made is removed first, since a folder or FIFO would make the next
        // maker fail.
        std::filesystem::remove_all(app);
        std::filesystem::create_directories(app.parent_path());
        c.make();
        dialog.settings.appValues = {4, 0, 0, 0};
        // In a child, so that a read that hangs fails the test instead.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Read();
            // The result leaves the child through its exit code, because the parent can't see the
            // child's memory: the language must still be 4 and no message box may appear.
            _exit(dialog.settings.Language() == 4 && folders.presenter.boxes.empty() ? 0 : 1);
        }
        int status = -1;
        // Polls 200 times at 50 ms, so a read that takes longer than about ten seconds counts as
        // hung.
        for (int i = 0; i < 200 && waitpid(child, &status, WNOHANG) == 0; ++i)
            usleep(50000);
        // A child still running after the polling is killed and reaped, so it doesn't linger past
        // the test.
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            ADD_FAILURE() << "reading hung";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST_F(SettingsFiles, MissingApplicationDataFoldersAreMade)
{
    // A fresh account: not even the application-data folders exist yet.
    std::filesystem::remove_all(folders.roaming);
    std::filesystem::remove_all(folders.local);
    // Writing makes the missing roaming and local folders without showing a message.
    dialog.settings.Figure() = 1;
    Write();
    EXPECT_TRUE(folders.presenter.boxes.empty());
    EXPECT_TRUE(std::filesystem::exists(folders.RoamingFile("App.ini")));
    EXPECT_TRUE(std::filesystem::exists(folders.LocalFile("local.ini")));
}

TEST_F(SettingsFiles, UnwritableFolderShowsOneMessageAndStops)
{
    // A file where the roaming folder should be: nothing can be made below it.
    std::filesystem::remove_all(folders.roaming);
    WriteBytes(folders.roaming, "not a folder");
    Write();
    // One box appears, although three files were due, because writing stops at the first failure.
    ASSERT_EQ(folders.presenter.boxes.size(), 1u);
    EXPECT_EQ(folders.presenter.boxes[0].text, L"File make error!()");
    EXPECT_EQ(folders.presenter.boxes[0].caption, L"Save Err.");
    EXPECT_EQ(folders.presenter.boxes[0].type, platform::MB_OK | platform::MB_ICONERROR);
    // App.ini failed first, so local.ini was not written either.
    EXPECT_FALSE(std::filesystem::exists(folders.LocalFile("local.ini")));
}

// ---------------------------------------------------------------- a writer that dies

// Runs a writer in a child process; returns its wait status.
template <typename Body>
int InChild(Body body)
{
    // The child ends with _exit and so skips the test framework's teardown and destructors; the
    // parent blocks until the child ends.
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Every one of the sixteen texts gets 50000 copies of fill, so Comment.ini takes more than 1.6 MB.
// The language, 1 for 'a' and 2 otherwise, shows which writer's App.ini is on disk.
Dialog BigComments(wchar_t fill)
{
    Dialog d;
    d.settings.appValues = {fill == L'a' ? 1 : 2, 0, 1, 1};
    for (auto& t : d.texts)
        t.assign(50000, fill);
    return d;
}

TEST_F(SettingsFiles, WriterStoppedMidFileLeavesTheOldFile)
{
    dialog = BigComments(L'a');
    Write();
    const std::string oldComments = ReadBytes(folders.RoamingFile("Comment.ini"));
    // A UTF-16 character takes two bytes, so the file exceeds 16 × 2 × 50000 bytes.
    ASSERT_GT(oldComments.size(), 16u * 2 * 50000);

    struct Case {
        const char* name;
        bool killed;  // the size limit's signal kills; ignored, the write fails
    } cases[] = {{"killed mid-write", true}, {"disk full", false}};
    for (const Case& c : cases) {
        const int status = InChild([&] {
            // The new Comment.ini is far larger than this limit.
            const rlimit limit{100000, 100000};
            // Past 100000 bytes a write raises SIGXFSZ: with the default action the child dies,
            // and with the signal ignored the write fails and the error box must appear.
            setrlimit(RLIMIT_FSIZE, &limit);
            std::signal(SIGXFSZ, c.killed ? SIG_DFL : SIG_IGN);
            Dialog next = BigComments(L'b');
            next.Reg().TransferUserFiles(1);
            const auto& boxes = folders.presenter.boxes;
            // Exit code 3 means the error box was missing or wrong, which can only be seen when
            // the child was not killed.
            _exit(boxes.size() == 1 && boxes[0].text == L"File make error!()" && boxes[0].caption == L"Save Err."
                      ? 0 : 3);
        });
        if (c.killed) {
            ASSERT_TRUE(WIFSIGNALED(status)) << c.name;
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << c.name;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure was not reported";
        }
        // App.ini was complete before Comment.ini began.
        dialog = Dialog{};
        Read();
        // Language 2 is what the child wrote, so the new App.ini was in place before Comment.ini
        // failed.
        EXPECT_EQ(dialog.settings.Language(), 2) << c.name;
        // The old Comment.ini must still match the first writer's bytes exactly.
        EXPECT_EQ(ReadBytes(folders.RoamingFile("Comment.ini")), oldComments) << c.name;
    }
}

TEST_F(SettingsFiles, KilledWriterNeverLeavesAPartialFile)
{
    // The expected bytes of each variant come from writing it once. A child then writes the two in
    // turn without end, and each kill, whenever it comes, must leave one of the two complete
    // files.
    const Dialog variants[] = {BigComments(L'a'), BigComments(L'b')};
    std::string expected[2];
    for (int v = 0; v < 2; ++v) {
        Dialog d = variants[v];
        d.Reg().TransferUserFiles(1);
        expected[v] = ReadBytes(folders.RoamingFile("Comment.ini"));
    }
    int midWrite = 0;
    for (int round = 0; round < 8; ++round) {
        // The pipe makes the parent wait until the child's first full write is done, so no kill
        // comes before a complete file exists.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            for (int n = 0;; ++n) {
                Dialog d = variants[n % 2];
                d.Reg().TransferUserFiles(1);
                if (n == 0)
                    (void)!write(ready[1], "x", 1);
            }
        }
        // The parent keeps only the read end, so read() fails instead of blocking if the child
        // dies before it signals.
        close(ready[1]);
        char c;
        ASSERT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        // Let it run into a later write, a little longer each round.
        usleep(1000 * (round + 1));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string now = ReadBytes(folders.RoamingFile("Comment.ini"));
        EXPECT_TRUE(now == expected[0] || now == expected[1]) << "round " << round << ": " << now.size() << " bytes";
        // A temporary file left behind shows the kill struck during a write.
        for (const std::string& name : FilesIn(folders.roaming / "KV-150Comm"))
            if (name.ends_with(".tmp")) {
                ++midWrite;
                // A counted leftover is removed so that the next round does not count it again.
                std::filesystem::remove(folders.roaming / "KV-150Comm" / name);
            }
    }
    // The count is only recorded, since how often a kill strikes during a write depends on timing.
    RecordProperty("kills_during_a_write", midWrite);
}

// ---------------------------------------------------------------- program folder

TEST(ProgramFiles, ReadBesideTheExecutable)
{
    // Version.ini and Language.ini stand beside the running executable: run a
    // copy of this test program from a folder that holds both.
    TempDataFolders folders;
    const auto program = folders.root / "program";
    std::filesystem::create_directories(program);
    // Running a copy of this test program puts its executable in program/, the folder that holds
    // the two .ini files.
    std::filesystem::copy_file("/proc/self/exe", program / "probe");
    WriteBytes(program / "Version.ini", Utf16(L"REV: Rev. 1.02\r\nQT: QT-1234-A\r\n"));
    WriteBytes(program / "Language.ini",
               "\xEF\xBB\xBF" "JAPANESE: \xE6\x97\xA5\r\nENGLISH: No spreadsheet\r\nDUTCH: Geen\r\n");
    const auto out = folders.root / "out.txt";
    // The copy runs only the disabled probe; its output is discarded, and its result comes back
    // through the file named in KV_PROBE_OUT.
    const std::string command = (program / "probe").string()
                                + " --gtest_filter=ProgramFiles.DISABLED_Probe --gtest_also_run_disabled_tests"
                                + " > /dev/null 2>&1";
    setenv("KV_PROBE_OUT", out.c_str(), 1);
    ASSERT_EQ(std::system(command.c_str()), 0);
    unsetenv("KV_PROBE_OUT");
    // The probe joins revision, part number and language texts 0, 1, 2 and 15 with '|'. The empty
    // field shows that text 2 stays empty, since the DUTCH line fills text 15.
    EXPECT_EQ(ReadBytes(out), "Rev. 1.02|QT-1234-A|\xE6\x97\xA5|No spreadsheet||Geen");
}

// Disabled, so it runs only when ReadBesideTheExecutable starts it inside the copied program.
TEST(ProgramFiles, DISABLED_Probe)
{
    Settings settings;
    std::array<std::wstring, 16> texts;
    CReg reg;
    reg.settings = &settings;
    reg.commentTexts = texts.data();
    reg.LoadProgramFiles();
    const std::wstring line = settings.Revision() + L"|" + settings.PartNumber() + L"|" + settings.languageTexts[0]
                              + L"|" + settings.languageTexts[1] + L"|" + settings.languageTexts[2] + L"|"
                              + settings.languageTexts[15];
    WriteBytes(std::getenv("KV_PROBE_OUT"), platform::ToUtf8(line));
}

} // namespace
