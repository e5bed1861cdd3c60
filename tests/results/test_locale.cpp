#include "results/CLocale.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/MessageBox.h"
#include "tests/platform/system/ScopedEnvironment.h"
#include "platform/system/Utf8.h"

namespace {

// The standard output of a shell command, without its final newline.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// The C library's locales that the sixteen languages use, by index.
constexpr std::array<const char*, LANGUAGE_COUNT> LIBRARY_LOCALES = {
    "ja_JP.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8", "it_IT.UTF-8", "es_ES.UTF-8",
    "pt_PT.UTF-8", "ko_KR.UTF-8", "zh_TW.UTF-8", "zh_CN.UTF-8", "cs_CZ.UTF-8", "pl_PL.UTF-8",
    "hu_HU.UTF-8", "tr_TR.UTF-8", "sv_SE.UTF-8", "nl_NL.UTF-8"};

class LocaleTest : public ::testing::Test {
protected:
    // A zone with summer time, so "%c" formats that show the zone show
    // whether the date fell in it. Set before any thread starts; the
    // children of the comparisons inherit it.
    static void SetUpTestSuite()
    {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void TearDown() override { CLocale::SetRuntimeLocale(LANGUAGE_ENGLISH); }
};

} // namespace

TEST_F(LocaleTest, LanguageIdentifiersGiveTheirIndex)
{
    const struct {
        std::uint16_t id;
        int index;
    } cases[] = {
        {0x0C0A, 5}, {0x040A, 5}, {0x0816, 6}, {0x0416, 6}, {0x0419, 1}, {0x0000, 1},
        {0x0C04, 9}, {0x0404, 8}, {0x0405, 10}, {0x0C07, 2}, {0x0411, 0}, {0x081D, 14},
        {0x0813, 15}, {0x041F, 13}, {0x040E, 12}, {0x0415, 11}, {0x0412, 7}, {0x0810, 4},
        {0x140C, 3}, {0x1C09, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLocale::LanguageIndexOfId(c.id), c.index) << std::hex << c.id;
}

TEST_F(LocaleTest, UserLanguageComesFromTheEnvironment)
{
    ScopedEnvironment env;
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    const struct {
        const char* lang;
        int index;
    } cases[] = {{"de_AT.UTF-8", 2}, {"zh_HK.UTF-8", 9}, {"es_MX.UTF-8", 5}, {"C", 1}, {"ru_RU.UTF-8", 1}};
    for (const auto& c : cases) {
        env.Set("LANG", c.lang);
        EXPECT_EQ(CLocale::LanguageIndexOfUser(), c.index) << c.lang;
    }
}

// For every language: the separator and the "%c" text are what the C
// library's own tools print for that language's locale.
TEST_F(LocaleTest, SixteenLanguagesMatchTheCLibrary)
{
    const struct {
        int year, month, day, hour, minute;
        const char* date;
    } moments[] = {
        {2009, 3, 7, 14, 5, "2009-03-07 14:05:00"},    // a Saturday in winter time
        {2021, 7, 31, 23, 59, "2021-07-31 23:59:00"},  // a Saturday in summer time
    };
    for (int index = 0; index < LANGUAGE_COUNT; ++index) {
        const std::string locale = LIBRARY_LOCALES[static_cast<std::size_t>(index)];
        SCOPED_TRACE(locale);
        ASSERT_TRUE(CLocale::SetRuntimeLocale(index));

        const std::string point = Output("LC_ALL=" + locale + " locale decimal_point");
        ASSERT_FALSE(point.empty());
        EXPECT_EQ(CLocale::DecimalSeparator(), platform::FromUtf8(point).substr(0, 1));

        for (const auto& m : moments) {
            const std::string expected =
                Output("LC_ALL=" + locale + " date -d '" + m.date + "' +%c");
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(platform::ToUtf8(CLocale::FormatDateTime(m.year, m.month, m.day, m.hour, m.minute)),
                      expected);
        }
    }
}

TEST_F(LocaleTest, SeparatorsOfGermanAndEnglish)
{
    ASSERT_TRUE(CLocale::SetRuntimeLocale(2));
    EXPECT_EQ(CLocale::DecimalSeparator(), L",");
    ASSERT_TRUE(CLocale::SetRuntimeLocale(1));
    EXPECT_EQ(CLocale::DecimalSeparator(), L".");
}

TEST_F(LocaleTest, IndexOutsideTheTableLeavesC)
{
    for (int index : {-1, 16, 1000}) {
        ASSERT_TRUE(CLocale::SetRuntimeLocale(2));
        EXPECT_FALSE(CLocale::SetRuntimeLocale(index));
        EXPECT_EQ(CLocale::DecimalSeparator(), L".");
        EXPECT_EQ(CLocale::FormatDateTime(2009, 3, 7, 14, 5), L"Sat Mar  7 14:05:00 2009");
    }
}

TEST_F(LocaleTest, LocaleCheckReportsChangedSeparators)
{
    std::wstring remembered;
    EXPECT_TRUE(CLocale::CheckDecimalSeparator(1, remembered));  // the first check always refills
    EXPECT_EQ(remembered, L".");
    EXPECT_FALSE(CLocale::CheckDecimalSeparator(1, remembered));
    EXPECT_FALSE(CLocale::CheckDecimalSeparator(0, remembered));  // Japanese also has "."
    EXPECT_TRUE(CLocale::CheckDecimalSeparator(2, remembered));
    EXPECT_EQ(remembered, L",");
    EXPECT_FALSE(CLocale::CheckDecimalSeparator(3, remembered));
}
