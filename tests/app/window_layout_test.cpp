#include "app_test_support.h"

#include "barcode/control/bar_code_view.h"
#include "graphics/text_format.h"
#include "graphics/text_layout.h"
#include "graphics/text_metrics.h"

#include <QSpinBox>

namespace brindle::testing {
namespace {

using WindowLayoutTest = GeneratorWindowTest;

TEST_F(WindowLayoutTest, AtItsSmallestTheWindowStillShowsTheDefaultQRCode)
{
    window.resize(1, 1);
    settle();

    EXPECT_GT(window.width(), 1);
    EXPECT_EQ(window.barCode().barCodeErrorType(), BarCodeErrorType::bceNone);
    EXPECT_EQ(decode(previewOnScreen()), "https://brindleqr.example");
}

// A message is word-wrapped in the preview; no row of it may be wider than the preview, or the
// row's ends are lost, even at the largest font size the window offers.
TEST_F(WindowLayoutTest, AtItsSmallestThePreviewHoldsEveryRowOfEveryMessage)
{
    window.resize(1, 1);
    settle();
    const BarCode& control = window.barCode();
    Font font = control.font();
    font.size = child<QSpinBox>("seFontSize")->maximum();
    const Rect clientRect{0, 0, control.width(), control.height()};

    for (const BarCodeErrorType error :
         {BarCodeErrorType::bceInvalidCharacters, BarCodeErrorType::bceInvalidTextFormat,
          BarCodeErrorType::bceBoundsTooSmall})
    {
        const std::u16string_view message = barCodeErrorMessage(error);
        SCOPED_TRACE(QString::fromStdU16String(std::u16string(message)).toStdString());
        const TextLayout layout =
            layoutText(screenMetrics(), font, clientRect, message, tfCenter | tfWordBreak | tfCalcRect);
        for (const TextRow& row : layout.rows)
            EXPECT_LE(row.width, clientRect.width()) << QString::fromStdU16String(row.text).toStdString();
        EXPECT_LE(layout.height, clientRect.height());
    }
}

} // namespace
} // namespace brindle::testing
