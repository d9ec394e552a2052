#include <brindle/brindle.h>

#include <gtest/gtest.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

// What zxing-cpp reads in a PNG; empty when it finds nothing.
std::string decodePng(const std::vector<std::uint8_t>& bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return {};
    image.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    const ZXing::ImageView view(pixels.data(), int(image.width), int(image.height), ZXing::ImageFormat::Lum);
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setTryHarder(true));
    return result.isValid() ? result.text() : std::string();
}

TEST(Library, EncodesAReadableQrCodePng)
{
    const brindle::Result<std::vector<std::uint8_t>> png = brindle::encodePng("Hello", brindle::Options{});
    ASSERT_TRUE(png) << png.error().message;
    EXPECT_EQ(decodePng(png.value()), "Hello");
}

} // namespace
