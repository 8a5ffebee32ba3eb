/*
 * Draws the step responses of a family of plants at one alfa. ShowFamily clears the earlier
 * series, fits the three axes to every finite sample, builds column envelopes as shaded bands,
 * then adds one thinned q and u line pair per plant and applies the visibility choice. m_q and m_u
 * are indexed by place in the family, with null for a plant without a response. ShowAllCurves
 * relies on that indexing and on m_nominal and m_uNominalBand, both set during ShowFamily. The
 * nominal plant's lines are added last so they are drawn on top, and its u gets a darker band of
 * its own.
 */
#include "ui/band/band_family.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "ui/charts/chart_style.h"
#include "ui/charts/column_envelope.h"
#include "ui/charts/design_check_chart.h"
#include "ui/charts/result_chart.h"

namespace modal::ui {

namespace {

// A plant's curve in a light tint, so that the nominal one shows over the family.
QColor Tint(const QColor& color)
{
    QColor tint = color;
    // An alpha of 90 out of 255 keeps overlapping plant lines distinguishable from the
    // full-strength nominal line.
    tint.setAlpha(90);
    return tint;
}

} // namespace

// The axes are created once here and kept for the chart's lifetime; only series are replaced
// between families.
BandFamilyChart::BandFamilyChart() : m_timeAxis(new QValueAxis), m_qAxis(new QValueAxis), m_uAxis(new QValueAxis)
{
    // A legend would list every plant; the title says which curve is which.
    legend()->hide();
    setTitle(tr("q(t) и u(t) объектов; жирные — номинальный объект"));
    m_timeAxis->setTitleText(tr("t, с"));
    m_qAxis->setTitleText(QStringLiteral("q"));
    m_uAxis->setTitleText(QStringLiteral("u"));
    addAxis(m_timeAxis, Qt::AlignBottom);
    addAxis(m_qAxis, Qt::AlignLeft);
    addAxis(m_uAxis, Qt::AlignRight);
}

// Each series is removed from the chart before deletion. The band fields are nulled so that
// AddBands, ShowAllCurves and the band getters see no old bands.
void BandFamilyChart::Clear()
{
    for (QLineSeries* series : m_q) {
        if (series != nullptr) removeSeries(series), delete series;
    }
    for (QLineSeries* series : m_u) {
        if (series != nullptr) removeSeries(series), delete series;
    }
    m_q.clear();
    m_u.clear();
    for (QAreaSeries* band : {m_qBand, m_uBand, m_uNominalBand}) {
        if (band != nullptr) removeSeries(band), delete band;
    }
    m_qBand = m_uBand = m_uNominalBand = nullptr;
}

void BandFamilyChart::ShowFamily(
    const std::vector<std::optional<TResponse>>& family, std::optional<std::size_t> nominal, int columns)
{
    // Clearing first matters: AddCurves assigns m_q and m_u afresh, so old series not removed here
    // would stay in the chart with nothing pointing at them.
    Clear();
    m_nominal = nominal;
    FitAxes(family);
    // The time axis is fitted before span is read, so the envelopes and the thinning columns cover
    // the rounded time range from 0 to its maximum.
    const double span = m_timeAxis->max();
    AddBands(family, nominal, span, columns);
    AddCurves(family, nominal, span, columns);
    // New series are created visible, so the last checkbox state is applied to them again here.
    ShowAllCurves(m_allCurves);
}

void BandFamilyChart::FitAxes(const std::vector<std::optional<TResponse>>& family)
{
    // qLow and uLow start at 0, so both axes always include 0, and q's axis reaches at least 1.
    // uHigh starts at 0, so an all-zero u leaves uHigh equal to uLow.
    double tEnd = 0, qLow = 0, qHigh = 1, uLow = 0, uHigh = 0;
    for (const std::optional<TResponse>& response : family) {
        if (!response) continue;
        const TTrajectory& path = response->trajectory;
        // tEnd is the latest final time over all responses that have samples.
        if (path.size() != 0) tEnd = std::max(tEnd, static_cast<double>(path.t.back()));
        for (std::size_t i = 0; i < path.size(); ++i) {
            // Non-finite samples, such as those of a diverged run, are left out so they cannot
            // stretch the axes to infinity.
            if (std::isfinite(path.q[i]))
                qLow = std::min(qLow, double(path.q[i])), qHigh = std::max(qHigh, double(path.q[i]));
            if (std::isfinite(path.u[i]))
                uLow = std::min(uLow, double(path.u[i])), uHigh = std::max(uHigh, double(path.u[i]));
        }
    }
    // Round ends, and ticks at round numbers.
    FitAxis(*m_timeAxis, {0, tEnd > 0 ? tEnd : 1});
    // Adds 5 % headroom above the highest q: qLow -0.2 and qHigh 1.2 give a top of 1.27.
    FitAxis(*m_qAxis, {qLow, qHigh + 0.05 * (qHigh - qLow)});
    // When u never rises above its low, the range falls back to a unit height so the axis does not
    // collapse.
    FitAxis(*m_uAxis, {uLow, uHigh > uLow ? uHigh + 0.05 * (uHigh - uLow) : uLow + 1});
}

void BandFamilyChart::AddBands(
    const std::vector<std::optional<TResponse>>& family, std::optional<std::size_t> nominal, double span, int columns)
{
    // The family as two light bands, each plant's line hidden unless all
    // are asked for: hundreds of tinted lines make a solid block.
    ColumnEnvelope qBand(0, span, columns);
    // Both envelopes use the same 0..span range and column count as the thinned lines, so the
    // bands and lines line up column by column.
    ColumnEnvelope uBand(0, span, columns);
    for (const std::optional<TResponse>& response : family) {
        // A plant without a response adds nothing to either band.
        if (!response) continue;
        qBand.Add(response->trajectory.t, response->trajectory.q);
        uBand.Add(response->trajectory.t, response->trajectory.u);
    }
    m_qBand = NewBand(tr("q объектов"), kBlue);
    m_uBand = NewBand(tr("u объектов"), kGreen);
    m_qBand->setObjectName(QStringLiteral("qBand"));
    m_uBand->setObjectName(QStringLiteral("uBand"));
    ShowBand(*m_qBand, qBand);
    ShowBand(*m_uBand, uBand);
    // The nominal plant's own control carries the run's rounding noise: a
    // bold line of it is a block too, so it is a band of its own, darker.
    if (nominal && *nominal < family.size() && family[*nominal]) {
        ColumnEnvelope nominalBand(0, span, columns);
        nominalBand.Add(family[*nominal]->trajectory.t, family[*nominal]->trajectory.u);
        m_uNominalBand = NewBand(tr("u, номинальный объект"), kGreen, 200);
        m_uNominalBand->setObjectName(QStringLiteral("uNominalBand"));
        ShowBand(*m_uNominalBand, nominalBand);
    }
    // Added in this order, q then u then nominal u, so the nominal band draws over the family's u
    // band; a null nominal band is skipped.
    for (auto [band, axis] :
        {std::pair{m_qBand, m_qAxis}, std::pair{m_uBand, m_uAxis}, std::pair{m_uNominalBand, m_uAxis}}) {
        if (band == nullptr) continue;
        addSeries(band);
        band->attachAxis(m_timeAxis);
        band->attachAxis(axis);
    }
}

void BandFamilyChart::AddCurves(
    const std::vector<std::optional<TResponse>>& family, std::optional<std::size_t> nominal, double span, int columns)
{
    // The nominal plant is added last, so that it is drawn over the family.
    std::vector<std::size_t> order;
    for (std::size_t place = 0; place < family.size(); ++place) {
        // Comparing a size_t with an empty optional is always unequal, so with no nominal every
        // place is kept in its order.
        if (place != nominal) order.push_back(place);
    }
    // A nominal place beyond the family is dropped from the order entirely, so no lines are drawn
    // for it.
    if (nominal && *nominal < family.size()) order.push_back(*nominal);
    // Filled with nulls first, so a plant without a response keeps a null slot and the indices
    // stay aligned with the family.
    m_q.assign(family.size(), nullptr);
    m_u.assign(family.size(), nullptr);
    for (const std::size_t place : order) {
        if (family[place]) AddCurve(place, family[place]->trajectory, place == nominal, span, columns);
    }
}

void BandFamilyChart::AddCurve(std::size_t place, const TTrajectory& path, bool bold, double span, int columns)
{
    auto* q = new QLineSeries;
    auto* u = new QLineSeries;
    // Each column keeps its lowest and highest point, so no peak is lost.
    const QList<QPointF> qPoints = ThinToColumns(path.t, path.q, 0, span, columns);
    const QList<QPointF> uPoints = ThinToColumns(path.t, path.u, 0, span, columns);
    q->replace(qPoints);
    u->replace(uPoints);
    // The nominal curves get full colour and kNominalWidth; the other plants get the tint and
    // kPlantWidth.
    q->setPen(QPen(bold ? kBlue : Tint(kBlue), bold ? kNominalWidth : kPlantWidth));
    u->setPen(QPen(bold ? kGreen : Tint(kGreen), bold ? kNominalWidth : kPlantWidth));
    q->setName(bold ? tr("q, номинальный объект") : QStringLiteral("q"));
    u->setName(bold ? tr("u, номинальный объект") : QStringLiteral("u"));
    for (auto [series, axis] : {std::pair{q, m_qAxis}, std::pair{u, m_uAxis}}) {
        addSeries(series);
        series->attachAxis(m_timeAxis);
        series->attachAxis(axis);
    }
    m_q[place] = q;
    m_u[place] = u;
}

void BandFamilyChart::ShowAllCurves(bool all)
{
    m_allCurves = all;
    // A q line shows in all-curves mode or when it is the nominal plant's. The nominal u line
    // shows in band mode only when no nominal u band stands in for it.
    for (std::size_t place = 0; place < m_q.size(); ++place) {
        const bool nominal = place == m_nominal;
        if (m_q[place] != nullptr) m_q[place]->setVisible(all || nominal);
        if (m_u[place] != nullptr) m_u[place]->setVisible(all || (nominal && m_uNominalBand == nullptr));
    }
    // In all-curves mode the nominal's u line is visible, so its band is hidden.
    if (m_uNominalBand != nullptr) m_uNominalBand->setVisible(!all);
}

} // namespace modal::ui
