#include "pdf/pdf_format.h"

#include <charconv>
#include <system_error>

namespace brindle::pdf {

std::string formatReal(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 4);
    if (error != std::errc())
        return "0.0000"; // only non-finite or absurdly large values get here; a reader needs a number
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
