#pragma once

#include "graphics/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brindle {

enum class ImageFormat
{
    Bmp,
    Jpeg,
    Png,
};

// Quality 90 with full-resolution colour keeps module edges crisp, where the usual 75 with
// halved chroma blurs coloured edges into their neighbours; a barcode image is small either way.
constexpr int kDefaultJpegQuality = 90;

// Encoders of a picture as a file's bytes, written at 96 dots per inch. They throw
// std::invalid_argument for an empty picture, one too large for the format or a quality outside
// 1..100, and std::runtime_error when the codec fails.
std::vector<uint8_t> encodePng(const Bitmap& bitmap); // 24-bit RGB, or 8-bit grey when every pixel is grey
std::vector<uint8_t> encodeJpeg(const Bitmap& bitmap, int quality = kDefaultJpegQuality); // baseline, 4:4:4
std::vector<uint8_t> encodeBmp(const Bitmap& bitmap); // 24-bit, bottom-up, BITMAPINFOHEADER
std::vector<uint8_t> encodeImage(const Bitmap& bitmap, ImageFormat format);

// Encodes and writes atomically (writeFileAtomically); throws IoError when writing fails.
void saveImage(const Bitmap& bitmap, const std::string& path, ImageFormat format);

} // namespace brindle
