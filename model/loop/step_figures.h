#pragma once

// The figures of a step response q(t) towards the set point 1, for the run
// and the ideal response alike: the overshoot, the rise from 10 % to 90 %,
// and the time from which q stays within 2 % of the set point.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace modal {

// Band around the set point that counts as settled, and the fractions of it
// between which the rise is timed.
inline constexpr double kSettlingBand = 0.02;
inline constexpr double kRiseFrom = 0.1;
inline constexpr double kRiseTo = 0.9;

struct StepFigures {
    double overshootPct = 0; // 100 (max q - 1), 0 when q never passes 1
    std::optional<double> riseTime; // none if q never gets to 90 %
    // None when q is outside the band at its last point, or has no points.
    std::optional<double> settlingTime;
};

// The figures of q at the times t (the same length).
template <typename Real> StepFigures MeasureStep(const std::vector<Real>& t, const std::vector<Real>& q)
{
    StepFigures f;
    const std::size_t n = q.size();
    double qMax = -std::numeric_limits<double>::infinity();
    std::optional<double> t10, t90;
    std::optional<std::size_t> lastOutside;
    for (std::size_t i = 0; i < n; ++i) {
        const double value = q[i];
        qMax = std::max(qMax, value);
        if (!t10 && value >= kRiseFrom) t10 = t[i];
        if (!t90 && value >= kRiseTo) t90 = t[i];
        if (!(std::fabs(1 - value) <= kSettlingBand)) lastOutside = i;
    }
    f.overshootPct = qMax > 1 ? 100 * (qMax - 1) : 0;
    if (t10 && t90) f.riseTime = *t90 - *t10;
    if (n > 0 && (!lastOutside || *lastOutside + 1 < n)) f.settlingTime = lastOutside ? t[*lastOutside + 1] : 0.0;
    return f;
}

} // namespace modal
