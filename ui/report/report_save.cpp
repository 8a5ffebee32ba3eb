/*
 * Builds the report from a fresh read of the host's settings, renders it, and writes the PDF
 * whole. An empty render, a write failure or running out of memory each become a translated error
 * and false.
 */
#include "ui/report/report_save.h"

#include <QCoreApplication>

#include <new>

#include "model/core/file_writer.h"
#include "model/report/report_data.h"
#include "ui/report/report_pdf.h"

namespace modal::ui {

namespace {

// The context of the report command's texts in the translations.
struct ReportSave {
    // Gives the error texts a translation context of their own.
    Q_DECLARE_TR_FUNCTIONS(modal::ui::ReportSave)
};

} // namespace

bool WriteReport(const QString& path, const ModelHost& host, const std::optional<std::string>& alfaText,
    const ReportSignOff& signOff, QString& error, const std::optional<SampledSetup>& sampling)
{
    try {
        ReportRequest request;
        request.host = host;
        request.host.settingsFile = nullptr; // read afresh, as every command does
        request.alfaText = alfaText;
        // The time is taken once and travels in the request, which the report uses both for its
        // printed time and for the PDF's creation date.
        request.madeAt = ReportTime();
        request.signOff = signOff;
        request.sampling = sampling;
        const std::string pdf = RenderReportPdf(GatherReport(request));
        if (pdf.empty()) {
            error = ReportSave::tr("отчёт не удалось построить");
            return false;
        }
        // WriteFileWhole returns a failure when the write did not happen; its reason goes back to
        // the caller.
        if (const auto failure = WriteFileWhole(path.toStdString(), pdf)) {
            error = QString::fromStdString(failure->reason);
            return false;
        }
        return true;
    } catch (const std::bad_alloc&) {
        error = ReportSave::tr("недостаточно памяти");
        return false;
    }
}

} // namespace modal::ui
