/*
 * Studies the real loop of one design. StudyRealLoop stops at any problem the settings give.
 * Otherwise it resolves the setup (with AutoPrefilter's Tp when the prefilter is auto) and
 * simulates once. It then measures the set-point part with SetpointMeter and the load part from
 * the index where tf falls. With noise, it takes the RMS difference from a second, noise-free run,
 * and finally computes the sensitivity curves. ResolvePrefilter and RealLoopSetpointOf use the
 * same ResolvedSetup; the latter streams points from VisitRealLoop into the same SetpointMeter, so
 * a sweep point and a full study measure the set point alike.
 */
#include "model/real_loop/real_loop_study.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "model/core/study_limits.h"
#include "model/loop/step_figures.h"

namespace modal {

namespace {

RealLoopSetup SetupOf(const TModelParams& p, const TRealLoop& s)
{
    RealLoopSetup setup;
    setup.saturation = s.saturation;
    // With auto, the prefilter starts at 0 and ResolvedSetup later puts in AutoPrefilter's choice.
    setup.prefilter = s.prefilterAuto ? 0 : s.prefilter;
    // With no disturbance time set, the load starts at half of tfinite, e.g. 5 s for tfinite = 10.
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
    // Without a load there is no disturbance part, so the set-point part is the whole trace.
    if (setup.disturbance != 0) {
        // lower_bound gives the first point with t >= tf, the same test Take uses. For example, t
        // = 0, 0.1, 0.2 and tf = 0.15 give 2.
        end = static_cast<std::size_t>(
            std::lower_bound(trace.t.begin(), trace.t.end(), setup.disturbanceTime) - trace.t.begin());
    }
    return end;
}

// The set-point figures taken point by point, in the order of the grid, so
// that a trace and a simulation that keeps none give them alike. The part
// ends at the first point at or after tf when there is a load; points
// beyond it are not taken. The overshoot and the settling are MeasureStep's
// (model/loop/step_figures.h) on q / x1.
class SetpointMeter {
public:
    SetpointMeter(const TModelParams& p, const RealLoopSetup& setup, std::size_t points)
        : m_x1(p.x1), m_dt(p.dt), m_u0(p.u0), m_points(points), m_load(setup.disturbance != 0),
          m_tf(setup.disturbanceTime)
    {
    }

    // Whether the point belonged to the part.
    bool Take(std::size_t i, double t, double q, double u, double applied)
    {
        // m_ended latches at the first point at or past tf, so every later point is refused as
        // well.
        if (m_ended || (m_load && t >= m_tf)) {
            m_ended = true;
            return false;
        }
        // The first point adds no area: the sum of |x1 - q| dt covers the intervals that end at
        // points 1 onward.
        if (i > 0) m_integral += std::fabs(m_x1 - q) * m_dt;
        m_f.umaxApplied = std::max(m_f.umaxApplied, std::fabs(applied));
        m_f.umaxUnsaturated = std::max(m_f.umaxUnsaturated, std::fabs(u));
        // The last point of the grid starts no interval, so it adds no saturated time. With 3
        // points all above u0, saturatedTime is 2 dt.
        if (std::fabs(u) > m_u0 && i + 1 < m_points) m_f.saturatedTime += m_dt;
        m_f.end = t;
        // With x1 = 0 the ratio is undefined, so overshoot and settling are not tracked and Result
        // leaves them at their defaults.
        if (m_x1 != 0) {
            const double value = q / m_x1;
            m_qMax = std::max(m_qMax, value);
            // The test is a negated <= so that a NaN ratio counts as outside the band.
            const bool outside = !(std::fabs(1 - value) <= kSettlingBand);
            if (outside) {
                m_wasOutside = true;
                m_settledAt.reset();
            } else if (m_count == 0 || m_lastOutside) {
                m_settledAt = m_wasOutside ? t : 0.0;
            }
            m_lastOutside = outside;
            ++m_count;
        }
        return true;
    }

    RealLoopSetpoint Result() const
    {
        RealLoopSetpoint f = m_f;
        // |x1 - q| equals |x1| |1 - q / x1|, so multiplying by the sign of x1 gives the header's
        // x1 times the integral. x1 = 0 gives 0.
        f.e = (m_x1 > 0 ? 1 : (m_x1 < 0 ? -1 : 0)) * m_integral;
        if (m_count > 0) {
            // m_qMax starts at minus infinity, so the count guard keeps a part with no ratios from
            // reporting it.
            f.overshootPct = m_qMax > 1 ? 100 * (m_qMax - 1) : 0;
            f.settlingTime = m_settledAt;
        }
        return f;
    }

private:
    double m_x1, m_dt, m_u0;
    std::size_t m_points;
    bool m_load;
    double m_tf;
    bool m_ended = false;
    RealLoopSetpoint m_f;
    double m_integral = 0;
    double m_qMax = -std::numeric_limits<double>::infinity();
    std::size_t m_count = 0;
    bool m_lastOutside = false, m_wasOutside = false;
    std::optional<double> m_settledAt;
};

RealLoopSetpoint MeasureSetpoint(const TModelParams& p, const RealLoopTrace& trace, const RealLoopSetup& setup)
{
    SetpointMeter meter(p, setup, trace.t.size());
    for (std::size_t i = 0; i < trace.t.size(); ++i) {
        // The loop stops at the first point Take refuses, the first one at or after tf.
        if (!meter.Take(i, trace.t[i], trace.q[i], trace.u[i], trace.uApplied[i])) break;
    }
    return meter.Result();
}

RealLoopDisturbance MeasureDisturbance(const TModelParams& p, const TControllerCoeffs& c, const RealLoopTrace& trace,
    const RealLoopSetup& setup, std::size_t from)
{
    RealLoopDisturbance d;
    d.offsetExpected = setup.disturbance / (static_cast<double>(p.Ku) * c.Ke);
    // The recovery band is kSettlingBand times the magnitude of the expected offset, not of the
    // deviation itself.
    const double band = kSettlingBand * std::fabs(d.offsetExpected);
    std::optional<std::size_t> lastOutside;
    for (std::size_t i = from; i < trace.q.size(); ++i) {
        const double deviation = trace.q[i] - p.x1;
        d.peakDeviation = std::max(d.peakDeviation, std::fabs(deviation));
        if (i > from) d.iae += std::fabs(deviation) * p.dt;
        // The negated test counts NaN as outside. Only the last outside index is kept, because
        // recovery is judged from there to the run's end.
        if (!(std::fabs(deviation - d.offsetExpected) <= band)) lastOutside = i;
    }
    if (from < trace.q.size()) {
        d.offset = trace.q.back() - p.x1;
        // If no point was outside, the loop counts as recovered at the part's first point,
        // measured from tf and clamped at 0.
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
    // b must hold at least a.size() values; the noisy and clean runs share setup and steps. An
    // empty a gives 0.
    return a.empty() ? 0 : std::sqrt(sum / static_cast<double>(a.size()));
}

// The loop's setup for a design, its prefilter chosen when asked.
RealLoopSetup ResolvedSetup(const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings,
    std::int64_t steps, bool& prefilterFound)
{
    RealLoopSetup setup = SetupOf(params, settings);
    // The flag starts true so that a Tp given in the file counts as found.
    prefilterFound = true;
    if (settings.prefilterAuto) {
        const std::optional<double> tp = AutoPrefilter(params, coeffs, setup, steps);
        prefilterFound = tp.has_value();
        // When no Tp keeps u0, the loop runs with prefilter 0, that is, none.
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
    // The disturbance part starts at end; MeasureSetpoint finds the same boundary on its own
    // through Take.
    const std::size_t end = SetpointEnd(study.trace, study.setup);
    study.setpoint = MeasureSetpoint(params, study.trace, study.setup);
    if (study.setup.disturbance != 0) {
        study.disturbance = MeasureDisturbance(params, coeffs, study.trace, study.setup, end);
    }
    if (study.setup.noiseRms > 0) {
        // The second run differs only in having the noise off, so the differences in u and q are
        // the noise's part.
        RealLoopRunOptions clean;
        clean.noise = false;
        const RealLoopTrace quiet = SimulateRealLoop(params, coeffs, study.setup, steps, clean);
        study.noise = RealLoopNoise{Rms(study.trace.u, quiet.u), Rms(study.trace.q, quiet.q)};
    }
    // The sensitivity depends only on the derivative filter, not on saturation, load, noise or
    // prefilter.
    study.sensitivity = ComputeSensitivity(params, coeffs, study.setup.derivativeFilter, kCurvePoints);
    return study;
}

PrefilterChoice ResolvePrefilter(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings, std::int64_t steps)
{
    PrefilterChoice choice;
    choice.problem = RealLoopProblem(params, settings);
    if (choice.problem) return choice;
    choice.tp = ResolvedSetup(params, coeffs, settings, steps, choice.found).prefilter;
    return choice;
}

std::optional<RealLoopSetpoint> RealLoopSetpointOf(
    const TModelParams& params, const TControllerCoeffs& coeffs, const TRealLoop& settings, std::int64_t steps)
{
    if (RealLoopProblem(params, settings)) return std::nullopt;
    bool found = true;
    const RealLoopSetup setup = ResolvedSetup(params, coeffs, settings, steps, found);
    // The meter is told steps + 1 points, with negative steps taken as 0, so the last grid point
    // adds no saturated time, as it would for a trace of that length.
    SetpointMeter meter(params, setup, static_cast<std::size_t>(std::max<std::int64_t>(steps, 0)) + 1);
    VisitRealLoop(params, coeffs, setup, steps,
        [&meter](const RealLoopPoint& x) { meter.Take(x.i, x.t, x.q, x.u, x.uApplied); });
    return meter.Result();
}

} // namespace modal
