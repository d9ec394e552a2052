#include "app/pdf_export_dialogs.h"

#include "app/pdf_export_dialog.h"
#include "app/pdf_save_dialog.h"
#include "pdf/pdf_report_export_options.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace brindle {

WindowPdfExportDialogs::WindowPdfExportDialogs(QWidget* parent, std::unique_ptr<PdfSaveDialog> saveDialog)
    : m_parent(parent),
      m_saveDialog(saveDialog ? std::move(saveDialog) : std::make_unique<FilePdfSaveDialog>())
{}

WindowPdfExportDialogs::~WindowPdfExportDialogs() = default;

bool WindowPdfExportDialogs::executeOptions(pdf::PSPDFReportExportOptions& options, bool hidePageRange)
{
    return executePDFExportDialog(options, hidePageRange, m_parent);
}

std::optional<std::string> WindowPdfExportDialogs::askFileName(const pdf::PSPDFReportExportOptions& options)
{
    const std::optional<QString> path =
        m_saveDialog->execute(m_parent, QString::fromStdU16String(options.defaultFileName()));
    if (!path)
        return std::nullopt;
    return QFile::encodeName(*path).toStdString();
}

void WindowPdfExportDialogs::openDocument(const std::string& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
}

} // namespace brindle
