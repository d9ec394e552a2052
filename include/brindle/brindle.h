#pragma once

// BrindleQR as a library: a text and typed options in, a symbol, a picture or a file's bytes out.
// The pictures are the pixels the brindleqr tool writes for the same options, and a text the
// symbology cannot take comes back as an error value, never as an exception.
//
// Texts are UTF-8. The calls keep no state between them, but they share the process's font
// engine and PDF font services: make one call at a time.

#include <brindle/export.h>
#include <brindle/version.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace brindle {

// The thirteen symbologies, in the order of the window's tabs.
enum class Symbology
{
    qrCode,
    code11,
    code39,
    code39Extended,
    code93,
    code93Extended,
    code128,
    ean8,
    ean13,
    interleaved2of5,
    msi,
    upcA,
    upcE,
};

// How the picture is turned; the window's list calls a quarter turn clockwise "-90".
enum class Rotation
{
    none,
    quarterClockwise,
    quarterCounterClockwise,
    halfTurn,
};

// How the symbol is scaled into a picture of a given size.
enum class FitMode
{
    normal,       // the module width as set, centred
    stretch,      // each direction on its own, so a linear symbol may be distorted (QR Code stays square)
    proportional, // both directions by the smaller factor, up or down
    fit,          // like proportional, but never enlarged
};

enum class Code128Set
{
    automatic,
    a,
    b,
    c,
};

enum class QrMode
{
    numeric,
    alphanumeric, // digits, upper-case letters, space and $ % * + - . / :
    byte,         // the text's UTF-8 bytes
};

enum class QrLevel
{
    L,
    M,
    Q,
    H,
};

struct RgbColor
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const RgbColor& a, const RgbColor& b)
    {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    friend bool operator!=(const RgbColor& a, const RgbColor& b) { return !(a == b); }
};

// Everything a symbol and its picture depend on. A setting that the symbology does not take is
// ignored (symbologyInfo says which it takes). checkOptions refuses a value outside its range:
// nothing is clamped.
struct Options
{
    static constexpr int minModuleWidth = 1;
    static constexpr int maxModuleWidth = 20;
    static constexpr int minFontSize = 6;
    static constexpr int maxFontSize = 30;
    static constexpr int maxPictureSide = 20000;
    static constexpr float minWideNarrowRatio = 2.0f;
    static constexpr float maxWideNarrowRatio = 3.0f;
    static constexpr int maxQrVersion = 40;
    static constexpr int maxQuietZone = 20;
    static constexpr int minDotsPerInch = 72;
    static constexpr int maxDotsPerInch = 2400;

    Symbology symbology = Symbology::qrCode;
    // Pixels per module (per narrow element of the two-width symbologies), 1..20; unset, the
    // symbology's default (5 for QR Code, 2 for the others).
    std::optional<int> moduleWidth;
    Rotation rotation = Rotation::none;
    FitMode fit = FitMode::normal;
    // The picture's size in pixels, each 1..20000; both 0 for the natural size of the symbol and
    // its text.
    int width = 0;
    int height = 0;
    // Of the human-readable text, 6..30 points at 96 dots per inch.
    int fontSize = 13;
    // Whether the human-readable text is drawn; unset, the symbology's default (off for QR Code).
    std::optional<bool> showText;
    // Code 39, Code 39 Extended and Interleaved 2 of 5: the check character, and the width of a
    // wide element in narrow ones, 2.0..3.0.
    bool checksum = true;
    float wideNarrowRatio = 2.0f;
    Code128Set characterSet = Code128Set::automatic;
    QrMode qrMode = QrMode::byte;
    QrLevel qrLevel = QrLevel::M;
    // 1..40, or 0 for the first version whose byte-mode capacity holds the text's UTF-8 bytes,
    // whatever the mode (a numeric or alphanumeric text may get a larger version than it needs).
    int qrVersion = 0;
    RgbColor color{0, 0, 0};
    RgbColor background{255, 255, 255};
    // The light margin around the symbol in modules, 0..20, the same on every side; unset, the
    // symbology's own (3 modules around a QR Code, the standards' side zones of a linear symbol).
    std::optional<int> quietZone;
    // The resolution the files claim, 72..2400 dots per inch; unset, 96 (and an SVG sized in
    // pixels rather than millimetres).
    std::optional<int> dotsPerInch;
};

enum class ErrorCode
{
    optionOutOfRange,  // a setting outside its range, or a call the symbology has no answer for
    invalidUtf8,       // the text (or a PDF text) is not valid UTF-8
    invalidCharacters, // the symbology refuses a character of the text
    invalidTextFormat, // the text does not fit the symbology's format (length, capacity)
    boundsTooSmall,    // the picture's size cannot hold the symbol
    pictureTooLarge,   // the picture would be too large to make, or to store in the file format
    internal,          // a fault of the library, or too little memory
    noFont,            // no font is installed to draw the human-readable text of a picture with
};

struct Error
{
    ErrorCode code = ErrorCode::internal;
    // For the text's errors the message the barcode control shows in place of the symbol
    // ("Invalid characters in the text"); otherwise what went wrong.
    std::string message;
    // What exactly: the character refused and its position (1-based, in characters), how many
    // bytes the text needs against what the QR Code version holds, the setting and its range.
    // May be empty.
    std::string detail;
};

// A value or the error that kept it from being made.
template <typename T> class Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(T value, std::vector<std::string> warnings)
        : m_state(std::in_place_index<0>, std::move(value)), m_warnings(std::move(warnings))
    {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const noexcept { return m_state.index() == 0; }
    // Throw std::bad_variant_access when the result is the other one.
    const T& value() const& { return std::get<0>(m_state); }
    T& value() & { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const Error& error() const { return std::get<1>(m_state); }
    // What the value lacks of what was asked for, though it was made all the same, one sentence
    // each: a PDF font only named rather than embedded, and why; characters a PDF font shows as
    // "?". Mostly empty, and always for an error.
    const std::vector<std::string>& warnings() const noexcept { return m_warnings; }

private:
    std::variant<T, Error> m_state;
    std::vector<std::string> m_warnings;
};

// What a symbology is called and which settings it takes.
struct SymbologyInfo
{
    std::string_view name;    // on the tool's command line: "qrcode", "code39ext", ...
    std::string_view caption; // on the window's tab: "QR Code", "Code 39 Extended", ...
    int defaultModuleWidth = 2;
    bool defaultShowText = true;
    bool takesFontSize = false; // EAN and UPC size their digits themselves
    bool takesWideNarrowRatio = false;
    bool takesChecksum = false;
    bool takesCharacterSet = false;
    bool takesQrOptions = false; // qrMode, qrLevel, qrVersion
};

// A QR Code's modules, without the quiet zone.
struct QrMatrix
{
    int version = 0; // 1..40
    int size = 0;    // modules a side, 4 x version + 17
    // size x size entries, row by row from the top, 1 for a dark module.
    std::vector<std::uint8_t> modules;

    bool isDark(int column, int row) const
    {
        return modules[std::size_t(row) * std::size_t(size) + std::size_t(column)] != 0;
    }
};

// A linear symbol as "0" and "1", start and stop included, no quiet zones.
struct LinearPattern
{
    enum class Kind
    {
        modules,  // one entry a module, "1" dark
        elements, // bars and spaces alternating from a bar, "1" wide and "0" narrow (Code 11,
                  // Code 39, Code 39 Extended, Interleaved 2 of 5)
    };
    Kind kind = Kind::modules;
    std::string bits;
};

// A painted picture: 3 bytes a pixel (red, green, blue), rows from the top, no padding.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

enum class PdfPermission
{
    print,
    edit,
    copy,
    comment,
    assemble,
    printHigh,
};

enum class PdfEncryption
{
    none,
    rc4Key40,
    rc4Key128,
};

// The document beyond its page. Texts are UTF-8; passwords hold only characters of
// PDFDocEncoding, which PDF passwords are made of (Latin-1 letters and signs, the euro sign, the
// typographic quotes and dashes, ™, Œ, Š, Ž and a few more), and no control characters.
struct PdfOptions
{
    static constexpr int maxJpegQuality = 100;

    // Unset: the title "NewReport", the creator the login name, the others empty.
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> subject;
    std::optional<std::string> keywords;
    std::optional<std::string> creator;
    bool compress = false;  // Flate-compress the page content and fonts
    bool embedFonts = true; // else the font is only named
    bool cidFonts = true;   // else simple single-byte fonts
    bool jpeg = true;       // JPEG-compress pictures
    int jpegQuality = 90;   // 0..100
    PdfEncryption encryption = PdfEncryption::none;
    std::string userPassword;  // opens the document
    std::string ownerPassword; // gives full access
    // What an encrypted document allows; unset, everything.
    std::optional<std::vector<PdfPermission>> permissions;
};

// Its entry; a value outside the enumeration gets an empty one.
BRINDLE_API SymbologyInfo symbologyInfo(Symbology symbology);
// By the tool's name, in any case ("EAN13" finds Symbology::ean13).
BRINDLE_API std::optional<Symbology> findSymbology(std::string_view name);

// The first setting outside its range, as optionOutOfRange naming the setting and its range.
BRINDLE_API std::optional<Error> checkOptions(const Options& options);
BRINDLE_API std::optional<Error> checkPdfOptions(const PdfOptions& options);

// The symbol itself. encodeQrMatrix answers optionOutOfRange for a linear symbology and
// encodeLinearPattern for QR Code. The picture settings play no part.
BRINDLE_API Result<QrMatrix> encodeQrMatrix(std::string_view utf8Text, const Options& options);
BRINDLE_API Result<LinearPattern> encodeLinearPattern(std::string_view utf8Text, const Options& options);

// The picture at the options' size, or at the natural size of the symbol and its text; at most
// 100,000,000 pixels.
BRINDLE_API Result<Picture> renderPicture(std::string_view utf8Text, const Options& options);
// The picture as a file's bytes: PNG in its smallest lossless form, baseline JPEG (quality 90, no
// chroma subsampling), 24-bit BMP; all at 96 dots per inch.
BRINDLE_API Result<std::vector<std::uint8_t>> encodePng(std::string_view utf8Text, const Options& options);
BRINDLE_API Result<std::vector<std::uint8_t>> encodeJpeg(std::string_view utf8Text, const Options& options);
BRINDLE_API Result<std::vector<std::uint8_t>> encodeBmp(std::string_view utf8Text, const Options& options);
// A one-page PDF: the window's page (8.3 x 11.7 inches, half-inch margins) with the symbol at the
// picture's size in the top-left corner inside the margins; at the natural size it gets two
// pixels more each way when it shows its text, room the printed text line can need.
BRINDLE_API Result<std::vector<std::uint8_t>> encodePdf(std::string_view utf8Text, const Options& options,
                                                        const PdfOptions& pdf = {});

// The picture's geometry as an SVG document: the dark modules and bars as one path of
// horizontal runs, the human-readable text as text in the picture's font family and size; the
// picture's pixels are its user units, its width and height in millimetres when
// options.dotsPerInch is set.
BRINDLE_API Result<std::vector<std::uint8_t>> encodeSvg(std::string_view utf8Text, const Options& options);

// The file formats of encodeMany.
enum class FileFormat
{
    png,
    jpeg,
    bmp,
    pdf,
    svg,
};

// One encodePng, encodeJpeg, encodeBmp, encodePdf or encodeSvg call for each text, made on all cores (or on
// threads threads), the results in the order of the texts: a text that fails has its error in
// its place and the others are made all the same.
BRINDLE_API std::vector<Result<std::vector<std::uint8_t>>>
encodeMany(const std::vector<std::string>& utf8Texts, const Options& options, FileFormat format,
           const PdfOptions& pdf = {}, unsigned threads = 0);

} // namespace brindle
