#include "cli/barcode_job.h"

#include "api/symbol_job.h"
#include "api/text_error.h"
#include "api/utf8.h"
#include "cli/batch.h"
#include "cli/excerpt.h"
#include "cli/input_file.h"
#include "cli/symbol_modules.h"
#include "cli/symbol_notes.h"
#include "cli/terminal_picture.h"
#include "cli/verify.h"
#include "pdf/pdf_security.h"
#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include <brindle/version.h>

#include <algorithm>
#include <iostream>
#include <new>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

namespace brindle::cli {

std::string_view withoutByteOrderMark(std::string_view file)
{
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (file.starts_with(byteOrderMark))
        file.remove_prefix(byteOrderMark.size());
    return file;
}

namespace {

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
        err << "brindleqr: Cannot write \"" << excerpt(e.path()) << "\": ";
        if (!e.folder().empty())
            err << "the folder \"" << excerpt(e.folder()) << "\" is not writable (";
        err << std::system_category().message(e.errorNumber()) << (e.folder().empty() ? "\n" : ")\n");
        return false;
    }
}

// What the tool says about an error of the library: its message and, on a second line, its
// detail; answers the exit status it stands for.
int report(const Error& error, std::ostream& err)
{
    if (error.code == ErrorCode::internal)
    {
        err << "brindleqr: internal error: " << error.message << "\n";
        return exitInternalError;
    }
    err << "brindleqr: " << error.message << "\n";
    if (!error.detail.empty())
        err << "brindleqr: " << error.detail << "\n";
    switch (error.code)
    {
    case ErrorCode::optionOutOfRange:
    case ErrorCode::invalidUtf8:
        return exitBadOption;
    case ErrorCode::noFont:
        return exitCannotWrite;
    default:
        return exitCannotEncode;
    }
}

// Writes the bytes, then says what they lack of what was asked for.
int writeBytes(const Result<std::vector<uint8_t>>& bytes, const Options& options, std::ostream& out,
               std::ostream& err)
{
    if (!bytes)
        return report(bytes.error(), err);
    if (!writeOutput(options, bytes.value(), out, err))
        return exitCannotWrite;
    for (const std::string& warning : bytes.warnings())
        err << "brindleqr: warning: " << warning << "\n";
    return exitWritten;
}

// A pattern or a terminal picture is refused past the modules a picture may have pixels, as a
// picture is: its text takes a few bytes a module.
std::optional<Error> outputTooLarge(std::string_view what, int64_t width, int64_t height)
{
    if (width <= api::maxPicturePixels / std::max<int64_t>(height, 1))
        return std::nullopt;
    return Error{ErrorCode::pictureTooLarge,
                 "the " + std::string(what) + " would be " + std::to_string(width) + " x " +
                     std::to_string(height) + " modules",
                 "it may have at most " + std::to_string(api::maxPicturePixels) +
                     " modules, as a picture has pixels: give a shorter text"};
}

// A linear symbol as one line of its pattern, a QR Code as one line per row of its matrix.
Result<std::vector<uint8_t>> patternText(api::SymbolJob& job)
{
    std::string text;
    if (job.symbology().pattern == SymbolPattern::matrix)
    {
        const Result<QrMatrix> matrix = job.qrMatrix();
        if (!matrix)
            return matrix.error();
        const int size = matrix.value().size;
        text.reserve(size_t(size) * size_t(size + 1));
        for (int row = 0; row < size; ++row)
        {
            for (int column = 0; column < size; ++column)
                text += matrix.value().isDark(column, row) ? '1' : '0';
            text += '\n';
        }
    }
    else
    {
        const Result<LinearPattern> pattern = job.linearPattern();
        if (!pattern)
            return pattern.error();
        if (const std::optional<Error> error =
                outputTooLarge("pattern", int64_t(pattern.value().bits.size()), 1))
            return *error;
        text = pattern.value().bits + '\n';
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The symbol in character cells: a QR Code's modules two cells wide in colours, to come out
// about square, a linear symbol's one cell wide, as its width matters more in a terminal.
int writeTerminalPicture(api::SymbolJob& job, const Options& options, std::ostream& out, std::ostream& err)
{
    BarCode& control = job.control();
    TerminalStyle style;
    style.ansi = options.format == OutputFormat::ansi;
    style.invert = options.invert;
    const bool qr = qrCodeSettingsOf(control.properties().symbology()) != nullptr;
    style.columnsPerModule = style.ansi && qr ? 2 : 1;
    // A linear symbol five lines high either way.
    constexpr int barLines = 5;
    ModuleGrid grid;
    const BarCodeErrorType error = symbolModules(control, style.ansi ? barLines : 2 * barLines, grid);
    if (error != BarCodeErrorType::bceNone)
        return report(job.textError(error), err);
    if (const std::optional<Error> tooLarge =
            outputTooLarge("terminal picture", int64_t(grid.width) * style.columnsPerModule, grid.height))
        return report(*tooLarge, err);
    const std::string text = terminalPicture(grid, style);
    const std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return writeOutput(options, bytes, out, err) ? exitWritten : exitCannotWrite;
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

// The text to encode, from the command line or a file; nullopt after reporting why not.
std::optional<std::u16string> readText(const Options& options, std::istream& in, std::ostream& err)
{
    std::string raw;
    std::string source = "the text";
    InputFile::Read read = InputFile::Read::done;
    if (options.text)
        raw = *options.text;
    else
    {
        InputFile file(*options.textFile, in);
        source = "the text in " + file.name();
        read = file.open() ? file.rest(raw, maxTextBytes) : InputFile::Read::failed;
        if (read == InputFile::Read::failed)
        {
            err << "brindleqr: " << file.error() << "\n";
            return std::nullopt;
        }
    }
    if (read == InputFile::Read::tooLong || raw.size() > maxTextBytes)
    {
        err << "brindleqr: " << source << " is too long: more than " << maxTextBytes
            << " bytes, which no symbol holds\n";
        return std::nullopt;
    }
    const std::string_view given = options.textFile ? withoutByteOrderMark(raw) : std::string_view(raw);
    // A script whose input is /dev/null, or a command before the pipe that failed, gives nothing:
    // no text, rather than a symbol of the empty one.
    if (options.textFileImplied && given.empty())
    {
        err << "brindleqr: no text: standard input was empty\n";
        return std::nullopt;
    }
    size_t offset = 0;
    std::optional<std::u16string> text = api::utf8ToUtf16(given, &offset);
    if (!text)
        err << "brindleqr: the text is not valid UTF-8\nbrindleqr: malformed UTF-8 at byte " << offset + 1
            << "\n";
    return text;
}

// The first line of a password file, without its line end and a byte order mark; nullopt after
// saying why not. role names the password in messages; standardInputTaken is what standard input
// already serves ("the text", "the batch", a password), empty while nothing does.
std::optional<std::string> readPassword(const std::string& path, const std::string& role,
                                        std::string& standardInputTaken, std::istream& in, std::ostream& err)
{
    InputFile file(path, in);
    if (!file.open())
    {
        err << "brindleqr: " << file.error() << "\n";
        return std::nullopt;
    }
    if (file.isStandardInput())
    {
        if (!standardInputTaken.empty())
        {
            err << "brindleqr: " << standardInputTaken << " and " << role
                << " would both be read from standard input: put the password in a file of its own\n";
            return std::nullopt;
        }
        standardInputTaken = role;
    }
    const std::string from = role + " from " + file.name();
    std::string line;
    switch (file.line(line, maxPasswordLineBytes))
    {
    case InputFile::Read::failed:
        err << "brindleqr: " << file.error() << "\n";
        return std::nullopt;
    case InputFile::Read::tooLong:
        err << "brindleqr: " << from << " is too long: its line has more than " << maxPasswordLineBytes
            << " bytes\n";
        return std::nullopt;
    case InputFile::Read::done:
    case InputFile::Read::end:
        break;
    }
    if (line.ends_with('\r'))
        line.pop_back();
    line = std::string(withoutByteOrderMark(line));
    // A pipe or a device that gives nothing is a writer that failed, not a chosen empty password,
    // which would let anyone open the document.
    if (line.empty() && !file.isRegularFile())
    {
        err << "brindleqr: " << from << " is empty: an empty password is read only from a regular file\n";
        return std::nullopt;
    }
    size_t offset = 0;
    const std::optional<std::u16string> password = api::utf8ToUtf16(line, &offset);
    if (!password)
    {
        err << "brindleqr: " << from << " is not valid UTF-8\nbrindleqr: malformed UTF-8 at byte "
            << offset + 1 << "\n";
        return std::nullopt;
    }
    const size_t refused = pdf::PSPDFSecurityOptions::findRefusedPasswordCharacter(*password);
    if (refused != std::u16string::npos)
    {
        err << "brindleqr: " << from << " has a character a PDF password cannot hold\nbrindleqr: "
            << api::refusedPasswordCharacterDetail(*password, refused) << "\n";
        return std::nullopt;
    }
    // A PDF password is one byte a character, and only the first 32 count.
    constexpr size_t pdfPasswordCharacters = 32;
    if (password->size() > pdfPasswordCharacters)
        err << "brindleqr: warning: " << from << " has " << password->size()
            << " characters; a PDF keeps only the first " << pdfPasswordCharacters
            << ", and those alone open the document\n";
    return line;
}

// The library's PDF options for the PDF options given.
brindle::PdfOptions pdfOptions(const PdfOptions& given)
{
    brindle::PdfOptions result;
    result.title = given.title;
    result.author = given.author;
    result.subject = given.subject;
    result.keywords = given.keywords;
    result.creator = given.creator;
    result.compress = given.compress;
    result.embedFonts = given.embedFonts;
    result.cidFonts = given.cidFonts;
    result.jpeg = given.jpeg;
    result.jpegQuality = given.jpegQuality;
    if (!given.encryptBits)
        return result;
    result.encryption = *given.encryptBits == 40 ? PdfEncryption::rc4Key40 : PdfEncryption::rc4Key128;
    result.userPassword = given.userPassword;
    result.ownerPassword = given.ownerPassword;
    result.permissions = given.permissions;
    return result;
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
    Options options = parsed.options;
    if (options.help)
    {
        out << usage();
        return exitWritten;
    }
    if (options.version)
    {
        out << "brindleqr " << brindle::version() << "\n";
        return exitWritten;
    }
    if (!readPasswords(options, in, err))
        return exitBadOption;
    if (options.batch)
        return runBatch(options, in, err);
    return runLabel(options, in, out, err);
}

} // namespace

int runLabel(const Options& options, std::istream& in, std::ostream& out, std::ostream& err)
{
    std::optional<std::u16string> text = readText(options, in, err);
    if (!text)
        return exitBadOption;
    std::optional<brindle::PdfOptions> pdf;
    if (options.format == OutputFormat::pdf)
        pdf = pdfOptions(options.pdf);

    const brindle::Options symbol = libraryOptions(options);
    if (const std::optional<Error> error = checkOptions(symbol))
        return report(*error, err);
    // Loaded before anything is written, so that a missing reader leaves no unverified file.
    std::unique_ptr<BarcodeReader> reader;
    if (options.verify && !(reader = BarcodeReader::load(err)))
        return exitInternalError;

    api::SymbolJob job(symbol, std::move(*text));
    const bool pattern = options.format == OutputFormat::pattern;
    const bool terminal = options.format == OutputFormat::utf8 || options.format == OutputFormat::ansi;
    const bool svg = options.format == OutputFormat::svg;
    // What --verify reads: the pixels an image file holds, the picture an SVG's shapes show when
    // the same options paint it, a PDF's page as a reader draws it.
    Bitmap picture;
    std::vector<uint8_t> document;
    int status = exitWritten;
    if (terminal)
        status = writeTerminalPicture(job, options, out, err);
    else
    {
        Result<std::vector<uint8_t>> bytes = pattern ? patternText(job)
                                             : pdf   ? job.pdfDocument(*pdf)
                                             : svg   ? job.svg()
                                                     : job.image(imageFormat(*options.format));
        status = writeBytes(bytes, options, out, err);
        if (status == exitWritten && reader)
        {
            if (pdf)
                document = std::move(bytes.value());
            else if (svg)
            {
                const Result<Bitmap> painted = job.picture();
                if (painted)
                    picture = painted.value();
            }
            else
                picture = decodeImage(bytes.value());
        }
    }
    if (status != exitWritten)
        return status;
    noteCorrectedText(job.control(), err);
    if (!pattern && !terminal)
        warnAboutNarrowModules(job.control(), err);
    if (pdf)
        warnAboutShrunkModules(job.control(), job.pdfPageScale(), err);
    noteXDimension(options, err);
    if (!reader)
        return exitWritten;
    const bool verified = pdf ? verifyPdf(*reader, job.control(), options, document, pdf->userPassword, err)
                              : verifyPicture(*reader, job.control(), options, picture, err);
    return verified ? exitWritten : exitNotVerified;
}

bool readPasswords(Options& options, std::istream& in, std::ostream& err)
{
    PdfOptions& pdf = options.pdf;
    if (!pdf.userPasswordFile && !pdf.ownerPasswordFile)
        return true;
    const std::optional<std::string>& source = options.batch ? options.batch : options.textFile;
    std::string standardInputTaken;
    if (!options.text && source && readsStandardInput(*source))
        standardInputTaken = options.batch ? "the batch" : "the text";
    const struct
    {
        const std::optional<std::string>* file;
        std::string* password;
        const char* role;
    } passwords[] = {{&pdf.userPasswordFile, &pdf.userPassword, "the user password"},
                     {&pdf.ownerPasswordFile, &pdf.ownerPassword, "the owner password"}};
    for (const auto& [file, password, role] : passwords)
    {
        if (!*file)
            continue;
        std::optional<std::string> read = readPassword(**file, role, standardInputTaken, in, err);
        if (!read)
            return false;
        *password = std::move(*read);
    }
    return true;
}

brindle::Options libraryOptions(const Options& options)
{
    // In the order of the engine's enumerations.
    constexpr Rotation rotations[] = {Rotation::none, Rotation::quarterClockwise,
                                      Rotation::quarterCounterClockwise, Rotation::halfTurn};
    constexpr FitMode fitModes[] = {FitMode::normal, FitMode::stretch, FitMode::proportional, FitMode::fit};
    constexpr Code128Set characterSets[] = {Code128Set::automatic, Code128Set::a, Code128Set::b,
                                            Code128Set::c};
    constexpr QrMode modes[] = {QrMode::numeric, QrMode::alphanumeric, QrMode::byte};
    constexpr QrLevel levels[] = {QrLevel::L, QrLevel::M, QrLevel::Q, QrLevel::H};
    const auto colour = [](Color c) { return RgbColor{redOf(c), greenOf(c), blueOf(c)}; };

    brindle::Options result;
    const SymbologyEntry* symbology = options.symbology ? options.symbology : &symbologyCatalogue.front();
    result.symbology = Symbology(symbology - symbologyCatalogue.data());
    result.moduleWidth = options.moduleWidth;
    result.rotation = rotations[size_t(options.rotation)];
    result.fit = fitModes[size_t(options.fit)];
    result.width = options.width.value_or(0);
    result.height = options.height.value_or(0);
    result.fontSize = options.fontSize;
    result.showText = options.showText;
    result.checksum = options.checksum;
    result.wideNarrowRatio = options.ratio;
    result.characterSet = characterSets[size_t(options.charset)];
    result.qrMode = modes[size_t(options.mode)];
    result.qrLevel = levels[size_t(options.ecc)];
    result.qrVersion = options.qrVersion;
    result.color = colour(options.color);
    result.background = colour(options.background);
    result.quietZone = options.quietZone;
    result.dotsPerInch = options.dotsPerInch;
    return result;
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
        bool inputIsTerminal)
{
    return reportingInternalErrors(err, [&] { return runJob(args, in, out, err, inputIsTerminal); });
}

int reportingInternalErrors(std::ostream& err, const std::function<int()>& job)
{
    // Whatever else goes wrong is ours, not the text's or the file's: status 4, never taken for a
    // text that cannot be encoded.
    try
    {
        return job();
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
