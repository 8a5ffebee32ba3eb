#include "cli/json/band_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/json/json_report.h"
#include "model/core/log_format.h"
#include "model/settings/settings_keys.h"

namespace modal::cli {

namespace {

using Json = nlohmann::ordered_json;

const char* StatusName(PlantStatus status)
{
    switch (status) {
    case PlantStatus::Completed:
        return "completed";
    case PlantStatus::Diverged:
        return "diverged";
    case PlantStatus::TimeStalled:
        return "time_stalled";
    case PlantStatus::Fault:
        return "fault";
    }
    return "fault";
}

std::optional<PlantStatus> StatusOf(const std::string& name)
{
    for (const PlantStatus s :
        {PlantStatus::Completed, PlantStatus::Diverged, PlantStatus::TimeStalled, PlantStatus::Fault}) {
        if (name == StatusName(s)) return s;
    }
    return std::nullopt;
}

std::optional<PlantKind> KindOf(const std::string& name)
{
    for (const PlantKind k : {PlantKind::Nominal, PlantKind::Corner, PlantKind::Sample}) {
        if (name == PlantKindName(k)) return k;
    }
    return std::nullopt;
}

void WriteShare(JsonText& json, std::int64_t part, std::int64_t whole)
{
    if (whole > 0) return json.Double(static_cast<double>(part) / static_cast<double>(whole));
    json.Null();
}

void WriteSummary(JsonText& json, const BandSummary& s)
{
    json.BeginObject();
    json.Key("plants");
    json.Integer(s.plants);
    json.Key("completed");
    json.Integer(s.completed);
    json.Key("stable");
    json.Integer(s.stable);
    json.Key("kept_u0");
    json.Integer(s.keptU0);
    json.Key("share_completed");
    WriteShare(json, s.completed, s.plants);
    json.Key("share_stable");
    WriteShare(json, s.stable, s.plants);
    json.Key("share_kept_u0");
    WriteShare(json, s.keptU0, s.plants);
    json.Key("worst_e");
    WriteWorst(json, s.e);
    json.Key("worst_umax");
    WriteWorst(json, s.umax);
    json.Key("worst_pole_re");
    WriteWorst(json, s.poleRe);
    json.Key("worst_damping");
    WriteWorst(json, s.damping);
    json.Key("least_pm");
    WriteWorst(json, s.pm);
    json.Key("least_gm");
    WriteWorst(json, s.gm);
    json.EndObject();
}

void WriteResult(JsonText& json, std::int64_t plant, const PlantResult& r, float u0)
{
    const bool done = r.Completed();
    const auto model = [&r](double value) { return r.hasModel ? std::optional<double>(value) : std::nullopt; };
    json.BeginObject();
    json.Key("plant");
    json.Integer(plant);
    json.Key("status");
    json.String(StatusName(r.status));
    json.Key("fault");
    OptionalString(json, r.status == PlantStatus::Fault ? std::optional<std::string>(r.fault) : std::nullopt);
    json.Key("e");
    OptionalFloat(json, done ? std::optional<float>(r.e) : std::nullopt);
    json.Key("umax");
    OptionalFloat(json, done ? std::optional<float>(r.umax) : std::nullopt);
    json.Key("keeps_u0");
    json.Bool(r.KeepsU0(u0));
    json.Key("stable");
    OptionalBool(json, r.hasModel ? std::optional<bool>(r.stable) : std::nullopt);
    json.Key("pole_re");
    OptionalDouble(json, model(r.poleRe));
    json.Key("pole_im");
    OptionalDouble(json, model(r.poleIm));
    json.Key("damping");
    OptionalDouble(json, model(r.damping));
    json.Key("pm");
    OptionalDouble(json, r.pm);
    json.Key("gm");
    OptionalDouble(json, r.gm);
    json.EndObject();
}

void WriteRobust(JsonText& json, const BandStudy& study, const std::vector<BandSummary>& summaries)
{
    std::vector<float> alfas;
    for (const BandAlfa& a : study.alfas)
        alfas.push_back(a.alfa);
    const SweepFindings f = RobustFindings(alfas, summaries, study.nominal.u0);
    // Without an alfa where every plant completed there is no optimum, as for the sweep.
    const auto opt = std::find_if(
        study.alfas.begin(), study.alfas.end(), [&](const BandAlfa& a) { return f.improved && a.alfa == f.AlfaOpt(); });
    const bool found = opt != study.alfas.end() && !opt->designFault;
    const auto value = [&json](const char* key, bool reached, float number) {
        json.Key(key);
        OptionalFloat(json, reached ? std::optional<float>(number) : std::nullopt);
    };
    json.BeginObject();
    json.Key("found");
    json.Bool(f.improved);
    value("alfa_min_worst_e", f.improved, f.alfaBest);
    value("worst_e_min", f.improved, f.eBest);
    json.Key("exceeded");
    json.Bool(f.exceeded);
    value("alfa_limit", f.exceeded, f.alfaU);
    value("worst_e_at_limit", f.exceeded, f.eU);
    value("alfa_opt", found, found ? f.AlfaOpt() : 0);
    value("worst_e_opt", found, found ? f.EOpt() : 0);
    value("Ke", found, found ? opt->coeffs.Ke : 0);
    value("b2", found, found ? opt->coeffs.b2 : 0);
    value("b1", found, found ? opt->coeffs.b1 : 0);
    json.EndObject();
}

void WriteBand(JsonText& json, const BandStudy& study)
{
    json.BeginObject();
    json.Key("tolerances");
    json.BeginObject();
    for (std::size_t j = 0; j < kBandValues; ++j) {
        json.Key(kBandValueNames[j]);
        json.Float(study.band.tolerance[j]);
    }
    json.EndObject();
    json.Key("samples");
    json.Integer(study.band.samples);
    json.Key("seed");
    json.Integer(study.band.seed);
    json.Key("origins");
    json.BeginObject();
    for (std::size_t i = 0; i < kBandKeys.size(); ++i) {
        json.Key(kBandKeys[i].key);
        json.String(OriginName(study.band.origin[i]));
    }
    json.EndObject();
    json.Key("plant_count");
    json.Integer(BandPlants(study.nominal, study.band).Count());
    json.Key("dt");
    json.String("nominal");
    json.EndObject();
}

void WritePlants(JsonText& json, const BandStudy& study)
{
    json.BeginArray();
    for (const BandPlant& p : study.plants) {
        json.BeginObject();
        json.Key("index");
        json.Integer(p.index);
        json.Key("kind");
        json.String(PlantKindName(p.kind));
        for (std::size_t v = 0; v < kBandValues; ++v) {
            json.Key(kBandValueNames[v]);
            json.Float(p.values[v]);
        }
        json.EndObject();
    }
    json.EndArray();
}

void WriteAlfas(JsonText& json, const BandStudy& study, const std::vector<BandSummary>& summaries)
{
    json.BeginArray();
    for (std::size_t k = 0; k < study.alfas.size(); ++k) {
        const BandAlfa& a = study.alfas[k];
        const auto coefficient = [&a](float value) {
            return a.designFault ? std::nullopt : std::optional<float>(value);
        };
        json.BeginObject();
        json.Key("alfa");
        json.Float(a.alfa);
        json.Key("design_fault");
        OptionalString(json, a.designFault);
        json.Key("Ke");
        OptionalFloat(json, coefficient(a.coeffs.Ke));
        json.Key("b2");
        OptionalFloat(json, coefficient(a.coeffs.b2));
        json.Key("b1");
        OptionalFloat(json, coefficient(a.coeffs.b1));
        json.Key("summary");
        WriteSummary(json, summaries[k]);
        json.Key("results");
        json.BeginArray();
        for (std::size_t i = 0; i < a.results.size(); ++i)
            WriteResult(json, study.plants[i].index, a.results[i], study.nominal.u0);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

// The keys that are the plants' results, in the order the band command
// writes them; a merge writes them in place of its first shard's.
constexpr std::string_view kResultKeys[] = {"shard", "plants", "alfas", "robust"};

bool IsResultKey(std::string_view key)
{
    return std::find(std::begin(kResultKeys), std::end(kResultKeys), key) != std::end(kResultKeys);
}

// The value of one of kResultKeys (the key written before).
void WriteResultValue(JsonText& json, std::string_view key, const BandStudy& study, Shard shard, bool range,
    const std::vector<BandSummary>& summaries)
{
    if (key == "shard") {
        json.BeginObject();
        json.Key("index");
        json.Integer(shard.index);
        json.Key("count");
        json.Integer(shard.count);
        json.EndObject();
    } else if (key == "plants") {
        WritePlants(json, study);
    } else if (key == "alfas") {
        WriteAlfas(json, study, summaries);
    } else if (range) {
        WriteRobust(json, study, summaries);
    } else {
        json.Null();
    }
}

std::vector<BandSummary> SummariesOf(const BandStudy& study)
{
    std::vector<BandSummary> summaries;
    for (const BandAlfa& a : study.alfas)
        summaries.push_back(Summarize(study.plants, a.results, study.nominal.u0));
    return summaries;
}

// A value read from a shard, written as it was read.
void WriteValue(JsonText& json, const Json& value)
{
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
        return json.Unsigned(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return json.Double(value.get<double>());
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        return json.Null();
    }
}

// CSV numbers: the shortest text that reads back, empty when there is none.
std::string CsvFloat(float value)
{
    return std::isfinite(value) ? ShortestText(value) : std::string();
}

std::string CsvDouble(double value)
{
    if (!std::isfinite(value)) return {};
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string CsvText(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Reading a shard back. Every accessor throws nlohmann's exceptions on a
// missing key or a wrong type, which the merge reports as an unreadable shard.
float FloatOf(const Json& j)
{
    return static_cast<float>(j.get<double>());
}

std::optional<double> OptionalDoubleOf(const Json& j)
{
    if (j.is_null()) return std::nullopt;
    return j.get<double>();
}

BandStudy StudyOf(const Json& object)
{
    BandStudy study;
    study.nominal.u0 = FloatOf(object.at("parameters").at("Data.u0").at("value"));
    for (const Json& p : object.at("plants")) {
        BandPlant plant;
        plant.index = p.at("index").get<std::int64_t>();
        const auto kind = KindOf(p.at("kind").get<std::string>());
        if (!kind) throw std::runtime_error("unknown plant kind");
        plant.kind = *kind;
        for (std::size_t v = 0; v < kBandValues; ++v)
            plant.values[v] = FloatOf(p.at(kBandValueNames[v]));
        study.plants.push_back(plant);
    }
    for (const Json& a : object.at("alfas")) {
        BandAlfa alfa;
        alfa.alfa = FloatOf(a.at("alfa"));
        if (!a.at("design_fault").is_null()) {
            alfa.designFault = a.at("design_fault").get<std::string>();
        } else {
            alfa.coeffs = {FloatOf(a.at("Ke")), FloatOf(a.at("b2")), FloatOf(a.at("b1"))};
        }
        const Json& results = a.at("results");
        if (results.size() != study.plants.size()) throw std::runtime_error("results do not match the plants");
        for (std::size_t i = 0; i < results.size(); ++i) {
            const Json& r = results[i];
            if (r.at("plant").get<std::int64_t>() != study.plants[i].index) {
                throw std::runtime_error("results do not match the plants");
            }
            PlantResult result;
            const auto status = StatusOf(r.at("status").get<std::string>());
            if (!status) throw std::runtime_error("unknown status");
            result.status = *status;
            if (result.status == PlantStatus::Fault) result.fault = r.at("fault").get<std::string>();
            if (result.Completed()) {
                result.e = FloatOf(r.at("e"));
                result.umax = FloatOf(r.at("umax"));
            }
            result.hasModel = !r.at("stable").is_null();
            if (result.hasModel) {
                result.stable = r.at("stable").get<bool>();
                result.poleRe = r.at("pole_re").get<double>();
                result.poleIm = r.at("pole_im").get<double>();
                result.damping = r.at("damping").get<double>();
            }
            result.pm = OptionalDoubleOf(r.at("pm"));
            result.gm = OptionalDoubleOf(r.at("gm"));
            alfa.results.push_back(std::move(result));
        }
        study.alfas.push_back(std::move(alfa));
    }
    return study;
}

// What every shard of one study has in common: everything but the plants' results.
Json CommonPart(const Json& object)
{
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
    common["range"] = !object.at("robust").is_null();
    return common;
}

// A shard's own keys nest five deep. Copying, comparing and writing a value
// recurse, so what a merge keeps of a shard is bounded before it is built.
constexpr int kMaxShardDepth = 256;

struct TooDeep { };

// The first top-level key in which two shards differ, for the message.
std::string FirstDifference(const Json& a, const Json& b)
{
    for (const auto& [key, value] : a.items()) {
        if (!b.contains(key) || b.at(key) != value) return key;
    }
    for (const auto& [key, value] : b.items()) {
        if (!a.contains(key)) return key;
    }
    return "?";
}

} // namespace

void WriteBandResult(JsonText& json, const BandStudy& study, Shard shard, bool range)
{
    const std::vector<BandSummary> summaries = SummariesOf(study);
    json.Key("band");
    WriteBand(json, study);
    for (const std::string_view key : kResultKeys) {
        json.Key(key);
        WriteResultValue(json, key, study, shard, range, summaries);
    }
}

std::string BandCsv(const BandStudy& study)
{
    std::string csv = "alfa,plant,kind,Ku,a1,a2,tay1,tay2,status,e,umax,keeps_u0,stable,pole_re,pole_im,damping,pm,"
                      "gm,fault\n";
    const auto field = [&csv](const std::string& text) {
        csv += ',';
        csv += text;
    };
    for (const BandAlfa& a : study.alfas) {
        for (std::size_t i = 0; i < a.results.size(); ++i) {
            const BandPlant& p = study.plants[i];
            const PlantResult& r = a.results[i];
            csv += CsvFloat(a.alfa);
            field(std::to_string(p.index));
            field(PlantKindName(p.kind));
            for (const float v : p.values)
                field(CsvFloat(v));
            field(StatusName(r.status));
            field(r.Completed() ? CsvFloat(r.e) : std::string());
            field(r.Completed() ? CsvFloat(r.umax) : std::string());
            field(r.KeepsU0(study.nominal.u0) ? "1" : "0");
            field(r.hasModel ? std::string(r.stable ? "1" : "0") : std::string());
            field(r.hasModel ? CsvDouble(r.poleRe) : std::string());
            field(r.hasModel ? CsvDouble(r.poleIm) : std::string());
            field(r.hasModel ? CsvDouble(r.damping) : std::string());
            field(r.pm ? CsvDouble(*r.pm) : std::string());
            field(r.gm ? CsvDouble(*r.gm) : std::string());
            field(r.status == PlantStatus::Fault ? CsvText(r.fault) : std::string());
            csv += '\n';
        }
    }
    return csv;
}

std::string MergeBandShards(
    const std::vector<std::pair<std::string, std::string>>& shards, std::optional<MergeError>& error)
{
    std::vector<Json> objects;
    std::vector<BandStudy> studies;
    for (const auto& [name, text] : shards) {
        try {
            Json object = Json::parse(text, [](int depth, Json::parse_event_t, Json&) {
                if (depth > kMaxShardDepth) throw TooDeep();
                return true;
            });
            if (object.at("command").get<std::string>() != "band") throw std::runtime_error("not a band study");
            if (!object.at("error").is_null()) {
                error = MergeError{MergeError::Kind::Mismatch,
                    name + " is a study that did not finish (" + object.at("error").dump() + ")"};
                return {};
            }
            studies.push_back(StudyOf(object));
            objects.push_back(std::move(object));
        } catch (const TooDeep&) {
            error = MergeError{MergeError::Kind::Unreadable,
                name + " is not the JSON of a band study: it nests deeper than " + std::to_string(kMaxShardDepth) +
                    " levels"};
            return {};
        } catch (const std::exception&) {
            error = MergeError{MergeError::Kind::Unreadable, name + " is not the JSON of a band study"};
            return {};
        }
    }
    if (objects.empty()) {
        error = MergeError{MergeError::Kind::Unreadable, "no shards given"};
        return {};
    }
    const Json common = CommonPart(objects.front());
    const std::int64_t count = objects.front().at("shard").at("count").get<std::int64_t>();
    std::set<std::int64_t> seen;
    for (std::size_t s = 0; s < objects.size(); ++s) {
        const Json other = CommonPart(objects[s]);
        if (other != common) {
            error = MergeError{MergeError::Kind::Mismatch,
                shards[s].first + " is not a shard of the same study as " + shards.front().first + ": its \"" +
                    FirstDifference(common, other) + "\" differs"};
            return {};
        }
        const std::int64_t index = objects[s].at("shard").at("index").get<std::int64_t>();
        const std::int64_t n = objects[s].at("shard").at("count").get<std::int64_t>();
        if (n != count) {
            error = MergeError{MergeError::Kind::Mismatch,
                shards[s].first + " is shard " + std::to_string(index) + "/" + std::to_string(n) + ", not one of " +
                    std::to_string(count)};
            return {};
        }
        if (!seen.insert(index).second) {
            error = MergeError{MergeError::Kind::Mismatch,
                shards[s].first + " repeats shard " + std::to_string(index) + "/" + std::to_string(count)};
            return {};
        }
    }
    if (static_cast<std::int64_t>(seen.size()) != count) {
        for (std::int64_t k = 0; k < count; ++k) {
            if (!seen.contains(k)) {
                error = MergeError{MergeError::Kind::Mismatch,
                    "shard " + std::to_string(k) + "/" + std::to_string(count) + " is missing"};
                return {};
            }
        }
    }

    // The plants of all shards in order of number, with their results at every alfa.
    BandStudy merged;
    merged.nominal = studies.front().nominal;
    std::vector<std::pair<std::int64_t, std::pair<std::size_t, std::size_t>>> order; // number, (shard, place)
    for (std::size_t s = 0; s < studies.size(); ++s) {
        for (std::size_t i = 0; i < studies[s].plants.size(); ++i)
            order.push_back({studies[s].plants[i].index, {s, i}});
    }
    std::sort(order.begin(), order.end());
    const std::int64_t plantCount = objects.front().at("band").at("plant_count").get<std::int64_t>();
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k].first != static_cast<std::int64_t>(k) || static_cast<std::int64_t>(order.size()) != plantCount) {
            error = MergeError{MergeError::Kind::Mismatch, "the shards do not hold every plant of the study once"};
            return {};
        }
    }
    for (const auto& [number, where] : order)
        merged.plants.push_back(studies[where.first].plants[where.second]);
    merged.alfas = studies.front().alfas;
    for (std::size_t a = 0; a < merged.alfas.size(); ++a) {
        merged.alfas[a].results.clear();
        for (const auto& [number, where] : order)
            merged.alfas[a].results.push_back(studies[where.first].alfas[a].results[where.second]);
    }
    // The first shard's keys as it has them, its results replaced by the merged ones.
    const Json& first = objects.front();
    const bool range = !first.at("robust").is_null();
    const std::vector<BandSummary> summaries = SummariesOf(merged);
    JsonText json;
    json.BeginObject();
    for (const auto& [key, value] : first.items()) {
        json.Key(key);
        if (IsResultKey(key)) {
            WriteResultValue(json, key, merged, Shard{}, range, summaries);
        } else {
            WriteValue(json, value);
        }
    }
    json.EndObject();
    return json.Finish();
}

} // namespace modal::cli
