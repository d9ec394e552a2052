#include "barcode/qrcode/qr_code_generator.h"

#include "barcode/symbology/bar_code_custom_painter.h"
#include "barcode/symbology/qr_code_symbology.h"
#include "graphics/rounding.h"
#include "graphics/text_format.h"
#include "graphics/text_metrics.h"

#include <bit>
#include <vector>

namespace brindle {

namespace {
// What an invalid text measures.
constexpr Size invalidTextSize{100, 40};
} // namespace

BarCodeQRCodeSymbology& BarCodeQRCodeGenerator::qrSymbology() const
{
    return dynamic_cast<BarCodeQRCodeSymbology&>(symbology());
}

qrcode::Encoding BarCodeQRCodeGenerator::encoding() const
{
    const BarCodeQRCodeSymbology& settings = qrSymbology();
    return qrcode::Encoding{settings.compactionMode(), settings.errorCorrectionLevel(), m_version};
}

void BarCodeQRCodeGenerator::fixVersion(const std::u16string& text, const BarCodeQRCodeSymbology& symbology)
{
    m_version = symbology.version();
    if (m_version == 0)
        m_version =
            qrcode::calculateVersion(text, symbology.compactionMode(), symbology.errorCorrectionLevel());
}

BarCodeErrorType BarCodeQRCodeGenerator::calculateSize(const std::u16string& text,
                                                       CustomBarCodeSymbology& symbology, const Font& font,
                                                       int64_t& width, int64_t& height)
{
    setSymbology(symbology);
    fixVersion(text, qrSymbology());
    Size size = invalidTextSize;
    const BarCodeErrorType error = validateText(text);
    if (error == BarCodeErrorType::bceNone)
        size = calculateContentSize(getCorrectedText(text), font);
    width = size.width;
    height = size.height;
    return error;
}

BarCodeErrorType BarCodeQRCodeGenerator::paint(BarCodeCustomPainter& painter, const Rect& rect,
                                               const std::u16string& text, CustomBarCodeSymbology& symbology,
                                               const Font& font)
{
    setSymbology(symbology);
    fixVersion(text, qrSymbology());
    // Straight into the working field, without notification: the holder rewrites it before the
    // next paint anyway.
    if (symbology.fitMode() == BarCodeFitMode::ifmStretch)
        symbology.setFitMode(BarCodeFitMode::ifmProportionalStretch);
    return CustomBarCodeGenerator::paint(painter, rect, text, symbology, font);
}

BarCodeErrorType BarCodeQRCodeGenerator::calculateMatrix(const std::u16string& text,
                                                         BarCodeQRCodeSymbology& symbology,
                                                         QRCodeMatrix& matrix)
{
    setSymbology(symbology);
    fixVersion(text, symbology);
    const BarCodeErrorType error = validateText(text);
    if (error != BarCodeErrorType::bceNone)
        return error;
    qrcode::buildMatrix(getCorrectedText(text), encoding(), -1, true, matrix);
    return BarCodeErrorType::bceNone;
}

BarCodeErrorType BarCodeQRCodeGenerator::validateText(const std::u16string& text)
{
    return qrcode::validateText(text, encoding());
}

size_t BarCodeQRCodeGenerator::findRefusedCharacter(const std::u16string& text)
{
    return qrcode::findRefusedCharacter(text, qrSymbology().compactionMode());
}

int64_t BarCodeQRCodeGenerator::getSymbolWidth(const std::u16string&)
{
    const QuietZones zones = quietZones();
    return int64_t(zones.left + getMatrixSize() + zones.right) * symbology().moduleWidth();
}

Size BarCodeQRCodeGenerator::calculateContentSize(const std::u16string& text, const Font& font)
{
    const QuietZones zones = quietZones();
    Size size{getSymbolWidth(text), (zones.top + getMatrixSize() + zones.bottom) * getSymbolHeight()};
    if (symbology().showText())
    {
        const int32_t textWidth = textMetrics().textWidth(font, text);
        if (textWidth > size.width)
            size.width = textWidth;
        size.height += int64_t(getTextHeight(text, font)) + symbology().moduleWidth();
    }
    return size;
}

Size BarCodeQRCodeGenerator::calculateScaledSize(const std::u16string& text, const Font& font,
                                                 const Rect& rect)
{
    const Size available{rect.width(), rect.height()};
    const Size natural = calculateContentSize(text, font);
    return Size{roundHalfEven64(float(natural.width) * getHorizontalScale(available, natural)),
                roundHalfEven64(float(natural.height) * getVerticalScale(available, natural))};
}

BarCodeErrorType BarCodeQRCodeGenerator::calculateBounds(const std::u16string& text, const Font& font,
                                                         Rect& rect)
{
    // The smallest acceptable rectangle holds the symbol of this version with an empty text.
    const Size least = calculateScaledSize(std::u16string(), font, rect);
    const BarCodeErrorType error = rect.width() < least.width || rect.height() < least.height
                                       ? BarCodeErrorType::bceBoundsTooSmall
                                       : BarCodeErrorType::bceNone;
    const Size size = calculateScaledSize(text, font, rect);
    rect = centredRect(rect, size.width, size.height);
    return error;
}

void BarCodeQRCodeGenerator::drawSymbol(const Rect& rect, const std::u16string& text, const Scales& scales)
{
    QRCodeMatrix matrix;
    qrcode::buildMatrix(text, encoding(), -1, true, matrix);
    const int32_t size = matrix.size();
    // Accumulated in single precision, as the edges of neighbouring modules must meet exactly: a
    // module's right (bottom) edge is the next one's left (top) edge.
    const auto moduleEdges = [size](float start, float step) {
        std::vector<int32_t> edges(size_t(size) + 1);
        float edge = start;
        for (int32_t& e : edges)
        {
            e = roundHalfEven(edge);
            edge += step;
        }
        return edges;
    };
    const QuietZones zones = quietZones();
    const std::vector<int32_t> x = moduleEdges(float(rect.left) + float(zones.left) * scales[0], scales[0]);
    const std::vector<int32_t> y = moduleEdges(float(rect.top) + float(zones.top) * scales[1], scales[1]);
    // Reserved exactly: growing by doubling copied and faulted in twice the memory, which on a
    // version 40 symbol cost more than placing the modules.
    size_t darkModules = 0;
    for (size_t column = 0; column < size_t(size); ++column)
        for (const uint64_t word : matrix.column(int32_t(column)).words)
            darkModules += size_t(std::popcount(word));
    std::vector<Rect> modules;
    modules.reserve(darkModules);
    // Column by column, top to bottom, as the painters have always been handed them; the dark
    // modules are found word by word rather than tested one by one.
    for (size_t column = 0; column < size_t(size); ++column)
    {
        const qrcode::ModuleLine& line = matrix.column(int32_t(column));
        for (size_t word = 0; word < line.words.size(); ++word)
            for (uint64_t dark = line.words[word]; dark != 0; dark &= dark - 1)
            {
                const size_t row = word * 64 + size_t(std::countr_zero(dark));
                modules.push_back(Rect{x[column], y[row], x[column + 1], y[row + 1]});
            }
    }
    painter().fillRects(modules, symbology().moduleColor());
}

void BarCodeQRCodeGenerator::drawSymbolText(const std::u16string& text, const Rect& textRect,
                                            const Scales& scales, const Font& font)
{
    Rect r = textRect;
    const QuietZones zones = quietZones();
    r.top = textRect.top + truncToZero(float(zones.top + getMatrixSize() + zones.bottom) * scales[1]);
    r.bottom = textRect.bottom - roundHalfEven(scales[0]);
    // Not single-line: line breaks in the text start new centred lines.
    painter().drawText(r, text, tfCenter | tfBottom | tfEndEllipsis, font);
}

int32_t BarCodeQRCodeGenerator::getBottomQuietZone()
{
    return quietZone;
}

int32_t BarCodeQRCodeGenerator::getLeftQuietZone()
{
    return quietZone;
}

int32_t BarCodeQRCodeGenerator::getRightQuietZone()
{
    return quietZone;
}

int32_t BarCodeQRCodeGenerator::getTopQuietZone()
{
    return quietZone;
}

} // namespace brindle
