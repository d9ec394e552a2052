#pragma once

#include <cmath>
#include <cstdint>

namespace brindle {

// "Rounded to the nearest integer": halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int32_t roundHalfEven(double v)
{
    // Adding and taking away 1.5 * 2^52 leaves v rounded by the hardware's default mode, which is
    // halves to even; unlike nearbyint it stays inline, and painting rounds every module edge.
    constexpr double shift = 6755399441055744.0;
    if (v > -2147483648.0 && v < 2147483648.0)
        return int32_t((v + shift) - shift);
    return int32_t(std::nearbyint(v));
}

// Halves away from zero (2.5 -> 3, -2.5 -> -3), as integer scaling by a ratio rounds.
inline int32_t roundHalfAway(double v)
{
    return int32_t(std::round(v));
}

inline int32_t truncToZero(double v)
{
    return int32_t(std::trunc(v));
}

inline int32_t floorToInt(double v)
{
    return int32_t(std::floor(v));
}

// Integer division truncating toward zero, C++'s own; named so that the intent reads at the call.
constexpr int32_t divTrunc(int32_t a, int32_t b)
{
    return a / b;
}

// Integer division rounding down (toward minus infinity).
constexpr int32_t divFloor(int32_t a, int32_t b)
{
    int32_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// value * numerator / denominator with a 64-bit intermediate, halves away from zero.
constexpr int32_t mulDiv(int32_t value, int32_t numerator, int32_t denominator)
{
    int64_t p = int64_t(value) * numerator;
    int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    bool negative = (p < 0) != (denominator < 0);
    int64_t ap = p < 0 ? -p : p;
    int64_t ad = denominator < 0 ? -denominator : denominator;
    int64_t q = (ap + half) / ad;
    return int32_t(negative ? -q : q);
}

} // namespace brindle
