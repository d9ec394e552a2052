#pragma once

#include "barcode/qrcode/qr_code_encoder.h"
#include "barcode/qrcode/qr_code_matrix.h"
#include "barcode/symbology/custom_bar_code_generator.h"

namespace brindle {

class BarCodeQRCodeSymbology;

// The QR Code generator: ISO/IEC 18004 versions 1 to 40 at levels L, M, Q and H, the whole text
// as one segment in the symbology's compaction mode (byte mode carries UTF-8), a quiet zone of 3
// modules (or the symbology's quiet zone setting), and the text under the symbol. Modules stay square: paint
// turns ifmStretch into ifmProportionalStretch.
class BarCodeQRCodeGenerator : public CustomBarCodeGenerator
{
public:
    static constexpr int32_t quietZone = 3;

    // Measures 100 x 40 for a text the symbol cannot hold, and answers why.
    BarCodeErrorType calculateSize(const std::u16string& text, CustomBarCodeSymbology& symbology,
                                   const Font& font, int64_t& width, int64_t& height) override;
    BarCodeErrorType paint(BarCodeCustomPainter& painter, const Rect& rect, const std::u16string& text,
                           CustomBarCodeSymbology& symbology, const Font& font) override;
    // Needs the version fixed by calculateSize, paint or calculateMatrix.
    BarCodeErrorType validateText(const std::u16string& text) override;
    // In the compaction mode of the last call.
    size_t findRefusedCharacter(const std::u16string& text) override;
    BarCodeErrorType calculateBounds(const std::u16string& text, const Font& font, Rect& rect) override;
    int64_t getSymbolWidth(const std::u16string& text) override;
    Size calculateContentSize(const std::u16string& text, const Font& font) override;
    void drawSymbol(const Rect& rect, const std::u16string& text, const Scales& scales) override;
    void drawSymbolText(const std::u16string& text, const Rect& textRect, const Scales& scales,
                        const Font& font) override;
    int32_t getBottomQuietZone() override;
    int32_t getLeftQuietZone() override;
    int32_t getRightQuietZone() override;
    int32_t getTopQuietZone() override;

    // The masked module matrix that paint would draw for text, without painting: fixes the
    // version and validates as paint does. matrix is filled only when the answer is bceNone.
    BarCodeErrorType calculateMatrix(const std::u16string& text, BarCodeQRCodeSymbology& symbology,
                                     QRCodeMatrix& matrix);

    // The version of the running or last call: 1..40, or 0 when the automatic choice found none.
    int32_t version() const { return m_version; }
    // Modules a side of that version, without quiet zone.
    int32_t getMatrixSize() const { return qrcode::getMatrixSize(m_version); }

private:
    BarCodeQRCodeSymbology& qrSymbology() const;
    qrcode::Encoding encoding() const;
    void fixVersion(const std::u16string& text, const BarCodeQRCodeSymbology& symbology);
    Size calculateScaledSize(const std::u16string& text, const Font& font, const Rect& rect);

    int32_t m_version = 0;
};

} // namespace brindle
