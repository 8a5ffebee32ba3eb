/*
 * Draws the sampled loop's set-point response on one time axis and two value axes: q on the left
 * and u on the right. The constructor creates all eight line series once and gives each an object
 * name, which series() uses to find them. Show clears the series and refills them, thinned to the
 * plot's pixel columns. It then fits each axis to bounds gathered from the data, the set point and
 * the ±u0 limits. Clear empties every series and resets the axes to default ranges, which is what
 * a chart without a sampled response shows.
 */
#include "ui/implementation/sampled_response_chart.h"

#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

#include "ui/charts/chart_style.h"
#include "ui/charts/design_check_chart.h"

namespace modal::ui {

namespace {

const QColor kLightGreen(0x60, 0xC0, 0x60);

QLineSeries* Named(QLineSeries* line, const char* objectName)
{
    line->setObjectName(QString::fromLatin1(objectName));
    return line;
}

// The held values as steps, each from its sample to the next (the last to
// tEnd), while there are fewer samples than pixel columns; above that a step
// is narrower than a pixel and the column's extremes show the same.
QList<QPointF> Held(const std::vector<double>& t, const std::vector<double>& v, double tEnd, int columns)
{
    // With more samples than pixel columns, each column's extremes are drawn in place of steps.
    if (t.size() > static_cast<std::size_t>(columns)) return ThinToColumns(t, v, 0, tEnd, columns);
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(2 * t.size()));
    // Each sample gives two points, so the value holds until the next sample: t={0,0.1}, v={1,2}
    // and tEnd=0.5 give (0,1), (0.1,1), (0.1,2), (0.5,2).
    for (std::size_t k = 0; k < t.size(); ++k) {
        points.append(QPointF(t[k], v[k]));
        points.append(QPointF(k + 1 < t.size() ? t[k + 1] : tEnd, v[k]));
    }
    return points;
}

} // namespace

SampledResponseChart::SampledResponseChart()
    : m_timeAxis(MakeValueAxis(tr("t, с"), AxisGrid::Light)),
      m_qAxis(MakeValueAxis(QStringLiteral("q"), AxisGrid::Light)),
      m_uAxis(MakeValueAxis(QStringLiteral("u"), AxisGrid::Light))
{
    StyleChart(*this);
    setMargins(QMargins(0, 0, 0, 0));
    // Beside the plot: eight entries in a row under it would not fit a narrow chart.
    legend()->setAlignment(Qt::AlignRight);
    addAxis(m_timeAxis, Qt::AlignBottom);
    addAxis(m_qAxis, Qt::AlignLeft);
    addAxis(m_uAxis, Qt::AlignRight);
    // Every line shares the time axis and attaches to the value axis it is given.
    const auto add = [this](QLineSeries* line, QValueAxis* y) { AddSeries(*this, *line, *m_timeAxis, *y); };
    add(Named(NewLine(tr("уставка"), Qt::darkGray, 1, Qt::DashLine), "setPoint"), m_qAxis);
    add(Named(NewLine(QStringLiteral("±u0"), kRed, 1, Qt::DashLine), "u0High"), m_uAxis);
    // The lower limit has no name, and its legend marker is hidden below, so ±u0 appears once in
    // the legend.
    add(Named(NewLine(QString(), kRed, 1, Qt::DashLine), "u0Low"), m_uAxis);
    add(Named(NewLine(tr("q(t) непрерывный"), Qt::darkGray, 1, Qt::SolidLine), "qContinuous"), m_qAxis);
    add(Named(NewLine(tr("u(t) непрерывный"), kLightGreen, 1, Qt::SolidLine), "uContinuous"), m_uAxis);
    add(Named(NewLine(QStringLiteral("u[k]"), kLightGreen, 1, Qt::DashLine), "u"), m_uAxis);
    add(Named(NewLine(QStringLiteral("sat(u[k])"), kGreen, 1.5, Qt::SolidLine), "uApplied"), m_uAxis);
    add(Named(NewLine(QStringLiteral("q[k]"), kBlue, 2, Qt::SolidLine), "q"), m_qAxis);
    for (QLegendMarker* marker : legend()->markers(series(QStringLiteral("u0Low"))))
        marker->setVisible(false);
    // Clear sets the starting axis ranges while the series are still empty.
    Clear();
}

QLineSeries* SampledResponseChart::series(const QString& name) const
{
    for (QAbstractSeries* s : QChart::series()) {
        // Returns nullptr when no series has the name.
        if (s->objectName() == name) return qobject_cast<QLineSeries*>(s);
    }
    return nullptr;
}

void SampledResponseChart::Clear()
{
    // Every series was created as a QLineSeries in the constructor, so the cast does not give null
    // here.
    for (QAbstractSeries* s : QChart::series())
        qobject_cast<QLineSeries*>(s)->clear();
    FitAxis(*m_timeAxis, {0, 1});
    FitAxis(*m_qAxis, {0, 1});
    FitAxis(*m_uAxis, {-1, 1});
}

void SampledResponseChart::Show(
    const TModelParams& params, const SampledResponse* sampled, const IdealResponse* continuous, int columns)
{
    Clear();
    // A null or empty sampled response leaves the chart as Clear left it.
    if (sampled == nullptr || sampled->t.empty()) return;
    columns = std::max(1, columns);
    // The lines run to the later of the last sample and tfinite, so every line spans the same time
    // range.
    const double tEnd = std::max<double>(sampled->t.back(), params.tfinite);
    // q is drawn through its samples; only u and sat(u) are drawn as held steps.
    series(QStringLiteral("q"))->replace(ThinToColumns(sampled->t, sampled->q, 0, tEnd, columns));
    series(QStringLiteral("u"))->replace(Held(sampled->t, sampled->u, tEnd, columns));
    series(QStringLiteral("uApplied"))->replace(Held(sampled->t, sampled->uApplied, tEnd, columns));
    AxisBounds q, u;
    const double x1 = params.x1;
    const double u0 = params.u0;
    // The q axis always takes in 0 and the set point, and the u axis both limits, so the reference
    // lines stay in view.
    for (const double v : {0.0, x1})
        q.Include(v);
    for (const double v : {u0, -u0})
        u.Include(v);
    for (const double v : sampled->q)
        q.Include(v);
    for (const double v : sampled->u)
        u.Include(v);
    // The continuous curves are drawn only when that response is valid and has points.
    if (continuous != nullptr && continuous->valid && !continuous->t.empty()) {
        // The continuous response is of a unit step; the sampled one of x1.
        std::vector<double> qc(continuous->q), uc(continuous->u);
        for (double& v : qc)
            v *= x1;
        for (double& v : uc)
            v *= x1;
        series(QStringLiteral("qContinuous"))->replace(ThinToColumns(continuous->t, qc, 0, tEnd, columns));
        series(QStringLiteral("uContinuous"))->replace(ThinToColumns(continuous->t, uc, 0, tEnd, columns));
        for (const double v : qc)
            q.Include(v);
        for (const double v : uc)
            u.Include(v);
    }
    // The set point and the limits are horizontal lines across the whole time range.
    series(QStringLiteral("setPoint"))->replace({QPointF(0, x1), QPointF(tEnd, x1)});
    series(QStringLiteral("u0High"))->replace({QPointF(0, u0), QPointF(tEnd, u0)});
    series(QStringLiteral("u0Low"))->replace({QPointF(0, -u0), QPointF(tEnd, -u0)});
    FitAxis(*m_timeAxis, {0, tEnd});
    FitAxis(*m_qAxis, q);
    FitAxis(*m_uAxis, u);
}

} // namespace modal::ui
