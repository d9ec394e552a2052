#include "pdf/pdf_font.h"

#include <algorithm>

namespace brindle::pdf {

void PSPDFFontList::removeUnusedFonts()
{
    std::erase_if(m_items, [](const std::unique_ptr<PSPDFCustomFont>& font) { return !font->used(); });
}

} // namespace brindle::pdf
