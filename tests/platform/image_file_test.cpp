#include "platform/image_file.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

namespace brindle {
namespace {

// Every pixel different, so that a swapped channel, a flipped row or a shifted column shows.
Bitmap gradient(int width, int height)
{
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.setPixel(x, y, rgb(uint8_t(x * 30 + 1), uint8_t(y * 40 + 2), uint8_t(x * 7 + y * 11 + 3)));
    return bitmap;
}

uint32_t be32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t le16(const std::vector<uint8_t>& b, size_t at)
{
    return uint16_t(b[at] | b[at + 1] << 8);
}

// The pixels libpng reads from png, as 24-bit RGB whatever the file's colour type; empty when
// libpng refuses the file.
std::vector<uint8_t> decodePngAsRgb(const std::vector<uint8_t>& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    return pixels;
}

TEST(ImageFileTest, AColourPngIs24BitRgbThatLibpngReadsBack)
{
    const Bitmap original = gradient(7, 5);
    const std::vector<uint8_t> png = encodePng(original);

    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(be32(png, 16), 7u); // IHDR width, height, bit depth, colour type 2 (RGB)
    EXPECT_EQ(be32(png, 20), 5u);
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);

    EXPECT_EQ(decodePngAsRgb(png), original.pixels());
}

TEST(ImageFileTest, AGreyPictureIsWrittenAsOneGreyChannelWithTheSamePixels)
{
    Bitmap original(6, 4, clWhite);
    for (int x = 0; x < 6; ++x)
        original.setPixel(x, x % 4, rgb(uint8_t(40 * x), uint8_t(40 * x), uint8_t(40 * x)));
    const std::vector<uint8_t> png = encodePng(original);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[25], 0); // colour type 0: grey

    EXPECT_EQ(decodePngAsRgb(png), original.pixels());
}

struct DecodedJpeg
{
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels;
};

struct JpegTestErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

bool decodeJpeg(const std::vector<uint8_t>& data, DecodedJpeg& out)
{
    jpeg_decompress_struct info{};
    JpegTestErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = [](j_common_ptr c) {
        std::longjmp(reinterpret_cast<JpegTestErrors*>(c->err)->jump, 1);
    };
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), data.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.components = info.output_components;
    out.pixels.resize(size_t(out.width) * out.height * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = out.pixels.data() + size_t(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

TEST(ImageFileTest, JpegDecodesToTheSamePictureWithinCompressionLoss)
{
    // Two flat colours meeting on a block boundary: JPEG keeps them nearly exact.
    Bitmap original(32, 16, rgb(20, 40, 200));
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            original.setPixel(x, y, rgb(250, 240, 10));

    DecodedJpeg decoded;
    ASSERT_TRUE(decodeJpeg(encodeJpeg(original), decoded));
    ASSERT_EQ(decoded.width, 32);
    ASSERT_EQ(decoded.height, 16);
    ASSERT_EQ(decoded.components, 3);
    for (size_t i = 0; i < decoded.pixels.size(); ++i)
        ASSERT_NEAR(decoded.pixels[i], original.pixels()[i], 8) << "byte " << i;
}

TEST(ImageFileTest, JpegQualityMustBeOneToHundred)
{
    const Bitmap bitmap(8, 8);
    EXPECT_THROW(encodeJpeg(bitmap, 0), std::invalid_argument);
    EXPECT_THROW(encodeJpeg(bitmap, 101), std::invalid_argument);
    EXPECT_LT(encodeJpeg(gradient(8, 8), 1).size(), encodeJpeg(gradient(8, 8), 100).size());
}

TEST(ImageFileTest, BmpIsBottomUp24BitWithPaddedRows)
{
    const Bitmap original = gradient(3, 2); // 9 bytes a row, padded to 12
    const std::vector<uint8_t> bmp = encodeBmp(original);

    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le32(bmp, 2), 78u);
    EXPECT_EQ(le32(bmp, 10), 54u);
    EXPECT_EQ(le32(bmp, 14), 40u);
    EXPECT_EQ(le32(bmp, 18), 3u);
    EXPECT_EQ(le32(bmp, 22), 2u);
    EXPECT_EQ(le16(bmp, 26), 1);
    EXPECT_EQ(le16(bmp, 28), 24);
    EXPECT_EQ(le32(bmp, 30), 0u);
    EXPECT_EQ(le32(bmp, 34), 24u);
    for (int y = 0; y < 2; ++y)
    {
        const size_t row = 54 + size_t(1 - y) * 12; // the file's first row is the picture's last
        for (int x = 0; x < 3; ++x)
        {
            const Color c = original.pixel(x, y);
            EXPECT_EQ(bmp[row + x * 3 + 0], blueOf(c));
            EXPECT_EQ(bmp[row + x * 3 + 1], greenOf(c));
            EXPECT_EQ(bmp[row + x * 3 + 2], redOf(c));
        }
        for (int pad = 9; pad < 12; ++pad)
            EXPECT_EQ(bmp[row + pad], 0);
    }
}

TEST(ImageFileTest, EmptyOrOversizedPicturesAreRefused)
{
    const Bitmap empty;
    const Bitmap noRows(5, 0);
    for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Jpeg, ImageFormat::Png})
    {
        EXPECT_THROW(encodeImage(empty, format), std::invalid_argument);
        EXPECT_THROW(encodeImage(noRows, format), std::invalid_argument);
    }
    EXPECT_THROW(encodeJpeg(Bitmap(65501, 1)), std::invalid_argument);
}

} // namespace
} // namespace brindle
