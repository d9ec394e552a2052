#include "linear_decode_support.h"
#include "linear_test_support.h"
#include "support/fake_text_metrics.h"
#include "support/recording_painter.h"

#include "barcode/symbology/itf_msi_code11_generators.h"
#include "barcode/symbology/linear_symbologies.h"

#include <gtest/gtest.h>

#include <array>

namespace brindle::test {
namespace {

enum class Kind
{
    itf,
    msi,
    code11,
};

class NumericTest : public ::testing::Test
{
protected:
    CustomBarCodeSymbology& symbologyOf(Kind kind)
    {
        switch (kind)
        {
        case Kind::itf:
            return itf;
        case Kind::msi:
            return msi;
        case Kind::code11:
            break;
        }
        return code11;
    }

    // The text drawn under the bars.
    std::u16string shownText(CustomBarCodeSymbology& symbology, const std::u16string& text)
    {
        symbology.setModuleWidth(1);
        testing::RecordingPainter painter;
        EXPECT_EQ(symbology.paint(painter, Rect{0, 0, 1000, 100}, text, Font{}), BarCodeErrorType::bceNone);
        return painter.texts.size() == 1 ? painter.texts[0].text : u"<not drawn once>";
    }

    testing::FakeScreenMetrics metrics; // 1 px a character per point, lines 1.5 x the size
    BarCodeInterleaved2Of5Symbology itf;
    BarCodeMSISymbology msi;
    BarCode11Symbology code11;
};

// --- Interleaved 2 of 5 ----------------------------------------------------------------------

struct ItfCase
{
    bool checksum;
    std::u16string text;
    std::u16string encoded;
};

class Interleaved2Of5EncodingTest : public NumericTest, public ::testing::WithParamInterface<ItfCase>
{};

TEST_P(Interleaved2Of5EncodingTest, AddsTheCheckDigitBeforeEvening)
{
    itf.setChecksum(GetParam().checksum);
    EXPECT_EQ(shownText(itf, GetParam().text), GetParam().encoded);
}

// Weights 3, 1, 3, .. from the right: 1234567 sums to 60, check 0; 123456 to 45, check 5.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Interleaved2Of5EncodingTest,
                         ::testing::Values(ItfCase{true, u"1234567", u"12345670"},
                                           ItfCase{true, u"123456", u"01234565"},
                                           ItfCase{false, u"1234567", u"01234567"},
                                           ItfCase{false, u"123456", u"123456"}, ItfCase{true, u"", u"00"},
                                           ItfCase{false, u"", u""}));

TEST_F(NumericTest, Interleaved2Of5PairsBarsWithSpacesBetweenStartAndStop)
{
    itf.setChecksum(false);
    // 1 is wide-narrow-narrow-narrow-wide in the bars, 2 narrow-wide-narrow-narrow-wide in the spaces.
    EXPECT_EQ(patternOf(itf, u"12"), "0000"
                                     "1001000011"
                                     "100");
    itf.setChecksum(true);
    // The empty text becomes 00.
    EXPECT_EQ(patternOf(itf, u""), "0000"
                                   "0000111100"
                                   "100");
}

// --- MSI -------------------------------------------------------------------------------------

// Each digit as four bits, most significant first, "100" for 0 and "110" for 1.
constexpr std::array<const char*, 10> msiDigits{
    "100100100100", "100100100110", "100100110100", "100100110110", "100110100100",
    "100110100110", "100110110100", "100110110110", "110100100100", "110100100110",
};

std::string msiSymbol(const std::string& digits)
{
    std::string result = "110";
    for (char d : digits)
        result += msiDigits[size_t(d - '0')];
    return result + "1001";
}

struct MsiCase
{
    std::u16string text;
    std::string encoded;
};

class MsiEncodingTest : public NumericTest, public ::testing::WithParamInterface<MsiCase>
{};

TEST_P(MsiEncodingTest, AppendsTheLuhnCheckDigitAndShowsIt)
{
    EXPECT_EQ(patternOf(msi, GetParam().text), msiSymbol(GetParam().encoded));
    EXPECT_EQ(shownText(msi, GetParam().text), u16(GetParam().encoded));
}

// From the right every other digit doubled, digits of the double summed: 1234567 gives
// 5 + 6 + 1 + 4 + 6 + 2 + 2 = 26, check 4; 9 gives 18 -> 9, check 1.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, MsiEncodingTest,
                         ::testing::Values(MsiCase{u"1234567", "12345674"}, MsiCase{u"9", "91"},
                                           MsiCase{u"80", "802"}, MsiCase{u"", "0"}));

// --- Code 11 ---------------------------------------------------------------------------------

// Five elements and the narrow gap, by value; 10 is the dash.
constexpr std::array<const char*, 11> code11Characters{
    "000010", "100010", "010010", "110000", "001010", "101000",
    "011000", "000110", "100100", "100000", "001000",
};

std::string code11Symbol(const std::string& characters)
{
    std::string result = "001100";
    for (char c : characters)
        result += code11Characters[c == '-' ? 10 : size_t(c - '0')];
    return result + "001100";
}

struct Code11Case
{
    const char* name;
    std::u16string text;
    std::string encoded;
};

void PrintTo(const Code11Case& c, std::ostream* os)
{
    *os << c.name;
}

class Code11EncodingTest : public NumericTest, public ::testing::WithParamInterface<Code11Case>
{};

TEST_P(Code11EncodingTest, AppendsCAndFromTenCharactersKButShowsTheTextAsTyped)
{
    EXPECT_EQ(patternOf(code11, GetParam().text), code11Symbol(GetParam().encoded));
    EXPECT_EQ(shownText(code11, GetParam().text), GetParam().text);
}

// C weighs 1..10 and K 1..9 from the right, modulo 11, 10 written "-".
// 123-45: C = 5 + 8 + 30 + 12 + 10 + 6 = 71 -> 5.
// 0123456789: C = 165 -> 0; K over 01234567890 = 201 -> 3.
// 12345678901: C = 246 -> 4 (the eleventh weight is 1 again); K = 252 -> 10, "-".
INSTANTIATE_TEST_SUITE_P(WorkedExamples, Code11EncodingTest,
                         ::testing::Values(Code11Case{"WithDash", u"123-45", "123-455"},
                                           Code11Case{"NineCharactersOnlyC", u"123456789", "1234567890"},
                                           Code11Case{"TenCharactersCAndK", u"0123456789", "012345678903"},
                                           Code11Case{"ElevenCharactersKIsDash", u"12345678901",
                                                      "12345678901"
                                                      "4-"},
                                           Code11Case{"CheckValueTen", u"-", "--"},
                                           Code11Case{"Empty", u"", "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Shared ----------------------------------------------------------------------------------

struct WidthCase
{
    const char* name;
    Kind kind;
    std::u16string text;
    int32_t width;
};

void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumericWidthTest : public NumericTest, public ::testing::WithParamInterface<WidthCase>
{};

TEST_P(NumericWidthTest, NaturalWidthFollowsTheQuietZonesAndTheRatioOfTheSettings)
{
    CustomBarCodeSymbology& symbology = symbologyOf(GetParam().kind);
    symbology.setModuleWidth(1);
    symbology.setShowText(false);
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(symbology.calculateSize(GetParam().text, Font{}, width, height), BarCodeErrorType::bceNone);
    EXPECT_EQ(width, GetParam().width);
    EXPECT_EQ(height, 32);
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, NumericWidthTest,
    ::testing::Values(
        // "00" at ratio 3: 12 narrow + 5 wide elements + 20 quiet = 47, plus 1.
        WidthCase{"Interleaved2Of5", Kind::itf, u"", 48},
        // "1" and its check digit 8: 3 + 2 x 12 + 4 modules and 2 x 2 quiet.
        WidthCase{"Msi", Kind::msi, u"1", 35},
        // "0" at ratio 2, which the Code 11 settings set: 13 narrow + 5 wide + 4 quiet = 27, plus 1.
        WidthCase{"Code11", Kind::code11, u"", 28}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NumericTest, MsiNaturalWidthWidensToTheShownText)
{
    msi.setModuleWidth(1);
    Font font;
    font.size = 20; // "12345674" is 160 px; the symbol 103 + 4 modules
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_EQ(msi.calculateSize(u"1234567", font, width, height), BarCodeErrorType::bceNone);
    EXPECT_EQ(width, 160);
}

struct InvalidCase
{
    const char* name;
    Kind kind;
    std::u16string text;
};

void PrintTo(const InvalidCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumericValidationTest : public NumericTest, public ::testing::WithParamInterface<InvalidCase>
{};

TEST_P(NumericValidationTest, RefusesInvalidCharactersAndDrawsNothing)
{
    CustomBarCodeSymbology& symbology = symbologyOf(GetParam().kind);
    symbology.setModuleWidth(1);
    testing::RecordingPainter painter;
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_EQ(symbology.calculateSize(GetParam().text, Font{}, width, height),
              BarCodeErrorType::bceInvalidCharacters);
    EXPECT_EQ(symbology.paint(painter, Rect{0, 0, 1000, 200}, GetParam().text, Font{}),
              BarCodeErrorType::bceInvalidCharacters);
    EXPECT_TRUE(painter.untouched());
    EXPECT_EQ(width, -1);
    EXPECT_EQ(height, -1);
}

// The neighbours of the allowed characters, and digits of other scripts.
INSTANTIATE_TEST_SUITE_P(Characters, NumericValidationTest,
                         ::testing::Values(InvalidCase{"ItfSlash", Kind::itf, u"12/"},
                                           InvalidCase{"ItfColon", Kind::itf, u":"},
                                           InvalidCase{"ItfDash", Kind::itf, u"12-34"},
                                           InvalidCase{"MsiSpace", Kind::msi, u"12 3"},
                                           InvalidCase{"MsiArabicIndicDigit", Kind::msi, u"\u0663"},
                                           InvalidCase{"Code11Comma", Kind::code11, u"1,2"},
                                           InvalidCase{"Code11Dot", Kind::code11, u"1.2"},
                                           InvalidCase{"Code11FullwidthDigit", Kind::code11, u"\uff11"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- zxing-cpp reads Interleaved 2 of 5 ------------------------------------------------------

struct ItfRoundTripCase
{
    const char* name;
    bool checksum;
    float ratio;
    std::u16string text;
    std::string expected; // every encoded digit, check digit and leading zero included
};

void PrintTo(const ItfRoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class Interleaved2Of5RoundTripTest : public NumericTest,
                                     public ::testing::WithParamInterface<ItfRoundTripCase>
{};

TEST_P(Interleaved2Of5RoundTripTest, ZXingReadsTheDigitsAndAcceptsTheCheckDigit)
{
    const ItfRoundTripCase& c = GetParam();
    itf.setChecksum(c.checksum);
    itf.setWideNarrowRatio(c.ratio);
    itf.setModuleWidth(2);
    EXPECT_EQ(paintAndDecode(itf, c.text, ZXing::BarcodeFormat::ITF, roomFor(itf, c.text), c.checksum),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Interleaved2Of5RoundTripTest,
    ::testing::Values(ItfRoundTripCase{"CheckDigitRatio3", true, 3.0f, u"1234567", "12345670"},
                      ItfRoundTripCase{"CheckDigitAndZeroRatio2", true, 2.0f, u"123456", "01234565"},
                      ItfRoundTripCase{"LeadingZeroRatio25", false, 2.5f, u"9876543", "09876543"},
                      ItfRoundTripCase{"AllDigits", false, 3.0f, u"01234567890123456789",
                                       "01234567890123456789"},
                      ItfRoundTripCase{"LongWithCheckDigit", true, 2.2f, u"0000123456789", "00001234567895"}),
    [](const auto& info) { return std::string(info.param.name); });

class Interleaved2Of5FitTest : public NumericTest, public ::testing::WithParamInterface<FitCase>
{};

TEST_P(Interleaved2Of5FitTest, ZXingReadsTheFittedSymbol)
{
    itf.setModuleWidth(3);
    itf.setWideNarrowRatio(2.5f);
    itf.setFitMode(GetParam().fitMode);
    EXPECT_EQ(paintAndDecode(itf, u"24680135", ZXing::BarcodeFormat::ITF,
                             scaled(roomFor(itf, u"24680135"), GetParam()), true),
              "0246801355");
}

INSTANTIATE_TEST_SUITE_P(FitModes, Interleaved2Of5FitTest,
                         ::testing::Values(FitCase{BarCodeFitMode::ifmStretch, 1.7f, 0.6f},
                                           FitCase{BarCodeFitMode::ifmProportionalStretch, 1.45f, 2.0f},
                                           FitCase{BarCodeFitMode::ifmFit, 0.8f, 0.8f}));

} // namespace
} // namespace brindle::test
