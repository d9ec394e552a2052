#include "cli/symbol_notes.h"

#include "barcode/control/bar_code_view.h"
#include "barcode/symbology/one_dimensional_generator.h"
#include "barcode/symbology/symbology_catalogue.h"
#include "printing/report_units.h"

#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

namespace brindle::cli {

namespace {

std::string narrow(std::u16string_view digits)
{
    return std::string(digits.begin(), digits.end()); // digits only
}

// Millimetres to the micrometre, without trailing zeros.
std::string millimetres(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    std::string text(buffer, end);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    return text + " mm";
}

// The module width the last paint of the control computed, in pixels: the generator's own
// horizontal scale of the rectangle it painted into (turned for the quarter turns) against the
// natural size, measured with the control's font. The generator still holds that paint's
// settings, with the QR Code version fixed and its stretch turned proportional.
float paintedModuleWidth(BarCode& control)
{
    const BarCodeProperties& properties = control.properties();
    CustomBarCodeSymbology& symbology = *properties.symbology();
    CustomBarCodeGenerator& generator = symbology.generator();
    const Rect rect = rotatedPaintRect(properties.rotationAngle(), control.clientRect());
    const std::u16string text = generator.getCorrectedText(control.text());
    const Size needed = generator.calculateContentSize(text, control.font());
    return generator.getHorizontalScale(Size{rect.width(), rect.height()}, needed) *
           float(symbology.moduleWidth());
}

std::string fixed(double value, int decimals)
{
    char shown[32];
    const auto end =
        std::to_chars(shown, shown + sizeof shown, value, std::chars_format::fixed, decimals).ptr;
    return std::string(shown, size_t(end - shown));
}

} // namespace

void noteCorrectedText(BarCode& control, std::ostream& err)
{
    CustomBarCodeSymbology& symbology = *control.properties().symbology();
    const SymbologyEntry* entry = catalogueEntryOf(symbology);
    auto* retail = dynamic_cast<BarCodeOneDimensionalGenerator*>(&symbology.generator());
    if (!entry || !entry->correctsText || !retail)
        return;
    const std::u16string typed = control.text();
    const std::u16string encoded = retail->getEncodedText(retail->getCorrectedText(typed));
    const bool changed =
        encoded != typed && std::u16string_view(encoded).substr(0, encoded.size() - 1) != typed;
    if (changed)
        err << "brindleqr: note: the text is encoded as " << narrow(encoded) << "\n";
}

void warnAboutNarrowModules(BarCode& control, std::ostream& err)
{
    if (control.properties().fitMode() == BarCodeFitMode::ifmNormal)
        return;
    const float moduleWidth = paintedModuleWidth(control);
    if (moduleWidth >= 1.0f)
        return;
    err << "brindleqr: warning: the fit makes the modules " << fixed(moduleWidth, 2)
        << " pixels wide, narrower than one pixel: the symbol will not scan\n";
}

void warnAboutShrunkModules(BarCode& control, double pageScale, std::ostream& err)
{
    // 7.5 mil, the narrowest module most scanners are specified to read.
    constexpr double leastModuleMillimetres = 0.19;
    if (pageScale >= 1)
        return;
    const double onPage = paintedModuleWidth(control) * 25.4 / printing::screenPixelsPerInch * pageScale;
    if (onPage >= leastModuleMillimetres)
        return;
    err << "brindleqr: warning: the symbol is shrunk to " << fixed(pageScale * 100, 1)
        << "% to fit the page, which makes its modules " << millimetres(onPage)
        << " wide, narrower than 0.19 mm (7.5 mil): it may not scan\n";
}

void noteXDimension(const Options& options, std::ostream& err)
{
    if (!options.xDimension || !options.moduleWidth)
        return;
    const int dotsPerInch = options.dotsPerInch.value_or(defaultDotsPerInch);
    const double achieved = *options.moduleWidth * 25.4 / dotsPerInch;
    if (std::fabs(achieved - *options.xDimension) <= 0.05 * *options.xDimension)
        return;
    err << "brindleqr: note: the X-dimension is " << millimetres(achieved) << " (" << *options.moduleWidth
        << (*options.moduleWidth == 1 ? " pixel" : " pixels") << " at " << dotsPerInch << " dpi), not "
        << millimetres(*options.xDimension) << "\n";
}

} // namespace brindle::cli
