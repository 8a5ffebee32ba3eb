// The bundled example sweep in the window against the same sweep as the
// command line runs it: what drawing the chart and the log while sweeping
// costs on top of the computing.
//
//   build/bin/window_sweep_bench
//
// The ratio of the two "min" lines is the window's cost over the command
// line's.
// The window runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; it is shown, so every pause for events repaints what changed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "cli/plot_table.h"
#include "model/commands.h"
#include "ui/form1.h"

namespace {

class StreamLog : public modal::LogSink {
public:
    void AppendLine(const std::string& line) override { out << line << '\n'; }
    std::ostringstream out;
};

void BM_CommandLineSweep(benchmark::State& state)
{
    for (auto _ : state) {
        StreamLog log;
        modal::cli::PlotTable plot;
        modal::ModelHost host;
        host.settingsPath = MODAL_BUNDLED_SETTINGS;
        host.log = &log;
        host.plot = &plot;
        modal::TModelState model;
        modal::BuildChart(model, host);
        benchmark::DoNotOptimize(plot.rows().data());
    }
}

void BM_WindowSweep(benchmark::State& state)
{
    modal::ui::TForm1 form(MODAL_BUNDLED_SETTINGS, ".");
    form.show();
    QApplication::processEvents();
    auto* button1 = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    for (auto _ : state) {
        button1->click();
        // Draws what the last point changed, as the window does after a sweep.
        QApplication::processEvents();
    }
}

// Other work on the machine slows single runs down, never speeds them up:
// the two are measured in turns, and the least time of each is the figure.
double Least(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_CommandLineSweep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(12)
    ->ComputeStatistics("min", Least)
    ->ReportAggregatesOnly();
BENCHMARK(BM_WindowSweep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(12)
    ->ComputeStatistics("min", Least)
    ->ReportAggregatesOnly();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
