#include "platform/image_file.h"

#include "platform/atomic_file.h"

#include <jpeglib.h>
#include <libdeflate.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

namespace brindle {

namespace {

constexpr size_t kPngChunkBytes = 64 * 1024;

void requireEncodable(const Bitmap& bitmap, const char* format, int dotsPerInch)
{
    if (bitmap.isEmpty())
        throw std::invalid_argument(std::string("an empty picture cannot be saved as ") + format);
    if (dotsPerInch < 1 || dotsPerInch > 65535) // what a JPEG's density field holds
        throw std::invalid_argument("a resolution must be 1 to 65535 dots per inch, not " +
                                    std::to_string(dotsPerInch));
}

// 96 dots per inch are 3780 pixels per metre.
uint32_t pixelsPerMetre(int dotsPerInch)
{
    return uint32_t(std::lround(dotsPerInch / 0.0254));
}

// --- PNG ------------------------------------------------------------------------------------
// Written here on zlib rather than through libpng's writer: the rows are filtered in a way known
// in advance, and how they are deflated is chosen for them (see PngDeflater).

// PNG's colour types.
constexpr uint8_t kPngGrey = 0;
constexpr uint8_t kPngRgb = 2;
constexpr uint8_t kPngPalette = 3;
// And its filters.
constexpr uint8_t kPngFilterNone = 0;
constexpr uint8_t kPngFilterUp = 2;

struct PngColour
{
    uint8_t red, green, blue;
};

void putBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A chunk: length, type, data and the CRC of type and data.
void appendPngChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        throw std::invalid_argument("a PNG chunk cannot hold " + std::to_string(size) + " bytes");
    uint8_t head[8];
    putBe32(head, uint32_t(size));
    std::memcpy(head + 4, type, 4);
    out.insert(out.end(), head, head + 8);
    out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, head + 4, 4);
    // zlib's crc32 takes an unsigned int length.
    for (size_t done = 0; done < size;)
    {
        const size_t part = std::min<size_t>(size - done, 1u << 30);
        crc = crc32(crc, data + done, uInt(part));
        done += part;
    }
    uint8_t tail[4];
    putBe32(tail, uint32_t(crc));
    out.insert(out.end(), tail, tail + 4);
}

// The zlib stream of a PNG's filtered rows. Its window and hash table are sized to the data, so
// that a small symbol does not clear and fill a quarter of a megabyte of zlib's tables; most of
// its time went there. Long stretches of repeated rows, which the Up filter turns into zeros (the
// bars of a linear symbol), can be run-length coded: lazy matching spends as long on them as on
// the rest of the picture and finds nothing better.
class PngDeflater
{
public:
    PngDeflater(size_t totalBytes, int level) : m_level(level)
    {
        int windowBits = 9;
        while (windowBits < 15 && (size_t(1) << windowBits) < totalBytes)
            ++windowBits;
        const int memoryLevel = std::clamp(windowBits - 7, 1, 8);
        const int result = deflateInit2(&m_stream, level, Z_DEFLATED, windowBits, memoryLevel, Z_DEFAULT_STRATEGY);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_OK)
            throw std::runtime_error("PNG encoding failed: zlib cannot start");
        m_out.resize(std::min<size_t>(totalBytes / 4 + 1024, size_t(1) << 20));
        m_stream.next_out = m_out.data();
        m_stream.avail_out = uInt(m_out.size());
    }
    ~PngDeflater() { deflateEnd(&m_stream); }
    PngDeflater(const PngDeflater&) = delete;
    PngDeflater& operator=(const PngDeflater&) = delete;

    void write(const uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            const size_t part = std::min<size_t>(size, 1u << 30);
            m_stream.next_in = const_cast<Bytef*>(data);
            m_stream.avail_in = uInt(part);
            pump(Z_NO_FLUSH);
            data += part;
            size -= part;
        }
    }
    // Run-length coding for the rows that follow, or back to the level given.
    void runLengths(bool on)
    {
        if (on == m_runLengths)
            return;
        m_runLengths = on;
        // Z_BUF_ERROR: too little room to finish the block so far; the parameters are unchanged.
        int result;
        while ((result = deflateParams(&m_stream, on ? 1 : m_level, on ? Z_RLE : Z_DEFAULT_STRATEGY)) == Z_BUF_ERROR)
            grow();
        if (result != Z_OK)
            throw std::runtime_error("PNG encoding failed: zlib refused new parameters");
    }
    std::vector<uint8_t> finish()
    {
        pump(Z_FINISH);
        m_out.resize(m_stream.total_out);
        return std::move(m_out);
    }

private:
    void grow()
    {
        const size_t used = m_stream.total_out;
        m_out.resize(m_out.size() + std::max<size_t>(m_out.size(), 64 * 1024));
        m_stream.next_out = m_out.data() + used;
        m_stream.avail_out = uInt(std::min<size_t>(m_out.size() - used, 1u << 30));
    }
    void pump(int flush)
    {
        for (;;)
        {
            if (m_stream.avail_out == 0)
                grow();
            const int result = deflate(&m_stream, flush);
            if (result == Z_STREAM_END)
                return;
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw std::runtime_error("PNG encoding failed: zlib failed");
            if (flush != Z_FINISH && m_stream.avail_in == 0 && m_stream.avail_out != 0)
                return;
        }
    }

    z_stream m_stream{};
    std::vector<uint8_t> m_out;
    int m_level;
    bool m_runLengths = false;
};

// A barcode picture has few colours: the bars and the background, and with its text the blends
// between them that smoothing draws. Written with one small sample for each of those colours, it
// takes a fraction of the data to compress that 24-bit pixels take.
constexpr int kMaxPaletteColours = 256;

Color colourAt(const uint8_t* pixel)
{
    return rgb(pixel[0], pixel[1], pixel[2]);
}

// The colours of a picture, in the order they first appear from the top left, so that
// the background comes first; at most kMaxPaletteColours of them.
class ColourTable
{
public:
    // The colour's position in colours(); -1 when it is not there.
    int find(Color colour) const
    {
        for (uint32_t slot = hash(colour);; slot = (slot + 1) & kSlotMask)
        {
            if (m_keys[slot] == colour + 1)
                return m_positions[slot];
            if (m_keys[slot] == 0)
                return -1;
        }
    }
    // False, and nothing added, when the table is full.
    bool add(Color colour)
    {
        if (m_colours.size() == kMaxPaletteColours)
            return false;
        uint32_t slot = hash(colour);
        while (m_keys[slot] != 0)
            slot = (slot + 1) & kSlotMask;
        m_keys[slot] = colour + 1;
        m_positions[slot] = uint16_t(m_colours.size());
        m_colours.push_back(colour);
        return true;
    }
    const std::vector<Color>& colours() const { return m_colours; }

private:
    // Twice as many slots as colours keeps probe runs short.
    static constexpr uint32_t kSlots = 2 * kMaxPaletteColours;
    static constexpr uint32_t kSlotMask = kSlots - 1;
    static uint32_t hash(Color colour) { return (colour * 0x9E3779B1u) >> 23; } // top 9 bits

    uint32_t m_keys[kSlots] = {}; // colour + 1; 0 marks a free slot
    uint16_t m_positions[kSlots] = {};
    std::vector<Color> m_colours;
};

// How the picture goes into the file: colour type, bit depth and, for each colour in the table,
// the sample written for it (its palette index or grey level).
struct PngLayout
{
    uint8_t colourType = kPngRgb;
    int bitDepth = 8;
    std::vector<PngColour> palette;
    std::vector<uint8_t> samples; // by position in the colour table
    size_t rowBytes = 0;
};

// Rows that repeat the row above; bars and modules repeat theirs many times over.
std::vector<uint8_t> repeatedRows(const Bitmap& bitmap)
{
    std::vector<uint8_t> repeats(size_t(bitmap.height()), 0);
    const size_t bytes = size_t(bitmap.width()) * 3;
    for (int y = 1; y < bitmap.height(); ++y)
        repeats[size_t(y)] = std::memcmp(bitmap.row(y), bitmap.row(y - 1), bytes) == 0;
    return repeats;
}

// The first pixel after x, in a row of width pixels, whose colour differs from x's; width when
// the run goes to the end. A pixel has the colour of the one before it when each of its bytes
// equals the byte three places back, which eight bytes at a time are quick to check.
int runEnd(const uint8_t* row, int x, int width)
{
    const size_t end = size_t(width) * 3;
    size_t i = size_t(x) * 3 + 3;
    for (; i + 8 <= end; i += 8)
    {
        uint64_t here;
        uint64_t back;
        std::memcpy(&here, row + i, 8);
        std::memcpy(&back, row + i - 3, 8);
        if (here != back)
        {
            const uint64_t differ = here ^ back;
            i += size_t(std::endian::native == std::endian::little ? std::countr_zero(differ)
                                                                   : std::countl_zero(differ)) /
                 8;
            return int(i / 3);
        }
    }
    while (i < end && row[i] == row[i - 3])
        ++i;
    return int(i / 3);
}

// False as soon as the picture has more colours than the table holds.
bool collectColours(const Bitmap& bitmap, const std::vector<uint8_t>& repeats, ColourTable& table)
{
    for (int y = 0; y < bitmap.height(); ++y)
    {
        if (repeats[size_t(y)])
            continue;
        const uint8_t* row = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); x = runEnd(row, x, bitmap.width()))
        {
            const Color colour = colourAt(row + size_t(x) * 3);
            if (table.find(colour) < 0 && !table.add(colour))
                return false;
        }
    }
    return true;
}

bool isGrey(Color colour)
{
    return redOf(colour) == greenOf(colour) && redOf(colour) == blueOf(colour);
}

// The smallest form that keeps every pixel: 1-bit grey for black and white, a palette of 1, 2, 4
// or 8 bits for up to 256 colours, except 8-bit grey for more than 16 greys (grey levels of
// smoothed text compress better than their indices), and 24-bit RGB beyond that.
PngLayout choosePngLayout(const Bitmap& bitmap, const std::vector<uint8_t>& repeats, ColourTable& table)
{
    PngLayout layout;
    if (collectColours(bitmap, repeats, table))
    {
        const std::vector<Color>& colours = table.colours();
        const size_t count = colours.size();
        const bool grey = std::all_of(colours.begin(), colours.end(), isGrey);
        const bool blackAndWhite =
            std::all_of(colours.begin(), colours.end(), [](Color c) { return c == clBlack || c == clWhite; });
        if (count <= 2 && blackAndWhite)
        {
            layout.colourType = kPngGrey;
            layout.bitDepth = 1;
            for (Color c : colours)
                layout.samples.push_back(c == clBlack ? 0 : 1);
        }
        else if (grey && count > 16)
        {
            layout.colourType = kPngGrey;
            for (Color c : colours)
                layout.samples.push_back(redOf(c));
        }
        else
        {
            layout.colourType = kPngPalette;
            layout.bitDepth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
            for (size_t i = 0; i < count; ++i)
            {
                layout.palette.push_back(PngColour{redOf(colours[i]), greenOf(colours[i]), blueOf(colours[i])});
                layout.samples.push_back(uint8_t(i));
            }
        }
    }
    const int channels = layout.colourType == kPngRgb ? 3 : 1;
    layout.rowBytes = (size_t(bitmap.width()) * size_t(channels * layout.bitDepth) + 7) / 8;
    return layout;
}

// Samples of 1, 2, 4 or 8 bits packed into bytes, first sample in the high bits, a run at a time.
class SamplePacker
{
public:
    SamplePacker(uint8_t* out, int depth) : m_out(out), m_depth(depth) {}

    void put(unsigned sample, int count)
    {
        // The sample repeated across a byte: times 0xFF, 0x55, 0x11 or 0x01 for 1, 2, 4 or 8 bits.
        const unsigned whole = sample * (0xFFu / ((1u << m_depth) - 1));
        while (count > 0)
        {
            if (m_filled == 0 && count * m_depth >= 8)
            {
                const int bytes = count * m_depth / 8;
                std::memset(m_out, int(whole), size_t(bytes));
                m_out += bytes;
                count -= bytes * 8 / m_depth;
                continue;
            }
            const int bits = std::min(count * m_depth, 8 - m_filled);
            m_byte = m_byte << bits | whole >> (8 - bits);
            m_filled += bits;
            count -= bits / m_depth;
            if (m_filled == 8)
            {
                *m_out++ = uint8_t(m_byte);
                m_byte = 0;
                m_filled = 0;
            }
        }
    }
    void finish()
    {
        if (m_filled != 0)
            *m_out = uint8_t(m_byte << (8 - m_filled));
    }

private:
    uint8_t* m_out;
    int m_depth;
    unsigned m_byte = 0;
    int m_filled = 0; // bits in m_byte
};

// The picture's row as samples of layout.bitDepth bits into row.
void packRow(const uint8_t* pixels, int width, const PngLayout& layout, const ColourTable& table,
             uint8_t* row)
{
    SamplePacker packer(row, layout.bitDepth);
    for (int x = 0; x < width;)
    {
        const int end = runEnd(pixels, x, width);
        packer.put(layout.samples[size_t(table.find(colourAt(pixels + size_t(x) * 3)))], end - x);
        x = end;
    }
    packer.finish();
}

// The rows as they go into the file, one at a time. A repeated row goes in as Up, all zeros; any
// other row of samples or indices unfiltered, which compresses better on them than Up, Sub or a
// choice per row and costs nothing to make; a row of RGB as Up, which suits gradients too.
class PngRowFilter
{
public:
    PngRowFilter(const Bitmap& bitmap, const PngLayout& layout, const ColourTable& table,
                 const std::vector<uint8_t>& repeats)
        : m_bitmap(bitmap), m_layout(layout), m_table(table), m_repeats(repeats),
          m_row(layout.rowBytes + 1, 0), m_zeros(layout.rowBytes + 1, 0)
    {
        m_zeros[0] = kPngFilterUp;
        m_row[0] = layout.colourType == kPngRgb ? kPngFilterUp : kPngFilterNone;
    }

    size_t bytes() const { return m_row.size(); }
    bool repeated(size_t y) const { return y > 0 && m_repeats[y]; }
    // The end of the stretch of repeated rows from y on; y when row y is not repeated.
    size_t repeatedUntil(size_t y) const
    {
        while (y < m_repeats.size() && repeated(y))
            ++y;
        return y;
    }
    // Row y, filtered; valid until the next call.
    const uint8_t* row(size_t y)
    {
        if (repeated(y))
            return m_zeros.data();
        const uint8_t* pixels = m_bitmap.row(int(y));
        if (m_layout.colourType != kPngRgb)
            packRow(pixels, m_bitmap.width(), m_layout, m_table, m_row.data() + 1);
        else if (y == 0)
            std::memcpy(m_row.data() + 1, pixels, m_layout.rowBytes); // the row above counts as zeros
        else
        {
            const uint8_t* above = m_bitmap.row(int(y) - 1);
            for (size_t i = 0; i < m_layout.rowBytes; ++i)
                m_row[i + 1] = uint8_t(pixels[i] - above[i]);
        }
        return m_row.data();
    }

private:
    const Bitmap& m_bitmap;
    const PngLayout& m_layout;
    const ColourTable& m_table;
    const std::vector<uint8_t>& m_repeats;
    std::vector<uint8_t> m_row;
    std::vector<uint8_t> m_zeros;
};

// Filtered rows of this many bytes and more are compressed whole with libdeflate, which searches
// them in a fraction of zlib's time and finds a shorter stream: a version 40 QR Code in half the
// time of zlib's level 8, 2% smaller. Its tables take 650 KB, a large part of what a small symbol
// costs, so below this zlib streams them with tables sized to the data; far above it, holding all
// the filtered rows at once would double a large colour picture's memory.
constexpr size_t kWholeDeflateFrom = 64 * 1024;
constexpr size_t kWholeDeflateUpTo = size_t(64) << 20;

std::vector<uint8_t> deflateWhole(PngRowFilter& filter, size_t height, int bitDepth)
{
    const size_t rowBytes = filter.bytes();
    std::vector<uint8_t> filtered(rowBytes * height);
    for (size_t y = 0; y < height; ++y)
        std::memcpy(filtered.data() + y * rowBytes, filter.row(y), rowBytes);
    // Below 8 bits a row is a few bytes and the closest search stays cheap; more bits are
    // colour or smoothed text, where the middle level does nearly as well in far less time.
    using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;
    Compressor compressor(libdeflate_alloc_compressor(bitDepth < 8 ? 9 : 6), &libdeflate_free_compressor);
    if (!compressor)
        throw std::bad_alloc();
    std::vector<uint8_t> out(libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const size_t size =
        libdeflate_zlib_compress(compressor.get(), filtered.data(), filtered.size(), out.data(), out.size());
    if (size == 0)
        throw std::runtime_error("PNG encoding failed: the compressed rows did not fit their bound");
    out.resize(size);
    return out;
}

// The rows' zlib stream.
std::vector<uint8_t> deflatePngRows(const Bitmap& bitmap, const PngLayout& layout, const ColourTable& table,
                                    const std::vector<uint8_t>& repeats)
{
    PngRowFilter filter(bitmap, layout, table, repeats);
    const size_t height = size_t(bitmap.height());
    if (const size_t total = filter.bytes() * height; total >= kWholeDeflateFrom && total <= kWholeDeflateUpTo)
        return deflateWhole(filter, height, layout.bitDepth);

    // Below 8 bits a row is a few bytes, so the longer search of level 8 stays cheap: on a
    // version 40 QR Code it saves 2% over the default level 6; level 9 saves 0.6% more for
    // twice the time again.
    // A stretch of repeated rows is run-length coded when it is a quarter of the picture or more:
    // the bars of a linear symbol are, the rows of a module never are, and each switch costs a
    // block.
    const size_t longRun = std::max<size_t>(32, height / 4);
    // Run-length coding looks one byte back, so zlib's window and tables need only cover the
    // other rows.
    size_t searchedRows = height;
    for (size_t y = 1; y < height; ++y)
    {
        const size_t end = filter.repeatedUntil(y);
        if (end - y >= longRun)
            searchedRows -= end - y;
        y = std::max(end, y);
    }
    PngDeflater deflater(filter.bytes() * searchedRows, layout.bitDepth < 8 ? 8 : 6);
    for (size_t y = 0; y < height;)
    {
        if (filter.repeated(y))
        {
            const size_t end = filter.repeatedUntil(y);
            deflater.runLengths(end - y >= longRun);
            for (; y < end; ++y)
                deflater.write(filter.row(y), filter.bytes());
            deflater.runLengths(false);
            continue;
        }
        deflater.write(filter.row(y), filter.bytes());
        ++y;
    }
    return deflater.finish();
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

bool runJpeg(JpegCompressor& c, const Bitmap& bitmap, int quality, int dotsPerInch)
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
    c.info.X_density = UINT16(dotsPerInch);
    c.info.Y_density = UINT16(dotsPerInch);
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

// --- Reading --------------------------------------------------------------------------------

Bitmap decodePng(std::span<const uint8_t> bytes)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        throw std::invalid_argument(std::string("not a readable PNG: ") + image.message);
    image.format = PNG_FORMAT_RGB;
    if (image.width > uint32_t(std::numeric_limits<int>::max() / 3) ||
        image.height > uint32_t(std::numeric_limits<int>::max()))
    {
        png_image_free(&image);
        throw std::invalid_argument("a PNG too large to read");
    }
    Bitmap bitmap{int(image.width), int(image.height)};
    // A background for transparent pixels: white, as the pictures are.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, bitmap.row(0), 0, nullptr))
        throw std::invalid_argument(std::string("a damaged PNG: ") + image.message);
    return bitmap;
}

struct JpegDecompressor
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    bool created = false;
    ~JpegDecompressor()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Nothing with a destructor may be created here: errors arrive by a long jump.
bool runJpegDecoder(JpegDecompressor& d, std::span<const uint8_t> bytes, Bitmap& bitmap)
{
    d.info.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = onJpegError;
    d.errors.manager.output_message = onJpegMessage;
    if (setjmp(d.errors.jump))
        return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    d.info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.info);
    bitmap.resize(int(d.info.output_width), int(d.info.output_height));
    while (d.info.output_scanline < d.info.output_height)
    {
        JSAMPROW row = bitmap.row(int(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

Bitmap decodeJpeg(std::span<const uint8_t> bytes)
{
    JpegDecompressor decompressor;
    Bitmap bitmap;
    if (!runJpegDecoder(decompressor, bytes, bitmap))
        throw std::invalid_argument(std::string("a damaged JPEG: ") + decompressor.errors.message);
    return bitmap;
}

uint32_t getLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

Bitmap decodeBmp(std::span<const uint8_t> bytes)
{
    constexpr size_t kHeaderSize = 14 + 40;
    if (bytes.size() < kHeaderSize)
        throw std::invalid_argument("a damaged BMP: too short");
    const uint8_t* h = bytes.data();
    const uint32_t offset = getLe32(h + 10);
    const int64_t width = int32_t(getLe32(h + 18));
    const int64_t height = int32_t(getLe32(h + 22));
    const unsigned bitsPerPixel = unsigned(h[28]) | unsigned(h[29]) << 8;
    if (getLe32(h + 14) < 40 || bitsPerPixel != 24 || getLe32(h + 30) != 0)
        throw std::invalid_argument("not an uncompressed 24-bit BMP");
    const int64_t rows = height < 0 ? -height : height;
    const uint64_t rowBytes = (uint64_t(width) * 3 + 3) & ~uint64_t(3);
    if (width <= 0 || rows <= 0 || width > std::numeric_limits<int>::max() / 3 ||
        rows > std::numeric_limits<int>::max() || offset > bytes.size() ||
        rowBytes * uint64_t(rows) > bytes.size() - offset)
        throw std::invalid_argument("a damaged BMP: its pixels do not fit in the file");
    Bitmap bitmap{int(width), int(rows)};
    for (int y = 0; y < bitmap.height(); ++y)
    {
        // A positive height stores the bottom row first.
        const int64_t stored = height > 0 ? rows - 1 - y : y;
        const uint8_t* src = h + offset + uint64_t(stored) * rowBytes;
        uint8_t* dst = bitmap.row(y);
        for (int x = 0; x < bitmap.width(); ++x, src += 3, dst += 3)
        {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return bitmap;
}

} // namespace

std::vector<uint8_t> encodePng(const Bitmap& bitmap, int dotsPerInch)
{
    requireEncodable(bitmap, "PNG", dotsPerInch);
    const std::vector<uint8_t> repeats = repeatedRows(bitmap);
    ColourTable table;
    const PngLayout layout = choosePngLayout(bitmap, repeats, table);
    const std::vector<uint8_t> data = deflatePngRows(bitmap, layout, table, repeats);

    std::vector<uint8_t> out;
    out.reserve(data.size() + 128 + layout.palette.size() * 3);
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), std::begin(kSignature), std::end(kSignature));
    uint8_t header[13];
    putBe32(header, uint32_t(bitmap.width()));
    putBe32(header + 4, uint32_t(bitmap.height()));
    header[8] = uint8_t(layout.bitDepth);
    header[9] = layout.colourType;
    header[10] = 0; // deflate
    header[11] = 0; // adaptive filtering
    header[12] = 0; // not interlaced
    appendPngChunk(out, "IHDR", header, sizeof header);
    if (!layout.palette.empty())
    {
        std::vector<uint8_t> palette;
        for (const PngColour& c : layout.palette)
            palette.insert(palette.end(), {c.red, c.green, c.blue});
        appendPngChunk(out, "PLTE", palette.data(), palette.size());
    }
    uint8_t resolution[9];
    putBe32(resolution, pixelsPerMetre(dotsPerInch));
    putBe32(resolution + 4, pixelsPerMetre(dotsPerInch));
    resolution[8] = 1; // per metre
    appendPngChunk(out, "pHYs", resolution, sizeof resolution);
    // One IDAT chunk for a typical symbol.
    for (size_t done = 0; done < data.size(); done += kPngChunkBytes)
        appendPngChunk(out, "IDAT", data.data() + done, std::min(data.size() - done, kPngChunkBytes));
    appendPngChunk(out, "IEND", nullptr, 0);
    return out;
}

std::vector<uint8_t> encodeJpeg(const Bitmap& bitmap, int quality, int dotsPerInch)
{
    requireEncodable(bitmap, "JPEG", dotsPerInch);
    if (quality < 1 || quality > 100)
        throw std::invalid_argument("JPEG quality must be 1 to 100, not " + std::to_string(quality));
    JpegCompressor compressor;
    if (!runJpeg(compressor, bitmap, quality, dotsPerInch))
    {
        const std::string reason = compressor.errors.message;
        if (compressor.info.image_width > JPEG_MAX_DIMENSION ||
            compressor.info.image_height > JPEG_MAX_DIMENSION)
            throw std::invalid_argument("a picture this large cannot be saved as JPEG: " + reason);
        throw std::runtime_error("JPEG encoding failed: " + reason);
    }
    return std::vector<uint8_t>(compressor.buffer, compressor.buffer + compressor.size);
}

std::vector<uint8_t> encodeBmp(const Bitmap& bitmap, int dotsPerInch)
{
    requireEncodable(bitmap, "BMP", dotsPerInch);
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
    putLe32(h + 38, pixelsPerMetre(dotsPerInch));
    putLe32(h + 42, pixelsPerMetre(dotsPerInch));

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

std::vector<uint8_t> encodeImage(const Bitmap& bitmap, ImageFormat format, int dotsPerInch)
{
    switch (format)
    {
    case ImageFormat::Bmp:
        return encodeBmp(bitmap, dotsPerInch);
    case ImageFormat::Jpeg:
        return encodeJpeg(bitmap, kDefaultJpegQuality, dotsPerInch);
    case ImageFormat::Png:
        return encodePng(bitmap, dotsPerInch);
    }
    throw std::invalid_argument("unknown image format");
}

Bitmap decodeImage(std::span<const uint8_t> bytes)
{
    const auto startsWith = [bytes](std::string_view magic) {
        return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1A\n"))
        return decodePng(bytes);
    if (startsWith("\xFF\xD8\xFF"))
        return decodeJpeg(bytes);
    if (startsWith("BM"))
        return decodeBmp(bytes);
    throw std::invalid_argument("not a PNG, JPEG or BMP picture");
}

void saveImage(const Bitmap& bitmap, const std::string& path, ImageFormat format)
{
    writeFileAtomically(path, encodeImage(bitmap, format));
}

} // namespace brindle
