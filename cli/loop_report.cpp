/*
 * Turns the loop checks, a sweep's refinement and the alfa view into JSON keys, a CSV table and
 * log lines. Values that are not finite become null in JSON and empty cells in CSV, and an absent
 * optional is treated the same way. MarginsJson is shared by the loop check and by every alfa
 * point, so both write the same margin keys. AddSweepRefinement expects an object that
 * AddSweepResult has filled, because it adds keys to that object's report and to each of its
 * points.
 */
#include "cli/loop_report.h"

#include <charconv>
#include <cmath>

#include "cli/json_report.h"
#include "model/arith.h"
#include "model/commands.h"
#include "model/ideal_response.h"
#include "model/log_format.h"

namespace modal::cli {

namespace {

using Json = nlohmann::ordered_json;

Json Number(double value)
{
    if (!std::isfinite(value)) return nullptr;
    return value;
}

Json Optional(const std::optional<double>& value)
{
    return value ? Number(*value) : Json();
}

// Gives a gain ratio in decibels: 2 gives about 6.02 dB, and a ratio of zero gives minus infinity,
// which Number writes as null.
Json Db(const std::optional<double>& ratio)
{
    return ratio ? Number(20 * std::log10(*ratio)) : Json();
}

Json PolesJson(const std::vector<std::complex<double>>& poles)
{
    Json list = Json::array();
    for (const auto& pole : poles)
        list.push_back(Json::array({Number(pole.real()), Number(pole.imag())}));
    return list;
}

// Returns the shortest round-trip text of the double, or an empty cell when the value is not
// finite or does not convert.
std::string Cell(double value)
{
    if (!std::isfinite(value)) return "";
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string();
}

std::string Cell(const std::optional<double>& value)
{
    return value ? Cell(*value) : std::string();
}

} // namespace

Json MarginsJson(const LoopMargins& m)
{
    Json object;
    // When the margins are not valid, each scalar key is null, but the list of crossovers under
    // "all" is still written from m.all.
    const bool v = m.valid;
    object["gm"] = v ? Optional(m.gm) : Json();
    object["gm_db"] = v ? Db(m.gm) : Json();
    object["w_gm"] = v ? Optional(m.wGm) : Json();
    object["gm_reduction"] = v ? Optional(m.gmReduction) : Json();
    object["gm_reduction_db"] = v ? Db(m.gmReduction) : Json();
    object["w_gm_reduction"] = v ? Optional(m.wGmReduction) : Json();
    object["pm"] = v ? Optional(m.pm) : Json();
    object["w_pm"] = v ? Optional(m.wPm) : Json();
    object["dm"] = v ? Optional(m.dm) : Json();
    object["w_dm"] = v ? Optional(m.wDm) : Json();
    object["ms"] = v ? Number(m.ms) : Json();
    object["w_ms"] = v ? Number(m.wMs) : Json();
    object["stable"] = v ? Json(m.closedLoopStable) : Json();
    object["w_max"] = v ? Number(m.wMax) : Json();
    Json all = Json::array();
    for (const Crossover& c : m.all) {
        Json row;
        // The gain margin is read at a phase crossover, so that crossover is written with kind
        // "gain_margin" and its gm; any other crossover is written with its pm and dm.
        if (c.kind == CrossoverKind::Phase) {
            row["kind"] = "gain_margin";
            row["w"] = Number(c.w);
            row["gm"] = Number(c.gm);
            row["gm_db"] = Number(20 * std::log10(c.gm));
        } else {
            row["kind"] = "phase_margin";
            row["w"] = Number(c.w);
            row["pm"] = Number(c.pm);
            row["dm"] = Number(c.dm);
        }
        row["smallest"] = c.smallest;
        all.push_back(row);
    }
    object["all"] = all;
    return object;
}

void AddLoopCheckResult(Json& object, const LoopCheck* check)
{
    if (check == nullptr) {
        for (const char* key : {"margins", "margins_as_simulated", "ideal", "u_noise_rms", "u_noise_peak"})
            object[key] = nullptr;
        return;
    }
    object["margins"] = MarginsJson(check->margins);
    object["margins_as_simulated"] = MarginsJson(check->marginsAsSimulated);
    const IdealResponse& ideal = check->ideal;
    // The ideal response's figures form one object, or null when that response is not valid; rise
    // and settling times may still be null inside it.
    if (ideal.valid) {
        Json figures;
        figures["umax"] = Number(ideal.umax);
        figures["umax_t"] = Number(ideal.umaxTime);
        figures["overshoot_pct"] = Number(ideal.overshootPct);
        figures["rise_time"] = Optional(ideal.riseTime);
        figures["settling_time"] = Optional(ideal.settlingTime);
        object["ideal"] = figures;
    } else {
        object["ideal"] = nullptr;
    }
    const ControlNoise& noise = check->noise;
    // The noise keys are null when the noise was not measured.
    object["u_noise_rms"] = noise.measured ? Number(noise.rms) : Json();
    object["u_noise_peak"] = noise.measured ? Number(noise.peak) : Json();
    object["u_noise_sets_peak"] = noise.measured ? Json(noise.setsPeak) : Json();
}

void AddSweepRefinement(Json& object, const TModelParams& params, const std::optional<RefinedLimit>& refined)
{
    // operator[] returns the report that AddSweepResult wrote, and these keys are added after its
    // own; all five are null when there is no refined limit.
    Json& report = object["report"];
    const Json none;
    report["alfa_refined"] = refined ? FloatJson(refined->alfa) : none;
    report["e_refined"] = refined ? FloatJson(refined->e) : none;
    report["Ke_refined"] = refined ? FloatJson(refined->coeffs.Ke) : none;
    report["b2_refined"] = refined ? FloatJson(refined->coeffs.b2) : none;
    report["b1_refined"] = refined ? FloatJson(refined->coeffs.b1) : none;
    for (Json& point : object["points"]) {
        // peak starts as NaN, so a point whose alfa is null, or whose coefficients fault, gets
        // umax_ideal null through Number.
        double peak = std::nan("");
        if (point["alfa"].is_number()) {
            TModelState state;
            state.params = params;
            try {
                // The point's coefficients are computed again from its alfa and the params on a
                // fresh state, and the ideal loop's peak control is taken from them.
                ComputeCoefficients(state, point["alfa"].get<float>());
                peak = IdealPeakControl(params, state.coeffs);
            } catch (const ArithmeticFault&) {
                // No coefficients, no ideal loop: null.
            }
        }
        point["umax_ideal"] = Number(peak);
    }
}

void AddAlfaViewResult(Json& object, const AlfaView& view)
{
    object["boundary_alfa"] = view.boundary ? FloatJson(*view.boundary) : Json();
    object["boundary_alfa_as_simulated"] = view.boundaryAsSimulated ? FloatJson(*view.boundaryAsSimulated) : Json();
    Json points = Json::array();
    for (const AlfaPoint& p : view.points) {
        Json row;
        row["alfa"] = FloatJson(p.alfa);
        row["Ke"] = FloatJson(p.coeffs.Ke);
        row["b2"] = FloatJson(p.coeffs.b2);
        row["b1"] = FloatJson(p.coeffs.b1);
        row["poles"] = PolesJson(p.poles);
        row["stable"] = p.stable;
        row["euler_spectral_radius"] = Number(p.eulerSpectralRadius);
        row["stable_as_simulated"] = p.stableAsSimulated;
        row["margins"] = MarginsJson(p.margins);
        row["umax_ideal"] = Number(p.umaxIdeal);
        points.push_back(row);
    }
    object["points"] = points;
}

std::string AlfaViewCsv(const AlfaView& view)
{
    std::string text = "alfa,Ke,b2,b1,stable,euler_spectral_radius,gm,gm_db,w_gm,gm_reduction,pm,w_pm,dm,ms,w_ms,"
                       "umax_ideal";
    // There are columns for eight poles, two each; a point with fewer poles leaves the rest empty,
    // and poles past the eighth are not written.
    for (int i = 1; i <= 8; ++i)
        text += ",pole" + std::to_string(i) + "_re,pole" + std::to_string(i) + "_im";
    text += '\n';
    for (const AlfaPoint& p : view.points) {
        const LoopMargins& m = p.margins;
        // With no gain margin, db is NaN, which Cell turns into an empty cell.
        const double db = m.gm ? 20 * std::log10(*m.gm) : std::nan("");
        // alfa and the coefficients use the float's shortest text; ms and w_ms are plain numbers,
        // not optionals, so they are left empty only when the margins are not valid.
        text += ShortestText(p.alfa) + ',' + ShortestText(p.coeffs.Ke) + ',' + ShortestText(p.coeffs.b2) + ',' +
            ShortestText(p.coeffs.b1) + ',' + (p.stable ? "1" : "0") + ',' + Cell(p.eulerSpectralRadius) + ',' +
            Cell(m.gm) + ',' + Cell(db) + ',' + Cell(m.wGm) + ',' + Cell(m.gmReduction) + ',' + Cell(m.pm) + ',' +
            Cell(m.wPm) + ',' + Cell(m.dm) + ',' + (m.valid ? Cell(m.ms) : "") + ',' + (m.valid ? Cell(m.wMs) : "") +
            ',' + Cell(p.umaxIdeal);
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
    // Builds one line per boundary: one message when the loop does not exist, another when no
    // boundary was found, and otherwise the boundary alfa to five decimals.
    auto boundary = [](const char* title, const std::optional<float>& alfa, bool exists) {
        if (!exists) return std::string(title) + "не определена: контура нет (Ku, a2, tay1, tay2 или dt равны нулю)";
        return std::string(title) +
            (alfa ? FormatLogLine("alfa=%.5f", {*alfa}) : std::string("не найдена до 10000 alfa1"));
    };
    lines.push_back(boundary("Граница устойчивости непрерывного контура: ", view.boundary, view.loopExists));
    lines.push_back(boundary(
        "Граница устойчивости контура расчета (шаг Эйлера): ", view.boundaryAsSimulated, view.loopExistsAsSimulated));
    // The count and alfa range are written only when there are points, using the first and last
    // point's alfa.
    if (!view.points.empty()) {
        lines.push_back(FormatLogLine("Точек alfa: %d, от %.5f до %.5f",
            {static_cast<std::int32_t>(view.points.size()), view.points.front().alfa, view.points.back().alfa}));
    }
    return lines;
}

} // namespace modal::cli
