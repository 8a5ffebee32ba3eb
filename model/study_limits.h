#pragma once

// Limits the studies share, whichever front end runs them.

#include <cstdint>

namespace modal {

// More alfas than this in the sweep's range are refused rather than
// planned, by the band study of the command line, the window and the report.
constexpr std::int64_t kMaxAlfas = std::int64_t{1} << 24;

// Points over frequency of a Bode or Nyquist curve, in the window and the report.
constexpr int kCurvePoints = 400;

} // namespace modal
