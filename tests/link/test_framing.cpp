#include <gtest/gtest.h>

#include "link/CMachine.h"
#include "link/CodeTables.h"

TEST(LinkDecoders, LetterIndexOfUnknownCharacterIsZero)
{
    EXPECT_EQ(CMachine::LetterIndex('z', "abcdef", 6), 0);
    EXPECT_EQ(CMachine::LetterIndex('c', "abcdef", 6), 2);
    EXPECT_EQ(CMachine::LetterIndex('f', "abcdef", 5), 0);  // beyond count
}
