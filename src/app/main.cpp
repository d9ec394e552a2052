#include "app/frm_code_generator.h"
#include "platform/font_engine.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindle QR Generator"));
    // Before anything measures text: the preview measures as a 96 dpi screen does.
    brindle::installScreenMetrics();
    brindle::FrmCodeGenerator frmCodeGenerator;
    frmCodeGenerator.show();
    return QApplication::exec();
}
