#include "cli/verify.h"

#include "barcode/qrcode/utf8_encoder.h"
#include "barcode/symbology/linear_symbologies.h"
#include "barcode/symbology/one_dimensional_generator.h"
#include "cli/excerpt.h"
#include "cli/reader/reader_module.h"
#include "cli/symbol_modules.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace brindle::cli {

namespace {

// What zxing-cpp is asked to look for, by symbology; those it cannot read have no format.
struct ReaderChoice
{
    std::string_view name;
    std::string_view caption;
    const char* format;
};

constexpr ReaderChoice readerChoices[] = {
    {"qrcode", "QR Code", "QRCode"},
    {"code11", "Code 11", nullptr},
    {"code39", "Code 39", "Code39"},
    {"code39ext", "Code 39", "Code39"},
    {"code93", "Code 93", "Code93"},
    {"code93ext", "Code 93", "Code93"},
    {"code128", "Code 128", "Code128"},
    {"ean8", "EAN-8", "EAN8"},
    {"ean13", "EAN-13", "EAN13"},
    {"itf", "Interleaved 2 of 5", "ITF"},
    {"msi", "MSI", nullptr},
    {"upca", "UPC-A", "UPCA"},
    {"upce", "UPC-E", "UPCE"},
};

// zxing-cpp reads Interleaved 2 of 5 from six digits on.
constexpr size_t leastReadableItfDigits = 6;

void onRead(void* context, const char* format, const char* text, size_t length)
{
    auto* reading = static_cast<BarcodeReader::Reading*>(context);
    reading->format = format ? format : "";
    reading->text.assign(text, length);
}

// As zxing-cpp weighs the channels.
std::vector<uint8_t> luminance(const Bitmap& picture)
{
    std::vector<uint8_t> grey(size_t(picture.width()) * size_t(picture.height()));
    const uint8_t* p = picture.pixels().data();
    for (uint8_t& g : grey)
    {
        g = uint8_t((306 * p[0] + 601 * p[1] + 117 * p[2] + 0x200) >> 10);
        p += 3;
    }
    return grey;
}

// Whether a line of pixels (true for dark) crosses bars and spaces of the given widths in
// modules, in either direction: the dark pixels from the first to the last fall into as many
// runs, each nearest to its width among the widths the symbol has, measured in modules of the
// runs' average.
bool lineMatches(const std::vector<uint8_t>& dark, const std::vector<float>& widths,
                 const std::vector<float>& classes)
{
    const auto first = std::find(dark.begin(), dark.end(), 1);
    if (first == dark.end())
        return false;
    const auto last = std::find(dark.rbegin(), dark.rend(), 1).base(); // past the last dark pixel
    std::vector<int> runs;
    for (auto it = first; it != last;)
    {
        const auto end = std::find(it, last, uint8_t(!*it));
        runs.push_back(int(end - it));
        it = end;
    }
    if (runs.size() != widths.size())
        return false;
    float modules = 0;
    for (const float w : widths)
        modules += w;
    const float unit = float(last - first) / modules;
    const auto nearest = [&classes](float measured) {
        return *std::min_element(classes.begin(), classes.end(), [measured](float a, float b) {
            return std::fabs(a - measured) < std::fabs(b - measured);
        });
    };
    const auto matches = [&](bool reversed) {
        for (size_t i = 0; i < runs.size(); ++i)
        {
            const float expected = widths[reversed ? widths.size() - 1 - i : i];
            if (nearest(float(runs[i]) / unit) != expected)
                return false;
        }
        return true;
    };
    return matches(false) || matches(true);
}

// Whether some row or column of the picture crosses the bars of widths.
bool barsMatch(const Bitmap& picture, std::vector<float> widths)
{
    // The gap after a stop character is no space between bars.
    if (widths.size() % 2 == 0)
        widths.pop_back();
    if (widths.empty())
        return false;
    std::vector<float> classes = widths;
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    const std::vector<uint8_t> grey = luminance(picture);
    const auto [darkest, lightest] = std::minmax_element(grey.begin(), grey.end());
    // Bars a scanner cannot tell from the background.
    constexpr int leastContrast = 64;
    if (*lightest - *darkest < leastContrast)
        return false;
    const int threshold = (*darkest + *lightest) / 2;
    const int width = picture.width();
    const int height = picture.height();
    std::vector<uint8_t> line;
    for (int y = 0; y < height; ++y)
    {
        line.resize(size_t(width));
        for (int x = 0; x < width; ++x)
            line[size_t(x)] = grey[size_t(y) * size_t(width) + size_t(x)] < threshold;
        if (lineMatches(line, widths, classes))
            return true;
    }
    for (int x = 0; x < width; ++x)
    {
        line.resize(size_t(height));
        for (int y = 0; y < height; ++y)
            line[size_t(y)] = grey[size_t(y) * size_t(width) + size_t(x)] < threshold;
        if (lineMatches(line, widths, classes))
            return true;
    }
    return false;
}

std::string quoted(const std::string& text)
{
    return "'" + excerpt(text) + "'";
}

} // namespace

std::string BarcodeReader::modulePath()
{
    std::string program(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
    program.resize(length > 0 ? size_t(length) : 0);
    const size_t slash = program.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
    return folder + "/../lib/brindleqr/" BRINDLEQR_READER_MODULE;
}

std::unique_ptr<BarcodeReader> BarcodeReader::load(std::ostream& err)
{
    const std::string path = modulePath();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        const char* reason = dlerror();
        err << "brindleqr: internal error: --verify needs the barcode reader module, which cannot be loaded: "
            << (reason ? reason : path) << "\n";
        return nullptr;
    }
    void* entry = dlsym(module, BRINDLEQR_READ_FUNCTION);
    if (!entry)
    {
        dlclose(module);
        err << "brindleqr: internal error: " << path << " is not the barcode reader module of this version\n";
        return nullptr;
    }
    return std::unique_ptr<BarcodeReader>(new BarcodeReader(module, entry));
}

BarcodeReader::~BarcodeReader()
{
    dlclose(m_module);
}

BarcodeReader::Reading BarcodeReader::read(const Bitmap& picture, const Settings& settings) const
{
    const std::vector<uint8_t> grey = luminance(picture);
    const BrindleqrReadRequest request{
        grey.data(),     picture.width(),         picture.height(),        picture.width(),
        settings.format, settings.code39Extended, settings.code39CheckSum, settings.itfCheckSum};
    Reading reading;
    reading.result = reinterpret_cast<BrindleqrReadFunction>(m_entry)(&request, onRead, &reading);
    return reading;
}

bool verifyPicture(const BarcodeReader& reader, BarCode& control, const Options& options,
                   const Bitmap& picture, std::ostream& err)
{
    const auto* choice =
        std::find_if(std::begin(readerChoices), std::end(readerChoices),
                     [&](const ReaderChoice& c) { return c.name == options.symbology->commandName; });
    if (choice == std::end(readerChoices))
        throw std::logic_error("no reader for the symbology " + std::string(options.symbology->commandName));
    BarcodeReader::Settings settings;
    settings.format = choice->format;
    std::string expected = toUtf8(control.text());
    std::vector<float> widths;
    CustomBarCodeSymbology& symbology = *control.properties().symbology();
    if (auto* generator = dynamic_cast<BarCodeOneDimensionalGenerator*>(&symbology.generator()))
    {
        if (barWidths(control, widths) != BarCodeErrorType::bceNone)
            throw std::logic_error("a symbol that was painted has no pattern");
        const std::u16string corrected = generator->getCorrectedText(control.text());
        const std::u16string encoded = generator->getEncodedText(corrected);
        const auto* twoWidth = dynamic_cast<const BarCodeITFTypeSymbology*>(&symbology);
        const bool checksum = twoWidth && twoWidth->checksum();
        settings.code39Extended = options.symbology->commandName == "code39ext";
        settings.code39CheckSum = checksum && options.symbology->commandName.starts_with("code39");
        settings.itfCheckSum = checksum && options.symbology->commandName == "itf";
        // The retail symbologies and Interleaved 2 of 5 read as their digits, check digit and
        // padding included; the others as the data.
        const bool digits = options.symbology->correctsText || options.symbology->commandName == "itf";
        expected = toUtf8(digits ? encoded : corrected);
        if (options.symbology->commandName == "itf" && encoded.size() < leastReadableItfDigits)
            settings.format = nullptr;
    }
    if (!settings.format)
    {
        if (barsMatch(picture, widths))
            return true;
        err << "brindleqr: verify: no row or column of the picture crosses the bars of the "
            << choice->caption << " symbol\n";
        return false;
    }
    const BarcodeReader::Reading reading = reader.read(picture, settings);
    if (reading.result < 0)
        throw std::runtime_error("the barcode reader failed: " + reading.text);
    if (reading.result == 0)
    {
        err << "brindleqr: verify: no " << choice->caption << " symbol could be read from the picture\n";
        return false;
    }
    if (reading.text != expected)
    {
        err << "brindleqr: verify: the picture reads as " << quoted(reading.text) << ", not "
            << quoted(expected) << "\n";
        return false;
    }
    return true;
}

} // namespace brindle::cli
