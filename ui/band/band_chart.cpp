#include "ui/band/band_chart.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

#include "ui/charts/chart_style.h"
#include "ui/charts/result_chart.h"

namespace modal::ui {

namespace {

// The largest value a curve reaches, for the axis that holds it.
double Top(const BandCurves& curves, std::optional<float> BandCurvePoint::*field)
{
    double top = 0;
    for (const BandCurvePoint& p : curves.points) {
        if (p.*field) top = std::max(top, static_cast<double>(*(p.*field)));
    }
    return top;
}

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
    auto* area = new QAreaSeries(Line(curves, upper), Line(curves, lower));
    QColor tint = color;
    tint.setAlpha(60);
    area->setBrush(tint);
    area->setPen(QPen(tint, 1));
    return area;
}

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
    auto* x = new QValueAxis;
    auto* left = new QValueAxis;
    auto* right = new QValueAxis;
    x->setTitleText(QStringLiteral("alfa"));
    left->setTitleText(QStringLiteral("e"));
    right->setTitleText(QStringLiteral("|u|"));
    addAxis(x, Qt::AlignBottom);
    addAxis(left, Qt::AlignLeft);
    addAxis(right, Qt::AlignRight);

    double first = 0, last = 1;
    if (!curves.points.empty()) {
        first = curves.points.front().alfa;
        last = curves.points.back().alfa;
    }
    if (!(last > first)) {
        first -= 0.5;
        last += 0.5;
    }
    // Round ends and a tick count that follows the round step: labels such
    // as 1.33333 come from a range split into a fixed number of ticks.
    FitAxis(*x, {first, last});
    const double eTop = std::max(Top(curves, &BandCurvePoint::eMax), 1e-6) * 1.05;
    const double uTop = std::max({Top(curves, &BandCurvePoint::umaxMax), static_cast<double>(curves.u0), 1e-6}) * 1.05;
    FitAxis(*left, {0, eTop});
    FitAxis(*right, {0, uTop});

    QAreaSeries* eBand = Envelope(curves, &BandCurvePoint::eMin, &BandCurvePoint::eMax, kBlue);
    eBand->setName(tr("e по допускам"));
    Attach(*this, eBand, x, left);
    QAreaSeries* uBand = Envelope(curves, &BandCurvePoint::umaxMin, &BandCurvePoint::umaxMax, kGreen);
    uBand->setName(tr("max|u| по допускам"));
    Attach(*this, uBand, x, right);

    QLineSeries* e = Line(curves, &BandCurvePoint::eNominal);
    e->setName(QStringLiteral("e"));
    e->setPen(QPen(kBlue, 2));
    Attach(*this, e, x, left);
    QLineSeries* u = Line(curves, &BandCurvePoint::umaxNominal);
    u->setName(QStringLiteral("max|u|"));
    u->setPen(QPen(kGreen, 2));
    Attach(*this, u, x, right);

    auto* u0 = new QLineSeries;
    u0->setName(QStringLiteral("u0"));
    u0->append(first, curves.u0);
    u0->append(last, curves.u0);
    u0->setPen(QPen(kRed, 2));
    Attach(*this, u0, x, right);

    if (curves.alfaOpt) {
        auto* opt = new QLineSeries;
        opt->setName(tr("alfa опт"));
        opt->append(*curves.alfaOpt, 0);
        opt->append(*curves.alfaOpt, eTop);
        opt->setPen(QPen(Qt::black, 2, Qt::DashLine));
        Attach(*this, opt, x, left);
    }
}

} // namespace modal::ui
