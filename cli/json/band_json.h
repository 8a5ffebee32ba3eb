#pragma once

// The band study as JSON and as CSV, and the merge of shards. The JSON is
// written from the study alone, and a merge reads the shards back into one
// study and writes that: so the merge of all the shards of a study is, byte
// for byte, what one process computing every plant writes. docs/band.md
// describes the keys.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/json/json_text.h"
#include "model/band/band_study.h"

namespace modal::cli {

struct Shard {
    std::int64_t index = 0;
    std::int64_t count = 1;
};

// A worst case and its plant, or null.
template <typename T> void WriteWorst(JsonText& json, const std::optional<Worst<T>>& worst)
{
    if (!worst) return json.Null();
    json.BeginObject();
    json.Key("value");
    if constexpr (std::is_same_v<T, float>) {
        json.Float(worst->value);
    } else {
        json.Double(worst->value);
    }
    json.Key("plant");
    json.Integer(worst->plant);
    json.EndObject();
}

// The members of a band summary, inside an object the caller opens: the
// counts, and the worst cases with their plants. whole adds the number of
// plants before the counts and their shares after them, as the band's own
// JSON has them; the report's summary is without.
void WriteSummaryMembers(JsonText& json, const BandSummary& summary, bool whole);

// The drawn plants' failures of a summary, after its worst cases: "drawn",
// "mean_e" and "failures" (by check and "any": count, probability and the
// 95 % Wilson interval low and high; null without a drawn plant).
void WriteFailureMembers(JsonText& json, const BandFailures& failures);

// A plant's status as the JSON and the CSV name it.
const char* PlantStatusName(PlantStatus status);

// The keys that are the plants' results, in the order the band command
// writes them; a merge writes them in place of its first shard's.
constexpr std::string_view kBandResultKeys[] = {"shard", "plants", "alfas", "robust"};
bool IsBandResultKey(std::string_view key);

// The value of one of kBandResultKeys (the key written before).
void WriteBandResultValue(JsonText& json, std::string_view key, const BandStudy& study, Shard shard, bool range);

// Writes band, shard, plants, alfas and robust (null for a single alfa)
// after the keys every command writes.
void WriteBandResult(JsonText& json, const BandStudy& study, Shard shard, bool range);

// One row per alfa and plant.
std::string BandCsv(const BandStudy& study);

// What a merge found wrong with its shards.
struct MergeError {
    enum class Kind { Unreadable, Mismatch } kind;
    std::string text;
};

// Combines the JSON texts of shards (cli/json/band_merge.cpp) (named for the messages) into the text
// one process writes; refuses texts that are not band shards, that differ in
// anything but their plants, and a set that is not shards 0 .. N-1 of one N.
std::string MergeBandShards(
    const std::vector<std::pair<std::string, std::string>>& shards, std::optional<MergeError>& error);

} // namespace modal::cli
