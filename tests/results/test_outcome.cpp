/*
 * Checks how CheckOutcome reports a failed exchange: each nonzero status gives exactly one OK box,
 * owned by the window passed in, and CheckOutcome returns the status unchanged. A nonzero link
 * code picks the box text; otherwise the status does, and the bracketed number in the caption
 * comes from the step. Status 0 shows no box.
 */
#include "results/Outcome.h"

#include <gtest/gtest.h>

#include "tests/support/NumberedTexts.h"
#include "tests/support/RecordingPresenter.h"

namespace {

// Stands for the main dialog as the owner of the boxes.
struct OwnerWindow : platform::IWindow {
    // Both messages are ignored, since the test only compares each box's owner with this object's
    // address.
    std::intptr_t SendMessage(unsigned, std::uintptr_t, std::intptr_t) override { return 0; }
    void PostMessage(unsigned, std::uintptr_t, std::intptr_t) override {}
};

} // namespace

TEST(Outcome, FailuresShowTheirTableEntryAndStep)
{
    const struct {
        std::int32_t status;
        LinkStatus link;
        const wchar_t* text;
        const wchar_t* caption;
    } cases[] = {
        // Instrument errors: the code picks the text, whatever the status.
        {1, {3, STEP_FR07}, L" [3] FLAME ERROR", L" [6] Con. Err."},
        {17, {1, STEP_FR00}, L" [1] L84", L" [1] Con. Err."},
        {1, {2, STEP_FR01}, L" [2] L85", L" [2] Con. Err."},
        {1, {4, STEP_FR02}, L" [4] L86", L" [3] Con. Err."},
        {1, {5, STEP_FR03}, L" [5] L88", L" [4] Con. Err."},
        {1, {6, STEP_FR04}, L" [6] L87", L" [5] Con. Err."},
        {1, {7, STEP_FR06}, L" [7] ", L" [7] Con. Err."},
        {1, {-1, STEP_FR06}, L" [-1] ", L" [7] Con. Err."},
        // Transport errors.
        {6, {0, STEP_OPEN}, L" [6] L89", L" [0] Comm. Err."},
        {7, {0, STEP_FR02}, L" [7] L90", L" [3] Comm. Err."},
        {10, {0, STEP_FR00}, L" [10] L91", L" [1] Comm. Err."},
        {16, {0, STEP_FR00}, L" [16] L97", L" [1] Comm. Err."},
        {17, {0, STEP_FR052}, L" [17] L98", L" [10] Comm. Err."},
        {1, {0, STEP_FR052}, L" [1] ", L" [10] Comm. Err."},
        {8, {0, STEP_FR00}, L" [8] ", L" [1] Comm. Err."},
        {-5, {0, STEP_FR01}, L" [0] ", L" [2] Comm. Err."},
        // Beyond the table: the number alone, nothing read past its end.
        {18, {0, STEP_FR01}, L" [18] ", L" [2] Comm. Err."},
        {2147483647, {0, STEP_FR01}, L" [2147483647] ", L" [2] Comm. Err."},
    };
    // With text n reading "Ln", the expected strings show which text was picked: status 7 with
    // link code 0 must give text 90, so " [7] L90".
    const LanguageTexts texts = kvtest::NumberedTexts();
    OwnerWindow owner;
    for (const auto& c : cases) {
        // A new recorder for each case, so the size check counts only the boxes of that one call.
        kvtest::CMessageRecorder boxes;
        EXPECT_EQ(CheckOutcome(c.status, c.link, texts, &owner), c.status);
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.status;
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].caption, c.caption);
        EXPECT_EQ(boxes.boxes[0].type, platform::MB_OK);
        EXPECT_EQ(boxes.boxes[0].owner, &owner);
    }
}

TEST(Outcome, SuccessShowsNothing)
{
    kvtest::CMessageRecorder boxes;
    // A zero status shows nothing, even with a nonzero link code and a null owner.
    EXPECT_EQ(CheckOutcome(0, {3, STEP_FR07}, kvtest::NumberedTexts(), nullptr), 0);
    EXPECT_EQ(CheckOutcome(0, {0, STEP_FR052}, kvtest::NumberedTexts(), nullptr), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}
