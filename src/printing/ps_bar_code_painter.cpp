#include "printing/ps_bar_code_painter.h"

#include "printing/render_canvas.h"

namespace brindle::printing {

void PSBarCodePainter::fillRect(const Rect& rect, Color color)
{
    m_canvas.fillRect(rect, color);
}

void PSBarCodePainter::drawText(const Rect& rect, const std::u16string& text, uint32_t format,
                                const Font& font)
{
    const Rect copy = rect;
    m_canvas.drawText(copy, text, font, format, clDefault, 0);
}

} // namespace brindle::printing
