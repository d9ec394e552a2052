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
    // 1 .. 40 fixes the version; other values are ignored. 0 chooses one for each text: the first
    // version whose data codewords hold the text's UTF-8 bytes at 8 bits each plus 8 bits of
    // header, whatever the compaction mode. That is an estimate, not the smallest version that
    // holds the text: a numeric or alphanumeric text packs tighter and often gets a larger version
    // than it needs (30 digits at level M get version 3, though version 1 holds 34).
    int32_t version() const { return m_version; }
    void setVersion(int32_t value);

private:
    QRCodeCompactionMode m_compactionMode = QRCodeCompactionMode::qrmByte;
    QRCodeErrorCorrectionLevel m_errorCorrectionLevel = QRCodeErrorCorrectionLevel::eclM;
    int32_t m_version = 0;
};

} // namespace brindle
