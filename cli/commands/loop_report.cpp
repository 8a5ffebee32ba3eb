/*
 * Turns the loop analyses that accompany a run into command-line output. Margins and design-check
 * results become JSON keys, the sweep gets extra per-point and report keys, and the alfa view
 * becomes JSON, CSV and log lines. WriteMargins is shared: WriteLoopCheckResult calls it twice and
 * WriteAlfaViewResult once per point. Non-finite numbers become null in JSON and empty cells in
 * CSV. A margin whose LoopMargins has valid false is written as null, whatever it holds.
 */
#include "cli/commands/loop_report.h"

#include <charconv>
#include <cmath>

#include "cli/json/json_report.h"
#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/loop/ideal_response.h"
#include "model/sweep/commands.h"

namespace modal::cli {

namespace {

void Number(JsonText& json, double value)
{
    json.Double(value); // null when not finite
}

void Db(JsonText& json, const std::optional<double>& ratio)
{
    // The ratio is converted as 20·log10, so a gain margin of 2 gives about 6.02 dB; an absent
    // ratio stays null.
    OptionalDouble(json, ratio ? std::optional<double>(20 * std::log10(*ratio)) : std::nullopt);
}

std::string Cell(double value)
{
    // NaN and infinity give an empty cell, so every numeric column holds a number or nothing.
    if (!std::isfinite(value)) return "";
    char text[32];
    // Without a format, to_chars gives the shortest text that reads back to the same double,
    // always with '.' whatever the locale; that text fits well within 32 chars.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string Cell(const std::optional<double>& value)
{
    return value ? Cell(*value) : std::string();
}

} // namespace

void WriteMargins(JsonText& json, const LoopMargins& m)
{
    // v gates every single margin, both dB keys and stable alike, so margins that were not
    // computed never leak their stored values.
    const bool v = m.valid;
    const std::optional<double> none;
    // A margin's value, null where the margins were not computed.
    const auto margin = [&json, v](const char* key, const std::optional<double>& value) {
        json.Key(key);
        OptionalDouble(json, v ? value : std::nullopt);
    };
    json.BeginObject();
    margin("gm", m.gm);
    json.Key("gm_db");
    Db(json, v ? m.gm : none);
    margin("w_gm", m.wGm);
    margin("gm_reduction", m.gmReduction);
    json.Key("gm_reduction_db");
    Db(json, v ? m.gmReduction : none);
    margin("w_gm_reduction", m.wGmReduction);
    margin("pm", m.pm);
    margin("w_pm", m.wPm);
    margin("dm", m.dm);
    margin("w_dm", m.wDm);
    margin("ms", m.ms);
    margin("w_ms", m.wMs);
    json.Key("stable");
    OptionalBool(json, v ? std::optional<bool>(m.closedLoopStable) : std::nullopt);
    margin("w_max", m.wMax);
    json.Key("all");
    json.BeginArray();
    // Crossovers are written without the valid gate. A phase crossover carries a gain margin, and
    // the other kind carries phase and delay margins; smallest is written for both.
    for (const Crossover& c : m.all) {
        json.BeginObject();
        if (c.kind == CrossoverKind::Phase) {
            json.Key("kind");
            json.String("gain_margin");
            json.Key("w");
            Number(json, c.w);
            json.Key("gm");
            Number(json, c.gm);
            json.Key("gm_db");
            // A gm of zero or below gives -inf or NaN here, which Number turns into null.
            Number(json, 20 * std::log10(c.gm));
        } else {
            json.Key("kind");
            json.String("phase_margin");
            json.Key("w");
            Number(json, c.w);
            json.Key("pm");
            Number(json, c.pm);
            json.Key("dm");
            Number(json, c.dm);
        }
        json.Key("smallest");
        json.Bool(c.smallest);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
}

void WriteLoopCheckResult(JsonText& json, const LoopCheck* check)
{
    // With no check, the same six keys are still written as null, so a reader always finds them.
    if (check == nullptr) {
        for (const char* key :
            {"margins", "margins_as_simulated", "ideal", "u_noise_rms", "u_noise_peak", "u_noise_sets_peak"}) {
            json.Key(key);
            json.Null();
        }
        return;
    }
    json.Key("margins");
    WriteMargins(json, check->margins);
    json.Key("margins_as_simulated");
    WriteMargins(json, check->marginsAsSimulated);
    const IdealResponse& ideal = check->ideal;
    json.Key("ideal");
    // An invalid ideal response nulls the whole object rather than its separate keys.
    if (ideal.valid) {
        json.BeginObject();
        json.Key("umax");
        Number(json, ideal.umax);
        json.Key("umax_t");
        Number(json, ideal.umaxTime);
        json.Key("overshoot_pct");
        Number(json, ideal.overshootPct);
        json.Key("rise_time");
        OptionalDouble(json, ideal.riseTime);
        json.Key("settling_time");
        OptionalDouble(json, ideal.settlingTime);
        json.EndObject();
    } else {
        json.Null();
    }
    const ControlNoise& noise = check->noise;
    json.Key("u_noise_rms");
    // All three noise keys are null together unless the noise was measured.
    OptionalDouble(json, noise.measured ? std::optional<double>(noise.rms) : std::nullopt);
    json.Key("u_noise_peak");
    OptionalDouble(json, noise.measured ? std::optional<double>(noise.peak) : std::nullopt);
    json.Key("u_noise_sets_peak");
    OptionalBool(json, noise.measured ? std::optional<bool>(noise.setsPeak) : std::nullopt);
}

SweepExtraKeys SweepRefinementWriter(const TModelParams& params, const std::optional<RefinedLimit>& refined)
{
    SweepExtraKeys extra;
    // params is captured by copy, so the writer keeps its own copy after the caller's object is
    // gone.
    extra.point = [params](JsonText& json, const SweepRunResult& row) {
        double peak = std::nan("");
        // peak starts as NaN, so a fault while computing coefficients or the ideal peak leaves
        // umax_ideal null.
        try {
            peak = IdealPeakControl(params, CoefficientsAt(params, row.alfa));
        } catch (const ArithmeticFault&) {
            // No coefficients, no ideal loop: null.
        }
        json.Key("umax_ideal");
        Number(json, peak);
    };
    extra.report = [refined](JsonText& json) {
        // Each key is paired with its value as a float. When refined is empty, every key is
        // written as null whatever the table holds.
        const struct {
            const char* key;
            float value;
        } values[] = {
            {"alfa_refined", refined ? refined->alfa : 0},
            {"e_refined", refined ? refined->e : 0},
            {"Ke_refined", refined ? refined->coeffs.Ke : 0},
            {"b2_refined", refined ? refined->coeffs.b2 : 0},
            {"b1_refined", refined ? refined->coeffs.b1 : 0},
            // The crossing itself: alfa_refined keeps u0, the next float passes it.
            {"umax_refined", refined ? refined->umax : 0},
            {"alfa_refined_above", refined ? refined->alfaAbove : 0},
            {"umax_refined_above", refined ? refined->umaxAbove : 0},
        };
        for (const auto& value : values) {
            json.Key(value.key);
            OptionalFloat(json, refined ? std::optional<float>(value.value) : std::nullopt);
        }
    };
    return extra;
}

void WriteAlfaViewResult(JsonText& json, const AlfaView& view)
{
    json.Key("boundary_alfa");
    OptionalFloat(json, view.boundary);
    json.Key("boundary_alfa_as_simulated");
    OptionalFloat(json, view.boundaryAsSimulated);
    json.Key("points");
    json.BeginArray();
    // One object per point, in the order of view.points.
    for (const AlfaPoint& p : view.points) {
        json.BeginObject();
        json.Key("alfa");
        json.Float(p.alfa);
        json.Key("Ke");
        json.Float(p.coeffs.Ke);
        json.Key("b2");
        json.Float(p.coeffs.b2);
        json.Key("b1");
        json.Float(p.coeffs.b1);
        json.Key("poles");
        PolesJson(json, p.poles);
        json.Key("stable");
        json.Bool(p.stable);
        json.Key("euler_spectral_radius");
        Number(json, p.eulerSpectralRadius);
        json.Key("stable_as_simulated");
        json.Bool(p.stableAsSimulated);
        json.Key("margins");
        WriteMargins(json, p.margins);
        json.Key("umax_ideal");
        Number(json, p.umaxIdeal);
        json.EndObject();
    }
    json.EndArray();
}

std::string AlfaViewCsv(const AlfaView& view)
{
    // The header has 16 fixed columns followed by 16 pole columns, and must keep the order the row
    // below writes.
    std::string text = "alfa,Ke,b2,b1,stable,euler_spectral_radius,gm,gm_db,w_gm,gm_reduction,pm,w_pm,dm,ms,w_ms,"
                       "umax_ideal";
    for (int i = 1; i <= 8; ++i)
        text += ",pole" + std::to_string(i) + "_re,pole" + std::to_string(i) + "_im";
    text += '\n';
    for (const AlfaPoint& p : view.points) {
        const LoopMargins& m = p.margins;
        // Without a gain margin, gm_db is NaN and so its cell is empty.
        const double db = m.gm ? 20 * std::log10(*m.gm) : std::nan("");
        // The alfa and the coefficients go through ShortestText. ms and w_ms are emptied when the
        // margins are not valid, while the other margin cells show whatever their optionals hold.
        text += ShortestText(p.alfa) + ',' + ShortestText(p.coeffs.Ke) + ',' + ShortestText(p.coeffs.b2) + ',' +
            ShortestText(p.coeffs.b1) + ',' + (p.stable ? "1" : "0") + ',' + Cell(p.eulerSpectralRadius) + ',' +
            Cell(m.gm) + ',' + Cell(db) + ',' + Cell(m.wGm) + ',' + Cell(m.gmReduction) + ',' + Cell(m.pm) + ',' +
            Cell(m.wPm) + ',' + Cell(m.dm) + ',' + (m.valid ? Cell(m.ms) : "") + ',' + (m.valid ? Cell(m.wMs) : "") +
            ',' + Cell(p.umaxIdeal);
        // Eight pole pairs are always written: five poles leave three ",," pairs, and poles beyond
        // the eighth are not written.
        for (std::size_t i = 0; i < 8; ++i) {
            if (i < p.poles.size()) {
                text += ',' + Cell(p.poles[i].real()) + ',' + Cell(p.poles[i].imag());
            } else {
                text += ",,";
            }
        }
        text += '\n';
    }
    return text;
}

std::vector<std::string> DescribeAlfaView(const AlfaView& view)
{
    std::vector<std::string> lines;
    // With no loop, the line states that the boundary is undefined. With a loop but no alfa, it
    // states that none was found. Otherwise it gives alfa to five decimals.
    auto boundary = [](const char* title, const std::optional<float>& alfa, bool exists) {
        if (!exists) return std::string(title) + "не определена: контура нет (Ku, a2, tay1, tay2 или dt равны нулю)";
        return std::string(title) +
            (alfa ? FormatLogLine("alfa=%.5f", {*alfa}) : std::string("не найдена до 10000 alfa1"));
    };
    lines.push_back(boundary("Граница устойчивости непрерывного контура: ", view.boundary, view.loopExists));
    lines.push_back(boundary(
        "Граница устойчивости контура расчета (шаг Эйлера): ", view.boundaryAsSimulated, view.loopExistsAsSimulated));
    // The range line appears only when there are points, and uses the first and last alfa as
    // stored.
    if (!view.points.empty()) {
        lines.push_back(FormatLogLine("Точек alfa: %d, от %.5f до %.5f",
            {static_cast<std::int32_t>(view.points.size()), view.points.front().alfa, view.points.back().alfa}));
    }
    return lines;
}

} // namespace modal::cli
