/*
 * Turns the report's content into pages. Pages keeps a vertical cursor m_y, in device units from
 * the top of the printable area. Each Title, Heading, Line, Table or Chart call asks Need for its
 * height, draws at the cursor and moves the cursor down. When the next piece would cross Bottom,
 * NewPage writes the footer of the page being left, starts a new writer page and resets the
 * cursor; Finish writes the last footer. Charts drawn through Draw also record their page and
 * their box on the paper in millimetres when a places list is given.
 */
#include "ui/report/report_pages.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include "model/core/log_format.h"

namespace modal::ui::report_layout {

double Mm(double mm)
{
    // Millimetres to device units at kDpi dots per inch: 25.4 mm gives 300 units, and the 15 mm
    // margin gives about 177.
    return mm * kDpi / 25.4;
}

QString Q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QString Q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A text of the report in the language installed, the window's.
QString T(const char* source)
{
    return QCoreApplication::translate(text::kContext, source);
}

QString F(const char* format, double value)
{
    // Formats a single number with a printf-style format through FormatLogLine and wraps the
    // result as a QString.
    return Q(FormatLogLine(format, {value}));
}

ChartSpec TimeResponseChart(const QString& title)
{
    ChartSpec chart;
    chart.title = title;
    chart.xTitle = T(text::kAxisTime);
    chart.yTitle = T(text::kLegendQ);
    chart.y2Title = T(text::kLegendU);
    return chart;
}

Pages::Pages(QPdfWriter& writer, QPainter& painter, int total, QString footer, std::vector<ReportFigurePlace>* places)
    : m_writer(writer), m_painter(painter), m_total(total), m_footer(std::move(footer)), m_places(places)
{
    m_body.setFamily(QStringLiteral("DejaVu Sans"));
    m_body.setPointSizeF(9);
    m_mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    m_mono.setPointSizeF(7.5);
    // Letters as typed: with ligatures "fi" of tfinite (and of every English
    // "file") would read back as one glyph, and a search would miss them.
    m_body.setLetterSpacing(QFont::AbsoluteSpacing, 0.01);
    m_body.setStyleStrategy(QFont::PreferNoShaping);
    // The small and heading fonts copy the body after its spacing and shaping are set, so they
    // keep their letters unjoined too.
    m_small = m_body;
    m_small.setPointSizeF(7.5);
    m_heading = m_body;
    m_heading.setPointSizeF(12);
    m_heading.setBold(true);
    m_painter.setFont(m_body);
}

double Pages::width() const
{
    return m_writer.width();
}

void Pages::Title(const QString& title)
{
    QFont font = m_heading;
    font.setPointSizeF(15);
    Block(title, font, Mm(2));
}

void Pages::Heading(const QString& heading)
{
    // The space before a heading is added before the check, so it counts toward the 40 mm that
    // must remain.
    m_y += Mm(3);
    Need(Mm(40)); // never a heading alone at the foot of a page
    Block(heading, m_heading, Mm(1.5));
}

void Pages::SubHeading(const QString& heading)
{
    QFont font = m_body;
    font.setBold(true);
    Need(Mm(30));
    Block(heading, font, Mm(1));
}

void Pages::Chart(const char* id, const ChartSpec& chart, double heightMm)
{
    Need(Mm(heightMm));
    m_painter.setFont(m_small);
    Draw(id, QRectF(0, m_y, width(), Mm(heightMm)), chart);
    m_y += Mm(heightMm + 2);
}

void Pages::Charts(
    const char* leftId, const ChartSpec& left, const char* rightId, const ChartSpec& right, double heightMm)
{
    Need(Mm(heightMm));
    m_painter.setFont(m_small);
    // Two charts share the width with a 6 mm gutter: on the 180 mm wide area that A4 leaves with
    // 15 mm margins, each chart gets 87 mm.
    const double half = (width() - Mm(6)) / 2;
    Draw(leftId, QRectF(0, m_y, half, Mm(heightMm)), left);
    Draw(rightId, QRectF(half + Mm(6), m_y, half, Mm(heightMm)), right);
    m_y += Mm(heightMm + 2);
}

void Pages::Table(const QVector<QStringList>& rows, const QVector<double>& columnsMm)
{
    const QFontMetricsF metrics(m_body, &m_writer);
    // Rows are a quarter taller than a line of the body font. Each row is checked on its own, so a
    // long table breaks between rows and its header is not repeated on the next page.
    const double row = metrics.height() * 1.25;
    for (int r = 0; r < rows.size(); ++r) {
        Need(row);
        QFont font = m_body;
        font.setBold(r == 0);
        m_painter.setFont(font);
        double x = 0;
        // Cells beyond the given column widths are not drawn.
        for (int c = 0; c < rows[r].size() && c < columnsMm.size(); ++c) {
            m_painter.drawText(QRectF(x, m_y, Mm(columnsMm[c]), row), Qt::AlignLeft | Qt::AlignVCenter, rows[r][c]);
            x += Mm(columnsMm[c]);
        }
        if (r == 0) {
            QPen pen(Qt::black);
            pen.setWidthF(Mm(0.2));
            m_painter.setPen(pen);
            // Only the first row gets a rule under it, across the summed widths of the columns it
            // filled; the pen goes back to plain black after.
            m_painter.drawLine(QPointF(0, m_y + row), QPointF(x, m_y + row));
            m_painter.setPen(Qt::black);
        }
        m_y += row;
    }
    m_y += Mm(1);
}

void Pages::NewPage()
{
    // The footer is drawn before the page is left, while m_page is still that page's number.
    Footer();
    m_writer.newPage();
    ++m_page;
    m_y = 0;
}

void Pages::Draw(const char* id, const QRectF& rect, const ChartSpec& chart)
{
    DrawChart(m_painter, rect, chart);
    if (m_places == nullptr) return;
    // Device units go back to millimetres, and the margin is added because the painter's origin
    // sits inside it, so places hold positions on the paper.
    const double mm = 25.4 / kDpi;
    m_places->push_back(
        {id, m_page, kMarginMm + rect.x() * mm, kMarginMm + rect.y() * mm, rect.width() * mm, rect.height() * mm});
}

double Pages::Bottom() const
{
    // Content stops 8 mm above the bottom of the printable area, leaving 3 mm above the 5 mm
    // footer band.
    return m_writer.height() - Mm(8);
}

void Pages::Need(double height)
{
    // At the top of a page nothing breaks, so an item taller than the page is drawn there and
    // overflows instead of starting another empty page.
    if (m_y > 0 && m_y + height > Bottom()) NewPage();
}

void Pages::Block(const QString& line, const QFont& font, double after, int wrap)
{
    m_painter.setFont(font);
    m_painter.setPen(Qt::black);
    const int flags = Qt::AlignLeft | wrap;
    // The height is measured in a box as wide as the page and effectively unbounded, with the same
    // flags, so the text fits the rectangle it is then drawn in.
    const QRectF bounds = m_painter.boundingRect(QRectF(0, 0, width(), 1e6), flags, line);
    Need(bounds.height());
    m_painter.drawText(QRectF(0, m_y, width(), bounds.height()), flags, line);
    m_y += bounds.height() + after;
}

void Pages::Footer()
{
    m_painter.setFont(m_small);
    m_painter.setPen(kGrey);
    const QRectF area(0, m_writer.height() - Mm(5), width(), Mm(5));
    // In the first pass the total is not yet known and is shown as a question mark.
    const QString page = T(text::kPage).arg(m_page).arg(m_total > 0 ? QString::number(m_total) : QStringLiteral("?"));
    // A long path gives up its middle to the page number.
    const QFontMetricsF metrics(m_small, &m_writer);
    const QString footer =
        metrics.elidedText(m_footer, Qt::ElideMiddle, width() - metrics.horizontalAdvance(page) - Mm(5));
    m_painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, footer);
    m_painter.drawText(area, Qt::AlignRight | Qt::AlignBottom, page);
    m_painter.setPen(Qt::black);
}

} // namespace modal::ui::report_layout
