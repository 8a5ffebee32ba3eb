/*
 * Gathers and words what the design check shows of the loop. ComputeLoopCheck fills the continuous
 * margins, the simulated margins, the ideal response on the run's grid and then the noise; the
 * noise must come last because it reads the ideal response. MarginsLine appends one set of margins
 * after a title, and DescribeMarginFigures gives the same figures as separate texts. Both format
 * values through Significant and AddGain. DescribeLoopCheckLines yields two margin lines followed
 * by the ideal-response lines, and the string versions render each template with Text().
 */
#include "model/loop/loop_check.h"

#include <algorithm>
#include <cmath>

#include "model/core/log_format.h"

namespace modal {

namespace {

// Frequencies and margins span decades: four significant digits, however
// small the value (a delay margin of 0.000538 s is not "0.0005"), down to
// kMostDecimals.
constexpr int kMostDecimals = 15;

// For example, 0.000538 has floor(log10) = -4, which gives 3 + 4 = 7 decimals: "0.0005380". A
// value of 12.34 has floor(log10) = 1, which gives 2 decimals.
std::string Significant(double value)
{
    const double magnitude = std::fabs(value);
    // Zero, values below 1e-15 and NaN fall back to 4 decimals; values of 1000 or more get 0
    // decimals.
    if (!(magnitude >= 1e-15) || !(magnitude < 1000)) return FixedText(value, magnitude >= 1000 ? 0 : 4);
    int decimals = std::min(3 - static_cast<int>(std::floor(std::log10(magnitude))), kMostDecimals);
    // Rounding may carry into a fifth digit (0.099996 is 0.1000, not 0.10000).
    if (std::round(magnitude * std::pow(10.0, decimals)) >= 1e4) --decimals;
    return FixedText(value, decimals);
}

// A gain margin after its piece's name: the gain, in dB, and where.
void AddGain(ShownLine& line, const char* with, const char* without, const std::optional<double>& gm,
    const std::optional<double>& w)
{
    // The placeholders are the gain, its dB value 20·log10(gm) (4.213 gives 12.49 dB) and the
    // frequency. w is read whenever gm is set, since PickMargins sets the two together.
    if (gm)
        line.Add(with, {Significant(*gm), FixedText(20 * std::log10(*gm), 2), Significant(*w)});
    else
        line.Add(without);
}

} // namespace

LoopCheck ComputeLoopCheck(const TModelParams& params, const TResponse& response)
{
    LoopCheck check;
    check.margins = ContinuousMargins(params, response.coeffs);
    check.marginsAsSimulated = SimulatedMargins(params, response.coeffs);
    // The ideal response is sized to the trajectory, so MeasureControlNoise can pair the samples
    // index by index.
    check.ideal = ComputeIdealResponse(params, response.coeffs, response.trajectory.size());
    // This must follow the ideal response, which it reads.
    check.noise = MeasureControlNoise(response, check.ideal);
    return check;
}

ShownLine MarginsLine(const ShownLine& title, const LoopMargins& m)
{
    ShownLine line = title;
    // For invalid margins only the title and the "not defined" phrase are returned.
    if (!m.valid) return line.Add(QT_TRANSLATE_NOOP("modal::Model", ": запасы не определены"));
    AddGain(line, QT_TRANSLATE_NOOP("modal::Model", ": запас по усилению %1 (%2 дБ) на %3 рад/с"),
        QT_TRANSLATE_NOOP("modal::Model", ": запас по усилению нет"), m.gm, m.wGm);
    // The reduction phrase appears only when a reduction margin exists; the increase phrase is
    // always written, as a value or as "none".
    if (m.gmReduction)
        AddGain(line, QT_TRANSLATE_NOOP("modal::Model", ", по уменьшению усиления %1 (%2 дБ) на %3 рад/с"),
            QT_TRANSLATE_NOOP("modal::Model", ", по уменьшению усиления нет"), m.gmReduction, m.wGmReduction);
    if (m.pm)
        line.Add(
            QT_TRANSLATE_NOOP("modal::Model", ", по фазе %1° на %2 рад/с"), {FixedText(*m.pm, 2), Significant(*m.wPm)});
    else
        line.Add(QT_TRANSLATE_NOOP("modal::Model", ", по фазе нет"));
    if (m.dm)
        line.Add(QT_TRANSLATE_NOOP("modal::Model", ", по запаздыванию %1 с"), {Significant(*m.dm)});
    else
        line.Add(QT_TRANSLATE_NOOP("modal::Model", ", по запаздыванию нет"));
    line.Add(QT_TRANSLATE_NOOP("modal::Model", ", Ms=%1 на %2 рад/с"), {FixedText(m.ms, 3), Significant(m.wMs)});
    // The instability note is appended only for an unstable closed loop.
    if (!m.closedLoopStable) line.Add(QT_TRANSLATE_NOOP("modal::Model", "; замкнутый контур неустойчив"));
    return line;
}

// Formats the same figures as MarginsLine, without the leading words. gainReduction stays empty
// when there is no reduction margin.
MarginTexts DescribeMarginFigures(const LoopMargins& m)
{
    MarginTexts texts;
    const char* none = QT_TRANSLATE_NOOP("modal::Model", "нет");
    const char* gain = QT_TRANSLATE_NOOP("modal::Model", "%1 (%2 дБ) на %3 рад/с");
    AddGain(texts.gain, gain, none, m.gm, m.wGm);
    if (m.gmReduction) AddGain(texts.gainReduction, gain, none, m.gmReduction, m.wGmReduction);
    if (m.pm)
        texts.phase.Add(
            QT_TRANSLATE_NOOP("modal::Model", "%1° на %2 рад/с"), {FixedText(*m.pm, 2), Significant(*m.wPm)});
    else
        texts.phase.Add(none);
    if (m.dm)
        texts.delay.Add(QT_TRANSLATE_NOOP("modal::Model", "%1 с"), {Significant(*m.dm)});
    else
        texts.delay.Add(none);
    texts.ms.Add(QT_TRANSLATE_NOOP("modal::Model", "%1 на %2 рад/с"), {FixedText(m.ms, 3), Significant(m.wMs)});
    return texts;
}

std::string DescribeMargins(const std::string& title, const LoopMargins& margins)
{
    // The title goes in as the argument of "%1", so its text is inserted as it is rather than used
    // as a template.
    return MarginsLine(ShownLine().Add("%1", {title}), margins).Text();
}

std::vector<ShownLine> DescribeLoopCheckLines(const TResponse& response, const LoopCheck& check)
{
    std::vector<ShownLine> lines;
    lines.push_back(
        MarginsLine(ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "Запасы непрерывного контура")), check.margins));
    // For the simulated loop, wMax in the title is pi/dt.
    lines.push_back(
        MarginsLine(ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "Запасы контура расчета (до %1 рад/с)"),
                        {Significant(check.marginsAsSimulated.wMax)}),
            check.marginsAsSimulated));
    // The ideal and noise lines follow the two margin lines.
    for (ShownLine& line : DescribeIdealLines(response, check.ideal, check.noise))
        lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> DescribeLoopCheck(const TResponse& response, const LoopCheck& check)
{
    std::vector<std::string> lines;
    for (const ShownLine& line : DescribeLoopCheckLines(response, check))
        lines.push_back(line.Text());
    return lines;
}

} // namespace modal
