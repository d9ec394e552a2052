#include "pdf/pdf_true_type_font.h"

#include "pdf/pdf_code_page.h"
#include "pdf/pdf_encoding_differences.h"
#include "pdf/pdf_format.h"
#include "pdf/pdf_writer.h"

namespace brindle::pdf {

void PSPDFTrueTypeFontEncoding::writeEntries(PSPDFWriter& writer)
{
    PSPDFObject::writeEntries(writer);
    const bool symbol = m_owner->charset() == fcsSymbol;
    writer.writeString(std::string("/BaseEncoding") + (symbol ? "/MacRomanEncoding" : "/WinAnsiEncoding"));
    std::string_view differences = encodingDifferences(m_owner->charset());
    // Without a line end: the dictionary's closing ">>" follows on the same line.
    if (!differences.empty())
        writer.writeString("/Differences [" + std::string(differences) + "]", false);
}

PSPDFTrueTypeFont::PSPDFTrueTypeFont(PSPDFFontList* owner, std::string name, const Font& font,
                                     std::vector<uint8_t> program)
    : PSPDFCustomFont(owner, std::move(name), font, !program.empty()),
      m_encoding(std::make_unique<PSPDFTrueTypeFontEncoding>(this)),
      m_descriptor(std::make_unique<PSPDFFontDescriptor>(this))
{
    if (embed())
        m_descriptor->setFontFile(std::make_unique<PSPDFFontFile>(std::move(program)));
}

PSPDFTrueTypeFont::~PSPDFTrueTypeFont() = default;

int PSPDFTrueTypeFont::codePage() const
{
    return codePageOfCharset(charset());
}

std::string PSPDFTrueTypeFont::encodeText(std::u16string_view text)
{
    return "(" + escapeLiteral(encodeToCodePage(text, codePage())) + ")";
}

int64_t PSPDFTrueTypeFont::textWidth(std::u16string_view text)
{
    int64_t width = 0;
    for (uint8_t code : encodeToCodePage(text, codePage()))
        width += m_descriptor->charWidth(code);
    return width;
}

void PSPDFTrueTypeFont::writeEntries(PSPDFWriter& writer)
{
    PSPDFCustomFont::writeEntries(writer);
    writer.writeString("/Name /" + name());
    writer.writeString("/BaseFont /" + encodeFontName());
    writer.writeString("/Encoding " + writer.makeLinkToObject(m_encoding.get()));
    writer.writeString("/FontDescriptor " + writer.makeLinkToObject(m_descriptor.get()));
    const int first = m_descriptor->firstChar();
    const int last = m_descriptor->lastChar();
    writer.writeString("/FirstChar " + formatInteger(first));
    writer.writeString("/LastChar " + formatInteger(last));
    std::string widths = "/Widths[";
    for (int code = first; code <= last; ++code)
        widths += formatInteger(m_descriptor->charWidth(uint8_t(code))) + " ";
    writer.writeString(widths + "]");
}

void PSPDFTrueTypeFont::populateExportList(PSPDFExportList& list)
{
    PSPDFCustomFont::populateExportList(list);
    m_encoding->populateExportList(list);
    m_descriptor->populateExportList(list);
}

} // namespace brindle::pdf
