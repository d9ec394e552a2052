#include "pdf/pdf_format.h"

#include "pdf/pdf_exception.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace brindle::pdf {

namespace {

// The largest magnitude a PDF reader must take for a real (ISO 32000-1, Annex C, Table C.1):
// that of a single-precision float. A PDF real has no exponent, so a larger value could only be
// written as a string of digits that readers overflow.
constexpr double largestReal = 3.403e38;

std::string shortest(double value)
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc() ? std::string(buffer, end) : std::string("?");
}

} // namespace

std::string formatReal(double value)
{
    if (!std::isfinite(value))
        throw PSPDFException("cannot write the number " + shortest(value) +
                             " into a PDF: it is not a finite number");
    if (std::fabs(value) > largestReal)
        throw PSPDFException("cannot write the number " + shortest(value) +
                             " into a PDF: readers take reals only up to 3.403e38");
    // The longest text is 39 digits, a sign, a full stop and four decimals.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 4);
    if (error != std::errc())
        throw PSPDFException("cannot write the number " + shortest(value) + " into a PDF");
    std::string text(buffer, end);
    if (text == "-0.0000")
        return "0.0000";
    return text;
}

std::string formatInteger(int64_t value)
{
    char buffer[24];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, end);
}

std::string formatColor(Color color)
{
    return formatReal(redOf(color) / 255.0) + " " + formatReal(greenOf(color) / 255.0) + " " +
           formatReal(blueOf(color) / 255.0);
}

std::string formatHex(std::span<const uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::string escapeLiteral(std::span<const uint8_t> bytes)
{
    std::string text;
    text.reserve(bytes.size() + 8);
    for (uint8_t b : bytes)
    {
        switch (b)
        {
        case '\\':
            text += "\\\\";
            break;
        case '(':
            text += "\\(";
            break;
        case ')':
            text += "\\)";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\n':
            text += "\\n";
            break;
        default:
            text += char(b);
        }
    }
    return text;
}

} // namespace brindle::pdf
