#include "platform/image_file.h"
#include "platform/image_formats.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <numeric>
#include <stdexcept>
#include <string>

namespace brindle {

namespace {

constexpr size_t kPngChunkBytes = 64 * 1024;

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

// Deflate blocks (RFC 1951) made here for rows whose copies are known without a search.

// A literal byte (distance 0) or a copy of 3 to 258 bytes from 1 to 32768 bytes back.
struct DeflateToken
{
    uint16_t length; // the literal's byte value, or the copy's length
    uint16_t distance;
};

constexpr size_t kDeflateLongestCopy = 258;

// Copy lengths and distances by their codes: the first of each and its number of extra bits.
constexpr uint16_t kDeflateLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kDeflateLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDeflateDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                               33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                               1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDeflateDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                               6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of its code-length code.
constexpr uint8_t kDeflateCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                 11, 4,  12, 3, 13, 2, 14, 1, 15};

// The code of a copy's length, 3 to 258.
constexpr auto kDeflateLengthCode = [] {
    std::array<uint8_t, kDeflateLongestCopy + 1> codes{};
    for (size_t length = 3, code = 0; length <= kDeflateLongestCopy; ++length)
    {
        if (code + 1 < std::size(kDeflateLengthBase) && kDeflateLengthBase[code + 1] == length)
            ++code;
        codes[length] = uint8_t(code);
    }
    return codes;
}();

// The code of a copy's distance, 1 to 32768. From 5 on, each pair of codes covers twice the
// distances of the pair before, so the two bits of distance - 1 from its highest down pick it.
constexpr size_t deflateDistanceCode(size_t distance)
{
    if (distance <= 4)
        return distance - 1;
    const int high = std::bit_width(distance - 1) - 1;
    return size_t(2 * high) + ((distance - 1) >> (high - 1) & 1);
}
static_assert([] {
    for (size_t code = 0; code < std::size(kDeflateDistanceBase); ++code)
        if (deflateDistanceCode(kDeflateDistanceBase[code]) != code ||
            deflateDistanceCode(kDeflateDistanceBase[code] + (size_t(1) << kDeflateDistanceExtra[code]) -
                                1) != code)
            return false;
    return true;
}());

// length bytes copied from distance back, as copies of 3 to 258 bytes; length is 3 or more.
template <class Visit> void deflateCopies(size_t length, size_t distance, Visit&& visit)
{
    while (length > kDeflateLongestCopy)
    {
        // The longest copy, unless it would leave 1 or 2 bytes: then one that leaves 3.
        const size_t piece = length - kDeflateLongestCopy >= 3 ? kDeflateLongestCopy : length - 3;
        visit(DeflateToken{uint16_t(piece), uint16_t(distance)});
        length -= piece;
    }
    visit(DeflateToken{uint16_t(length), uint16_t(distance)});
}

uint32_t reversedBits(uint32_t code, int length)
{
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i)
        reversed |= (code >> i & 1) << (length - 1 - i);
    return reversed;
}

// Bits into a deflate stream, lowest bit first.
class DeflateBits
{
public:
    explicit DeflateBits(std::vector<uint8_t>& out) : m_out(out) {}

    void put(uint32_t value, int count)
    {
        m_bits |= uint64_t(value) << m_count;
        m_count += count;
        for (; m_count >= 8; m_count -= 8, m_bits >>= 8)
            m_out.push_back(uint8_t(m_bits));
    }
    // The bits that do not fill a byte, fewer than 8.
    unsigned leftOver() const { return unsigned(m_bits); }
    int leftOverCount() const { return m_count; }

private:
    std::vector<uint8_t>& m_out;
    uint64_t m_bits = 0;
    int m_count = 0;
};

// A prefix code: each symbol's length (0 for a symbol not used) and code, its bits reversed as they
// go into the stream first bit first.
struct DeflateCode
{
    std::vector<uint8_t> lengths;
    std::vector<uint32_t> codes;

    // The codes deflate derives from the lengths (RFC 1951, 3.2.2).
    void assignCodes()
    {
        uint32_t count[16] = {};
        for (uint8_t length : lengths)
            ++count[length];
        count[0] = 0;
        uint32_t next[16] = {};
        for (int bits = 1, code = 0; bits < 16; ++bits)
            next[bits] = code = (code + int(count[bits - 1])) << 1;
        codes.assign(lengths.size(), 0);
        for (size_t symbol = 0; symbol < lengths.size(); ++symbol)
            if (lengths[symbol] != 0)
                codes[symbol] = reversedBits(next[lengths[symbol]]++, lengths[symbol]);
    }
    void put(DeflateBits& bits, size_t symbol) const { bits.put(codes[symbol], lengths[symbol]); }
};

// Huffman's code for the symbols counted. The few symbols of a block of copies keep it far below
// deflate's 15 bits; a lone symbol gets one bit, which deflate allows for it.
DeflateCode huffmanCode(const std::vector<uint32_t>& counts)
{
    // The symbols' leaves, then the nodes that join the two lightest of those left, to the root.
    std::vector<uint64_t> weights;
    std::vector<size_t> symbols;
    for (size_t symbol = 0; symbol < counts.size(); ++symbol)
        if (counts[symbol] != 0)
        {
            weights.push_back(counts[symbol]);
            symbols.push_back(symbol);
        }
    std::vector<size_t> left(weights.size());
    std::iota(left.begin(), left.end(), size_t(0));
    std::vector<size_t> parents(2 * weights.size(), 0);
    const auto lighter = [&weights](size_t a, size_t b) { return weights[a] < weights[b]; };
    while (left.size() > 1)
    {
        std::partial_sort(left.begin(), left.begin() + 2, left.end(), lighter);
        const size_t joined = weights.size();
        weights.push_back(weights[left[0]] + weights[left[1]]);
        parents[left[0]] = parents[left[1]] = joined;
        left[1] = joined;
        left.erase(left.begin());
    }
    DeflateCode code;
    code.lengths.assign(counts.size(), 0);
    const size_t root = weights.size() - 1;
    for (size_t leaf = 0; leaf < symbols.size(); ++leaf)
    {
        int depth = 0;
        for (size_t node = leaf; node != root; node = parents[node])
            ++depth;
        if (depth > 15)
            throw std::logic_error("a deflate code is longer than 15 bits");
        code.lengths[symbols[leaf]] = uint8_t(std::max(depth, 1));
    }
    code.assignCodes();
    return code;
}

// A code of nearly equal lengths for the symbols counted, at least two of them: the lengths of a
// dynamic block's codes are too few to be worth weighing, and these stay within 7 bits.
DeflateCode balancedCode(const std::vector<uint32_t>& counts)
{
    const size_t used =
        size_t(std::count_if(counts.begin(), counts.end(), [](uint32_t n) { return n != 0; }));
    const int longest = std::bit_width(used - 1);
    size_t shorter = (size_t(1) << longest) - used; // one bit shorter, to fill the code
    DeflateCode code;
    code.lengths.assign(counts.size(), 0);
    for (size_t symbol = 0; symbol < counts.size(); ++symbol)
    {
        if (counts[symbol] == 0)
            continue;
        code.lengths[symbol] = uint8_t(shorter > 0 ? longest - 1 : longest);
        shorter -= shorter > 0;
    }
    code.assignCodes();
    return code;
}

// A deflate block, not the last, with Huffman codes made for its tokens. tokens(visit) hands every
// token to visit; it is called once to count them and again to write them.
class DeflateBlock
{
public:
    template <class Tokens>
    explicit DeflateBlock(Tokens&& tokens) : m_literalCounts(286, 0), m_distanceCounts(30, 0)
    {
        tokens([this](DeflateToken token) {
            if (token.distance == 0)
                ++m_literalCounts[token.length];
            else
            {
                ++m_literalCounts[257 + kDeflateLengthCode[token.length]];
                ++m_distanceCounts[deflateDistanceCode(token.distance)];
            }
        });
        ++m_literalCounts[256]; // the end of the block
        m_literals = huffmanCode(m_literalCounts);
        m_distances = huffmanCode(m_distanceCounts);

        // The two codes' lengths, trimmed of unused symbols at their ends, as one sequence in
        // which runs of zeros are symbols 17 (3 to 10 zeros, 3 extra bits) and 18 (11 to 138, 7).
        const auto usedUpTo = [](const std::vector<uint8_t>& lengths, size_t least) {
            size_t n = lengths.size();
            while (n > least && lengths[n - 1] == 0)
                --n;
            return n;
        };
        m_literalLengths = usedUpTo(m_literals.lengths, 257);
        m_distanceLengths = usedUpTo(m_distances.lengths, 1);
        std::vector<uint8_t> lengths(m_literals.lengths.begin(),
                                     m_literals.lengths.begin() + ptrdiff_t(m_literalLengths));
        lengths.insert(lengths.end(), m_distances.lengths.begin(),
                       m_distances.lengths.begin() + ptrdiff_t(m_distanceLengths));
        for (size_t i = 0; i < lengths.size();)
        {
            size_t zeros = 0;
            while (i + zeros < lengths.size() && lengths[i + zeros] == 0)
                ++zeros;
            if (zeros == 0)
            {
                m_runs.push_back({lengths[i++], 0});
                continue;
            }
            i += zeros;
            for (; zeros >= 11; zeros -= std::min<size_t>(zeros, 138))
                m_runs.push_back({18, uint8_t(std::min<size_t>(zeros, 138) - 11)});
            if (zeros >= 3)
                m_runs.push_back({17, uint8_t(zeros - 3)});
            else
                m_runs.insert(m_runs.end(), zeros, {0, 0});
        }
        std::vector<uint32_t> runCounts(19, 0);
        for (const Run& run : m_runs)
            ++runCounts[run.symbol];
        m_runCode = balancedCode(runCounts);
        m_runCodeLengths = 19;
        while (m_runCodeLengths > 4 && m_runCode.lengths[kDeflateCodeLengthOrder[m_runCodeLengths - 1]] == 0)
            --m_runCodeLengths;
    }

    size_t bits() const
    {
        size_t bits = 3 + 5 + 5 + 4 + 3 * m_runCodeLengths;
        for (const Run& run : m_runs)
            bits += m_runCode.lengths[run.symbol] + runExtraBits(run.symbol);
        for (size_t symbol = 0; symbol < m_literalCounts.size(); ++symbol)
            bits += size_t(m_literalCounts[symbol]) *
                    (m_literals.lengths[symbol] + (symbol > 256 ? kDeflateLengthExtra[symbol - 257] : 0));
        for (size_t code = 0; code < m_distanceCounts.size(); ++code)
            bits +=
                size_t(m_distanceCounts[code]) * (m_distances.lengths[code] + kDeflateDistanceExtra[code]);
        return bits;
    }

    template <class Tokens> void write(DeflateBits& bits, Tokens&& tokens) const
    {
        bits.put(0b100, 3); // not the last block; dynamic codes
        bits.put(uint32_t(m_literalLengths - 257), 5);
        bits.put(uint32_t(m_distanceLengths - 1), 5);
        bits.put(uint32_t(m_runCodeLengths - 4), 4);
        for (size_t i = 0; i < m_runCodeLengths; ++i)
            bits.put(m_runCode.lengths[kDeflateCodeLengthOrder[i]], 3);
        for (const Run& run : m_runs)
        {
            m_runCode.put(bits, run.symbol);
            bits.put(run.extra, runExtraBits(run.symbol));
        }
        tokens([&](DeflateToken token) {
            if (token.distance == 0)
            {
                m_literals.put(bits, token.length);
                return;
            }
            const size_t l = kDeflateLengthCode[token.length];
            m_literals.put(bits, 257 + l);
            bits.put(uint32_t(token.length - kDeflateLengthBase[l]), kDeflateLengthExtra[l]);
            const size_t d = deflateDistanceCode(token.distance);
            m_distances.put(bits, d);
            bits.put(uint32_t(token.distance - kDeflateDistanceBase[d]), kDeflateDistanceExtra[d]);
        });
        m_literals.put(bits, 256);
    }

private:
    // A code length, or a run of zero lengths and its extra bits.
    struct Run
    {
        uint8_t symbol;
        uint8_t extra;
    };
    static int runExtraBits(uint8_t symbol) { return symbol == 17 ? 3 : symbol == 18 ? 7 : 0; }

    std::vector<uint32_t> m_literalCounts; // literals, the end of the block and copy lengths
    std::vector<uint32_t> m_distanceCounts;
    DeflateCode m_literals;
    DeflateCode m_distances;
    size_t m_literalLengths = 0;
    size_t m_distanceLengths = 0;
    std::vector<Run> m_runs;
    DeflateCode m_runCode;
    size_t m_runCodeLengths = 0;
};

// The zlib stream of a PNG's filtered rows. zlib deflates the rows it searches, and its window
// and hash table are sized to them, so that a small symbol does not clear and fill a quarter of a
// megabyte of zlib's tables. Long stretches of repeated rows, which the Up filter turns into a
// filter byte and zeros (the bars of a linear symbol), are written here as a block of copies
// chosen without a search: through zlib, even run-length coded, filling and sliding its window
// over those zeros and summing them took most of a linear symbol's PNG time. So zlib writes raw
// deflate, flushed to a byte boundary before each stretch and started afresh after it, and the
// zlib header and the Adler-32 checksum (of a stretch, from one row's) are made here.
class PngDeflater
{
public:
    PngDeflater(size_t searchedBytes, int level) : m_level(level)
    {
        while (m_windowBits < 15 && (size_t(1) << m_windowBits) < searchedBytes)
            ++m_windowBits;
        const int memoryLevel = std::clamp(m_windowBits - 7, 1, 8);
        const int result =
            deflateInit2(&m_stream, level, Z_DEFLATED, -m_windowBits, memoryLevel, Z_DEFAULT_STRATEGY);
        if (result == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (result != Z_OK)
            throw std::runtime_error("PNG encoding failed: zlib cannot start");
        m_out.resize(std::min<size_t>(searchedBytes / 4 + 1024, size_t(1) << 20));
        m_stream.next_out = m_out.data() + kZlibHeaderBytes;
        m_stream.avail_out = uInt(m_out.size() - kZlibHeaderBytes);
    }
    ~PngDeflater() { deflateEnd(&m_stream); }
    PngDeflater(const PngDeflater&) = delete;
    PngDeflater& operator=(const PngDeflater&) = delete;

    void write(const uint8_t* data, size_t size)
    {
        while (size > 0)
        {
            const size_t part = std::min<size_t>(size, 1u << 30);
            m_adler = adler32(m_adler, data, uInt(part));
            m_stream.next_in = const_cast<Bytef*>(data);
            m_stream.avail_in = uInt(part);
            pump(Z_NO_FLUSH);
            data += part;
            size -= part;
        }
    }
    // count copies of row, whose bytes after the first are zeros.
    void writeRepeats(const uint8_t* row, size_t size, size_t count)
    {
        if (count == 0)
            return;
        pump(Z_SYNC_FLUSH); // ends zlib's output on a byte boundary, without a last block

        // Each row as its first byte, a zero and copies of that zero, which is what run-length
        // coding finds; or the first row so and the others all at once as copies of the row
        // above, which costs the distance's extra bits once for every 258 bytes rather than a
        // few codes for each row: fewer bits for short rows, more for long ones.
        const auto oneRow = [row, size](auto&& visit) {
            visit(DeflateToken{row[0], 0});
            if (size >= 5)
            {
                visit(DeflateToken{0, 0});
                deflateCopies(size - 2, 1, visit);
            }
            else
                for (size_t zero = 1; zero < size; ++zero)
                    visit(DeflateToken{0, 0});
        };
        const auto byRows = [&](auto&& visit) {
            for (size_t i = 0; i < count; ++i)
                oneRow(visit);
        };
        const auto byCopies = [&](auto&& visit) {
            oneRow(visit);
            deflateCopies((count - 1) * size, size, visit);
        };
        const DeflateBlock rows(byRows);
        m_block.clear();
        DeflateBits bits(m_block);
        // A copy reaches no farther back than the window the header gives, 32 KB at most.
        if (size <= (size_t(1) << m_windowBits) && (count - 1) * size >= 3)
        {
            if (const DeflateBlock copies(byCopies); copies.bits() < rows.bits())
                copies.write(bits, byCopies);
            else
                rows.write(bits, byRows);
        }
        else
            rows.write(bits, byRows);
        reserve(m_block.size());
        std::memcpy(m_stream.next_out, m_block.data(), m_block.size());
        m_stream.next_out += m_block.size();
        m_stream.avail_out -= uInt(m_block.size());

        // zlib starts afresh, knowing nothing of the rows before, with the block's last bits.
        if (deflateReset(&m_stream) != Z_OK ||
            (bits.leftOverCount() > 0 &&
             deflatePrime(&m_stream, bits.leftOverCount(), int(bits.leftOver())) != Z_OK))
            throw std::runtime_error("PNG encoding failed: zlib cannot start afresh");

        const uLong rowAdler = adler32(adler32(0, nullptr, 0), row, uInt(size));
        for (size_t i = 0; i < count; ++i)
            m_adler = adler32_combine(m_adler, rowAdler, z_off_t(size));
    }
    std::vector<uint8_t> finish()
    {
        pump(Z_FINISH);
        // The header zlib would write.
        const unsigned levelFlags = m_level < 2 ? 0 : m_level < 6 ? 1 : m_level == 6 ? 2 : 3;
        unsigned header = unsigned(Z_DEFLATED | (m_windowBits - 8) << 4) << 8 | levelFlags << 6;
        header += 31 - header % 31;
        m_out[0] = uint8_t(header >> 8);
        m_out[1] = uint8_t(header);
        reserve(4);
        putBe32(m_stream.next_out, uint32_t(m_adler));
        m_out.resize(used() + 4);
        return std::move(m_out);
    }

private:
    static constexpr size_t kZlibHeaderBytes = 2;

    size_t used() const { return size_t(m_stream.next_out - m_out.data()); }
    void reserve(size_t bytes)
    {
        if (m_stream.avail_out >= bytes)
            return;
        const size_t done = used();
        m_out.resize(done + std::max({bytes, m_out.size(), size_t(64 * 1024)}));
        m_stream.next_out = m_out.data() + done;
        m_stream.avail_out = uInt(std::min<size_t>(m_out.size() - done, 1u << 30));
    }
    void pump(int flush)
    {
        for (;;)
        {
            if (m_stream.avail_out == 0)
                reserve(1);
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
    std::vector<uint8_t> m_block;
    int m_level;
    int m_windowBits = 9;
    uLong m_adler = adler32(0, nullptr, 0);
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
                layout.palette.push_back(
                    PngColour{redOf(colours[i]), greenOf(colours[i]), blueOf(colours[i])});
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

// A row of a picture of at most two colours as one bit a pixel. Every pixel is one of the two, so
// one byte where they differ tells which: the modules of a large QR Code are a few pixels wide,
// and this packs them several times faster than a run at a time.
void packTwoColours(const uint8_t* pixels, int width, const PngLayout& layout, const ColourTable& table,
                    uint8_t* row)
{
    const std::vector<Color>& colours = table.colours();
    const uint8_t first[3] = {redOf(colours[0]), greenOf(colours[0]), blueOf(colours[0])};
    size_t channel = 0;
    if (colours.size() > 1)
    {
        const uint8_t other[3] = {redOf(colours[1]), greenOf(colours[1]), blueOf(colours[1])};
        while (first[channel] == other[channel])
            ++channel;
    }
    const uint8_t mark = first[channel];
    // A bit is set for the first colour; flipped when its sample is 0, which makes the other's 1.
    const unsigned flip = layout.samples[0] == 1 ? 0 : 0xFF;
    const uint8_t* p = pixels + channel;
    int x = 0;
    for (; x + 8 <= width; x += 8, p += 24)
    {
        unsigned byte = 0;
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            byte = byte << 1 | unsigned(p[3 * i] == mark);
        *row++ = uint8_t(byte ^ flip);
    }
    if (x < width)
    {
        unsigned byte = 0;
        for (int i = 0; x + i < width; ++i)
            byte = byte << 1 | unsigned(p[3 * i] == mark);
        const int count = width - x;
        *row = uint8_t((byte ^ (flip >> (8 - count))) << (8 - count));
    }
}

// The picture's row as samples of layout.bitDepth bits into row.
void packRow(const uint8_t* pixels, int width, const PngLayout& layout, const ColourTable& table,
             uint8_t* row)
{
    if (layout.bitDepth == 1 && table.colours().size() <= 2)
        return packTwoColours(pixels, width, layout, table, row);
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
// them in a fraction of zlib's time and finds a stream as short: a version 40 QR Code at level 8
// in a third of the time of zlib's level 8, and a little smaller. Its tables take 650 KB, a
// large part of what a small symbol costs, so below this zlib streams them with tables sized to
// the data; far above it, holding all the filtered rows at once would double a large colour
// picture's memory.
constexpr size_t kWholeDeflateFrom = 64 * 1024;
constexpr size_t kWholeDeflateUpTo = size_t(64) << 20;

std::vector<uint8_t> deflateWhole(PngRowFilter& filter, size_t height, int bitDepth)
{
    const size_t rowBytes = filter.bytes();
    std::vector<uint8_t> filtered(rowBytes * height);
    for (size_t y = 0; y < height; ++y)
        std::memcpy(filtered.data() + y * rowBytes, filter.row(y), rowBytes);
    // Below 8 bits a row is a few bytes and a close search stays cheap (level 9 would save
    // another 1.5% for a fifth more time); more bits are colour or smoothed text, where the
    // middle level does nearly as well in far less time.
    using Compressor = std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)>;
    Compressor compressor(libdeflate_alloc_compressor(bitDepth < 8 ? 8 : 6), &libdeflate_free_compressor);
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
    if (const size_t total = filter.bytes() * height;
        total >= kWholeDeflateFrom && total <= kWholeDeflateUpTo)
        return deflateWhole(filter, height, layout.bitDepth);

    // Below 8 bits a row is a few bytes, so the longer search of level 8 stays cheap: on a
    // version 40 QR Code it saves 2% over the default level 6; level 9 saves 0.6% more for
    // twice the time again.
    // A stretch of repeated rows is written as copies when it is a quarter of the picture or
    // more: the bars of a linear symbol are, the rows of a module never are, and each stretch
    // ends a block and makes zlib start again without the rows before it.
    const size_t longRun = std::max<size_t>(32, height / 4);
    // zlib never sees those rows, so its window and tables need only cover the others.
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
            if (end - y >= longRun)
                deflater.writeRepeats(filter.row(y), filter.bytes(), end - y);
            else
                for (size_t row = y; row < end; ++row)
                    deflater.write(filter.row(row), filter.bytes());
            y = end;
            continue;
        }
        deflater.write(filter.row(y), filter.bytes());
        ++y;
    }
    return deflater.finish();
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

} // namespace brindle
