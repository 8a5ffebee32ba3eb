/*
 * Judges a checked design with its run's figures and turns a Verdict into display lines. The lines
 * are a heading, then one line per check. They are built as translatable ShownLine templates and
 * flattened to plain text by DescribeVerdict. Missing numbers show as a dash.
 */
#include "model/verdict/design_verdict.h"

#include <cmath>

#include "model/core/log_format.h"

namespace modal {

namespace {

std::string Number(std::optional<double> value)
{
    // Six significant digits; a missing value prints as a dash rather than as a number.
    return value ? SignificantText(*value, 6) : "—";
}

ShownLine CheckLine(const RequirementCheck& check)
{
    ShownLine line;
    line.Add("  %1: ", {check.name});
    // Only umax shows two peaks: value is the ideal response's peak, and valueSimulated is the
    // run's peak.
    if (check.name == "umax") {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", "предел %1, идеальный пик %2 (пик прогона %3)"),
            {Number(check.limit), Number(check.value), Number(check.valueSimulated)});
    } else if (check.note == "infinite") {
        // The "infinite" note comes with a gain margin check that has no value, so the reason
        // replaces the value part.
        line.Add(QT_TRANSLATE_NOOP("modal::Model", "предел %1, значение бесконечно (фаза не пересекает -180°)"),
            {Number(check.limit)});
    } else {
        line.Add(
            QT_TRANSLATE_NOOP("modal::Model", "предел %1, значение %2"), {Number(check.limit), Number(check.value)});
    }
    line.Add(check.pass ? QT_TRANSLATE_NOOP("modal::Model", ", выполнено")
                        : QT_TRANSLATE_NOOP("modal::Model", ", не выполнено"));
    // Slack is printed only when there was a value to measure it from.
    if (check.slack) line.Add(QT_TRANSLATE_NOOP("modal::Model", ", запас %1"), {Number(check.slack)});
    if (check.note == "unstable") {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", " (замкнутый контур неустойчив)"));
    } else if (check.note == "not_settled") {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", " (не установился за tfinite)"));
    } else if (check.note == "no_model") {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", " (модель не определена: a2, tay1 или tay2 равны нулю)"));
    }
    return line;
}

} // namespace

Verdict JudgeCheckedDesign(const TModelParams& params, const DesignCheck& design, const TRequirements& req)
{
    const TResponse& r = design.response;
    // An incomplete run passes NAN for e, so an e_max check gets no value and fails. The run's
    // umax is passed either way.
    return JudgeDesign(params, r.coeffs, req, r.completed ? r.e : NAN, r.umax);
}

std::vector<ShownLine> DescribeVerdictLines(const Verdict& verdict)
{
    std::vector<ShownLine> lines;
    lines.push_back(
        ShownLine().Add(verdict.pass ? QT_TRANSLATE_NOOP("modal::Model", "Вердикт по требованиям: выполнены")
                                     : QT_TRANSLATE_NOOP("modal::Model", "Вердикт по требованиям: не выполнены")));
    for (const RequirementCheck& check : verdict.checks)
        lines.push_back(CheckLine(check));
    return lines;
}

std::vector<std::string> DescribeVerdict(const Verdict& verdict)
{
    std::vector<std::string> text;
    for (const ShownLine& line : DescribeVerdictLines(verdict))
        text.push_back(line.Text());
    return text;
}

} // namespace modal
