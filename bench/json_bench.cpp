// The command line's outputs of a sweep with many points: the CSV text, the
// JSON written as it goes, and, for comparison, the same JSON built as one
// nlohmann tree and dumped, as the report used to be written. Points as a
// fine sweep gives them: alfa in steps of 1, e and umax of a few digits.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "cli/json/json_report.h"
#include "cli/json/sweep_table.h"

namespace {

modal::cli::SweepTable Points(std::int64_t count)
{
    modal::cli::SweepTable table;
    for (std::int64_t i = 0; i < count; ++i) {
        const auto alfa = static_cast<float>(i + 1);
        table.RunTaken({alfa, 1.0f / alfa, std::sqrt(alfa), 20.0f, true});
    }
    return table;
}

void Csv(benchmark::State& state)
{
    const auto table = Points(state.range(0));
    for (auto _ : state) {
        std::string text = table.CsvText();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void JsonAsItGoes(benchmark::State& state)
{
    const auto table = Points(state.range(0));
    for (auto _ : state) {
        modal::cli::JsonText json;
        json.BeginObject();
        modal::cli::WriteSweepResult(json, table.rows(), {}, std::nullopt, modal::cli::SweepEnd::RangeDone);
        json.EndObject();
        std::string text = json.Finish();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

nlohmann::ordered_json TreeFloat(float value)
{
    char text[32];
    double number = 0;
    std::from_chars(text, std::to_chars(text, text + sizeof text, value).ptr, number);
    return number;
}

void JsonAsOneTree(benchmark::State& state)
{
    const auto table = Points(state.range(0));
    for (auto _ : state) {
        nlohmann::ordered_json object;
        nlohmann::ordered_json points = nlohmann::ordered_json::array();
        for (const modal::SweepRunResult& row : table.rows()) {
            points.push_back({{"alfa", TreeFloat(row.alfa)}, {"e", TreeFloat(row.e)}, {"umax", TreeFloat(row.umax)}});
        }
        object["points"] = points;
        std::string text = object.dump(2) + "\n";
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(Csv)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonAsItGoes)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonAsOneTree)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
