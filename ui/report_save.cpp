/*
 * Saves the design report as a PDF. SaveReportAs asks for a path in the non-native Qt dialog,
 * appends .pdf when the name has no suffix, shows a wait cursor while WriteReport runs, and shows
 * any failure in the error box. WriteReport works on its own copy of the host, gathers the report
 * data, renders it to PDF bytes and writes them in one piece, turning each failure into a message
 * in error and a false result.
 */
#include "ui/report_save.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <new>

#include "model/file_writer.h"
#include "model/report_data.h"
#include "ui/message_boxes.h"
#include "ui/report_pdf.h"

namespace modal::ui {

bool WriteReport(const QString& path, const ModelHost& host, const std::optional<std::string>& alfaText, QString& error)
{
    try {
        ReportRequest request;
        request.host = host;
        request.host.settingsFile = nullptr; // read afresh, as every command does
        request.alfaText = alfaText;
        request.madeAt = ReportTime();
        const std::string pdf = RenderReportPdf(GatherReport(request));
        // An empty render counts as failure, so nothing is written.
        if (pdf.empty()) {
            error = QStringLiteral("отчёт не удалось построить");
            return false;
        }
        if (const auto failure = WriteFileWhole(path.toStdString(), pdf)) {
            error = QString::fromStdString(failure->reason);
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("недостаточно памяти");
        return false;
    }
}

void SaveReportAs(QWidget* parent, const ModelHost& host, const std::optional<std::string>& alfaText)
{
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить отчёт"),
        QDir::home().filePath(QStringLiteral("modal-synth-report.pdf")), QStringLiteral("Документ PDF (*.pdf)"),
        nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    // For example, "report" becomes "report.pdf", while "report.txt" is kept as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = WriteReport(path, host, alfaText, error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        ShowErrorBox(parent,
            QStringLiteral("Не удалось сохранить %1: %2").arg(QDir::toNativeSeparators(path), error).toStdString());
    }
}

} // namespace modal::ui
