/*
 * Judges a design against the requirements. JudgeDesign builds one RequirementCheck per
 * requirement given, in a fixed order: margins, damping, ideal overshoot and settling, then e. It
 * always adds a last umax check against u0, and the verdict passes only if every check passes.
 * JudgeLoopRun rebuilds such a verdict in the same order from a loop run's margins and figures.
 */
#include "model/verdict/verdict.h"

#include <algorithm>
#include <cmath>

#include "model/loop/ideal_response.h"
#include "model/loop/loop_margins.h"
#include "model/loop/loop_model.h"
#include "model/loop/response.h"

namespace modal {

namespace {

enum class Bound { Minimum, Maximum };

// A finite double, or none.
std::optional<double> Finite(double x)
{
    return std::isfinite(x) ? std::optional<double>(x) : std::nullopt;
}

// Slack is signed so that non-negative means met: value-limit for a minimum and limit-value for a
// maximum. Without a value, pass and slack keep their defaults.
RequirementCheck Check(const char* name, double limit, std::optional<double> value, Bound bound)
{
    RequirementCheck check;
    check.name = name;
    check.limit = limit;
    check.value = value;
    if (value) {
        check.slack = bound == Bound::Minimum ? *value - limit : limit - *value;
        check.pass = *check.slack >= 0;
    }
    return check;
}

// The gain margin in dB: the smaller of the increase's and the reduction's;
// none when the phase never crosses -180 degrees.
std::optional<double> GainMarginDb(const LoopMargins& m)
{
    // For example, gm 4 gives 12.04 dB and gmReduction 0.5 gives 6.02 dB, so the margin is 6.02
    // dB. When only one factor exists, it decides alone.
    std::optional<double> db;
    if (m.gm) db = 20 * std::log10(*m.gm);
    if (m.gmReduction) {
        const double reduction = -20 * std::log10(*m.gmReduction);
        db = db ? std::min(*db, reduction) : reduction;
    }
    return db;
}

// The margin checks of a loop: a loop that is not stable fails them all.
void AddMarginChecks(const TRequirements& req, const LoopMargins& m, std::vector<RequirementCheck>& checks)
{
    // Only the checks added here are overridden below, so checks already in the vector keep their
    // results.
    const std::size_t first = checks.size();
    if (req.pmMin) checks.push_back(Check("pm_min", *req.pmMin, m.valid ? m.pm : std::nullopt, Bound::Minimum));
    if (req.gmMinDb) {
        RequirementCheck check = Check("gm_min_db", *req.gmMinDb, GainMarginDb(m), Bound::Minimum);
        // A valid loop whose phase never crosses -180 degrees has an unbounded gain margin, which
        // meets any limit.
        if (m.valid && !check.value) {
            check.pass = true;
            check.note = "infinite";
        }
        checks.push_back(check);
    }
    if (req.dmMin) checks.push_back(Check("dm_min", *req.dmMin, m.valid ? m.dm : std::nullopt, Bound::Minimum));
    if (req.msMax) {
        checks.push_back(Check("ms_max", *req.msMax, m.valid ? Finite(m.ms) : std::nullopt, Bound::Maximum));
    }
    // This runs last, so it overrides even the "infinite" pass: an undefined model or an unstable
    // closed loop fails every margin check.
    for (std::size_t i = first; i < checks.size(); ++i) {
        if (!m.valid) {
            checks[i].pass = false;
            checks[i].note = "no_model";
        } else if (!m.closedLoopStable) {
            checks[i].pass = false;
            checks[i].note = "unstable";
        }
    }
}

std::optional<double> DominantDamping(const TModelParams& params, const TControllerCoeffs& coeffs)
{
    const std::optional<DominantPole> dominant = DominantOf(ClosedLoopPoles(LoopValues::Of(params, coeffs)));
    return dominant ? Finite(dominant->damping) : std::nullopt;
}

} // namespace

std::vector<std::string> CheckNames(const TRequirements& req)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kRequirementKeys.size(); ++i) {
        // The given requirements come in kRequirementKeys order, then umax, the check that
        // JudgeDesign always adds last.
        if (req.At(i)) names.emplace_back(kRequirementKeys[i].key);
    }
    names.emplace_back("umax");
    return names;
}

std::vector<std::string> FailedChecks(const Verdict& verdict)
{
    std::vector<std::string> failed;
    for (const RequirementCheck& check : verdict.checks) {
        if (!check.pass) failed.push_back(check.name);
    }
    return failed;
}

double CheckLimit(const TRequirements& req, float u0, const std::string& name)
{
    // A name outside kRequirementKeys, such as umax, takes u0 as its limit; a key that is not
    // required gives NaN.
    const std::size_t i = SettingIndex(kRequirementKeys, name);
    return i < kRequirementKeys.size() ? req.At(i).value_or(NAN) : u0;
}

bool CheckIsMaximum(const std::string& name)
{
    // umax and the names ending in _max are upper bounds; pm_min, gm_min_db, dm_min and
    // damping_min are lower bounds.
    return name == "umax" || name.ends_with("_max");
}

Verdict JudgeDesign(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRequirements& req, float e, float umaxSimulated)
{
    Verdict verdict;
    std::vector<RequirementCheck>& checks = verdict.checks;
    // Margins are computed only when a margin requirement is given. The ideal figures are always
    // computed, because umax is always checked.
    if (req.pmMin || req.gmMinDb || req.dmMin || req.msMax) {
        AddMarginChecks(req, ContinuousMargins(params, coeffs), checks);
    }
    if (req.dampingMin) {
        checks.push_back(Check("damping_min", *req.dampingMin, DominantDamping(params, coeffs), Bound::Minimum));
    }
    const IdealPeakFigures ideal = IdealFiguresOnPeakGrid(params, coeffs);
    if (req.overshootMax) {
        RequirementCheck check = Check("overshoot_max", *req.overshootMax,
            ideal.valid ? Finite(ideal.overshootPct) : std::nullopt, Bound::Maximum);
        if (!ideal.valid) check.note = "no_model";
        checks.push_back(check);
    }
    if (req.settlingMax) {
        // A response that never settles has no settling time, so the check fails with the note
        // not_settled.
        RequirementCheck check = Check("settling_max", *req.settlingMax, ideal.settlingTime, Bound::Maximum);
        if (!ideal.valid)
            check.note = "no_model";
        else if (!ideal.settlingTime)
            check.note = "not_settled";
        checks.push_back(check);
    }
    // NAN for e, as an incomplete run gives, means no value and a failure.
    if (req.eMax) checks.push_back(Check("e_max", *req.eMax, Finite(e), Bound::Maximum));
    RequirementCheck umax = Check("umax", params.u0, Finite(ideal.umax), Bound::Maximum);
    // The ideal peak decides the umax check; the simulated peak is only shown beside it.
    umax.valueSimulated = Finite(umaxSimulated);
    if (!ideal.valid) umax.note = "no_model";
    checks.push_back(umax);
    verdict.pass = true;
    for (const RequirementCheck& check : checks)
        verdict.pass = verdict.pass && check.pass;
    return verdict;
}

Verdict JudgeLoopRun(const Verdict& linear, const TRequirements& req, const LoopMargins& margins,
    const LoopRunFigures& run)
{
    // Margin checks are judged again from the given loop margins. Run-based checks keep the linear
    // verdict's limits but take the run's figures, and the rest, such as damping_min, are copied.
    std::vector<RequirementCheck> marginChecks;
    AddMarginChecks(req, margins, marginChecks);
    Verdict verdict;
    for (const RequirementCheck& c : linear.checks) {
        const auto margin = std::find_if(marginChecks.begin(), marginChecks.end(),
            [&c](const RequirementCheck& m) { return m.name == c.name; });
        if (margin != marginChecks.end()) {
            verdict.checks.push_back(*margin);
        } else if (c.name == "overshoot_max") {
            verdict.checks.push_back(Check("overshoot_max", c.limit, Finite(run.overshootPct), Bound::Maximum));
        } else if (c.name == "settling_max") {
            RequirementCheck check = Check("settling_max", c.limit, run.settlingTime, Bound::Maximum);
            if (!run.settlingTime) check.note = "not_settled";
            verdict.checks.push_back(check);
        } else if (c.name == "e_max") {
            verdict.checks.push_back(Check("e_max", c.limit, Finite(run.e), Bound::Maximum));
        } else if (c.name == "umax") {
            // Here the applied peak decides, and the run's own peak goes beside it.
            RequirementCheck check = Check("umax", c.limit, Finite(run.umaxApplied), Bound::Maximum);
            check.valueSimulated = Finite(run.umax);
            verdict.checks.push_back(check);
        } else {
            verdict.checks.push_back(c);
        }
    }
    verdict.pass = true;
    for (const RequirementCheck& check : verdict.checks)
        verdict.pass = verdict.pass && check.pass;
    return verdict;
}

} // namespace modal
