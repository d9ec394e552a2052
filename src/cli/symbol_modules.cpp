#include "cli/symbol_modules.h"

#include "barcode/qrcode/qr_code_generator.h"
#include "barcode/symbology/linear_symbologies.h"
#include "barcode/symbology/one_dimensional_generator.h"
#include "barcode/symbology/qr_code_symbology.h"
#include "graphics/rounding.h"

#include <algorithm>

namespace brindle::cli {

namespace {

// The symbology with the control's settings, as a picture without its text would take them.
CustomBarCodeSymbology& preparedSymbology(BarCode& control)
{
    CustomBarCodeSymbology& symbology = *control.properties().symbology();
    symbology.setModuleWidth(1);
    symbology.setShowText(false);
    symbology.setFitMode(BarCodeFitMode::ifmNormal);
    return symbology;
}

// A linear symbol's elements as widths in modules.
BarCodeErrorType linearWidths(CustomBarCodeSymbology& symbology, const std::u16string& text,
                              std::vector<float>& widths)
{
    auto& generator = dynamic_cast<BarCodeOneDimensionalGenerator&>(symbology.generator());
    std::string pattern;
    const BarCodeErrorType error = generator.calculatePatternText(text, symbology, pattern);
    if (error != BarCodeErrorType::bceNone)
        return error;
    widths.clear();
    if (dynamic_cast<BarCodeITFTypeGenerator*>(&generator))
    {
        const auto* twoWidth = dynamic_cast<const BarCodeITFTypeSymbology*>(&symbology);
        const float ratio =
            twoWidth ? twoWidth->wideNarrowRatio() : BarCodeITFTypeSymbology::maxWideNarrowRatio;
        for (const char element : pattern)
            widths.push_back(element == '1' ? ratio : 1.0f);
        return error;
    }
    // Runs of modules; a pattern begins with a bar.
    char previous = '1';
    float run = 0;
    for (const char module : pattern)
    {
        if (module != previous && run > 0)
        {
            widths.push_back(run);
            run = 0;
        }
        previous = module;
        ++run;
    }
    if (run > 0)
        widths.push_back(run);
    return error;
}

} // namespace

BarCodeErrorType barWidths(BarCode& control, std::vector<float>& widths)
{
    return linearWidths(preparedSymbology(control), control.text(), widths);
}

BarCodeErrorType symbolModules(BarCode& control, int barRows, ModuleGrid& grid)
{
    CustomBarCodeSymbology& symbology = preparedSymbology(control);
    const std::u16string text = control.text();
    if (auto* qr = dynamic_cast<BarCodeQRCodeSymbology*>(&symbology))
    {
        auto& generator = dynamic_cast<BarCodeQRCodeGenerator&>(qr->generator());
        QRCodeMatrix matrix;
        const BarCodeErrorType error = generator.calculateMatrix(text, *qr, matrix);
        if (error != BarCodeErrorType::bceNone)
            return error;
        const CustomBarCodeGenerator::QuietZones zones = generator.quietZones();
        grid.width = zones.left + matrix.size() + zones.right;
        grid.height = zones.top + matrix.size() + zones.bottom;
        grid.dark.assign(size_t(grid.width) * size_t(grid.height), 0);
        for (int32_t row = 0; row < matrix.size(); ++row)
            for (int32_t column = 0; column < matrix.size(); ++column)
                grid.dark[size_t(zones.top + row) * size_t(grid.width) + size_t(zones.left + column)] =
                    matrix.isDark(column, row);
        return error;
    }
    std::vector<float> widths;
    const BarCodeErrorType error = linearWidths(symbology, text, widths);
    if (error != BarCodeErrorType::bceNone)
        return error;
    const CustomBarCodeGenerator::QuietZones zones = symbology.generator().quietZones();
    // Element edges as the picture places them at one pixel a module: summed in single
    // precision, halves rounded up.
    std::vector<uint8_t> columns;
    float edge = float(zones.left);
    columns.assign(size_t(zones.left), 0);
    for (size_t i = 0; i < widths.size(); ++i)
    {
        edge += widths[i];
        columns.resize(size_t(floorToInt(edge + 0.5f)), i % 2 == 0 ? 1 : 0); // bars at even places
    }
    columns.resize(columns.size() + size_t(zones.right), 0);
    grid.width = int(columns.size());
    grid.height = zones.top + barRows + zones.bottom;
    grid.dark.assign(size_t(grid.width) * size_t(grid.height), 0);
    for (int row = zones.top; row < zones.top + barRows; ++row)
        std::copy(columns.begin(), columns.end(),
                  grid.dark.begin() + ptrdiff_t(size_t(row) * columns.size()));
    return error;
}

} // namespace brindle::cli
