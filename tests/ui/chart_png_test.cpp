// The chart drawn to a PNG file with no QApplication running and no display,
// as the command line does it.

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <string>

#include "tests/ui/picture_colors.h"
#include "ui/chart_png.h"
#include "ui/result_chart.h"

using modal::PointColor;
using modal::SeriesId;
using modal::ui::PlottedPoint;

namespace {

// Builds a sixty-point sweep: twenty alfas from 0.5 to 10 in steps of 0.5, each giving one point
// on each of three series in three colours, so the picture has three curves to look for.
std::vector<PlottedPoint> SweepPoints()
{
    std::vector<PlottedPoint> points;
    for (int i = 0; i < 20; ++i) {
        const double alfa = 0.5 + 0.5 * i;
        // Worked values: 3/alfa falls from 6 to 0.3, alfa*alfa rises from 0.25 to 100, and Series3
        // stays flat at 20.
        points.push_back({SeriesId::Series1, alfa, 3 / alfa, PointColor::Blue});
        points.push_back({SeriesId::Series2, alfa, alfa * alfa, PointColor::Green});
        points.push_back({SeriesId::Series3, alfa, 20, PointColor::Red});
    }
    return points;
}

} // namespace

class ChartPngTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheChart_data();
    void writesTheChart();
    void reportsAFileItCannotWrite();
};

void ChartPngTest::writesTheChart_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addRow("window size") << QSize(modal::ui::kChartWidth, modal::ui::kChartHeight);
    QTest::addRow("other size") << QSize(1000, 480);
}

void ChartPngTest::writesTheChart()
{
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    // Setting the C locale before the call gives the check after it a known value to expect back.
    std::setlocale(LC_ALL, "C");

    QVERIFY(modal::ui::WriteChartPng(SweepPoints(), size.width(), size.height(), path.toStdString()));

    // The caller's locale is left as it was, whatever Qt did to it.
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), std::string("C"));
    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
    QCOMPARE(picture.size(), size);
    // The top-left pixel lies outside the plot, so it must show the white background.
    QVERIFY(IsWhite(picture.pixel(0, 0)));
    const QStringList missing = CurvesMissing(picture);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

void ChartPngTest::reportsAFileItCannotWrite()
{
    QTemporaryDir dir;
    // The folder under the temporary directory is never made, so writing there fails and
    // WriteChartPng must return false.
    const QString path = dir.filePath(QStringLiteral("missing-folder/chart.png"));
    QVERIFY(!modal::ui::WriteChartPng(SweepPoints(), 742, 337, path.toStdString()));
}

// QTEST_APPLESS_MAIN runs the tests without constructing a QApplication, the very condition this
// file checks.
QTEST_APPLESS_MAIN(ChartPngTest)
#include "chart_png_test.moc"
