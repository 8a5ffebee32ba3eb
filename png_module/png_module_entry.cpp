/*
 * Exports C-linkage entry points that turn the sweep chart, a response, band curves, the alfa view
 * and the report into PNG or PDF bytes. The caller supplies the objects and the output string as
 * pointers, and each pointer is dereferenced without a check, so none may be null. Every rendering
 * except the sweep chart runs inside WithApplication, and the value its lambda returns becomes the
 * output. The static_asserts fail the build if the command line's default picture sizes drift from
 * the window's.
 */
#include "cli/output/png_module_abi.h"

#include "ui/alfa_view/alfa_view_png.h"
#include "ui/band/band_png.h"
#include "ui/charts/chart_png.h"
#include "ui/charts/chart_size.h"
#include "ui/design_check/response_png.h"

static_assert(kModalChartWidth == modal::ui::kChartWidth && kModalChartHeight == modal::ui::kChartHeight,
    "the command line's default picture size is the window's chart size");
static_assert(kModalAlfaViewWidth == modal::ui::kAlfaViewWidth && kModalAlfaViewHeight == modal::ui::kAlfaViewHeight,
    "the command line's alfa view picture is the size of the window");

// RenderChartPng is called directly here, not through WithApplication as the other four are.
extern "C" __attribute__((visibility("default"))) void ModalRenderChartPng(
    const std::vector<modal::SweepRunResult>* runs, int width, int height, std::string* png)
{
    *png = modal::ui::RenderChartPng(*runs, width, height);
}

extern "C" __attribute__((visibility("default"))) void ModalRenderResponsePng(
    const modal::TResponse* response, int width, int height, std::string* png)
{
    *png = modal::ui::WithApplication([&] { return modal::ui::RenderResponsePng(*response, width, height); });
}

extern "C" __attribute__((visibility("default"))) void ModalRenderBandPng(
    const modal::BandCurves* curves, int width, int height, std::string* png)
{
    *png = modal::ui::WithApplication([&] { return modal::ui::RenderBandPng(*curves, width, height); });
}

extern "C" __attribute__((visibility("default"))) void ModalRenderAlfaViewPng(
    const modal::AlfaView* view, float u0, int width, int height, std::string* png)
{
    *png = modal::ui::WithApplication([&] { return modal::ui::RenderAlfaViewPng(*view, u0, width, height); });
}

#include <QCoreApplication>

#include "ui/language/window_language.h"
#include "ui/report/report_pdf.h"

// Besides the PDF bytes, RenderReportPdf fills places with where its figures sit.
extern "C" __attribute__((visibility("default"))) void ModalRenderReportPdf(
    const modal::ReportData* data, std::string* pdf, std::vector<modal::ReportFigurePlace>* places)
{
    *pdf = modal::ui::WithApplication([&] {
        // In the language the window would speak under this locale.
        modal::ui::InstallLanguage(
            *QCoreApplication::instance(), modal::ui::ChooseLanguage(modal::ui::EnvironmentLocale()));
        // The language is installed before rendering and inside the same lambda, so the report's
        // text is in the language chosen from the environment locale.
        return modal::ui::RenderReportPdf(*data, places);
    });
}
