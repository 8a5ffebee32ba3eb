#include "ui/charts/passing_shade.h"

#include <QBrush>
#include <QChart>
#include <QGraphicsRectItem>
#include <QPen>
#include <QValueAxis>

#include <algorithm>

namespace modal::ui {

namespace {

// A light green that leaves the curves and the grid readable through it.
const QColor kPassColor{0x4c, 0xaf, 0x50, 0x40};
// Over the plot's background, under its grid lines and the series.
constexpr qreal kBandZ = 1.5;
constexpr qreal kMinWidth = 2; // px, so that a lone passing alfa shows

} // namespace

PassingShade::PassingShade(QChart& chart, QValueAxis& x, QValueAxis& y)
    : QObject(&chart), m_chart(chart), m_x(x), m_y(y)
{
    setObjectName(QStringLiteral("passingShade"));
}

void PassingShade::Show(const std::vector<float>& alfas, const std::vector<bool>& pass)
{
    Clear();
    std::vector<std::pair<float, bool>> sorted;
    for (std::size_t i = 0; i < alfas.size() && i < pass.size(); ++i)
        sorted.emplace_back(alfas[i], pass[i]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool open = false;
    for (const auto& [alfa, passes] : sorted) {
        if (passes && open) {
            m_spans.back().second = alfa;
        } else if (passes) {
            m_spans.emplace_back(alfa, alfa);
        }
        open = passes;
    }
    for (std::size_t i = 0; i < m_spans.size(); ++i) {
        auto* band = new QGraphicsRectItem(&m_chart);
        band->setPen(Qt::NoPen);
        band->setBrush(kPassColor);
        band->setZValue(kBandZ);
        m_bands.push_back(band);
    }
    Place();
}

void PassingShade::Clear()
{
    for (QGraphicsRectItem* band : m_bands)
        delete band;
    m_bands.clear();
    m_spans.clear();
}

void PassingShade::Place()
{
    const QRectF plot = m_chart.plotArea();
    const double range = m_x.max() - m_x.min();
    if (!(range > 0)) return;
    // The bottom axis is linear: alfa maps to the plot's width directly.
    const auto at = [&](float alfa) { return plot.left() + (double(alfa) - m_x.min()) / range * plot.width(); };
    for (std::size_t i = 0; i < m_bands.size(); ++i) {
        const qreal low = at(m_spans[i].first);
        const qreal high = at(m_spans[i].second);
        const qreal left = std::clamp(std::min(low, (low + high - kMinWidth) / 2), plot.left(), plot.right());
        const qreal right = std::clamp(std::max(high, (low + high + kMinWidth) / 2), plot.left(), plot.right());
        m_bands[i]->setRect(QRectF(left, plot.top(), right - left, plot.height()));
    }
}

} // namespace modal::ui
