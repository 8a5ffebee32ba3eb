#pragma once

// The report's pages as they are drawn: the units and texts of the page,
// the colours of its charts, and the cursor that lays blocks, tables and
// charts down the pages. The design check's and the alfa view's sections
// are drawn by ui/report/report_check_pages.cpp; the rest by ui/report/report_pdf.cpp.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVector>

#include <string>
#include <vector>

#include "model/report/report_data.h"
#include "ui/report/report_chart.h"
#include "ui/report/report_text.h"

class QPainter;
class QPdfWriter;

namespace modal::ui::report_layout {

namespace text = report_text;

constexpr int kDpi = 300;
constexpr double kMarginMm = 15;

double Mm(double mm);
QString Q(const char* utf8);
QString Q(const std::string& utf8);
// A text of the report in the language installed, the window's.
QString T(const char* source);
QString F(const char* format, double value);

inline const QColor kBlue(0x1F, 0x4E, 0xB4);
inline const QColor kGreen(0x1B, 0x8A, 0x3A);
inline const QColor kRed(0xC8, 0x28, 0x28);
inline const QColor kGrey(0x70, 0x70, 0x70);
inline const QColor kOrange(0xE0, 0x80, 0x10);
inline const QColor kViolet(0x80, 0x30, 0xA0);

// A response over time: q on the left axis and u on the right, no lines yet.
ChartSpec TimeResponseChart(const QString& title);

// The pages as they fill: a cursor down the page, a new page when a block
// does not fit, and the footer on each.
class Pages {
public:
    Pages(QPdfWriter& writer, QPainter& painter, int total, QString footer, std::vector<ReportFigurePlace>* places);

    double width() const;
    int pages() const { return m_page; }

    void Title(const QString& title);
    void Heading(const QString& heading);
    void SubHeading(const QString& heading);
    void Line(const QString& line) { Block(line, m_body, Mm(0.6)); }
    // A line of one long word (a path): broken anywhere to stay on the page.
    void PathLine(const QString& line) { Block(line, m_body, Mm(0.6), Qt::TextWrapAnywhere); }
    void MonoLine(const QString& line) { Block(line, m_mono, Mm(0.2)); }
    void Gap(double mm) { m_y += Mm(mm); }

    // A chart height mm tall across the page, or two side by side.
    void Chart(const char* id, const ChartSpec& chart, double heightMm);
    void Charts(
        const char* leftId, const ChartSpec& left, const char* rightId, const ChartSpec& right, double heightMm);
    void Table(const QVector<QStringList>& rows, const QVector<double>& columnsMm);

    void NewPage();
    void Finish() { Footer(); }

private:
    void Draw(const char* id, const QRectF& rect, const ChartSpec& chart);
    double Bottom() const;
    void Need(double height);
    // Text wrapped at word boundaries, or anywhere.
    void Block(const QString& line, const QFont& font, double after, int wrap = Qt::TextWordWrap);
    void Footer();

    QPdfWriter& m_writer;
    QPainter& m_painter;
    int m_total;
    QString m_footer;
    std::vector<ReportFigurePlace>* m_places;
    int m_page = 1;
    double m_y = 0;
    QFont m_body, m_mono, m_small, m_heading;
};

// The sign-off sheet: who signs, what the settings were read with, the
// candidates and the controller to implement (ui/report/report_sheet_page.cpp).
void SignOffSheet(Pages& pages, const ReportData& data);

// The design check of the chosen alfa, its real loop, and the alfa view.
void DesignCheckSection(Pages& pages, const ReportData& data);
// The chosen design in the real loop, when the report has it.
void RealLoopSection(Pages& pages, const ReportData& data);
// The chosen design sampled for a target, when a sampling period was given
// (ui/report/report_implementation_page.cpp).
void ImplementationSection(Pages& pages, const ReportData& data);
void AlfaViewSection(Pages& pages, const ReportData& data);

} // namespace modal::ui::report_layout
