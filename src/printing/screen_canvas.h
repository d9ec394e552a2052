#pragma once

#include "printing/render_canvas.h"
#include "printing/report_text.h"

#include <string_view>
#include <vector>

namespace brindle::printing {

// Text measuring for report canvases, as the 96 dpi screen measures (graphics/text_metrics.h),
// whatever device is painted: rows break where they break on the screen, so a page looks the
// same on every device. The report's fonts are scaled into report units together with its cells,
// so the screen's pixel measures of them are logical units.
class PSReportRenderScreenCanvas : public PSReportRenderCanvas
{
public:
    // The format taken apart, with the row height of the current font.
    virtual ReportTextParams calculateTextParams(uint32_t format) const;
    // text broken into rows of the current font within rect: at line breaks unless single-line,
    // and with word wrap at rect's width; at most maxLineCount rows (0: no limit). No ellipsis is
    // added: a canvas that draws with other widths shortens rows with shortenForEndEllipsis.
    virtual std::vector<ReportTextRow> makeTextRows(std::u16string_view text, const Rect& rect,
                                                    const ReportTextParams& params,
                                                    int32_t maxLineCount) const;
    // One line of text in the current font: its width and the font's row height.
    virtual Size textSize(std::u16string_view text) const;
    int32_t textWidth(std::u16string_view text) const { return textSize(text).width; }
};

} // namespace brindle::printing
