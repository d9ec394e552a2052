// What the interface answers instead of a symbol: the control's message with the detail of what is
// wrong, and every setting outside its range refused by name, never clamped.
#include <brindle/brindle.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace brindle {
namespace {

Options with(Symbology symbology, std::function<void(Options&)> change = {})
{
    Options options;
    options.symbology = symbology;
    if (change)
        change(options);
    return options;
}

// A lower-case letter in Code 39, named with its position, from every call that reads the text.
TEST(LibraryErrors, NameTheCharacterASymbologyRefusesAndItsPosition)
{
    const Options code39 = with(Symbology::code39);
    const std::string text = "ABc-12";
    const std::string detail = "the character 'c' at position 3 is not allowed in Code 39";
    const Error errors[] = {encodePng(text, code39).error(), renderPicture(text, code39).error(),
                            encodeLinearPattern(text, code39).error(), encodePdf(text, code39).error()};
    for (const Error& error : errors)
    {
        EXPECT_EQ(error.code, ErrorCode::invalidCharacters);
        EXPECT_EQ(error.message, "Invalid characters in the text");
        EXPECT_EQ(error.detail, detail);
    }
}

TEST(LibraryErrors, CountTheBytesAQrCodeVersionHolds)
{
    const Options version40L = with(Symbology::qrCode, [](Options& o) {
        o.qrVersion = 40;
        o.qrLevel = QrLevel::L;
    });
    const Result<QrMatrix> full = encodeQrMatrix(std::string(2953, 'a'), version40L);
    ASSERT_TRUE(full) << full.error().detail;
    EXPECT_EQ(full.value().size, 177);
    for (const auto& error : {encodeQrMatrix(std::string(2954, 'a'), version40L).error(),
                              encodePng(std::string(2954, 'a'), version40L).error()})
    {
        EXPECT_EQ(error.code, ErrorCode::invalidTextFormat);
        EXPECT_EQ(error.message, "Invalid text format");
        EXPECT_EQ(error.detail,
                  "the text needs 2954 bytes, and version 40-L holds 2953 in byte mode: 1 byte too many");
    }
    // A character of two UTF-8 bytes counts as two.
    EXPECT_TRUE(encodeQrMatrix(std::string(2951, 'a') + "\xC3\xA9", version40L));
    EXPECT_EQ(encodeQrMatrix(std::string(2952, 'a') + "\xC3\xA9", version40L).error().detail,
              "the text needs 2954 bytes, and version 40-L holds 2953 in byte mode: 1 byte too many");
}

struct DetailCase
{
    const char* name;
    Options options;
    std::string text;
    ErrorCode code;
    std::string detail;
};

class LibraryErrorDetails : public ::testing::TestWithParam<DetailCase>
{};

TEST_P(LibraryErrorDetails, SayWhatIsWrong)
{
    const DetailCase& c = GetParam();
    const Result<std::vector<std::uint8_t>> png = encodePng(c.text, c.options);
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error().code, c.code);
    EXPECT_EQ(png.error().detail, c.detail);
}

const std::string automaticTooLong(2954, 'a');

INSTANTIATE_TEST_SUITE_P(
    Texts, LibraryErrorDetails,
    ::testing::Values(
        // Positions count characters as typed, whatever their UTF-8 length.
        DetailCase{"NonAscii", with(Symbology::code39),
                   "A\xC3\xA9"
                   "B\xC3\x84",
                   ErrorCode::invalidCharacters,
                   "the character '\xC3\xA9' (U+00E9) at position 2 is not allowed in Code 39"},
        DetailCase{"AfterAnEmoji", with(Symbology::code93), "\xF0\x9F\x98\x80", ErrorCode::invalidCharacters,
                   "the character '\xF0\x9F\x98\x80' (U+1F600) at position 1 is not allowed in Code 93"},
        DetailCase{"EmojiCountsOnce", with(Symbology::ean13),
                   "1\xF0\x9F\x98\x80"
                   "2x",
                   ErrorCode::invalidCharacters,
                   "the character '\xF0\x9F\x98\x80' (U+1F600) at position 2 is not allowed in EAN-13"},
        DetailCase{"LineBreak", with(Symbology::code39), "AB\nC", ErrorCode::invalidCharacters,
                   "the character U+000A at position 3 is not allowed in Code 39"},
        DetailCase{"Code11Letter", with(Symbology::code11), "12-3A", ErrorCode::invalidCharacters,
                   "the character 'A' at position 5 is not allowed in Code 11"},
        DetailCase{"Code39ExtendedNonAscii", with(Symbology::code39Extended), "Ab\xC3\xBF",
                   ErrorCode::invalidCharacters,
                   "the character '\xC3\xBF' (U+00FF) at position 3 is not allowed in Code 39 Extended"},
        DetailCase{"Code93ExtendedNonAscii", with(Symbology::code93Extended), "\xC2\xA0",
                   ErrorCode::invalidCharacters,
                   "the character '\xC2\xA0' (U+00A0) at position 1 is not allowed in Code 93 Extended"},
        DetailCase{"ItfLetter", with(Symbology::interleaved2of5), "0123O", ErrorCode::invalidCharacters,
                   "the character 'O' at position 5 is not allowed in Interleaved 2 of 5"},
        DetailCase{"MsiSpace", with(Symbology::msi), "12 3", ErrorCode::invalidCharacters,
                   "the character ' ' at position 3 is not allowed in MSI"},
        DetailCase{"Ean8Dash", with(Symbology::ean8), "123-4", ErrorCode::invalidCharacters,
                   "the character '-' at position 4 is not allowed in EAN-8"},
        DetailCase{"UpcALetter", with(Symbology::upcA), "o3600029145", ErrorCode::invalidCharacters,
                   "the character 'o' at position 1 is not allowed in UPC-A"},
        DetailCase{"UpcENumberSystem", with(Symbology::upcE), "5123456", ErrorCode::invalidCharacters,
                   "the character '5' at position 1 is not allowed in UPC-E"},
        // Code 128 calls a character outside its set a format error.
        DetailCase{"Code128SetA",
                   with(Symbology::code128, [](Options& o) { o.characterSet = Code128Set::a; }), "ABc",
                   ErrorCode::invalidTextFormat,
                   "the character 'c' at position 3 is not allowed in Code128 character set A"},
        DetailCase{"Code128NonAscii", with(Symbology::code128), "caf\xC3\xA9", ErrorCode::invalidTextFormat,
                   "the character '\xC3\xA9' (U+00E9) at position 4 is not allowed in Code128"},
        DetailCase{"Code128SetCOdd",
                   with(Symbology::code128, [](Options& o) { o.characterSet = Code128Set::c; }), "12345",
                   ErrorCode::invalidTextFormat,
                   "character set C encodes the digits in pairs, and the text has 5 characters"},
        DetailCase{"QrNumeric", with(Symbology::qrCode, [](Options& o) { o.qrMode = QrMode::numeric; }),
                   "12a", ErrorCode::invalidCharacters,
                   "the character 'a' at position 3 is not allowed in numeric mode"},
        DetailCase{"QrAlphanumeric",
                   with(Symbology::qrCode, [](Options& o) { o.qrMode = QrMode::alphanumeric; }),
                   "HELLO world", ErrorCode::invalidCharacters,
                   "the character 'w' at position 7 is not allowed in alphanumeric mode"},
        DetailCase{"QrDigitsAtVersion1H",
                   with(Symbology::qrCode,
                        [](Options& o) {
                            o.qrMode = QrMode::numeric;
                            o.qrLevel = QrLevel::H;
                            o.qrVersion = 1;
                        }),
                   std::string(18, '7'), ErrorCode::invalidTextFormat,
                   "the text needs 18 digits, and version 1-H holds 17 in numeric mode: 1 digit too many"},
        DetailCase{"QrAutomatic", with(Symbology::qrCode, [](Options& o) { o.qrLevel = QrLevel::L; }),
                   automaticTooLong, ErrorCode::invalidTextFormat,
                   "the text needs 2954 bytes, and the largest version, 40-L, holds 2953 as the automatic "
                   "version counts them: 1 byte too many"},
        // Digits pack tighter than the automatic choice counts them.
        DetailCase{"QrAutomaticDigits",
                   with(Symbology::qrCode,
                        [](Options& o) {
                            o.qrMode = QrMode::numeric;
                            o.qrLevel = QrLevel::L;
                        }),
                   std::string(3000, '1'), ErrorCode::invalidTextFormat,
                   "the text needs 3000 bytes, and the largest version, 40-L, holds 2953 as the automatic "
                   "version counts them: 47 bytes too many; version 40 chosen explicitly holds it in numeric "
                   "mode"},
        DetailCase{"TooSmallAPicture",
                   with(Symbology::qrCode,
                        [](Options& o) {
                            o.width = 10;
                            o.height = 10;
                        }),
                   "Hello", ErrorCode::boundsTooSmall,
                   "the symbol needs 135 x 135 pixels, and the picture is 10 x 10 pixels"},
        DetailCase{"NotUtf8", with(Symbology::qrCode), "ab\xC3\x28", ErrorCode::invalidUtf8,
                   "malformed UTF-8 at byte 3"}),
    [](const auto& info) { return info.param.name; });

TEST(LibraryErrors, AskingTheWrongSymbolNamesTheSymbology)
{
    const Error matrix = encodeQrMatrix("123", with(Symbology::ean8)).error();
    EXPECT_EQ(matrix.code, ErrorCode::optionOutOfRange);
    EXPECT_EQ(matrix.detail, "the symbology is EAN-8");
    EXPECT_EQ(encodeLinearPattern("123", Options{}).error().detail, "the symbology is QR Code");
}

struct RangeCase
{
    const char* name;
    std::function<void(Options&)> change;
    std::string message;
    std::string detail;
};

class LibraryRanges : public ::testing::TestWithParam<RangeCase>
{};

// Refused by the check and by every call, so nothing is drawn from a value other than the one given.
TEST_P(LibraryRanges, AreRefusedNamingTheSettingAndItsRange)
{
    const RangeCase& c = GetParam();
    const Options options = with(Symbology::code39, c.change);
    const std::optional<Error> error = checkOptions(options);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ErrorCode::optionOutOfRange);
    EXPECT_EQ(error->message, c.message);
    EXPECT_EQ(error->detail, c.detail);
    const Result<std::vector<std::uint8_t>> png = encodePng("ABC", options);
    ASSERT_FALSE(png);
    EXPECT_EQ(png.error().message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Options, LibraryRanges,
    ::testing::Values(
        RangeCase{"ModuleWidth0", [](Options& o) { o.moduleWidth = 0; },
                  "moduleWidth must be from 1 to 20, or unset for the symbology's default",
                  "moduleWidth is 0"},
        RangeCase{"ModuleWidth21", [](Options& o) { o.moduleWidth = 21; },
                  "moduleWidth must be from 1 to 20, or unset for the symbology's default",
                  "moduleWidth is 21"},
        RangeCase{"FontSize5", [](Options& o) { o.fontSize = 5; }, "fontSize must be from 6 to 30",
                  "fontSize is 5"},
        RangeCase{"FontSize31", [](Options& o) { o.fontSize = 31; }, "fontSize must be from 6 to 30",
                  "fontSize is 31"},
        RangeCase{"Ratio", [](Options& o) { o.wideNarrowRatio = 3.05f; },
                  "wideNarrowRatio must be from 2.0 to 3.0", "wideNarrowRatio is 3.05"},
        RangeCase{"RatioNaN", [](Options& o) { o.wideNarrowRatio = std::numeric_limits<float>::quiet_NaN(); },
                  "wideNarrowRatio must be from 2.0 to 3.0", "wideNarrowRatio is nan"},
        RangeCase{"QrVersion", [](Options& o) { o.qrVersion = 41; },
                  "qrVersion must be from 1 to 40, or 0 for the automatic choice", "qrVersion is 41"},
        RangeCase{"QrVersionNegative", [](Options& o) { o.qrVersion = -1; },
                  "qrVersion must be from 1 to 40, or 0 for the automatic choice", "qrVersion is -1"},
        RangeCase{"Width", [](Options& o) { o.width = 20001, o.height = 10; },
                  "width must be from 1 to 20000, or width and height both 0 for the natural size",
                  "width is 20001"},
        RangeCase{"HeightMissing", [](Options& o) { o.width = 300; },
                  "height must be from 1 to 20000, or width and height both 0 for the natural size",
                  "height is 0"},
        RangeCase{"Rotation", [](Options& o) { o.rotation = Rotation(4); },
                  "rotation must be one of its 4 values", "rotation is 4"},
        RangeCase{"Symbology", [](Options& o) { o.symbology = Symbology(13); },
                  "symbology must be one of its 13 values", "symbology is 13"},
        RangeCase{"QrLevel", [](Options& o) { o.qrLevel = QrLevel(-1); },
                  "qrLevel must be one of its 4 values", "qrLevel is -1"},
        RangeCase{"QuietZone", [](Options& o) { o.quietZone = 21; },
                  "quietZone must be from 0 to 20 modules, or unset for the symbology's own",
                  "quietZone is 21"},
        RangeCase{"DotsPerInch", [](Options& o) { o.dotsPerInch = 71; },
                  "dotsPerInch must be from 72 to 2400, or unset for 96", "dotsPerInch is 71"}),
    [](const auto& info) { return info.param.name; });

TEST(LibraryRanges, TakeTheirEnds)
{
    const std::function<void(Options&)> ends[] = {
        [](Options& o) { o.moduleWidth = 1; },        [](Options& o) { o.moduleWidth = 20; },
        [](Options& o) { o.fontSize = 6; },           [](Options& o) { o.fontSize = 30; },
        [](Options& o) { o.wideNarrowRatio = 2.0f; }, [](Options& o) { o.wideNarrowRatio = 3.0f; },
        [](Options& o) { o.qrVersion = 40; },         [](Options& o) { o.width = o.height = 20000; },
        [](Options& o) { o.width = o.height = 1; },   [](Options& o) { o.quietZone = 0; },
        [](Options& o) { o.quietZone = 20; },         [](Options& o) { o.dotsPerInch = 72; },
        [](Options& o) { o.dotsPerInch = 2400; },
    };
    for (const auto& end : ends)
        EXPECT_EQ(checkOptions(with(Symbology::qrCode, end)), std::nullopt);
}

TEST(LibraryRanges, PdfOptionsAreCheckedBeforeTheDocumentIsMade)
{
    const struct
    {
        std::function<void(PdfOptions&)> change;
        ErrorCode code;
        std::string message;
        std::string detail = {}; // when it matters
    } cases[] = {
        {[](PdfOptions& p) { p.jpegQuality = 101; }, ErrorCode::optionOutOfRange,
         "jpegQuality must be from 0 to 100"},
        {[](PdfOptions& p) { p.userPassword = "secret"; }, ErrorCode::optionOutOfRange,
         "userPassword needs encryption"},
        {[](PdfOptions& p) { p.permissions = std::vector<PdfPermission>{}; }, ErrorCode::optionOutOfRange,
         "permissions need encryption"},
        {[](PdfOptions& p) {
             p.encryption = PdfEncryption::rc4Key40;
             p.ownerPassword = "\xE6\x97\xA5"; // not in PDFDocEncoding
         },
         ErrorCode::optionOutOfRange, "ownerPassword has a character a PDF password cannot hold",
         "the character at position 1 is not in PDFDocEncoding, the character set of PDF passwords"},
        {[](PdfOptions& p) {
             p.encryption = PdfEncryption::rc4Key128;
             p.userPassword = std::string("\xE2\x82\xAC\xF0\x9F\x98\x80x\0y", 10);
         },
         ErrorCode::optionOutOfRange, "userPassword has a character a PDF password cannot hold",
         "the character at position 2 is not in PDFDocEncoding, the character set of PDF passwords"},
        {[](PdfOptions& p) {
             p.encryption = PdfEncryption::rc4Key128;
             p.userPassword = std::string("\xE2\x82\xACx\0y", 6);
         },
         ErrorCode::optionOutOfRange, "userPassword has a character a PDF password cannot hold",
         "the character at position 3 is a control character, which no password field takes"},
        {[](PdfOptions& p) { p.author = "\xFF"; }, ErrorCode::invalidUtf8, "the author is not valid UTF-8"},
    };
    for (const auto& c : cases)
    {
        PdfOptions pdf;
        c.change(pdf);
        const std::optional<Error> error = checkPdfOptions(pdf);
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(error->message, c.message);
        if (!c.detail.empty())
        {
            EXPECT_EQ(error->detail, c.detail);
        }
        const Result<std::vector<std::uint8_t>> document = encodePdf("Hello", Options{}, pdf);
        ASSERT_FALSE(document);
        EXPECT_EQ(document.error().message, c.message);
    }
}

} // namespace
} // namespace brindle
