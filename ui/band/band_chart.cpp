/*
 * Builds the band view's chart from precomputed band curves. The three value axes are created and
 * fitted first. Then the tolerance envelopes and nominal lines are added, and after them the u0
 * limit and the optional optimum marker. Each curve field is picked by a member pointer into
 * BandCurvePoint, so one helper can draw any of the optional curves and skip points where that
 * field is empty. Series carrying e go on the left axis and series carrying |u| on the right. The
 * constructor passes its fitted alfa ends and e top on, so the limit lines span the data.
 */
#include "ui/band/band_chart.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <utility>

#include "ui/charts/chart_style.h"
#include "ui/charts/result_chart.h"

namespace modal::ui {

namespace {

// The largest value a curve reaches, for the axis that holds it.
double Top(const BandCurves& curves, std::optional<float> BandCurvePoint::*field)
{
    // Starts at zero, so a curve with no values, or only negative ones, gives a top of 0; the
    // constructor then lifts that to a small positive floor.
    double top = 0;
    for (const BandCurvePoint& p : curves.points) {
        if (p.*field) top = std::max(top, static_cast<double>(*(p.*field)));
    }
    return top;
}

// Points whose chosen field is empty are skipped rather than drawn as zero, so a gap in the data
// becomes a straight segment between its neighbours.
QLineSeries* Line(const BandCurves& curves, std::optional<float> BandCurvePoint::*field)
{
    auto* series = new QLineSeries;
    for (const BandCurvePoint& p : curves.points) {
        if (p.*field) series->append(p.alfa, *(p.*field));
    }
    return series;
}

// The envelope between two curves, shaded in a light tint of the curve's colour.
QAreaSeries* Envelope(const BandCurves& curves, std::optional<float> BandCurvePoint::*lower,
    std::optional<float> BandCurvePoint::*upper, const QColor& color)
{
    // QAreaSeries takes the upper boundary first, hence the order; the shading fills between the
    // two lines.
    auto* area = new QAreaSeries(Line(curves, upper), Line(curves, lower));
    QColor tint = color;
    // An alpha of 60 out of 255 keeps the envelope light, so the nominal line added later stands
    // out over it.
    tint.setAlpha(60);
    area->setBrush(tint);
    area->setPen(QPen(tint, 1));
    return area;
}

// The ends of the alfa axis: the curves' first and last alfa, half a unit
// either side of a single one.
std::pair<double, double> AlfaEnds(const BandCurves& curves)
{
    // With no points the axis falls back to 0..1.
    double first = 0, last = 1;
    if (!curves.points.empty()) {
        first = curves.points.front().alfa;
        last = curves.points.back().alfa;
    }
    // The negated test covers a single point, equal or reversed ends, and NaN ends alike. For
    // example, one point at alfa 2 gives 1.5..2.5, so the axis never has zero width.
    if (!(last > first)) {
        first -= 0.5;
        last += 0.5;
    }
    return {first, last};
}

// The series is added before the axes are attached, as Qt Charts needs the series to belong to the
// chart first.
void Attach(QChart& chart, QAbstractSeries* series, QValueAxis* x, QValueAxis* y)
{
    chart.addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

BandChart::BandChart(const BandCurves& curves)
{
    legend()->setAlignment(Qt::AlignBottom);
    // The axes are created without parents; addAxis below hands them to the chart.
    const Axes axes{new QValueAxis, new QValueAxis, new QValueAxis};
    axes.x->setTitleText(QStringLiteral("alfa"));
    axes.left->setTitleText(QStringLiteral("e"));
    axes.right->setTitleText(QStringLiteral("|u|"));
    addAxis(axes.x, Qt::AlignBottom);
    addAxis(axes.left, Qt::AlignLeft);
    addAxis(axes.right, Qt::AlignRight);

    const auto [first, last] = AlfaEnds(curves);
    // Round ends and a tick count that follows the round step: labels such
    // as 1.33333 come from a range split into a fixed number of ticks.
    FitAxis(*axes.x, {first, last});
    // The 1e-6 floor keeps the axis from collapsing to 0..0 when no eMax is above zero. The factor
    // 1.05 leaves 5 % headroom: an eMax of 2 gives a top of 2.1.
    const double eTop = std::max(Top(curves, &BandCurvePoint::eMax), 1e-6) * 1.05;
    // The right axis also holds the u0 line, so u0 takes part in its top even when every umaxMax
    // lies below it. For example, umaxMax 3 and u0 4 give 4.2.
    const double uTop = std::max({Top(curves, &BandCurvePoint::umaxMax), static_cast<double>(curves.u0), 1e-6}) * 1.05;
    FitAxis(*axes.left, {0, eTop});
    FitAxis(*axes.right, {0, uTop});

    // Envelopes go in before the lines and the limits, so the lines are drawn over the shading.
    AddCurves(curves, axes);
    AddLimits(curves, axes, first, last, eTop);
}

void BandChart::AddCurves(const BandCurves& curves, const Axes& axes)
{
    // Lower and upper are given to Envelope in that order, and Envelope passes them swapped to
    // QAreaSeries.
    QAreaSeries* eBand = Envelope(curves, &BandCurvePoint::eMin, &BandCurvePoint::eMax, kBlue);
    eBand->setName(tr("e по допускам"));
    Attach(*this, eBand, axes.x, axes.left);
    QAreaSeries* uBand = Envelope(curves, &BandCurvePoint::umaxMin, &BandCurvePoint::umaxMax, kGreen);
    uBand->setName(tr("max|u| по допускам"));
    Attach(*this, uBand, axes.x, axes.right);

    QLineSeries* e = Line(curves, &BandCurvePoint::eNominal);
    e->setName(QStringLiteral("e"));
    e->setPen(QPen(kBlue, 2));
    Attach(*this, e, axes.x, axes.left);
    QLineSeries* u = Line(curves, &BandCurvePoint::umaxNominal);
    u->setName(QStringLiteral("max|u|"));
    u->setPen(QPen(kGreen, 2));
    Attach(*this, u, axes.x, axes.right);
}

void BandChart::AddLimits(const BandCurves& curves, const Axes& axes, double first, double last, double eTop)
{
    auto* u0 = new QLineSeries;
    u0->setName(QStringLiteral("u0"));
    // A horizontal line at u0 across the whole alfa range, on the right axis because it bounds
    // |u|.
    u0->append(first, curves.u0);
    u0->append(last, curves.u0);
    u0->setPen(QPen(kRed, 2));
    Attach(*this, u0, axes.x, axes.right);

    // Drawn only when the curves carry an optimum, running from 0 up to the e data's top on the
    // left axis.
    if (curves.alfaOpt) {
        auto* opt = new QLineSeries;
        opt->setName(tr("alfa опт"));
        opt->append(*curves.alfaOpt, 0);
        opt->append(*curves.alfaOpt, eTop);
        opt->setPen(QPen(Qt::black, 2, Qt::DashLine));
        Attach(*this, opt, axes.x, axes.left);
    }
}

} // namespace modal::ui
