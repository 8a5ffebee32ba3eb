// The chart style every chart shares: how an axis is fitted to the values
// it must show.

#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

#include <limits>
#include <memory>

#include "ui/charts/chart_style.h"

using modal::ui::AxisBounds;
using modal::ui::FitAxis;

namespace {

// Infinities and NaN are the values a chart cannot draw; the rows below check that FitAxis and
// AxisBounds pass over them.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class ChartStyleTest : public QObject {
    Q_OBJECT

private slots:
    void fitsRoundEndsAroundTheBounds_data();
    void fitsRoundEndsAroundTheBounds();
    void includesOnlyValuesItCanDraw();
    void leavesAnAxisThatFitsAlone();
};

void ChartStyleTest::fitsRoundEndsAroundTheBounds_data()
{
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("ticksWanted");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("ticks");
    // Worked case: 0.5..9.9 with six ticks wanted becomes 0..10 with six ticks, a step of 2.
    QTest::addRow("a sweep's alfas") << 0.5 << 9.9 << 6 << 0.0 << 10.0 << 6;
    // 2.1..390 becomes 0..400 in steps of 100, which gives five ticks, one fewer than asked.
    QTest::addRow("a sweep's controls") << 2.1 << 390.0 << 6 << 0.0 << 400.0 << 5;
    QTest::addRow("negative span") << -20.26 << 20.0 << 6 << -30.0 << 20.0 << 6;
    QTest::addRow("few ticks") << -1.2 << 0.1 << 3 << -2.0 << 1.0 << 4;
    // A single value is widened around itself: 5 gives 4.4..5.6 in steps of 0.2, seven ticks.
    QTest::addRow("one value") << 5.0 << 5.0 << 6 << 4.4 << 5.6 << 7;
    QTest::addRow("zero alone") << 0.0 << 0.0 << 6 << -1.0 << 1.0 << 5;
    // Empty bounds (low at infinity, high at minus infinity), reversed ends and non-finite ends
    // all fall back to 0..1 with the ticks asked for.
    QTest::addRow("empty") << kInf << -kInf << 6 << 0.0 << 1.0 << 6;
    QTest::addRow("reversed") << 2.0 << 1.0 << 6 << 0.0 << 1.0 << 6;
    QTest::addRow("infinite high") << 1.0 << kInf << 6 << 0.0 << 1.0 << 6;
    QTest::addRow("infinite low") << -kInf << 1.0 << 6 << 0.0 << 1.0 << 6;
    QTest::addRow("not a number") << kNaN << 1.0 << 6 << 0.0 << 1.0 << 6;
}

void ChartStyleTest::fitsRoundEndsAroundTheBounds()
{
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, ticksWanted);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, ticks);
    QValueAxis axis;
    // The braces build an AxisBounds from low and high; the third argument is the number of ticks
    // wanted.
    FitAxis(axis, {low, high}, ticksWanted);
    QCOMPARE(axis.min(), min);
    QCOMPARE(axis.max(), max);
    QCOMPARE(axis.tickCount(), ticks);
}

void ChartStyleTest::includesOnlyValuesItCanDraw()
{
    AxisBounds bounds;
    // A default AxisBounds counts as empty before any value is included.
    QVERIFY(bounds.Empty());
    // Include skips NaN and both infinities, so the bounds come from 3, -1.5 and 2 alone.
    for (const double value : {kNaN, 3.0, kInf, -1.5, -kInf, 2.0}) {
        bounds.Include(value);
    }
    QCOMPARE(bounds.low, -1.5);
    QCOMPARE(bounds.high, 3.0);
}

void ChartStyleTest::leavesAnAxisThatFitsAlone()
{
    // Setting an axis lays the whole chart out again; a sweep refits many
    // times a second, mostly to the same round ends.
    QValueAxis axis;
    FitAxis(axis, {0.5, 9.9});
    QSignalSpy range(&axis, &QValueAxis::rangeChanged);
    QSignalSpy ticks(&axis, &QValueAxis::tickCountChanged);
    // 0.7..9.5 rounds out to the same 0..10 as 0.5..9.9, so neither signal fires.
    FitAxis(axis, {0.7, 9.5});
    QCOMPARE(range.count(), 0);
    QCOMPARE(ticks.count(), 0);
    // 12 pushes the top round end to 15, so the range changes exactly once.
    FitAxis(axis, {0.5, 12});
    QCOMPARE(range.count(), 1);
    QCOMPARE(axis.max(), 15.0);
}

QTEST_MAIN(ChartStyleTest)
#include "chart_style_test.moc"
