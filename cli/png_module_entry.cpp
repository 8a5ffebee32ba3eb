#include "cli/png_module_abi.h"

extern "C" __attribute__((visibility("default"))) void ModalRenderChartPng(
    const std::vector<modal::SweepRunResult>* runs, int width, int height, std::string* png)
{
    *png = modal::ui::RenderChartPng(*runs, width, height);
}

#include "ui/response_png.h"

extern "C" __attribute__((visibility("default"))) void ModalRenderResponsePng(
    const modal::TResponse* response, int width, int height, std::string* png)
{
    *png = modal::ui::WithApplication([&] { return modal::ui::RenderResponsePng(*response, width, height); });
}
