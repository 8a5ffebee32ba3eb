/*
 * Each shard text is parsed with a depth limit and refused if it is not a finished band study;
 * StudyOf and ResultOf rebuild a BandStudy from it. CheckShardSet then compares every shard's
 * CommonPart with the first's and checks the indices. MergeShardStudies joins the studies, and the
 * output walks the first shard's keys in their parsed order, which ordered_json keeps. Each key's
 * value is copied through WriteValue, except the result keys, which are rewritten from the merged
 * study.
 */
#include "cli/json/band_json.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

// The merge of shards: each shard's JSON read back into a study, the
// studies checked to be the shards of one and merged in the model, the
// merged study written in place of the first shard's results.

namespace modal::cli {

namespace {

using Json = nlohmann::ordered_json;

// Compares the name with PlantStatusName of each listed status, so only the names the writer uses
// read back; any other name gives nullopt, which ResultOf turns into an exception.
std::optional<PlantStatus> StatusOf(const std::string& name)
{
    for (const PlantStatus s :
        {PlantStatus::Completed, PlantStatus::Diverged, PlantStatus::TimeStalled, PlantStatus::Fault}) {
        if (name == PlantStatusName(s)) return s;
    }
    return std::nullopt;
}

// Same lookup through PlantKindName for the three plant kinds; an unknown name gives nullopt,
// which StudyOf refuses.
std::optional<PlantKind> KindOf(const std::string& name)
{
    for (const PlantKind k : {PlantKind::Nominal, PlantKind::Corner, PlantKind::Sample}) {
        if (name == PlantKindName(k)) return k;
    }
    return std::nullopt;
}

// A value read from a shard, written as it was read.
void WriteValue(JsonText& json, const Json& value)
{
    // Recurses through the parsed value; object members come out in the order they were read
    // because Json is ordered_json, and the depth is bounded by the parse callback in ReadShards.
    switch (value.type()) {
    case Json::value_t::object:
        json.BeginObject();
        for (const auto& [key, member] : value.items()) {
            json.Key(key);
            WriteValue(json, member);
        }
        json.EndObject();
        return;
    case Json::value_t::array:
        json.BeginArray();
        for (const Json& element : value)
            WriteValue(json, element);
        json.EndArray();
        return;
    case Json::value_t::string:
        return json.String(value.get_ref<const std::string&>());
    case Json::value_t::boolean:
        return json.Bool(value.get<bool>());
    case Json::value_t::number_integer:
        return json.Integer(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        // nlohmann parses a non-negative integer such as a plant index as number_unsigned, so most
        // whole numbers take this branch rather than the signed one.
        return json.Unsigned(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        // A number written by Double is nlohmann's shortest text for a double, so parsing it gives
        // that double and Double prints the same text again.
        return json.Double(value.get<double>());
    case Json::value_t::null:
    // Binary and discarded values have no JSON text of their own and are written as null.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        return json.Null();
    }
}

// Reading a shard back. Every accessor throws nlohmann's exceptions on a
// missing key or a wrong type, which the merge reports as an unreadable shard.
float FloatOf(const Json& j)
{
    // The writer printed the float's shortest text (see JsonText::Float), so narrowing the parsed
    // double returns the original float, e.g. "0.1" gives the double 0.1, then 0.1f.
    return static_cast<float>(j.get<double>());
}

std::optional<double> OptionalDoubleOf(const Json& j)
{
    // Null stands for an absent optional value.
    if (j.is_null()) return std::nullopt;
    return j.get<double>();
}

// Rebuilds a PlantResult from one results entry. fault is read only for a Fault status, e and umax
// only for a completed run, and the pole figures only when "stable" is not null. pm, gm,
// umax_ideal, pass and checks are read for every result, so a missing one makes the shard
// unreadable.
PlantResult ResultOf(const Json& r)
{
    PlantResult result;
    const auto status = StatusOf(r.at("status").get<std::string>());
    // Thrown as std::runtime_error, which ReadShards reports as an unreadable shard.
    if (!status) throw std::runtime_error("unknown status");
    result.status = *status;
    if (result.status == PlantStatus::Fault) result.fault = r.at("fault").get<std::string>();
    if (result.Completed()) {
        result.e = FloatOf(r.at("e"));
        result.umax = FloatOf(r.at("umax"));
    }
    // Whether the plant had a model is taken from "stable" being non-null; pole_re, pole_im and
    // damping are then required.
    result.hasModel = !r.at("stable").is_null();
    if (result.hasModel) {
        result.stable = r.at("stable").get<bool>();
        result.poleRe = r.at("pole_re").get<double>();
        result.poleIm = r.at("pole_im").get<double>();
        result.damping = r.at("damping").get<double>();
    }
    result.pm = OptionalDoubleOf(r.at("pm"));
    result.gm = OptionalDoubleOf(r.at("gm"));
    result.umaxIdeal = OptionalDoubleOf(r.at("umax_ideal"));
    result.pass = r.at("pass").get<bool>();
    // Each check is a two-element array: a number or null, then a bool.
    for (const Json& c : r.at("checks"))
        result.checks.push_back({OptionalDoubleOf(c.at(0)), c.at(1).get<bool>()});
    return result;
}

// Rebuilds a BandStudy from a shard's object: u0 from the parameters, the requirements by name,
// max_failure, the plants in order, and each alfa with its coefficients or design fault and its
// per-plant results.
BandStudy StudyOf(const Json& object)
{
    BandStudy study;
    study.nominal.u0 = FloatOf(object.at("parameters").at("Data.u0").at("value"));
    for (const auto& [key, limit] : object.at("band").at("requirements").items()) {
        // A name not in kRequirementKeys comes back as its size(), which is refused.
        const std::size_t i = SettingIndex(kRequirementKeys, key);
        if (i == kRequirementKeys.size()) throw std::runtime_error("unknown requirement");
        study.requirements.At(i) = limit.get<double>();
    }
    study.band.maxFailure = object.at("band").at("max_failure").get<double>();
    for (const Json& p : object.at("plants")) {
        BandPlant plant;
        plant.index = p.at("index").get<std::int64_t>();
        const auto kind = KindOf(p.at("kind").get<std::string>());
        if (!kind) throw std::runtime_error("unknown plant kind");
        plant.kind = *kind;
        // Each band value is read from the plant's object under its name in kBandValueNames.
        for (std::size_t v = 0; v < kBandValues; ++v)
            plant.values[v] = FloatOf(p.at(kBandValueNames[v]));
        study.plants.push_back(plant);
    }
    for (const Json& a : object.at("alfas")) {
        BandAlfa alfa;
        alfa.alfa = FloatOf(a.at("alfa"));
        // An alfa whose design faulted has no coefficients to read; otherwise Ke, b2 and b1 are
        // all required.
        if (!a.at("design_fault").is_null()) {
            alfa.designFault = a.at("design_fault").get<std::string>();
        } else {
            alfa.coeffs = {FloatOf(a.at("Ke")), FloatOf(a.at("b2")), FloatOf(a.at("b1"))};
        }
        const Json& results = a.at("results");
        // The results must be one per plant in the plants' order: plants 4 and 5 with results for
        // 5 then 4 throw on the first entry.
        if (results.size() != study.plants.size()) throw std::runtime_error("results do not match the plants");
        for (std::size_t i = 0; i < results.size(); ++i) {
            const Json& r = results[i];
            if (r.at("plant").get<std::int64_t>() != study.plants[i].index) {
                throw std::runtime_error("results do not match the plants");
            }
            alfa.results.push_back(ResultOf(r));
        }
        study.alfas.push_back(std::move(alfa));
    }
    return study;
}

// What every shard of one study has in common: everything but the plants' results.
Json CommonPart(const Json& object)
{
    // Copies the shard, drops its per-shard keys, and cuts each alfa down to its design keys, so
    // two shards of one study compare equal.
    Json common = object;
    common.erase("shard");
    common.erase("plants");
    common.erase("robust");
    Json alfas = Json::array();
    for (const Json& a : object.at("alfas")) {
        alfas.push_back({{"alfa", a.at("alfa")}, {"design_fault", a.at("design_fault")}, {"Ke", a.at("Ke")},
            {"b2", a.at("b2")}, {"b1", a.at("b1")}});
    }
    common["alfas"] = std::move(alfas);
    // Kept as a flag so that a shard with robust results and one without still differ.
    common["range"] = !object.at("robust").is_null();
    return common;
}

// A shard's own keys nest five deep. Copying, comparing and writing a value
// recurse, so what a merge keeps of a shard is bounded before it is built.
constexpr int kMaxShardDepth = 256;

// Not derived from std::exception, so it passes the generic handler and gets its own depth
// message.
struct TooDeep { };

// The first top-level key in which two shards differ, for the message.
std::string FirstDifference(const Json& a, const Json& b)
{
    // Checks a's keys in a's order, then keys that only b has; "?" when no top-level key differs.
    for (const auto& [key, value] : a.items()) {
        if (!b.contains(key) || b.at(key) != value) return key;
    }
    for (const auto& [key, value] : b.items()) {
        if (!a.contains(key)) return key;
    }
    return "?";
}

MergeError Unreadable(std::string text)
{
    return MergeError{MergeError::Kind::Unreadable, std::move(text)};
}

MergeError Mismatch(std::string text)
{
    return MergeError{MergeError::Kind::Mismatch, std::move(text)};
}

// Each shard's JSON and its study, or what was wrong with one.
std::optional<MergeError> ReadShards(const std::vector<std::pair<std::string, std::string>>& shards,
    std::vector<Json>& objects, std::vector<BandStudy>& studies)
{
    for (const auto& [name, text] : shards) {
        try {
            // The callback runs at every parse event with the current nesting depth; throwing
            // stops the parse before anything deeper is built, and returning true keeps every
            // value.
            Json object = Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
                if (depth > kMaxShardDepth) throw TooDeep();
                return true;
            });
            // Any other command is thrown as an unreadable text, not reported as a mismatch.
            if (object.at("command").get<std::string>() != "band") throw std::runtime_error("not a band study");
            // A non-null error marks a study that did not finish; it is reported as a mismatch,
            // with the error's JSON in the message.
            if (!object.at("error").is_null()) {
                return Mismatch(name + " is a study that did not finish (" + object.at("error").dump() + ")");
            }
            // The study is built before the object is stored, so a throw stores neither and
            // objects and studies stay index-aligned.
            studies.push_back(StudyOf(object));
            objects.push_back(std::move(object));
        } catch (const TooDeep&) {
            return Unreadable(name + " is not the JSON of a band study: it nests deeper than " +
                std::to_string(kMaxShardDepth) + " levels");
        } catch (const std::exception&) {
            return Unreadable(name + " is not the JSON of a band study");
        }
    }
    // With no shards the loop does nothing; this refusal keeps CheckShardSet from calling front()
    // on an empty vector.
    if (objects.empty()) return Unreadable("no shards given");
    return std::nullopt;
}

// Whether the shards are shards 0 .. N-1 of one N of the same study.
std::optional<MergeError> CheckShardSet(
    const std::vector<std::pair<std::string, std::string>>& shards, const std::vector<Json>& objects)
{
    // The first shard is the reference; the loop below also visits it, which records its index.
    const Json common = CommonPart(objects.front());
    const std::int64_t count = objects.front().at("shard").at("count").get<std::int64_t>();
    std::set<std::int64_t> seen;
    for (std::size_t s = 0; s < objects.size(); ++s) {
        const Json other = CommonPart(objects[s]);
        if (other != common) {
            return Mismatch(shards[s].first + " is not a shard of the same study as " + shards.front().first +
                ": its \"" + FirstDifference(common, other) + "\" differs");
        }
        const std::int64_t index = objects[s].at("shard").at("index").get<std::int64_t>();
        const std::int64_t n = objects[s].at("shard").at("count").get<std::int64_t>();
        // E.g. shard "b" written as 1 of 3 beside a first shard of count 2 gives "b is shard 1/3,
        // not one of 2".
        if (n != count) {
            return Mismatch(shards[s].first + " is shard " + std::to_string(index) + "/" + std::to_string(n) +
                ", not one of " + std::to_string(count));
        }
        if (!seen.insert(index).second) {
            return Mismatch(shards[s].first + " repeats shard " + std::to_string(index) + "/" + std::to_string(count));
        }
    }
    // Each index 0 .. count-1 must have been seen: count 3 with shards 0 and 2 reports shard 1/3
    // missing.
    for (std::int64_t k = 0; k < count; ++k) {
        if (!seen.contains(k)) {
            return Mismatch("shard " + std::to_string(k) + "/" + std::to_string(count) + " is missing");
        }
    }
    return std::nullopt;
}

} // namespace

// On any failure error is set and the result is the empty string; on success error stays empty.
std::string MergeBandShards(
    const std::vector<std::pair<std::string, std::string>>& shards, std::optional<MergeError>& error)
{
    std::vector<Json> objects;
    std::vector<BandStudy> studies;
    error = ReadShards(shards, objects, studies);
    // CheckShardSet reads front(), so it runs only after every shard was read.
    if (!error) error = CheckShardSet(shards, objects);
    if (error) return {};
    const Json& first = objects.front();
    // MergeShardStudies gets the plant count from the first shard's band and gives nullopt when
    // the shards do not hold each plant once.
    const std::optional<BandStudy> merged =
        MergeShardStudies(studies, first.at("band").at("plant_count").get<std::int64_t>());
    if (!merged) {
        error = Mismatch("the shards do not hold every plant of the study once");
        return {};
    }
    // The first shard's keys as it has them, its results replaced by the merged ones.
    const bool range = !first.at("robust").is_null();
    JsonText json;
    json.BeginObject();
    for (const auto& [key, value] : first.items()) {
        json.Key(key);
        if (IsBandResultKey(key)) {
            // Shard{} is index 0 of count 1, so the merged text describes one unsplit study.
            WriteBandResultValue(json, key, *merged, Shard{}, range);
        } else {
            WriteValue(json, value);
        }
    }
    json.EndObject();
    return json.Finish();
}

} // namespace modal::cli
