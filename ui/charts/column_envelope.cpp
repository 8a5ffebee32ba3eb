/*
 * Keeps, for each equal-width column of an x range, the lowest and highest y of every curve added.
 * It then gives one point per filled column, at its centre, to the lower and upper lines of a
 * shaded area series.
 */
#include "ui/charts/column_envelope.h"

#include <QAreaSeries>
#include <QColor>
#include <QLineSeries>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace modal::ui {

// With x0 = 0, x1 = 10 and 5 columns, each column is 2 wide. A reversed or empty range gets width
// 1, and fewer than one column becomes one.
ColumnEnvelope::ColumnEnvelope(double x0, double x1, int columns)
    : m_x0(x0), m_width(x1 > x0 ? (x1 - x0) / std::max(columns, 1) : 1),
      m_low(static_cast<std::size_t>(std::max(columns, 1)), std::numeric_limits<double>::infinity()),
      m_high(m_low.size(), -std::numeric_limits<double>::infinity())
{
}

void ColumnEnvelope::Add(const std::vector<float>& x, const std::vector<float>& y)
{
    const std::size_t n = std::min(x.size(), y.size());
    const double last = static_cast<double>(m_low.size() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(y[i]) || !std::isfinite(x[i])) continue;
        // Points outside the range land in the end columns: in the example above, x = 10 gives 5,
        // clamped to 4.
        const auto column = static_cast<std::size_t>(std::clamp(std::floor((x[i] - m_x0) / m_width), 0.0, last));
        m_low[column] = std::min(m_low[column], double(y[i]));
        m_high[column] = std::max(m_high[column], double(y[i]));
    }
}

QList<QPointF> ColumnEnvelope::Edge(const std::vector<double>& values) const
{
    QList<QPointF> edge;
    for (std::size_t c = 0; c < values.size(); ++c) {
        // A column that no point reached keeps low +infinity above high -infinity, so both edges
        // leave it out.
        if (m_low[c] <= m_high[c]) edge.append(QPointF(m_x0 + (double(c) + 0.5) * m_width, values[c]));
    }
    return edge;
}

QList<QPointF> ColumnEnvelope::Lower() const
{
    return Edge(m_low);
}

QList<QPointF> ColumnEnvelope::Upper() const
{
    return Edge(m_high);
}

QAreaSeries* NewBand(const QString& name, const QColor& color, int alpha)
{
    auto* band = new QAreaSeries(new QLineSeries, new QLineSeries);
    band->setName(name);
    QColor tint = color;
    tint.setAlpha(alpha);
    band->setBrush(tint);
    band->setPen(QPen(tint, 1));
    return band;
}

void ShowBand(QAreaSeries& band, const ColumnEnvelope& envelope)
{
    band.upperSeries()->replace(envelope.Upper());
    band.lowerSeries()->replace(envelope.Lower());
}

} // namespace modal::ui
