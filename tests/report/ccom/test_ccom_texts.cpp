// The report's texts and names, computed without the spreadsheet application.
#include <gtest/gtest.h>

#include "report/CCom.h"
#include "tests/support/NumberedTexts.h"

namespace {

// Sixteen texts "t0" to "t15", eleven values and three codes make up the shared record; each test
// then changes only the slot table or codes it is about.
MeasurementRecord SampleRecord()
{
    MeasurementRecord r;
    r.ResetForLoad({});
    for (int i = 0; i < 16; ++i)
        r.texts[static_cast<std::size_t>(i)] = L"t" + std::to_wstring(i);
    // Values 5 to 9 stay empty, so only indexes 0 to 4 and 10 can show up in a slot's comment
    // line.
    r.values = {L"0.50", L"1", L"1.55", L"1.5", L"0.84", L"", L"", L"", L"", L"", L"2.75"};
    r.codes[6] = 0;  // roundness, reference circle LSC: result set 0
    r.codes[9] = 0;  // unit of slot 1
    r.codes[16] = 2; // unit of slot 8
    return r;
}

} // namespace

TEST(ReportTexts, GroupsFollowTheRecord)
{
    const LanguageTexts L = kvtest::NumberedTexts();
    MeasurementRecord r = SampleRecord();
    r.slotTable[0][0] = 1;   // "P" in slot 1, heading 71
    r.slotTable[0][1] = 2;   // "RONp" in slot 2, no heading
    r.slotTable[0][5] = 8;   // "V" in slot 8 ...
    r.slotTable[0][17] = 8;  // ... overwritten by the later "DX" (heading 76)
    r.slotTable[0][3] = 9;   // not a slot

    // Line limit 6 with "," as the decimal separator: values[2] "1.55" comes out as "1,55". The
    // unit text follows the unit code, so code 0 gives L64 (slots 1 and 8's neighbours) and code 2
    // for slot 8 gives L66.
    const ReportTexts t = CCom::FillTexts(r, L, 6, L",");
    EXPECT_EQ(t.title[0], L"L13");
    EXPECT_EQ(t.title[1], L"t0");
    EXPECT_EQ(t.comment[2], L"t9");
    EXPECT_EQ(t.title[8], L"t7");
    EXPECT_EQ(t.comment[8], L"t15");
    EXPECT_EQ(t.comment[9], L"NON");
    EXPECT_EQ(t.comment[10], L"15 L68");
    EXPECT_EQ(t.comment[15], L"1");
    EXPECT_EQ(t.title[16], L"L44");
    EXPECT_EQ(t.comment[16], L"1,55 L64");
    // Heading 71 belongs to code 1, so slot 1 gets "L71 P" in title index 18, which is 17 plus the
    // slot number.
    EXPECT_EQ(t.title[18], L"L71 P");
    EXPECT_EQ(t.comment[18], L"1,5 L64");
    // Code 2 has no heading, and the title keeps the separating space in front of the name.
    EXPECT_EQ(t.title[19], L" RONp");
    // The entry at column 17 comes after the one at column 5 and also names slot 8, so the later
    // "DX" with heading 76 replaces "V".
    EXPECT_EQ(t.title[25], L"L76 DX");
    EXPECT_EQ(t.comment[25], L"2,75 L66");
    // No entry names slot 3, and the value 9 written at column 3 is outside the slots, so index 20
    // stays empty.
    EXPECT_TRUE(t.title[20].empty());
    EXPECT_TRUE(t.comment[20].empty());
    EXPECT_EQ(t.other, (std::array<std::wstring, 4>{L"L63", L"L12", L"L11", L"L4"}));
}

TEST(ReportTexts, LineLimitDropsCommentLinesButNotWorkNameAndOperator)
{
    const ReportTexts t = CCom::FillTexts(SampleRecord(), kvtest::NumberedTexts(), 0, L".");
    EXPECT_EQ(t.comment[1], L"t8");
    EXPECT_EQ(t.comment[2], L"t9");
    for (int slot = 3; slot <= 8; ++slot) {
        EXPECT_TRUE(t.title[static_cast<std::size_t>(slot)].empty()) << slot;
        EXPECT_TRUE(t.comment[static_cast<std::size_t>(slot)].empty()) << slot;
    }
    const ReportTexts two = CCom::FillTexts(SampleRecord(), kvtest::NumberedTexts(), 2, L".");
    EXPECT_EQ(two.comment[4], L"t11");
    EXPECT_TRUE(two.comment[5].empty());
}

TEST(ReportTexts, CodesOutsideTheirTablesGiveEmptyTexts)
{
    MeasurementRecord r = SampleRecord();
    // Each of these three codes is outside its table: 40 and 99 are too high and -3 is negative.
    r.codes[0] = 40;
    r.codes[6] = -3;
    r.codes[9] = 99;
    r.slotTable[0][0] = 1;
    const ReportTexts t = CCom::FillTexts(r, kvtest::NumberedTexts(), 6, L".");
    // With code 6 at -3, the "NON" seen in the first test is gone.
    EXPECT_TRUE(t.comment[9].empty());
    EXPECT_TRUE(t.title[16].empty());
    // The value stays but the unit text is empty, so "1.5 " keeps its trailing separator.
    EXPECT_EQ(t.comment[18], L"1.5 ");
}

TEST(ReportNames, TemplatesKeysAndColumns)
{
    // Both indexes count from zero and appear one higher in the name: (1, 0) gives
    // "Tornaview_2_1.xls".
    EXPECT_EQ(CCom::TemplateName(0, 0), L"Tornaview_1_1.xls");
    EXPECT_EQ(CCom::TemplateName(0, 1), L"Tornaview_1_2.xls");
    EXPECT_EQ(CCom::TemplateName(1, 0), L"Tornaview_2_1.xls");
    EXPECT_EQ(CCom::TemplateName(1, 1), L"Tornaview_2_2.xls");

    // Halves round away from zero (2.5 to 3, -2.5 to -3, 1.5 to 2). Values beyond the int32 range
    // clamp to INT32_MAX or INT32_MIN.
    struct { double in; std::int32_t out; } keys[] = {
        {2.5, 3}, {0.4, 0}, {1.5, 2}, {-2.5, -3}, {-0.4, 0}, {105.49, 105}, {1e12, INT32_MAX}, {-1e12, INT32_MIN}};
    for (const auto& k : keys)
        EXPECT_EQ(CCom::RoundKey(k.in), k.out) << k.in;

    // The offset is added to the letter: E plus 20 is Y, and B plus 15 is Q.
    EXPECT_EQ(CCom::ColumnName(L'E', 0), L"E");
    EXPECT_EQ(CCom::ColumnName(L'E', 20), L"Y");
    EXPECT_EQ(CCom::ColumnName(L'B', 15), L"Q");
}
