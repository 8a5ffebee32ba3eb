// Reading the settings file: a file with one 20 000-character section name
// and 50 000 lines after it, and 50 MB files of long and of short lines. Each
// reports bytes per second and the process's peak resident size so far.
//
//   build/bin/settings_bench

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/core/host.h"
#include "model/sweep/commands.h"

namespace {

class NoLog : public modal::LogSink {
public:
    void AppendLine(const std::string&) override { }
};

// Writes head, then line until the file holds `bytes`, then a last section
// whose value tells that the whole file was read. Written as it goes, so that
// the peak resident size is the reader's, not the file's.
std::string WriteFile(const std::string& head, const std::string& line, std::size_t bytes, std::size_t& size)
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-bench-XXXXXX").string();
        std::filesystem::path made = mkdtemp(pattern.data());
        std::atexit([] { std::filesystem::remove_all(folder); });
        return made;
    }();
    static int files = 0;
    const auto path = folder / (std::to_string(++files) + ".txt");
    std::ofstream out(path, std::ios::binary);
    out << head;
    for (size = head.size(); size < bytes; size += line.size())
        out << line;
    const std::string tail = "[Model]\ntfinite=3\n";
    out << tail;
    size += tail.size();
    return path.string();
}

void ReadSettings(benchmark::State& state, const std::string& head, const std::string& line, std::size_t bytes)
{
    std::size_t size = 0;
    const std::string path = WriteFile(head, line, bytes, size);
    NoLog log;
    modal::ModelHost host;
    host.settingsPath = path;
    host.log = &log;
    modal::TModelState model;
    for (auto _ : state) {
        modal::LoadSettings(model, host);
        if (model.params.tfinite != 3.0f) state.SkipWithError("the file was not read to its end");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

void LongSectionName(benchmark::State& state)
{
    std::string head = "[Data]\nKu=0.5\n[";
    head.append(20000, 'S').append("]\n");
    ReadSettings(state, head, "k=1\n", 220000);
}

void FiftyMegabytesOfLongLines(benchmark::State& state)
{
    std::string line = "unknownkey=";
    line.append(40, 'x').append("\n");
    ReadSettings(state, "[Data]\nKu=0.5\n", line, 50'000'000);
}

void FiftyMegabytesOfShortLines(benchmark::State& state)
{
    ReadSettings(state, "[Data]\nKu=0.5\n", "k=1\n", 50'000'000);
}

BENCHMARK(LongSectionName)->Unit(benchmark::kMillisecond);
BENCHMARK(FiftyMegabytesOfLongLines)->Unit(benchmark::kMillisecond);
BENCHMARK(FiftyMegabytesOfShortLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
