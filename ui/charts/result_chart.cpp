#include "ui/charts/result_chart.h"

#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <utility>

#include "ui/charts/column_runs.h"
#include "ui/charts/optimum_marks.h"
#include "ui/charts/passing_shade.h"

namespace modal::ui {

QColor ToQColor(PointColor color)
{
    switch (color) {
    case PointColor::Blue:
        return kBlue;
    case PointColor::Green:
        return kGreen;
    case PointColor::Red:
        return kRed;
    }
    return kBlue;
}

ColoredSeries::ColoredSeries(
    const QString& name, const QColor& seriesColor, QChart& chart, QValueAxis& xAxis, QValueAxis& yAxis)
    : QObject(&chart), m_seriesColor(seriesColor), m_chart(chart), m_xAxis(xAxis), m_yAxis(yAxis)
{
    setObjectName(name);
}

void ColoredSeries::Clear()
{
    m_points.clear();
    m_xSpan = {};
    m_ySpan = {};
    RemovePieces(0);
    m_drawn = true;
}

void ColoredSeries::Add(double x, double y, const QColor& color)
{
    m_drawn = false;
    m_xSpan.Include(x);
    m_ySpan.Include(y);
    // A sweep adds in ascending x; searching a million points for each one
    // would cost more than the sweep.
    if (m_points.empty() || !(x < m_points.back().x)) {
        m_points.push_back(Point{x, y, color});
        return;
    }
    const auto at =
        std::upper_bound(m_points.begin(), m_points.end(), x, [](double value, const Point& p) { return value < p.x; });
    m_points.insert(at, Point{x, y, color});
}

void ColoredSeries::RemovePieces(std::size_t from)
{
    while (m_pieces.size() > from) {
        m_chart.removeSeries(m_pieces.back());
        delete m_pieces.back();
        m_pieces.pop_back();
    }
}

QLineSeries* ColoredSeries::NewPiece(const QColor& color)
{
    auto* piece = new QLineSeries;
    QPen pen(color);
    pen.setWidth(2);
    piece->setPen(pen);
    AddSeries(m_chart, *piece, m_xAxis, m_yAxis);
    return piece;
}

QList<QPointF> ColoredSeries::DrawnPoints(std::size_t first, std::size_t last, std::size_t columns) const
{
    QList<QPointF> drawn;
    const auto take = [&](std::size_t i) { drawn.append(QPointF(m_points[i].x, m_points[i].y)); };
    // A smooth curve keeps two points to a column; only a longer piece gains.
    if (last - first < 2 * columns) {
        drawn.reserve(qsizetype(last - first + 1));
        for (std::size_t i = first; i <= last; ++i) {
            take(i);
        }
        return drawn;
    }
    const double low = m_points.front().x;
    const double span = m_points.back().x - low;
    const auto column = [&](std::size_t i) {
        return span > 0 ? std::min(std::size_t((m_points[i].x - low) / span * double(columns)), columns - 1) : 0;
    };
    // Of the points of one column its first and last, and the least and
    // greatest among them, taken in their own order so that the line runs
    // through them as the full curve does.
    const auto y = [&](std::size_t i) { return m_points[i].y; };
    ForEachColumnRun(
        first, last, column, y, [&](std::size_t begin, std::size_t least, std::size_t greatest, std::size_t end) {
            const std::size_t kept[4] = {begin, std::min(least, greatest), std::max(least, greatest), end};
            std::size_t previous = last + 1;
            for (std::size_t i : kept) {
                if (i != previous) {
                    take(i);
                    previous = i;
                }
            }
        });
    return drawn;
}

void ColoredSeries::Draw(std::size_t columns)
{
    if (m_drawn && columns == m_columns) {
        return;
    }
    m_drawn = true;
    m_columns = columns;
    // Each run of equally coloured points makes a piece; pieces whose colour
    // stays keep their line series, so that only what changed is laid out.
    std::size_t index = 0;
    std::size_t first = 0;
    while (first < m_points.size()) {
        const QColor& color = m_points[first].color;
        std::size_t last = first;
        while (last + 1 < m_points.size() && m_points[last + 1].color == color) {
            ++last;
        }
        // A piece after the first begins at the last point of the previous one.
        const QList<QPointF> drawn = DrawnPoints(first == 0 ? 0 : first - 1, last, columns);
        if (index < m_pieces.size() && m_pieces[index]->pen().color() != color) {
            RemovePieces(index);
        }
        if (index == m_pieces.size()) {
            m_pieces.push_back(NewPiece(color));
        }
        QLineSeries* piece = m_pieces[index];
        if (piece->points() != drawn) {
            piece->replace(drawn);
        }
        ++index;
        first = last + 1;
    }
    RemovePieces(index);
}

ResultChart::ResultChart()
    : m_bottomAxis(MakeValueAxis(QStringLiteral("alfa"), AxisGrid::Hidden)),
      m_leftAxis(MakeValueAxis(QStringLiteral("e(alfa)"), AxisGrid::Hidden)),
      m_rightAxis(MakeValueAxis(QStringLiteral("u(alfa)"), AxisGrid::Hidden))
{
    setObjectName(QStringLiteral("ResultChart"));
    StyleChart(*this);
    // The title has a second, empty line that keeps room above the plot.
    setTitle(tr("Зависимость e(alfa)<br>&nbsp;"));
    legend()->hide();

    addAxis(m_bottomAxis, Qt::AlignBottom);
    addAxis(m_leftAxis, Qt::AlignLeft);
    addAxis(m_rightAxis, Qt::AlignRight);

    m_series = {
        new ColoredSeries(QStringLiteral("Series1"), kRed, *this, *m_bottomAxis, *m_leftAxis),
        new ColoredSeries(QStringLiteral("Series2"), kGreen, *this, *m_bottomAxis, *m_rightAxis),
        new ColoredSeries(QStringLiteral("Series3"), kYellow, *this, *m_bottomAxis, *m_rightAxis),
        new ColoredSeries(QStringLiteral("Series4"), kBlue, *this, *m_bottomAxis, *m_leftAxis),
    };
    m_marks = new OptimumMarks(*this, *m_bottomAxis, *m_leftAxis);
    m_shade = new PassingShade(*this, *m_bottomAxis, *m_leftAxis);
    m_steady.start();
    m_clock = [this] { return m_steady.elapsed(); };
    m_fitTimer.setSingleShot(true);
    connect(&m_fitTimer, &QTimer::timeout, this, &ResultChart::FitAxes);
    // A wider plot draws long pieces with more columns, at the next fit.
    connect(this, &QChart::plotAreaChanged, this, [this] {
        if (columns() != m_columns) {
            PointsChanged();
        }
        m_marks->Place();
        m_shade->Place();
    });
    FitAxes();
}

ColoredSeries& ResultChart::Fed(SeriesId series) const
{
    switch (series) {
    case SeriesId::Series1:
        return *m_series[0];
    case SeriesId::Series2:
        return *m_series[1];
    case SeriesId::Series3:
        return *m_series[2];
    }
    return *m_series[0];
}

void ResultChart::SweepBegun()
{
    m_runs.clear();
    m_marks->Clear();
    m_shade->Clear();
    ClearPoints(SeriesId::Series1);
    ClearPoints(SeriesId::Series2);
    ClearPoints(SeriesId::Series3);
}

void ResultChart::RunTaken(const SweepRunResult& run)
{
    if (!run.completed) return;
    m_runs.push_back(run);
    AddPoint(SeriesId::Series1, run.alfa, run.e, PointColor::Blue);
    AddPoint(SeriesId::Series2, run.alfa, run.umax, PointColor::Green);
    AddPoint(SeriesId::Series3, run.alfa, run.u0, PointColor::Red);
}

void ResultChart::ShowOptimum(const SweepFindings& findings)
{
    m_marks->Show(findings);
}

void ResultChart::ShowPassing(const std::vector<bool>& pass)
{
    std::vector<float> alfas;
    for (const SweepRunResult& run : m_runs) alfas.push_back(run.alfa);
    m_shade->Show(alfas, pass);
}

void ResultChart::ClearPoints(SeriesId series)
{
    Fed(series).Clear();
    PointsChanged();
}

void ResultChart::AddPoint(SeriesId series, double x, double y, PointColor color)
{
    Fed(series).Add(x, y, ToQColor(color));
    PointsChanged();
}

void ResultChart::PointsChanged()
{
    if (m_fitTimer.isActive()) {
        return;
    }
    const qint64 wait = m_fitPause - (m_clock() - m_fitEnd);
    if (wait <= 0) {
        FitAxes();
    } else {
        m_fitTimer.start(int(wait));
    }
}

void ResultChart::SetFitClock(FitClock clock)
{
    m_clock = std::move(clock);
    m_fitEnd = m_clock();
    m_fitPause = kFitInterval; // what the last fit cost was measured on another clock
}

std::size_t ResultChart::columns() const
{
    return std::max(kMinColumns, 2 * std::size_t(std::max(0.0, plotArea().width())));
}

void ResultChart::FitAxes()
{
    m_fitTimer.stop();
    const qint64 start = m_clock();
    m_columns = columns();
    for (ColoredSeries* series : m_series) {
        series->Draw(m_columns);
    }
    AxisBounds x;
    AxisBounds left;
    AxisBounds right;
    for (const ColoredSeries* series : m_series) {
        AxisBounds& y = &series->verticalAxis() == m_leftAxis ? left : right;
        // Each series keeps the span of its points as they come: a fit costs
        // nothing per point.
        if (!series->xSpan().Empty()) {
            x.Include(series->xSpan().low);
            x.Include(series->xSpan().high);
        }
        if (!series->ySpan().Empty()) {
            y.Include(series->ySpan().low);
            y.Include(series->ySpan().high);
        }
    }
    FitAxis(*m_bottomAxis, x);
    FitAxis(*m_leftAxis, left);
    FitAxis(*m_rightAxis, right);
    // Qt lays out a changed tick count at its next pass of the event loop; a
    // picture taken before that would show the new range with the old ticks.
    if (QGraphicsLayout* chartLayout = layout()) chartLayout->activate();
    m_marks->Place();
    m_shade->Place();
    m_fitEnd = m_clock();
    m_fitPause = std::max<qint64>(kFitInterval, (kFitShare - 1) * (m_fitEnd - start));
}

} // namespace modal::ui
