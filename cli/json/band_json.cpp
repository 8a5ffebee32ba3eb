/*
 * Writes a band study as JSON and CSV: the band's setup, the sampled plants, and for each alfa its
 * coefficients, summary and per-plant results, plus the robust optimum when a range was studied.
 * WriteBandResult writes "band" and then each key of kBandResultKeys through WriteBandResultValue,
 * so that list fixes the key order. Values a plant never reached are written as null in JSON or as
 * an empty field in CSV, never as a number. WriteSummaryMembers also serves the report, which
 * passes whole as false.
 */
#include "cli/json/band_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>

#include "cli/json/json_report.h"
#include "model/core/log_format.h"
#include "model/settings/settings_keys.h"

namespace modal::cli {

namespace {

void WriteShare(JsonText& json, std::int64_t part, std::int64_t whole)
{
    // A share of 3 out of 4 gives 0.75; a whole of 0 gives null instead of dividing by zero.
    if (whole > 0) return json.Double(static_cast<double>(part) / static_cast<double>(whole));
    json.Null();
}

} // namespace

const char* PlantStatusName(PlantStatus status)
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
    // This is reached only for values outside the enumerators, which are named "fault".
    return "fault";
}

namespace {

void WriteEstimate(JsonText& json, const std::optional<FailureEstimate>& estimate)
{
    // An absent estimate is written as null instead of an object.
    if (!estimate) return json.Null();
    json.BeginObject();
    json.Key("count");
    json.Integer(estimate->failures);
    json.Key("probability");
    json.Double(estimate->probability);
    json.Key("low");
    json.Double(estimate->low);
    json.Key("high");
    json.Double(estimate->high);
    json.EndObject();
}

} // namespace

void WriteFailureMembers(JsonText& json, const BandFailures& f)
{
    json.Key("drawn");
    json.Integer(f.drawn);
    json.Key("mean_e");
    if (f.meanE) {
        json.Double(*f.meanE);
    } else {
        json.Null();
    }
    json.Key("failures");
    json.BeginObject();
    json.Key("interval");
    // This labels the low and high bounds written for each estimate below.
    json.String("wilson 95%");
    // f.checks is read by the index into kBandChecks, so it must hold at least that many entries.
    for (std::size_t c = 0; c < kBandChecks.size(); ++c) {
        json.Key(kBandChecks[c].name);
        WriteEstimate(json, f.checks[c]);
    }
    json.Key("any");
    WriteEstimate(json, f.any);
    json.Key("each_requirement");
    json.BeginObject();
    for (const BandFailures::Requirement& r : f.requirements) {
        json.Key(r.name);
        WriteEstimate(json, r.estimate);
    }
    json.EndObject();
    json.EndObject();
}

void WriteSummaryMembers(JsonText& json, const BandSummary& s, bool whole)
{
    // With whole false, the plant count and every share_ key are left out.
    if (whole) {
        json.Key("plants");
        json.Integer(s.plants);
    }
    const struct {
        const char* key;
        std::int64_t value;
    } counts[] = {{"completed", s.completed}, {"stable", s.stable}, {"kept_u0", s.keptU0}};
    for (const auto& count : counts) {
        json.Key(count.key);
        json.Integer(count.value);
    }
    if (whole) {
        for (const auto& count : counts) {
            // The keys come out as share_completed, share_stable and share_kept_u0, each taken
            // over s.plants.
            json.Key(std::string("share_") + count.key);
            WriteShare(json, count.value, s.plants);
        }
    }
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
    json.Key("passed");
    json.Integer(s.passed);
    if (whole) {
        json.Key("share_pass");
        WriteShare(json, s.passed, s.plants);
    }
    json.Key("worst_checks");
    json.BeginArray();
    for (const BandSummary::WorstCheck& w : s.worstChecks) {
        json.BeginObject();
        json.Key("name");
        json.String(w.name);
        json.Key("plant");
        // A negative plant index means no plant is named, and it is written as null.
        if (w.plant >= 0)
            json.Integer(w.plant);
        else
            json.Null();
        json.Key("value");
        OptionalDouble(json, w.value);
        json.Key("pass");
        json.Bool(w.pass);
        json.Key("slack");
        OptionalDouble(json, w.slack);
        json.EndObject();
    }
    json.EndArray();
    WriteFailureMembers(json, s.failures);
}

namespace {

void WriteResult(JsonText& json, std::int64_t plant, const PlantResult& r, float u0)
{
    const bool done = r.Completed();
    // Pole and damping values are null when the plant has no model, whatever numbers the fields
    // hold.
    const auto model = [&r](double value) { return r.hasModel ? std::optional<double>(value) : std::nullopt; };
    json.BeginObject();
    json.Key("plant");
    json.Integer(plant);
    json.Key("status");
    json.String(PlantStatusName(r.status));
    json.Key("fault");
    OptionalString(json, r.status == PlantStatus::Fault ? std::optional<std::string>(r.fault) : std::nullopt);
    json.Key("e");
    OptionalFloat(json, done ? std::optional<float>(r.e) : std::nullopt);
    json.Key("umax");
    OptionalFloat(json, done ? std::optional<float>(r.umax) : std::nullopt);
    json.Key("keeps_u0");
    // keeps_u0 is always a boolean, even for a run that did not complete.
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
    json.Key("umax_ideal");
    OptionalDouble(json, r.umaxIdeal);
    json.Key("keeps_u0_ideal");
    json.Bool(r.KeepsU0Ideal(u0));
    json.Key("pass");
    json.Bool(r.pass);
    // Each check's value and pass, in the order of the band's requirements (umax last).
    json.Key("checks");
    json.BeginArray();
    for (const PlantResult::Check& c : r.checks) {
        json.BeginArray();
        OptionalDouble(json, c.value);
        json.Bool(c.pass);
        json.EndArray();
    }
    json.EndArray();
    json.EndObject();
}

void WriteRobust(JsonText& json, const BandStudy& study)
{
    const SweepFindings& f = study.robust;
    const bool found = study.optimum.has_value();
    // Without an optimum this still reads alfas[0], so alfas must not be empty; its values are
    // then written as null.
    const TControllerCoeffs& opt = study.alfas[study.optimum.value_or(0)].coeffs;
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
    // The ternaries keep AlfaOpt and EOpt from being called when nothing was found; value writes
    // null then anyway.
    value("alfa_opt", found, found ? f.AlfaOpt() : 0);
    value("worst_e_opt", found, found ? f.EOpt() : 0);
    value("Ke", found, found ? opt.Ke : 0);
    value("b2", found, found ? opt.b2 : 0);
    value("b1", found, found ? opt.b1 : 0);
    // The least worst-case e among the alfas where every plant passes.
    const bool recommended = study.recommended.has_value();
    const BandAlfa& rec = study.alfas[study.recommended.value_or(0)];
    value("alfa_recommended", recommended, rec.alfa);
    value("worst_e_recommended", recommended, recommended && rec.summary.e ? rec.summary.e->value : 0);
    const std::optional<std::size_t> within = study.withinMaxFailure;
    json.Key("max_failure");
    json.Double(study.band.maxFailure);
    value("alfa_max_failure", within.has_value(), within ? study.alfas[*within].alfa : 0);
    json.Key("mean_e_max_failure");
    if (within) {
        json.Double(*study.alfas[*within].summary.failures.meanE);
    } else {
        json.Null();
    }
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
    json.Key("distribution");
    json.String(std::string(BandDistributionName(study.band.distribution)));
    json.Key("max_failure");
    json.Double(study.band.maxFailure);
    json.Key("origins");
    json.BeginObject();
    for (std::size_t i = 0; i < kBandKeys.size(); ++i) {
        json.Key(kBandKeys[i].key);
        json.String(OriginName(study.band.origin[i]));
    }
    json.EndObject();
    // Every plant is judged against these (and its ideal peak against u0).
    json.Key("requirements");
    json.BeginObject();
    for (std::size_t i = 0; i < kRequirementKeys.size(); ++i) {
        // Requirements that are not set are left out rather than written as null.
        if (!study.requirements.At(i)) continue;
        json.Key(kRequirementKeys[i].key);
        json.Double(*study.requirements.At(i));
    }
    json.EndObject();
    json.Key("plant_count");
    // The count is recomputed from the nominal plant and the band, not taken from study.plants.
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

void WriteAlfas(JsonText& json, const BandStudy& study)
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
        json.BeginObject();
        WriteSummaryMembers(json, a.summary, true);
        json.EndObject();
        json.Key("results");
        json.BeginArray();
        for (std::size_t i = 0; i < a.results.size(); ++i)
            WriteResult(json, study.plants[i].index, a.results[i], study.nominal.u0);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

// CSV numbers: the shortest text that reads back, empty when there is none.
std::string CsvFloat(float value)
{
    // Non-finite values give an empty field.
    return std::isfinite(value) ? ShortestText(value) : std::string();
}

std::string CsvDouble(double value)
{
    if (!std::isfinite(value)) return {};
    char buffer[32];
    // std::to_chars with no format writes the shortest text that reads back the same double, which
    // fits in 32 bytes.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string CsvText(const std::string& text)
{
    // The text is always quoted and inner quotes are doubled, so a"b becomes "a""b".
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

bool IsBandResultKey(std::string_view key)
{
    return std::find(std::begin(kBandResultKeys), std::end(kBandResultKeys), key) != std::end(kBandResultKeys);
}

void WriteBandResultValue(JsonText& json, std::string_view key, const BandStudy& study, Shard shard, bool range)
{
    // Any key other than shard, plants and alfas writes the robust object when range is true, and
    // null otherwise.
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
        WriteAlfas(json, study);
    } else if (range) {
        WriteRobust(json, study);
    } else {
        json.Null();
    }
}

void WriteBandResult(JsonText& json, const BandStudy& study, Shard shard, bool range)
{
    json.Key("band");
    WriteBand(json, study);
    for (const std::string_view key : kBandResultKeys) {
        json.Key(key);
        WriteBandResultValue(json, key, study, shard, range);
    }
}

std::string BandCsv(const BandStudy& study)
{
    // The plant columns Ku through tay2 are filled from p.values in its order, so this header must
    // match that order and the field calls below.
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
            // The first column has no comma before it; field puts one before each later value.
            csv += CsvFloat(a.alfa);
            field(std::to_string(p.index));
            field(PlantKindName(p.kind));
            for (const float v : p.values)
                field(CsvFloat(v));
            field(PlantStatusName(r.status));
            field(r.Completed() ? CsvFloat(r.e) : std::string());
            field(r.Completed() ? CsvFloat(r.umax) : std::string());
            // keeps_u0 is always 1 or 0, while stable is empty when there is no model.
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

} // namespace modal::cli
