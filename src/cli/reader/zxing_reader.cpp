// The barcode reader module: zxing-cpp behind the plain C entry of reader_module.h.
#include "cli/reader/reader_module.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <exception>
#include <string>

extern "C" __attribute__((visibility("default"))) int
brindleqr_read_barcode_1(const BrindleqrReadRequest* request, BrindleqrReadSink sink, void* context)
{
    // Nothing may be thrown across the C interface.
    try
    {
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormatFromString(request->format));
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        hints.setTryCode39ExtendedMode(request->code39Extended != 0);
        hints.setValidateCode39CheckSum(request->code39CheckSum != 0);
        hints.setValidateITFCheckSum(request->itfCheckSum != 0);
        const ZXing::ImageView image(request->luminance, request->width, request->height,
                                     ZXing::ImageFormat::Lum, request->rowBytes);
        const ZXing::Result result = ZXing::ReadBarcode(image, hints);
        if (!result.isValid())
            return 0;
        const std::string text = result.text();
        sink(context, ZXing::ToString(result.format()), text.data(), text.size());
        return 1;
    }
    catch (const std::exception& e)
    {
        sink(context, nullptr, e.what(), std::char_traits<char>::length(e.what()));
    }
    catch (...)
    {
        sink(context, nullptr, "unknown error", 13);
    }
    return -1;
}
