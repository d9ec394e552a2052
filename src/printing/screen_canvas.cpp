#include "printing/screen_canvas.h"

#include "graphics/text_layout.h"
#include "graphics/text_metrics.h"

namespace brindle::printing {

ReportTextParams PSReportRenderScreenCanvas::calculateTextParams(uint32_t format) const
{
    ReportTextParams params = decodeTextFormat(format);
    params.rowHeight = screenMetrics().fontMetrics(font()).height;
    return params;
}

std::vector<ReportTextRow> PSReportRenderScreenCanvas::makeTextRows(std::u16string_view text,
                                                                    const Rect& rect,
                                                                    const ReportTextParams& params,
                                                                    int32_t maxLineCount) const
{
    uint32_t breaking = 0;
    if (params.singleLine)
        breaking |= tfSingleLine;
    if (params.wordBreak)
        breaking |= tfWordBreak;
    TextLayout layout = layoutText(screenMetrics(), font(), rect, text, breaking);
    std::vector<ReportTextRow> rows;
    rows.reserve(layout.rows.size());
    for (TextRow& row : layout.rows)
    {
        if (maxLineCount > 0 && rows.size() == size_t(maxLineCount))
            break;
        rows.push_back(ReportTextRow{std::move(row.text), row.width});
    }
    return rows;
}

Size PSReportRenderScreenCanvas::textSize(std::u16string_view text) const
{
    TextMetrics& metrics = screenMetrics();
    return Size{text.empty() ? 0 : metrics.textWidth(font(), text), metrics.fontMetrics(font()).height};
}

} // namespace brindle::printing
