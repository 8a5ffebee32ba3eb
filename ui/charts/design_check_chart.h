#pragma once

// The charts of the design check: the step response (q on the left axis, u
// on the right one, against t) and the pole map. The response chart serves
// both the check window and the picture the command line writes.

#include <QChart>
#include <QColor>
#include <QList>
#include <QPointF>

#include <optional>
#include <vector>

#include "model/loop/ideal_response.h"
#include "model/loop/response.h"

class QAreaSeries;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace modal::ui {

// The points of y(x) to draw in `columns` pixel columns over [x0, x1]: for
// each column the smallest and the largest value, in the order they come,
// so every peak stays while no column gets more than two points. x ascends.
QList<QPointF> ThinToColumns(
    const std::vector<float>& x, const std::vector<float>& y, double x0, double x1, int columns);
QList<QPointF> ThinToColumns(
    const std::vector<double>& x, const std::vector<double>& y, double x0, double x1, int columns);

// A response pinned for comparison, drawn thin in its colour beside the
// current one: q dashed, u dotted, one entry of the legend under its name.
struct PinnedTrace {
    const TResponse* response = nullptr;
    QString name;
    QColor color;
};

class ResponseChart : public QChart {
    Q_OBJECT

public:
    ResponseChart();

    // Draws the response with at most two points per column of a plot
    // `columns` pixels wide; an empty chart when response is null. The pins
    // are drawn with it within the current response's values (all of theirs
    // when there is none) and the longest run's time; without pins the chart
    // holds no lines of theirs, so it is as it always was.
    void ShowResponse(const TResponse* response, int columns, const std::vector<PinnedTrace>& pins = {});

    // Draws the ideal response thin beside the simulated one, until the next
    // ShowResponse; null takes it away. Its two lines join the chart at the
    // first call, so a chart that never shows one (the command line's
    // picture) stays as it was.
    void ShowIdeal(const IdealResponse* ideal, int columns);

    // Beside an ideal response the simulated control, whose rounding noise
    // would bury the ideal lines in a solid block, is drawn as the light band
    // between its lowest and highest value in each pixel column, under the
    // ideal lines; raw draws its line instead.
    void ShowControlAs(bool raw);

    QLineSeries& qSeries() const { return *m_q; }
    QLineSeries& uSeries() const { return *m_u; }
    // Null until the first ShowIdeal.
    QLineSeries* qIdealSeries() const { return m_qIdeal; }
    QLineSeries* uIdealSeries() const { return m_uIdeal; }
    QAreaSeries* uBand() const { return m_uBand; }
    // The pins' lines, in the order of the pins.
    const std::vector<QLineSeries*>& pinQSeries() const { return m_pinQ; }
    const std::vector<QLineSeries*>& pinUSeries() const { return m_pinU; }
    // The places of the pins whose q or u runs beyond the axes, which follow
    // the current response: their lines are cut at the plot's edge.
    std::vector<std::size_t> ClippedPins() const;

private:
    // The values a response's lines must show: its own, the set point and ±u0.
    struct Extent {
        double qLow, qHigh, uLow, uHigh;
    };
    static Extent ExtentOf(const TTrajectory& tr, double u0);

    // The steps of ShowResponse, in their order.
    void ClearLines();
    void ReplacePinLines(const std::vector<PinnedTrace>& pins);
    void ShowTitle(const TResponse* response, bool drawable);
    void ShowNoResponse();
    // Fits the values' ranges and the pins' extents; returns the time span.
    double FitExtents(const TResponse* current, const std::vector<PinnedTrace>& pins);
    // The current response's lines, its set point and limits up to lineEnd.
    void DrawCurrent(const TResponse& response, int columns, double lineEnd);
    void DrawPins(const std::vector<PinnedTrace>& pins, int columns);

    QValueAxis* m_timeAxis;
    QValueAxis* m_qAxis;
    QValueAxis* m_uAxis;
    QLineSeries* m_q;
    QLineSeries* m_u;
    QLineSeries* m_setPoint;
    QLineSeries* m_uHigh;
    QLineSeries* m_uLow;
    QLineSeries* m_qIdeal = nullptr;
    QLineSeries* m_uIdeal = nullptr;
    QAreaSeries* m_uBand = nullptr;
    QList<QPointF> m_uBandLower;
    QList<QPointF> m_uBandUpper;
    bool m_rawControl = false;
    std::vector<QLineSeries*> m_pinQ;
    std::vector<QLineSeries*> m_pinU;
    std::vector<std::optional<Extent>> m_pinExtents;
    // The ranges the axes were fitted to by ShowResponse.
    double m_qLow = 0, m_qHigh = 1, m_uLowEnd = 0, m_uHighEnd = 1;
};

// The designed poles (-alfa, three times) and the actual ones in the complex
// plane. The slow view keeps to a few alfa around the origin, where the
// poles that shape the response lie; the full view shows the chain's too.
class PoleMapChart : public QChart {
    Q_OBJECT

public:
    enum class Range { All, Slow };
    explicit PoleMapChart(Range range);

    void ShowPoles(const TResponse* response);

    QScatterSeries& actualSeries() const { return *m_actual; }

private:
    Range m_range;
    QValueAxis* m_reAxis;
    QValueAxis* m_imAxis;
    QScatterSeries* m_designed;
    QScatterSeries* m_actual;
};

} // namespace modal::ui
