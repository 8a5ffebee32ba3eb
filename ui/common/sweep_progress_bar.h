#pragma once

// The progress of the running sweep in the status bar: a bar, the estimate
// (alfa reached, runs done of those planned, time taken and time left) and
// the Stop button. Sweeps nest (a click during a sweep runs another inside
// it); the bar shows the innermost, and the outer one again once it ends.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "model/core/host.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace modal::ui {

class SweepProgressBar : public QWidget, public SweepProgress {
    Q_OBJECT

public:
    explicit SweepProgressBar(QWidget* parent = nullptr);

    // The window calls these around each sweep, so that a sweep that ends
    // early, or never reports its plan, still leaves the bar as it found it.
    void Begin();
    void End();

    void SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun) override;
    void RunDone(float alfa, std::int64_t runsDone) override;

    // The whole estimate (also the label's tooltip), and the forms the label
    // shows, longest first: it shows the longest that fits, never a cut one.
    QString estimate() const;
    QStringList estimateForms() const;
    QString shownEstimate() const;
    int percent() const;

    // The estimate is redrawn at most this often (ms): a fast sweep reports
    // thousands of runs a second.
    static constexpr int kRedrawInterval = 100;

signals:
    void stopClicked();

protected:
    // The estimate's label is fitted again whenever it is resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Sweep {
        std::int64_t planned = -1; // -1 until known, or when the step never reaches alfa2
        std::int64_t done = 0;
        float alfa = 0;
        bool started = false;
        QElapsedTimer clock;
    };

    void Redraw();
    void FitEstimate();

    std::vector<Sweep> m_sweeps;
    QProgressBar* m_bar;
    QLabel* m_estimate;
    QPushButton* m_stop;
    QElapsedTimer m_sinceRedraw;
};

} // namespace modal::ui
