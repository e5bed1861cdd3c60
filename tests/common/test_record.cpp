// The measurement record: the result set, the reset before a load and the
// copy of a successful load into the window's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "common/Integers.h"
#include "common/MeasurementRecord.h"
#include "common/PictureBuffer.h"
#include "tests/support/RecordingPresenter.h"

namespace {

// Each case puts the item into codes[6] and the reference circle into codes[3]; some items split
// by circle (item 0 gives set 1 for circles 1 and 12 but set 0 for circles 0 and 2), and items 12,
// 18, -1 and 1000 all give set 0.
TEST(Record, ResultSetFollowsItemAndReferenceCircle)
{
    const struct {
        int item, circle, set;
    } cases[] = {
        {0, 0, 0}, {0, 2, 0}, {0, 1, 1}, {0, 12, 1}, {1, 1, 2}, {1, 0, 3}, {2, 1, 4}, {2, 3, 5},
        {3, 0, 6}, {10, 5, 13}, {11, 9, 14}, {11, 8, 15}, {12, 1, 0}, {13, 0, 16}, {17, 4, 20},
        {18, 0, 0}, {-1, 0, 0}, {1000, 1, 0},
    };
    for (const auto& c : cases) {
        // A fresh record for each case, so no code set by an earlier case can change the result.
        MeasurementRecord r;
        r.codes[6] = c.item;
        r.codes[3] = c.circle;
        EXPECT_EQ(r.ResultSet(), c.set) << "item " << c.item << " circle " << c.circle;
    }
}

// Every field is first made non-default, so each check after the reset shows that field was
// actually cleared.
TEST(Record, ResetClearsEverythingButTheValues)
{
    MeasurementRecord r;
    r.texts[3] = L"x";
    r.stamps[1] = L"y";
    r.values[4] = L"1.5";
    r.codes.fill(7);
    r.palette.fill(9);
    r.pixels.assign(10, 1);
    r.hasPicture = 1;
    r.pictureWidth = 640;
    r.pictureHeight = 480;
    r.pictureMode = 1;
    SlotTable defaults{};
    // One non-zero slot makes the equality below prove that the defaults were copied into the
    // record, not merely zeroed.
    defaults[20][29] = 8;
    r.ResetForLoad(defaults);
    EXPECT_EQ(r.texts, decltype(r.texts){});
    EXPECT_EQ(r.stamps, decltype(r.stamps){});
    EXPECT_EQ(r.codes, decltype(r.codes){});
    EXPECT_EQ(r.palette, decltype(r.palette){});
    EXPECT_TRUE(r.pixels.empty());
    EXPECT_EQ(r.hasPicture, 0);
    // A reset picture is 1 x 1, not 0 x 0.
    EXPECT_EQ(r.pictureWidth, 1);
    EXPECT_EQ(r.pictureHeight, 1);
    EXPECT_EQ(r.pictureMode, 0);
    EXPECT_EQ(r.slotTable, defaults);
    // The values are the one part that survives the reset.
    EXPECT_EQ(r.values[4], L"1.5");
}

// Logs each receiver call as one string, in call order, so a test can compare the whole sequence;
// the palette entry logs byte 4 and the pixel entry logs the first byte and the size.
class CPictureLog final : public IPictureReceiver {
public:
    void SetSourceSize(int w, int h) override { calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
    void SetPalette(const std::uint8_t* p) override { calls.push_back("palette " + std::to_string(p[4])); }
    void DrawPixels(const std::uint8_t* p, int w, int h) override
    {
        calls.push_back("pixels " + std::to_string(p[0]) + " " + std::to_string(w) + "x" + std::to_string(h));
    }
    std::vector<std::string> calls;
};

// Language texts 14 and 15 are what the copy puts into entries 0 and 1; the window record's
// sixteen numbered comments show any entry that gets overwritten, and its hasPicture of 1 shows
// whether the copy clears it.
struct CopyFixture : ::testing::Test {
    void SetUp() override
    {
        language.Set(14, L"Work");
        language.Set(15, L"Operator");
        for (int i = 0; i < 16; ++i)
            dialog.texts[static_cast<std::size_t>(i)] = L"comment " + std::to_wstring(i);
        dialog.hasPicture = 1;
        job.ResetForLoad({});
        job.codes[0] = 5;
        job.values[3] = L"0.84";
        job.stamps[0] = L"2026/12/12 10:31";
        job.slotTable[2][3] = 4;
        job.pictureWidth = 3;
        job.pictureHeight = 2;
    }
    LanguageTexts language;
    MeasurementRecord job, dialog;
    CPictureLog pictures;
};

// The job has a picture size but no pixels, so the copy clears hasPicture and sends only the size.
TEST_F(CopyFixture, CopiesResultsAndLeavesTheCommentsWithoutInstrumentTexts)
{
    CopySuccessfulLoad(job, dialog, language, &pictures);
    EXPECT_EQ(dialog.codes, job.codes);
    EXPECT_EQ(dialog.values, job.values);
    EXPECT_EQ(dialog.stamps, job.stamps);
    EXPECT_EQ(dialog.slotTable, job.slotTable);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(dialog.texts[static_cast<std::size_t>(i)], L"comment " + std::to_wstring(i));
    // Without pixels there is no picture, only its size for the graph area.
    EXPECT_EQ(dialog.hasPicture, 0);
    EXPECT_EQ(pictures.calls, std::vector<std::string>{"size 3x2"});
}

TEST_F(CopyFixture, OperatorAloneChangesOnlyTheOperatorEntry)
{
    job.texts[9] = L"K.TANAKA";
    // A null receiver is accepted when there is no picture to hand over.
    CopySuccessfulLoad(job, dialog, language, nullptr);
    EXPECT_EQ(dialog.texts[9], L"K.TANAKA");
    // An operator in entry 9 sets entry 1 to language text 15; with no work name, entries 0 and 8
    // keep their comments.
    EXPECT_EQ(dialog.texts[1], L"Operator");
    EXPECT_EQ(dialog.texts[8], L"comment 8");
    EXPECT_EQ(dialog.texts[0], L"comment 0");
    for (int i : {2, 3, 7, 10, 15})
        EXPECT_EQ(dialog.texts[static_cast<std::size_t>(i)], L"comment " + std::to_wstring(i));
}

TEST_F(CopyFixture, WorkNameAndPictureAreHandedOver)
{
    job.texts[8] = L"SHAFT-A12";
    job.palette[4] = 200;
    // Two bytes hold a row of 3 pixels, so each pixel takes half a byte; 3 x 2 needs 4 bytes.
    job.pixels = {0x1F, 0x20, 0xFF, 0x00};  // 3 x 2 pixels: 2 bytes a row
    CopySuccessfulLoad(job, dialog, language, &pictures);
    EXPECT_EQ(dialog.texts[8], L"SHAFT-A12");
    EXPECT_EQ(dialog.texts[0], L"Work");
    EXPECT_EQ(dialog.hasPicture, 1);
    EXPECT_TRUE(dialog.pixels.empty());  // the pixels go to the picture, not the record
    // The first pixel byte, 0x1F, logs as 31.
    EXPECT_EQ(pictures.calls, (std::vector<std::string>{"size 3x2", "palette 200", "pixels 31 3x2"}));
}

} // namespace

// Bytes are the row width rounded up to whole bytes times the height. For example, 3 x 2 gives 2
// bytes a row and 4 in all, and 8192 x 8192 gives 4096 x 8192. Any side below 1 or above 8192
// gives 0, so the largest values return 0 instead of wrapping.
TEST(PictureBuffer, PictureBufferSizeRejectsImpossibleSizes)
{
    const struct {
        std::int32_t width, height;
        std::int64_t bytes;
    } cases[] = {
        {640, 480, 320 * 480}, {1, 1, 1}, {3, 2, 4}, {8192, 8192, 4096 * 8192},
        {0, 5, 0}, {5, 0, 0}, {-1, 5, 0}, {8193, 1, 0}, {1, 8193, 0},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 0},
        {std::numeric_limits<std::int32_t>::min(), 2, 0},
    };
    MeasurementRecord record;
    for (const auto& c : cases) {
        record.pictureWidth = c.width;
        record.pictureHeight = c.height;
        EXPECT_EQ(PictureBufferSize(record), c.bytes) << c.width << " x " << c.height;
    }
}

TEST(PictureBuffer, AllocateZeroedGivesZeroesOrAMessage)
{
    // Collects the message boxes raised meanwhile, so each failure can be checked for exactly one
    // box.
    kvtest::CMessageRecorder boxes;
    std::vector<std::uint8_t> buffer(7, 0xAB);
    // The seven old 0xAB bytes are replaced by ten zeros, so nothing from before stays in the
    // buffer.
    EXPECT_EQ(AllocateZeroed(nullptr, buffer, 10), 0);
    EXPECT_EQ(buffer, std::vector<std::uint8_t>(10, 0));
    EXPECT_TRUE(boxes.boxes.empty());

    // Zero, negative and over-limit sizes all fail alike. Each failure returns 1, empties the
    // buffer and raises one error box.
    for (std::int64_t size : {std::int64_t{0}, std::int64_t{-1}, ALLOCATION_LIMIT + 1,
                              std::numeric_limits<std::int64_t>::max()}) {
        buffer.assign(3, 0xAB);
        boxes.boxes.clear();
        EXPECT_EQ(AllocateZeroed(nullptr, buffer, size), 1) << size;
        EXPECT_TRUE(buffer.empty());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, L"Memory reservation goes wrong.");
        EXPECT_EQ(boxes.boxes[0].caption, L"Sys. Err.");
        EXPECT_EQ(boxes.boxes[0].type, platform::MB_OK | platform::MB_ICONERROR);
    }
}

// Leading blanks, including tab, CR and LF, are skipped. After that comes one optional sign, then
// digits up to the first non-digit. No digits right after the sign gives 0, as in "- 5" and "--5".
// Values outside int32 stick at its limits.
TEST(Integers, LeadingIntegerReadsLikeAtoiAndSaturates)
{
    const struct {
        const wchar_t* text;
        std::int32_t value;
    } cases[] = {
        {L"0000", 0}, {L"0012", 12}, {L"12ab", 12}, {L"abc", 0}, {L"", 0}, {L" -7", -7},
        {L"+3", 3},   {L"99999999999", std::numeric_limits<std::int32_t>::max()},
        {L"-99999999999", std::numeric_limits<std::int32_t>::min()}, {L"2147483647", 2147483647},
        {L"-2147483648", std::numeric_limits<std::int32_t>::min()}, {L"2147483648", 2147483647},
        {L"\t\r\n 5", 5}, {L"- 5", 0}, {L"--5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInteger(c.text), c.value) << c.text;
}
