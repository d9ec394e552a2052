#include "cli/symbol_notes.h"

#include "barcode/control/bar_code_view.h"
#include "barcode/symbology/one_dimensional_generator.h"
#include "barcode/symbology/symbology_catalogue.h"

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
    const BarCodeProperties& properties = control.properties();
    if (properties.fitMode() == BarCodeFitMode::ifmNormal)
        return;
    // The module width as the paint computed it: the generator's own horizontal scale of the
    // rectangle it painted into (turned for the quarter turns) against the natural size, measured
    // with the control's font. The generator still holds that paint's settings, with the QR Code
    // version fixed and its stretch turned proportional.
    CustomBarCodeSymbology& symbology = *properties.symbology();
    CustomBarCodeGenerator& generator = symbology.generator();
    const Rect rect = rotatedPaintRect(properties.rotationAngle(), control.clientRect());
    const std::u16string text = generator.getCorrectedText(control.text());
    const Size needed = generator.calculateContentSize(text, control.font());
    const float moduleWidth = generator.getHorizontalScale(Size{rect.width(), rect.height()}, needed) *
                              float(symbology.moduleWidth());
    if (moduleWidth >= 1.0f)
        return;
    char shown[32];
    const auto end = std::to_chars(shown, shown + sizeof shown, moduleWidth, std::chars_format::fixed, 2).ptr;
    err << "brindleqr: warning: the fit makes the modules " << std::string_view(shown, size_t(end - shown))
        << " pixels wide, narrower than one pixel: the symbol will not scan\n";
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
