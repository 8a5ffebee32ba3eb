// The bundled example sweep in the window against the same sweep as the
// command line runs it: what drawing the chart and the log while sweeping
// costs on top of the computing. Argument 0 is the bundled settings (95
// alfas), 1 the same with alfastep=0.001 (9 500 alfas; figures in
// docs/benchmarks.md).
//
//   build/bin/window_sweep_bench --benchmark_filter=/0
//   build/bin/window_sweep_bench --benchmark_filter=/1
//
// The ratio of the two "min" lines of an argument is the window's cost over
// the command line's.
// The window runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise; it is shown, so every pause for events repaints what changed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/json/sweep_table.h"
#include "model/sweep/commands.h"
#include "ui/main_window/form1.h"

namespace {

class StreamLog : public modal::LogSink {
public:
    void AppendLine(const std::string& line) override { out << line << '\n'; }
    std::ostringstream out;
};

// The bundled settings, or a copy of them with the fine step in the temporary
// folder.
std::string SettingsFor(std::int64_t fine)
{
    if (fine == 0) {
        return MODAL_BUNDLED_SETTINGS;
    }
    const QString path = QDir::temp().filePath(QStringLiteral("window_sweep_bench_fine.txt"));
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QFile copy(path);
    if (!bundled.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qFatal("cannot prepare %s", qPrintable(path));
    }
    QByteArray text = bundled.readAll();
    text.replace("alfastep=0.1", "alfastep=0.001");
    if (copy.write(text) != text.size() || !copy.flush()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path.toStdString();
}

void BM_CommandLineSweep(benchmark::State& state)
{
    const std::string settings = SettingsFor(state.range(0));
    for (auto _ : state) {
        StreamLog log;
        modal::cli::SweepTable plot;
        modal::ModelHost host;
        host.settingsPath = settings;
        host.log = &log;
        host.results = &plot;
        // Every core, as the command line and the window use by default.
        host.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        modal::TModelState model;
        modal::BuildChart(model, host);
        benchmark::DoNotOptimize(plot.rows().data());
    }
}

void BM_WindowSweep(benchmark::State& state)
{
    modal::ui::TForm1 form(SettingsFor(state.range(0)), ".");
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

// The bundled sweep in 12 turns of two sweeps; the fine one, many seconds a
// sweep (docs/benchmarks.md), in 3 turns of one.
void Turns(benchmark::internal::Benchmark* b, int arg, int iterations, int repetitions)
{
    b->Unit(benchmark::kMillisecond)
        ->Arg(arg)
        ->Iterations(iterations)
        ->Repetitions(repetitions)
        ->ComputeStatistics("min", Least)
        ->ReportAggregatesOnly();
}

void Bundled(benchmark::internal::Benchmark* b)
{
    Turns(b, 0, 2, 12);
}

void Fine(benchmark::internal::Benchmark* b)
{
    Turns(b, 1, 1, 3);
}

BENCHMARK(BM_CommandLineSweep)->Apply(Bundled);
BENCHMARK(BM_WindowSweep)->Apply(Bundled);
BENCHMARK(BM_CommandLineSweep)->Apply(Fine);
BENCHMARK(BM_WindowSweep)->Apply(Fine);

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
