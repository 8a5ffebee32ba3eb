#pragma once

// Responses pinned in the design check for comparison: each keeps what was
// computed when it was pinned (the alfa as the log names it, the settings
// file read, the run and its loop), so recomputing the current response or
// choosing another settings file leaves it as it was. The figures table puts
// the current response and the pins side by side, one column each.

#include <QColor>
#include <QString>
#include <QTableWidget>

#include <array>
#include <optional>
#include <vector>

#include "model/loop/loop_check.h"
#include "model/loop/response.h"

namespace modal::ui {

// Pins beyond four would crowd the chart past reading.
inline constexpr std::size_t kMaxPins = 4;

// One colour per pin, apart from the current response's blue, green and red
// and the ideal response's magenta and orange.
inline const std::array<QColor, kMaxPins> kPinColors{
    QColor(0x80, 0x00, 0x00), QColor(0x00, 0x80, 0x80), QColor(0x80, 0x80, 0x00), QColor(0x00, 0x00, 0x00)};

struct ResponsePin {
    QString alfaText; // as the log's coefficient line prints it
    QString settingsPath;
    TResponse response;
    std::optional<LoopCheck> check;
    QColor color;

    // "alfa 3.70000 — design.ini": the legend's and the column's name.
    QString Name() const;
};

// The figures of merit and the margins both ways: a column for the current
// response, then one per pin, headed by its name in its colour, with a "×"
// that unpins it.
class PinFigures : public QTableWidget {
    Q_OBJECT

public:
    explicit PinFigures(QWidget* parent = nullptr);

    // The current response may be null (no alfa, or a failed computation):
    // its column then stays empty.
    void Show(const TResponse* current, const LoopCheck* check, const std::vector<ResponsePin>& pins);

signals:
    void unpinRequested(int pin);

private:
    void FillColumn(int column, const TResponse* response, const LoopCheck* check);
};

} // namespace modal::ui
