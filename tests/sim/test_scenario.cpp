// The scenario format and the simulated instrument's packet handling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/CInstrument.h"
#include "sim/Scenario.h"

using namespace sim;

namespace {

struct BadScenario {
    const char* text;
    int line;
    const char* says;  // part of the message
};

TEST(Scenario, InvalidFilesNameTheLineAndTheFault)
{
    // Each text breaks one rule. The parser must fail, report the 1-based line of the bad entry,
    // counting comment and empty lines, and give a message that contains the says text.
    const BadScenario cases[] = {
        {"filter c*\nbnad a\n", 2, "unknown key \"bnad\""},
        {"# comment\n\nfilter c*\nfilter a\n", 4, "already given on line 3"},
        {"filter abc\n", 1, "filter"},
        {"band\n", 1, "expects 1 value"},
        {"number 12345\n", 1, "the field holds 4"},
        {"operator \"A VERY LONG OPERATOR NAME\"\n", 1, "the field holds 16"},
        {"item \"a \" ab \"1.0\"\n", 1, "unit"},
        {"parameter a0 a 1.0\nparameter a0 a 2.0\n", 2, "already given on line 1"},
        {"work-name \"SHAFT\n", 1, "not closed"},
        {"stamp \"\\q\"\n", 1, "escape"},
        {"fault FR09 silence\n", 1, "unknown command \"FR09\""},
        {"fault FR00 explode\n", 1, "unknown kind"},
        {"fault FR00 error\n", 1, "error letter"},
        {"fault FR00 wrong-echo 1\n", 1, "offset"},
        {"fault FR04:abc error d\n", 1, "one or two characters"},
        {"fault FR03 silence\nfault FR03 hang-up\n", 2, "already given on line 1"},
    };
    for (const auto& c : cases) {
        ScenarioError error;
        EXPECT_FALSE(ParseScenario(c.text, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << c.text << " -> " << error.message;
    }
    // Describe puts the file name and the line in front of the message, as name:line: message.
    ScenarioError error{7, "unknown key \"x\""};
    EXPECT_EQ(error.Describe("demo.scenario"), "demo.scenario:7: unknown key \"x\"");
}

TEST(Scenario, TableTextsAndRawCodesGiveTheBytesTheInstrumentSends)
{
    ScenarioError error;
    // Keys take either a table text or a raw code, and the parsed scenario holds the raw bytes; a
    // # starts a comment after the value.
    const auto s = ParseScenario(
        "filter 2CR-75*        # by its text\n"
        "band f                # a one-character pair takes a blank\n"
        "magnification x500\n"
        "reference-circle MCCI\n"
        "on-off \"b\"\n"
        "item \"\\x80z\" a \" 1.5\"\n"
        "fault FR04:e error e\n",
        error);
    ASSERT_TRUE(s) << error.message;
    EXPECT_EQ(s->filter, "c*");
    EXPECT_EQ(s->band, "f ");
    EXPECT_EQ(s->magnification, "g");
    EXPECT_EQ(s->referenceCircle, "di");
    EXPECT_EQ(s->onOff, "b");
    // Inside quotes \x80 is a byte escape, giving one byte 0x80 followed by 'z'.
    EXPECT_EQ(s->item, "\x80z");
    // The leading blank inside the quotes is kept as part of the value.
    EXPECT_EQ(s->itemValue, " 1.5");
    EXPECT_EQ(s->faults.at("FR04:e").letter, 'e');
}

TEST(Scenario, DemoScenarioIsValid)
{
    ScenarioError error;
    const auto s = LoadScenario(std::string(KV_SOURCE_DIR) + "/resources/sim/demo.scenario", error);
    ASSERT_TRUE(s) << error.Describe("demo.scenario");
    // The demo file has eight parameter entries.
    EXPECT_EQ(s->parameters.size(), 8u);
}

TEST(Scenario, ExtensionKeysAreParsedByTheirHandler)
{
    // The handler returns an empty string on success or a message, and the parser puts the key
    // name and the line in front of that message.
    RegisterScenarioKey("test-frames", [](Scenario& s, const std::vector<std::string>& words) -> std::string {
        if (words.size() != 1)
            return "expects a count";
        s.extensions["test-frames"] = std::stoi(words[0]);
        return {};
    });
    ScenarioError error;
    const auto s = ParseScenario("test-frames 3\n", error);
    ASSERT_TRUE(s);
    EXPECT_EQ(std::any_cast<int>(s->extensions.at("test-frames")), 3);
    EXPECT_FALSE(ParseScenario("filter a\ntest-frames\n", error));
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.message, "test-frames: expects a count");
}

std::vector<std::uint8_t> Packet(const std::string& command)
{
    // A request starts with a two-byte length of the whole packet, high byte 0: the command size
    // plus 7, for the two length bytes, "FR", CR LF and ";". A two-character command gives 9.
    const std::string text = std::string(1, '\0') + static_cast<char>(command.size() + 7) + "FR\r\n" + command + ";";
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Instrument, AnswersWithTheFixedReplyAndAppliesFaults)
{
    ScenarioError error;
    auto s = ParseScenario("item \"b \" c \"12.5\"\nparameter a1 b \"0.84\"\nfault FR02 wrong-echo\n"
                           "fault FR06 error z\nfault FR07 hang-up\nfault FR01 silence\n",
                           error);
    ASSERT_TRUE(s);
    CInstrument instrument(*s);
    auto answer = [&](const std::string& command) {
        const auto p = Packet(command);
        return instrument.Handle(p.data(), p.size());
    };
    // Each reply states its own total length in the second byte: 0x13 is 19 bytes for these
    // replies.
    EXPECT_EQ(Text(answer("03").bytes), std::string("\x00\x13" "FR\r\n03b c   12.5;", 19));
    EXPECT_EQ(Text(answer("04a1").bytes), std::string("\x00\x13" "FR\r\n04a1b   0.84;", 19));
    // The scenario defines only parameter a1, so asking for a0 gets an NG reply of the same
    // length.
    EXPECT_EQ(Text(answer("04a0").bytes), std::string("\x00\x13" "NG\r\nd           ;", 19));
    EXPECT_EQ(Text(answer("02").bytes), std::string("\x00\x0d" "FR-\n02    ;", 13));
    EXPECT_EQ(Text(answer("06").bytes).substr(2, 5), "NG\r\nz");
    EXPECT_EQ(answer("07").kind, Action::HANG_UP);
    EXPECT_EQ(answer("01").kind, Action::SILENCE);
    EXPECT_EQ(answer("99").kind, Action::SILENCE);  // unknown command
    // The header says "FX" instead of "FR", so the packet is dropped without an answer.
    const std::uint8_t broken[] = {0x00, 0x09, 'F', 'X', 0x0D, 0x0A, '0', '0', ';'};
    EXPECT_EQ(instrument.Handle(broken, sizeof broken).kind, Action::SILENCE);
}

TEST(Instrument, PacketSplitterCutsAStreamByLengthBytes)
{
    CPacketSplitter splitter;
    // The stream holds a packet of length 3, a packet of length 0, and the first three bytes of a
    // packet of length 4.
    const std::uint8_t stream[] = {0x00, 0x03, 'a', 0x00, 0x00, 0x00, 0x04, 'b'};
    splitter.Feed(stream, sizeof stream);
    std::vector<std::uint8_t> packet;
    ASSERT_TRUE(splitter.Next(packet));
    EXPECT_EQ(packet.size(), 3u);
    ASSERT_TRUE(splitter.Next(packet));  // a length below 2 still moves on
    EXPECT_EQ(packet.size(), 2u);
    EXPECT_FALSE(splitter.Next(packet));  // 'b' waits for its fourth byte
    // Any byte completes the last packet; the first byte of the stream is fed again as its fourth.
    splitter.Feed(stream, 1);
    ASSERT_TRUE(splitter.Next(packet));
    EXPECT_EQ(packet.size(), 4u);
}

} // namespace
