/*
 * Exported C entry points of the picture module. Each one dereferences the caller's pointers, so
 * none may be null, and assigns the rendered bytes to the output string. The response chart and
 * the report are made inside ui::WithApplication, while the sweep chart is drawn without it.
 */
#include "cli/png_module_abi.h"

extern "C" __attribute__((visibility("default"))) void ModalRenderChartPng(
    const std::vector<modal::ui::PlottedPoint>* points, int width, int height, std::string* png)
{
    *png = modal::ui::RenderChartPng(*points, width, height);
}

#include "ui/response_png.h"

extern "C" __attribute__((visibility("default"))) void ModalRenderResponsePng(
    const modal::TResponse* response, int width, int height, std::string* png)
{
    *png = modal::ui::WithApplication([&] { return modal::ui::RenderResponsePng(*response, width, height); });
}

#include "ui/report_pdf.h"

// RenderReportPdf writes the figure places through the caller's vector.
extern "C" __attribute__((visibility("default"))) void ModalRenderReportPdf(
    const modal::ReportData* data, std::string* pdf, std::vector<modal::ReportFigurePlace>* places)
{
    *pdf = modal::ui::WithApplication([&] { return modal::ui::RenderReportPdf(*data, places); });
}
