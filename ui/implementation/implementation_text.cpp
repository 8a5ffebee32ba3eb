/*
 * Turns the sampled-loop study and the dialog's seconds fields into text in the window's language.
 * Small helpers print figures to six significant digits, give a translated word for absent values,
 * and put each sampled figure beside the continuous one. SampledFigureLines joins the figure
 * lines, MarginLines and PeriodLines into one list, in that order. ParseSecondsField and
 * SecondsFieldText turn a field's text into a double and back in the window's decimal separator.
 * BadSecondsText and SampledProblemText explain why input gives no study, checking the setup
 * itself before falling back to the model's own sentence.
 */
#include "ui/implementation/implementation_text.h"

#include <QLocale>

#include <charconv>
#include <cmath>

#include "model/core/number_text.h"
#include "model/sampled/sampled_loop.h"
#include "model/sampled/sampling_period.h"

namespace modal::ui {

namespace {

// Six significant digits, as the command line prints the figures.
QString Figure(double value)
{
    return QString::number(value, 'g', 6);
}

QString Maybe(const std::optional<double>& value, const QString& unit = QString())
{
    // An absent value reads as the translated word alone, without its unit.
    return value ? Figure(*value) + unit : ImplementationText::tr("нет");
}

QString Seconds(const std::optional<double>& value)
{
    // An absent time, such as a settling time the response never reaches, gets its own wording in
    // place of a figure.
    return value ? ImplementationText::tr("%1 с").arg(Figure(*value)) : ImplementationText::tr("не наступает");
}

// One figure of the sampled loop beside the continuous design's and their difference.
QString Beside(const QString& name, double sampled, double continuous, const QString& unit = QString())
{
    // The unit fills %4 after every figure, and the difference is sampled minus continuous:
    // sampled 0.12 and continuous 0.10 give a difference of 0.02.
    return ImplementationText::tr("%1: дискретный %2%4, непрерывный %3%4, разница %5%4")
        .arg(name, Figure(sampled), Figure(continuous), unit, Figure(sampled - continuous));
}

// m holds the sampled loop's margins and k the continuous design's; each line shows the sampled
// figure first and the continuous one in brackets, and Ms has no absent case.
QStringList MarginLines(const LoopMargins& m, const LoopMargins& k)
{
    const QString degrees = QStringLiteral("°");
    // The leading space separates the unit from the figure that Maybe puts right before it.
    const QString seconds = ImplementationText::tr(" с");
    return {m.closedLoopStable ? ImplementationText::tr("Дискретный контур устойчив")
                               : ImplementationText::tr("Дискретный контур неустойчив"),
        ImplementationText::tr("Запас по усилению %1 (непрерывный %2)").arg(Maybe(m.gm), Maybe(k.gm)),
        ImplementationText::tr("Запас по фазе %1 (непрерывный %2)").arg(Maybe(m.pm, degrees), Maybe(k.pm, degrees)),
        ImplementationText::tr("Запас по запаздыванию %1 (непрерывный %2)")
            .arg(Maybe(m.dm, seconds), Maybe(k.dm, seconds)),
        ImplementationText::tr("Ms %1 (непрерывный %2)").arg(Figure(m.ms), Figure(k.ms))};
}

QStringList PeriodLines(const SampledStudy& s)
{
    const QString degrees = QStringLiteral("°");
    QStringList lines;
    // The requirements line appears only when the study has a verdict; on failure it names the
    // failed checks, joined by commas.
    if (s.verdict) {
        QStringList failed;
        for (const std::string& name : FailedChecks(*s.verdict))
            failed << QString::fromStdString(name);
        lines << (s.verdict->pass ? ImplementationText::tr("Требования: дискретный контур им удовлетворяет")
                                  : ImplementationText::tr("Требования: дискретный контур не удовлетворяет %1")
                                        .arg(failed.join(QStringLiteral(", "))));
    }
    // The heading names the requirements only when the period search included them, and Seconds
    // prints the no-period wording when no Ts keeps the margin.
    lines << (s.period.requirements
            ? ImplementationText::tr("Наибольший Ts, при котором запас по фазе не меньше %1° − %2° и требования "
                                     "выполнены: %3")
            : ImplementationText::tr("Наибольший Ts, при котором запас по фазе не меньше %1° − %2°: %3"))
                 .arg(Figure(s.period.continuousPm), Figure(kPhaseMarginLoss), Seconds(s.period.ts));
    for (const PeriodRow& row : s.table) {
        QString line =
            ImplementationText::tr("  Ts=%1 с: запас по фазе %2, по усилению %3, Ms %4")
                .arg(Figure(row.ts), Maybe(row.margins.pm, degrees), Maybe(row.margins.gm), Figure(row.margins.ms));
        // The note on a failing row matches the heading, so it names the requirements only when
        // the search checked them.
        if (!row.passes) {
            line += s.period.requirements ? ImplementationText::tr(" — запас не сохранен или требования не выполнены")
                                          : ImplementationText::tr(" — запас не сохранен");
        }
        lines << line;
    }
    return lines;
}

} // namespace

std::optional<double> ParseSecondsField(const QString& text, const std::string& decimalSeparator)
{
    const std::string given = text.toStdString();
    // ParseReal alone decides whether the text is a valid time; the digits are read again below
    // only to get the nearest double.
    const std::optional<long double> parsed = ParseReal(given, decimalSeparator, true);
    if (!parsed) return std::nullopt;
    // The same digits with a point, read straight into a double: rounding
    // through the long double first could land on its neighbour.
    const std::string trimmed = text.trimmed().toStdString();
    std::string digits;
    // A leading '+' is skipped because std::from_chars does not accept one.
    for (std::size_t i = trimmed.starts_with('+') ? 1 : 0; i < trimmed.size();) {
        // Each occurrence of the separator, which may be several characters, becomes '.': "0,05"
        // with separator "," gives "0.05". An empty separator replaces nothing.
        const bool separator =
            !decimalSeparator.empty() && trimmed.compare(i, decimalSeparator.size(), decimalSeparator) == 0;
        digits += separator ? '.' : trimmed[i];
        i += separator ? decimalSeparator.size() : 1;
    }
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value, std::chars_format::general);
    // If from_chars fails or leaves characters unread, the value falls back to the long double
    // narrowed to a double.
    if (error != std::errc() || stop != end) value = static_cast<double>(*parsed);
    return value;
}

QString SecondsFieldText(double seconds, const std::string& decimalSeparator)
{
    // Gives the shortest digits that read back to the same double, in fixed notation: 0.05 gives
    // "0.05", which becomes "0,05" under a "," separator.
    QString text = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    return text.replace(QLatin1Char('.'), QString::fromStdString(decimalSeparator));
}

QString BadSecondsText(const QString& fieldName, const QString& text, const std::string& decimalSeparator)
{
    QString line = ImplementationText::tr("%1: «%2» — не число секунд").arg(fieldName, text);
    // The other separator is "." when the window uses ",", and "," otherwise. With a "," window,
    // "0.05" therefore gets the hint.
    const std::string other = decimalSeparator == "," ? "." : ",";
    if (ParseReal(text.toStdString(), other, true)) {
        line += ImplementationText::tr(" (дробная часть отделяется знаком «%1»)")
                    .arg(QString::fromStdString(decimalSeparator));
    }
    return line;
}

QString SampledProblemText(const TModelParams& params, const SampledSetup& setup, const std::string& problem)
{
    // The negated comparison also rejects NaN. The order of the checks decides which message wins,
    // and the model's sentence is used only when the period, the filter and the sample count all
    // pass.
    if (!(setup.ts > 0) || !std::isfinite(setup.ts)) return ImplementationText::tr("Период Ts должен быть больше нуля");
    if (!(setup.filter > 0) || !std::isfinite(setup.filter)) {
        return ImplementationText::tr(
            "Постоянная фильтра Td должна быть больше нуля: у идеальных производных нет дискретного аналога");
    }
    if (SampleCount(params, setup.ts) > kMaxSamples) {
        // kMaxSamples is an integer, so it fills %3 through a separate arg call.
        return ImplementationText::tr("При Ts=%1 с за tfinite=%2 с получается больше %3 отсчетов")
            .arg(Figure(setup.ts), Figure(params.tfinite))
            .arg(kMaxSamples);
    }
    return QString::fromStdString(problem);
}

QStringList SampledFigureLines(const SampledStudy& s)
{
    // d holds the sampled loop's figures and c the continuous design's.
    const SampledFigures& d = s.response.figures;
    const SampledFigures& c = s.continuous;
    QStringList lines{Beside(QStringLiteral("e"), d.e, c.e), Beside(QStringLiteral("max|u|"), d.umax, c.umax),
        ImplementationText::tr("max|sat(u)|: дискретный %1 (u0=%2)")
            .arg(Figure(d.umaxApplied), Figure(s.code.params.u0)),
        Beside(ImplementationText::tr("Перерегулирование"), d.overshootPct, c.overshootPct, QStringLiteral(" %")),
        ImplementationText::tr("Установление ±2 %: дискретный %1, непрерывный %2")
            .arg(Seconds(d.settlingTime), Seconds(c.settlingTime))};
    // The margin lines and then the period lines with their table follow the figure lines.
    lines << MarginLines(s.sampledMargins, s.continuousMargins) << PeriodLines(s);
    return lines;
}

} // namespace modal::ui
