/*
 * Turns a band study (a nominal plant, a tolerance band, the sampled plants and, for each alfa,
 * every plant's result) into JSON keys and CSV rows, and merges the JSON of several shards of one
 * study back into one. AddBandResult writes the band's description and the results, and BandCsv
 * writes one row per alfa and plant. MergeBandShards parses each shard and reads it back into a
 * BandStudy with StudyOf. It checks that the shards agree on everything but their plants and that
 * together they hold each shard index and each plant number once. It then rebuilds the plants and
 * results in plant order and rewrites the result keys over the first shard's object. A number that
 * is not finite becomes null in the JSON and an empty field in the CSV.
 */
#include "cli/band_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

#include "cli/json_report.h"
#include "model/log_format.h"
#include "model/settings_keys.h"

namespace modal::cli {

namespace {

// A float as the shortest decimal that reads back to it, as every JSON of
// the program writes one; null when it is not finite.
nlohmann::ordered_json FloatJson(float value)
{
    if (!std::isfinite(value)) return nullptr;
    // Going through the shortest text and back to a double makes the JSON print the short decimal
    // rather than the long expansion of the float widened to double.
    const std::string text = ShortestText(value);
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

} // namespace

namespace {

using Json = nlohmann::ordered_json;

// The return after the switch covers a value outside the three enumerators.
const char* OriginName(ValueOrigin origin)
{
    switch (origin) {
    case ValueOrigin::File:
        return "file";
    case ValueOrigin::Override:
        return "override";
    case ValueOrigin::Default:
        return "default";
    }
    return "default";
}

// These names are written here and also matched by StatusOf when a shard is read back, so changing
// one changes what the merge accepts.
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

// Inverts StatusName by trying each of the four statuses; an unknown name gives nullopt, which
// StudyOf turns into an exception.
std::optional<PlantStatus> StatusOf(const std::string& name)
{
    for (const PlantStatus s :
        {PlantStatus::Completed, PlantStatus::Diverged, PlantStatus::TimeStalled, PlantStatus::Fault}) {
        if (name == StatusName(s)) return s;
    }
    return std::nullopt;
}

// Inverts PlantKindName over the three kinds, in the same way as StatusOf.
std::optional<PlantKind> KindOf(const std::string& name)
{
    for (const PlantKind k : {PlantKind::Nominal, PlantKind::Corner, PlantKind::Sample}) {
        if (name == PlantKindName(k)) return k;
    }
    return std::nullopt;
}

Json DoubleJson(double value)
{
    return std::isfinite(value) ? Json(value) : Json();
}

Json OptionalJson(const std::optional<double>& value)
{
    return value ? DoubleJson(*value) : Json();
}

// A float worst goes through FloatJson for its shortest text, and a double is written as it is; a
// missing worst becomes null, not an object.
template <typename T> Json WorstJson(const std::optional<Worst<T>>& worst)
{
    if (!worst) return Json();
    Json value;
    if constexpr (std::is_same_v<T, float>) {
        value = FloatJson(worst->value);
    } else {
        value = DoubleJson(worst->value);
    }
    return Json{{"value", value}, {"plant", worst->plant}};
}

// Part over whole as a fraction, e.g. 3 stable of 4 plants gives 0.75; with no plants the share is
// null rather than a division by zero.
Json ShareJson(std::int64_t part, std::int64_t whole)
{
    return whole > 0 ? Json(static_cast<double>(part) / static_cast<double>(whole)) : Json();
}

Json SummaryJson(const BandSummary& s)
{
    Json j;
    j["plants"] = s.plants;
    j["completed"] = s.completed;
    j["stable"] = s.stable;
    j["kept_u0"] = s.keptU0;
    j["share_completed"] = ShareJson(s.completed, s.plants);
    j["share_stable"] = ShareJson(s.stable, s.plants);
    j["share_kept_u0"] = ShareJson(s.keptU0, s.plants);
    j["worst_e"] = WorstJson(s.e);
    j["worst_umax"] = WorstJson(s.umax);
    j["worst_pole_re"] = WorstJson(s.poleRe);
    j["worst_damping"] = WorstJson(s.damping);
    j["least_pm"] = WorstJson(s.pm);
    j["least_gm"] = WorstJson(s.gm);
    return j;
}

// Each key is written only under the condition on which StudyOf reads it back: e and umax only for
// a completed run, the fault text only for Fault, and the pole and damping keys only with a model.
// keeps_u0 is always written.
Json ResultJson(std::int64_t plant, const PlantResult& r, float u0)
{
    const bool done = r.Completed();
    Json j;
    j["plant"] = plant;
    j["status"] = StatusName(r.status);
    j["fault"] = r.status == PlantStatus::Fault ? Json(r.fault) : Json();
    j["e"] = done ? FloatJson(r.e) : Json();
    j["umax"] = done ? FloatJson(r.umax) : Json();
    j["keeps_u0"] = r.KeepsU0(u0);
    j["stable"] = r.hasModel ? Json(r.stable) : Json();
    j["pole_re"] = r.hasModel ? DoubleJson(r.poleRe) : Json();
    j["pole_im"] = r.hasModel ? DoubleJson(r.poleIm) : Json();
    j["damping"] = r.hasModel ? DoubleJson(r.damping) : Json();
    j["pm"] = OptionalJson(r.pm);
    j["gm"] = OptionalJson(r.gm);
    return j;
}

// The summaries must be in the order of study.alfas, as AddResults builds them, since
// RobustFindings pairs them by position with the alfas gathered here.
Json RobustJson(const BandStudy& study, const std::vector<BandSummary>& summaries)
{
    std::vector<float> alfas;
    for (const BandAlfa& a : study.alfas)
        alfas.push_back(a.alfa);
    const SweepFindings f = RobustFindings(alfas, summaries, study.nominal.u0);
    Json j;
    j["found"] = f.improved;
    j["alfa_min_worst_e"] = f.improved ? FloatJson(f.alfaBest) : Json();
    j["worst_e_min"] = f.improved ? FloatJson(f.eBest) : Json();
    j["exceeded"] = f.exceeded;
    j["alfa_limit"] = f.exceeded ? FloatJson(f.alfaU) : Json();
    j["worst_e_at_limit"] = f.exceeded ? FloatJson(f.eU) : Json();
    // Without an alfa where every plant completed there is no optimum, as for the sweep.
    const auto opt = std::find_if(
        study.alfas.begin(), study.alfas.end(), [&](const BandAlfa& a) { return f.improved && a.alfa == f.AlfaOpt(); });
    const bool found = opt != study.alfas.end() && !opt->designFault;
    j["alfa_opt"] = found ? FloatJson(f.AlfaOpt()) : Json();
    j["worst_e_opt"] = found ? FloatJson(f.EOpt()) : Json();
    j["Ke"] = found ? FloatJson(opt->coeffs.Ke) : Json();
    j["b2"] = found ? FloatJson(opt->coeffs.b2) : Json();
    j["b1"] = found ? FloatJson(opt->coeffs.b1) : Json();
    return j;
}

// plant_count is the whole study's count from BandPlants, not the number of plants in this shard;
// the merge checks the joined plants against it.
Json BandJson(const BandStudy& study)
{
    Json tolerances;
    for (std::size_t j = 0; j < kBandValues; ++j)
        tolerances[kBandValueNames[j]] = FloatJson(study.band.tolerance[j]);
    Json origins;
    for (std::size_t i = 0; i < kBandKeys.size(); ++i)
        origins[kBandKeys[i].key] = OriginName(study.band.origin[i]);
    const BandPlants plants(study.nominal, study.band);
    Json j;
    j["tolerances"] = tolerances;
    j["samples"] = study.band.samples;
    j["seed"] = study.band.seed;
    j["origins"] = origins;
    j["plant_count"] = plants.Count();
    j["dt"] = "nominal";
    return j;
}

// The keys that are the plants' results, written by AddResults.
void AddResults(Json& object, const BandStudy& study, Shard shard, bool range)
{
    object["shard"] = {{"index", shard.index}, {"count", shard.count}};
    Json plants = Json::array();
    for (const BandPlant& p : study.plants) {
        Json j;
        j["index"] = p.index;
        j["kind"] = PlantKindName(p.kind);
        for (std::size_t v = 0; v < kBandValues; ++v)
            j[kBandValueNames[v]] = FloatJson(p.values[v]);
        plants.push_back(std::move(j));
    }
    object["plants"] = std::move(plants);
    Json alfas = Json::array();
    std::vector<BandSummary> summaries;
    // Summaries are kept in alfa order for RobustJson at the end.
    for (const BandAlfa& a : study.alfas) {
        summaries.push_back(Summarize(study.plants, a.results, study.nominal.u0));
        Json j;
        j["alfa"] = FloatJson(a.alfa);
        j["design_fault"] = a.designFault ? Json(*a.designFault) : Json();
        j["Ke"] = a.designFault ? Json() : FloatJson(a.coeffs.Ke);
        j["b2"] = a.designFault ? Json() : FloatJson(a.coeffs.b2);
        j["b1"] = a.designFault ? Json() : FloatJson(a.coeffs.b1);
        j["summary"] = SummaryJson(summaries.back());
        Json results = Json::array();
        // results[i] belongs to study.plants[i]; the plant number written with it lets StudyOf
        // check that pairing when a shard is read back.
        for (std::size_t i = 0; i < a.results.size(); ++i)
            results.push_back(ResultJson(study.plants[i].index, a.results[i], study.nominal.u0));
        j["results"] = std::move(results);
        alfas.push_back(std::move(j));
    }
    object["alfas"] = std::move(alfas);
    // A null robust marks a study without a range; CommonPart recovers the range flag from that.
    object["robust"] = range ? RobustJson(study, summaries) : Json();
}

// CSV numbers: the shortest text that reads back, empty when there is none.
std::string CsvFloat(float value)
{
    return std::isfinite(value) ? ShortestText(value) : std::string();
}

// to_chars without a format writes the shortest text that reads back to the same double; 32
// characters hold any such text.
std::string CsvDouble(double value)
{
    if (!std::isfinite(value)) return {};
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

// Wraps the text in quotes and doubles each quote inside it, so say "x" becomes "say ""x""".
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

// Of the nominal plant only u0 is read, since that is all the summaries and findings need here.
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
        // With a design fault the coefficients are null in the shard and are not read.
        if (!a.at("design_fault").is_null()) {
            alfa.designFault = a.at("design_fault").get<std::string>();
        } else {
            alfa.coeffs = {FloatOf(a.at("Ke")), FloatOf(a.at("b2")), FloatOf(a.at("b1"))};
        }
        const Json& results = a.at("results");
        // Each alfa must hold one result per plant, in the plants' order, or the shard is taken as
        // unreadable.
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
            // A null stable marks a result without a model, as ResultJson writes it.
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

void AddBandResult(nlohmann::ordered_json& object, const BandStudy& study, Shard shard, bool range)
{
    object["band"] = BandJson(study);
    AddResults(object, study, shard, range);
}

// The header names five plant values, Ku to tay2, and each row writes p.values in that order.
std::string BandCsv(const BandStudy& study)
{
    std::string csv = "alfa,plant,kind,Ku,a1,a2,tay1,tay2,status,e,umax,keeps_u0,stable,pole_re,pole_im,damping,pm,"
                      "gm,fault\n";
    // Every field after the first is preceded by its comma; the alfa starts each row without one.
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

// On failure the error is set and an empty string is returned; the caller must check error, not
// the text.
std::string MergeBandShards(
    const std::vector<std::pair<std::string, std::string>>& shards, std::optional<MergeError>& error)
{
    std::vector<Json> objects;
    std::vector<BandStudy> studies;
    for (const auto& [name, text] : shards) {
        try {
            Json object = Json::parse(text);
            // A shard of another command throws into the catch below and is reported as
            // unreadable, while a band study that stopped with an error is a mismatch.
            if (object.at("command").get<std::string>() != "band") throw std::runtime_error("not a band study");
            if (!object.at("error").is_null()) {
                error = MergeError{MergeError::Kind::Mismatch,
                    name + " is a study that did not finish (" + object.at("error").dump() + ")"};
                return {};
            }
            studies.push_back(StudyOf(object));
            objects.push_back(std::move(object));
        } catch (const std::exception&) {
            error = MergeError{MergeError::Kind::Unreadable, name + " is not the JSON of a band study"};
            return {};
        }
    }
    if (objects.empty()) {
        error = MergeError{MergeError::Kind::Unreadable, "no shards given"};
        return {};
    }
    // The first shard is the reference that every other shard, itself included, is compared with.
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
        // insert reports false for an index already seen, e.g. two files both shard 1/3.
        if (!seen.insert(index).second) {
            error = MergeError{MergeError::Kind::Mismatch,
                shards[s].first + " repeats shard " + std::to_string(index) + "/" + std::to_string(count)};
            return {};
        }
    }
    // With no repeats, fewer indices than the count means at least one is absent; the lowest
    // absent index is named.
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
    // Each plant number with the shard and the place in that shard where it was found.
    std::vector<std::pair<std::int64_t, std::pair<std::size_t, std::size_t>>> order; // number, (shard, place)
    for (std::size_t s = 0; s < studies.size(); ++s) {
        for (std::size_t i = 0; i < studies[s].plants.size(); ++i)
            order.push_back({studies[s].plants[i].index, {s, i}});
    }
    // Sorting the pairs orders them by plant number first.
    std::sort(order.begin(), order.end());
    const std::int64_t plantCount = objects.front().at("band").at("plant_count").get<std::int64_t>();
    for (std::size_t k = 0; k < order.size(); ++k) {
        // After sorting, the numbers must run exactly 0, 1, 2 … up to plant_count minus one:
        // numbers 0, 1, 1, 3 fail at k = 2, and a missing last plant fails on the size.
        if (order[k].first != static_cast<std::int64_t>(k) || static_cast<std::int64_t>(order.size()) != plantCount) {
            error = MergeError{MergeError::Kind::Mismatch, "the shards do not hold every plant of the study once"};
            return {};
        }
    }
    for (const auto& [number, where] : order)
        merged.plants.push_back(studies[where.first].plants[where.second]);
    // The alfas, coefficients and design faults come from the first shard, which the common part
    // showed are the same in every shard; only the results are rebuilt.
    merged.alfas = studies.front().alfas;
    for (std::size_t a = 0; a < merged.alfas.size(); ++a) {
        merged.alfas[a].results.clear();
        for (const auto& [number, where] : order)
            merged.alfas[a].results.push_back(studies[where.first].alfas[a].results[where.second]);
    }
    Json object = objects.front();
    // AddResults overwrites shard, plants, alfas and robust on a copy of the first shard, so the
    // robust findings are recomputed over all plants when the study has a range.
    AddResults(object, merged, Shard{}, !object.at("robust").is_null());
    // Indented by two spaces, ending with a newline.
    return object.dump(2) + "\n";
}

} // namespace modal::cli
