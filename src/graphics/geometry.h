#pragma once

#include <cstdint>

namespace brindle {

struct Point
{
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size
{
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Pixels; right and bottom are exclusive, so a 1x1 rectangle at the origin is (0, 0, 1, 1).
struct Rect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect intersected(const Rect& a, const Rect& b)
{
    Rect r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.isEmpty())
        return Rect{};
    return r;
}

// An affine map (x, y) -> (x*m11 + y*m21 + dx, x*m12 + y*m22 + dy), as a device's world transform.
struct Transform
{
    float m11 = 1;
    float m12 = 0;
    float m21 = 0;
    float m22 = 1;
    float dx = 0;
    float dy = 0;

    bool isIdentity() const { return *this == Transform{}; }
    float mapX(float x, float y) const { return x * m11 + y * m21 + dx; }
    float mapY(float x, float y) const { return x * m12 + y * m22 + dy; }
    friend bool operator==(const Transform&, const Transform&) = default;
};

// The transform that applies first, then second.
inline Transform combined(const Transform& first, const Transform& second)
{
    Transform t;
    t.m11 = first.m11 * second.m11 + first.m12 * second.m21;
    t.m12 = first.m11 * second.m12 + first.m12 * second.m22;
    t.m21 = first.m21 * second.m11 + first.m22 * second.m21;
    t.m22 = first.m21 * second.m12 + first.m22 * second.m22;
    t.dx = first.dx * second.m11 + first.dy * second.m21 + second.dx;
    t.dy = first.dx * second.m12 + first.dy * second.m22 + second.dy;
    return t;
}

} // namespace brindle
