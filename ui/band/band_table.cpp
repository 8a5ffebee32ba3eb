/*
 * Turns band study results into text for the band window's table and summary. Columns fixes the
 * header order, and PlantRow must emit one cell per column in the same order, leaving cells empty
 * where a plant has no completed run, no model or no margin. Words are translated in BandWindow's
 * context so they follow the window's language. Numbers go through the log formatter, so they read
 * as the log prints them.
 */
#include "ui/band/band_table.h"

#include <QHeaderView>
#include <QTableWidget>

#include <cmath>

#include "model/core/log_format.h"
#include "ui/band/band_window.h"

namespace modal::ui {

namespace {

// The table's column titles, in the window's language.
QStringList Columns()
{
    QStringList columns;
    // The five titles Ku to tay2 must match the count and order of BandPlant::values, because
    // PlantRow writes one cell per value between the kind and the status.
    columns << QStringLiteral("№") << BandWindow::tr("вид") << QStringLiteral("Ku") << QStringLiteral("a1")
            << QStringLiteral("a2") << QStringLiteral("tay1") << QStringLiteral("tay2") << BandWindow::tr("итог")
            << QStringLiteral("e") << QStringLiteral("max|u|") << BandWindow::tr("устойчив")
            << BandWindow::tr("доминирующий полюс") << BandWindow::tr("демпфирование")
            << BandWindow::tr("запас по фазе, °") << BandWindow::tr("запас по усилению")
            << BandWindow::tr("требования");
    return columns;
}

QString KindText(PlantKind kind)
{
    switch (kind) {
    case PlantKind::Nominal:
        return BandWindow::tr("номинальный");
    case PlantKind::Corner:
        return BandWindow::tr("угол");
    case PlantKind::Sample:
        return BandWindow::tr("внутри");
    }
    // Reached only for a value outside the listed cases, which gives an empty cell.
    return {};
}

QString StatusText(const PlantResult& r)
{
    switch (r.status) {
    case PlantStatus::Completed:
        return BandWindow::tr("завершен");
    case PlantStatus::Diverged:
        return BandWindow::tr("расходится");
    case PlantStatus::TimeStalled:
        return BandWindow::tr("время не растет");
    case PlantStatus::Fault:
        // A fault carries its own message text, shown after the translated word.
        return BandWindow::tr("сбой: %1").arg(QString::fromStdString(r.fault));
    }
    return {};
}

} // namespace

QString LogNumber(const char* format, double value)
{
    // Goes through FormatLogLine so the table's text matches what the log prints with the same
    // format.
    return QString::fromStdString(FormatLogLine(format, {value}));
}

void SetUpPlantTable(QTableWidget& table)
{
    const QStringList columns = Columns();
    table.setColumnCount(static_cast<int>(columns.size()));
    table.setHorizontalHeaderLabels(columns);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.verticalHeader()->hide();
}

QStringList PlantRow(const BandPlant& p, const PlantResult& r)
{
    QStringList cells{QString::number(p.index), KindText(p.kind)};
    // Six digits, as the command line's band lines print a plant: a float
    // such as 0.001 * 0.9 then reads as the 0.0009 it stands for.
    for (const float v : p.values)
        cells << QString::fromStdString(SignificantText(v, 6));
    cells << StatusText(r);
    // e and max|u| exist only for a completed run; any other status leaves both cells empty.
    cells << (r.Completed() ? LogNumber("%.5f", r.e) : QString());
    cells << (r.Completed() ? LogNumber("%.3f", r.umax) : QString());
    // Stability, the pole and the damping need the model; without it all three cells stay empty.
    cells << (r.hasModel ? (r.stable ? BandWindow::tr("да") : BandWindow::tr("нет")) : QString());
    // The imaginary part's sign is written on its own, before its absolute value. A pole with
    // parts -0.5 and -0.25 therefore reads -0.5000−0.2500j, not with a doubled sign.
    cells << (r.hasModel ? LogNumber("%.4f", r.poleRe) + (r.poleIm < 0 ? QStringLiteral("−") : QStringLiteral("+")) +
                LogNumber("%.4f", std::fabs(r.poleIm)) + QStringLiteral("j")
                         : QString());
    cells << (r.hasModel ? LogNumber("%.4f", r.damping) : QString());
    // The margins are optional apart from the model and are shown only when present.
    cells << (r.pm ? LogNumber("%.2f", *r.pm) : QString());
    cells << (r.gm ? LogNumber("%.3f", *r.gm) : QString());
    cells << (r.pass ? QStringLiteral("✓") : QStringLiteral("✗"));
    return cells;
}

QString VerdictSummaryText(const BandStudy& study)
{
    QStringList parts;
    // The pass share appears only with an optimum and at least one counted plant, which also keeps
    // the percentage from dividing by zero. For example, 45 of 50 passing gives 90.0 %.
    if (study.optimum) {
        const BandAlfa& a = study.alfas[*study.optimum];
        const BandSummary& s = a.summary;
        if (s.plants > 0) {
            parts << BandWindow::tr("Требования выполняют при alfa=%1: %2/%3 объектов (%4 %).")
                         .arg(LogNumber("%.5f", a.alfa), QString::number(s.passed), QString::number(s.plants),
                             QString::asprintf(
                                 "%.1f", 100.0 * static_cast<double>(s.passed) / static_cast<double>(s.plants)));
        }
    }
    // With a single alfa there is nothing to choose among, so the recommendation line is left out.
    if (study.alfas.size() > 1) {
        if (study.recommended) {
            const BandAlfa& r = study.alfas[*study.recommended];
            parts << BandWindow::tr("Рекомендуемое по требованиям alfa=%1: при нем все объекты выполняют требования, "
                                    "худшее e=%2.")
                         .arg(LogNumber("%.5f", r.alfa),
                             r.summary.e ? LogNumber("%.5f", r.summary.e->value) : QString());
        } else {
            parts << BandWindow::tr("Нет alfa, при котором все объекты выполняют требования.");
        }
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace modal::ui
