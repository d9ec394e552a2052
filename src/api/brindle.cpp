#include "brindle/brindle.h"

#include "api/symbol_job.h"
#include "api/text_error.h"
#include "api/utf8.h"
#include "barcode/symbology/symbology_catalogue.h"
#include "pdf/pdf_security.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <thread>

namespace brindle {

namespace {

// The shortest text that reads back as value, in the precision it was given in.
template <typename Number> std::string number(Number value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

Error outOfRange(std::string_view setting, std::string_view range, std::string value)
{
    return Error{ErrorCode::optionOutOfRange, std::string(setting) + " must be " + std::string(range),
                 std::string(setting) + " is " + value};
}

template <typename Number>
std::optional<Error> checkNumber(std::string_view setting, Number value, Number low, Number high,
                                 std::string_view range)
{
    // Not a number fails both comparisons, so it is asked for on its own.
    if (std::isnan(value) || value < low || value > high)
        return outOfRange(setting, range, number(value));
    return std::nullopt;
}

template <typename Enum> std::optional<Error> checkEnum(std::string_view setting, Enum value, int count)
{
    const int position = int(value);
    if (position < 0 || position >= count)
        return outOfRange(setting, "one of its " + std::to_string(count) + " values",
                          std::to_string(position));
    return std::nullopt;
}

Error malformedUtf8(std::string_view what, size_t offset)
{
    return Error{ErrorCode::invalidUtf8, "the " + std::string(what) + " is not valid UTF-8",
                 "malformed UTF-8 at byte " + std::to_string(offset + 1)};
}

// Failures of the platform and our own faults as values, like the text's errors.
template <typename T, typename Make> Result<T> guarded(Make make)
{
    try
    {
        return make();
    }
    catch (const std::bad_alloc&)
    {
        return Error{ErrorCode::internal, "out of memory", {}};
    }
    catch (const std::exception& e)
    {
        return Error{ErrorCode::internal, e.what(), {}};
    }
}

// Checks the options and the text, then hands a job for them to make.
template <typename T, typename Make>
Result<T> withJob(std::string_view utf8Text, const Options& options, Make make)
{
    return guarded<T>([&]() -> Result<T> {
        if (std::optional<Error> error = checkOptions(options))
            return *error;
        size_t offset = 0;
        std::optional<std::u16string> text = api::utf8ToUtf16(utf8Text, &offset);
        if (!text)
            return malformedUtf8("text", offset);
        api::SymbolJob job(options, std::move(*text));
        return make(job);
    });
}

} // namespace

SymbologyInfo symbologyInfo(Symbology symbology)
{
    const auto index = size_t(symbology);
    if (index >= symbologyCatalogue.size())
        return {};
    const SymbologyEntry& entry = symbologyCatalogue[index];
    return SymbologyInfo{entry.commandName,        entry.caption,
                         entry.defaultModuleWidth, entry.defaultShowText,
                         entry.settings.fontSize,  entry.settings.wideNarrowRatio,
                         entry.settings.checksum,  entry.settings.characterSet,
                         entry.settings.qrCode};
}

std::optional<Symbology> findSymbology(std::string_view name)
{
    const std::optional<size_t> index = findSymbologyByCommandName(name);
    if (!index)
        return std::nullopt;
    return Symbology(*index);
}

std::optional<Error> checkOptions(const Options& options)
{
    using O = Options;
    if (auto error = checkEnum("symbology", options.symbology, int(symbologyCatalogue.size())))
        return error;
    if (options.moduleWidth)
        if (auto error = checkNumber("moduleWidth", *options.moduleWidth, O::minModuleWidth,
                                     O::maxModuleWidth, "from 1 to 20, or unset for the symbology's default"))
            return error;
    if (auto error = checkEnum("rotation", options.rotation, 4))
        return error;
    if (auto error = checkEnum("fit", options.fit, 4))
        return error;
    if (options.width != 0 || options.height != 0)
    {
        constexpr std::string_view range = "from 1 to 20000, or width and height both 0 for the natural size";
        if (auto error = checkNumber("width", options.width, 1, O::maxPictureSide, range))
            return error;
        if (auto error = checkNumber("height", options.height, 1, O::maxPictureSide, range))
            return error;
    }
    if (auto error =
            checkNumber("fontSize", options.fontSize, O::minFontSize, O::maxFontSize, "from 6 to 30"))
        return error;
    if (auto error = checkNumber("wideNarrowRatio", options.wideNarrowRatio, O::minWideNarrowRatio,
                                 O::maxWideNarrowRatio, "from 2.0 to 3.0"))
        return error;
    if (auto error = checkEnum("characterSet", options.characterSet, 4))
        return error;
    if (auto error = checkEnum("qrMode", options.qrMode, 3))
        return error;
    if (auto error = checkEnum("qrLevel", options.qrLevel, 4))
        return error;
    if (auto error = checkNumber("qrVersion", options.qrVersion, 0, O::maxQrVersion,
                                 "from 1 to 40, or 0 for the automatic choice"))
        return error;
    if (options.quietZone)
        if (auto error = checkNumber("quietZone", *options.quietZone, 0, O::maxQuietZone,
                                     "from 0 to 20 modules, or unset for the symbology's own"))
            return error;
    if (options.dotsPerInch)
        if (auto error = checkNumber("dotsPerInch", *options.dotsPerInch, O::minDotsPerInch,
                                     O::maxDotsPerInch, "from 72 to 2400, or unset for 96"))
            return error;
    return std::nullopt;
}

std::optional<Error> checkPdfOptions(const PdfOptions& options)
{
    const std::pair<const std::optional<std::string>*, std::string_view> texts[] = {
        {&options.title, "title"},
        {&options.author, "author"},
        {&options.subject, "subject"},
        {&options.keywords, "keywords"},
        {&options.creator, "creator"}};
    for (const auto& [text, name] : texts)
    {
        size_t offset = 0;
        if (*text && !api::utf8ToUtf16(**text, &offset))
            return malformedUtf8(name, offset);
    }
    if (auto error =
            checkNumber("jpegQuality", options.jpegQuality, 0, PdfOptions::maxJpegQuality, "from 0 to 100"))
        return error;
    if (auto error = checkEnum("encryption", options.encryption, 3))
        return error;
    const std::pair<const std::string*, std::string_view> passwords[] = {
        {&options.userPassword, "userPassword"}, {&options.ownerPassword, "ownerPassword"}};
    for (const auto& [password, name] : passwords)
    {
        if (password->empty())
            continue;
        if (options.encryption == PdfEncryption::none)
            return Error{ErrorCode::optionOutOfRange, std::string(name) + " needs encryption",
                         "encryption is none: the document would open without it"};
        size_t offset = 0;
        const std::optional<std::u16string> decoded = api::utf8ToUtf16(*password, &offset);
        if (!decoded)
            return malformedUtf8(name, offset);
        if (const size_t refused = pdf::PSPDFSecurityOptions::findRefusedPasswordCharacter(*decoded);
            refused != std::u16string::npos)
            return Error{ErrorCode::optionOutOfRange,
                         std::string(name) + " has a character a PDF password cannot hold",
                         api::refusedPasswordCharacterDetail(*decoded, refused)};
    }
    if (options.permissions)
    {
        if (options.encryption == PdfEncryption::none)
            return Error{ErrorCode::optionOutOfRange, "permissions need encryption",
                         "encryption is none: an unencrypted document allows everything"};
        for (PdfPermission permission : *options.permissions)
            if (auto error = checkEnum("permissions", permission, 6))
                return error;
    }
    return std::nullopt;
}

Result<QrMatrix> encodeQrMatrix(std::string_view utf8Text, const Options& options)
{
    return withJob<QrMatrix>(utf8Text, options, [](api::SymbolJob& job) { return job.qrMatrix(); });
}

Result<LinearPattern> encodeLinearPattern(std::string_view utf8Text, const Options& options)
{
    return withJob<LinearPattern>(utf8Text, options, [](api::SymbolJob& job) { return job.linearPattern(); });
}

Result<Picture> renderPicture(std::string_view utf8Text, const Options& options)
{
    return withJob<Picture>(utf8Text, options, [](api::SymbolJob& job) -> Result<Picture> {
        Result<Bitmap> bitmap = job.picture();
        if (!bitmap)
            return bitmap.error();
        return Picture{bitmap.value().width(), bitmap.value().height(), bitmap.value().pixels()};
    });
}

Result<std::vector<std::uint8_t>> encodePng(std::string_view utf8Text, const Options& options)
{
    return withJob<std::vector<std::uint8_t>>(
        utf8Text, options, [](api::SymbolJob& job) { return job.image(ImageFormat::Png); });
}

Result<std::vector<std::uint8_t>> encodeJpeg(std::string_view utf8Text, const Options& options)
{
    return withJob<std::vector<std::uint8_t>>(
        utf8Text, options, [](api::SymbolJob& job) { return job.image(ImageFormat::Jpeg); });
}

Result<std::vector<std::uint8_t>> encodeBmp(std::string_view utf8Text, const Options& options)
{
    return withJob<std::vector<std::uint8_t>>(
        utf8Text, options, [](api::SymbolJob& job) { return job.image(ImageFormat::Bmp); });
}

Result<std::vector<std::uint8_t>> encodePdf(std::string_view utf8Text, const Options& options,
                                            const PdfOptions& pdf)
{
    return withJob<std::vector<std::uint8_t>>(utf8Text, options,
                                              [&pdf](api::SymbolJob& job) { return job.pdfDocument(pdf); });
}

Result<std::vector<std::uint8_t>> encodeSvg(std::string_view utf8Text, const Options& options)
{
    return withJob<std::vector<std::uint8_t>>(utf8Text, options,
                                              [](api::SymbolJob& job) { return job.svg(); });
}

std::vector<Result<std::vector<std::uint8_t>>> encodeMany(const std::vector<std::string>& utf8Texts,
                                                          const Options& options, FileFormat format,
                                                          const PdfOptions& pdf, unsigned threads)
{
    using Bytes = Result<std::vector<std::uint8_t>>;
    if (std::optional<Error> error = checkEnum("format", format, 5))
        return std::vector<Bytes>(utf8Texts.size(), Bytes(*error));
    const auto encodeOne = [&](const std::string& text) -> Bytes {
        switch (format)
        {
        case FileFormat::png:
            return encodePng(text, options);
        case FileFormat::jpeg:
            return encodeJpeg(text, options);
        case FileFormat::bmp:
            return encodeBmp(text, options);
        case FileFormat::svg:
            return encodeSvg(text, options);
        default:
            return encodePdf(text, options, pdf);
        }
    };
    // Each result is made in its own slot, so the threads share nothing but the next index.
    std::vector<std::optional<Bytes>> made(utf8Texts.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        for (size_t i = next++; i < utf8Texts.size(); i = next++)
            made[i].emplace(encodeOne(utf8Texts[i]));
    };
    if (threads == 0)
        threads = std::max(1u, std::thread::hardware_concurrency());
    {
        std::vector<std::jthread> workers;
        for (size_t i = 1; i < std::min<size_t>(threads, utf8Texts.size()); ++i)
            workers.emplace_back(work);
        work();
    }
    std::vector<Bytes> results;
    results.reserve(made.size());
    for (std::optional<Bytes>& result : made)
        results.push_back(std::move(*result));
    return results;
}

} // namespace brindle
