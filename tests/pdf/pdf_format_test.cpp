#include "pdf/ansi_code_page.h"
#include "pdf/pdf_exception.h"
#include "pdf/pdf_format.h"

#include <gtest/gtest.h>

#include <limits>

using namespace std::string_literals;

namespace brindle::pdf {
namespace {

TEST(PdfFormatTest, RealsHaveFourDecimalsAndAFullStop)
{
    const std::pair<double, const char*> cases[] = {
        {1, "1.0000"},           {-0.5, "-0.5000"},
        {0, "0.0000"},           {1.0 / 3, "0.3333"},
        {2.0 / 3, "0.6667"},     {-0.00004, "0.0000"},
        {612, "612.0000"},       {123456.78904, "123456.7890"},
        {-792.25, "-792.2500"},  {0.00005001, "0.0001"},
        {255.0 / 255, "1.0000"},
    };
    for (auto [value, expected] : cases)
        EXPECT_EQ(formatReal(value), expected) << value;
}

// A PDF real has no exponent: large values are written digit by digit, and what a reader cannot
// take (beyond a float's range, or not a number at all) is refused rather than replaced.
TEST(PdfFormatTest, LargeRealsAreWrittenInFullAndImpossibleOnesRaise)
{
    EXPECT_EQ(formatReal(4294967295.0), "4294967295.0000");
    EXPECT_EQ(formatReal(-1e20), "-100000000000000000000.0000");
    EXPECT_EQ(formatReal(3.4e38), "339999999999999996123846586046231871488.0000"); // the double nearest
    for (double impossible :
         {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300, -3.5e38})
        EXPECT_THROW(formatReal(impossible), PSPDFException) << impossible;
}

TEST(PdfFormatTest, ColoursAreChannelsOver255RedFirst)
{
    EXPECT_EQ(formatColor(rgb(255, 0, 51)), "1.0000 0.0000 0.2000");
    EXPECT_EQ(formatColor(rgb(0, 128, 255)), "0.0000 0.5020 1.0000");
}

TEST(PdfFormatTest, LiteralEscapesOnlyWhatAReaderWouldMisread)
{
    const std::string raw = "a\\b(c)d\re\nf\x81\xFF\x00g"s;
    const std::vector<uint8_t> bytes(raw.begin(), raw.end());
    EXPECT_EQ(escapeLiteral(bytes), "a\\\\b\\(c\\)d\\re\\nf\x81\xFF\x00g"s);
}

TEST(PdfFormatTest, CodePage1252MapsItsCharactersAndRefusesOthers)
{
    struct Case
    {
        std::u16string text;
        std::vector<uint8_t> bytes; // empty with refused set
        bool refused;
    };
    const Case cases[] = {
        {u"Az~", {'A', 'z', '~'}, false},
        {u"\u00a0\u00e9\u00ff", {0xA0, 0xE9, 0xFF}, false},
        {u"\u20ac\u201e\u2122\u0178", {0x80, 0x84, 0x99, 0x9F}, false},
        {u"\u0081\u009d", {0x81, 0x9D}, false}, // unassigned bytes carry the same controls
        {u"\u0080", {}, true},                  // a C1 control 1252 has no byte for
        {u"\u0100", {}, true},
        {u"x\u4e2d", {}, true},
        {u"\xD83D\xDE00", {}, true},
    };
    for (const Case& c : cases)
    {
        auto bytes = toAnsi(c.text);
        EXPECT_EQ(!bytes.has_value(), c.refused);
        if (bytes)
        {
            EXPECT_EQ(*bytes, c.bytes);
        }
    }
}

} // namespace
} // namespace brindle::pdf
