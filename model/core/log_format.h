#pragma once

// Log lines are built with printf-style formats. Only the conversions the
// program uses are supported: %i and %d for integers, %.Nf for reals, %%.
// The decimal point is always '.', whatever the locale, and a line is never
// cut, however long.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/core/host.h"

namespace modal {

using LogValue = std::variant<std::int32_t, double>;

std::string FormatLogLine(std::string_view format, std::initializer_list<LogValue> values);

// A real as the log writes it with "%.Nf", N = decimals.
std::string FixedText(double value, int decimals);

// Formats and appends one line to the host's log.
void AddLogLine(const ModelHost& host, std::string_view format, std::initializer_list<LogValue> values = {});

// Shortest decimal text that reads back to the same float ('.' as point).
std::string ShortestText(float value);

// A real to `digits` significant digits, as "%.<digits>g" writes it in the C
// locale ('.' as point, trailing zeros dropped): a value computed in floats,
// such as 0.001 * 0.9, reads as the 0.0009 it stands for, not as the
// 0.00090000004 its shortest text gives.
std::string SignificantText(double value, int digits);

// The plotted points as CSV, written alike by the command line and the
// window: this header, then one row per alfa, each value as ShortestText and
// a missing one as an empty cell.
inline constexpr char kPointsCsvHeader[] = "alfa,e,umax,u0\n";
std::string PointsCsvRow(
    std::optional<float> alfa, std::optional<float> e, std::optional<float> umax, std::optional<float> u0);

// A sweep's elapsed or remaining time as the progress displays show it:
// h:mm:ss, or m:ss under an hour.
std::string ClockText(std::int64_t seconds);

} // namespace modal
