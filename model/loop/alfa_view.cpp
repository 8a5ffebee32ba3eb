/*
 * Studies alfa without running the simulation. Unstable classifies one alfa for the continuous or
 * the simulated loop. StabilityBoundary climbs from the start alfa in 2% steps until the loop
 * turns unstable, then bisects between the last stable and the first unstable value.
 * ComputeAlfaView combines both boundaries, whether each loop exists at the start, and a point for
 * each alfa of the sweep.
 */
#include "model/loop/alfa_view.h"

#include <algorithm>
#include <cmath>

#include "model/core/arith.h"
#include "model/loop/ideal_response.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"

namespace modal {

namespace {

// The scan for the boundary climbs by this factor before the bisection.
constexpr double kScanFactor = 1.02;
// The scan gives up once it passes this multiple of the start alfa.
constexpr double kScanRange = 1e4;

// Stable, unstable, or nothing when the coefficients or the model do not exist.
std::optional<bool> Unstable(const TModelParams& params, float alfa, LoopKind kind)
{
    TResponse r;
    try {
        // A fault in the coefficients or the poles counts as no loop, not as unstable.
        ComputePoles(params, CoefficientsAt(params, alfa), r);
    } catch (const ArithmeticFault&) {
        return std::nullopt;
    }
    // No poles means no model at this alfa.
    if (r.poles.empty()) return std::nullopt;
    if (kind == LoopKind::Continuous) return !r.stable;
    // A NaN spectral radius means the loop as simulated has no model.
    if (std::isnan(r.eulerSpectralRadius)) return std::nullopt;
    return !r.stableAsSimulated;
}

float SearchStart(const TModelParams& params)
{
    // A start that is not positive is replaced by 0.001, so the multiplicative scan can grow.
    return params.alfa1 > 0 ? params.alfa1 : 1e-3f;
}

} // namespace

bool LoopExistsAtStart(const TModelParams& params, LoopKind kind)
{
    return Unstable(params, SearchStart(params), kind).has_value();
}

std::optional<float> StabilityBoundary(const TModelParams& params, LoopKind kind)
{
    const float from = SearchStart(params);
    const std::optional<bool> first = Unstable(params, from, kind);
    if (!first) return std::nullopt;
    // When the loop is already unstable at the start, the boundary is the start itself.
    if (*first) return from;
    float lo = from;
    float hi = from;
    for (;;) {
        // From 1 the scan visits 1.02, 1.0404 and so on, about 465 steps before it passes 10^4.
        hi = static_cast<float>(lo * kScanFactor);
        if (hi > from * kScanRange) return std::nullopt;
        const std::optional<bool> unstable = Unstable(params, hi, kind);
        if (!unstable) return std::nullopt;
        if (*unstable) break;
        lo = hi;
    }
    // lo stays stable and hi stays unstable. Halving stops when the gap is at most 1e-6 of hi.
    while ((hi - lo) > kBoundaryTolerance * hi) {
        const float mid = static_cast<float>((static_cast<double>(lo) + hi) / 2);
        // When float rounding makes the midpoint equal an end, no further halving is possible, so
        // the loop stops.
        if (mid <= lo || mid >= hi) break;
        const std::optional<bool> unstable = Unstable(params, mid, kind);
        if (!unstable) return std::nullopt;
        (*unstable ? hi : lo) = mid;
    }
    // The unstable end is returned, so the boundary is never a stable alfa.
    return hi;
}

AlfaPoint ComputeAlfaPoint(const TModelParams& params, float alfa)
{
    AlfaPoint point;
    point.alfa = alfa;
    // Faults are not caught here; ComputeAlfaView catches them for each alfa.
    point.coeffs = CoefficientsAt(params, alfa);
    TResponse r;
    ComputePoles(params, point.coeffs, r);
    point.poles = r.poles;
    point.stable = r.stable;
    point.eulerSpectralRadius = r.eulerSpectralRadius;
    point.stableAsSimulated = r.stableAsSimulated;
    point.margins = ContinuousMargins(params, point.coeffs);
    point.umaxIdeal = IdealPeakControl(params, point.coeffs);
    return point;
}

AlfaView ComputeAlfaView(const TModelParams& params, int maxPoints)
{
    AlfaView view;
    view.boundary = StabilityBoundary(params, LoopKind::Continuous);
    view.boundaryAsSimulated = StabilityBoundary(params, LoopKind::Simulated);
    view.loopExists = LoopExistsAtStart(params, LoopKind::Continuous);
    view.loopExistsAsSimulated = LoopExistsAtStart(params, LoopKind::Simulated);
    // The points run past alfa2 up to the continuous boundary when that lies higher.
    const float end = std::max(params.alfa2, view.boundary.value_or(params.alfa2));
    float alfa = params.alfa1;
    while (alfa < end && static_cast<int>(view.points.size()) < maxPoints) {
        // Alfa zero is skipped, but it is still stepped past.
        if (alfa != 0) {
            try {
                view.points.push_back(ComputeAlfaPoint(params, alfa));
            } catch (const ArithmeticFault&) {
                // An alfa whose coefficients do not exist has no point.
            }
        }
        const float next = Store(X(alfa) + X(params.alfastep));
        // A step that is not positive, or one lost to float rounding, would repeat the same alfa
        // forever, so the loop stops.
        if (!(next > alfa)) break;
        alfa = next;
    }
    return view;
}

} // namespace modal
