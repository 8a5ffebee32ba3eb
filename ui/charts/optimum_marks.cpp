#include "ui/charts/optimum_marks.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QValueAxis>

#include "model/core/log_format.h"
#include "ui/charts/chart_style.h"

namespace modal::ui {

namespace {

const QColor kMarkColor{0x40, 0x40, 0x40};

} // namespace

OptimumMarks::OptimumMarks(QChart& chart, QValueAxis& x, QValueAxis& y)
    : QObject(&chart), m_chart(chart), m_x(x), m_y(y)
{
    setObjectName(QStringLiteral("optimumMarks"));
}

void OptimumMarks::Show(const SweepFindings& findings)
{
    Clear();
    // Without an improved run the sweep names no optimum, and alfa* holds
    // no run's alfa.
    if (!findings.improved) return;
    const float opt = findings.AlfaOpt();
    Add(opt, tr("alfaопт"));
    if (findings.alfaBest != opt) Add(findings.alfaBest, QStringLiteral("alfa*"));
    const float limit = findings.LimitAlfa();
    if (findings.exceeded && limit != opt && limit != findings.alfaBest) Add(limit, QStringLiteral("alfa**"));
    Place();
}

void OptimumMarks::Add(float alfa, const QString& name)
{
    QLineSeries* line = NewLine(name, kMarkColor, 1, Qt::SolidLine);
    line->setObjectName(QStringLiteral("mark ") + name);
    AddSeries(m_chart, *line, m_x, m_y);
    const QString label = name + QLatin1Char('=') + QString::fromStdString(ShortestText(alfa));
    auto* text = new QGraphicsSimpleTextItem(label, &m_chart);
    text->setBrush(kMarkColor);
    // Above the lines of the series.
    text->setZValue(100);
    m_marks.push_back(Mark{alfa, label, line, text});
}

void OptimumMarks::Clear()
{
    for (Mark& mark : m_marks) {
        m_chart.removeSeries(mark.line);
        delete mark.line;
        delete mark.text;
    }
    m_marks.clear();
}

void OptimumMarks::Place()
{
    for (std::size_t i = 0; i < m_marks.size(); ++i) {
        Mark& mark = m_marks[i];
        const QList<QPointF> ends{QPointF(mark.alfa, m_y.min()), QPointF(mark.alfa, m_y.max())};
        if (mark.line->points() != ends) mark.line->replace(ends);
        // Labels are stacked one under another so that close alfas stay readable.
        const QPointF top = m_chart.mapToPosition(ends.back(), mark.line);
        const QFontMetricsF metrics(mark.text->font());
        // Right of the line, or left of it where the plot ends first.
        const qreal width = metrics.horizontalAdvance(mark.text->text());
        const qreal x = top.x() + 3 + width <= m_chart.plotArea().right() ? top.x() + 3 : top.x() - 3 - width;
        mark.text->setPos(x, top.y() + 2 + qreal(i) * metrics.height());
    }
}

} // namespace modal::ui
