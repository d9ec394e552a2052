#include "platform/image_file.h"

#include "platform/atomic_file.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace brindle {

namespace {

constexpr uint32_t kPixelsPerMetre = 3780; // 96 dots per inch

void requireEncodable(const Bitmap& bitmap, const char* format)
{
    if (bitmap.isEmpty())
        throw std::invalid_argument(std::string("an empty picture cannot be saved as ") + format);
}

// --- PNG ------------------------------------------------------------------------------------
// libpng reports errors by longjmp; the frames it jumps over are its own and runPng's, which
// holds nothing that needs destroying.

struct PngOutput
{
    std::vector<uint8_t> bytes;
    char error[256] = {};
};

struct PngWriter
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

void onPngError(png_structp png, png_const_charp message)
{
    auto* out = static_cast<PngOutput*>(png_get_error_ptr(png));
    std::snprintf(out->error, sizeof out->error, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

void onPngWrite(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    bool stored = true;
    try
    {
        out->bytes.insert(out->bytes.end(), data, data + length);
    }
    catch (const std::bad_alloc&)
    {
        stored = false;
    }
    if (!stored)
        png_error(png, "out of memory");
}

void onPngFlush(png_structp) {}

// Most pictures are black on white with grey text edges; as one grey channel they take a third
// of the data to compress. Empty when a pixel has colour.
std::vector<uint8_t> greyPixels(const Bitmap& bitmap)
{
    const std::vector<uint8_t>& rgb = bitmap.pixels();
    std::vector<uint8_t> grey(rgb.size() / 3);
    for (size_t i = 0, p = 0; p < grey.size(); i += 3, ++p)
    {
        if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2])
            return {};
        grey[p] = rgb[i];
    }
    return grey;
}

// grey: the picture as one channel, or empty to write it as RGB. Nothing with a destructor may
// be created here, since libpng reports errors by a long jump back to the setjmp.
bool runPng(PngWriter& writer, PngOutput& out, const Bitmap& bitmap, const std::vector<uint8_t>& grey)
{
    if (setjmp(png_jmpbuf(writer.png)))
        return false;
    png_set_write_fn(writer.png, &out, onPngWrite, onPngFlush);
    png_set_IHDR(writer.png, writer.info, png_uint_32(bitmap.width()), png_uint_32(bitmap.height()), 8,
                 grey.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Bars repeat row after row, which the Up filter turns into zeros; trying every filter on
    // every row costs more than the rest of drawing and saving a symbol.
    png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_pHYs(writer.png, writer.info, kPixelsPerMetre, kPixelsPerMetre, PNG_RESOLUTION_METER);
    png_write_info(writer.png, writer.info);
    for (int y = 0; y < bitmap.height(); ++y)
        png_write_row(writer.png,
                      grey.empty() ? bitmap.row(y) : grey.data() + size_t(y) * size_t(bitmap.width()));
    png_write_end(writer.png, nullptr);
    return true;
}

// --- JPEG -----------------------------------------------------------------------------------

struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr) {}

struct JpegCompressor
{
    jpeg_compress_struct info{};
    JpegErrors errors{};
    bool created = false;
    unsigned char* buffer = nullptr; // libjpeg's, from malloc
    unsigned long size = 0;
    ~JpegCompressor()
    {
        if (created)
            jpeg_destroy_compress(&info);
        std::free(buffer);
    }
};

bool runJpeg(JpegCompressor& c, const Bitmap& bitmap, int quality)
{
    c.info.err = jpeg_std_error(&c.errors.manager);
    c.errors.manager.error_exit = onJpegError;
    c.errors.manager.output_message = onJpegMessage;
    if (setjmp(c.errors.jump))
        return false;
    jpeg_create_compress(&c.info);
    c.created = true;
    jpeg_mem_dest(&c.info, &c.buffer, &c.size);
    c.info.image_width = JDIMENSION(bitmap.width());
    c.info.image_height = JDIMENSION(bitmap.height());
    c.info.input_components = 3;
    c.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c.info);
    jpeg_set_quality(&c.info, quality, TRUE);
    c.info.comp_info[0].h_samp_factor = 1;
    c.info.comp_info[0].v_samp_factor = 1;
    c.info.density_unit = 1; // dots per inch
    c.info.X_density = 96;
    c.info.Y_density = 96;
    jpeg_start_compress(&c.info, TRUE);
    while (c.info.next_scanline < c.info.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(bitmap.row(int(c.info.next_scanline)));
        jpeg_write_scanlines(&c.info, &row, 1);
    }
    jpeg_finish_compress(&c.info);
    return true;
}

// --- BMP ------------------------------------------------------------------------------------

void putLe16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

std::vector<uint8_t> encodePng(const Bitmap& bitmap)
{
    requireEncodable(bitmap, "PNG");
    PngOutput out;
    PngWriter writer;
    writer.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out, onPngError, onPngWarning);
    if (!writer.png)
        throw std::bad_alloc();
    writer.info = png_create_info_struct(writer.png);
    if (!writer.info)
        throw std::bad_alloc();
    const std::vector<uint8_t> grey = greyPixels(bitmap);
    if (!runPng(writer, out, bitmap, grey))
        throw std::runtime_error(std::string("PNG encoding failed: ") + out.error);
    return std::move(out.bytes);
}

std::vector<uint8_t> encodeJpeg(const Bitmap& bitmap, int quality)
{
    requireEncodable(bitmap, "JPEG");
    if (quality < 1 || quality > 100)
        throw std::invalid_argument("JPEG quality must be 1 to 100, not " + std::to_string(quality));
    JpegCompressor compressor;
    if (!runJpeg(compressor, bitmap, quality))
    {
        const std::string reason = compressor.errors.message;
        if (compressor.info.image_width > JPEG_MAX_DIMENSION ||
            compressor.info.image_height > JPEG_MAX_DIMENSION)
            throw std::invalid_argument("a picture this large cannot be saved as JPEG: " + reason);
        throw std::runtime_error("JPEG encoding failed: " + reason);
    }
    return std::vector<uint8_t>(compressor.buffer, compressor.buffer + compressor.size);
}

std::vector<uint8_t> encodeBmp(const Bitmap& bitmap)
{
    requireEncodable(bitmap, "BMP");
    constexpr size_t kHeaderSize = 14 + 40;
    const size_t rowBytes = (size_t(bitmap.width()) * 3 + 3) & ~size_t(3); // rows padded to 4 bytes
    const size_t imageSize = rowBytes * size_t(bitmap.height());
    if (imageSize > std::numeric_limits<uint32_t>::max() - kHeaderSize)
        throw std::invalid_argument("a picture this large cannot be saved as BMP");

    std::vector<uint8_t> out(kHeaderSize + imageSize, 0);
    uint8_t* h = out.data();
    h[0] = 'B';
    h[1] = 'M';
    putLe32(h + 2, uint32_t(out.size()));
    putLe32(h + 10, uint32_t(kHeaderSize)); // offset of the pixels
    putLe32(h + 14, 40);                    // BITMAPINFOHEADER
    putLe32(h + 18, uint32_t(bitmap.width()));
    putLe32(h + 22, uint32_t(bitmap.height())); // positive: bottom row first
    putLe16(h + 26, 1);                         // planes
    putLe16(h + 28, 24);                        // bits per pixel
    putLe32(h + 30, 0);                         // BI_RGB
    putLe32(h + 34, uint32_t(imageSize));
    putLe32(h + 38, kPixelsPerMetre);
    putLe32(h + 42, kPixelsPerMetre);

    for (int y = 0; y < bitmap.height(); ++y)
    {
        const uint8_t* src = bitmap.row(y);
        uint8_t* dst = out.data() + kHeaderSize + size_t(bitmap.height() - 1 - y) * rowBytes;
        for (int x = 0; x < bitmap.width(); ++x, src += 3, dst += 3)
        {
            dst[0] = src[2]; // blue, green, red
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return out;
}

std::vector<uint8_t> encodeImage(const Bitmap& bitmap, ImageFormat format)
{
    switch (format)
    {
    case ImageFormat::Bmp:
        return encodeBmp(bitmap);
    case ImageFormat::Jpeg:
        return encodeJpeg(bitmap);
    case ImageFormat::Png:
        return encodePng(bitmap);
    }
    throw std::invalid_argument("unknown image format");
}

void saveImage(const Bitmap& bitmap, const std::string& path, ImageFormat format)
{
    writeFileAtomically(path, encodeImage(bitmap, format));
}

} // namespace brindle
