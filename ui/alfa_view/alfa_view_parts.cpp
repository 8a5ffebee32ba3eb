/*
 * Builds the alfa view's charts and fits their axes to the values drawn, and turns a verdict's
 * passing alfas into one line of text. The window calls NewViewChart and NamedLine while it builds
 * its charts, and calls the fitting functions on each redraw; Median supplies the cap that
 * FitFinite applies to Ms.
 */
#include "ui/alfa_view/alfa_view_parts.h"

#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/core/log_format.h"
#include "model/verdict/alfa_view_verdict.h"
#include "ui/alfa_view/alfa_view_window.h"
#include "ui/charts/chart_style.h"

namespace modal::ui {

QChart* NewViewChart(const QString& title)
{
    auto* chart = new QChart;
    StyleChart(*chart);
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    return chart;
}

QLineSeries* NamedLine(QLineSeries* line, const char* name)
{
    line->setObjectName(QString::fromLatin1(name));
    return line;
}

void FitFinite(QValueAxis& axis, const QList<QPointF>& a, const QList<QPointF>& b, double cap)
{
    double low = INFINITY, high = -INFINITY;
    for (const QList<QPointF>* list : {&a, &b}) {
        for (const QPointF& p : *list) {
            // Values beyond cap in magnitude are left out, so one runaway point near the boundary
            // cannot stretch the axis: with a cap of 200, a gain margin of 1e6 dB is ignored.
            if (std::isfinite(p.y()) && std::fabs(p.y()) <= cap) {
                low = std::min(low, p.y());
                high = std::max(high, p.y());
            }
        }
    }
    FitAxis(axis, {low, high}, 5);
}

void FitDecades(QLogValueAxis& axis, const QList<QPointF>& points)
{
    double low = INFINITY, high = 0;
    for (const QPointF& p : points) {
        if (std::isfinite(p.y()) && p.y() > 0) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    if (!(high > 0)) {
        low = 0.1;
        high = 1;
    }
    // Rounds outward to whole powers of ten: values from 0.003 to 0.4 give 0.001 to 1.
    const double from = std::pow(10, std::floor(std::log10(low)));
    const double to = std::pow(10, std::ceil(std::log10(high)));
    // When every value lies on one power of ten, from equals to (all values 1 give 1 and 1), so
    // one decade is added above, giving 1 to 10.
    axis.setRange(from, to > from ? to : from * 10);
}

double Median(const QList<QPointF>& points)
{
    std::vector<double> ys;
    for (const QPointF& p : points) {
        if (std::isfinite(p.y())) ys.push_back(p.y());
    }
    if (ys.empty()) return 1;
    // nth_element only places the middle element; with an even count it takes the upper of the two
    // middle values, with no averaging (of 4 values, the third smallest).
    std::nth_element(ys.begin(), ys.begin() + ys.size() / 2, ys.end());
    return ys[ys.size() / 2];
}

QString PassingText(const AlfaViewVerdict& verdict)
{
    const auto number = [](float alfa) { return QString::fromStdString(ShortestText(alfa)); };
    QStringList spans;
    for (const AlfaSpan& span : verdict.spans)
        spans << (span.from == span.to ? number(span.from) : number(span.from) + QStringLiteral("–") + number(span.to));
    QString text = spans.isEmpty()
        ? AlfaViewWindow::tr("Требования не выполнены ни при одном alfa вида")
        : AlfaViewWindow::tr("Требования выполнены при alfa: %1").arg(spans.join(QStringLiteral(", ")));
    if (verdict.withoutE) text += AlfaViewWindow::tr(" (кроме e_max: e дает только расчет)");
    return text;
}

} // namespace modal::ui
