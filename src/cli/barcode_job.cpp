#include "cli/barcode_job.h"

#include "barcode/qrcode/qr_code_generator.h"
#include "barcode/symbology/linear_symbologies.h"
#include "barcode/symbology/one_dimensional_generator.h"
#include "barcode/symbology/qr_code_symbology.h"
#include "cli/excerpt.h"
#include "cli/symbol_modules.h"
#include "cli/symbol_notes.h"
#include "cli/terminal_picture.h"
#include "cli/verify.h"
#include "graphics/canvas.h"
#include "pdf/byte_sink.h"
#include "pdf/pdf_report_export_options.h"
#include "pdf/pdf_report_export_provider.h"
#include "platform/atomic_file.h"
#include "platform/bar_code_image.h"
#include "platform/bar_code_svg.h"
#include "platform/font_engine.h"
#include "platform/image_file.h"
#include "platform/pdf_export.h"
#include "platform/pdf_font_services.h"
#include "printing/bar_code_report_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#ifndef BRINDLE_VERSION
#define BRINDLE_VERSION "unknown"
#endif

namespace brindle::cli {

namespace {

// A picture larger than this would take gigabytes to paint and encode.
constexpr int64_t maxPicturePixels = 100'000'000;
// Pixels added each way to the natural size of a symbol with text on a PDF page.
constexpr int64_t textLineSlack = 2;

std::string narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end()); // the messages are ASCII
}

// Draws nothing: painting the control through it says whether the symbology takes the text,
// as painting the picture would, without making the picture.
class DryRunCanvas final : public StateKeepingCanvas
{
public:
    void fillRect(const Rect&) override {}
    void drawTextLine(int, int, std::u16string_view, const Rect*) override {}
};

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// 0, or the errno that kept the whole of the file from being read into text.
int readFile(const std::string& path, std::string& text)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return errno;
    // A folder opens for reading; only reading it fails, and not on every system.
    struct stat status;
    if (fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode))
        return EISDIR;
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0 && errno != EINTR)
            return errno;
        if (n > 0)
            text.append(buffer, size_t(n));
    }
}

std::optional<std::string> readAll(const std::string& path, std::istream& in, std::string& error)
{
    if (path == "-")
    {
        errno = 0;
        try
        {
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.bad())
                return text;
        }
        catch (const std::ios_base::failure&) // a read error, as from a folder given as input
        {}
        error = std::string("cannot read standard input: ") + std::strerror(errno ? errno : EIO);
        return std::nullopt;
    }
    std::string text;
    if (const int errorNumber = readFile(path, text))
    {
        error = "cannot read '" + excerpt(path) + "': " + std::strerror(errorNumber);
        return std::nullopt;
    }
    return text;
}

BarCodeErrorType linearPattern(CustomBarCodeSymbology& symbology, const std::u16string& text,
                               std::string& result)
{
    auto& generator = dynamic_cast<BarCodeOneDimensionalGenerator&>(symbology.generator());
    const BarCodeErrorType error = generator.calculatePatternText(text, symbology, result);
    if (error == BarCodeErrorType::bceNone)
        result += '\n';
    return error;
}

BarCodeErrorType qrPattern(BarCodeQRCodeSymbology& symbology, const std::u16string& text, std::string& result)
{
    auto& generator = dynamic_cast<BarCodeQRCodeGenerator&>(symbology.generator());
    QRCodeMatrix matrix;
    const BarCodeErrorType error = generator.calculateMatrix(text, symbology, matrix);
    if (error != BarCodeErrorType::bceNone)
        return error;
    const int32_t n = matrix.size();
    result.reserve(size_t(n) * size_t(n + 1));
    for (int32_t row = 0; row < n; ++row)
    {
        for (int32_t column = 0; column < n; ++column)
            result += matrix.isDark(column, row) ? '1' : '0';
        result += '\n';
    }
    return error;
}

BarCodeErrorType patternOf(BarCode& control, const std::u16string& text, std::string& result)
{
    CustomBarCodeSymbology& symbology = *control.properties().symbology();
    symbology.setModuleWidth(control.properties().moduleWidth());
    symbology.setShowText(control.properties().showText());
    symbology.setFitMode(control.properties().fitMode());
    if (auto* qr = dynamic_cast<BarCodeQRCodeSymbology*>(&symbology))
        return qrPattern(*qr, text, result);
    return linearPattern(symbology, text, result);
}

bool writeOutput(const Options& options, std::span<const uint8_t> bytes, std::ostream& out, std::ostream& err)
{
    try
    {
        if (*options.output == "-")
        {
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            out.flush();
            if (!out)
            {
                err << "brindleqr: cannot write to standard output\n";
                return false;
            }
        }
        else
            writeFileAtomically(*options.output, bytes);
        return true;
    }
    catch (const IoError& e)
    {
        // IoError's own message, with no more of the name than a message shows of a value.
        err << "brindleqr: Cannot write \"" << excerpt(e.path())
            << "\": " << std::system_category().message(e.errorNumber()) << "\n";
        return false;
    }
}

ImageFormat imageFormat(OutputFormat format)
{
    switch (format)
    {
    case OutputFormat::jpeg:
        return ImageFormat::Jpeg;
    case OutputFormat::bmp:
        return ImageFormat::Bmp;
    default:
        return ImageFormat::Png;
    }
}

// The file's bytes; nullopt after saying why the picture cannot be had in its format.
std::optional<std::vector<uint8_t>> encodePicture(const Bitmap& bitmap, const Options& options,
                                                  std::ostream& err)
{
    try
    {
        return encodeImage(bitmap, imageFormat(*options.format),
                           options.dotsPerInch.value_or(defaultDotsPerInch));
    }
    catch (const std::invalid_argument& e) // too large for the format: the picture is fine otherwise
    {
        err << "brindleqr: " << e.what() << "\n";
        return std::nullopt;
    }
}

} // namespace

std::optional<std::u16string> utf8ToUtf16(std::string_view text)
{
    std::u16string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const auto byte = [&](size_t k) { return uint8_t(text[k]); };
        const uint8_t lead = byte(i);
        uint32_t cp = 0;
        size_t length = 0;
        uint32_t minimum = 0;
        if (lead < 0x80)
        {
            cp = lead;
            length = 1;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            cp = lead & 0x1F;
            length = 2;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            cp = lead & 0x0F;
            length = 3;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            cp = lead & 0x07;
            length = 4;
            minimum = 0x10000;
        }
        else
            return std::nullopt;
        if (i + length > text.size())
            return std::nullopt;
        for (size_t k = 1; k < length; ++k)
        {
            if ((byte(i + k) & 0xC0) != 0x80)
                return std::nullopt;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            result.push_back(char16_t(0xD800 + (cp >> 10)));
            result.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        }
        else
            result.push_back(char16_t(cp));
        i += length;
    }
    return result;
}

void configureBarCode(BarCode& control, const Options& options, const std::u16string& text)
{
    const bool qr = options.symbology->name == "qrcode";
    control.setFontSize(options.fontSize);
    BarCodeProperties& properties = control.properties();
    properties.beginUpdate();
    properties.setBarCodeSymbologyClassName(options.symbology->className);
    properties.setRotationAngle(options.rotation);
    properties.setFitMode(options.fit);
    CustomBarCodeSymbology* symbology = properties.symbology();
    if (auto* code128 = dynamic_cast<BarCode128Symbology*>(symbology))
        code128->setCharacterSet(options.charset);
    if (options.quietZone)
        symbology->setQuietZone(*options.quietZone);
    if (auto* qrCode = dynamic_cast<BarCodeQRCodeSymbology*>(symbology))
    {
        qrCode->setCompactionMode(options.mode);
        qrCode->setErrorCorrectionLevel(options.ecc);
        qrCode->setVersion(options.qrVersion);
    }
    // As in the window: Code 11 keeps its own ratio and has no check character option.
    if (dynamic_cast<BarCodeInterleaved2Of5Symbology*>(symbology) ||
        dynamic_cast<BarCode39Symbology*>(symbology))
    {
        auto* twoWidth = static_cast<BarCodeITFTypeSymbology*>(symbology);
        twoWidth->setWideNarrowRatio(options.ratio);
        twoWidth->setChecksum(options.checksum);
    }
    control.setText(text);
    properties.setShowText(options.showText.value_or(!qr));
    properties.setModuleWidth(options.moduleWidth.value_or(qr ? 5 : 2));
    properties.setModuleColor(options.color);
    properties.endUpdate();
    control.setBackgroundColor(options.background);
}

namespace {

// The text to encode, from the command line or a file; nullopt after reporting why not.
std::optional<std::u16string> readText(const Options& options, std::istream& in, std::ostream& err)
{
    std::string readError;
    std::optional<std::string> raw = options.text ? options.text : readAll(*options.textFile, in, readError);
    if (!raw)
    {
        err << "brindleqr: " << readError << "\n";
        return std::nullopt;
    }
    // Editors put a byte order mark in front of UTF-8 files; it marks the file, not the text.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (options.textFile && raw->starts_with(byteOrderMark))
        raw->erase(0, byteOrderMark.size());
    std::optional<std::u16string> text = utf8ToUtf16(*raw);
    if (!text)
        err << "brindleqr: the text is not valid UTF-8\n";
    return text;
}

int reportCannotEncode(BarCodeErrorType error, std::ostream& err)
{
    err << "brindleqr: " << narrow(barCodeErrorMessage(error)) << "\n";
    return exitCannotEncode;
}

int writePattern(BarCode& control, const Options& options, std::ostream& out, std::ostream& err)
{
    std::string pattern;
    const BarCodeErrorType error = patternOf(control, control.text(), pattern);
    if (error != BarCodeErrorType::bceNone)
        return reportCannotEncode(error, err);
    const std::span bytes(reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size());
    return writeOutput(options, bytes, out, err) ? exitWritten : exitCannotWrite;
}

// The symbol in character cells: a QR Code's modules two cells wide in colours, to come out
// about square, a linear symbol's one cell wide, as its width matters more in a terminal.
int writeTerminalPicture(BarCode& control, const Options& options, std::ostream& out, std::ostream& err)
{
    TerminalStyle style;
    style.ansi = options.format == OutputFormat::ansi;
    style.invert = options.invert;
    const bool qr = options.symbology->name == "qrcode";
    style.columnsPerModule = style.ansi && qr ? 2 : 1;
    // A linear symbol five lines high either way.
    constexpr int barLines = 5;
    ModuleGrid grid;
    const BarCodeErrorType error = symbolModules(control, style.ansi ? barLines : 2 * barLines, grid);
    if (error != BarCodeErrorType::bceNone)
        return reportCannotEncode(error, err);
    const std::string text = terminalPicture(grid, style);
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return writeOutput(options, bytes, out, err) ? exitWritten : exitCannotWrite;
}

// picture: for --verify, the pixels the written file holds, or for SVG the picture the same
// options paint.
int writePicture(BarCode& control, const Options& options, std::ostream& out, std::ostream& err,
                 Bitmap& picture)
{
    // The natural size is 64-bit and may be far past any picture; divided, not multiplied, so
    // that no product of two such sides can overflow.
    const Size size = options.width ? Size{*options.width, *options.height} : control.contentSize();
    if (size.width <= 0 || size.height <= 0 || size.width > maxPicturePixels / size.height)
    {
        err << "brindleqr: the picture would be " << size.width << " x " << size.height
            << " pixels; give a smaller text, module width or --size\n";
        return exitCannotEncode;
    }
    control.setSize(int32_t(size.width), int32_t(size.height));
    if (options.format == OutputFormat::svg)
    {
        const std::string document =
            renderBarCodeSvg(control, SvgDocumentOptions{options.dotsPerInch.value_or(0)});
        if (control.barCodeErrorType() != BarCodeErrorType::bceNone)
            return reportCannotEncode(control.barCodeErrorType(), err);
        const std::span bytes(reinterpret_cast<const uint8_t*>(document.data()), document.size());
        if (!writeOutput(options, bytes, out, err))
            return exitCannotWrite;
        if (options.verify)
            assignTo(control, picture);
        return exitWritten;
    }
    Bitmap bitmap;
    assignTo(control, bitmap);
    if (control.barCodeErrorType() != BarCodeErrorType::bceNone)
        return reportCannotEncode(control.barCodeErrorType(), err);
    const std::optional<std::vector<uint8_t>> bytes = encodePicture(bitmap, options, err);
    if (!bytes)
        return exitCannotEncode;
    if (!writeOutput(options, *bytes, out, err))
        return exitCannotWrite;
    if (options.verify)
        picture = decodeImage(*bytes);
    return exitWritten;
}

// The first line of a password file, without its line end; nullopt after saying why not.
std::optional<std::u16string> readPassword(const std::string& path, std::istream& in, std::ostream& err)
{
    std::string readError;
    std::optional<std::string> raw = readAll(path, in, readError);
    if (!raw)
    {
        err << "brindleqr: " << readError << "\n";
        return std::nullopt;
    }
    std::string line = raw->substr(0, raw->find('\n'));
    if (line.ends_with('\r'))
        line.pop_back();
    std::optional<std::u16string> password = utf8ToUtf16(line);
    if (!password || !pdf::PSPDFSecurityOptions::isPasswordAcceptable(*password))
    {
        err << "brindleqr: the password in '" << excerpt(path)
            << "' has characters a PDF password cannot hold (only those of Windows code page 1252)\n";
        return std::nullopt;
    }
    return password;
}

pdf::PSPDFDocumentAction documentAction(PdfPermission permission)
{
    switch (permission)
    {
    case PdfPermission::print:
        return pdf::PSPDFDocumentAction::pdaPrint;
    case PdfPermission::edit:
        return pdf::PSPDFDocumentAction::pdaContentEdit;
    case PdfPermission::copy:
        return pdf::PSPDFDocumentAction::pdaContentCopy;
    case PdfPermission::comment:
        return pdf::PSPDFDocumentAction::pdaComment;
    case PdfPermission::assemble:
        return pdf::PSPDFDocumentAction::pdaDocumentAssemble;
    case PdfPermission::printHigh:
        return pdf::PSPDFDocumentAction::pdaPrintHighResolution;
    }
    return pdf::PSPDFDocumentAction::pdaPrint;
}

// The export options the PDF options ask for; false after saying what is wrong with them.
bool pdfSettings(const PdfOptions& given, std::istream& in, std::ostream& err,
                 pdf::PSPDFReportExportOptions& settings)
{
    const std::pair<const std::optional<std::string>*, const char*> texts[] = {{&given.title, "title"},
                                                                               {&given.author, "author"},
                                                                               {&given.subject, "subject"},
                                                                               {&given.keywords, "keywords"},
                                                                               {&given.creator, "creator"}};
    std::u16string converted[5];
    for (size_t i = 0; i < std::size(texts); ++i)
        if (*texts[i].first)
        {
            std::optional<std::u16string> text = utf8ToUtf16(**texts[i].first);
            if (!text)
            {
                err << "brindleqr: the " << texts[i].second << " is not valid UTF-8\n";
                return false;
            }
            converted[i] = std::move(*text);
        }
    if (given.title)
        settings.setTitle(converted[0]);
    if (given.author)
        settings.setAuthor(converted[1]);
    if (given.subject)
        settings.setSubject(converted[2]);
    if (given.keywords)
        settings.setKeywords(converted[3]);
    if (given.creator)
        settings.setCreator(converted[4]);
    settings.setCompressStreams(given.compress);
    settings.setEmbedFonts(given.embedFonts);
    settings.setUseCIDFonts(given.cidFonts);
    settings.setUseJPEGCompression(given.jpeg);
    settings.setJPEGQuality(given.jpegQuality);
    if (!given.encryptBits)
        return true;
    pdf::PSPDFSecurityOptions& security = settings.securityOptions();
    security.setEnabled(true);
    security.setKeyLength(*given.encryptBits == 40 ? pdf::PSPDFEncryptKeyLength::pekl40
                                                   : pdf::PSPDFEncryptKeyLength::pekl128);
    if (given.userPasswordFile)
    {
        const std::optional<std::u16string> password = readPassword(*given.userPasswordFile, in, err);
        if (!password)
            return false;
        security.setUserPassword(*password);
    }
    if (given.ownerPasswordFile)
    {
        const std::optional<std::u16string> password = readPassword(*given.ownerPasswordFile, in, err);
        if (!password)
            return false;
        security.setOwnerPassword(*password);
    }
    if (given.permissions)
    {
        pdf::PSPDFDocumentActions actions;
        for (PdfPermission permission : *given.permissions)
            actions.include(documentAction(permission));
        security.setAllowActions(actions);
    }
    return true;
}

// The window's page: the control at the picture's size in the top-left corner inside the margins
// of the window's page set-up.
int writePdf(BarCode& control, const Options& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    pdf::PSPDFReportExportOptions settings;
    if (!pdfSettings(options.pdf, in, err, settings))
        return exitBadOption;
    Size size = options.width ? Size{*options.width, *options.height} : control.contentSize();
    // The report measures the text line in its finer units, where it can take up to two pixels
    // more than the picture's rounded line; a symbol without that room would be left off the
    // page, so the natural size gets it.
    if (!options.width && control.properties().showText() && size.width > 0 && size.height > 0)
        size = Size{size.width + textLineSlack, size.height + textLineSlack};
    if (size.width <= 0 || size.height <= 0 || size.width > maxPicturePixels / size.height)
    {
        err << "brindleqr: the symbol would be " << size.width << " x " << size.height
            << " pixels; give a smaller text, module width or --size\n";
        return exitCannotEncode;
    }
    control.setSize(int32_t(size.width), int32_t(size.height));
    // Laid out once as the picture would be, so that a text the symbology cannot take is said as
    // for the pictures rather than ending in an empty page.
    DryRunCanvas check;
    if (const BarCodeErrorType error = control.paint(check); error != BarCodeErrorType::bceNone)
        return reportCannotEncode(error, err);

    installPdfFontServices();
    printing::BarCodeReportLink link(&control);
    printing::applyBarCodeLinkSettings(link, printing::mainWindowBarCodeLinkSettings());
    link.restoreFromOriginal();
    try
    {
        if (*options.output == "-")
        {
            pdf::VectorByteSink document;
            exportToPDF(link, document, &settings);
            out.write(reinterpret_cast<const char*>(document.bytes().data()),
                      std::streamsize(document.bytes().size()));
            out.flush();
            if (!out)
            {
                err << "brindleqr: cannot write to standard output\n";
                return exitCannotWrite;
            }
        }
        else
            exportToPDF(link, *options.output, nullptr, &settings);
    }
    catch (const IoError& e)
    {
        err << "brindleqr: Cannot write \"" << excerpt(e.path())
            << "\": " << std::system_category().message(e.errorNumber()) << "\n";
        return exitCannotWrite;
    }
    catch (const pdf::NoPageExportedError& e)
    {
        err << "brindleqr: " << e.what() << "\n";
        return exitCannotEncode;
    }
    return exitWritten;
}

int runJob(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
           bool inputIsTerminal)
{
    const ParseResult parsed = parseCommandLine(args, !inputIsTerminal);
    if (!parsed.error.empty())
    {
        err << "brindleqr: " << parsed.error << "\nTry 'brindleqr --help' for more information.\n";
        return exitBadOption;
    }
    const Options& options = parsed.options;
    if (options.help)
    {
        out << usage();
        return exitWritten;
    }
    if (options.version)
    {
        out << "brindleqr " << BRINDLE_VERSION << "\n";
        return exitWritten;
    }
    const std::optional<std::u16string> text = readText(options, in, err);
    if (!text)
        return exitBadOption;

    // Loaded before anything is written, so that a missing reader leaves no unverified file.
    std::unique_ptr<BarcodeReader> reader;
    if (options.verify && !(reader = BarcodeReader::load(err)))
        return exitInternalError;

    installScreenMetrics(); // opens no font until text is measured
    BarCode control;
    configureBarCode(control, options, *text);
    const bool pattern = options.format == OutputFormat::pattern;
    const bool terminal = options.format == OutputFormat::utf8 || options.format == OutputFormat::ansi;
    Bitmap picture; // what --verify reads
    const int status = pattern    ? writePattern(control, options, out, err)
                       : terminal ? writeTerminalPicture(control, options, out, err)
                       : options.format == OutputFormat::pdf
                           ? writePdf(control, options, in, out, err)
                           : writePicture(control, options, out, err, picture);
    if (status == exitWritten)
    {
        noteCorrectedText(control, err);
        if (!pattern && !terminal)
            warnAboutNarrowModules(control, err);
        noteXDimension(options, err);
    }
    if (status == exitWritten && reader)
    {
        // A PDF is verified by the picture the same options paint, which is what its page shows.
        if (options.format == OutputFormat::pdf)
            assignTo(control, picture);
        return verifyPicture(*reader, control, options, picture, err) ? exitWritten : exitNotVerified;
    }
    return status;
}

} // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal)
{
    // Whatever else goes wrong is ours, not the text's or the file's: status 4, never taken for a
    // text that cannot be encoded.
    try
    {
        return runJob(args, in, out, err, inputIsTerminal);
    }
    catch (const std::bad_alloc&)
    {
        err << "brindleqr: internal error: out of memory\n";
    }
    catch (const std::exception& e)
    {
        err << "brindleqr: internal error: " << e.what() << "\n";
    }
    return exitInternalError;
}

} // namespace brindle::cli
