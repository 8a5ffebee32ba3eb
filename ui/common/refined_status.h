#pragma once

// The refined optimum in the main window's status bar. It stands between the
// sweep and the progress bar: it hands every report on, and when a sweep
// ends it takes the alfa where the simulated peak control crosses u0 (a
// few dozen runs, most of them made beside the sweep: model/sweep/refine_ahead.h)
// and says when the sweep ended before alfa2 or its optimum sits on alfa1.
// The log stays as it is.

#include <QLabel>
#include <QStringList>

#include <optional>

#include "model/core/host.h"
#include "model/core/state.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/refined_optimum.h"

namespace modal::ui {

class RefinedStatus : public QLabel, public SweepProgress {
    Q_OBJECT

public:
    // state: the values the sweep runs with, read when it ends.
    RefinedStatus(SweepProgress& next, const TModelState& state, QWidget* parent = nullptr);

    void SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun) override;
    void RunDone(float alfa, std::int64_t runsDone) override;
    void SweepEnded(const SweepFindings& findings) override;

    const std::optional<RefinedLimit>& refined() const { return m_refined; }
    // Where the sweep starts the refinement beside its runs (ModelHost::refineAhead).
    RefineAhead& Ahead() { return m_ahead; }

signals:
    void refinedChanged(const std::optional<RefinedLimit>& refined);
    // The sweep's findings, once its note stands.
    void sweepEnded(const modal::SweepFindings& findings);

private:
    SweepProgress& m_next;
    const TModelState& m_state;
    std::optional<RefinedLimit> m_refined;
    RefineAhead m_ahead;
};

// The notes after a sweep, in the window's language: the refined optimum,
// a sweep that ended before alfa2, an optimum on alfa1. The status bar shows
// the short form, the whole of it is its tip; the report lists the notes.
struct RefinedStatusText {
    QString shortText;
    QString fullText;
    QStringList notes; // the whole of it, one note each
};
RefinedStatusText DescribeSweepEnd(
    const TModelParams& params, const SweepFindings& findings, const std::optional<RefinedLimit>& refined);

} // namespace modal::ui
