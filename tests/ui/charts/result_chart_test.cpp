// The result chart on its own: how points become coloured line pieces, and
// how the series and axes are set up.

#include <QChartView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QTest>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ui/charts/optimum_marks.h"
#include "ui/charts/result_chart.h"

using modal::SweepFindings;
using modal::SweepRunResult;
using modal::ui::ColoredSeries;
using modal::ui::OptimumMarks;
using modal::ui::PointColor;
using modal::ui::ResultChart;
using modal::ui::SeriesId;

namespace {

// A drawn piece as its colour and points; the defaulted == lets a whole list of pieces be checked
// in one QCOMPARE.
struct Piece {
    QColor color;
    QList<QPointF> points;
    bool operator==(const Piece&) const = default;
};

// Reads back what a ColoredSeries actually drew: one Piece per line series in pieces(), in that
// order, its colour taken from the line's pen.
std::vector<Piece> PiecesOf(const ColoredSeries& series)
{
    std::vector<Piece> pieces;
    for (const QLineSeries* line : series.pieces()) {
        pieces.push_back({line->pen().color(), line->points()});
    }
    return pieces;
}

} // namespace

// These declarations let the vectors and SweepFindings travel through QTest data columns and
// QFETCH.
Q_DECLARE_METATYPE(std::vector<PointColor>)
Q_DECLARE_METATYPE(std::vector<Piece>)
Q_DECLARE_METATYPE(modal::SweepFindings)

class ResultChartTest : public QObject {
    Q_OBJECT

private slots:
    void seriesSetUp_data();
    void seriesSetUp();
    void chartSetUp();
    void titleKeepsAnEmptySecondLine();
    void segmentTakesTheColorOfItsEndPoint_data();
    void segmentTakesTheColorOfItsEndPoint();
    void pointsAreKeptInAscendingX();
    void clearingOneSeriesLeavesTheOthers();
    void sweepResultsTakeTheirSeriesAndColours();
    void axesScaleToThePoints();
    void axesAreRefittedAtIntervalsWhilePointsPourIn();
    void pointsQtCannotDrawLeaveTheAxesToTheOthers();
    void pictureTakenAfterAFitShowsTheNewTicks();
    void pointsReachThePiecesInBatches();
    void manyPointsAreThinnedKeepingEveryPeakAndColourChange();
    void drawingIsLinearInThePoints();
    void reportedOptimumIsMarked_data();
    void reportedOptimumIsMarked();
    void marksSpanThePlotAndLeaveWithTheNextSweep();
};

// Each of the four series has a fixed name, colour and vertical axis: Series1 and Series4 go on
// the e(alfa) axis, Series2 and Series3 on u(alfa).
void ResultChartTest::seriesSetUp_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("axis");
    QTest::addRow("Series1") << 0 << "Series1" << QColor(Qt::red) << "e(alfa)";
    QTest::addRow("Series2") << 1 << "Series2" << QColor(0, 128, 0) << "u(alfa)";
    QTest::addRow("Series3") << 2 << "Series3" << QColor(Qt::yellow) << "u(alfa)";
    QTest::addRow("Series4") << 3 << "Series4" << QColor(Qt::blue) << "e(alfa)";
}

void ResultChartTest::seriesSetUp()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QColor, color);
    QFETCH(QString, axis);
    ResultChart chart;
    const ColoredSeries& series = chart.seriesAt(index);
    QCOMPARE(series.objectName(), name);
    // The object name is what findChild matches, so the chart finds the same series object by
    // name.
    QCOMPARE(chart.findChild<ColoredSeries*>(name), &series);
    QCOMPARE(series.seriesColor(), color);
    QCOMPARE(series.verticalAxis().titleText(), axis);
    QVERIFY(series.points().empty());
}

void ResultChartTest::chartSetUp()
{
    ResultChart chart;
    QCOMPARE(chart.backgroundBrush().color(), QColor(Qt::white));
    QVERIFY(!chart.legend()->isVisible());
    // Only the start of the title is checked; the title goes on beyond it, as the next test shows.
    QVERIFY(chart.title().startsWith(QStringLiteral("Зависимость e(alfa)")));
    QCOMPARE(chart.bottomAxis().titleText(), QStringLiteral("alfa"));
    QCOMPARE(chart.leftAxis().alignment(), Qt::AlignLeft);
    QCOMPARE(chart.leftAxis().titleText(), QStringLiteral("e(alfa)"));
    QCOMPARE(chart.rightAxis().alignment(), Qt::AlignRight);
    QCOMPARE(chart.rightAxis().titleText(), QStringLiteral("u(alfa)"));

    // A piece exists only once points are added and fitted, so two points and FitAxes come before
    // its settings are inspected.
    chart.AddPoint(SeriesId::Series1, 1, 2, PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 2, 3, PointColor::Blue);
    chart.FitAxes();
    QLineSeries* line = chart.seriesAt(0).pieces().front();
    QVERIFY(!line->pointsVisible());
    QVERIFY(!line->pointLabelsVisible());
    // A Series1 piece is attached to the bottom axis first and the left axis second.
    QCOMPARE(line->attachedAxes(), QList<QAbstractAxis*>({&chart.bottomAxis(), &chart.leftAxis()}));
}

void ResultChartTest::titleKeepsAnEmptySecondLine()
{
    // Shows the chart in a fixed-size view, lets events run so it is laid out, and returns the top
    // of the plot area; the view owns the chart it is given, so each chart is made with new and
    // goes with the view.
    const auto plotTop = [](ResultChart* chart) {
        QChartView view(chart);
        view.resize(742, 337);
        view.show();
        QCoreApplication::processEvents();
        return chart->plotArea().top();
    };
    // The default title keeps an empty second line; a one-line title must leave the plot starting
    // higher, which proves the empty line still takes room.
    const qreal twoLines = plotTop(new ResultChart);
    auto* oneLine = new ResultChart;
    oneLine->setTitle(QStringLiteral("Зависимость e(alfa)"));
    QVERIFY(plotTop(oneLine) < twoLines);
}

void ResultChartTest::segmentTakesTheColorOfItsEndPoint_data()
{
    using C = PointColor;
    const QColor blue(0, 0, 255);
    const QColor green(0, 128, 0);
    const QColor red(255, 0, 0);
    QTest::addColumn<std::vector<PointColor>>("colors");
    QTest::addColumn<std::vector<Piece>>("pieces");
    // Point i lies at (i, 10i), so three points are (0,0), (1,10) and (2,20).
    QTest::addRow("single point") << std::vector{C::Red} << std::vector<Piece>{{red, {{0, 0}}}};
    QTest::addRow("one colour") << std::vector{C::Blue, C::Blue, C::Blue}
                                << std::vector<Piece>{{blue, {{0, 0}, {1, 10}, {2, 20}}}};
    // The segment from (1,10) to (2,20) takes the green of its end point, so the green piece
    // starts at the last blue point and the two pieces join there.
    QTest::addRow("change of colour") << std::vector{C::Blue, C::Blue, C::Green}
                                      << std::vector<Piece>{{blue, {{0, 0}, {1, 10}}}, {green, {{1, 10}, {2, 20}}}};
    // No segment ends at the first point, so a red first point is drawn as a one-point red piece,
    // and the green piece starts from it.
    QTest::addRow("first point alone") << std::vector{C::Red, C::Green, C::Green}
                                       << std::vector<Piece>{{red, {{0, 0}}}, {green, {{0, 0}, {1, 10}, {2, 20}}}};
    // Each change of colour starts a new piece that shares its first point with the end of the
    // piece before it.
    QTest::addRow("alternating") << std::vector{C::Blue, C::Green, C::Blue}
                                 << std::vector<Piece>{
                                        {blue, {{0, 0}}}, {green, {{0, 0}, {1, 10}}}, {blue, {{1, 10}, {2, 20}}}};
}

void ResultChartTest::segmentTakesTheColorOfItsEndPoint()
{
    QFETCH(std::vector<PointColor>, colors);
    QFETCH(std::vector<Piece>, pieces);
    ResultChart chart;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        chart.AddPoint(SeriesId::Series2, double(i), 10.0 * i, colors[i]);
    }
    chart.FitAxes();
    // Series2 sits at index 1 of seriesAt.
    QCOMPARE(PiecesOf(chart.seriesAt(1)), pieces);
    // Every piece must also be one of the chart's series, or it would not be drawn.
    for (const QLineSeries* line : chart.seriesAt(1).pieces()) {
        QVERIFY(chart.series().contains(const_cast<QLineSeries*>(line)));
    }
}

// Points arriving out of x order are sorted into place, and a point of equal x goes after those
// already there, so (2,21) follows (2,20).
void ResultChartTest::pointsAreKeptInAscendingX()
{
    ResultChart chart;
    chart.AddPoint(SeriesId::Series1, 3, 30, PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 1, 10, PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 2, 20, PointColor::Green);
    chart.AddPoint(SeriesId::Series1, 2, 21, PointColor::Green); // after the point of equal x
    chart.FitAxes();

    const auto& points = chart.seriesAt(0).points();
    QCOMPARE(points.size(), std::size_t(4));
    QCOMPARE((std::vector<double>{points[0].y, points[1].y, points[2].y, points[3].y}),
        (std::vector<double>{10, 20, 21, 30}));
    const QColor blue(0, 0, 255);
    const QColor green(0, 128, 0);
    // After sorting, blue (1,10) stands alone, the greens form one piece starting from it, and the
    // blue (3,30) makes a piece from (2,21).
    QCOMPARE(PiecesOf(chart.seriesAt(0)),
        (std::vector<Piece>{{blue, {{1, 10}}}, {green, {{1, 10}, {2, 20}, {2, 21}}}, {blue, {{2, 21}, {3, 30}}}}));
    // Three pieces, all of them in the chart's series list.
    QCOMPARE(chart.series().size(), 3);
}

void ResultChartTest::clearingOneSeriesLeavesTheOthers()
{
    ResultChart chart;
    for (int i = 0; i < 3; ++i) {
        chart.AddPoint(SeriesId::Series1, i, i, PointColor::Blue);
        chart.AddPoint(SeriesId::Series2, i, i, PointColor::Green);
        chart.AddPoint(SeriesId::Series3, i, i, PointColor::Red);
    }
    chart.FitAxes();
    // ClearPoints removes both the points and the pieces of only the named series.
    chart.ClearPoints(SeriesId::Series2);
    QVERIFY(chart.seriesAt(1).points().empty());
    QVERIFY(chart.seriesAt(1).pieces().empty());
    QCOMPARE(chart.seriesAt(0).points().size(), std::size_t(3));
    QCOMPARE(chart.seriesAt(2).points().size(), std::size_t(3));
    // Series1 and Series3 each have one colour and so one piece, which leaves two series in the
    // chart.
    QCOMPARE(chart.series().size(), 2);

    // A cleared series takes new points again.
    chart.AddPoint(SeriesId::Series2, 5, 5, PointColor::Green);
    QCOMPARE(chart.seriesAt(1).points().size(), std::size_t(1));
}

// The one place where a sweep's result becomes points: e in blue on Series1,
// the peak in green on Series2, u0 in red on Series3; a run that did not
// complete draws nothing, and a new sweep clears the three series.
void ResultChartTest::sweepResultsTakeTheirSeriesAndColours()
{
    ResultChart chart;
    chart.AddPoint(SeriesId::Series1, 9, 9, PointColor::Green); // left from before the sweep
    // SweepBegun clears the stray Series1 point before any run arrives.
    chart.SweepBegun();
    // The braces give alfa, e, peak, u0 and whether the run completed; here e 0.25 goes to
    // Series1, peak 7 to Series2 and u0 20 to Series3.
    chart.RunTaken({1.5f, 0.25f, 7.0f, 20.0f, true});
    // This run did not complete: it adds no point and is not kept in runs().
    chart.RunTaken({2.0f, 0, 0, 20.0f, false});
    chart.RunTaken({0.5f, 0.75f, 3.0f, 20.0f, true});
    // Checks that a series holds exactly the two completed runs, sorted so alfa 0.5 precedes 1.5,
    // both in that series' colour.
    const auto expect = [&](int index, double first, double second, const QColor& color) {
        const auto& points = chart.seriesAt(index).points();
        QCOMPARE(points.size(), std::size_t(2));
        QCOMPARE(points[0].x, 0.5); // in ascending alfa
        QCOMPARE(points[0].y, first);
        QCOMPARE(points[1].x, 1.5);
        QCOMPARE(points[1].y, second);
        QCOMPARE(points[0].color, color);
        QCOMPARE(points[1].color, color);
    };
    expect(0, 0.75, 0.25, modal::ui::kBlue);
    expect(1, 3.0, 7.0, modal::ui::kGreen);
    expect(2, 20.0, 20.0, modal::ui::kRed);
    // Series4 never takes sweep points.
    QVERIFY(chart.seriesAt(3).points().empty());
    QCOMPARE(chart.runs().size(), std::size_t(2));
    QCOMPARE(chart.runs()[0].alfa, 1.5f); // in the order taken

    // A second SweepBegun empties all four series and the list of runs.
    chart.SweepBegun();
    for (int i = 0; i < 4; ++i)
        QVERIFY(chart.seriesAt(i).points().empty());
    QVERIFY(chart.runs().empty());
}

void ResultChartTest::axesScaleToThePoints()
{
    ResultChart chart;
    // The axis must include low..high and span at most twice their distance, so rounding out may
    // widen it but only so far; for 2.1..390 the right axis may span up to 775.8.
    const auto covers = [](const QValueAxis& axis, double low, double high) {
        return axis.min() <= low && axis.max() >= high && axis.max() - axis.min() <= 2 * (high - low);
    };
    chart.AddPoint(SeriesId::Series1, 0.5, 5.7, PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 9.9, 0.3, PointColor::Blue);
    chart.AddPoint(SeriesId::Series2, 0.5, 2.1, PointColor::Green);
    chart.AddPoint(SeriesId::Series2, 9.9, 390, PointColor::Green);
    chart.AddPoint(SeriesId::Series3, 0.5, 20, PointColor::Red);

    // There is no FitAxes call here; QTRY_VERIFY keeps processing events until the chart's own
    // refit has caught up.
    QTRY_VERIFY(covers(chart.bottomAxis(), 0.5, 9.9));
    QTRY_VERIFY(covers(chart.leftAxis(), 0.3, 5.7));
    QTRY_VERIFY(covers(chart.rightAxis(), 2.1, 390));

    // The axes follow the points down as well as up.
    chart.ClearPoints(SeriesId::Series2);
    // With Series2 cleared only Series3's 20 is left on the right axis, so it must shrink to at
    // most twice the span of 19..21.
    QTRY_VERIFY(covers(chart.rightAxis(), 19, 21));
}

void ResultChartTest::axesAreRefittedAtIntervalsWhilePointsPourIn()
{
    ResultChart chart;
    qint64 now = 0; // ms; stands still while the points pour in
    // SetFitClock replaces the chart's time source; held still, every point lands within one
    // pause.
    chart.SetFitClock([&now] { return now; });
    // The clock is moved one full interval on before any point, and the check below expects the
    // first point to refit at once.
    now += ResultChart::kFitInterval;
    int refits = 0;
    connect(&chart.bottomAxis(), &QValueAxis::rangeChanged, this, [&refits] { ++refits; });
    for (int i = 0; i < 95; ++i) {
        // 95 alfas from 0.5 to 9.9 in steps of 0.1.
        const double alfa = 0.5 + 0.1 * i;
        chart.AddPoint(SeriesId::Series1, alfa, 3 / alfa, PointColor::Blue);
        chart.AddPoint(SeriesId::Series2, alfa, alfa * alfa, PointColor::Green);
        chart.AddPoint(SeriesId::Series3, alfa, 20, PointColor::Red);
    }
    // Every point moves the bottom axis's span, yet within one pause the
    // axis is set once, for the first point; the rest when the pause's timer
    // fires.
    QCOMPARE(refits, 1);
    // The pause's timer runs in real time while the fake clock stays still, so the test waits; the
    // last fit rounds 0.5..9.9 out to 0..10.
    QTRY_COMPARE_WITH_TIMEOUT(chart.bottomAxis().max(), 10.0, 30000);
    QCOMPARE(chart.bottomAxis().min(), 0.0);
}

void ResultChartTest::pointsQtCannotDrawLeaveTheAxesToTheOthers()
{
    ResultChart chart;
    chart.AddPoint(SeriesId::Series1, 1, 5, PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 2, std::numeric_limits<double>::infinity(), PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 3, std::numeric_limits<double>::quiet_NaN(), PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 4, -std::numeric_limits<double>::infinity(), PointColor::Blue);
    chart.AddPoint(SeriesId::Series1, 5, 7, PointColor::Blue);
    chart.FitAxes();
    // Round ends around 5..7, as if the other points were not there.
    QCOMPARE(chart.leftAxis().min(), 5.0);
    QCOMPARE(chart.leftAxis().max(), 7.0);
    QCOMPARE(chart.leftAxis().tickCount(), 5);
    // All five x values are finite and count; 1 and 5 are already round ends.
    QCOMPARE(chart.bottomAxis().min(), 1.0);
    QCOMPARE(chart.bottomAxis().max(), 5.0);
}

void ResultChartTest::pictureTakenAfterAFitShowsTheNewTicks()
{
    // A picture is taken right after FitAxes (the clipboard and File menu
    // commands), before the window gets to lay the chart out; it must show
    // the ticks of the new fit all the same.
    auto* chart = new ResultChart;
    QChartView view(chart);
    view.resize(742, 337);
    view.show();
    // The view is laid out before any point arrives, so the later grab checks a fit landing on a
    // chart already shown.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    chart->AddPoint(SeriesId::Series2, 1, 10, PointColor::Green);
    chart->AddPoint(SeriesId::Series2, 2, 290, PointColor::Green);
    chart->FitAxes();
    QCoreApplication::processEvents();
    // 10..290 rounds out to 0..300 in steps of 100.
    QCOMPARE(chart->rightAxis().tickCount(), 4); // 0, 100, 200, 300

    chart->AddPoint(SeriesId::Series2, 3, 390, PointColor::Green);
    chart->FitAxes();
    // 390 lifts the top to 400, one more tick, read with no events run between the fit and the
    // check.
    QCOMPARE(chart->rightAxis().tickCount(), 5); // 0, 100, ..., 400
    // The grab before processEvents must equal the grab after, so FitAxes itself must bring the
    // drawing up to date.
    const QImage atOnce = view.grab().toImage();
    QCoreApplication::processEvents();
    QCOMPARE(atOnce, view.grab().toImage());
}

void ResultChartTest::pointsReachThePiecesInBatches()
{
    ResultChart chart;
    qint64 now = 0; // ms; stands still while the points come
    chart.SetFitClock([&now] { return now; });
    // The same frozen-clock setup as the refit test: the first point is drawn at once, the rest
    // wait for the pause.
    now += ResultChart::kFitInterval;
    chart.AddPoint(SeriesId::Series1, 0, 0, PointColor::Blue);
    QCOMPARE(chart.seriesAt(0).pieces().size(), std::size_t(1)); // the first point shows at once
    QLineSeries* line = chart.seriesAt(0).pieces().front();
    int updates = 0;
    // Counts each time the first piece is told of new points, whether one point or a whole
    // replacement.
    connect(line, &QXYSeries::pointAdded, this, [&updates] { ++updates; });
    connect(line, &QXYSeries::pointsReplaced, this, [&updates] { ++updates; });
    for (int i = 1; i <= 1000; ++i) {
        chart.AddPoint(SeriesId::Series1, i, i, PointColor::Blue);
    }
    // None of the thousand later points reaches the line within the pause.
    QCOMPARE(updates, 0);
    // The rest arrive together when the pause's timer fires.
    QTRY_COMPARE_WITH_TIMEOUT(line->count(), 1001, 30000);
    // They arrive in at most two updates rather than one per point.
    QVERIFY(updates <= 2);
}

void ResultChartTest::manyPointsAreThinnedKeepingEveryPeakAndColourChange()
{
    ResultChart chart;
    // 200000 points of a sine between -1 and 1, with spikes of 50 and -50 at two indices and
    // eleven green points from 100000 to 100010.
    constexpr int kCount = 200000;
    constexpr int kGreenFrom = 100000;
    constexpr int kGreenTo = 100010;
    for (int i = 0; i < kCount; ++i) {
        const double y = i == 123457 ? 50 : i == 77777 ? -50 : std::sin(i * 0.01);
        const PointColor color = i >= kGreenFrom && i <= kGreenTo ? PointColor::Green : PointColor::Blue;
        chart.AddPoint(SeriesId::Series1, i * 0.001, y, color);
    }
    chart.FitAxes();
    const ColoredSeries& series = chart.seriesAt(0);
    const std::vector<Piece> pieces = PiecesOf(series);
    // Blue, then green, then blue: one piece per colour change, however the points are thinned.
    QCOMPARE(pieces.size(), std::size_t(3));
    QCOMPARE(pieces[0].color, QColor(0, 0, 255));
    QCOMPARE(pieces[1].color, QColor(0, 128, 0));
    QCOMPARE(pieces[2].color, QColor(0, 0, 255));
    // The short piece is drawn whole, from the last blue point before it.
    QCOMPARE(pieces[1].points.size(), kGreenTo - kGreenFrom + 2);
    QCOMPARE(pieces[1].points.front(), QPointF((kGreenFrom - 1) * 0.001, std::sin((kGreenFrom - 1) * 0.01)));
    QCOMPARE(pieces[0].points.back(), pieces[1].points.front());
    QCOMPARE(pieces[1].points.back(), pieces[2].points.front());
    QCOMPARE(pieces[2].points.back(), QPointF((kCount - 1) * 0.001, std::sin((kCount - 1) * 0.01)));

    double least = 0;
    double greatest = 0;
    std::size_t next = 0; // drawn points are points of the store, in its order
    for (const Piece& piece : pieces) {
        // Thinning bounds each piece to at most four points per column of the chart, whatever the
        // point count.
        QVERIFY(piece.points.size() <= qsizetype(4 * chart.columns()));
        for (const QPointF& p : piece.points) {
            least = std::min(least, p.y());
            greatest = std::max(greatest, p.y());
            // Walks the store forward to each drawn point; a drawn point not in the store, or out
            // of its order, would drive next past the end.
            while (next < series.points().size() && QPointF(series.points()[next].x, series.points()[next].y) != p) {
                ++next;
            }
            QVERIFY(next < series.points().size());
        }
        // Steps back one, since each piece starts at the last point of the piece before, which the
        // walk has already passed.
        next = std::max<std::size_t>(next, 1) - 1;
    }
    // Thinning keeps both spikes, so the drawn extremes are exactly -50 and 50.
    QCOMPARE(least, -50.0);
    QCOMPARE(greatest, 50.0);
}

void ResultChartTest::drawingIsLinearInThePoints()
{
    // A sweep's points poured into a shown chart, with the events a sweep
    // lets through. Each refit goes through every point: refits that follow
    // one another at a fixed pause take all the time once one takes longer
    // than that pause, and four times the points then take sixteen times as
    // long. The bound leaves room for a loaded machine and a sanitizer build;
    // pouring stops once it is passed.
    constexpr double kBound = 10;
    // Makes a shown chart, adds count points while letting events run every 1000 points, stops
    // early once giveUpAfter nanoseconds have passed, then fits and returns the total time,
    // reporting through kept how many points the series holds.
    const auto pour = [](int count, double giveUpAfter, std::size_t& kept) {
        auto* chart = new ResultChart;
        QChartView view(chart);
        view.resize(742, 337);
        view.show();
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i) {
            // y cycles from 0 to 0.999 every 1000 points, so the vertical span stays the same as
            // the count grows.
            chart->AddPoint(SeriesId::Series1, i, (i % 1000) * 0.001, PointColor::Blue);
            if (i % 1000 == 0) {
                QCoreApplication::processEvents();
                // Time is checked only once per 1000 points, so a slow pour can overshoot the
                // bound by up to one batch.
                if (double(clock.nsecsElapsed()) > giveUpAfter) break;
            }
        }
        chart->FitAxes();
        QCoreApplication::processEvents();
        kept = chart->seriesAt(0).points().size();
        return double(clock.nsecsElapsed());
    };
    constexpr int kFew = 250000;
    constexpr int kMany = 4 * kFew;
    std::size_t keptFew = 0;
    std::size_t keptMany = 0;
    // The small pour has no limit; the large one, four times the points, is given ten times its
    // time, so a cost that grows sixteenfold fails.
    const double few = pour(kFew, std::numeric_limits<double>::infinity(), keptFew);
    const double many = pour(kMany, kBound * few, keptMany);
    // The large pour must finish within the bound and keep every point; breaking off early leaves
    // keptMany short.
    QVERIFY2(many < kBound * few && keptMany == kMany,
        qPrintable(QStringLiteral("%1 points took %2 ms, %3 of %4 points %5 ms")
                       .arg(kFew)
                       .arg(few / 1e6, 0, 'f', 0)
                       .arg(keptMany)
                       .arg(kMany)
                       .arg(many / 1e6, 0, 'f', 0)));
    QCOMPARE(keptFew, std::size_t(kFew));
}

namespace {

// Builds findings with eBest 0.5 when improved and 1e13 otherwise, and eU fixed at 0.7; the other
// fields are taken as passed.
SweepFindings Findings(bool improved, float alfaBest, bool exceeded, float alfaU)
{
    SweepFindings findings;
    findings.improved = improved;
    findings.eBest = improved ? 0.5f : 1e13f;
    findings.alfaBest = alfaBest;
    findings.exceeded = exceeded;
    findings.alfaU = alfaU;
    findings.eU = 0.7f;
    return findings;
}

// A small sweep from alfa 0.1 to 1 whose runs all completed.
void TakeSweep(ResultChart& chart)
{
    chart.SweepBegun();
    // Ten runs at alfa 0.1 to 1.0, with e 1/alfa, peak 2 alfa and u0 1.5, all completed.
    for (int i = 1; i <= 10; ++i) {
        const float alfa = 0.1f * float(i);
        chart.RunTaken(SweepRunResult{alfa, 1.0f / alfa, 2.0f * alfa, 1.5f, true});
    }
}

// Collects the labels in the order marks() holds them.
QStringList LabelsOf(const OptimumMarks& marks)
{
    QStringList labels;
    for (const OptimumMarks::Mark& mark : marks.marks()) {
        labels << mark.label;
    }
    return labels;
}

} // namespace

void ResultChartTest::reportedOptimumIsMarked_data()
{
    QTest::addColumn<SweepFindings>("findings");
    QTest::addColumn<QStringList>("labels");
    // With no exceedance only alfaBest is marked, labelled as the optimum.
    QTest::addRow("no exceedance: alfa* alone") << Findings(true, 0.4f, false, 0) << QStringList{"alfaопт=0.4"};
    // With the limit exceeded at alfaU 0.3 below alfaBest 0.7, alfaU is labelled the optimum and
    // alfaBest alfa*.
    QTest::addRow("limit below alfa*: both")
        << Findings(true, 0.7f, true, 0.3f) << QStringList{"alfaопт=0.3", "alfa*=0.7"};
    // With alfaU 0.9 above alfaBest 0.2, alfaBest is the optimum and alfaU is labelled alfa**.
    QTest::addRow("limit above alfa*: both")
        << Findings(true, 0.2f, true, 0.9f) << QStringList{"alfaопт=0.2", "alfa**=0.9"};
    // When alfaU equals alfaBest the two marks fall together and only one is drawn.
    QTest::addRow("limit on alfa*: one") << Findings(true, 0.5f, true, 0.5f) << QStringList{"alfaопт=0.5"};
    // Without an improvement nothing is marked, even when the limit was exceeded.
    QTest::addRow("no optimum reported: none") << Findings(false, 0, true, 0.6f) << QStringList{};
}

void ResultChartTest::reportedOptimumIsMarked()
{
    QFETCH(SweepFindings, findings);
    QFETCH(QStringList, labels);
    ResultChart chart;
    TakeSweep(chart);
    chart.ShowOptimum(findings);
    chart.FitAxes();
    const OptimumMarks& marks = chart.optimumMarks();
    QCOMPARE(LabelsOf(marks), labels);
    // Each mark is one more line of the chart, and its label is drawn on it.
    QCOMPARE(chart.series().size(), 3 + labels.size());
    for (const OptimumMarks::Mark& mark : marks.marks()) {
        QVERIFY(chart.series().contains(mark.line));
        QCOMPARE(mark.text->text(), mark.label);
        // The label is a child item of the chart itself, so it moves with the chart.
        QCOMPARE(mark.text->parentItem(), &chart);
    }
}

void ResultChartTest::marksSpanThePlotAndLeaveWithTheNextSweep()
{
    auto* chart = new ResultChart;
    QChartView view(chart);
    view.resize(800, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    TakeSweep(*chart);
    chart->FitAxes();
    // The picture before any mark, kept to compare with the next sweep.
    const QImage unmarked = view.grab().toImage();
    chart->ShowOptimum(Findings(true, 0.7f, true, 0.3f));
    chart->FitAxes();

    const QRectF plot = chart->plotArea();
    for (const OptimumMarks::Mark& mark : chart->optimumMarks().marks()) {
        const QList<QPointF> ends = mark.line->points();
        QCOMPARE(ends.size(), 2);
        // Each mark's line runs upright at its alfa, from the left axis's bottom to its top.
        QCOMPARE(ends[0], QPointF(mark.alfa, chart->leftAxis().min()));
        QCOMPARE(ends[1], QPointF(mark.alfa, chart->leftAxis().max()));
        // The label sits inside the plot, just right of its line, at the top.
        const QRectF label = mark.text->mapRectToParent(mark.text->boundingRect());
        QVERIFY2(plot.contains(label), qPrintable(mark.label));
        const qreal lineX = chart->mapToPosition(QPointF(mark.alfa, 0), mark.line).x();
        // The label's left edge lies within ten pixels to the right of its line.
        QVERIFY(label.left() > lineX && label.left() < lineX + 10);
    }
    // The marks are in the picture, and a picture of the next sweep before its
    // report is the picture of a chart never marked.
    QVERIFY(view.grab().toImage() != unmarked);
    TakeSweep(*chart);
    chart->FitAxes();
    // TakeSweep's SweepBegun removes the marks, leaving only the three result series.
    QVERIFY(chart->optimumMarks().marks().empty());
    QCOMPARE(chart->series().size(), 3);
    // Nothing of the marks remains in the picture once the next sweep begins.
    QCOMPARE(view.grab().toImage(), unmarked);
}

QTEST_MAIN(ResultChartTest)
#include "result_chart_test.moc"
