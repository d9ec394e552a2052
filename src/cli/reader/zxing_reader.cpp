// The barcode reader brindleqr runs for --verify: zxing-cpp, behind the request and answer of
// reader_protocol.h on standard input and output.
#include "cli/reader/reader_protocol.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

namespace {

int answer(const std::string& head, const std::string& body = {})
{
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(body.data(), 1, body.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int fail(const std::string& message)
{
    return answer("-1\n", message);
}

} // namespace

int main()
{
    // Nothing may escape as a crash: brindleqr reports what went wrong.
    try
    {
        char line[256];
        if (!std::fgets(line, sizeof line, stdin) || !std::strchr(line, '\n'))
            return fail("the request has no first line");
        std::istringstream head(line);
        std::string word, format;
        long width = 0, height = 0;
        int extended = 0, code39CheckSum = 0, itfCheckSum = 0;
        head >> word >> format >> width >> height >> extended >> code39CheckSum >> itfCheckSum;
        if (!head || word != BRINDLEQR_READ_REQUEST)
            return fail("the request is not one this reader understands");
        // Divided, not multiplied: a product of two huge sides would wrap round to a small one.
        if (width <= 0 || height <= 0 || uint64_t(width) > BRINDLEQR_READ_MAX_PIXELS / uint64_t(height))
            return fail("the picture's size is out of range");
        std::vector<unsigned char> luminance(size_t(width) * size_t(height));
        if (std::fread(luminance.data(), 1, luminance.size(), stdin) != luminance.size())
            return fail("the picture ends early");

        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormatFromString(format));
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        hints.setTryCode39ExtendedMode(extended != 0);
        hints.setValidateCode39CheckSum(code39CheckSum != 0);
        hints.setValidateITFCheckSum(itfCheckSum != 0);
        const ZXing::ImageView image(luminance.data(), int(width), int(height), ZXing::ImageFormat::Lum,
                                     int(width));
        const ZXing::Result result = ZXing::ReadBarcode(image, hints);
        if (!result.isValid())
            return answer("0\n");
        return answer(std::string("1 ") + ZXing::ToString(result.format()) + "\n", result.text());
    }
    catch (const std::exception& e)
    {
        return fail(e.what());
    }
    catch (...)
    {
        return fail("unknown error");
    }
}
