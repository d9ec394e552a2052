#include "graphics/bitmap.h"

#include <stdexcept>

namespace brindle {

void Bitmap::resize(int width, int height, Color fill)
{
    if (width < 0 || height < 0)
        throw std::invalid_argument("bitmap size must not be negative");
    m_width = width;
    m_height = height;
    m_pixels.resize(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < m_pixels.size(); i += 3)
    {
        m_pixels[i] = redOf(fill);
        m_pixels[i + 1] = greenOf(fill);
        m_pixels[i + 2] = blueOf(fill);
    }
}

Color Bitmap::pixel(int x, int y) const
{
    const uint8_t* p = row(y) + size_t(x) * 3;
    return rgb(p[0], p[1], p[2]);
}

void Bitmap::setPixel(int x, int y, Color color)
{
    uint8_t* p = row(y) + size_t(x) * 3;
    p[0] = redOf(color);
    p[1] = greenOf(color);
    p[2] = blueOf(color);
}

} // namespace brindle
