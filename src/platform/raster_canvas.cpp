#include "platform/raster_canvas.h"

#include "graphics/rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace brindle {

namespace {

bool isUnitEntry(float v)
{
    return v == 0.0f || v == 1.0f || v == -1.0f;
}

int toPixelOffset(float v)
{
    if (!std::isfinite(v) || std::fabs(v) > float(std::numeric_limits<int32_t>::max() / 2))
        throw std::invalid_argument("world transform offset out of range");
    return roundHalfEven(v);
}

uint8_t blend(uint8_t dst, uint8_t src, unsigned alpha)
{
    return uint8_t((dst * (255 - alpha) + src * alpha + 127) / 255);
}

// Coordinates are mapped in 64 bits and clamped, so no rectangle overflows on its way to pixels.
int32_t clampCoordinate(int64_t v)
{
    return int32_t(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

RasterCanvas::RasterCanvas(Bitmap& bitmap, std::shared_ptr<FontEngine> fonts)
    : m_bitmap(bitmap), m_fonts(std::move(fonts))
{
    m_state.clip = Rect{0, 0, bitmap.width(), bitmap.height()};
}

void RasterCanvas::saveState()
{
    m_saved.push_back(m_state);
}

void RasterCanvas::restoreState()
{
    if (m_saved.empty())
        return;
    m_state = std::move(m_saved.back());
    m_saved.pop_back();
}

void RasterCanvas::setWorldTransform(const Transform& transform)
{
    const bool entriesAreUnits = isUnitEntry(transform.m11) && isUnitEntry(transform.m12) &&
                                 isUnitEntry(transform.m21) && isUnitEntry(transform.m22);
    const bool straight =
        transform.m12 == 0 && transform.m21 == 0 && transform.m11 != 0 && transform.m22 != 0;
    const bool turned = transform.m11 == 0 && transform.m22 == 0 && transform.m12 != 0 && transform.m21 != 0;
    if (!entriesAreUnits || !(straight || turned))
        throw std::invalid_argument("the raster canvas only supports axis-aligned world transforms");
    PixelMap map{int(transform.m11), int(transform.m12),          int(transform.m21),
                 int(transform.m22), toPixelOffset(transform.dx), toPixelOffset(transform.dy)};
    m_state.transform = transform;
    m_state.map = map;
}

Rect RasterCanvas::toDevice(const Rect& rect) const
{
    const PixelMap& m = m_state.map;
    auto mapX = [&](int64_t x, int64_t y) { return x * m.m11 + y * m.m21 + m.dx; };
    auto mapY = [&](int64_t x, int64_t y) { return x * m.m12 + y * m.m22 + m.dy; };
    // Opposite corners stay opposite under an axis-aligned map.
    int64_t x1 = mapX(rect.left, rect.top), x2 = mapX(rect.right, rect.bottom);
    int64_t y1 = mapY(rect.left, rect.top), y2 = mapY(rect.right, rect.bottom);
    return Rect{clampCoordinate(std::min(x1, x2)), clampCoordinate(std::min(y1, y2)),
                clampCoordinate(std::max(x1, x2)), clampCoordinate(std::max(y1, y2))};
}

void RasterCanvas::intersectClipRect(const Rect& rect)
{
    m_state.clip = rect.isEmpty() ? Rect{} : intersected(m_state.clip, toDevice(rect));
}

void RasterCanvas::fillLogical(const Rect& rect, const Rect& deviceClip, Color color)
{
    if (rect.isEmpty())
        return;
    m_bitmap.fill(intersected(toDevice(rect), deviceClip), color);
}

void RasterCanvas::fillRect(const Rect& rect)
{
    if (m_state.brush == clNone)
        return;
    fillLogical(rect, m_state.clip, m_state.brush);
}

void RasterCanvas::blendGlyph(const GlyphImage& glyph, int64_t left, int64_t top, const Rect& deviceClip,
                              Color color)
{
    const PixelMap& m = m_state.map;
    // The logical pixel (u, v) is the unit square at (u, v); its device square starts at the
    // smallest mapped corner, hence the offsets for negative entries.
    const int64_t originX = left * m.m11 + top * m.m21 + m.dx + std::min(0, m.m11) + std::min(0, m.m21);
    const int64_t originY = left * m.m12 + top * m.m22 + m.dy + std::min(0, m.m12) + std::min(0, m.m22);
    const uint8_t red = redOf(color), green = greenOf(color), blue = blueOf(color);
    for (int v = 0; v < glyph.height; ++v)
    {
        const uint8_t* coverage = glyph.coverage.data() + size_t(v) * glyph.width;
        for (int u = 0; u < glyph.width; ++u)
        {
            const unsigned alpha = coverage[u];
            if (alpha == 0)
                continue;
            const int64_t x = originX + int64_t(u) * m.m11 + int64_t(v) * m.m21;
            const int64_t y = originY + int64_t(u) * m.m12 + int64_t(v) * m.m22;
            if (x < deviceClip.left || x >= deviceClip.right || y < deviceClip.top || y >= deviceClip.bottom)
                continue;
            uint8_t* p = m_bitmap.row(int(y)) + size_t(x) * 3;
            p[0] = blend(p[0], red, alpha);
            p[1] = blend(p[1], green, alpha);
            p[2] = blend(p[2], blue, alpha);
        }
    }
}

void RasterCanvas::drawTextLine(int x, int y, std::u16string_view text, const Rect* clip)
{
    const Color color = m_state.font.color;
    if (text.empty() || color == clNone)
        return;
    Rect deviceClip = intersected(m_state.clip, Rect{0, 0, m_bitmap.width(), m_bitmap.height()});
    if (clip)
        deviceClip = clip->isEmpty() ? Rect{} : intersected(deviceClip, toDevice(*clip));
    if (deviceClip.isEmpty())
        return; // nothing can show: do not even open the font

    const GlyphLine line = m_fonts->renderLine(m_state.font, text);
    const int64_t baseline = int64_t(y) + line.metrics.ascent;
    for (const PlacedGlyph& glyph : line.glyphs)
        blendGlyph(*glyph.image, int64_t(x) + glyph.penX + glyph.image->left, baseline - glyph.image->top,
                   deviceClip, color);

    auto decoration = [&](int64_t top, int thickness) {
        return Rect{x, clampCoordinate(top), clampCoordinate(int64_t(x) + line.width),
                    clampCoordinate(top + thickness)};
    };
    if (m_state.font.style & fsUnderline)
        fillLogical(decoration(baseline + line.underlineOffset, line.underlineThickness), deviceClip, color);
    if (m_state.font.style & fsStrikeOut)
        fillLogical(decoration(baseline - line.strikeOutOffset, line.strikeOutThickness), deviceClip, color);
}

} // namespace brindle
