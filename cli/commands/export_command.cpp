/*
 * Exports the design's controller sampled at --ts and compares its sampled-data loop with the
 * continuous design. Study builds the SampledStudy from the options and the design, resolving the
 * prefilter and stamping the settings digest and version. RunExportCommand checks the sample count
 * and writes the difference equation and the figure lines as text. It then writes the C header and
 * source as one pair, then the JSON. The JSON helpers map each part of the study to nlohmann
 * objects, with absent values as null. SweepForExport, run before the export when it is used, sets
 * the state's alfa and coefficients to the sweep's optimum.
 */
#include "cli/commands/export_command.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "cli/output/output.h"
#include "model/core/file_writer.h"
#include "model/core/log_format.h"
#include "model/core/sha256.h"
#include "model/core/version.h"
#include "model/loop/loop_margins.h"
#include "model/real_loop/real_loop_study.h"
#include "model/real_loop/real_loop_sweep.h"
#include "model/sampled/sampled_study.h"
#include "model/sweep/commands.h"

namespace modal::cli {

namespace {

using nlohmann::json;

// The file is read to its end before it is judged. A file that cannot be opened gives the defaults
// text, a read error gives "unknown", and otherwise the result is the hex SHA-256 of the bytes.
std::string SettingsDigest(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that is not there is not the empty file: the values are then the defaults.
    if (!in.is_open()) return "none (no settings file could be read; the values are the defaults and any --set)";
    return in.bad() ? std::string("unknown (the settings file could not be read)") : Sha256Hex(bytes);
}

// The prefilter's Tp: --prefilter's, else the settings' as the real loop
// resolves it for this design (the response command's notes when it cannot).
double PrefilterOf(const Options& options, const ExportDesign& design)
{
    // --prefilter is taken as given, even 0, and the settings are then not consulted.
    if (options.prefilter) return *options.prefilter;
    const TRealLoop& settings = design.realLoop;
    // Neither automatic nor a positive Tp means no prefilter. !(x > 0) also treats a NaN setting
    // as none.
    if (!settings.prefilterAuto && !(settings.prefilter > 0)) return 0;
    // The steps of a run of the design that completes, as the real loop runs on.
    constexpr std::int64_t kMostSteps = std::int64_t{1} << 40;
    // Caps the step count at 2^40. A negative count means no run grid, and the choice then carries
    // Tp 0, so the controller is exported without a prefilter, with the note below.
    const std::int64_t steps = RunGridSteps(design.params, kMostSteps);
    const PrefilterChoice choice = steps < 0 ? PrefilterChoice{std::nullopt, false, 0}
                                             : ResolvePrefilter(design.params, design.coeffs, settings, steps);
    if (choice.problem) {
        Say("note: no real loop: " + *choice.problem + "; the controller is exported without a prefilter");
    } else if (!choice.found) {
        Say("note: the real loop's automatic prefilter found no Tp that keeps the peak |u| within u0; "
            "the controller is exported without one");
    }
    return choice.tp;
}

SampledStudy Study(const Options& options, const ModelHost& host, const ExportDesign& design)
{
    // Dereferences --ts and --filter, so both must be set before the export runs.
    SampledSetup setup{*options.ts, *options.filter, options.delay, true};
    setup.prefilter = PrefilterOf(options, design);
    setup.prewarp = options.prewarp.value_or(0);
    // The requirements go into the study, so its verdict and its choice of the largest Ts both use
    // them.
    SampledStudy s = StudySampled(design.params, design.alfa, design.coeffs, setup, &design.requirements);
    s.code.settingsSha256 = SettingsDigest(host.settingsPath);
    s.code.version = kVersion;
    return s;
}

json Optional(const std::optional<double>& value)
{
    // An absent value becomes JSON null, so the key is still present.
    return value ? json(*value) : json(nullptr);
}

json FiguresJson(const SampledFigures& f)
{
    return json{{"e", f.e}, {"umax", f.umax}, {"umax_applied", f.umaxApplied}, {"overshoot_pct", f.overshootPct},
        {"settling_time", Optional(f.settlingTime)}};
}

json MarginsJson(const LoopMargins& m)
{
    return json{{"valid", m.valid}, {"closed_loop_stable", m.closedLoopStable}, {"gm", Optional(m.gm)},
        {"w_gm", Optional(m.wGm)}, {"gm_reduction", Optional(m.gmReduction)}, {"pm", Optional(m.pm)},
        {"w_pm", Optional(m.wPm)}, {"dm", Optional(m.dm)}, {"ms", m.ms}, {"w_ms", m.wMs}};
}

json VerdictJson(const std::optional<Verdict>& verdict)
{
    // Without requirements the verdict is null, not an empty object.
    if (!verdict) return nullptr;
    json checks = json::array();
    for (const RequirementCheck& c : verdict->checks) {
        json check{{"name", c.name}, {"limit", c.limit}, {"value", Optional(c.value)}, {"pass", c.pass},
            {"slack", Optional(c.slack)}};
        // Only the umax check has the simulated value beside its limit value.
        if (c.name == "umax") check["value_simulated"] = Optional(c.valueSimulated);
        if (!c.note.empty()) check["note"] = c.note;
        checks.push_back(check);
    }
    return json{{"pass", verdict->pass}, {"checks", checks}};
}

json MatrixJson(const Eigen::MatrixXd& m)
{
    json rows = json::array();
    // Row-major nested arrays, e.g. a 2×1 matrix gives [[a], [b]].
    for (int i = 0; i < m.rows(); ++i) {
        json row = json::array();
        for (int j = 0; j < m.cols(); ++j)
            row.push_back(m(i, j));
        rows.push_back(row);
    }
    return rows;
}

json PeriodJson(const SampledStudy& s)
{
    json table = json::array();
    for (const PeriodRow& row : s.table)
        table.push_back(json{{"ts", row.ts}, {"passes", row.passes}, {"margins", MarginsJson(row.margins)}});
    return json{{"largest_ts", Optional(s.period.ts)}, {"continuous_pm", s.period.continuousPm},
        {"pm_loss_allowed", kPhaseMarginLoss}, {"bracket", {s.period.bracketLow, s.period.bracketHigh}},
        {"tolerance", kPeriodTolerance}, {"requirements", s.period.requirements}, {"table", table}};
}

std::string ExportJson(const SampledStudy& s, const std::string& settingsPath)
{
    const ControllerExport& c = s.code;
    const SampledController& k = c.controller;
    json out;
    out["command"] = "export";
    out["version"] = c.version;
    out["settings_file"] = settingsPath;
    out["design"] = {{"alfa", c.alfa}, {"Ke", c.coeffs.Ke}, {"b2", c.coeffs.b2}, {"b1", c.coeffs.b1}};
    out["settings_sha256"] = c.settingsSha256;
    const TModelParams& p = c.params;
    out["plant"] = {{"Ku", p.Ku}, {"a1", p.a1}, {"a2", p.a2}, {"tay1", p.tay1}, {"tay2", p.tay2}, {"x1", p.x1},
        {"tfinite", p.tfinite}};
    out["sampling"] = {{"ts", c.setup.ts}, {"filter", c.setup.filter}, {"delay", c.setup.delay}, {"u0", k.u0},
        {"method", "tustin"}, {"prewarp", c.setup.prewarp > 0 ? json(c.setup.prewarp) : json(false)}};
    // Only a controller with a prefilter has the key: the others' JSON is as it was.
    if (c.setup.prefilter > 0) out["sampling"]["prefilter"] = c.setup.prefilter;
    out["difference_equation"] = {{"states", k.States()}, {"inputs", {"r", "y"}}, {"ad", MatrixJson(k.ad)},
        {"bd", MatrixJson(k.bd)}, {"cd", MatrixJson(k.cd)}, {"dd", MatrixJson(k.dd)}};
    out["figures"] = {{"sampled", FiguresJson(s.response.figures)}, {"continuous", FiguresJson(s.continuous)}};
    out["margins"] = {{"sampled", MarginsJson(s.sampledMargins)}, {"continuous", MarginsJson(s.continuousMargins)}};
    out["sampling_period"] = PeriodJson(s);
    out["verdict_sampled"] = VerdictJson(s.verdict);
    out["response"] = {{"t", s.response.t}, {"q", s.response.q}, {"y", s.response.y}, {"u", s.response.u},
        {"u_applied", s.response.uApplied}};
    // dump(1) indents each level by one space, and the file ends with a newline.
    return out.dump(1) + "\n";
}

std::string Number(double value)
{
    // Six significant digits, for every number on the text lines.
    return SignificantText(value, 6);
}

std::string Maybe(const std::optional<double>& value, const std::string& unit)
{
    return value ? Number(*value) + unit : std::string("none");
}

// One figure of the sampled loop beside the continuous design's, and their difference.
std::string Beside(const char* name, double sampled, double continuous, const char* unit)
{
    // The difference is sampled minus continuous, e.g. 0.12 and 0.10 give 0.02.
    return std::string(name) + ": sampled " + Number(sampled) + unit + ", continuous " + Number(continuous) + unit +
        ", difference " + Number(sampled - continuous) + unit;
}

std::vector<std::string> FigureLines(const SampledStudy& s)
{
    const SampledFigures& d = s.response.figures;
    const SampledFigures& c = s.continuous;
    // The saturated peak exists only for the sampled loop, so it has no continuous figure beside
    // it.
    std::vector<std::string> lines{Beside("e", d.e, c.e, ""), Beside("peak |u|", d.umax, c.umax, ""),
        "peak |sat(u)|: sampled " + Number(d.umaxApplied), Beside("overshoot", d.overshootPct, c.overshootPct, " %"),
        "settling (2 %): sampled " + Maybe(d.settlingTime, " s") + ", continuous " + Maybe(c.settlingTime, " s")};
    const LoopMargins& m = s.sampledMargins;
    const LoopMargins& k = s.continuousMargins;
    lines.push_back(std::string("sampled loop ") + (m.closedLoopStable ? "stable" : "unstable") + "; gain margin " +
        Maybe(m.gm, "") + " (continuous " + Maybe(k.gm, "") + "), phase margin " + Maybe(m.pm, " deg") +
        " (continuous " + Maybe(k.pm, " deg") + "), delay margin " + Maybe(m.dm, " s") + " (continuous " +
        Maybe(k.dm, " s") + "), Ms " + Number(m.ms) + " (continuous " + Number(k.ms) + ")");
    // The continuous figures are the design without the prefilter, so this line explains the
    // difference.
    if (s.code.setup.prefilter > 0) {
        lines.push_back("prefilter: the continuous figures are the design's without it; the margins are the loop's "
                        "broken at the plant's input, which the prefilter is outside of, so it does not change them");
    }
    if (s.verdict) {
        std::string failed;
        // The failed checks are joined with commas, e.g. "umax, pm".
        for (const std::string& name : FailedChecks(*s.verdict))
            failed += (failed.empty() ? "" : ", ") + name;
        lines.push_back(s.verdict->pass ? std::string("requirements: the sampled loop passes them")
                                        : "requirements: the sampled loop fails " + failed);
    }
    const PeriodChoice& p = s.period;
    // Names the bound actually applied, and the requirements too when the choice used them.
    lines.push_back("largest Ts keeping the phase margin within " + Number(kPhaseMarginLoss) + " deg of " +
        Number(p.continuousPm) + " deg" + (p.requirements ? " and passing the requirements" : "") + ": " +
        Maybe(p.ts, " s"));
    for (const PeriodRow& row : s.table) {
        // Each row's Ts is checked again so that a row that does not pass can say why no
        // controller exists at that Ts.
        SampledSetup at = s.code.setup;
        at.ts = row.ts;
        const std::optional<std::string> problem = SampledProblem(at);
        // A passing row gets no suffix. Otherwise the reason is, in order: no controller at this
        // Ts, then the requirements when they were used, then the phase margin alone.
        lines.push_back("  Ts " + Number(row.ts) + " s: phase margin " + Maybe(row.margins.pm, " deg") +
            ", gain margin " + Maybe(row.margins.gm, "") + ", Ms " +
            (row.margins.valid ? Number(row.margins.ms) : std::string("none")) +
            (row.passes              ? ""
                    : problem        ? " (no controller at this Ts: " + *problem + ")"
                    : p.requirements ? " (does not keep it or fails the requirements)"
                                     : " (does not keep it)"));
    }
    return lines;
}

} // namespace

std::optional<std::string> SweepForExport(TModelState& state, const ModelHost& host)
{
    // The sweep's log goes to the host. With no improvement there is no optimum, and the state is
    // left unchanged.
    const SweepFindings findings = SweepOverAlfa(state, host);
    if (!findings.improved) {
        const std::string why = "the sweep found no optimum to export";
        Say(why);
        return why;
    }
    // The coefficients are designed again at the optimum alfa, so they always match state.alfaCur.
    state.alfaCur = findings.AlfaOpt();
    state.coeffs = CoefficientsAt(state.params, state.alfaCur);
    return std::nullopt;
}

int RunExportCommand(const Options& options, const ModelHost& host, const ExportDesign& design)
{
    // Checked before any work, so a --ts that is too fine writes nothing at all.
    if (SampleCount(design.params, *options.ts) > kMaxSamples) {
        Say("--ts " + SignificantText(*options.ts, 6) + " s makes more than " + std::to_string(kMaxSamples) +
            " samples over tfinite; nothing was written");
        return kExitUsage;
    }
    const SampledStudy study = Study(options, host, design);
    std::string text;
    for (const std::string& line : DescribeDifferenceEquation(study.code))
        text += line + "\n";
    for (const std::string& line : FigureLines(study))
        text += line + "\n";
    // When the JSON takes stdout, the text goes to stderr, and a failure to write it there does
    // not stop the export.
    const bool jsonOnStdout = options.json && IsStdout(*options.json);
    if (WriteAll(jsonOnStdout ? STDERR_FILENO : STDOUT_FILENO, text) != 0 && !jsonOnStdout) {
        Say("Cannot write to stdout; the outputs are left as they were");
        return kExitIoError;
    }
    // A slash is added unless --c already ends with one, so "out" and "out/" name the same files.
    const std::string dir = *options.cDir + (options.cDir->ends_with('/') ? "" : "/");
    const std::string header = ExportHeader(study.code);
    const std::string source = ExportSource(study.code);
    const std::vector<FileContent> files{{dir + kExportHeaderName, header}, {dir + kExportSourceName, source}};
    int status = 0;
    // The header and the source are one controller: both are written or neither.
    if (const auto failure = WriteFilesWhole(files)) {
        std::string left;
        for (const std::size_t i : failure->notRestored)
            left += "; " + files[i].path + " was written and could not be put back as it was";
        Say("Cannot write " + files[failure->index].path + ": " + failure->failure.reason +
            (left.empty() ? "; the controller's files are left as they were" : left));
        status = kExitCantCreate;
    }
    if (options.json) {
        // The JSON is written even when the C files failed. status keeps the first failure.
        const int jsonStatus = Put(*options.json, ExportJson(study, host.settingsPath));
        if (status == 0) status = jsonStatus;
    }
    return status;
}

} // namespace modal::cli
