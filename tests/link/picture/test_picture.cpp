// The picture transfer against a scripted peer: each packet the link writes
// is answered by the next reply of the script.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "link/CMachine.h"
#include "link/LoadSequence.h"
#include "common/PictureBuffer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class CScriptedPeer final : public platform::usb::ITransport {
public:
    std::deque<Bytes> replies;
    std::vector<Bytes> written;

    int Open(const char*) override { return 0; }
    int Close() override { return 0; }
    int SetTimeout(int, int) override { return 0; }
    int Write(const unsigned char* b, int l, int* c) override
    {
        written.emplace_back(b, b + l);
        *c = l;
        return 0;
    }
    int Read(unsigned char* b, int l, int* c) override
    {
        if (replies.empty())
            return platform::usb::USB_ERR_TIMEOUT;
        Bytes r = replies.front();
        replies.pop_front();
        r.resize(static_cast<std::size_t>(l), ' ');
        std::memcpy(b, r.data(), static_cast<std::size_t>(l));
        *c = l;
        return 0;
    }
};

Bytes Reply(const std::string& text)  // two unread bytes, then the text
{
    Bytes r = {0, 0};
    r.insert(r.end(), text.begin(), text.end());
    return r;
}
Bytes Info(char mode, const char* width, const char* height)
{
    return Reply(std::string("FR\r\n050") + mode + width + height + "     ");
}
Bytes Ready(char state, const char* total10)
{
    return Reply(std::string("FR\r\n051") + state + "000" + total10 + " ");
}
Bytes Chunk(const Bytes& data, int reported = -1)
{
    char count[5];
    std::snprintf(count, sizeof count, "%4d", reported < 0 ? int(data.size()) : reported);
    Bytes r = Reply(std::string("FR\r\n052") + count);
    r.insert(r.end(), data.begin(), data.end());
    return r;
}

struct Fixture {
    CScriptedPeer peer;
    CMachine machine{peer};
    LinkStatus status;
    MeasurementRecord record;
    Fixture()
    {
        record.ResetForLoad({});
        machine.linkStatus = &status;
        machine.record = &record;
    }
    // Runs info, allocation, wait and picture as the job does.
    std::int32_t Transfer()
    {
        if (auto s = machine.ReadPictureInfo(); s != 0)
            return s;
        record.pixels.assign(static_cast<std::size_t>(PictureBufferSize(record)), 0);
        std::int32_t total = 0;
        if (auto s = machine.WaitPictureReady(total); s != 0)
            return s;
        return machine.ReadPicture(total);
    }
};

Bytes Filled(std::size_t n, std::uint8_t v) { return Bytes(n, v); }

} // namespace

TEST(PictureTransfer, ExpandRunsCases)
{
    struct Case {
        Bytes in;
        std::size_t capacity;
        bool ok;
        Bytes out;
    } cases[] = {
        {{0xFF, 0x03, 0x41}, 8, true, {0xFF, 0xFF, 0xFF, 0x41}},
        {{0xFF, 0x00}, 8, true, {}},
        {{0x12, 0x34}, 2, true, {0x12, 0x34}},
        {{0x12, 0xFF}, 8, false, {0x12}},                   // lone trailing 0xFF
        {{0xFF, 0x05}, 4, false, {}},                       // run past the buffer
        {{0x01, 0x02, 0x03}, 2, false, {0x01, 0x02}},       // plain bytes past the buffer
    };
    for (const auto& c : cases) {
        Bytes out(c.capacity + 4, 0xAA);  // guard bytes after the capacity
        std::size_t written = 0;
        EXPECT_EQ(CMachine::ExpandRuns(c.in.data(), c.in.size(), out.data(), c.capacity, &written), c.ok);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + long(written)), c.out);
        for (std::size_t i = c.capacity; i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xAA) << "wrote past the buffer";
    }
    // An empty run into no buffer at all.
    const Bytes emptyRun = {0xFF, 0x00};
    EXPECT_TRUE(CMachine::ExpandRuns(emptyRun.data(), emptyRun.size(), nullptr, 0));
}

TEST(PictureTransfer, PlainPictureWithPaletteInThreeChunksAndNotReadyPolls)
{
    Fixture f;
    // 3 x 2 picture: 2 bytes per row, 4 bytes in all; total = 64 + 4.
    f.peer.replies = {Info('0', "   3", "   2"),
                      Ready('b', "        68"), Ready('b', "        68"), Ready('b', "        68"),
                      Ready('a', "        68"),
                      Chunk(Filled(20, 1)), Chunk(Filled(20, 2)), Chunk(Filled(24, 3)),
                      Chunk({0x12, 0x34, 0x56, 0x78})};
    ASSERT_EQ(f.Transfer(), 0);
    EXPECT_EQ(f.record.pixels, (Bytes{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(f.record.palette[0], 1);
    EXPECT_EQ(f.record.palette[20], 2);
    EXPECT_EQ(f.record.palette[63], 3);
    int polls = 0;
    for (const auto& w : f.peer.written)
        polls += (w.size() == 10 && w[6] == '0' && w[7] == '5' && w[8] == '1');
    EXPECT_EQ(polls, 4);
    // Palette chunks ask for 32 bytes, pixel chunks for 50.
    EXPECT_EQ(std::string(f.peer.written[5].begin() + 6, f.peer.written[5].end()), "052  32;");
    EXPECT_EQ(std::string(f.peer.written.back().begin() + 6, f.peer.written.back().end()), "052  50;");
}

TEST(PictureTransfer, CompressedPictureExpandsIntoTheBuffer)
{
    Fixture f;
    // 8 x 1 picture = 4 bytes; stream FF 03 41 is 3 bytes: total 67.
    f.peer.replies = {Info('1', "   8", "   1"), Ready('a', "        67"),
                      Chunk(Filled(32, 0)), Chunk(Filled(32, 0)), Chunk({0xFF, 0x03, 0x41})};
    ASSERT_EQ(f.Transfer(), 0);
    EXPECT_EQ(f.record.pixels, (Bytes{0xFF, 0xFF, 0xFF, 0x41}));

    // A total of just the palette: an empty stream, read as one empty chunk
    // into no buffer.
    Fixture empty;
    empty.peer.replies = {Info('1', "   8", "   1"), Ready('a', "        64"),
                          Chunk(Filled(32, 0)), Chunk(Filled(32, 0)), Chunk({})};
    ASSERT_EQ(empty.Transfer(), 0);
    EXPECT_EQ(empty.record.pixels, Bytes(4, 0));
}

// Mode 2 sends no data, so its total is never held against the buffer:
// a total of 0, or one far beyond the picture, is no protocol failure.
TEST(PictureTransfer, ModeTwoTransfersNothingAfterTheWaitWhateverItsTotal)
{
    for (const char* total : {"         0", "        64", "      1000"}) {
        Fixture f;
        f.peer.replies = {Info('2', "   4", "   4"), Ready('a', total)};
        ASSERT_EQ(f.Transfer(), 0) << total;
        EXPECT_EQ(f.status.code, 0) << total;
        EXPECT_EQ(f.peer.written.size(), 2u) << total;
        EXPECT_EQ(f.record.pixels, Bytes(8, 0)) << total;
    }
}

// Every broken picture ends as a protocol failure (code 1) before anything
// is written out of bounds or allocated.
TEST(PictureTransfer, BrokenPicturesFailAsProtocolErrors)
{
    struct Case {
        const char* what;
        std::deque<Bytes> replies;
        std::int32_t step;
    } cases[] = {
        {"zero width", {Info('0', "   0", "   2")}, STEP_FR0501},
        {"negative height", {Info('0', "   4", "  -2")}, STEP_FR0501},
        {"absurd size", {Info('0', "9999", "9999")}, STEP_FR0501},
        {"non-numeric size", {Info('0', "abcd", "   2")}, STEP_FR0501},
        {"total below the palette", {Info('0', "   3", "   2"), Ready('a', "        10")}, STEP_FR051},
        {"total beyond the buffer", {Info('0', "   3", "   2"), Ready('a', "      1000")}, STEP_FR051},
        {"delivered above requested",
         {Info('0', "   3", "   2"), Ready('a', "        68"), Chunk(Filled(32, 0), 40)}, STEP_FR052},
        {"palette beyond 64 bytes",
         {Info('0', "   3", "   2"), Ready('a', "        68"), Chunk(Filled(32, 0)), Chunk(Filled(20, 0)),
          Chunk(Filled(20, 0))}, STEP_FR052},
        {"pixels beyond the buffer",
         {Info('0', "   3", "   2"), Ready('a', "        68"), Chunk(Filled(32, 0)), Chunk(Filled(32, 0)),
          Chunk(Filled(6, 0))}, STEP_FR052},
        {"lone trailing 0xFF",
         {Info('1', "   8", "   1"), Ready('a', "        66"), Chunk(Filled(32, 0)), Chunk(Filled(32, 0)),
          Chunk({0x41, 0xFF})}, STEP_FR052},
        {"run past the buffer",
         {Info('1', "   8", "   1"), Ready('a', "        66"), Chunk(Filled(32, 0)), Chunk(Filled(32, 0)),
          Chunk({0xFF, 0x09})}, STEP_FR052},
    };
    for (auto& c : cases) {
        Fixture f;
        f.peer.replies = c.replies;
        EXPECT_EQ(f.Transfer(), 1) << c.what;
        EXPECT_EQ(f.status.code, 1) << c.what;
        EXPECT_EQ(f.status.step, c.step) << c.what;
    }
}

TEST(PictureTransfer, EndlessEmptyChunksAndNeverReadyAreBounded)
{
    {
        Fixture f;
        f.machine.emptyChunkLimit = 5;
        f.peer.replies = {Info('0', "   3", "   2"), Ready('a', "        68")};
        for (int i = 0; i < 10; ++i)
            f.peer.replies.push_back(Chunk({}));
        EXPECT_EQ(f.Transfer(), 1);
        EXPECT_EQ(f.status.step, STEP_FR052);
    }
    {
        // Never ready: polled with a pause in between (a few ms each, so
        // 100 ms hold far fewer than the 1000 answers), then given up.
        Fixture f;
        f.machine.readyTimeoutMs = 100;
        f.peer.replies = {Info('0', "   3", "   2")};
        for (int i = 0; i < 1000; ++i)
            f.peer.replies.push_back(Ready('b', "        68"));
        EXPECT_EQ(f.Transfer(), 1);
        EXPECT_EQ(f.status.step, STEP_FR051);
        EXPECT_EQ(f.status.code, 1);
        EXPECT_GT(f.peer.replies.size(), 900u) << "polled without a pause";
    }
}

TEST(PictureTransfer, ProgressSteps)
{
    EXPECT_EQ(PictureSteps(4999), 2);
    EXPECT_EQ(PictureSteps(5000), 4);
}
