#include "printing/render_canvas.h"

#include "graphics/rounding.h"

namespace brindle::printing {

void PSReportRenderCanvas::saveState()
{
    m_saved.push_back(m_state);
}

void PSReportRenderCanvas::restoreState()
{
    if (m_saved.empty())
        return;
    m_state = m_saved.back();
    m_saved.pop_back();
}

namespace {
Rect centredIn(const Rect& rect, int32_t width, int32_t height)
{
    const int32_t left = rect.left + divFloor(rect.width() - width, 2);
    const int32_t top = rect.top + divFloor(rect.height() - height, 2);
    return Rect{left, top, left + width, top + height};
}
} // namespace

void PSReportRenderCanvas::drawPicture(const Bitmap& picture, const Rect& rect, PictureMode mode,
                                       int32_t scaleNumerator, int32_t scaleDenominator)
{
    if (picture.isEmpty() || rect.isEmpty())
        return;
    if (scaleNumerator <= 0 || scaleDenominator <= 0)
        scaleNumerator = scaleDenominator = 1;
    const Size scaled{mulDiv(picture.width(), scaleNumerator, scaleDenominator),
                      mulDiv(picture.height(), scaleNumerator, scaleDenominator)};
    switch (mode)
    {
    case PictureMode::ppmStretch:
        drawGraphic(rect, picture);
        break;
    case PictureMode::ppmTile:
        if (scaled.width > 0 && scaled.height > 0)
            fillRectByGraphic(rect, picture, scaled);
        break;
    case PictureMode::ppmCenter: {
        RenderCanvasClipGuard clip(*this);
        intersectClipRgn(rect);
        drawGraphic(centredIn(rect, scaled.width, scaled.height), picture);
        break;
    }
    case PictureMode::ppmProportionalStretch: {
        // The smaller of the two ratios, compared without rounding: w1 / h1 against w2 / h2.
        const int64_t byWidth = int64_t(rect.width()) * picture.height();
        const int64_t byHeight = int64_t(rect.height()) * picture.width();
        const Size fitted =
            byWidth <= byHeight
                ? Size{rect.width(), mulDiv(picture.height(), rect.width(), picture.width())}
                : Size{mulDiv(picture.width(), rect.height(), picture.height()), rect.height()};
        drawGraphic(centredIn(rect, fitted.width, fitted.height), picture);
        break;
    }
    }
}

} // namespace brindle::printing
