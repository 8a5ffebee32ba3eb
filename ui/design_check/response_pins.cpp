/*
 * Builds the figures table of the design check: one fixed row per figure and margin, one column
 * for the current response and one per pin. Show sets the column count, heads each pin's column
 * with its name in its colour and a button that signals unpinRequested with the pin's index, and
 * fills every column through FillColumn. FillColumn writes the run's figures and, when a loop
 * check is given, the four margin rows for the continuous loop and for the loop as simulated, in
 * red where the control exceeds u0, the run did not complete or the closed loop is unstable.
 */
#include "ui/design_check/response_pins.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>

#include <string>

#include "model/core/log_format.h"
#include "ui/language/window_language.h"

namespace modal::ui {

namespace {

// The figures in the digits the window's own lines give them.
QString Fixed(double value, int decimals)
{
    return QString::fromStdString(FixedText(value, decimals));
}

// Rows of the table from top to bottom: the order must match the labels the constructor sets, and
// kRows, last, is their count. Each loop's gain, phase, delay and Ms rows must stay consecutive,
// as FillColumn writes them by offset from the first.
enum Row {
    kUnpinRow,
    kErrorRow,
    kControlRow,
    kOvershootRow,
    kRiseRow,
    kSettlingRow,
    kContinuousGainRow,
    kContinuousPhaseRow,
    kContinuousDelayRow,
    kContinuousMsRow,
    kSimulatedGainRow,
    kSimulatedPhaseRow,
    kSimulatedDelayRow,
    kSimulatedMsRow,
    kRows
};

} // namespace

QString ResponsePin::Name() const
{
    // Only the file name is shown; the full path goes into the column header's tooltip.
    return QStringLiteral("alfa %1 — %2").arg(alfaText, QFileInfo(settingsPath).fileName());
}

PinFigures::PinFigures(QWidget* parent) : QTableWidget(kRows, 1, parent)
{
    setObjectName(QStringLiteral("pinFigures"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QString continuous = tr("Непрерывный контур: ");
    const QString simulated = tr("Контур расчета: ");
    // The first label is empty: that row holds the unpin buttons.
    const QStringList rows{QString(), tr("e"), tr("max|u| / u0"), tr("Перерегулирование, %"),
        tr("Время нарастания 10-90 %, с"), tr("Время установления ±2 %, с"), continuous + tr("запас по усилению"),
        continuous + tr("по фазе"), continuous + tr("по запаздыванию"), continuous + tr("Ms"),
        simulated + tr("запас по усилению"), simulated + tr("по фазе"), simulated + tr("по запаздыванию"),
        simulated + tr("Ms")};
    setVerticalHeaderLabels(rows);
}

void PinFigures::Show(const TResponse* current, const LoopCheck* check, const std::vector<ResponsePin>& pins)
{
    clearContents();
    setColumnCount(1 + static_cast<int>(pins.size()));
    setHorizontalHeaderItem(0, new QTableWidgetItem(tr("Текущий")));
    FillColumn(0, current, check);
    for (std::size_t i = 0; i < pins.size(); ++i) {
        const int column = 1 + static_cast<int>(i);
        auto* header = new QTableWidgetItem(pins[i].Name());
        header->setForeground(pins[i].color);
        header->setToolTip(pins[i].settingsPath);
        setHorizontalHeaderItem(column, header);
        auto* unpin = new QToolButton;
        unpin->setObjectName(QStringLiteral("unpin%1").arg(i));
        unpin->setText(QStringLiteral("×"));
        unpin->setToolTip(tr("Открепить"));
        unpin->setAutoRaise(true);
        // i is captured by value, so each button reports its own pin's index.
        connect(unpin, &QToolButton::clicked, this, [this, i] { emit unpinRequested(static_cast<int>(i)); });
        setCellWidget(kUnpinRow, column, unpin);
        // A pin without a loop check passes null, which leaves its margin rows empty.
        FillColumn(column, &pins[i].response, pins[i].check ? &*pins[i].check : nullptr);
    }
    resizeColumnsToContents();
    // Rows are sized before the height is taken; the height covers the header, every row, the
    // frame on both sides and room for the horizontal scroll bar, which shows when the columns are
    // wider than the view.
    resizeRowsToContents();
    // Every row in sight: the window scrolls, not the table.
    setFixedHeight(horizontalHeader()->sizeHint().height() + verticalHeader()->length() + 2 * frameWidth() +
        horizontalScrollBar()->sizeHint().height());
}

void PinFigures::FillColumn(int column, const TResponse* r, const LoopCheck* check)
{
    // A null response leaves the column empty apart from its header.
    if (r == nullptr) return;
    const auto put = [&](int row, const QString& text, bool alarm = false) {
        auto* item = new QTableWidgetItem(text);
        if (alarm) item->setForeground(QColor(0xFF, 0x00, 0x00));
        setItem(row, column, item);
    };
    const QString steps = QString::number(r->steps);
    // A completed run shows its error with five decimals; a diverged or stalled one shows instead,
    // in red, the step where it stopped.
    switch (r->outcome) {
    case RunOutcome::Completed:
        put(kErrorRow, Fixed(r->e, 5));
        break;
    case RunOutcome::Diverged:
        put(kErrorRow, tr("прерван на шаге %1").arg(steps), true);
        break;
    case RunOutcome::TimeStalled:
        put(kErrorRow, tr("остановлен на шаге %1").arg(steps), true);
        break;
    }
    put(kControlRow, Fixed(r->umax, 3) + QStringLiteral(" / ") + Fixed(r->u0, 3), r->umaxExceedsU0);
    put(kOvershootRow, Fixed(r->overshootPct, 2));
    put(kRiseRow, r->riseTime ? Fixed(*r->riseTime, 4) : tr("не достигнуто"));
    put(kSettlingRow, r->settlingTime ? Fixed(*r->settlingTime, 4) : tr("не установился"));
    // Without a loop check all eight margin rows stay empty.
    if (check == nullptr) return;
    const auto putMargins = [&](int first, const LoopMargins& margins) {
        // Invalid margins fill all four rows with the same note.
        if (!margins.valid) {
            for (int row = first; row < first + 4; ++row)
                put(row, tr("не определены"));
            return;
        }
        const MarginTexts texts = DescribeMarginFigures(margins);
        QString gain = Translated(texts.gain);
        // The gain reduction margin is appended only when it has pieces to show.
        if (!texts.gainReduction.pieces.empty()) {
            gain += tr("; по уменьшению %1").arg(Translated(texts.gainReduction));
        }
        // An unstable closed loop turns all four of that loop's rows red.
        const bool unstable = !margins.closedLoopStable;
        put(first, gain, unstable);
        put(first + 1, Translated(texts.phase), unstable);
        put(first + 2, Translated(texts.delay), unstable);
        put(first + 3, Translated(texts.ms), unstable);
    };
    putMargins(kContinuousGainRow, check->margins);
    putMargins(kSimulatedGainRow, check->marginsAsSimulated);
}

} // namespace modal::ui
