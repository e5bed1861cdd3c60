// The link's framing, echo check, error replies and the condition read-out,
// against the simulated instrument in-process.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "link/CMachine.h"
#include "platform/system/Log.h"
#include "common/CodeTables.h"
#include "link/LoadSequence.h"
#include "sim/CSimTransport.h"
#include "sim/Scenario.h"
#include "tests/support/DemoFiles.h"

namespace {

// Parses a scenario for CLoad. A parse error is reported as a test failure with its line, and an
// empty scenario is returned so the load still runs.
sim::Scenario Scenario(const std::string& text)
{
    sim::ScenarioError error;
    auto scenario = sim::ParseScenario(text, error);
    if (!scenario) {
        ADD_FAILURE() << "scenario line " << error.line << ": " << error.message;
        return {};
    }
    return *scenario;
}

// One load of the measurement (no picture) from a simulated instrument.
struct CLoad {
    // The whole load runs in the constructor. The transport is built first because the machine
    // holds it, which is why transport is declared before machine.
    explicit CLoad(const std::string& scenario, const SlotTable& slots = {})
        : transport(Scenario(scenario)), machine(transport)
    {
        // The record is reset with the slot table before RunLoad, because that table decides which
        // FR04 parameters get read.
        record.ResetForLoad(slots);
        status = RunLoad(machine, link, record, LoadOptions{});
    }
    // The FR04 commands the instrument received.
    std::vector<std::string> ParameterCommands() const
    {
        // Keeps every command that starts with "04", in the order they were sent.
        std::vector<std::string> out;
        for (const auto& c : transport.commands)
            if (c.rfind("04", 0) == 0)
                out.push_back(c);
        return out;
    }
    sim::CSimTransport transport;
    CMachine machine;
    LinkStatus link;
    MeasurementRecord record;
    std::int32_t status = -1;
};

// The decoders are functions of a saved reply: a reply cut short decodes
// what it holds and reads the rest as blanks, and no reply reads as empty.
TEST(LinkDecoders, SavedRepliesDecodeAndShortOnesReadBlanks)
{
    // The saved reply holds two leading bytes, the "FR\r\n" frame, the "03" echo, the item pair "b
    // ", the unit letter "a" and a seven-byte value field, 18 bytes in all.
    const std::string fr03 = std::string(2, '\0') + "FR\r\n03" + "b " + "a" + "  12.50";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(fr03.data());
    const struct {
        std::size_t length;
        int item;
        int unit;
        const wchar_t* value;
    } cases[] = {{fr03.size(), 3, 0, L"12.50"}, {15, 3, 0, L"12"}, {11, 3, 0, L""}, {8, 0, 0, L""}, {0, 0, 0, L""}};
    for (const auto& c : cases) {
        MeasurementRecord record;
        // Set to 99 first, so the test proves the decoder writes 0 for a field it cannot read
        // rather than leaving the old value.
        record.codes[codes::CODE_ITEM] = 99;
        CMachine::DecodeFR03(c.length ? bytes : nullptr, c.length, record);
        EXPECT_EQ(record.codes[codes::CODE_ITEM], c.item) << c.length;
        EXPECT_EQ(record.codes[codes::CODE_ITEM_UNIT], c.unit) << c.length;
        EXPECT_EQ(record.values[VALUE_ITEM], c.value) << c.length;
    }
    // A parameter reply fills its result slot's value and unit.
    const std::string fr04 = std::string(2, '\0') + "FR\r\n04b1" + "c" + "   0.71";
    MeasurementRecord record;
    // Slot 2 lands at VALUE_SLOT_FIRST + 1 and CODE_SLOT_UNIT_FIRST + 1, so slots count from 1;
    // the unit letter "c" decodes to 2.
    CMachine::DecodeFR04(reinterpret_cast<const std::uint8_t*>(fr04.data()), fr04.size(), 2, record);
    EXPECT_EQ(record.values[VALUE_SLOT_FIRST + 1], L"0.71");
    EXPECT_EQ(record.codes[codes::CODE_SLOT_UNIT_FIRST + 1], 2);
}

TEST(LinkDecoders, LetterIndexOfUnknownCharacterIsZero)
{
    // 0 is both the index of the first letter and the answer for an unknown one. Only the first
    // count letters are searched.
    EXPECT_EQ(CMachine::LetterIndex('z', "abcdef", 6), 0);
    EXPECT_EQ(CMachine::LetterIndex('c', "abcdef", 6), 2);
    EXPECT_EQ(CMachine::LetterIndex('f', "abcdef", 5), 0);  // beyond count
    // Pairs match only at their own aligned places in the table, so a match spanning two
    // neighbouring pairs gives 0.
    EXPECT_EQ(CMachine::PairIndex('d', 'i', codes::REFERENCE_CIRCLE_PAIRS, 13), 7);
    EXPECT_EQ(CMachine::PairIndex('d', 'x', codes::REFERENCE_CIRCLE_PAIRS, 13), 0);
    EXPECT_EQ(CMachine::PairIndex('i', 'b', codes::REFERENCE_CIRCLE_PAIRS, 13), 0);  // not across pairs
}

TEST(LinkDecoders, FieldTextAndNumbers)
{
    const std::uint8_t high[] = {' ', 0x80, 'A', 0xFF, '\t', ' '};
    // Leading and trailing spaces are trimmed but a tab is kept. Bytes from 0x80 up widen with
    // sign extension, so 0x80 becomes 0xFF80.
    EXPECT_EQ(CMachine::FieldText(high, 6), std::wstring({wchar_t(0xFF80), L'A', wchar_t(0xFFFF), L'\t'}));
    const std::uint8_t blanks[] = "       ";
    EXPECT_EQ(CMachine::FieldText(blanks, 7), L"");

    struct {
        const char* text;
        std::int32_t number;
    } numbers[] = {{"  12x", 12}, {"abc", 0}, {"", 0}, {"    ", 0}, {"-7", -7}, {"1.5", 1},
                   {"x12", 0},    {"99999999999", INT32_MAX}};
    for (const auto& n : numbers)
        EXPECT_EQ(CMachine::FieldNumber(reinterpret_cast<const std::uint8_t*>(n.text),
                                        static_cast<int>(std::string(n.text).size())),
                  n.number)
            << n.text;
}

TEST(LinkCodeTables, EveryCodeHasATextAndTheMendedEntriesRead)
{
    EXPECT_EQ(codes::TableText(codes::FILTER_TEXTS, 11), L"Gaussan*");
    EXPECT_EQ(codes::TableText(codes::REFERENCE_CIRCLE_TEXTS, 7), L"MCCI");
    EXPECT_EQ(codes::TableText(codes::REFERENCE_CIRCLE_TEXTS, 5), L"MICI");
    // An index past the table's end, or below zero, gives the empty string rather than failing.
    EXPECT_EQ(codes::TableText(codes::FILTER_TEXTS, 12), L"");
    EXPECT_EQ(codes::TableText(codes::BAND_TEXTS, -1), L"");
}

TEST(LinkLoad, DemoMeasurementFillsTheRecord)
{
    // The demo scenario with its slot table is the reference measurement that the socket test
    // loads as well.
    CLoad load(kvtest::DemoScenario(), kvtest::DemoSlots());
    ASSERT_EQ(load.status, 0);
    const MeasurementRecord& r = load.record;
    EXPECT_EQ(r.codes[codes::CODE_FILTER], 1);          // 2CR-50
    EXPECT_EQ(r.codes[codes::CODE_BAND], 6);            // 15-500
    EXPECT_EQ(r.codes[codes::CODE_MAGNIFICATION], 8);   // x2K
    EXPECT_EQ(r.codes[codes::CODE_REFERENCE_CIRCLE], 0);
    EXPECT_EQ(r.values[0], L"0.50");
    EXPECT_EQ(r.values[1], L"1");
    EXPECT_EQ(r.values[2], L"1.55");
    EXPECT_EQ(r.values[3], L"1.55");
    EXPECT_EQ(r.values[10], L"-0.63");
    EXPECT_EQ(r.stamps[0], L"2026/12/12 10:31");
    EXPECT_EQ(r.stamps[1], L"SN0012345");
    EXPECT_EQ(r.texts[8], L"SHAFT-A12");
    EXPECT_EQ(r.texts[9], L"K.TANAKA");
    // A good load sends FR00 to FR03, then one FR04 for each chosen parameter, then FR07 and last
    // FR06. So link.step is left at STEP_FR06.
    EXPECT_EQ(load.transport.commands,
              (std::vector<std::string>{"00", "01", "02", "03", "04a0", "04a1", "04a2", "04b1", "04c1", "04e ",
                                        "04j ", "04k ", "07", "06"}));
    EXPECT_EQ(load.link.code, 0);
    EXPECT_EQ(load.link.step, STEP_FR06);
}

TEST(LinkLoad, ConditionCodesDecodeFromLettersAndPairs)
{
    // The band is quoted so that its trailing blank stays part of the two-character pair.
    CLoad load("filter c*\nband \"f \"\nmagnification g\nreference-circle bi\non-off b\nvalue-state a\n"
               "item k2 c \"3\"\n");
    ASSERT_EQ(load.status, 0);
    const auto& c = load.record.codes;
    EXPECT_EQ(c[0], 8);
    EXPECT_EQ(c[1], 6);
    EXPECT_EQ(c[2], 6);
    EXPECT_EQ(c[3], 3);
    EXPECT_EQ(c[5], 1);
    EXPECT_EQ(c[8], 0);
    EXPECT_EQ(c[6], 17);
    EXPECT_EQ(c[7], 2);
    // Codes outside the tables decode as 0, without an error.
    CLoad unknown("filter zz\nband \"\\xff\\xff\"\nmagnification Z\nitem \"q?\" Z \"1\"\n");
    ASSERT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.record.codes, (std::array<std::int32_t, 17>{}));
}

TEST(LinkLoad, NoConditionValueSkipsFR01)
{
    // With value state c (code 2) FR01 is not sent, and values[0] stays empty even though the
    // scenario scripts a condition value.
    CLoad load("value-state c\ncondition-value c \"9.99\"\n");
    ASSERT_EQ(load.status, 0);
    EXPECT_EQ(load.transport.commands, (std::vector<std::string>{"00", "02", "03", "07", "06"}));
    EXPECT_EQ(load.record.values[0], L"");
    EXPECT_EQ(load.record.codes[codes::CODE_CONDITION_UNIT], 0);
    EXPECT_EQ(load.record.codes[codes::CODE_VALUE_STATE], 2);
}

TEST(LinkLoad, FailuresEndTheLoadWithTheirStatusCodeAndStep)
{
    SlotTable slots{};
    // Giving a1 slot 1 makes the load send an FR04 command, so that faults can be scripted on it.
    slots[0][1] = 1;  // a1
    const struct {
        const char* fault;
        std::int32_t status, code, step;
    } cases[] = {
        {"fault FR00 error c", 3, 3, STEP_FR00},
        {"fault FR01 error a", 1, 1, STEP_FR01},
        {"fault FR02 error f", 6, 6, STEP_FR02},
        {"fault FR03 error z", 1, 1, STEP_FR03},       // a letter outside "abcdef"
        {"fault FR07 error b", 2, 2, STEP_FR07},
        {"fault FR06 error e", 5, 5, STEP_FR06},
        {"fault FR04:a1 error e", 5, 5, STEP_FR04},
        {"fault FR04 error a", 1, 1, STEP_FR04},
        {"fault FR02 wrong-echo", 1, 1, STEP_FR02},    // the third echoed byte
        {"fault FR04 wrong-echo 8", 1, 1, STEP_FR04},  // the parameter's first letter
        {"fault FR03 wrong-echo 7", 1, 1, STEP_FR03},
        {"fault FR00 silence", LINK_TIMEOUT, 0, STEP_FR00},
        {"fault FR06 reply \"\\x00\\x12FR\\r\\n06\"", LINK_TIMEOUT, 0, STEP_FR06},  // too short
        {"fault FR07 hang-up", LINK_TRANSPORT, 0, STEP_FR07},
    };
    for (const auto& c : cases) {
        CLoad load(std::string("parameter a1 a \"1\"\n") + c.fault + "\n", slots);
        EXPECT_EQ(load.status, c.status) << c.fault;
        EXPECT_EQ(load.link.code, c.code) << c.fault;
        EXPECT_EQ(load.link.step, c.step) << c.fault;
    }
}

TEST(LinkLoad, EchoMismatchAfterTheFirstCommandKeepsWhatCameBefore)
{
    // The filter and number are read before FR03, so they survive its echo mismatch, while FR03's
    // own value stays empty.
    CLoad load("filter b\nnumber 12\nfault FR03 wrong-echo\n");
    EXPECT_EQ(load.status, 1);
    EXPECT_EQ(load.record.codes[0], 1);
    EXPECT_EQ(load.record.values[1], L"12");
    EXPECT_EQ(load.record.values[2], L"");
}

TEST(LinkLoad, LostDeviceIsClosedByTheLink)
{
    CLoad lost("fault FR02 hang-up\n");
    EXPECT_EQ(lost.status, LINK_TRANSPORT);
    CLoad fine("");
    EXPECT_EQ(fine.status, 0);
    // Open closes first, the load closes last; a lost device is closed once more.
    EXPECT_EQ(fine.transport.closeCalls, 2);
    EXPECT_EQ(lost.transport.closeCalls, 3);
}

TEST(LinkLoad, OpenFailureIsStatus6AtStep0AfterTwoCloses)
{
    // A device name the simulator does not answer to fails the open before any command is sent,
    // with link code 0.
    CLoad load("device OTHER\n");
    EXPECT_EQ(load.status, LINK_OPEN_FAILED);
    EXPECT_EQ(load.link.code, 0);
    EXPECT_EQ(load.link.step, STEP_OPEN);
    EXPECT_EQ(load.transport.closeCalls, 2);
    EXPECT_TRUE(load.transport.commands.empty());
}

// A transport whose calls answer as scripted, for the library results.
class CScriptedTransport final : public platform::usb::ITransport {
public:
    // Each call just returns its field. Read and Write fill no buffer and no byte count, so only
    // the result codes are tested; closeCalls counts the closes the machine makes.
    int openResult = 0, timeoutResult = 0, writeResult = 0, readResult = 0;
    int closeCalls = 0;
    int Open(const char*) override { return openResult; }
    int Close() override { ++closeCalls; return 0; }
    int Read(unsigned char*, int, int*) override { return readResult; }
    int Write(const unsigned char*, int, int*) override { return writeResult; }
    int SetTimeout(int, int) override { return timeoutResult; }
};

// Every transport the link talks to is traced the same way: here the
// in-process simulator, whose loads the library's own trace never saw.
TEST(LinkTransport, TheTraceShowsEveryTransferOfAnyTransport)
{
    std::string trace;
    // The old sink is put back before any assertion, so a failing ASSERT cannot leave the sink
    // writing into trace after the test returns.
    const platform::LogSink previous = platform::SetLogSink([&](std::string_view line) { trace += line; });
    platform::SetLogLevel(platform::LOG_TRACE);
    CLoad load("number \"1\"\n");
    platform::SetLogLevel(platform::LOG_WARNING);
    platform::SetLogSink(previous);
    ASSERT_EQ(load.status, 0);
    // The simulator's transfers show in the same trace format as the library's, with a hex dump
    // after each write.
    EXPECT_NE(trace.find("usb sim    open \"UF006HBV\" result 0\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("usb sim    write result 0 (9 bytes)\n  0000  00 09 46 52 0d 0a 30 30 3b"), std::string::npos)
        << trace;
    EXPECT_NE(trace.find("usb sim    read  result 0 (18 bytes)\n"), std::string::npos) << trace;
}

TEST(LinkTransport, LibraryResultsMapToStatusCodes)
{
    const struct {
        int library;
        std::int32_t status;
        int extraCloses;
    } cases[] = {{0, 0, 0},  {1, 10, 0},  {2, 7, 0},   {3, 17, 0}, {6, 17, 0},
                 {7, 17, 1}, {8, 17, 0},  {15, 17, 0},
                 // Results the library does not define are failures too.
                 {16, 17, 0}, {-1, 17, 0}, {0x7FFFFFFF, 17, 0}};
    for (const auto& c : cases) {
        CScriptedTransport transport;
        CMachine machine(transport);
        LinkStatus link;
        // MapLibraryResult needs a link status to write into.
        machine.linkStatus = &link;
        EXPECT_EQ(machine.MapLibraryResult(c.library), c.status) << c.library;
        EXPECT_EQ(transport.closeCalls, c.extraCloses) << c.library;
    }
    // A library result of 7 on the write: status 17, and the device is closed.
    CScriptedTransport transport;
    transport.writeResult = 7;
    CMachine machine(transport);
    LinkStatus link;
    MeasurementRecord record;
    machine.linkStatus = &link;
    machine.record = &record;
    // Open succeeds because only the write is scripted to fail. The two closes are the one Open
    // makes first and the one that result 7 adds.
    ASSERT_EQ(machine.Open(), 0);
    EXPECT_EQ(machine.ReadMeasurement(), LINK_TRANSPORT);
    EXPECT_EQ(transport.closeCalls, 2);
    // A time-out setting the library refuses fails the open.
    CScriptedTransport refusing;
    refusing.timeoutResult = 6;
    CMachine other(refusing);
    other.linkStatus = &link;
    EXPECT_EQ(other.Open(), LINK_OPEN_FAILED);
    // The refused time-out also leaves two closes.
    EXPECT_EQ(refusing.closeCalls, 2);
}

// The transport folder's README shows the library's table of results and
// the status the link makes of each; it must say what the code says.
TEST(LinkTransport, ReadmeTableIsTheLibrarysTable)
{
    std::ifstream file(std::string(KV_SOURCE_DIR) + "/platform/usb/README.md");
    std::vector<std::string> rows;
    // Keeps only table rows: lines that start with a pipe and whose third character is a digit.
    for (std::string line; std::getline(file, line);)
        if (line.size() > 2 && line[0] == '|' && line[2] >= '0' && line[2] <= '9')
            rows.push_back(line);
    const auto results = platform::usb::Results();
    ASSERT_EQ(rows.size(), results.size());
    for (const auto& r : results) {
        CScriptedTransport transport;
        CMachine machine(transport);
        LinkStatus link;
        machine.linkStatus = &link;
        const std::string expected = "| " + std::to_string(r.result) + " | `" + r.name + "` | " + r.text + " | "
                                     + std::to_string(machine.MapLibraryResult(r.result)) + " |";
        // Rows are picked by the result's value, so the README rows must run in order from result
        // 0 with no gaps, matching Results().
        EXPECT_EQ(rows[static_cast<std::size_t>(r.result)], expected);
    }
}


TEST(LinkParameters, TheSlotTableRowOfTheResultSetChoosesTheParameters)
{
    SlotTable slots{};
    // Only row 6 applies to this measurement, since the row is picked by the item's result set.
    slots[0] = {1, 2};                 // row 0 is not this measurement's
    slots[6][0] = 0;
    slots[6][5] = 9;                   // outside 1 to 8: not shown
    slots[6][6] = -1;
    slots[6][16] = 3;                  // "e "
    slots[6][29] = 3;                  // "r ": the later one in table order wins slot 3
    slots[6][7] = 4;                   // "b2": not evaluated, answers "d"
    const std::string scenario = "item \"b \" a \"1\"\nparameter e a \"1.11\"\nparameter r c \"2.22\"\n";
    CLoad load(scenario, slots);       // item "b " is index 3: result set 6
    ASSERT_EQ(load.status, 0);
    // b2 is still asked for, and e and r are both asked for even though they share slot 3. a5 (9)
    // and a6 (-1) are outside the range and are never sent.
    EXPECT_EQ(load.ParameterCommands(), (std::vector<std::string>{"04b2", "04e ", "04r "}));
    // r comes after e in table order, so its value 2.22 and its unit c (code 2) fill slot 3.
    EXPECT_EQ(load.record.values[2 + 3], L"2.22");
    EXPECT_EQ(load.record.codes[8 + 3], 2);
    // A parameter that answers d is cleared from the record's own slot table. Other entries and
    // rows are kept.
    EXPECT_EQ(load.record.slotTable[6][7], 0);  // dropped after "d"
    EXPECT_EQ(load.record.slotTable[6][16], 3);
    EXPECT_EQ(load.record.slotTable[0][0], 1);  // other rows untouched
    EXPECT_EQ(load.link.code, 0);

    SlotTable none{};
    // 0, 9, -3 and 100 are all outside 1 to 8, so no FR04 command is sent.
    none[0] = {0, 9, -3, 100};
    CLoad nothing("parameter a0 a \"1\"\n", none);
    ASSERT_EQ(nothing.status, 0);
    EXPECT_TRUE(nothing.ParameterCommands().empty());
}

TEST(LinkParameters, SevenBlanksDecodeToAnEmptyValue)
{
    SlotTable slots{};
    slots[0][0] = 8;
    // Slot 8 maps to values[10] and codes[16]. The empty value decodes to an empty string, while
    // unit b still decodes to 1.
    CLoad load("parameter a0 b \"\"\n", slots);
    ASSERT_EQ(load.status, 0);
    EXPECT_EQ(load.record.values[10], L"");
    EXPECT_EQ(load.record.codes[16], 1);
}

// Ranges every reader of the record may rely on after any reply.
void ExpectCodesInTheirTables(const MeasurementRecord& r, const std::string& what)
{
    // One exclusive upper bound for each code index. Every code must be at least 0 and below its
    // limit.
    const int limits[17] = {12, 11, 15, 13, 7, 3, 18, 7, 3, 7, 7, 7, 7, 7, 7, 7, 7};
    for (int i = 0; i < 17; ++i) {
        EXPECT_GE(r.codes[static_cast<std::size_t>(i)], 0) << what;
        EXPECT_LT(r.codes[static_cast<std::size_t>(i)], limits[i]) << what;
    }
}

TEST(LinkUntrustedReplies, AnyReplyContentDecodesSafely)
{
    SlotTable slots{};
    slots[0][0] = 1;
    const char* commands[] = {"FR00", "FR01", "FR02", "FR03", "FR04", "FR07", "FR06"};
    // The full reply length of each command, in the same order as commands.
    const int lengths[] = {18, 17, 13, 19, 19, 57, 18};
    // The \x escapes are scenario syntax, which the scenario parser turns into raw bytes.
    const std::string malformed[] = {
        "",                                 // nothing at all
        "\\x00",                            // one byte
        "NG\\r\\n\\xff",                    // an error reply cut short
        "\\x00\\x00NG\\r\\n\\x00",          // error letter NUL
        "\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff"
        "\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff"
        "\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff"
        "\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff",  // far too long
    };
    for (std::size_t c = 0; c < std::size(commands); ++c) {
        for (const auto& bytes : malformed) {
            const std::string what = std::string(commands[c]) + " reply \"" + bytes + "\"";
            // Each load puts one malformed reply on one command. The load must fail and still
            // leave every code in range.
            CLoad load("parameter a0 a \"1\"\nfault " + what + "\n", slots);
            EXPECT_NE(load.status, 0) << what;
            ExpectCodesInTheirTables(load.record, what);
        }
    }
    // Replies of the right length whose echo holds and whose fields are
    // random bytes: every field decodes, numbers and all.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        const std::size_t c = round % std::size(commands);
        // The header repeats the right frame and echo. For FR04 (index 4) the echo also carries
        // the parameter letter a, so its fixed part is 7 bytes instead of 6.
        std::string bytes = "\\x00\\x00FR\\r\\n" + std::string(commands[c]).substr(2) + (c == 4 ? "a" : "");
        const int fixed = c == 4 ? 7 : 6;
        // The rest of the reply, up to the command's full length, is random bytes written as
        // scenario escapes.
        for (int i = 2 + fixed; i < lengths[c]; ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned>(random() & 0xFF));
            bytes += hex;
        }
        const std::string what = std::string(commands[c]) + " reply \"" + bytes + "\"";
        CLoad load("parameter a0 a \"1\"\nfault " + what + "\n", slots);
        EXPECT_EQ(load.status, 0) << what;
        ExpectCodesInTheirTables(load.record, what);
        // No decoded value may be longer than its seven-byte field.
        for (const auto& v : load.record.values)
            EXPECT_LE(v.size(), 7u) << what;
    }
}

} // namespace
