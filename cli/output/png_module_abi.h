#pragma once

// The entry points of modal-synth-png.so, looked up by name. The module is
// built with the program, by the same compiler, so C++ types may cross. The
// header names only the model's types: the command line includes it without
// the window's headers.

#include <string>
#include <vector>

namespace modal {
struct SweepRunResult;
struct TResponse;
struct AlfaView;
struct BandCurves;
struct ReportData;
struct ReportFigurePlace;
} // namespace modal

// The result chart's size in the main window (pixels at 96 dpi), the size of
// its pictures unless the user asks for another. The module checks that the
// window's chart has this size.
inline constexpr int kModalChartWidth = 742;
inline constexpr int kModalChartHeight = 337;
// The alfa view window's size, likewise the size of its pictures.
inline constexpr int kModalAlfaViewWidth = 1100;
inline constexpr int kModalAlfaViewHeight = 760;

extern "C" {

// Set *png to the picture's PNG bytes (empty when it cannot be drawn).
void ModalRenderChartPng(const std::vector<modal::SweepRunResult>* runs, int width, int height, std::string* png);
void ModalRenderResponsePng(const modal::TResponse* response, int width, int height, std::string* png);
void ModalRenderBandPng(const modal::BandCurves* curves, int width, int height, std::string* png);
void ModalRenderAlfaViewPng(const modal::AlfaView* view, float u0, int width, int height, std::string* png);
// Set *pdf to the design report's PDF bytes (empty when it cannot be made)
// and *places to where each figure went.
void ModalRenderReportPdf(
    const modal::ReportData* data, std::string* pdf, std::vector<modal::ReportFigurePlace>* places);
}
