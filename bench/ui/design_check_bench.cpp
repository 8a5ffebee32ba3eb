// Opening the design check at the bundled optimum: the run itself, the
// loop beside it (margins both ways, the ideal response, the noise) and the
// drawing of the response, the ideal curves and the Bode and Nyquist panel,
// against the run alone; and recomputing with four pinned responses drawn
// beside it. CPU time is the figure; the check must stay under 100 ms of it
// for the bundled settings.
//
//   build/bin/design_check_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include "model/loop/loop_check.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"
#include "ui/design_check/design_check_window.h"

namespace {

void BM_ResponseAlone(benchmark::State& state)
{
    modal::TModelState model;
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    modal::LoadSettings(model, host);
    for (auto _ : state) {
        const modal::TResponse response = modal::ComputeResponse(model.params, 3.7f);
        benchmark::DoNotOptimize(response.umax);
    }
}

void BM_LoopCheckAlone(benchmark::State& state)
{
    modal::TModelState model;
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    modal::LoadSettings(model, host);
    const modal::TResponse response = modal::ComputeResponse(model.params, 3.7f);
    for (auto _ : state) {
        const modal::LoopCheck check = modal::ComputeLoopCheck(model.params, response);
        benchmark::DoNotOptimize(check.margins.ms);
    }
}

void BM_OpenDesignCheck(benchmark::State& state)
{
    modal::ui::DesignCheckWindow check(MODAL_BUNDLED_SETTINGS, ".");
    check.show();
    QApplication::processEvents();
    for (auto _ : state) {
        check.ShowAlfa(QStringLiteral("3.7"));
        // Paints what the computation changed, as the window does.
        QApplication::processEvents();
    }
}

void BM_RecomputeWithFourPins(benchmark::State& state)
{
    modal::ui::DesignCheckWindow check(MODAL_BUNDLED_SETTINGS, ".");
    check.show();
    for (const char* alfa : {"2", "3", "4", "5"}) {
        check.ShowAlfa(QString::fromLatin1(alfa));
        if (!check.Pin()) state.SkipWithError("a pin was refused");
    }
    QApplication::processEvents();
    for (auto _ : state) {
        check.ShowAlfa(QStringLiteral("3.7"));
        QApplication::processEvents();
    }
}

BENCHMARK(BM_ResponseAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_LoopCheckAlone)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_OpenDesignCheck)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_RecomputeWithFourPins)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
