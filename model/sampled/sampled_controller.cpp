/*
 * Builds the sampled controller from the design and runs it one sample at a time. SampledProblem
 * checks the setup. FilteredController writes the continuous law with its filter lags, and the
 * prefilter's lags when there is one, as (A, B, C, D) on the inputs (r, y). DiscretiseController
 * maps that with Tustin at the T of TustinPeriod, optionally adding a delay state. Step then
 * advances a state vector, which the caller owns and sizes to States(), and Limit saturates what
 * Step returns.
 */
#include "model/sampled/sampled_controller.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace modal {

double SampledController::Limit(double u) const
{
    // Step returns u unlimited, and callers apply this separately; with u0 = 2, Limit(3) gives 2
    // and Limit(-5) gives -2.
    return saturation ? std::max(-u0, std::min(u0, u)) : u;
}

double SampledController::Step(Eigen::VectorXd& x, double r, double y) const
{
    const int n = States();
    // u[k] is taken from x[k] before x is advanced: Dd v[k] first, then the Cd terms in index
    // order, the order the exported C adds them in.
    double u = dd(0, 0) * r + dd(0, 1) * y;
    for (int i = 0; i < n; ++i)
        u += cd(0, i) * x(i);
    // Every row of x[k+1] reads the whole of x[k], so the result is built apart; writing into x in
    // place would mix old and new entries.
    Eigen::VectorXd next(n);
    for (int i = 0; i < n; ++i) {
        next(i) = bd(i, 0) * r + bd(i, 1) * y;
        for (int j = 0; j < n; ++j)
            next(i) += ad(i, j) * x(j);
    }
    x = next;
    return u;
}

std::optional<std::string> SampledProblem(const SampledSetup& setup)
{
    // The negated comparisons also turn away NaN, for which every comparison is false.
    if (!(setup.ts > 0) || !std::isfinite(setup.ts)) return "the sampling period must be above zero";
    if (!(setup.filter > 0) || !std::isfinite(setup.filter)) {
        return "the sampled controller needs a derivative filter constant above zero: the ideal derivatives have no "
               "sampled equivalent";
    }
    if (!(setup.prefilter >= 0) || !std::isfinite(setup.prefilter))
        return "the prefilter's time constant must be 0 or more";
    // At w Ts = pi the map's tan is infinite: the Nyquist frequency cannot be made exact.
    if (setup.prewarp != 0 && !(setup.prewarp > 0 && setup.prewarp * setup.ts < std::numbers::pi))
        return "the pre-warping frequency must be above zero and below pi / Ts";
    return std::nullopt;
}

ContinuousController FilteredController(const TControllerCoeffs& coeffs, double filter, double prefilter)
{
    const double td = filter;
    const double ke = coeffs.Ke;
    const double b1 = coeffs.b1;
    const double b2 = coeffs.b2;
    ContinuousController k;
    // State order (w1, w2): row 0 is w1' = (y - w1) / Td and row 1 is w2' = (w1 - w2) / Td; B's y
    // column feeds 1/Td into w1 only.
    k.a = Eigen::MatrixXd{{-1 / td, 0}, {1 / td, -1 / td}};
    k.b = Eigen::MatrixXd{{0, 1 / td}, {0, 0}};
    // C and D split Ke (r - y - b1 (w1 - w2) / Td - b2 (y - 2 w1 + w2) / Td^2) by state and by
    // input; w1's entry, for one, is -Ke (b1 / Td - 2 b2 / Td^2).
    k.c = Eigen::MatrixXd{{-ke * (b1 / td - 2 * b2 / (td * td)), -ke * (-b1 / td + b2 / (td * td))}};
    k.d = Eigen::MatrixXd{{ke, -ke * (1 + b2 / (td * td))}};
    // A prefilter of zero, below zero or NaN gives the two-state controller.
    if (!(prefilter > 0)) return k;
    // The three lags on r: r_f = p3 replaces r in u.
    const double tp = prefilter;
    ContinuousController f;
    // Element by element: GCC 12 warns wrongly about Eigen's vectorised block copies here.
    f.a = Eigen::MatrixXd::Zero(5, 5);
    f.b = Eigen::MatrixXd::Zero(5, 2);
    f.c = Eigen::MatrixXd::Zero(1, 5);
    for (int i = 0; i < 2; ++i) {
        f.c(0, i) = k.c(0, i);
        for (int j = 0; j < 2; ++j) {
            f.a(i, j) = k.a(i, j);
            f.b(i, j) = k.b(i, j);
        }
    }
    // States 2 to 4 are p1, p2, p3: each has -1/Tp on the diagonal, and the sub-diagonal 1/Tp
    // chains p1 into p2 into p3; r enters p1 through b(2, 0).
    for (int i = 2; i < 5; ++i) {
        f.a(i, i) = -1 / tp;
        if (i > 2) f.a(i, i - 1) = 1 / tp;
    }
    f.b(2, 0) = 1 / tp;
    f.c(0, 4) = ke;
    f.d = k.d;
    // r now reaches u only through p3, with gain Ke, so D's r entry is cleared; the y entry is
    // kept, so the controller from y is unchanged by the prefilter.
    f.d(0, 0) = 0;
    return f;
}

double TustinPeriod(const SampledSetup& setup)
{
    // Example: at w Ts = pi / 2, T = 2 tan(pi / 4) / w = 2 / w = 4 Ts / pi, about 1.273 Ts.
    if (!(setup.prewarp > 0)) return setup.ts;
    return 2 * std::tan(setup.prewarp * setup.ts / 2) / setup.prewarp;
}

SampledController DiscretiseController(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup)
{
    const ContinuousController k = FilteredController(coeffs, setup.filter, setup.prefilter);
    const double ts = TustinPeriod(setup);
    const int n = static_cast<int>(k.a.rows());
    const Eigen::MatrixXd identity = Eigen::MatrixXd::Identity(n, n);
    // A is lower triangular with diagonal -1/Td and -1/Tp, so I - A T / 2 has 1 + T / (2 Td) and
    // the like on its diagonal and is invertible for positive T, Td and Tp.
    const Eigen::MatrixXd m = (identity - k.a * (ts / 2)).inverse();
    SampledController s;
    s.u0 = params.u0;
    s.saturation = setup.saturation;
    const Eigen::MatrixXd ad = m * (identity + k.a * (ts / 2));
    const Eigen::MatrixXd bd = m * k.b * ts;
    const Eigen::MatrixXd cd = k.c * m;
    const Eigen::MatrixXd dd = k.d + cd * k.b * (ts / 2);
    if (!setup.delay) {
        s.ad = ad;
        s.bd = bd;
        s.cd = cd;
        s.dd = dd;
        return s;
    }
    // State (x, h): row n stores h[k+1] = Cd x[k] + Dd v[k], and the output reads h alone with Dd
    // zero, so u[k] no longer depends on r[k] or y[k].
    s.ad = Eigen::MatrixXd::Zero(n + 1, n + 1);
    s.ad.topLeftCorner(n, n) = ad;
    s.ad.block(n, 0, 1, n) = cd;
    s.bd = Eigen::MatrixXd::Zero(n + 1, 2);
    s.bd.topRows(n) = bd;
    s.bd.row(n) = dd;
    s.cd = Eigen::MatrixXd::Zero(1, n + 1);
    s.cd(0, n) = 1;
    s.dd = Eigen::MatrixXd::Zero(1, 2);
    return s;
}

} // namespace modal
