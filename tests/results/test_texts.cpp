/*
 * Tests the text helpers that CDoc offers as static functions: swapping the decimal separator,
 * trimming blanks, joining lines with CR LF, checking date stamps before CLocale formats them,
 * handling path extensions, and building texts from a MeasurementRecord's codes and values with
 * numbered language texts. The expected date texts come from CLocale itself, so those checks hold
 * whatever format the English locale uses. The font test sets the user language through the
 * environment and asks fontconfig whether each chosen family is installed, so it depends on the
 * fonts of the machine that runs it.
 */
#include "results/CDoc.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "results/CLocale.h"
#include "tests/platform/system/ScopedEnvironment.h"
#include "tests/support/NumberedTexts.h"
#include "platform/system/Utf8.h"

TEST(Texts, FormatDecimalReplacesTheFirstPointOnly)
{
    // Only the first point is replaced, and only the separator's first character is used: ",x"
    // gives "0,5", while an empty separator leaves the point as it is.
    const struct {
        const wchar_t* number;
        const wchar_t* separator;
        const wchar_t* expected;
    } cases[] = {
        {L"-0.25", L",", L"-0,25"}, {L"1.2.3", L",", L"1,2.3"}, {L"12", L",", L"12"},
        {L"0.5", L".", L"0.5"},     {L"0.5", L",x", L"0,5"},   {L"0.5", L"", L"0.5"},
        {L"", L",", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CDoc::FormatDecimal(c.number, c.separator), c.expected) << c.number;
}

TEST(Texts, TrimAndJoin)
{
    EXPECT_EQ(CDoc::TrimSpaces(L"   "), L"");
    EXPECT_EQ(CDoc::TrimSpaces(L" 12.5 "), L"12.5");
    EXPECT_EQ(CDoc::TrimSpaces(L"\t1 "), L"\t1");  // blanks only
    EXPECT_EQ(CDoc::TrimSpaces(L"a b"), L"a b");

    const std::wstring three[] = {L"first", L"", L"third"};
    // The empty middle entry is dropped, and every kept line ends with CR LF, the last one
    // included.
    EXPECT_EQ(CDoc::JoinLines(three), L"first\r\nthird\r\n");
    EXPECT_EQ(CDoc::JoinLines({}), L"");
}

TEST(Texts, DateTimeTextChecksEveryPart)
{
    // FormatDateTime and DateTimeText both follow the runtime locale, so it is set first; a
    // failure to set it stops the test.
    ASSERT_TRUE(CLocale::SetRuntimeLocale(LANGUAGE_ENGLISH));
    EXPECT_EQ(CDoc::DateTimeText(L"2009/03/07 14:05"), CLocale::FormatDateTime(2009, 3, 7, 14, 5));
    EXPECT_FALSE(CDoc::DateTimeText(L"2009/03/07 14:05").empty());
    // Parts beyond the end read as 0: a stamp without time is midnight.
    EXPECT_EQ(CDoc::DateTimeText(L"2009/03/07"), CLocale::FormatDateTime(2009, 3, 7, 0, 0));
    // Day and month are not compared with each other.
    EXPECT_EQ(CDoc::DateTimeText(L"2009/04/31 10:00"), CLocale::FormatDateTime(2009, 4, 31, 10, 0));
    // Each stamp has either one part out of range (a year of 1899, a month of 0 or 13, a day of 0
    // or 32, an hour of 24 or -1, a minute of 60) or too little to parse. A stamp with only year
    // and month fails because its missing day reads as 0, and 0 is not a valid day.
    for (const wchar_t* stamp : {L"1899/03/07 14:05", L"2009/00/07 14:05", L"2009/13/07 14:05",
                                 L"2009/03/00 14:05", L"2009/03/32 14:05", L"2009/03/07 24:05",
                                 L"2009/03/07 14:60", L"2009/03/07 -1:05", L"2009/03", L"", L"garbage"})
        EXPECT_EQ(CDoc::DateTimeText(stamp), L"") << stamp;
}

TEST(Texts, PathServices)
{
    // Only a point in the last path component counts as an extension, so the point in "v1.2" is
    // ignored; of several points, only the last one is cut.
    EXPECT_EQ(CDoc::ReplaceExtension(L"/data/v1.2/report", L".xls"), L"/data/v1.2/report.xls");
    EXPECT_EQ(CDoc::ReplaceExtension(L"/data/v1.2/report.old.xls", L".pdf"), L"/data/v1.2/report.old.pdf");
    // A name that begins with a point has no extension to cut, so the new one is added after it.
    EXPECT_EQ(CDoc::ReplaceExtension(L"/home/op/.hidden", L".bmp"), L"/home/op/.hidden.bmp");
    EXPECT_EQ(CDoc::ReplaceExtension(L"graph.bmp", L".xls"), L"graph.xls");
    // A path ending in a slash has no name to trim and comes back unchanged.
    EXPECT_EQ(CDoc::PathWithoutExtension(L"/data/v1.2/"), L"/data/v1.2/");

    // The tests run from the build tree's tests folder.
    const std::wstring path = CDoc::ProgramFolderPath(L"Output.xls");
    EXPECT_EQ(path.front(), L'/');
    // The path is turned into UTF-8 only to print it when the check fails.
    EXPECT_TRUE(path.ends_with(L"/tests/Output.xls")) << platform::ToUtf8(path);
}

TEST(Texts, RecordTexts)
{
    const LanguageTexts texts = kvtest::NumberedTexts();
    MeasurementRecord record;
    record.codes[1] = 9;
    // Band code 9 gives a text with a numbered unit, while code 10 gives the placeholder "--".
    EXPECT_EQ(CDoc::BandText(record, texts), L"50-500* L68");
    record.codes[1] = 10;
    EXPECT_EQ(CDoc::BandText(record, texts), L"--");

    record.values[0] = L"-0.25";
    record.values[2] = L"1.5";
    record.codes[4] = 3;
    record.codes[7] = 0;
    // States 0 and 1 give the same condition value and differ only in the state text; state 2
    // replaces both with "--".
    const struct {
        int state;
        const wchar_t* condition;
        const wchar_t* stateText;
    } states[] = {
        {0, L"-0,25 L67", L"L103"},
        {1, L"-0,25 L67", L"L104"},
        {2, L"--", L"--"},
    };
    for (const auto& s : states) {
        record.codes[8] = s.state;
        EXPECT_EQ(CDoc::ConditionValueText(record, texts, L","), s.condition);
        EXPECT_EQ(CDoc::ValueStateText(record, texts), s.stateText);
    }
    EXPECT_EQ(CDoc::ItemValueText(record, texts, L","), L"1,5 L64");
}

TEST(Texts, FontFaceFollowsTheUserLanguage)
{
    // ScopedEnvironment puts the variables back afterwards; with LC_ALL and LC_MESSAGES cleared,
    // LANG alone decides the user language.
    ScopedEnvironment env;
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", "de_CH.UTF-8");
    // Under this user locale, language 2 keeps the face it is given, while languages 0 and 1
    // switch to one fixed face.
    EXPECT_EQ(CDoc::FontFaceFor(2, L"Cantarell"), L"Cantarell");
    EXPECT_EQ(CDoc::FontFaceFor(0, L"Cantarell"), L"MS UI Gothic");
    EXPECT_EQ(CDoc::FontFaceFor(1, L"Cantarell"), L"MS UI Gothic");

    EXPECT_EQ(CDoc::FontFamiliesFor(L"Cantarell", 2).front(), L"Cantarell");
    EXPECT_EQ(CDoc::FontFamiliesFor(L"MS UI Gothic", 7).front(), L"Noto Sans CJK KR");
    // The family chosen for each language is installed.
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        const std::string family = platform::ToUtf8(CDoc::FontFamiliesFor(L"MS UI Gothic", language).front());
        // fc-list -q exits with 0 only when some installed font matches the pattern, so the first
        // family chosen for each language must be installed.
        EXPECT_EQ(std::system(("fc-list -q ':family=" + family + "'").c_str()), 0) << family;
    }
}

