#pragma once

#include "brindle/brindle.h"

#include "barcode/control/bar_code_properties.h"
#include "barcode/symbology/bar_code_types.h"
#include "barcode/symbology/symbology_catalogue.h"
#include "graphics/color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindle::cli {

enum class OutputFormat
{
    png,
    jpeg,
    bmp,
    pattern,
    pdf,
    svg,
    utf8, // the symbol in Unicode half blocks, for a terminal
    ansi, // the symbol in ANSI background colours, for a terminal
};

// The PDF permissions the tool names, in the order of --help.
using PdfPermission = brindle::PdfPermission;

// What a PDF gets beyond the picture options. Texts are UTF-8 as given.
struct PdfOptions
{
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> subject;
    std::optional<std::string> keywords;
    std::optional<std::string> creator;
    bool compress = false;
    bool embedFonts = true;
    bool cidFonts = true;
    bool jpeg = true;
    int jpegQuality = 90;
    std::optional<int> encryptBits; // 40 or 128
    std::optional<std::string> userPasswordFile;
    std::optional<std::string> ownerPasswordFile;
    // What those files hold, read once for the run before any text (readPasswords).
    std::string userPassword;
    std::string ownerPassword;
    std::optional<std::vector<PdfPermission>> permissions; // all when not given
    // Set when any of the options above was given.
    bool given = false;
};

// The command-line names of the symbologies, in the window's tab order, comma separated.
std::string symbologyNames();

struct Options
{
    const SymbologyEntry* symbology = nullptr; // in symbologyCatalogue
    std::optional<std::string> text;           // UTF-8, as given
    std::optional<std::string> textFile;       // "-" is standard input
    bool textFileImplied = false;              // no TEXT: standard input, which must not be empty
    std::optional<std::string> output;         // "-" is standard output; with batch, a name template
    std::optional<std::string> batch;          // one text per line; "-" is standard input
    bool batchTsv = false;                     // each batch line: text, tab, output name
    std::optional<OutputFormat> format;
    std::optional<int> moduleWidth;
    RotationAngle rotation = RotationAngle::ra0;
    BarCodeFitMode fit = BarCodeFitMode::ifmNormal;
    std::optional<int> width;
    std::optional<int> height;
    int fontSize = 13;
    std::optional<bool> showText;
    bool checksum = true;
    float ratio = 2.0f;
    BarCode128CharacterSet charset = BarCode128CharacterSet::csAuto;
    QRCodeCompactionMode mode = QRCodeCompactionMode::qrmByte;
    QRCodeErrorCorrectionLevel ecc = QRCodeErrorCorrectionLevel::eclM;
    int qrVersion = 0;
    Color color = clBlack;
    Color background = clWhite;
    PdfOptions pdf;
    std::optional<int> quietZone;     // modules on every side; the symbology's own when not given
    std::optional<int> dotsPerInch;   // written into the picture; 96 when not given
    std::optional<double> xDimension; // millimetres; sets moduleWidth at the resolution
    bool verify = false;              // read the written picture back
    bool invert = false;              // terminal output: light modules drawn, for dark terminals
    bool help = false;
    bool version = false;
};

struct ParseResult
{
    Options options;
    std::string error; // empty when the command line is good
};

// args without the program name. Checks every value and the combination of options. Without a
// text, textFromStandardInput reads it from standard input as --text-file - does, except that
// an empty input is no text.
ParseResult parseCommandLine(const std::vector<std::string>& args, bool textFromStandardInput = false);

// Pictures are written at this resolution unless --dpi says otherwise.
constexpr int defaultDotsPerInch = 96;
// The module width in pixels an X-dimension in millimetres takes at a resolution: rounded to
// the nearest, at least 1.
int moduleWidthForXDimension(double millimetres, int dotsPerInch);

// The output format a file name's extension implies, if any.
std::optional<OutputFormat> formatFromExtension(std::string_view path);
// What to say of a path formatFromExtension has no format for.
std::string unknownFormatMessage(std::string_view path);

std::string usage();

} // namespace brindle::cli
