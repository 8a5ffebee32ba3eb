/*
 * Loads the picture module the first time one is needed and calls its drawing entries by name.
 * LoadModule searches once and keeps either the handle or the reason for the rest of the run.
 * Entry looks up one symbol, typed by its ABI declaration. Each Render function passes the data's
 * address, the size and an empty string for the module to fill, and treats an empty result as
 * failure.
 */
#include "cli/output/png_module.h"

#include <dlfcn.h>

#include <charconv>
#include <filesystem>

#include "cli/output/png_module_abi.h"
#include "model/loop/alfa_view.h"
#include "model/settings/settings_location.h"

namespace modal::cli {

namespace {

constexpr char kModuleName[] = "modal-synth-png.so";

// Accepts only digits that fill all of text: from_chars takes no '+' or spaces, stops at any other
// character and reports out_of_range beyond int; zero and negative values fail the last check.
std::optional<int> ParsePositive(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) {
        return std::nullopt;
    }
    return value;
}

// In the lib folders beside the program's bin folder (the build tree, an
// install under any prefix, an unpacked package), then where this build
// installs it. Loaded once; never unloaded, since Qt
// does not expect to leave the process.
void* LoadModule(std::string& error)
{
    // These persist across calls, so after the first attempt every call returns the same handle or
    // the same reason without searching again.
    static void* module = nullptr;
    static std::string loadError;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const std::filesystem::path program = ExecutablePath();
        const std::filesystem::path prefix = program.parent_path().parent_path();
        const std::filesystem::path candidates[] = {
            prefix / "lib" / "modal-synth" / kModuleName,
            prefix / MODAL_PNG_MODULE_RELATIVE_DIR / kModuleName,
            std::filesystem::path(MODAL_PNG_MODULE_DIR) / kModuleName,
        };
        for (const auto& candidate : candidates) {
            std::error_code ignored;
            if (!std::filesystem::exists(candidate, ignored)) continue;
            // RTLD_NOW resolves every symbol at load, so a missing dependency fails here with
            // dlerror's text rather than at the first draw; RTLD_LOCAL keeps the module's symbols
            // private.
            module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module != nullptr) break;
            // Only the latest failure's text is kept, and it is reported only if no later
            // candidate loads.
            loadError = dlerror();
        }
        // No candidate existed, so there is no dlerror text to give.
        if (module == nullptr && loadError.empty()) {
            loadError = std::string("the picture module ") + kModuleName + " is not installed";
        }
    }
    if (module == nullptr) error = loadError;
    return module;
}

// Function is a function type such as decltype(ModalRenderChartPng), so the cast yields a pointer
// with the module's own signature; error is set only when the module or the symbol is missing.
template <typename Function> Function* Entry(const char* name, std::string& error)
{
    void* module = LoadModule(error);
    if (module == nullptr) return nullptr;
    auto* entry = reinterpret_cast<Function*>(dlsym(module, name));
    if (entry == nullptr) error = std::string("the picture module has no ") + name;
    return entry;
}

} // namespace

std::optional<ImageSize> ParseImageSize(std::string_view text)
{
    // Splits at the first 'x'. "800x600" gives 800 and 600. "10x20x30" fails because "20x30" does
    // not end after its digits, and "800x" fails on the empty height.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> width = ParsePositive(text.substr(0, x));
    const std::optional<int> height = ParsePositive(text.substr(x + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return ImageSize{*width, *height};
}

ImageSize DefaultChartSize()
{
    return {kModalChartWidth, kModalChartHeight};
}

std::string RenderChartPng(const std::vector<SweepRunResult>& runs, ImageSize size, std::string& error)
{
    auto* render = Entry<decltype(ModalRenderChartPng)>("ModalRenderChartPng", error);
    if (render == nullptr) return {};
    std::string png;
    // The module writes its bytes into png through the last pointer and gives nothing else back,
    // so an empty png afterwards is read as a failure.
    render(&runs, size.width, size.height, &png);
    if (png.empty()) error = "the chart could not be drawn";
    return png;
}

std::string RenderResponsePng(const TResponse& response, ImageSize size, std::string& error)
{
    auto* render = Entry<decltype(ModalRenderResponsePng)>("ModalRenderResponsePng", error);
    if (render == nullptr) return {};
    std::string png;
    render(&response, size.width, size.height, &png);
    if (png.empty()) error = "the response could not be drawn";
    return png;
}

std::string RenderBandPng(const BandCurves& curves, ImageSize size, std::string& error)
{
    auto* render = Entry<decltype(ModalRenderBandPng)>("ModalRenderBandPng", error);
    if (render == nullptr) return {};
    std::string png;
    render(&curves, size.width, size.height, &png);
    if (png.empty()) error = "the band view could not be drawn";
    return png;
}

std::string RenderAlfaViewPng(const AlfaView& view, float u0, ImageSize size, std::string& error)
{
    auto* render = Entry<decltype(ModalRenderAlfaViewPng)>("ModalRenderAlfaViewPng", error);
    if (render == nullptr) return {};
    std::string png;
    render(&view, u0, size.width, size.height, &png);
    if (png.empty()) error = "the alfa view could not be drawn";
    return png;
}

std::string RenderReportPdf(const ReportData& data, std::vector<ReportFigurePlace>& places, std::string& error)
{
    auto* render = Entry<decltype(ModalRenderReportPdf)>("ModalRenderReportPdf", error);
    if (render == nullptr) return {};
    std::string pdf;
    render(&data, &pdf, &places);
    if (pdf.empty()) error = "the report could not be drawn";
    return pdf;
}

// Uses the same lookup as RenderReportPdf without drawing; the module it loads stays loaded for
// the later call.
bool CanRenderReportPdf(std::string& error)
{
    return Entry<decltype(ModalRenderReportPdf)>("ModalRenderReportPdf", error) != nullptr;
}

} // namespace modal::cli
