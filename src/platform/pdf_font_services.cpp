#include "platform/pdf_font_services.h"

#include "pdf/pdf_code_page.h"
#include "pdf/pdf_exception.h"
#include "pdf/ps_ttf_file.h"
#include "platform/font_handles.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>
#include <span>

namespace brindle {

namespace {

using fonts::FacePtr;
using fonts::LibraryPtr;

// A fixed symbol font (Windows' symbol cmap) files its glyphs under F000 + the code.
constexpr char32_t kSymbolCmapBase = 0xF000;
// The em of the metrics: size 750 at 96 pixels per inch.
constexpr double kEm = 1000.0;

uint32_t tableTag(std::span<const uint8_t> data)
{
    if (data.size() < 4)
        return 0;
    return uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
}

// The font file mapped read-only, so that only the pages a document takes from it are loaded
// (a subset needs a few kilobytes of a program that is often most of a megabyte); nothing when
// it is no regular file or cannot be mapped. A font package replaces its files by renaming new
// ones into place, which leaves a mapping of the old file whole, as FreeType's own mappings of
// open faces are.
pdf::PSPDFFontProgram mapFontFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info
    {};
    void* address = MAP_FAILED;
    size_t length = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 4 &&
        uint64_t(info.st_size) <= std::numeric_limits<uint32_t>::max())
    {
        length = size_t(info.st_size);
        address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (address == MAP_FAILED)
        return {};
    class Mapping
    {
    public:
        Mapping(void* address, size_t length)
            : m_address(address), m_length(length), view(static_cast<const uint8_t*>(address), length)
        {}
        ~Mapping() { ::munmap(m_address, m_length); }
        Mapping(const Mapping&) = delete;
        Mapping& operator=(const Mapping&) = delete;

    private:
        void* m_address;
        size_t m_length;

    public:
        const std::span<const uint8_t> view;
    };
    auto mapping = std::make_shared<const Mapping>(address, length);
    return pdf::PSPDFFontProgram(mapping, &mapping->view);
}

bool hasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// TrueType outlines live in glyf, located through loca.
bool hasTrueTypeOutlines(FT_Face face)
{
    return FT_IS_SFNT(face) && hasTable(face, TTAG_glyf) && hasTable(face, TTAG_loca);
}

// A font without a face, as the screen measures it when no font is installed: the nominal
// proportions at an em of 1000.
pdf::PSPDFOutlineTextMetrics nominalMetrics(const Font& font)
{
    pdf::PSPDFOutlineTextMetrics m;
    m.ascent = int(std::lround(kNominalAscent * kEm));
    m.descent = -int(std::lround(kNominalDescent * kEm));
    m.cellHeight = m.ascent - m.descent;
    m.internalLeading = m.cellHeight - int(kEm);
    m.avgCharWidth = m.maxCharWidth = int(std::lround(kNominalAdvance * kEm));
    m.fontBox = {0, m.descent, m.maxCharWidth, m.ascent};
    m.firstChar = 0x20;
    m.lastChar = 0xFF;
    m.weight = (font.style & fsBold) ? 700 : 400;
    m.widths.fill(m.avgCharWidth);
    return m;
}

} // namespace

struct FreeTypeFontServices::Impl
{
    LibraryPtr library;

    Impl()
    {
        FT_Library raw = nullptr;
        if (FT_Init_FreeType(&raw) != 0)
            throw pdf::PSPDFException("FreeType could not be initialised");
        library.reset(raw);
    }

    FacePtr open(const ResolvedFont& resolved)
    {
        FT_Face raw = nullptr;
        if (FT_New_Face(library.get(), resolved.file.c_str(), resolved.index, &raw) != 0)
            throw pdf::PSPDFException("Cannot open the font file \"" + resolved.file + "\"");
        return FacePtr(raw);
    }
};

FreeTypeFontServices::FreeTypeFontServices(std::shared_ptr<FontEngine> engine) : m_engine(std::move(engine))
{}

FreeTypeFontServices::~FreeTypeFontServices() = default;

FreeTypeFontServices::Impl& FreeTypeFontServices::impl()
{
    if (!m_impl)
        m_impl = std::make_unique<Impl>();
    return *m_impl;
}

pdf::PSPDFOutlineTextMetrics FreeTypeFontServices::outlineTextMetrics(const Font& font)
{
    const ResolvedFont resolved = m_engine->resolve(font);
    if (resolved.file.empty())
        return nominalMetrics(font);
    std::lock_guard lock(m_mutex);
    FacePtr face = impl().open(resolved);
    const int unitsPerEm = face->units_per_EM;
    if (unitsPerEm == 0)
        throw pdf::PSPDFException("The font \"" + resolved.file + "\" has no outlines to measure");
    auto scaled = [unitsPerEm](long units) { return int(std::lround(double(units) * kEm / unitsPerEm)); };
    auto advance = [&](FT_UInt glyph) {
        FT_Fixed value = 0;
        return FT_Get_Advance(face.get(), glyph, FT_LOAD_NO_SCALE, &value) == 0 ? scaled(value) : 0;
    };

    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
    if (os2 && os2->version == 0xFFFF)
        os2 = nullptr;
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_HHEA));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_POST));

    pdf::PSPDFOutlineTextMetrics m;
    m.ascent = scaled(os2 ? os2->sTypoAscender : face->ascender);
    m.descent = scaled(os2 ? os2->sTypoDescender : face->descender);
    if (os2 && (os2->usWinAscent != 0 || os2->usWinDescent != 0))
        m.cellHeight = scaled(os2->usWinAscent) + scaled(os2->usWinDescent);
    else
        m.cellHeight = scaled(face->ascender) + scaled(-long(face->descender));
    m.internalLeading = m.cellHeight - int(kEm);
    m.maxCharWidth = scaled(hhea ? hhea->advance_Width_Max : face->max_advance_width);
    m.italicAngle = post ? int(std::lround(post->italicAngle / 65536.0)) : 0;
    m.fontBox = {scaled(face->bbox.xMin), scaled(face->bbox.yMin), scaled(face->bbox.xMax),
                 scaled(face->bbox.yMax)};
    m.weight = os2 ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
    if (os2)
        std::copy(std::begin(os2->panose), std::end(os2->panose), m.panose.begin());
    m.fixedPitch = FT_IS_FIXED_WIDTH(face.get());

    const int codePage = pdf::codePageOfCharset(resolvedCharset(font.charset));
    const pdf::CodePageTable& table = pdf::codePageTable(codePage);
    const int missingWidth = advance(0);
    m.firstChar = -1;
    for (int code = 0; code < 256; ++code)
    {
        FT_UInt glyph = table[code] == pdf::kNoCharacter ? 0 : FT_Get_Char_Index(face.get(), table[code]);
        if (glyph == 0 && codePage == pdf::kSymbolCodePage)
            glyph = FT_Get_Char_Index(face.get(), kSymbolCmapBase + char32_t(code));
        m.widths[size_t(code)] = glyph == 0 ? missingWidth : advance(glyph);
        // Control codes are never shown, whatever a face files under them.
        if (glyph != 0 && code >= 0x20)
        {
            if (m.firstChar < 0)
                m.firstChar = code;
            m.lastChar = code;
        }
    }
    if (m.firstChar < 0)
        m.firstChar = m.lastChar = 0x20;
    if (os2 && os2->xAvgCharWidth > 0)
        m.avgCharWidth = scaled(os2->xAvgCharWidth);
    else
        m.avgCharWidth = m.widths[size_t(m.firstChar)];
    return m;
}

pdf::PSPDFFontProgram FreeTypeFontServices::trueTypeData(const Font& font)
{
    const ResolvedFont resolved = m_engine->resolve(font);
    if (resolved.file.empty())
        return {};
    return m_programs.program(resolved.file, resolved.index, [&] { return readTrueTypeData(resolved); });
}

pdf::PSPDFFontProgram FreeTypeFontServices::readTrueTypeData(const ResolvedFont& resolved)
{
    pdf::PSPDFFontProgram whole;
    {
        std::lock_guard lock(m_mutex);
        FacePtr face = impl().open(resolved);
        if (!hasTrueTypeOutlines(face.get()))
            return {};
        whole = mapFontFile(resolved.file);
        const uint32_t tag = whole ? tableTag(*whole) : 0;
        if (tag != 0x00010000 && tag != 0x74727565 && tag != 0x74746366)
        {
            // Not a TrueType file or collection as it lies on disk (a compressed web font, say):
            // tag 0 is the whole file as FreeType reads it, already unpacked.
            FT_ULong length = 0;
            if (FT_Load_Sfnt_Table(face.get(), 0, 0, nullptr, &length) != 0 || length == 0)
                return {};
            std::vector<uint8_t> data(length);
            if (FT_Load_Sfnt_Table(face.get(), 0, 0, data.data(), &length) != 0)
                throw pdf::PSPDFException("Cannot read the font file \"" + resolved.file + "\"");
            whole = pdf::makeFontProgram(std::move(data));
        }
    }
    switch (tableTag(*whole))
    {
    case 0x00010000:
    case 0x74727565: // 'true'
        return whole;
    case 0x74746366: // 'ttcf'
        // The low 16 bits number the face; the high ones a named instance of a variable font.
        return pdf::makeFontProgram(pdf::PSTTFFile::extractFace(*whole, resolved.index & 0xFFFF));
    default:
        return {};
    }
}

std::vector<pdf::PSPDFCodePointBand> FreeTypeFontServices::characterMap(const std::string& familyName)
{
    Font font;
    font.name = familyName;
    std::vector<pdf::PSPDFCodePointBand> bands;
    try
    {
        const ResolvedFont resolved = m_engine->resolve(font);
        std::lock_guard lock(m_mutex);
        FacePtr face = impl().open(resolved);
        if (!hasTrueTypeOutlines(face.get()) || FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) != 0)
            return {};
        FT_UInt glyph = 0;
        for (FT_ULong c = FT_Get_First_Char(face.get(), &glyph); glyph != 0;
             c = FT_Get_Next_Char(face.get(), c, &glyph))
        {
            if (!bands.empty() && bands.back().second + 1 == c)
                bands.back().second = char32_t(c);
            else
                bands.emplace_back(char32_t(c), char32_t(c));
        }
    }
    catch (const std::exception&)
    {
        // A face that cannot be read covers nothing; the search goes on with the next one.
        return {};
    }
    return bands;
}

std::vector<std::string> FreeTypeFontServices::installedFamilies()
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr), FcObjectSetDestroy);
    if (!pattern || !objects)
        throw std::bad_alloc();
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    std::set<std::string> families;
    for (int i = 0; fonts && i < fonts->nfont; ++i)
    {
        FcChar8* format = nullptr;
        FcChar8* family = nullptr;
        // Only faces with TrueType outlines can be embedded and so stand in for a character.
        if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            std::string_view(reinterpret_cast<const char*>(format)) != "TrueType")
            continue;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families.insert(reinterpret_cast<const char*>(family));
    }
    return std::vector<std::string>(families.begin(), families.end());
}

std::string FreeTypeFontServices::fontFile(const Font& font)
{
    return m_engine->resolve(font).file;
}

void installPdfFontServices()
{
    pdf::setFontServices(std::make_shared<FreeTypeFontServices>());
}

void installPdfFontServicesOnce()
{
    static std::once_flag installed;
    std::call_once(installed, installPdfFontServices);
}

} // namespace brindle
