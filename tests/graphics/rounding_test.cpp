#include "graphics/rounding.h"

#include <gtest/gtest.h>

namespace brindle {
namespace {

TEST(Rounding, NearestWithHalvesToEven)
{
    const struct
    {
        double value;
        int32_t expected;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.5001, -3},
                 {1e9 + 0.5, 1000000000},
                 {0.0, 0},
                 {-0.0, 0},
                 {2147483647.0, 2147483647},
                 {-2147483648.0, -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
    EXPECT_EQ(roundHalfEven(float(76.5f)), 76); // single-precision values round the same way
}

TEST(Rounding, OtherRoundingWords)
{
    EXPECT_EQ(roundHalfAway(2.5), 3);
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(truncToZero(-2.7), -2);
    EXPECT_EQ(floorToInt(-2.2), -3);
    EXPECT_EQ(divTrunc(-7, 2), -3);
    EXPECT_EQ(divFloor(-7, 2), -4);
    EXPECT_EQ(divFloor(7, 2), 3);
    EXPECT_EQ(divFloor(-8, 2), -4);
    EXPECT_EQ(mulDiv(3, 3, 2), 5);
    EXPECT_EQ(mulDiv(-3, 3, 2), -5);
    EXPECT_EQ(mulDiv(1 << 30, 4, 8), 1 << 29); // no overflow in the product
}

} // namespace
} // namespace brindle
