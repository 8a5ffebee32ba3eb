/*
 * Writes the real loop study as keys of a JsonText in which the caller already has an object open,
 * and adds the real loop's figures to the response's CSV and to the sweep's points. A study that
 * reports a problem simulated no loop, so the figures that only a loop gives are written as null.
 * WithRealLoopColumns rebuilds the CSV one line at a time. WithRealLoopPoints wraps the base point
 * writer in a closure that finds each point's figures by its alfa.
 */
#include "cli/json/real_loop_json.h"

#include <charconv>
#include <map>

namespace modal::cli {

namespace {

void Number(JsonText& json, const char* key, double value)
{
    json.Key(key);
    json.Double(value);
}

void Optional(JsonText& json, const char* key, const std::optional<double>& value)
{
    json.Key(key);
    OptionalDouble(json, value);
}

void WriteSettings(JsonText& json, const RealLoopStudy& study)
{
    const TRealLoop& s = study.settings;
    // A study with a problem simulated no loop, so the values that only a simulation fixes are
    // written as null.
    const bool loop = !study.problem;
    json.Key("saturation");
    json.Bool(s.saturation);
    // The Tp simulated: the one chosen when auto.
    Optional(json, "prefilter", loop ? std::optional(study.setup.prefilter) : std::nullopt);
    json.Key("prefilter_auto");
    json.Bool(s.prefilterAuto);
    json.Key("prefilter_found");
    OptionalBool(json, s.prefilterAuto && loop ? std::optional(study.prefilterFound) : std::nullopt);
    // Without a loop, the disturbance time is taken from the settings as given instead of being
    // written as null.
    Optional(json, "disturbance_time", loop ? std::optional(study.setup.disturbanceTime) : s.disturbanceTime);
    Optional(json, "load", loop ? std::optional(study.setup.disturbance) : std::nullopt);
    Number(json, "noise_rms", s.noiseRms);
    json.Key("noise_seed");
    json.Integer(s.noiseSeed);
    Number(json, "derivative_filter", s.derivativeFilter);
    json.Key("substeps");
    if (loop)
        json.Integer(study.substeps);
    else
        json.Null();
}

void WriteSetpoint(JsonText& json, const RealLoopSetpoint& p)
{
    json.BeginObject();
    Number(json, "end", p.end);
    Number(json, "e", p.e);
    Number(json, "umax_applied", p.umaxApplied);
    Number(json, "umax_unsaturated", p.umaxUnsaturated);
    Number(json, "saturated_time", p.saturatedTime);
    Number(json, "overshoot_pct", p.overshootPct);
    Optional(json, "settling_time", p.settlingTime);
    json.EndObject();
}

void WriteDisturbance(JsonText& json, const RealLoopDisturbance& d)
{
    json.BeginObject();
    Number(json, "peak_deviation", d.peakDeviation);
    Number(json, "iae", d.iae);
    Number(json, "offset", d.offset);
    Number(json, "offset_expected", d.offsetExpected);
    Optional(json, "recovery_time", d.recoveryTime);
    json.EndObject();
}

void WriteSensitivity(JsonText& json, const SensitivityCurves& c)
{
    json.BeginObject();
    // Each entry pairs a peak's value key with its frequency key, so the object reads ms, ms_w,
    // mt, mt_w, cs_peak, cs_peak_w, ps_peak, ps_peak_w.
    const struct {
        const char* value;
        const char* w;
        const SensitivityPeak& peak;
    } peaks[] = {{"ms", "ms_w", c.ms}, {"mt", "mt_w", c.mt}, {"cs_peak", "cs_peak_w", c.csPeak},
        {"ps_peak", "ps_peak_w", c.psPeak}};
    for (const auto& p : peaks) {
        Number(json, p.value, p.peak.value);
        Number(json, p.w, p.peak.w);
    }
    json.EndObject();
}

// std::to_chars with no format gives the shortest text that reads back to the same double; if the
// conversion fails, the cell is left empty.
std::string Shortest(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

} // namespace

// Key comes first, so the caller must have an object open; a null study gives "real_loop": null
// and nothing more.
void WriteRealLoop(JsonText& json, const RealLoopStudy* study, bool given)
{
    json.Key("real_loop");
    if (study == nullptr) {
        json.Null();
        return;
    }
    json.BeginObject();
    json.Key("given");
    json.Bool(given);
    json.Key("problem");
    OptionalString(json, study->problem);
    WriteSettings(json, *study);
    const bool loop = !study->problem;
    json.Key("setpoint");
    if (loop)
        WriteSetpoint(json, study->setpoint);
    else
        json.Null();
    json.Key("disturbance");
    // The disturbance and noise parts depend only on whether they are present, not on the loop
    // flag; the setpoint and sensitivity also need a loop, and sensitivity also needs its valid
    // flag.
    if (study->disturbance)
        WriteDisturbance(json, *study->disturbance);
    else
        json.Null();
    json.Key("noise");
    if (study->noise) {
        json.BeginObject();
        Number(json, "u_rms", study->noise->uRms);
        Number(json, "q_rms", study->noise->qRms);
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("sensitivity");
    if (loop && study->sensitivity.valid)
        WriteSensitivity(json, study->sensitivity);
    else
        json.Null();
    json.EndObject();
}

std::string WithRealLoopColumns(const std::string& csv, const RealLoopTrace& trace)
{
    std::string out;
    out.reserve(csv.size() + trace.q.size() * 64);
    std::size_t row = 0; // the header is row 0; data row k takes the trace's point k
    // The text is split only on '\n', and a last line without a line end still gets one. Example:
    // a header, three data rows and a trace of 3 points give q[1] and q[2] to rows 1 and 2, and
    // ",,," to row 3.
    for (std::size_t start = 0; start < csv.size();) {
        std::size_t end = csv.find('\n', start);
        if (end == std::string::npos) end = csv.size();
        out.append(csv, start, end - start);
        if (row == 0) {
            out += ",q_real,u_real,u_applied";
        } else if (row < trace.q.size()) {
            out += ',' + Shortest(trace.q[row]) + ',' + Shortest(trace.u[row]) + ',' + Shortest(trace.uApplied[row]);
        } else {
            out += ",,,";
        }
        out += '\n';
        start = end + 1;
        ++row;
    }
    return out;
}

SweepExtraKeys WithRealLoopPoints(SweepExtraKeys base, const std::vector<SweepRunResult>& rows,
    const std::vector<std::optional<RealLoopSetpoint>>& figures, const std::vector<bool>& passReal)
{
    // The sweep's alfas are distinct: each point finds its figures by its alfa.
    std::map<float, std::optional<RealLoopSetpoint>> byAlfa;
    std::map<float, bool> passByAlfa;
    // Each loop stops at the shorter of the two vectors, and a row past that point has no entry;
    // when an alfa repeats, the later row's figures are kept.
    for (std::size_t i = 0; i < rows.size() && i < figures.size(); ++i)
        byAlfa[rows[i].alfa] = figures[i];
    for (std::size_t i = 0; i < rows.size() && i < passReal.size(); ++i)
        passByAlfa[rows[i].alfa] = passReal[i];
    SweepExtraKeys extra;
    // The maps are moved into the closure, so it owns them for as long as the point writer lives;
    // pass_real is written only when passReal was given.
    extra.point = [point = base.point, byAlfa = std::move(byAlfa), passByAlfa = std::move(passByAlfa),
                      judged = !passReal.empty()](JsonText& json, const SweepRunResult& row) {
        if (point) point(json, row);
        const auto found = byAlfa.find(row.alfa);
        // has needs both an entry for the alfa and figures in that entry; a point with no loop, or
        // with no entry, gets null e_real and umax_real.
        const bool has = found != byAlfa.end() && found->second;
        json.Key("e_real");
        OptionalDouble(json, has ? std::optional(found->second->e) : std::nullopt);
        json.Key("umax_real");
        OptionalDouble(json, has ? std::optional(found->second->umaxApplied) : std::nullopt);
        if (judged) {
            const auto pass = passByAlfa.find(row.alfa);
            json.Key("pass_real");
            json.Bool(pass != passByAlfa.end() && pass->second);
        }
    };
    extra.report = base.report;
    return extra;
}

} // namespace modal::cli
