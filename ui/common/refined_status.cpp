/*
 * A status-bar label that sits in a chain of SweepProgress receivers. Each report goes to the next
 * receiver first, and only then does the label update itself. At sweep start it drops the previous
 * refined limit and clears its text. At sweep end it asks CompleteSweep for a refined limit,
 * passing the RefineAhead member that the sweep may have fed during its runs, and shows the notes
 * that DescribeSweepEnd builds. Listeners receive refinedChanged before sweepEnded.
 */
#include "ui/common/refined_status.h"

#include <QSizePolicy>

#include <exception>

#include "model/core/log_format.h"
#include "model/sweep/sweep_study.h"

namespace modal::ui {

namespace {

QString Number(float value)
{
    // ShortestText gives the shortest decimal text for the float, which keeps the notes compact.
    return QString::fromStdString(ShortestText(value));
}

} // namespace

// state is held by reference, so the params in force when the sweep ends are the ones used; the
// state must outlive the label.
RefinedStatus::RefinedStatus(SweepProgress& next, const TModelState& state, QWidget* parent)
    : QLabel(parent), m_next(next), m_state(state)
{
    setObjectName(QStringLiteral("refinedStatus"));
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long note must not widen the window: the whole of it is the tip.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void RefinedStatus::SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun)
{
    // The report is forwarded before the label resets, so the next receiver sees the start no
    // matter what happens here.
    m_next.SweepStarted(runsPlanned, stepsPerRun);
    // A sweep that is stopped or faults never ends with findings: the last
    // sweep's note must not stand for it.
    m_refined.reset();
    clear();
    setToolTip(QString());
    // Emitting the empty optional makes listeners drop the previous limit as well.
    emit refinedChanged(m_refined);
}

void RefinedStatus::RunDone(float alfa, std::int64_t runsDone)
{
    // Per-run reports only pass through; the label changes only at the start and end of a sweep.
    m_next.RunDone(alfa, runsDone);
}

void RefinedStatus::SweepEnded(const SweepFindings& findings)
{
    m_next.SweepEnded(findings);
    try {
        // A run of the bisection that faulted where the sweep's did not
        // leaves no refined limit: the grid's alfa** stands.
        m_refined = CompleteSweep(&m_ahead, m_state.params, findings).refined;
    } catch (const std::exception&) {
        // So does a refinement that could not be made at all.
        m_refined.reset();
    }
    // The text is built after m_refined has settled, so a failed refinement falls back to the
    // notes from the grid findings alone.
    const RefinedStatusText text = DescribeSweepEnd(m_state.params, findings, m_refined);
    setText(text.shortText);
    setToolTip(text.fullText);
    emit refinedChanged(m_refined);
    // Emitted last, so listeners get the findings only after the note and its tooltip are in
    // place.
    emit sweepEnded(findings);
}

// Builds two parallel lists, full notes and short notes, each joined with "; ". The full list is
// also returned whole, for the report.
RefinedStatusText DescribeSweepEnd(
    const TModelParams& p, const SweepFindings& f, const std::optional<RefinedLimit>& refined)
{
    QStringList notes, shortNotes;
    // A refined limit leads the notes. Without one, an optimum that already exceeded u0 at the
    // first alfa (exceeded with nothing within the limit before it) gives a note that serves as
    // both the short and the full form.
    if (refined) {
        shortNotes << RefinedStatus::tr("Уточненный оптимум: alfa=%1 (max|u|=%2 ≤ u0)")
                          .arg(Number(refined->alfa), Number(refined->umax));
        notes << RefinedStatus::tr("Уточненный оптимум: alfa=%1 (max|u|=%2 ≤ u0=%3, e=%4, Ke=%5, b2=%6, b1=%7); "
                                   "при следующем числе alfa=%8 max|u|=%9 > u0: здесь max|u| пересекает u0 (одно из "
                                   "пересечений, найденное делением пополам; при большем alfa max|u| может снова не "
                                   "превышать u0)")
                     .arg(Number(refined->alfa), Number(refined->umax), Number(p.u0), Number(refined->e),
                         Number(refined->coeffs.Ke), Number(refined->coeffs.b2), Number(refined->coeffs.b1),
                         Number(refined->alfaAbove), Number(refined->umaxAbove));
    } else if (f.exceeded && !f.withinBeforeU) {
        notes << RefinedStatus::tr("max|u| превышает u0=%1 уже при первом alfa=%2").arg(Number(p.u0), Number(f.alfaU));
        shortNotes << notes.back();
    }
    QString why;
    // RangeDone leaves why empty, and no note is added. Every early ending names its own cause and
    // adds both a full and a short note.
    switch (f.ending) {
    case SweepEnding::RangeDone:
        break;
    case SweepEnding::Diverged:
        why = RefinedStatus::tr("интеграл ошибки превысил 10");
        break;
    case SweepEnding::PeakAbove1000:
        why = RefinedStatus::tr("max|u| превысил 1000");
        break;
    case SweepEnding::TimeStalled:
        why = RefinedStatus::tr("шаг dt перестал продвигать t");
        break;
    case SweepEnding::AlfaStalled:
        why = RefinedStatus::tr("шаг alfastep перестал продвигать alfa");
        break;
    }
    if (!why.isEmpty()) {
        notes << RefinedStatus::tr(
            "перебор закончился при alfa=%1, раньше alfa2=%2 (%3): минимум e — минимум до этого alfa")
                     .arg(Number(f.alfaEnded), Number(p.alfa2), why);
        shortNotes << RefinedStatus::tr("перебор закончился раньше alfa2");
    }
    // The optimum must match alfa1 exactly (a float comparison) and the sweep must have improved
    // at all.
    if (f.improved && f.AlfaOpt() == p.alfa1) {
        notes << RefinedStatus::tr("оптимум на первом alfa1=%1: лучшее alfa может лежать ниже диапазона")
                     .arg(Number(p.alfa1));
        shortNotes << RefinedStatus::tr("оптимум на alfa1");
    }
    return {shortNotes.join(QStringLiteral("; ")), notes.join(QStringLiteral("; ")), notes};
}

} // namespace modal::ui
