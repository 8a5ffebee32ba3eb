#pragma once

// The result chart: e(alfa) on the left axis, the peak control u(alfa) and
// the control limit u0 on the right one, alfa along the bottom.
//
// Every point carries a colour, and the segment leading to a point is drawn
// in that point's colour. Qt Charts colours a line series with one pen, so a
// series is drawn as a chain of line pieces, one per run of equally coloured
// points; a piece after the first begins at the last point of the previous
// piece, so the chain stays unbroken. A sweep feeds each series in one colour,
// which makes one piece per series.
//
// Points are kept in the series' own store and reach the line pieces in
// batches (Draw): a line series lays out all its points whenever one is
// added, so handing them over one by one would cost the square of their
// number. A piece of many points is thinned to the first, least, greatest
// and last point of each of a number of columns across the series' x span:
// two columns to a pixel of the plot (kMinColumns at least), so every peak
// and every colour change is drawn as it was, from a few thousand points.

#include <QChart>
#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "model/core/host.h"
#include "ui/charts/chart_style.h"

class QLineSeries;
class QValueAxis;

namespace modal::ui {

// The chart's three fed series, in the chart's order; the fourth is never fed.
enum class SeriesId { Series1, Series2, Series3 };
// The colours a point may be drawn in.
enum class PointColor { Blue, Green, Red };

// The palette colour of a point (ui/charts/chart_style.h).
QColor ToQColor(PointColor color);

// One series of the chart as the program sees it: its points in ascending x
// order, each with its colour, and the line pieces that draw them.
class ColoredSeries : public QObject {
    Q_OBJECT

public:
    struct Point {
        double x;
        double y;
        QColor color;
    };

    // The span of some values; empty while low > high. A NaN leaves it as
    // it was.
    struct Span {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();

        // Values the chart cannot draw are left out, as the axes' fit leaves them.
        void Include(double v)
        {
            if (!std::isfinite(v)) return;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        void Include(const Span& other)
        {
            low = std::min(low, other.low);
            high = std::max(high, other.high);
        }
        bool Empty() const { return low > high; }
    };

    ColoredSeries(const QString& name, const QColor& seriesColor, QChart& chart, QValueAxis& xAxis, QValueAxis& yAxis);

    void Clear();
    // Inserts the point after any points with the same x. It is drawn at
    // the next Draw.
    void Add(double x, double y, const QColor& color);
    // Hands the points to the line pieces, thinned to the columns given,
    // when points were added since the last call or columns differ.
    void Draw(std::size_t columns);

    // Every point added, in ascending x order.
    const std::vector<Point>& points() const { return m_points; }
    // The span of the points' x and y, kept as they are added, so that
    // fitting the axes does not go through a million points.
    const Span& xSpan() const { return m_xSpan; }
    const Span& ySpan() const { return m_ySpan; }
    // The line pieces as of the last Draw.
    const std::vector<QLineSeries*>& pieces() const { return m_pieces; }
    // The colour of the series itself; every point the program adds brings
    // its own, so no line is drawn in it.
    QColor seriesColor() const { return m_seriesColor; }
    QValueAxis& verticalAxis() const { return m_yAxis; }

private:
    void RemovePieces(std::size_t from);
    QLineSeries* NewPiece(const QColor& color);
    // The points of m_points[first..last] a piece draws.
    QList<QPointF> DrawnPoints(std::size_t first, std::size_t last, std::size_t columns) const;

    QColor m_seriesColor;
    QChart& m_chart;
    QValueAxis& m_xAxis;
    QValueAxis& m_yAxis;
    std::vector<Point> m_points;
    Span m_xSpan;
    Span m_ySpan;
    std::vector<QLineSeries*> m_pieces;
    bool m_drawn = true; // the pieces show every point of the store
    std::size_t m_columns = 0; // as last drawn
};

class OptimumMarks;
class PassingShade;

class ResultChart : public QChart, public SweepResultSink {
    Q_OBJECT

public:
    ResultChart();

    // A sweep's results as the chart shows them: each completed run puts its
    // e on Series1 in blue, its peak control on Series2 in green and u0 on
    // Series3 in red, at its alfa. A run that did not complete shows nothing.
    void SweepBegun() override;
    void RunTaken(const SweepRunResult& run) override;

    // Marks the reported optimum of the sweep shown (ui/charts/optimum_marks.h);
    // the next sweep takes the marks away as it begins.
    void ShowOptimum(const SweepFindings& findings);
    const OptimumMarks& optimumMarks() const { return *m_marks; }
    // Shades the alfas whose design passes every requirement
    // (ui/charts/passing_shade.h): pass[i] is the verdict of runs()[i]. Only
    // a sweep with requirements calls it; the next sweep takes the shade away.
    void ShowPassing(const std::vector<bool>& pass);
    const PassingShade& passingShade() const { return *m_shade; }

    // The completed runs of the sweep shown, in the order taken.
    const std::vector<SweepRunResult>& runs() const { return m_runs; }

    void ClearPoints(SeriesId series);
    void AddPoint(SeriesId series, double x, double y, PointColor color);

    // Draws the points added so far and fits the axes to them now. Otherwise
    // changes of the points are drawn and fitted after a pause from the end
    // of the previous fit: kFitInterval at least, and kFitShare - 1 times
    // what that fit took. Drawing lays out the whole chart and hands every
    // point to the thinning, so a fit costs more as points pile up; the
    // pause keeps fits to about 1/kFitShare of the time at any size, where
    // a fixed one would let them take all of it and make a long sweep's
    // drawing cost the square of its points. Call it before taking a picture
    // of the chart.
    void FitAxes();
    static constexpr int kFitInterval = 100; // ms
    static constexpr int kFitShare = 10;

    // The clock the pause is measured with, in milliseconds from any start:
    // a steady clock unless set. A test that counts fits sets one of its own
    // and so never depends on how fast the machine draws.
    using FitClock = std::function<qint64()>;
    void SetFitClock(FitClock clock);

    // The columns a long piece is thinned to: two to a pixel of the plot
    // area, and never fewer than kMinColumns (as before the chart is shown).
    std::size_t columns() const;
    static constexpr std::size_t kMinColumns = 1024;

    // Series1 to Series4, in the chart's order.
    ColoredSeries& seriesAt(int index) const { return *m_series.at(index); }
    QValueAxis& bottomAxis() const { return *m_bottomAxis; }
    QValueAxis& leftAxis() const { return *m_leftAxis; }
    QValueAxis& rightAxis() const { return *m_rightAxis; }

private:
    ColoredSeries& Fed(SeriesId series) const;
    void PointsChanged();

    QValueAxis* m_bottomAxis;
    QValueAxis* m_leftAxis;
    QValueAxis* m_rightAxis;
    std::vector<ColoredSeries*> m_series;
    std::vector<SweepRunResult> m_runs;
    OptimumMarks* m_marks;
    PassingShade* m_shade;
    QTimer m_fitTimer;
    QElapsedTimer m_steady;
    FitClock m_clock;
    qint64 m_fitEnd = 0; // ms on m_clock, when the last fit ended
    qint64 m_fitPause = kFitInterval; // ms, before the next fit may start
    std::size_t m_columns = 0; // long pieces are drawn with, as of the last fit
};

} // namespace modal::ui
