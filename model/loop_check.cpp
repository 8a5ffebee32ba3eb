/*
 * Builds a design's loop check and renders it as text lines. ComputeLoopCheck gathers the
 * continuous and as-simulated margins, the ideal response over the trajectory's length, and the
 * control noise measured against that ideal. DescribeLoopCheck then writes one line for each
 * margin set and appends the ideal response's lines.
 */
#include "model/loop_check.h"

#include <cmath>

#include "model/log_format.h"

namespace modal {

namespace {

std::string Fixed(double value, int decimals)
{
    // The format string is built from decimals at run time; for example, 2 gives "%.2f".
    const std::string format = "%." + std::to_string(decimals) + "f";
    return FormatLogLine(format, {value});
}

// Frequencies and margins span decades: four significant digits.
std::string Significant(double value)
{
    const double magnitude = std::fabs(value);
    // Fewer decimals as the magnitude grows keep about four significant digits from 1 upward:
    // 123.456 gets one decimal and 5.2 gets three, while anything below 1 keeps four decimals.
    const int decimals = magnitude >= 1000 ? 0 : magnitude >= 100 ? 1 : magnitude >= 10 ? 2 : magnitude >= 1 ? 3 : 4;
    return Fixed(value, decimals);
}

std::string GainText(const std::optional<double>& gm, const std::optional<double>& w)
{
    if (!gm) return "нет";
    // w is read whenever gm is set, so a gain margin needs its frequency as well; gm = 2 shows as
    // 20 log10 2 ≈ 6.02 dB.
    return Significant(*gm) + " (" + Fixed(20 * std::log10(*gm), 2) + " дБ) на " + Significant(*w) + " рад/с";
}

} // namespace

LoopCheck ComputeLoopCheck(const TModelParams& params, const TResponse& response)
{
    LoopCheck check;
    check.margins = ContinuousMargins(params, response.coeffs);
    check.marginsAsSimulated = SimulatedMargins(params, response.coeffs);
    check.ideal = ComputeIdealResponse(params, response.coeffs, response.trajectory.size());
    // The noise is measured against check.ideal, so the ideal response must be computed before it.
    check.noise = MeasureControlNoise(response, check.ideal);
    return check;
}

MarginTexts DescribeMarginFigures(const LoopMargins& m)
{
    MarginTexts texts;
    texts.gain = GainText(m.gm, m.wGm);
    if (m.gmReduction) texts.gainReduction = GainText(m.gmReduction, m.wGmReduction);
    texts.phase = m.pm ? Fixed(*m.pm, 2) + "° на " + Significant(*m.wPm) + " рад/с" : std::string("нет");
    texts.delay = m.dm ? Significant(*m.dm) + " с" : std::string("нет");
    texts.ms = Fixed(m.ms, 3) + " на " + Significant(m.wMs) + " рад/с";
    return texts;
}

std::string DescribeMargins(const std::string& title, const LoopMargins& m)
{
    if (!m.valid) return title + ": запасы не определены";
    const MarginTexts texts = DescribeMarginFigures(m);
    std::string line = title + ": запас по усилению " + texts.gain;
    // gainReduction is filled only when the margins carry gmReduction, so this clause appears only
    // then.
    if (!texts.gainReduction.empty()) line += ", по уменьшению усиления " + texts.gainReduction;
    line += ", по фазе " + texts.phase;
    line += ", по запаздыванию " + texts.delay;
    line += ", Ms=" + texts.ms;
    if (!m.closedLoopStable) line += "; замкнутый контур неустойчив";
    return line;
}

std::vector<std::string> DescribeLoopCheck(const TResponse& response, const LoopCheck& check)
{
    std::vector<std::string> lines;
    lines.push_back(DescribeMargins("Запасы непрерывного контура", check.margins));
    lines.push_back(
        DescribeMargins("Запасы контура расчета (до " + Significant(check.marginsAsSimulated.wMax) + " рад/с)",
            check.marginsAsSimulated));
    for (std::string& line : DescribeIdeal(response, check.ideal, check.noise))
        lines.push_back(std::move(line));
    return lines;
}

} // namespace modal
