#include "pdf/pdf_page_content.h"

#include "graphics/bitmap.h"
#include "pdf/pdf_exception.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_fonts_manager.h"
#include "pdf/pdf_format.h"
#include "pdf/pdf_page.h"
#include "pdf/pdf_pattern.h"
#include "pdf/pdf_resources.h"
#include "pdf/pdf_writer.h"

#include <algorithm>
#include <cmath>

namespace brindle::pdf {

double PSPDFPageContent::pageWidth() const
{
    return m_parent->pageWidth() / double(m_scaleFactor);
}

double PSPDFPageContent::pageHeight() const
{
    return m_parent->pageHeight() / double(m_scaleFactor);
}

void PSPDFPageContent::writeCommand(std::string_view line)
{
    m_contentStream.insert(m_contentStream.end(), line.begin(), line.end());
    m_contentStream.push_back('\r');
    m_contentStream.push_back('\n');
}

void PSPDFPageContent::saveState()
{
    writeCommand("q");
}

void PSPDFPageContent::restoreState()
{
    writeCommand("Q");
}

void PSPDFPageContent::selectForeColor(Color color)
{
    m_foreColor = color;
    writeCommand(formatColor(color) + " rg");
}

void PSPDFPageContent::selectBackColor(Color color)
{
    writeCommand(formatColor(color) + " RG");
}

void PSPDFPageContent::selectLineWidth(double lineWidth)
{
    writeCommand(formatReal(lineWidth) + " w");
}

namespace {
// A rectangle's extents taken in double, which holds the difference of any two 32-bit
// coordinates exactly: the file gets the rectangle as given, however far it spans.
double extentX(const Rect& rect)
{
    return double(rect.right) - double(rect.left);
}

double extentY(const Rect& rect)
{
    return double(rect.bottom) - double(rect.top);
}
} // namespace

std::string PSPDFPageContent::flippedRectangle(const Rect& rect) const
{
    return formatReal(rect.left) + " " + formatReal(pageHeight() - rect.bottom) + " " +
           formatReal(extentX(rect)) + " " + formatReal(extentY(rect));
}

void PSPDFPageContent::writeRectangle(const Rect& rect)
{
    writeCommand(flippedRectangle(rect) + " re ");
}

void PSPDFPageContent::fill()
{
    writeCommand("f");
}

void PSPDFPageContent::fillRect(const Rect& rect, Color color)
{
    if (rect.isEmpty() || color == clNone)
        return;
    if (color == clDefault)
        color = m_fontColor;
    selectForeColor(color);
    writeRectangle(rect);
    fill();
}

void PSPDFPageContent::fillRectByPattern(const Rect& rect, const PSPDFCustomPattern& pattern)
{
    writeCommand("/Pattern cs");
    writeCommand(pattern.name() + " scn");
    writeRectangle(rect);
    fill();
}

void PSPDFPageContent::drawGraphic(const Rect& rect, const Bitmap& bitmap)
{
    if (bitmap.isEmpty() || rect.isEmpty())
        return;
    int imageIndex = m_parent->getPageResources().addBitmap(bitmap);
    saveState();
    writeMatrix(extentX(rect), 0, 0, extentY(rect), rect.left, pageHeight() - rect.bottom);
    writeCommand("/Im" + formatInteger(imageIndex) + " Do");
    restoreState();
}

void PSPDFPageContent::textOut(double x, double y, std::u16string_view text)
{
    if (m_font == nullptr)
        throw PSPDFException("Font not selected");
    saveState();
    writeFontSelection(m_font);
    selectForeColor(m_fontColor);
    writeCommand("BT");
    // The cell's top is given; the baseline lies 0.92 of the size below it.
    writeCommand(formatReal(x) + " " + formatReal(pageHeight() - y - 0.92 * m_fontSize) + " Td");
    writeTextRun(text);
    writeCommand("ET");
    restoreState();
}

void PSPDFPageContent::writeFontSelection(PSPDFCustomFont* font)
{
    font->setUsed(true);
    writeCommand("/" + font->name() + " " + formatReal(m_fontSize) + " Tf");
}

void PSPDFPageContent::writeTextRun(std::u16string_view text)
{
    if (std::all_of(text.begin(), text.end(), [this](char16_t c) { return m_font->canEncodeText(c); }))
    {
        writeCommand(m_font->encodeText(text) + " Tj");
        return;
    }
    PSPDFCustomFont* shown = m_font;
    for (size_t i = 0; i < text.size(); ++i)
    {
        PSPDFCustomFont* font = m_font->canEncodeText(text[i])
                                    ? m_font
                                    : PSPDFFontsManager::instance().getFontForSymbol(text[i], m_font);
        if (font != shown)
        {
            writeFontSelection(font);
            shown = font;
        }
        writeCommand(font->encodeText(text.substr(i, 1)) + " Tj");
    }
    if (shown != m_font)
        writeFontSelection(m_font);
}

void PSPDFPageContent::modifyWorldTransform(const Transform& transform)
{
    if (transform.isIdentity())
        return;
    writeMatrix(transform.m11, transform.m12, transform.m21, transform.m22, transform.dx, transform.dy);
}

void PSPDFPageContent::writeMatrix(double a, double b, double c, double d, double e, double f)
{
    writeCommand(formatReal(a) + " " + formatReal(b) + " " + formatReal(c) + " " + formatReal(d) + " " +
                 formatReal(e) + " " + formatReal(f) + " cm");
}

void PSPDFPageContent::setScaleFactor(float factor)
{
    if (!std::isfinite(factor))
        throw PSPDFException("the scale factor of a page must be a finite number");
    if (factor <= 0 || factor == m_scaleFactor)
        return;
    float scale = factor / m_scaleFactor;
    modifyWorldTransform(Transform{scale, 0, 0, scale, 0, 0});
    m_scaleFactor = factor;
}

PSPDFStreamType PSPDFPageContent::streamType() const
{
    // Also when empty: a page's /Contents must be a stream, and readers reject a bare dictionary.
    return PSPDFStreamType::pstText;
}

void PSPDFPageContent::writeStreamContent(PSPDFWriter& writer)
{
    writer.writeStream(m_contentStream);
}

} // namespace brindle::pdf
