/*
 * Turns a RealLoopStudy into display lines. A study with a problem gives a single line with the
 * reason. Otherwise the lines are the setup line from SetupLine, then the set-point line, then a
 * load line, a noise line and a sensitivity line, each only when that part exists or is valid.
 * Each ShownLine pairs a translatable template with its arguments. Number gives six significant
 * digits, and Seconds shows a dash for an absent time. DescribeRealLoop flattens the same lines
 * into plain text through ShownLine::Text.
 */
#include "model/real_loop/real_loop_lines.h"

#include "model/core/log_format.h"

namespace modal {

namespace {

std::string Number(double value)
{
    return SignificantText(value, 6);
}

std::string Seconds(const std::optional<double>& value)
{
    // An absent time, such as a loop that never settles into its band, prints as a dash rather
    // than a number.
    return value ? Number(*value) : "—";
}

ShownLine SetupLine(const RealLoopStudy& study)
{
    const RealLoopSetup& s = study.setup;
    ShownLine line;
    line.Add(s.saturation ? QT_TRANSLATE_NOOP("modal::Model", "Реальный контур: насыщение на ±u0")
                          : QT_TRANSLATE_NOOP("modal::Model", "Реальный контур: без насыщения"));
    // There are three prefilter cases: auto that found no Tp (the setup's prefilter is then 0 and
    // is not printed), auto with a found Tp, and a Tp given in the file. prefilterFound only
    // matters with auto.
    if (study.settings.prefilterAuto && !study.prefilterFound) {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", ", фильтр задания: ни одна Tp не удерживает u0, без фильтра"));
    } else if (study.settings.prefilterAuto) {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", ", фильтр задания подобран: Tp=%1 с"), {Number(s.prefilter)});
    } else {
        line.Add(QT_TRANSLATE_NOOP("modal::Model", ", фильтр задания Tp=%1 с"), {Number(s.prefilter)});
    }
    // The substep count is an integer, printed through std::to_string rather than Number.
    line.Add(QT_TRANSLATE_NOOP("modal::Model", ", фильтр производных Td=%1 с, %2 подшаг. на шаг dt"),
        {Number(s.derivativeFilter), std::to_string(study.substeps)});
    return line;
}

} // namespace

std::vector<ShownLine> DescribeRealLoopLines(const RealLoopStudy& study)
{
    std::vector<ShownLine> lines;
    // A study with a problem has nothing else filled, so only the reason is shown and no other
    // field is read.
    if (study.problem) {
        // The reason is passed as the argument of an untranslated "%1", so only the prefix is a
        // translation template.
        lines.push_back(ShownLine()
                .Add(QT_TRANSLATE_NOOP("modal::Model", "Реальный контур не построен: "))
                .Add("%1", {*study.problem}));
        return lines;
    }
    lines.push_back(SetupLine(study));
    const RealLoopSetpoint& p = study.setpoint;
    // e is printed with FixedText to five places, while the other figures use six significant
    // digits.
    lines.push_back(ShownLine().Add(
        QT_TRANSLATE_NOOP("modal::Model",
            "  Задание (до t=%1 с): e=%2, пик |u| приложенный %3, запрошенный %4, в насыщении %5 с, "
            "перерегулирование %6 %, установление %7 с"),
        {Number(p.end), FixedText(p.e, 5), Number(p.umaxApplied), Number(p.umaxUnsaturated), Number(p.saturatedTime),
            Number(p.overshootPct), Seconds(p.settlingTime)}));
    if (study.disturbance) {
        const RealLoopDisturbance& d = *study.disturbance;
        // The load's size and start time come from the setup, not from the measured figures.
        // offsetExpected is printed beside the measured offset for comparison.
        lines.push_back(ShownLine().Add(
            QT_TRANSLATE_NOOP("modal::Model",
                "  Нагрузка Kf·f0=%1 с t=%2 с: пик отклонения q %3, интеграл |отклонения| %4, смещение %5 "
                "(Kf·f0/(Ku·Ke)=%6), восстановление %7 с"),
            {Number(study.setup.disturbance), Number(study.setup.disturbanceTime), Number(d.peakDeviation),
                Number(d.iae), Number(d.offset), Number(d.offsetExpected), Seconds(d.recoveryTime)}));
    }
    if (study.noise) {
        lines.push_back(ShownLine().Add(QT_TRANSLATE_NOOP("modal::Model", "  Шум СКЗ %1: СКЗ u от шума %2, СКЗ q %3"),
            {Number(study.setup.noiseRms), Number(study.noise->uRms), Number(study.noise->qRms)}));
    }
    const SensitivityCurves& c = study.sensitivity;
    // The peaks are printed only when the curves were computed; invalid curves leave them at zero.
    if (c.valid) {
        lines.push_back(ShownLine().Add(
            QT_TRANSLATE_NOOP("modal::Model",
                "  Чувствительность: Ms=%1 (w=%2), Mt=%3 (w=%4), пик |CS| %5 (w=%6), пик |PS| %7 (w=%8)"),
            {Number(c.ms.value), Number(c.ms.w), Number(c.mt.value), Number(c.mt.w), Number(c.csPeak.value),
                Number(c.csPeak.w), Number(c.psPeak.value), Number(c.psPeak.w)}));
    }
    return lines;
}

std::vector<std::string> DescribeRealLoop(const RealLoopStudy& study)
{
    std::vector<std::string> text;
    // Both forms are built from the same ShownLine list, so the plain text matches the templated
    // lines.
    for (const ShownLine& line : DescribeRealLoopLines(study))
        text.push_back(line.Text());
    return text;
}

} // namespace modal
