#pragma once

#include "graphics/color.h"

#include <cstdint>
#include <string>

namespace brindle {

enum FontStyle : uint8_t
{
    fsNone = 0,
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

// A font as a description: the family is resolved and opened only when text is measured or drawn.
struct Font
{
    std::string name = "Tahoma"; // family name, UTF-8
    int size = 8;                // points; one point is 96/72 pixels on the 96 dpi screen
    uint8_t style = fsNone;      // FontStyle flags
    Color color = clBlack;
    int orientation = 0; // tenths of a degree, counter-clockwise

    friend bool operator==(const Font&, const Font&) = default;
};

} // namespace brindle
