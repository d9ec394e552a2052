#include "app/frm_code_generator.h"
#include "platform/font_engine.h"
#include "platform/pdf_font_services.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindle QR Generator"));
    // Before anything measures text: the preview measures as a 96 dpi screen does.
    brindle::installScreenMetrics();
    // PDF exports set their text in the fonts the screen uses.
    brindle::installPdfFontServices();
    brindle::FrmCodeGenerator frmCodeGenerator;
    frmCodeGenerator.show();
    return QApplication::exec();
}
