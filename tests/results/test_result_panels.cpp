#include "results/ResultPanels.h"

#include <gtest/gtest.h>

#include "tests/support/NumberedTexts.h"
#include "tests/support/RecordingPresenter.h"

namespace {

// A round measurement (item 0, reference circle LSC: result set 0) with four
// slots in use.
MeasurementRecord RoundnessRecord()
{
    MeasurementRecord record;
    record.codes = {5, 2, 7, 0, 1, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0};
    record.values = {L"12.5", L"0042", L"3.25", L"0.1", L"0.2", L"0.3", L"0.4", L"", L"", L"", L""};
    auto& row = record.slotTable[0];
    row[0] = 1;   // P
    row[5] = 2;   // V
    row[13] = 3;  // the second MLA
    row[17] = 4;  // DX of the first run ...
    row[26] = 4;  // ... replaced by DX of the second run
    return record;
}

} // namespace

TEST(ResultPanels, AllFourTexts)
{
    const auto panels = FillResultPanels(RoundnessRecord(), kvtest::NumberedTexts(), L",");
    ASSERT_TRUE(panels);
    EXPECT_EQ(panels->valueState, L"L103");
    EXPECT_EQ(panels->conditions,
              L"L37 Gaussan\r\nL38 150 L68\r\nL39 x1K\r\nL40 LSC\r\nL41 12,5 L65\r\nL42 ON\r\nL43 0042\r\n");
    EXPECT_EQ(panels->item, L"L44 3,25 L64");
    EXPECT_EQ(panels->results, L"L71 P 0,1 L64\r\nL72 V 0,2 L65\r\nL74 MLA 0,3 L66\r\nL82 DX 0,4 L67\r\n");
}

TEST(ResultPanels, NoNumberLeavesThePanels)
{
    MeasurementRecord record = RoundnessRecord();
    for (const wchar_t* number : {L"0000", L"0", L"", L"abc", L"-0"}) {
        record.values[1] = number;
        EXPECT_FALSE(FillResultPanels(record, kvtest::NumberedTexts(), L",")) << number;
    }
    record.values[1] = L"7x";
    EXPECT_TRUE(FillResultPanels(record, kvtest::NumberedTexts(), L","));
}

TEST(ResultPanels, OnlyUsedSlotsOfTheRecordsResultSet)
{
    MeasurementRecord record = RoundnessRecord();
    record.codes[6] = 11;  // item 11 with reference circle 9: result set 14
    record.codes[3] = 9;
    record.codes[10] = 6;  // unit of slot 2
    record.codes[13] = 2;  // unit of slot 5
    record.values[4] = L"1";
    record.values[7] = L"-0.5";
    for (auto& row : record.slotTable)
        row.fill(1);  // every other result set would show slot 1
    auto& row = record.slotTable[14];
    row.fill(0);
    row[2] = 2;    // FLTp, no prefix
    row[21] = 5;   // MAX
    row[3] = 9;    // not a slot
    row[4] = -1;   // not a slot
    const auto panels = FillResultPanels(record, kvtest::NumberedTexts(), L",");
    ASSERT_TRUE(panels);
    EXPECT_EQ(panels->results, L"FLTp 1 L70\r\nL77 MAX -0,5 L66\r\n");
    EXPECT_EQ(panels->item, L"L55 3,25 L64");

    row.fill(0);
    EXPECT_EQ(FillResultPanels(record, kvtest::NumberedTexts(), L",")->results, L"");
}

TEST(ResultPanels, MissingConditionValueAndBand)
{
    MeasurementRecord record = RoundnessRecord();
    record.codes[8] = 2;
    record.codes[1] = 10;
    const auto panels = FillResultPanels(record, kvtest::NumberedTexts(), L".");
    ASSERT_TRUE(panels);
    EXPECT_EQ(panels->valueState, L"--");
    EXPECT_EQ(panels->conditions,
              L"L37 Gaussan\r\nL38 --\r\nL39 x1K\r\nL40 LSC\r\nL41 --\r\nL42 ON\r\nL43 0042\r\n");
    EXPECT_EQ(panels->item, L"L44 3.25 L64");
}
