/*
 * Checks that locale names map onto numeric language identifiers and that the user's interface
 * language follows LC_ALL, then LC_MESSAGES, then LANG. It also checks that the runtime locale,
 * which supplies the decimal point and time formatting, can be switched without moving the
 * process's own C locale. The last test keeps switching that locale on the main thread while two
 * reader threads format, and it counts any result that belongs to neither locale.
 */
#include "platform/system/RuntimeLocale.h"

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/system/ScopedEnvironment.h"

// Matching ignores case (EN_gb) and drops any encoding or @ suffix; C, POSIX, an empty name and an
// unknown or missing language all give 0.
TEST(RuntimeLocale, LocaleNamesMapOntoLanguageIdentifiers)
{
    const struct {
        const char* name;
        std::uint16_t id;
    } cases[] = {
        {"de_AT.UTF-8", 0x0C07},  {"de_AT", 0x0C07},       {"de_DE@euro", 0x0407},
        {"EN_gb.utf8", 0x0809},   {"es_ES.UTF-8", 0x0C0A}, {"pt_BR.UTF-8", 0x0416},
        {"pt_PT", 0x0816},        {"zh_HK.UTF-8", 0x0C04}, {"zh_TW.UTF-8", 0x0404},
        {"sv_FI.UTF-8", 0x081D},  {"ru_RU.UTF-8", 0x0419},
        // A territory without an identifier of its own takes the language's.
        {"fr_MA.UTF-8", 0x040C},  {"nl", 0x0413},
        {"C", 0},                 {"C.UTF-8", 0},          {"POSIX", 0},
        {"", 0},                  {"xx_YY", 0},            {"_DE", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::LanguageIdOfLocaleName(c.name), c.id) << c.name;
}

TEST(RuntimeLocale, UserLanguageFollowsThePosixPrecedence)
{
    ScopedEnvironment env;
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    env.Set("LANG", nullptr);
    EXPECT_EQ(platform::UserDefaultUILanguage(), 0);

    env.Set("LANG", "fr_CA.UTF-8");
    EXPECT_EQ(platform::UserDefaultUILanguage(), 0x0C0C);
    // Each step sets a variable of higher precedence: LC_MESSAGES overrides LANG, and LC_ALL
    // overrides both unless it is empty.
    env.Set("LC_MESSAGES", "de_AT.UTF-8");
    EXPECT_EQ(platform::UserDefaultUILanguage(), 0x0C07);
    env.Set("LC_ALL", "");  // empty counts as unset
    EXPECT_EQ(platform::UserDefaultUILanguage(), 0x0C07);
    env.Set("LC_ALL", "ja_JP.UTF-8");
    EXPECT_EQ(platform::UserDefaultUILanguage(), 0x0411);
    // A C value in LC_ALL gives 0 instead of falling back to LC_MESSAGES.
    env.Set("LC_ALL", "C");
    EXPECT_EQ(platform::UserDefaultUILanguage(), 0);
}

TEST(RuntimeLocale, SwitchingLeavesTheGlobalLocaleAlone)
{
    ASSERT_TRUE(platform::SetRuntimeLocale("german"));
    EXPECT_EQ(platform::RuntimeDecimalPoint(), L",");
    // Number parsing and printing of the rest of the process stay "C".
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
    EXPECT_EQ(std::to_string(0.5).substr(0, 3), "0.5");

    // An unknown name leaves "C" in force.
    EXPECT_FALSE(platform::SetRuntimeLocale("klingon"));
    // German was active before this call, yet the rejected name leaves ".", so a failed switch
    // falls back to C rather than keeping the previous locale.
    EXPECT_EQ(platform::RuntimeDecimalPoint(), L".");
    EXPECT_TRUE(platform::SetRuntimeLocale("C"));
    EXPECT_EQ(platform::RuntimeDecimalPoint(), L".");
}

TEST(RuntimeLocale, TimeThatDoesNotFitGivesNothing)
{
    ASSERT_TRUE(platform::SetRuntimeLocale("C"));
    std::tm time{};
    time.tm_year = 109;
    // The limit counts the terminating character: four digits need 5, and a smaller limit gives an
    // empty result rather than a cut-off one.
    EXPECT_EQ(platform::RuntimeFormatTime("%Y", time, 5), L"2009");
    EXPECT_EQ(platform::RuntimeFormatTime("%Y", time, 4), L"");
    EXPECT_EQ(platform::RuntimeFormatTime("%Y", time, 0), L"");
}

// Formatting threads never see a freed or half-made locale while another
// thread keeps switching it.
TEST(RuntimeLocale, FormattingWhileSwitchingFromAnotherThread)
{
    ASSERT_TRUE(platform::SetRuntimeLocale("english"));
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::tm time{};
    time.tm_year = 109;
    time.tm_mon = 2;
    time.tm_mday = 7;
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::wstring point = platform::RuntimeDecimalPoint();
                // Each reader accepts only the output of one of the two locales; anything else
                // means it saw a half-switched or freed locale.
                if (point != L"," && point != L".")
                    ++bad;
                const std::wstring date = platform::RuntimeFormatTime("%x", time, 260);
                if (date != L"07.03.2009" && date != L"03/07/2009")
                    ++bad;
            }
        });
    }
    // The return values are ignored; only the readers' results are checked.
    for (int i = 0; i < 2000; ++i)
        platform::SetRuntimeLocale(i % 2 ? "german" : "english");
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}
