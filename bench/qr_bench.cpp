// The QR Code generator from text to masked matrix, and the whole paint, at the sizes that
// matter; with libqrencode available, the same texts through libqrencode for comparison.
#include "barcode/qrcode/qr_code_encoder.h"
#include "barcode/qrcode/qr_code_generator.h"
#include "barcode/symbology/bar_code_custom_painter.h"
#include "barcode/symbology/qr_code_symbology.h"

#include <benchmark/benchmark.h>

#ifdef BRINDLE_BENCH_QRENCODE
#include <qrencode.h>
#endif

#include <string>

namespace brindle {
namespace {

using Level = QRCodeErrorCorrectionLevel;

// Byte-mode ASCII text that fills version at level.
std::string fillingText(int32_t version, Level level)
{
    const int32_t bits = qrcode::getCapacity(version, level).dataCodewords * 8 -
                         qrcode::getCharacterCountBits(QRCodeCompactionMode::qrmByte, version) - 4;
    const std::string_view words = "Brindle QR benchmark, 0123456789; ";
    std::string text;
    for (int32_t i = 0; i < bits / 8; ++i)
        text += words[size_t(i) % words.size()];
    return text;
}

void qrMatrix(benchmark::State& state, int32_t version, Level level)
{
    const std::string ascii = fillingText(version, level);
    const std::u16string text(ascii.begin(), ascii.end());
    BarCodeQRCodeSymbology symbology;
    symbology.setErrorCorrectionLevel(level);
    symbology.setVersion(version);
    auto& generator = dynamic_cast<BarCodeQRCodeGenerator&>(symbology.generator());
    QRCodeMatrix matrix;
    for (auto _ : state)
    {
        if (generator.calculateMatrix(text, symbology, matrix) != BarCodeErrorType::bceNone)
        {
            state.SkipWithError("text does not fit");
            break;
        }
        benchmark::DoNotOptimize(matrix.isDark(0, 0));
    }
}

// Counts the rectangles, so that the generator's own work is all there is to measure.
class CountingPainter : public BarCodeCustomPainter
{
public:
    void fillRect(const Rect&, Color) override { ++rectangles; }
    void drawText(const Rect&, const std::u16string&, uint32_t, const Font&) override {}
    int64_t rectangles = 0;
};

void BM_QrPaint(benchmark::State& state)
{
    const int32_t version = int32_t(state.range(0));
    const std::string ascii = fillingText(version, Level::eclM);
    const std::u16string text(ascii.begin(), ascii.end());
    BarCodeQRCodeSymbology symbology;
    symbology.setModuleWidth(2);
    // The text under the symbol would measure fonts, which is not the generator's work.
    symbology.setShowText(false);
    const int32_t side = (version * 4 + 17 + 6) * 2;
    CountingPainter painter;
    for (auto _ : state)
        if (symbology.paint(painter, Rect{0, 0, side, side}, text, Font{}) != BarCodeErrorType::bceNone)
        {
            state.SkipWithError("paint failed");
            break;
        }
    state.counters["rectangles"] =
        benchmark::Counter(double(painter.rectangles), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QrPaint)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

#ifdef BRINDLE_BENCH_QRENCODE
void qrencodeMatrix(benchmark::State& state, int32_t version, Level level)
{
    const std::string text = fillingText(version, level);
    const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    for (auto _ : state)
    {
        QRcode* code =
            QRcode_encodeData(int(text.size()), reinterpret_cast<const unsigned char*>(text.data()), version,
                              levels[size_t(level)]);
        if (code == nullptr || code->version != version)
        {
            QRcode_free(code);
            state.SkipWithError("libqrencode chose another version");
            break;
        }
        benchmark::DoNotOptimize(code->data[0]);
        QRcode_free(code);
    }
}
#endif

const int registered = [] {
    for (int32_t version : {1, 10, 25, 40})
        for (const auto& [level, letter] : {std::pair{Level::eclL, "L"}, std::pair{Level::eclH, "H"}})
        {
            const std::string suffix = "/" + std::to_string(version) + "/" + letter;
            benchmark::RegisterBenchmark(("BM_QrMatrix" + suffix).c_str(), qrMatrix, version, level)
                ->Unit(benchmark::kMicrosecond);
#ifdef BRINDLE_BENCH_QRENCODE
            benchmark::RegisterBenchmark(("BM_QrencodeMatrix" + suffix).c_str(), qrencodeMatrix, version,
                                         level)
                ->Unit(benchmark::kMicrosecond);
#endif
        }
    return 0;
}();

} // namespace
} // namespace brindle
