// The design report of the bundled settings: gathering its contents (the
// sweep, the refined limit, the design check, the alfa view) and drawing the
// PDF, apart and together. The PDF's size is reported as a counter.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "model/report/report_data.h"
#include "ui/report/report_pdf.h"

namespace {

modal::ReportRequest Bundled()
{
    modal::ReportRequest request;
    request.host.settingsPath = MODAL_BUNDLED_SETTINGS;
    request.madeAt = 1765000000;
    return request;
}

void BM_GatherReport(benchmark::State& state)
{
    const modal::ReportRequest request = Bundled();
    for (auto _ : state)
        benchmark::DoNotOptimize(modal::GatherReport(request));
}

void BM_RenderReportPdf(benchmark::State& state)
{
    const modal::ReportData data = modal::GatherReport(Bundled());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string pdf = modal::ui::RenderReportPdf(data);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

void BM_WholeReport(benchmark::State& state)
{
    const modal::ReportRequest request = Bundled();
    for (auto _ : state)
        benchmark::DoNotOptimize(modal::ui::RenderReportPdf(modal::GatherReport(request)));
}

BENCHMARK(BM_GatherReport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RenderReportPdf)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_WholeReport)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
