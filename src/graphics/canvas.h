#pragma once

#include "graphics/color.h"
#include "graphics/font.h"
#include "graphics/geometry.h"

#include <span>
#include <string_view>

namespace brindle {

// A 2-D drawing surface in logical pixels, mapped to the device through the world transform.
// Implemented by the raster canvas (preview, image files, clipboard) and the PDF page canvas.
class Canvas
{
public:
    virtual ~Canvas() = default;

    // Pushes brush colour, font, world transform and clip; restoreState pops the latest.
    virtual void saveState() = 0;
    virtual void restoreState() = 0;

    virtual void setWorldTransform(const Transform& transform) = 0;
    virtual Transform worldTransform() const = 0;

    virtual Color brushColor() const = 0;
    virtual void setBrushColor(Color color) = 0;
    virtual const Font& font() const = 0;
    virtual void setFont(const Font& font) = 0;

    // Fills rect (right and bottom excluded) with the brush colour.
    virtual void fillRect(const Rect& rect) = 0;
    // Fills every rectangle of rects with the brush colour, as fillRect on each in turn would. A
    // canvas that paints many rectangles faster at once (merging neighbours) overrides it.
    virtual void fillRects(std::span<const Rect> rects)
    {
        for (const Rect& rect : rects)
            fillRect(rect);
    }

    // Draws one line of text in the current font and its colour with a transparent background;
    // (x, y) is the top-left corner of the line's cell. When clip is given, nothing is drawn
    // outside it.
    virtual void drawTextLine(int x, int y, std::u16string_view text, const Rect* clip) = 0;
};

// Saves the canvas state and restores it on every exit path.
class CanvasStateGuard
{
public:
    explicit CanvasStateGuard(Canvas& canvas) : m_canvas(canvas) { m_canvas.saveState(); }
    ~CanvasStateGuard() { m_canvas.restoreState(); }
    CanvasStateGuard(const CanvasStateGuard&) = delete;
    CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

private:
    Canvas& m_canvas;
};

} // namespace brindle
