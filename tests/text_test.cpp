/*
 * Expects the word counter to find two words in "a b".
 */
#include <gtest/gtest.h>

#include "text/words.h"

TEST(Words, Placeholder) { EXPECT_EQ(qvl::text::word_count("a b"), 2); }
