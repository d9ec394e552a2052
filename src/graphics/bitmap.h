#pragma once

#include "graphics/color.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace brindle {

// A picture in memory: 24-bit RGB, rows top to bottom, no padding.
class Bitmap
{
public:
    Bitmap() = default;
    Bitmap(int width, int height, Color fill = clWhite) { resize(width, height, fill); }

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool isEmpty() const { return m_width <= 0 || m_height <= 0; }

    void resize(int width, int height, Color fill = clWhite);
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);

    const uint8_t* row(int y) const { return m_pixels.data() + size_t(y) * size_t(m_width) * 3; }
    uint8_t* row(int y) { return m_pixels.data() + size_t(y) * size_t(m_width) * 3; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace brindle
