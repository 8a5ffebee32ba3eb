#include "model/sampled/sampled_controller.h"

#include <Eigen/LU>

#include <algorithm>
#include <cmath>

namespace modal {

double SampledController::Limit(double u) const
{
    return saturation ? std::max(-u0, std::min(u0, u)) : u;
}

double SampledController::Step(Eigen::VectorXd& x, double r, double y) const
{
    const int n = States();
    double u = dd(0, 0) * r + dd(0, 1) * y;
    for (int i = 0; i < n; ++i)
        u += cd(0, i) * x(i);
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
    if (!(setup.ts > 0) || !std::isfinite(setup.ts)) return "the sampling period must be above zero";
    if (!(setup.filter > 0) || !std::isfinite(setup.filter)) {
        return "the sampled controller needs a derivative filter constant above zero: the ideal derivatives have no "
               "sampled equivalent";
    }
    return std::nullopt;
}

ContinuousController FilteredController(const TControllerCoeffs& coeffs, double filter)
{
    const double td = filter;
    const double ke = coeffs.Ke;
    const double b1 = coeffs.b1;
    const double b2 = coeffs.b2;
    ContinuousController k;
    k.a = Eigen::MatrixXd{{-1 / td, 0}, {1 / td, -1 / td}};
    k.b = Eigen::MatrixXd{{0, 1 / td}, {0, 0}};
    k.c = Eigen::MatrixXd{{-ke * (b1 / td - 2 * b2 / (td * td)), -ke * (-b1 / td + b2 / (td * td))}};
    k.d = Eigen::MatrixXd{{ke, -ke * (1 + b2 / (td * td))}};
    return k;
}

SampledController DiscretiseController(const TModelParams& params, const TControllerCoeffs& coeffs,
    const SampledSetup& setup)
{
    const ContinuousController k = FilteredController(coeffs, setup.filter);
    const double ts = setup.ts;
    const Eigen::MatrixXd identity = Eigen::MatrixXd::Identity(2, 2);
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
    s.ad = Eigen::MatrixXd::Zero(3, 3);
    s.ad.topLeftCorner(2, 2) = ad;
    s.ad.block(2, 0, 1, 2) = cd;
    s.bd = Eigen::MatrixXd::Zero(3, 2);
    s.bd.topRows(2) = bd;
    s.bd.row(2) = dd;
    s.cd = Eigen::MatrixXd::Zero(1, 3);
    s.cd(0, 2) = 1;
    s.dd = Eigen::MatrixXd::Zero(1, 2);
    return s;
}

} // namespace modal
