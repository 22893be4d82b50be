/*
 * Checks that the converter header compiles, links and gives one known result.
 */
#include <gtest/gtest.h>

#include "convert/mod_convert.h"

TEST(Smoke, Builds) { EXPECT_EQ(tavrix::ByteToBits(5), u"00000101"); }
