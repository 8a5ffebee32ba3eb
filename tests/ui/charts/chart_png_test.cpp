// The chart drawn as PNG bytes with no QApplication running and no display,
// as the command line does it.

#include <QImage>
#include <QTest>

#include <clocale>
#include <string>

#include "tests/ui/picture_colors.h"
#include "ui/charts/chart_png.h"
#include "ui/charts/result_chart.h"

using modal::SweepRunResult;

namespace {

std::vector<SweepRunResult> SweepPoints()
{
    std::vector<SweepRunResult> runs;
    for (int i = 0; i < 20; ++i) {
        const float alfa = 0.5f + 0.5f * static_cast<float>(i);
        runs.push_back({alfa, 3 / alfa, alfa * alfa, 20, true});
    }
    return runs;
}

} // namespace

class ChartPngTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheChart_data();
    void writesTheChart();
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
    std::setlocale(LC_ALL, "C");

    const std::string png = modal::ui::RenderChartPng(SweepPoints(), size.width(), size.height());

    // The caller's locale is left as it was, whatever Qt did to it.
    QCOMPARE(std::string(std::setlocale(LC_ALL, nullptr)), std::string("C"));
    QImage picture;
    QVERIFY(picture.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    QCOMPARE(picture.size(), size);
    QVERIFY(IsWhite(picture.pixel(0, 0)));
    const QStringList missing = CurvesMissing(picture);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

QTEST_APPLESS_MAIN(ChartPngTest)
#include "chart_png_test.moc"
