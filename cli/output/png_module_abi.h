#pragma once

// The entry points of modal-synth-png.so, looked up by name. The module is
// built with the program, by the same compiler, so C++ types may cross.

#include <string>
#include <vector>

#include "ui/charts/chart_png.h"

namespace modal {
struct TResponse;
struct AlfaView;
struct BandCurves;
struct ReportData;
struct ReportFigurePlace;
} // namespace modal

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
