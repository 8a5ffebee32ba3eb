#include "model/real_loop/real_loop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "model/core/split_mix.h"

namespace modal {

namespace {

// The states: plant and chain, then the prefilter's and the derivative
// filter's when the loop has them.
enum RealState { kQ, kQ1, kQ2, kM0, kM1, kM2, kM3, kM4, kPlantAndChain };

// Where the actuator works: within its limits (0), or held at +u0 or -u0.
int ModeOf(double u, double u0)
{
    return u > u0 ? 1 : (u < -u0 ? -1 : 0);
}

// The loop with its parts known when compiled: the states of a step are
// those it has, and a step of the bare loop does no work for absent ones.
template <bool kPrefilter, bool kFilter> struct Loop {
    static constexpr int kP1 = kPlantAndChain, kP2 = kP1 + 1, kP3 = kP1 + 2;
    static constexpr int kW = kPrefilter ? kP3 + 1 : kPlantAndChain, kWd = kW + 1;
    static constexpr int kStates = kPlantAndChain + (kPrefilter ? 3 : 0) + (kFilter ? 2 : 0);
    using States = std::array<double, kStates>;

    double Ku, a1, a2, tay1, tay2, Ke, b1, b2, x1, u0;
    double Tp, Td;
    bool saturation;
    // The divisors as factors: a step divides by each of them many times.
    double invA2 = 0, invTay1 = 0, invTay2 = 0, invTay2Squared = 0, invTp = 0, invTdSquared = 0;

    double Control(const States& x, double noise) const
    {
        double r = x1;
        if constexpr (kPrefilter) r = x[kP3];
        const double y = x[kM4] + noise;
        double derivative;
        if constexpr (kFilter) {
            const double wdd = (y - x[kW] - 2 * Td * x[kWd]) * invTdSquared;
            derivative = b1 * x[kWd] + b2 * wdd;
        } else {
            derivative = b1 * (x[kM3] - x[kM4]) * invTay2 + b2 * (x[kM2] - 2 * x[kM3] + x[kM4]) * invTay2Squared;
        }
        return Ke * (r - y - derivative);
    }

    double Applied(double u) const { return saturation ? std::clamp(u, -u0, u0) : u; }

    // The rates with the actuator's mode held: linear inside a mode.
    States Rate(const States& x, double noise, double load, int mode) const
    {
        return RateWith(x, mode == 0 ? Control(x, noise) : mode * u0, noise, load);
    }

    // The rates with the plant receiving u.
    States RateWith(const States& x, double u, double noise, double load) const
    {
        States d;
        d[kQ] = x[kQ1];
        d[kQ1] = x[kQ2];
        d[kQ2] = (Ku * u + load - x[kQ1] - a1 * x[kQ2]) * invA2;
        d[kM0] = (x[kQ] - x[kM0]) * invTay1;
        d[kM1] = (x[kM0] - x[kM1]) * invTay1;
        d[kM2] = (x[kM1] - x[kM2]) * invTay2;
        d[kM3] = (x[kM2] - x[kM3]) * invTay2;
        d[kM4] = (x[kM3] - x[kM4]) * invTay2;
        if constexpr (kPrefilter) {
            d[kP1] = (x1 - x[kP1]) * invTp;
            d[kP2] = (x[kP1] - x[kP2]) * invTp;
            d[kP3] = (x[kP2] - x[kP3]) * invTp;
        }
        if constexpr (kFilter) {
            const double y = x[kM4] + noise;
            d[kW] = x[kWd];
            d[kWd] = (y - x[kW] - 2 * Td * x[kWd]) * invTdSquared;
        }
        return d;
    }

    // uAtX is Control(x, noise): the caller has it already.
    States RungeKutta(const States& x, double uAtX, double h, double noise, double load, int mode) const
    {
        const auto along = [&](const States& k, double f) {
            States y = x;
            for (int i = 0; i < kStates; ++i)
                y[i] += f * k[i];
            return y;
        };
        const States k1 = RateWith(x, mode == 0 ? uAtX : mode * u0, noise, load);
        const States k2 = Rate(along(k1, h / 2), noise, load, mode);
        const States k3 = Rate(along(k2, h / 2), noise, load, mode);
        const States k4 = Rate(along(k3, h), noise, load, mode);
        States next = x;
        for (int i = 0; i < kStates; ++i)
            next[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
        return next;
    }

    // One sub-step of length h. Saturation makes the rates kink where u
    // meets a limit, and a fixed step across the kink is only first-order
    // accurate there; so the step runs in the mode it starts in, and where u
    // leaves that mode inside it, the crossing is found (regula falsi, with
    // the Illinois rule, on the frozen mode's step) and the rest of the step
    // runs in the new mode.
    // u is the control at x on entry and at the new x on return.
    void Advance(States& x, double& u, double h, double noise, double load) const
    {
        int mode = saturation ? ModeOf(u, u0) : 0;
        for (int switches = 0; h > 0; ++switches) {
            const States end = RungeKutta(x, u, h, noise, load, mode);
            const double uEnd = Control(end, noise);
            if (!saturation || ModeOf(uEnd, u0) == mode || switches == kMaxSwitches) {
                x = end;
                u = uEnd;
                return;
            }
            // The limit crossed first: the one the start's mode holds, or the one u went past.
            const double limit = mode != 0 ? mode * u0 : (uEnd > u0 ? u0 : -u0);
            const double tau = Crossing(x, u, h, noise, load, mode, limit, uEnd - limit);
            x = RungeKutta(x, u, tau, noise, load, mode);
            u = Control(x, noise);
            h -= tau;
            mode = mode != 0 ? 0 : (limit > 0 ? 1 : -1);
        }
    }

    double Crossing(
        const States& x, double uAtX, double h, double noise, double load, int mode, double limit, double gEnd) const
    {
        double a = 0, ga = uAtX - limit;
        double b = h, gb = gEnd;
        int side = 0;
        for (int i = 0; i < 60 && b - a > 1e-15 * h; ++i) {
            const double c = (a * gb - b * ga) / (gb - ga);
            const double gc = Control(RungeKutta(x, uAtX, c, noise, load, mode), noise) - limit;
            if ((gc > 0) == (gb > 0)) {
                b = c;
                gb = gc;
                if (side == -1) ga /= 2;
                side = -1;
            } else {
                a = c;
                ga = gc;
                if (side == 1) gb /= 2;
                side = 1;
            }
            if (gc == 0) return c;
        }
        return b;
    }

    static constexpr int kMaxSwitches = 8;
};

template <bool kPrefilter, bool kFilter>
Loop<kPrefilter, kFilter> LoopOf(
    const TModelParams& p, const TControllerCoeffs& c, const RealLoopSetup& setup, bool saturation)
{
    Loop<kPrefilter, kFilter> loop{p.Ku, p.a1, p.a2, p.tay1, p.tay2, c.Ke, c.b1, c.b2, p.x1, p.u0, setup.prefilter,
        setup.derivativeFilter, saturation};
    loop.invA2 = 1 / loop.a2;
    loop.invTay1 = 1 / loop.tay1;
    loop.invTay2 = 1 / loop.tay2;
    loop.invTay2Squared = loop.invTay2 * loop.invTay2;
    loop.invTp = loop.Tp > 0 ? 1 / loop.Tp : 0;
    loop.invTdSquared = loop.Td > 0 ? 1 / (loop.Td * loop.Td) : 0;
    return loop;
}

// The plant's own time constant: 1 / the largest |root| of a2 s^2 + a1 s + 1.
double PlantTimeConstant(double a2, double a1)
{
    const double discriminant = a1 * a1 - 4 * a2;
    if (discriminant < 0) return std::sqrt(a2); // |root|^2 = 1 / a2
    const double larger = (std::fabs(a1) + std::sqrt(discriminant)) / (2 * std::fabs(a2));
    return 1 / larger;
}

} // namespace

std::optional<std::string> RealLoopProblem(const TModelParams& p, const TRealLoop& s)
{
    if (!(p.a2 != 0 && p.tay1 > 0 && p.tay2 > 0 && p.dt > 0))
        return "the loop needs a2 non-zero and tay1, tay2 and dt positive";
    if (!(s.prefilter >= 0) || !std::isfinite(s.prefilter)) return "the prefilter's time constant must be 0 or more";
    if (!(s.derivativeFilter >= 0) || !std::isfinite(s.derivativeFilter))
        return "the derivative filter's time constant must be 0 or more";
    if (!(s.noiseRms >= 0) || !std::isfinite(s.noiseRms)) return "the noise's RMS must be 0 or more";
    if (s.noiseRms > 0 && s.derivativeFilter == 0)
        return "measurement noise needs a derivative filter: the ideal derivatives of a noisy m4 do not exist";
    // Each step is cut into sub-steps of a tenth of the shortest time
    // constant: a filter far faster than the grid would take the loop's
    // time for nothing it could show.
    const double fastest = static_cast<double>(p.dt) / kMaxFilterSpeedup;
    if (s.derivativeFilter > 0 && s.derivativeFilter < fastest)
        return "the derivative filter's time constant is below dt/" + std::to_string(static_cast<int>(kMaxFilterSpeedup)) +
            ", which the run's grid cannot show";
    if (!s.prefilterAuto && s.prefilter > 0 && s.prefilter < fastest)
        return "the prefilter's time constant is below dt/" + std::to_string(static_cast<int>(kMaxFilterSpeedup)) +
            ", which the run's grid cannot show";
    if (s.disturbanceTime && !(*s.disturbanceTime >= 0 && std::isfinite(*s.disturbanceTime)))
        return "the disturbance's time must be 0 or more";
    return std::nullopt;
}

double NoiseSample(std::int32_t seed, std::int64_t i)
{
    const std::uint64_t base = SplitMix(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)));
    const auto index = static_cast<std::uint64_t>(i);
    // u1 in (0, 1], so its logarithm is finite; u2 in [0, 1).
    const double u1 = static_cast<double>((SplitMix(base + 2 * index) >> 11) + 1) * 0x1p-53;
    const double u2 = static_cast<double>(SplitMix(base + 2 * index + 1) >> 11) * 0x1p-53;
    return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
}

int RealLoopSubsteps(const TModelParams& p, const RealLoopSetup& setup)
{
    double shortest = std::min<double>(p.tay1, p.tay2);
    shortest = std::min(shortest, PlantTimeConstant(p.a2, p.a1));
    if (setup.derivativeFilter > 0) shortest = std::min(shortest, setup.derivativeFilter);
    if (setup.prefilter > 0) shortest = std::min(shortest, setup.prefilter);
    const double n = std::ceil(static_cast<double>(p.dt) / (shortest / 10));
    return static_cast<int>(std::clamp(n, 1.0, 1e6));
}

namespace {

// The loop simulated, each point of the grid handed to record(i, t, q, u, applied) in order.
template <bool kPrefilter, bool kFilter, typename Record>
void Simulate(const TModelParams& p, const TControllerCoeffs& c, const RealLoopSetup& setup, std::int64_t steps,
    const RealLoopRunOptions& options, Record&& pointDone)
{
    const auto loop = LoopOf<kPrefilter, kFilter>(p, c, setup, setup.saturation && options.saturation);
    const double dt = p.dt;
    const int substeps = RealLoopSubsteps(p, setup) * std::max(1, options.substepsFactor);
    const bool noisy = options.noise && setup.noiseRms > 0;
    const double load = options.disturbance ? setup.disturbance : 0;
    const double tf = setup.disturbanceTime;

    const auto noiseOf = [&](std::int64_t i) { return noisy ? setup.noiseRms * NoiseSample(setup.noiseSeed, i) : 0; };
    typename Loop<kPrefilter, kFilter>::States x{};
    double noise = noiseOf(0);
    double u = loop.Control(x, noise); // the control at x, with the noise of the interval x starts
    const auto record = [&](std::size_t i, double t) { pointDone(i, t, x[kQ], u, loop.Applied(u)); };
    record(0, 0);
    for (std::int64_t i = 0; i < steps; ++i) {
        const double t0 = static_cast<double>(i) * dt;
        const double t1 = static_cast<double>(i + 1) * dt;
        const double h = dt / substeps;
        if (load != 0 && tf > t0 && tf < t1) {
            // The step of f falls inside this interval: up to it without f, on from it with.
            const double before = tf - t0;
            const int first = std::max(1, static_cast<int>(std::ceil(before / h)));
            for (int k = 0; k < first; ++k)
                loop.Advance(x, u, before / first, noise, 0);
            const double after = t1 - tf;
            const int second = std::max(1, static_cast<int>(std::ceil(after / h)));
            for (int k = 0; k < second; ++k)
                loop.Advance(x, u, after / second, noise, load);
        } else {
            const double f = load != 0 && t0 >= tf ? load : 0;
            for (int k = 0; k < substeps; ++k)
                loop.Advance(x, u, h, noise, f);
        }
        // The control at t1 sees the noise of the interval that starts there.
        if (noisy) {
            noise = noiseOf(i + 1);
            u = loop.Control(x, noise);
        }
        record(static_cast<std::size_t>(i + 1), t1);
    }
}

// Simulate with the loop's parts chosen from the setup.
template <typename Record>
void SimulateAny(const TModelParams& p, const TControllerCoeffs& c, const RealLoopSetup& setup, std::int64_t steps,
    const RealLoopRunOptions& options, Record&& record)
{
    const bool prefilter = setup.prefilter > 0;
    const bool filter = setup.derivativeFilter > 0;
    if (prefilter && filter) return Simulate<true, true>(p, c, setup, steps, options, record);
    if (prefilter) return Simulate<true, false>(p, c, setup, steps, options, record);
    if (filter) return Simulate<false, true>(p, c, setup, steps, options, record);
    return Simulate<false, false>(p, c, setup, steps, options, record);
}

} // namespace

RealLoopTrace SimulateRealLoop(const TModelParams& p, const TControllerCoeffs& c, const RealLoopSetup& setup,
    std::int64_t steps, const RealLoopRunOptions& options)
{
    RealLoopTrace trace;
    const auto n = static_cast<std::size_t>(std::max<std::int64_t>(steps, 0)) + 1;
    trace.t.resize(n);
    trace.q.resize(n);
    trace.u.resize(n);
    trace.uApplied.resize(n);
    SimulateAny(p, c, setup, steps, options, [&](std::size_t i, double t, double q, double u, double applied) {
        trace.t[i] = t;
        trace.q[i] = q;
        trace.u[i] = u;
        trace.uApplied[i] = applied;
    });
    return trace;
}

void VisitRealLoop(const TModelParams& p, const TControllerCoeffs& c, const RealLoopSetup& setup, std::int64_t steps,
    const RealLoopVisitor& visit, const RealLoopRunOptions& options)
{
    SimulateAny(p, c, setup, steps, options,
        [&](std::size_t i, double t, double q, double u, double applied) { visit({i, t, q, u, applied}); });
}

namespace {

double PeakControl(
    const TModelParams& p, const TControllerCoeffs& c, RealLoopSetup setup, double tp, std::int64_t steps)
{
    setup.prefilter = tp;
    RealLoopRunOptions options;
    options.saturation = false;
    options.noise = false;
    options.disturbance = false;
    const RealLoopTrace trace = SimulateRealLoop(p, c, setup, steps, options);
    double peak = 0;
    for (const double u : trace.u)
        peak = std::max(peak, std::fabs(u));
    return peak;
}

} // namespace

std::optional<double> AutoPrefilter(
    const TModelParams& p, const TControllerCoeffs& c, const RealLoopSetup& setup, std::int64_t steps)
{
    const double u0 = p.u0;
    if (!(u0 > 0)) return std::nullopt;
    const auto keeps = [&](double tp) { return PeakControl(p, c, setup, tp, steps) <= u0; };
    if (keeps(0)) return 0.0;
    // Double from the grid's step until the peak is within u0, then halve the bracket.
    const double most = kMaxPrefilterSpans * std::max<double>(p.tfinite, p.dt);
    double fails = 0;
    double passes = p.dt;
    while (!keeps(passes)) {
        fails = passes;
        passes *= 2;
        if (passes > most) return std::nullopt;
    }
    while (passes - fails > kPrefilterTolerance * passes) {
        const double middle = (fails + passes) / 2;
        (keeps(middle) ? passes : fails) = middle;
    }
    return passes;
}

} // namespace modal
