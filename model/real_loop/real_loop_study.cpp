#include "model/real_loop/real_loop_study.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/core/study_limits.h"
#include "model/loop/step_figures.h"

namespace modal {

namespace {

RealLoopSetup SetupOf(const TModelParams& p, const TRealLoop& s)
{
    RealLoopSetup setup;
    setup.saturation = s.saturation;
    setup.prefilter = s.prefilterAuto ? 0 : s.prefilter;
    setup.disturbanceTime = s.disturbanceTime.value_or(static_cast<double>(p.tfinite) / 2);
    setup.disturbance = static_cast<double>(p.Kf) * p.f0;
    setup.noiseRms = s.noiseRms;
    setup.noiseSeed = s.noiseSeed;
    setup.derivativeFilter = s.derivativeFilter;
    return setup;
}

// The last index of the set-point part: the points before tf, or all.
std::size_t SetpointEnd(const RealLoopTrace& trace, const RealLoopSetup& setup)
{
    std::size_t end = trace.t.size();
    if (setup.disturbance != 0) {
        end = static_cast<std::size_t>(
            std::lower_bound(trace.t.begin(), trace.t.end(), setup.disturbanceTime) - trace.t.begin());
    }
    return end;
}

RealLoopSetpoint MeasureSetpoint(const TModelParams& p, const RealLoopTrace& trace, std::size_t end)
{
    RealLoopSetpoint f;
    const double x1 = p.x1;
    const double dt = p.dt;
    const double sign = x1 > 0 ? 1 : (x1 < 0 ? -1 : 0);
    double integral = 0;
    std::vector<double> t, normalised;
    for (std::size_t i = 0; i < end; ++i) {
        if (i > 0) integral += std::fabs(x1 - trace.q[i]) * dt;
        f.umaxApplied = std::max(f.umaxApplied, std::fabs(trace.uApplied[i]));
        f.umaxUnsaturated = std::max(f.umaxUnsaturated, std::fabs(trace.u[i]));
        if (std::fabs(trace.u[i]) > p.u0 && i + 1 < trace.t.size()) f.saturatedTime += dt;
        if (x1 != 0) {
            t.push_back(trace.t[i]);
            normalised.push_back(trace.q[i] / x1);
        }
    }
    f.end = end > 0 ? trace.t[end - 1] : 0;
    f.e = sign * integral;
    if (!normalised.empty()) {
        const StepFigures step = MeasureStep(t, normalised);
        f.overshootPct = step.overshootPct;
        f.settlingTime = step.settlingTime;
    }
    return f;
}

RealLoopDisturbance MeasureDisturbance(const TModelParams& p, const TControllerCoeffs& c, const RealLoopTrace& trace,
    const RealLoopSetup& setup, std::size_t from)
{
    RealLoopDisturbance d;
    d.offsetExpected = setup.disturbance / (static_cast<double>(p.Ku) * c.Ke);
    const double band = kSettlingBand * std::fabs(d.offsetExpected);
    std::optional<std::size_t> lastOutside;
    for (std::size_t i = from; i < trace.q.size(); ++i) {
        const double deviation = trace.q[i] - p.x1;
        d.peakDeviation = std::max(d.peakDeviation, std::fabs(deviation));
        if (i > from) d.iae += std::fabs(deviation) * p.dt;
        if (!(std::fabs(deviation - d.offsetExpected) <= band)) lastOutside = i;
    }
    if (from < trace.q.size()) {
        d.offset = trace.q.back() - p.x1;
        if (!lastOutside) {
            d.recoveryTime = std::max(0.0, trace.t[from] - setup.disturbanceTime);
        } else if (*lastOutside + 1 < trace.q.size()) {
            d.recoveryTime = trace.t[*lastOutside + 1] - setup.disturbanceTime;
        }
    }
    return d;
}

double Rms(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return a.empty() ? 0 : std::sqrt(sum / static_cast<double>(a.size()));
}

// The loop's setup for a design, its prefilter chosen when asked.
RealLoopSetup ResolvedSetup(const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings,
    std::int64_t steps, bool& prefilterFound)
{
    RealLoopSetup setup = SetupOf(params, settings);
    prefilterFound = true;
    if (settings.prefilterAuto) {
        const std::optional<double> tp = AutoPrefilter(params, coeffs, setup, steps);
        prefilterFound = tp.has_value();
        setup.prefilter = tp.value_or(0);
    }
    return setup;
}

} // namespace

RealLoopStudy StudyRealLoop(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings, std::int64_t steps)
{
    RealLoopStudy study;
    study.settings = settings;
    study.problem = RealLoopProblem(params, settings);
    if (study.problem) return study;
    study.setup = ResolvedSetup(params, coeffs, settings, steps, study.prefilterFound);
    study.substeps = RealLoopSubsteps(params, study.setup);
    study.trace = SimulateRealLoop(params, coeffs, study.setup, steps);
    const std::size_t end = SetpointEnd(study.trace, study.setup);
    study.setpoint = MeasureSetpoint(params, study.trace, end);
    if (study.setup.disturbance != 0) {
        study.disturbance = MeasureDisturbance(params, coeffs, study.trace, study.setup, end);
    }
    if (study.setup.noiseRms > 0) {
        RealLoopRunOptions clean;
        clean.noise = false;
        const RealLoopTrace quiet = SimulateRealLoop(params, coeffs, study.setup, steps, clean);
        study.noise = RealLoopNoise{Rms(study.trace.u, quiet.u), Rms(study.trace.q, quiet.q)};
    }
    study.sensitivity = ComputeSensitivity(params, coeffs, study.setup.derivativeFilter, kCurvePoints);
    return study;
}

std::optional<RealLoopSetpoint> RealLoopSetpointOf(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings, std::int64_t steps)
{
    if (RealLoopProblem(params, settings)) return std::nullopt;
    bool found = true;
    const RealLoopSetup setup = ResolvedSetup(params, coeffs, settings, steps, found);
    const RealLoopTrace trace = SimulateRealLoop(params, coeffs, setup, steps);
    return MeasureSetpoint(params, trace, SetpointEnd(trace, setup));
}

} // namespace modal
