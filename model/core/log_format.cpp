/*
 * Builds log lines from a printf-like format and a list of 32-bit integers and doubles, walking
 * the format once and taking the values in order. Numbers are written with std::to_chars, so the
 * decimal point never depends on the locale. FixedText and AddLogLine both go through
 * FormatLogLine. ShortestText, SignificantText and PointsCsvRow write plot and CSV text, and
 * ClockText writes durations. A format that does not match its values throws std::logic_error.
 */
#include "model/core/log_format.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>

namespace modal {

namespace {

void AppendFixed(std::string& out, double value, int precision)
{
    // std::to_chars prints the exact binary value correctly rounded, like
    // printf, but never consults the locale.
    char buffer[400];
    // A fixed text that does not fit the buffer, such as one for a huge magnitude, reports an
    // error and is thrown rather than cut.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc()) throw std::logic_error("log value does not fit");
    out.append(buffer, result.ptr);
}

void AppendInteger(std::string& out, std::int32_t value)
{
    // 16 chars hold the longest int32 text, "-2147483648" (11 chars), so the result is not
    // checked.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

std::string FormatLogLine(std::string_view format, std::initializer_list<LogValue> values)
{
    std::string out;
    auto next = values.begin();
    // Hands out the values in order and throws once they run out, so a conversion without a value
    // fails instead of reading past the list.
    auto take = [&]() -> const LogValue& {
        if (next == values.end()) throw std::logic_error("log format wants more values");
        return *next++;
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A '%' at the very end leaves i at the size, and precision stays -1, so it reaches the
        // unsupported-conversion throw.
        ++i;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            continue;
        }
        if (i < format.size() && (format[i] == 'i' || format[i] == 'd')) {
            // std::get throws std::bad_variant_access when a double is given for %i or %d.
            AppendInteger(out, std::get<std::int32_t>(take()));
            continue;
        }
        // -1 means no precision was given, so a bare %f is rejected. "%.f" gives precision 0. For
        // "%.3f", i stops on 'f' with precision 3, and the loop's ++i then skips the 'f'.
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9')
                precision = precision * 10 + (format[i++] - '0');
        }
        if (precision < 0 || i >= format.size() || format[i] != 'f')
            throw std::logic_error("unsupported log conversion");
        AppendFixed(out, std::get<double>(take()), precision);
    }
    // Leftover values are an error as well, so the count must match exactly.
    if (next != values.end()) throw std::logic_error("log format wants fewer values");
    return out;
}

std::string FixedText(double value, int decimals)
{
    // FixedText(2.5, 3) formats with "%.3f" and gives "2.500". A negative count builds "%.-1f",
    // which is rejected as unsupported.
    return FormatLogLine("%." + std::to_string(decimals) + "f", {value});
}

void AddLogLine(const ModelHost& host, std::string_view format, std::initializer_list<LogValue> values)
{
    const std::string line = FormatLogLine(format, values);
    // The line is formatted even when there is no log, so a bad format still throws.
    if (host.log != nullptr) host.log->AppendLine(line);
}

std::string ShortestText(float value)
{
    char buffer[64];
    // With no format or precision, to_chars gives the shortest text that reads back to the same
    // float.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string SignificantText(double value, int digits)
{
    char buffer[64];
    // general with a precision follows %g: `digits` significant digits, with trailing zeros
    // dropped.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

std::string PointsCsvRow(
    std::optional<float> alfa, std::optional<float> e, std::optional<float> umax, std::optional<float> u0)
{
    // An empty optional becomes an empty cell between the commas.
    const auto cell = [](std::optional<float> value) { return value ? ShortestText(*value) : std::string(); };
    return cell(alfa) + ',' + cell(e) + ',' + cell(umax) + ',' + cell(u0) + '\n';
}

std::string ClockText(std::int64_t seconds)
{
    char text[48];
    const long long s = seconds;
    // 3725 s gives "1:02:05". 125 s gives "2:05", because under an hour the minutes are not
    // padded.
    if (s >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    }
    return text;
}

} // namespace modal
