#pragma once

#include "barcode/symbology/custom_bar_code_symbology.h"

namespace brindle {

class BarCodeQRCodeSymbology : public CustomBarCodeSymbology
{
public:
    static constexpr int32_t maxVersion = 40;

    BarCodeQRCodeSymbology();
    static const SymbologyClass& staticClass();
    const SymbologyClass& symbologyClass() const override { return staticClass(); }
    void assign(const Persistent& source) override;

    QRCodeCompactionMode compactionMode() const { return m_compactionMode; }
    void setCompactionMode(QRCodeCompactionMode value) { setAndNotify(m_compactionMode, value); }
    QRCodeErrorCorrectionLevel errorCorrectionLevel() const { return m_errorCorrectionLevel; }
    void setErrorCorrectionLevel(QRCodeErrorCorrectionLevel value)
    {
        setAndNotify(m_errorCorrectionLevel, value);
    }
    // 0 chooses the smallest version that holds the text; 1 .. 40 fixes it. Other values are ignored.
    int32_t version() const { return m_version; }
    void setVersion(int32_t value);

private:
    QRCodeCompactionMode m_compactionMode = QRCodeCompactionMode::qrmByte;
    QRCodeErrorCorrectionLevel m_errorCorrectionLevel = QRCodeErrorCorrectionLevel::eclM;
    int32_t m_version = 0;
};

} // namespace brindle
