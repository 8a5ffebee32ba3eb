// The command line's JSON report on arbitrary settings bytes: the file is
// loaded as the command line loads it, and the report of its findings and
// values, with the same bytes as an error text and as the points of a sweep,
// must parse back as JSON, whatever the bytes are.
//
// Held together:
// - the text parses (nlohmann::json::parse) as one object;
// - every string reads back as the text it was made from, with each byte
//   outside a well-formed UTF-8 sequence as U+FFFD;
// - every finite float reads back to the same float, any other is null.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/json/json_report.h"
#include "cli/json/settings_record.h"
#include "fuzz/fuzz_support.h"
#include "model/sweep/commands.h"

namespace modal::fuzz {
namespace {

// The input's bytes taken four at a time as floats, NaNs and infinities included.
std::vector<SweepRunResult> RowsOf(std::string_view bytes)
{
    std::vector<SweepRunResult> rows;
    for (std::size_t at = 0; at + 12 <= bytes.size() && rows.size() < 64; at += 12) {
        float values[3];
        std::memcpy(values, bytes.data() + at, sizeof values);
        SweepRunResult row{};
        row.alfa = values[0];
        row.e = values[1];
        row.umax = values[2];
        rows.push_back(row);
    }
    return rows;
}

void ExpectFloat(const nlohmann::json& value, float expected, const char* what)
{
    if (!std::isfinite(expected)) return Expect(value.is_null(), std::string(what) + " not finite but not null");
    Expect(value.is_number(), std::string(what) + " is not a number");
    const auto read = static_cast<float>(value.get<double>());
    Expect(
        std::memcmp(&read, &expected, sizeof read) == 0, std::string(what) + " does not read back to the same float");
}

} // namespace
} // namespace modal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace modal;
    using namespace modal::fuzz;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = WriteScratchFile("settings.txt", bytes);
    test::RecordingHost rec(path, ".");
    cli::SettingsRecord record;
    rec.host.settings = &record;
    TModelState state;
    const auto fault = FaultOf([&] { LoadSettings(state, rec.host); });
    const std::string error = fault ? FaultMessage(*fault) : std::string(bytes.substr(0, 256));
    const std::vector<SweepRunResult> rows = RowsOf(bytes);

    cli::JsonText json;
    cli::WriteCommandJson(json, "sweep", path, record, state.params, error);
    cli::WriteSweepResult(json, rows, state, std::nullopt, cli::SweepEnd::Fault);
    json.EndObject();
    const std::string text = json.Finish();

    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Finding(std::string("the JSON does not parse: ") + e.what());
    }
    Expect(parsed.is_object(), "the JSON is not one object");
    Expect(parsed["settings_file"] == cli::ValidUtf8(path), "settings_file does not read back");
    Expect(parsed["error"] == cli::ValidUtf8(error), "the error text does not read back");
    const auto& findings = parsed["findings"];
    Expect(findings.size() == record.findings().size(), "findings lost");
    for (std::size_t i = 0; i < findings.size(); ++i) {
        Expect(findings[i] == cli::ValidUtf8(record.findings()[i].text), "a finding does not read back");
    }
    ExpectFloat(parsed["parameters"]["Data.x1"]["value"], state.params.x1, "x1");
    ExpectFloat(parsed["parameters"]["L2P.tay1"]["value"], state.params.tay1, "tay1");
    const auto& points = parsed["points"];
    Expect(points.size() == rows.size(), "points lost");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ExpectFloat(points[i]["alfa"], rows[i].alfa, "alfa");
        ExpectFloat(points[i]["e"], rows[i].e, "e");
        ExpectFloat(points[i]["umax"], rows[i].umax, "umax");
    }
    return 0;
}
