#pragma once

// The band a curve, or a family of curves, sweeps through: in each pixel
// column of a plot the lowest and the highest value any of them takes
// there. A noisy or crowded curve drawn as this band in a light tint leaves
// the lines drawn over it readable, and still shows every peak.

#include <QList>
#include <QPointF>

#include <vector>

class QAreaSeries;
class QColor;

namespace modal::ui {

class ColumnEnvelope {
public:
    // Columns of equal width over [x0, x1]; at least one.
    ColumnEnvelope(double x0, double x1, int columns);

    // Takes the points of y(x); a value that is not finite is left out.
    void Add(const std::vector<float>& x, const std::vector<float>& y);

    // The band's edges at the middle of each column a value fell into.
    QList<QPointF> Lower() const;
    QList<QPointF> Upper() const;

private:
    QList<QPointF> Edge(const std::vector<double>& values) const;

    double m_x0;
    double m_width;
    std::vector<double> m_low;
    std::vector<double> m_high;
};

// The opacity of a band's tint: light enough that the lines over it keep
// their contrast.
inline constexpr int kLightBand = 70;

// An empty band filled and outlined in a tint of the colour.
QAreaSeries* NewBand(const QString& name, const QColor& color, int alpha = kLightBand);

// Puts the envelope's edges into the band.
void ShowBand(QAreaSeries& band, const ColumnEnvelope& envelope);

} // namespace modal::ui
