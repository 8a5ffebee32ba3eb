/*
 * Shows sweep progress in the status bar, using a stack of sweeps. Begin pushes an entry and End
 * pops one. SweepStarted fills the innermost entry, pushing one first if Begin was not called.
 * RunDone updates that entry and redraws at most once per kRedrawInterval. Redraw sets the bar to
 * a percentage or to a busy state. It then fits the estimate label with the longest text form that
 * fits, and the label is refitted whenever it is resized.
 */
#include "ui/common/sweep_progress_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QEvent>

#include <algorithm>

#include "model/core/log_format.h"

namespace modal::ui {

namespace {

// In whole seconds passed.
QString Duration(qint64 ms)
{
    // Integer division truncates, so 1999 ms reads as 1 second.
    return QString::fromStdString(ClockText(ms / 1000));
}

} // namespace

SweepProgressBar::SweepProgressBar(QWidget* parent)
    : QWidget(parent), m_bar(new QProgressBar(this)), m_estimate(new QLabel(this)),
      m_stop(new QPushButton(tr("Стоп"), this))
{
    setObjectName(QStringLiteral("SweepProgress"));
    m_bar->setObjectName(QStringLiteral("SweepProgressBar"));
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(120);
    m_estimate->setObjectName(QStringLiteral("SweepEstimate"));
    // The estimate takes the room there is rather than widening the window
    // while a sweep runs; the tooltip holds all of it.
    m_estimate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Room for the shortest form at least: runs done of runs planned.
    m_estimate->setMinimumWidth(m_estimate->fontMetrics().horizontalAdvance(QStringLiteral("0000000/0000000")));
    // The filter makes FitEstimate run each time the label is resized by the layout.
    m_estimate->installEventFilter(this);
    m_stop->setObjectName(QStringLiteral("StopButton"));
    m_stop->setToolTip(tr("Остановить расчет (Esc)"));
    m_stop->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_estimate);
    layout->addWidget(m_bar);
    layout->addWidget(m_stop);
    connect(m_stop, &QPushButton::clicked, this, &SweepProgressBar::stopClicked);
    // The widget stays hidden until a sweep is on the stack; Redraw shows or hides it from then
    // on.
    hide();
}

void SweepProgressBar::Begin()
{
    // The new entry is not yet started, so its estimate reads "расчет..." until SweepStarted
    // brings the plan.
    m_sweeps.emplace_back();
    m_sweeps.back().clock.start();
    Redraw();
}

void SweepProgressBar::End()
{
    // An End call without a matching Begin leaves an empty stack as it is.
    if (!m_sweeps.empty()) {
        m_sweeps.pop_back();
    }
    Redraw();
}

void SweepProgressBar::SweepStarted(std::int64_t runsPlanned, std::int64_t /*stepsPerRun*/)
{
    if (m_sweeps.empty()) {
        Begin();
    }
    Sweep& sweep = m_sweeps.back();
    sweep.planned = runsPlanned;
    sweep.done = 0;
    sweep.started = true;
    // The clock restarts here, so time before the plan was known does not count toward the rate
    // used for the time left.
    sweep.clock.start();
    Redraw();
}

void SweepProgressBar::RunDone(float alfa, std::int64_t runsDone)
{
    if (m_sweeps.empty()) {
        return;
    }
    Sweep& sweep = m_sweeps.back();
    sweep.alfa = alfa;
    sweep.done = runsDone;
    // Redraws on the very first report, once the interval has passed, or on the last planned run,
    // so the final count is shown even inside the interval.
    if (!m_sinceRedraw.isValid() || m_sinceRedraw.elapsed() >= kRedrawInterval ||
        (sweep.planned > 0 && runsDone >= sweep.planned)) {
        Redraw();
    }
}

int SweepProgressBar::percent() const
{
    if (m_sweeps.empty() || m_sweeps.back().planned <= 0) {
        return -1;
    }
    const Sweep& sweep = m_sweeps.back();
    // Computed in 64 bits and capped at 100: 37 of 120 runs gives 3700/120 = 30. A result of -1
    // tells Redraw the plan is unknown.
    return int(std::min<std::int64_t>(100, sweep.done * 100 / sweep.planned));
}

QString SweepProgressBar::estimate() const
{
    const QStringList forms = estimateForms();
    return forms.isEmpty() ? QString() : forms.front();
}

QStringList SweepProgressBar::estimateForms() const
{
    if (m_sweeps.empty()) {
        return {};
    }
    const Sweep& sweep = m_sweeps.back();
    // A stack deeper than one prefixes the depth, so the user can tell an inner sweep from the
    // outer one.
    const QString nested = m_sweeps.size() > 1 ? tr("Вложенный расчет %1: ").arg(m_sweeps.size()) : QString();
    if (!sweep.started) {
        return {nested + tr("расчет...")};
    }
    const qint64 elapsed = sweep.clock.elapsed();
    // Planned stays -1 when unknown, and then prints as "?" with no time left.
    const QString planned = sweep.planned >= 0 ? QString::number(sweep.planned) : QStringLiteral("?");
    const QString alfa = QStringLiteral("alfa=%1, ").arg(QString::number(double(sweep.alfa), 'f', 3));
    const QString runs = tr("прогонов %1 из %2").arg(QString::number(sweep.done), planned);
    const QString passed = tr(", прошло %1").arg(Duration(elapsed));
    QString left;
    if (sweep.planned >= 0 && sweep.done > 0) {
        // Extrapolates at the average rate so far: 20000 ms for 50 of 200 runs gives 20000/50*150
        // = 60000 ms. The result is clamped to zero if done exceeds planned.
        const qint64 ms = qint64(double(elapsed) / double(sweep.done) * double(sweep.planned - sweep.done));
        left = tr(", осталось ~%1").arg(Duration(std::max<qint64>(ms, 0)));
    }
    // Six forms, longest first. The last one, "done/planned", is the form the label's minimum
    // width is set for.
    return {nested + alfa + runs + passed + left, nested + alfa + runs + left, nested + runs + left, runs + left,
        runs, QStringLiteral("%1/%2").arg(QString::number(sweep.done), planned)};
}

QString SweepProgressBar::shownEstimate() const
{
    return m_estimate->text();
}

void SweepProgressBar::FitEstimate()
{
    const QStringList forms = estimateForms();
    const int room = m_estimate->contentsRect().width();
    const QFontMetrics metrics = m_estimate->fontMetrics();
    // The first form that fits wins because the list runs longest first. If none fits, the
    // shortest is shown anyway, and the tooltip always holds the full form.
    QString shown = forms.isEmpty() ? QString() : forms.back();
    for (const QString& form : forms) {
        if (metrics.horizontalAdvance(form) <= room) {
            shown = form;
            break;
        }
    }
    m_estimate->setText(shown);
    m_estimate->setToolTip(forms.isEmpty() ? QString() : forms.front());
}

bool SweepProgressBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_estimate && event->type() == QEvent::Resize) {
        FitEstimate();
    }
    // Returning the base result lets the resize event still reach the label.
    return QWidget::eventFilter(watched, event);
}

void SweepProgressBar::Redraw()
{
    // The throttle timer restarts on every redraw, including those from Begin, End and
    // SweepStarted.
    m_sinceRedraw.start();
    setVisible(!m_sweeps.empty());
    if (m_sweeps.empty()) {
        return;
    }
    const int value = percent();
    if (value < 0) {
        // A 0..0 range puts QProgressBar into its busy animation.
        m_bar->setRange(0, 0); // busy: the number of runs is not known
    } else {
        m_bar->setRange(0, 100);
        m_bar->setValue(value);
    }
    FitEstimate();
}

} // namespace modal::ui
