/*
 * Simulates the sampled loop, measures it, and finds its margins. HoldPlant discretises the plant
 * and chain for one period by a single matrix exponential. SimulateSampledLoop alternates
 * controller step and plant update on the grid that LastSample fixes, and MeasureResponse turns
 * the samples into figures. ContinuousFigures gives the continuous design's counterparts.
 * SampledLoopAt gives the broken loop's frequency response and SampledLoopRadius the linear closed
 * loop's spectral radius; SampledMargins feeds both to ComputeMargins.
 */
#include "model/sampled/sampled_loop.h"

#include <Eigen/Eigenvalues>
#include <Eigen/LU>
#include <unsupported/Eigen/MatrixFunctions>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/loop/ideal_response.h"
#include "model/loop/loop_model.h"
#include "model/loop/step_figures.h"

namespace modal {

namespace {

using Complex = std::complex<double>;

// The samples k = 0 .. N with k Ts <= tfinite, against a rounding of
// tfinite / Ts just below a whole number.
std::int64_t LastSample(double tfinite, double ts)
{
    // A tfinite of zero, below zero or NaN leaves sample k = 0 alone.
    if (!(tfinite > 0)) return 0;
    // Example: 0.3 / 0.1 gives 2.9999999999999996 in double; the factor lifts it just past 3, so N
    // = 3, not 2.
    const double n = std::floor(tfinite / ts * (1 + 1e-12));
    // Very large or infinite quotients are capped at 2^62, so the cast to int64 cannot overflow.
    return n < 0x1p62 ? static_cast<std::int64_t>(n) : std::int64_t{1} << 62;
}

void MeasureResponse(SampledResponse& r, double x1, double ts)
{
    SampledFigures& f = r.figures;
    // q's figures relative to its set point; a zero set point leaves q as it is.
    const double scale = x1 != 0 ? x1 : 1;
    std::vector<double> relative(r.q.size());
    for (std::size_t k = 0; k < r.q.size(); ++k) {
        // Sample 0 is left out, as the rule on k = 1 .. N requires; with Ts 0.1, x1 2 and q[1] =
        // 0.5, it adds 0.15.
        if (k > 0) f.e += ts * std::fabs(x1 - r.q[k]);
        f.umax = std::max(f.umax, std::fabs(r.u[k]));
        f.umaxApplied = std::max(f.umaxApplied, std::fabs(r.uApplied[k]));
        relative[k] = r.q[k] / scale;
    }
    const StepFigures step = MeasureStep(r.t, relative);
    f.overshootPct = step.overshootPct;
    f.settlingTime = step.settlingTime;
}

} // namespace

std::int64_t SampleCount(const TModelParams& params, double ts)
{
    return LastSample(params.tfinite, ts) + 1;
}

HeldPlant HoldPlant(const TModelParams& params, double ts)
{
    // The closed loop's matrix without the controller's row is the plant and chain.
    TControllerCoeffs none;
    HeldPlant p;
    p.a = ClosedLoopMatrix(LoopValues::Of(params, none));
    p.b = PlantVector::Zero();
    // B's one nonzero entry sits in q2; the cast keeps Ku / a2 a double division.
    p.b(kQ2) = static_cast<double>(params.Ku) / params.a2;
    // Psi comes from the block exponential without inverting A, which the plant's integrator makes
    // singular; the Ts scaling sits inside the blocks, so Phi and Psi need no further factor.
    Eigen::Matrix<double, 16, 16> augmented = Eigen::Matrix<double, 16, 16>::Zero();
    augmented.topLeftCorner<8, 8>() = p.a * ts;
    augmented.topRightCorner<8, 8>() = PlantMatrix::Identity() * ts;
    const Eigen::Matrix<double, 16, 16> e = augmented.exp();
    p.phi = e.topLeftCorner<8, 8>();
    const PlantMatrix psi = e.topRightCorner<8, 8>();
    p.aPsi = p.a * psi;
    p.gamma = psi * p.b;
    return p;
}

SampledResponse SimulateSampledLoop(const TModelParams& params, const SampledController& controller, double ts)
{
    const HeldPlant plant = HoldPlant(params, ts);
    const std::int64_t n = LastSample(params.tfinite, ts);
    const double x1 = params.x1;
    SampledResponse r;
    r.t.reserve(n + 1);
    r.q.reserve(n + 1);
    r.y.reserve(n + 1);
    r.u.reserve(n + 1);
    r.uApplied.reserve(n + 1);
    PlantVector x = PlantVector::Zero();
    Eigen::VectorXd state = Eigen::VectorXd::Zero(controller.States());
    for (std::int64_t k = 0; k <= n; ++k) {
        // The controller reads y[k] = m4 of the state before the update, with r held at x1 from k
        // = 0; q and y are therefore recorded at the same instant as the u they produce.
        const double u = controller.Step(state, x1, x(kM4));
        const double applied = controller.Limit(u);
        r.t.push_back(static_cast<double>(k) * ts);
        r.q.push_back(x(kQ));
        r.y.push_back(x(kM4));
        r.u.push_back(u);
        r.uApplied.push_back(applied);
        // Zero-order hold: the saturated value, not u, drives the plant until the next sample.
        x = plant.phi * x + plant.gamma * applied;
    }
    MeasureResponse(r, x1, ts);
    return r;
}

SampledFigures ContinuousFigures(const TModelParams& params, const TControllerCoeffs& coeffs)
{
    SampledFigures f;
    // The run's grid, or a coarser one where it would pass kMaxSamples.
    TModelParams grid = params;
    // A dt of zero or below gives no steps.
    std::int64_t steps = grid.dt > 0 ? LastSample(grid.tfinite, grid.dt) : 0;
    if (steps > kMaxSamples) {
        // Example: tfinite 100 gives dt 1e-5. dt is a float, so the step count is recomputed on
        // the rounded value.
        grid.dt = static_cast<float>(static_cast<double>(grid.tfinite) / kMaxSamples);
        steps = LastSample(grid.tfinite, grid.dt);
    }
    const double dt = grid.dt;
    const IdealResponse ideal = ComputeIdealResponse(grid, coeffs, static_cast<std::size_t>(steps));
    // The ideal q is summed against 1 and then scaled by x1, the same sum the sampled run makes on
    // q against x1.
    for (const double q : ideal.q)
        f.e += dt * std::fabs(1 - q);
    f.e *= params.x1;
    const IdealPeakFigures peak = IdealFiguresOnPeakGrid(params, coeffs);
    f.umax = peak.umax * std::fabs(static_cast<double>(params.x1));
    f.umaxApplied = f.umax;
    f.overshootPct = peak.overshootPct;
    f.settlingTime = peak.settlingTime;
    return f;
}

Complex SampledLoopAt(const HeldPlant& plant, const SampledController& controller, double ts, double w)
{
    // z - 1 = cos(w Ts) - 1 + j sin(w Ts), with cos - 1 written as -2 sin^2, which keeps its
    // precision near w = 0; at w Ts = pi, z - 1 = -2 and z = -1.
    const double sinHalf = std::sin(w * ts / 2);
    const Complex zMinus1(-2 * sinHalf * sinHalf, std::sin(w * ts));
    const Complex z = 1.0 + zMinus1;
    const Eigen::Matrix<Complex, 8, 8> m =
        zMinus1 * Eigen::Matrix<Complex, 8, 8>::Identity() - plant.aPsi.cast<Complex>();
    const Eigen::Matrix<Complex, 8, 1> xp = m.partialPivLu().solve(plant.gamma.cast<Complex>());
    const int n = controller.States();
    const Eigen::MatrixXcd mc = z * Eigen::MatrixXcd::Identity(n, n) - controller.ad.cast<Complex>();
    // Only Bd's column 1, the y input, enters: r plays no part in the loop broken at the plant's
    // input.
    const Eigen::VectorXcd xc = mc.partialPivLu().solve(controller.bd.col(1).cast<Complex>());
    const Complex ky = (controller.cd.cast<Complex>() * xc)(0) + controller.dd(0, 1);
    return -ky * xp(kM4);
}

double SampledLoopRadius(const HeldPlant& plant, const SampledController& controller)
{
    const int n = controller.States();
    // Closed-loop matrix on (plant state, controller state): the plant's m4 column gains Gamma
    // Dd_y, the plant takes Gamma Cd from the controller state, and the controller takes Bd_y m4.
    // r is left out because it does not move the eigenvalues.
    Eigen::MatrixXd m = Eigen::MatrixXd::Zero(8 + n, 8 + n);
    m.topLeftCorner<8, 8>() = plant.phi;
    m.col(kM4).head<8>() += plant.gamma * controller.dd(0, 1);
    m.topRightCorner(8, n) = plant.gamma * controller.cd;
    m.block(8, kM4, n, 1) = controller.bd.col(1);
    m.bottomRightCorner(n, n) = controller.ad;
    // NaN marks a matrix that cannot be analysed; SampledMargins then returns empty margins.
    if (!m.allFinite()) return std::numeric_limits<double>::quiet_NaN();
    return m.eigenvalues().cwiseAbs().maxCoeff();
}

LoopMargins SampledMargins(const TModelParams& params, const TControllerCoeffs& coeffs, const SampledSetup& setup)
{
    const LoopResponse continuous(LoopResponse::Kind::Continuous, params, coeffs);
    if (!continuous.Valid() || SampledProblem(setup)) return LoopMargins{};
    const HeldPlant plant = HoldPlant(params, setup.ts);
    SampledSetup linear = setup;
    linear.saturation = false;
    const SampledController controller = DiscretiseController(params, coeffs, linear);
    const double radius = SampledLoopRadius(plant, controller);
    if (!std::isfinite(radius)) return LoopMargins{};
    FrequencyResponse loop;
    loop.at = [&](double w) { return SampledLoopAt(plant, controller, setup.ts, w); };
    loop.wMax = std::numbers::pi / setup.ts;
    // Example: Ts 0.01 gives wMax about 314.16 rad/s and wMax / 1000 about 0.314 rad/s; the lower
    // of that and the continuous WMin is taken.
    loop.wMin = std::min(continuous.WMin(), loop.wMax / 1000);
    loop.closedLoopStable = radius < 1;
    loop.endsAtNyquist = true;
    return ComputeMargins(loop);
}

} // namespace modal
