/*
 * Turns a finished real-loop study into translated display lines. Small helpers format a number to
 * four significant digits, an optional time as seconds or a "never reached" word, a flag as yes or
 * no, and the prefilter setting. RealLoopFigureLines builds one line per part of the study and
 * leaves out the parts the study lacks. RealLoopProblemText wraps a study's problem message for
 * the case where there are no figures to show.
 */
#include "ui/common/real_loop_text.h"

namespace modal::ui {

namespace {

// Four significant digits, as the verdict writes values.
QString Figure(double value)
{
    // The 'g' format with precision 4 keeps at most four significant digits and switches to
    // exponent form for large magnitudes: 3.14159 gives "3.142" and 123456 gives "1.235e+05".
    return QString::number(value, 'g', 4);
}

QString Seconds(const std::optional<double>& value)
{
    // An empty optional means the time was never reached, so a word takes the place of a number.
    return value ? RealLoopText::tr("%1 с").arg(Figure(*value)) : RealLoopText::tr("не наступает");
}

QString Yes(bool yes)
{
    return yes ? RealLoopText::tr("да") : RealLoopText::tr("нет");
}

QString PrefilterText(const RealLoopStudy& s)
{
    // When an automatic search was asked for and found nothing, the line says the loop ran
    // unfiltered instead of printing the setup's prefilter value.
    if (s.settings.prefilterAuto && !s.prefilterFound) return RealLoopText::tr("auto: не найден, контур без фильтра");
    // A non-positive time constant means there is no prefilter. With auto on, the text gets an
    // "auto:" prefix, so Tp=0.5 gives "auto: Tp=0.5 с".
    const QString tp =
        s.setup.prefilter > 0 ? RealLoopText::tr("Tp=%1 с").arg(Figure(s.setup.prefilter)) : RealLoopText::tr("нет");
    return s.settings.prefilterAuto ? RealLoopText::tr("auto: %1").arg(tp) : tp;
}

} // namespace

QStringList RealLoopFigureLines(const TModelParams& params, const RealLoopStudy& s)
{
    // A study with a problem yields an empty list, and the caller shows RealLoopProblemText
    // instead.
    if (s.problem) return {};
    const RealLoopSetup& setup = s.setup;
    QStringList lines;
    // The three-string overload fills %1 to %3 in one pass, and each later .arg fills the lowest
    // placeholder left: the integer seed takes %4 and Td takes %5.
    lines << RealLoopText::tr("Контур: насыщение на ±u0 %1, фильтр задания %2, шум σ=%3 (seed %4), Td=%5 с")
                 .arg(Yes(setup.saturation), PrefilterText(s), Figure(setup.noiseRms))
                 .arg(setup.noiseSeed)
                 .arg(Figure(setup.derivativeFilter));
    const RealLoopSetpoint& sp = s.setpoint;
    // e is printed in fixed form with five decimals, not through Figure, so it never switches to
    // exponent form.
    lines << RealLoopText::tr("Отработка задания (до t=%1 с): e=%2, перерегулирование %3 %, установление %4")
                 .arg(Figure(sp.end), QString::number(sp.e, 'f', 5), Figure(sp.overshootPct), Seconds(sp.settlingTime));
    lines << RealLoopText::tr("max|u| подано %1, запрошено %2 (u0=%3), в насыщении %4 с")
                 .arg(Figure(sp.umaxApplied), Figure(sp.umaxUnsaturated), Figure(params.u0), Figure(sp.saturatedTime));
    // The load part is optional. Without it a single line says the load is zero, so the number of
    // lines depends on the study.
    if (s.disturbance) {
        const RealLoopDisturbance& d = *s.disturbance;
        lines << RealLoopText::tr("Нагрузка Kf·f0=%1 с t=%2 с: наибольшее отклонение %3, IAE %4, восстановление %5")
                     .arg(Figure(setup.disturbance), Figure(setup.disturbanceTime), Figure(d.peakDeviation),
                         Figure(d.iae), Seconds(d.recoveryTime));
        lines << RealLoopText::tr("Смещение %1, по теории Kf·f0/(Ku·Ke)=%2")
                     .arg(Figure(d.offset), Figure(d.offsetExpected));
    } else {
        lines << RealLoopText::tr("Нагрузки нет: Kf·f0=0");
    }
    lines << (s.noise ? RealLoopText::tr("Шум: СКЗ u %1, СКЗ q %2").arg(Figure(s.noise->uRms), Figure(s.noise->qRms))
                      : RealLoopText::tr("Шума нет"));
    const SensitivityCurves& c = s.sensitivity;
    // The two peak lines appear only when the curves are valid; otherwise the list simply ends
    // after the noise line.
    if (c.valid) {
        lines << RealLoopText::tr("Пики: Ms=%1 (ω=%2), Mt=%3 (ω=%4)")
                     .arg(Figure(c.ms.value), Figure(c.ms.w), Figure(c.mt.value), Figure(c.mt.w));
        lines << RealLoopText::tr("|CS|=%1 (ω=%2), |PS|=%3 (ω=%4)")
                     .arg(Figure(c.csPeak.value), Figure(c.csPeak.w), Figure(c.psPeak.value), Figure(c.psPeak.w));
    }
    return lines;
}

QString RealLoopProblemText(const std::string& problem)
{
    return RealLoopText::tr("Реальный контур не рассчитан: %1").arg(QString::fromStdString(problem));
}

} // namespace modal::ui
