// The loop's views in the window, on the bundled settings: the Bode and
// Nyquist panel and the ideal curves of the design check, the alfa view with
// its boundaries, the refined optimum in the status bar after the sweep.
// Each view is also saved as a picture into MODAL_SHOTS_DIR (under Xvfb
// when the test runs there).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/core/log_format.h"
#include "model/core/study_limits.h"
#include "model/loop/response.h"
#include "tests/test_support.h"
#include "tests/ui/form_fixture.h"
#include "ui/alfa_view/alfa_view_window.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/charts/design_check_chart.h"
#include "ui/charts/result_chart.h"
#include "ui/common/refined_status.h"
#include "ui/design_check/design_check_window.h"
#include "ui/design_check/loop_plots.h"

using modal::ui::AlfaViewWindow;
using modal::ui::DesignCheckWindow;
using modal::ui::LoopPlots;

namespace {

void SaveShot(QWidget& widget, const QString& name)
{
    // Lays out what the last computation changed first.
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(MODAL_SHOTS_DIR));
    QVERIFY(modal::ui::WidgetPicture(widget).save(QStringLiteral(MODAL_SHOTS_DIR "/") + name));
}

// The curve's y at x, linear between its points; x ascends.
double YAt(const QList<QPointF>& curve, double x, bool logX)
{
    for (qsizetype i = 1; i < curve.size(); ++i) {
        if (curve[i].x() >= x) {
            const QPointF a = curve[i - 1], b = curve[i];
            const double f = logX ? std::log(x / a.x()) / std::log(b.x() / a.x()) : (x - a.x()) / (b.x() - a.x());
            return a.y() + f * (b.y() - a.y());
        }
    }
    return NAN;
}

} // namespace

class LoopViewsTest : public QObject, private modal::test::FormFixture {
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup() { m_form.reset(); }

    void designCheckDrawsTheMarginsOfTheModel();
    void designCheckDrawsTheIdealResponseThin();
    void alfaViewMarksBothBoundaries();
    void alfaViewShowsWhereTheRequirementsPass();
    void statusBarAndAlfaViewShowTheRefinedOptimumAfterTheSweep();
    void statusBarSaysWhenTheSweepEndedEarly();
};

void LoopViewsTest::designCheckDrawsTheMarginsOfTheModel()
{
    WriteSettings(modal::test::kBundledExample);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    check.ShowAlfa(QStringLiteral("3.7"));
    QVERIFY(check.loopCheck() != nullptr);
    const modal::LoopMargins& m = check.loopCheck()->margins;
    const modal::LoopMargins& sim = check.loopCheck()->marginsAsSimulated;
    // The bundled plant at alfa 3.7, as an independent computation gives it.
    QVERIFY(m.gm && std::fabs(*m.gm - 35.2) < 0.1);
    QVERIFY(m.wGm && std::fabs(*m.wGm - 204) < 1);
    QVERIFY(m.pm && std::fabs(*m.pm - 78.2) < 0.1);
    QVERIFY(std::fabs(m.ms - 1.056) < 0.001);

    auto* plots = check.findChild<LoopPlots*>();
    QVERIFY(plots != nullptr);
    // The gain margin's bar stands at its frequency, from |L| up to 0 dB.
    const QList<QPointF> gmBar = plots->series(QStringLiteral("gmMark"))->points();
    QCOMPARE(gmBar.size(), 2);
    QCOMPARE(gmBar[0].x(), *m.wGm);
    QCOMPARE(gmBar[1].x(), *m.wGm);
    QVERIFY(std::fabs(gmBar[0].y() + 20 * std::log10(*m.gm)) < 1e-9);
    QCOMPARE(gmBar[1].y(), 0.0);
    // ... and the drawn magnitude there is that of the bar's foot, the
    // phase -180 degrees: the curves are L's own.
    const QList<QPointF> magnitude = plots->series(QStringLiteral("magnitude"))->points();
    const QList<QPointF> phase = plots->series(QStringLiteral("phase"))->points();
    QCOMPARE(magnitude.size(), modal::kCurvePoints);
    QVERIFY(std::fabs(YAt(magnitude, *m.wGm, true) - gmBar[0].y()) < 0.1);
    QVERIFY(std::fabs(YAt(phase, *m.wGm, true) + 180) < 0.5);
    QVERIFY(std::fabs(YAt(magnitude, *m.wPm, true)) < 0.1);
    // The phase margin's bar: 78.2 degrees up from -180 at the crossover.
    const QList<QPointF> pmBar = plots->series(QStringLiteral("pmMark"))->points();
    QCOMPARE(pmBar.size(), 2);
    QCOMPARE(pmBar[0].x(), *m.wPm);
    QVERIFY(std::fabs(pmBar[0].y() + 180) < 0.5);
    QVERIFY(std::fabs(pmBar[1].y() - pmBar[0].y() - *m.pm) < 1e-9);
    // The Ms circles: radius 1/Ms about -1, both ways.
    for (const auto& [name, ms] :
        {std::pair{QStringLiteral("msCircle"), m.ms}, {QStringLiteral("msCircleSim"), sim.ms}}) {
        const QList<QPointF> circle = plots->series(name)->points();
        QVERIFY(circle.size() > 32);
        for (const QPointF& p : circle)
            QVERIFY(std::fabs(std::hypot(p.x() + 1, p.y()) - 1 / ms) < 1e-9);
    }
    // The simulated curve ends at the Nyquist frequency of the run's step.
    const QList<QPointF> magnitudeSim = plots->series(QStringLiteral("magnitudeSim"))->points();
    QVERIFY(!magnitudeSim.isEmpty());
    QVERIFY(magnitudeSim.back().x() <= sim.wMax * (1 + 1e-12));
    QVERIFY(magnitudeSim.back().x() >= sim.wMax * 0.99);
    QVERIFY(plots->findChild<QLabel*>(QStringLiteral("marginLines"))
                ->text()
                .contains(QStringLiteral("Запасы непрерывного контура: запас по усилению 35.")));

    auto* tabs = check.findChild<QTabWidget*>(QStringLiteral("checkTabs"));
    tabs->setCurrentWidget(plots);
    QApplication::processEvents();
    SaveShot(check, QStringLiteral("design-check-loop.png"));
}

void LoopViewsTest::designCheckDrawsTheIdealResponseThin()
{
    WriteSettings(modal::test::kBundledExample);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    check.ShowAlfa(QStringLiteral("3.7"));
    QVERIFY(check.loopCheck() != nullptr);
    const modal::IdealResponse& ideal = check.loopCheck()->ideal;
    QVERIFY(ideal.valid);

    auto* chart =
        qobject_cast<modal::ui::ResponseChart*>(check.findChild<QChartView*>(QStringLiteral("responseChart"))->chart());
    QVERIFY(chart->qIdealSeries() != nullptr && chart->uIdealSeries() != nullptr);
    // Thinner than the simulated curves, and every peak kept.
    QVERIFY(chart->uIdealSeries()->pen().widthF() < chart->uSeries().pen().widthF());
    QVERIFY(chart->qIdealSeries()->pen().widthF() < chart->qSeries().pen().widthF());
    double uTop = 0, qTop = 0;
    for (const QPointF& p : chart->uIdealSeries()->points())
        uTop = std::max(uTop, std::fabs(p.y()));
    for (const QPointF& p : chart->qIdealSeries()->points())
        qTop = std::max(qTop, p.y());
    QVERIFY(std::fabs(uTop - ideal.umax) < 1e-5 * ideal.umax);
    QVERIFY(std::fabs(qTop - (1 + ideal.overshootPct / 100)) < 1e-5);
    // Its figures; at the bundled optimum the peak is the controller's own
    // (the first step's control, Ke, both ways).
    auto* lines = check.findChild<QLabel*>(QStringLiteral("idealLines"));
    QVERIFY(lines->text().contains(QStringLiteral("Идеальный отклик (непрерывная модель, двойная точность): max|u|=")));
    QVERIFY(!check.loopCheck()->noise.setsPeak);
    QVERIFY(lines->text().contains(QStringLiteral("max|u| расчета задает сам регулятор")));
    QVERIFY(!lines->text().contains(QStringLiteral("color:#ff0000")));

    // Another alfa replaces the curves; a failed computation takes them away.
    const qsizetype before = chart->uIdealSeries()->count();
    check.ShowAlfa(QString());
    QCOMPARE(chart->uIdealSeries()->count(), 0);
    QVERIFY(before > 0);
    check.ShowAlfa(QStringLiteral("3.7"));
    SaveShot(check, QStringLiteral("design-check-response.png"));

    // With twice the steps, at a small alfa, the rounding noise of the
    // differences sets the simulated peak: said in red.
    WriteSettings(QByteArray(modal::test::kBundledExample).replace("factor=10", "factor=20"));
    check.ShowAlfa(QStringLiteral("0.5"));
    QVERIFY(check.loopCheck()->noise.setsPeak);
    QVERIFY(check.response()->umax > 1.5 * check.loopCheck()->ideal.umax);
    QVERIFY(lines->text().contains(QStringLiteral("color:#ff0000\">max|u| расчета")));
    QVERIFY(lines->text().contains(QStringLiteral("его задает шум округления m4")));
    SaveShot(check, QStringLiteral("design-check-noise.png"));
}

void LoopViewsTest::alfaViewMarksBothBoundaries()
{
    WriteSettings(modal::test::kBundledExample);
    modal::ui::ResultChart chart;
    AlfaViewWindow view(SettingsPath().toStdString(), ".", chart);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy computed(&view, &AlfaViewWindow::computed);
    view.Recompute();
    QVERIFY(view.computing());
    QVERIFY(computed.wait(30000));
    QVERIFY(view.view().has_value());
    const modal::AlfaView& v = *view.view();
    QVERIFY(v.boundary && v.boundaryAsSimulated);
    QVERIFY(std::fabs(*v.boundary - 59.54f) < 0.01f);
    QVERIFY(std::fabs(*v.boundaryAsSimulated - 57.70f) < 0.01f);
    for (const auto& [name, at] :
        {std::pair{QStringLiteral("boundary"), *v.boundary}, {QStringLiteral("boundarySim"), *v.boundaryAsSimulated}}) {
        const QList<QPointF> line = view.series(name)->points();
        QCOMPARE(line.size(), 2);
        QCOMPARE(line[0].x(), double(at));
        QCOMPARE(line[1].x(), double(at));
        QVERIFY(line[1].y() > line[0].y());
    }
    // The delay margin falls from 10 s at alfa1 to a millisecond near the
    // boundary, the design's 0.18 s at alfa 3.6 between: its axis holds every
    // value of the curve (a linear one capped at four times the median ended at 0.03 s).
    const QList<QAbstractAxis*> delayAxes = view.series(QStringLiteral("dm"))->attachedAxes();
    const auto delayAxis = std::find_if(
        delayAxes.begin(), delayAxes.end(), [](QAbstractAxis* axis) { return axis->orientation() == Qt::Vertical; });
    QVERIFY(delayAxis != delayAxes.end());
    const double delayLow = (*delayAxis)->property("min").toDouble();
    const double delayHigh = (*delayAxis)->property("max").toDouble();
    const QList<QPointF> dm = view.series(QStringLiteral("dm"))->points();
    QVERIFY(dm.size() > 500);
    for (const QPointF& p : dm)
        QVERIFY2(delayLow <= p.y() && p.y() <= delayHigh,
            qPrintable(
                QStringLiteral("dm %1 at alfa %2 off %3 .. %4").arg(p.y()).arg(p.x()).arg(delayLow).arg(delayHigh)));
    const auto design = std::find_if(
        v.points.begin(), v.points.end(), [](const modal::AlfaPoint& p) { return std::fabs(p.alfa - 3.6f) < 1e-3f; });
    QVERIFY(design != v.points.end() && design->margins.dm);
    QVERIFY(std::fabs(*design->margins.dm - 0.179) < 0.001);
    QVERIFY(delayLow <= *design->margins.dm && *design->margins.dm <= delayHigh);

    // The view runs past alfa2 up to the continuous boundary, every alfa
    // with its ideal peak and its margins.
    QVERIFY(v.points.back().alfa >= *v.boundary - 0.1f);
    QCOMPARE(view.series(QStringLiteral("umaxIdeal"))->count(), qsizetype(v.points.size()));
    QVERIFY(view.series(QStringLiteral("ms"))->count() > 0);
    const QList<QPointF> designed = view.series(QStringLiteral("designed"))->points();
    QCOMPARE(designed.front().x(), -double(v.points.front().alfa));
    QCOMPARE(designed.back().x(), -double(v.points.back().alfa));
    const QString summary = view.findChild<QLabel*>(QStringLiteral("summary"))->text();
    QVERIFY(summary.contains(
        QStringLiteral("непрерывного контура: alfa=%1").arg(QString::fromStdString(modal::ShortestText(*v.boundary)))));
    SaveShot(view, QStringLiteral("alfa-view.png"));
}

void LoopViewsTest::statusBarAndAlfaViewShowTheRefinedOptimumAfterTheSweep()
{
    OpenForm(modal::test::kBundledExample);
    auto* status = Component<QLabel>("refinedStatus");
    QVERIFY(status->text().isEmpty());
    QTest::mouseClick(Component<QPushButton>("Button1"), Qt::LeftButton);

    // Where the simulated peak crosses u0, found beside the sweep: its own
    // run keeps the limit and the next float's passes it.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Уточненный оптимум: alfa=([0-9.]+) ")).match(status->text());
    QVERIFY2(match.hasMatch(), qPrintable(status->text()));
    const float alfa = match.captured(1).toFloat();
    QVERIFY(std::fabs(alfa - 3.684f) < 0.001f);
    const modal::TModelParams params = modal::test::BundledParams();
    QVERIFY(modal::ComputeResponse(params, alfa).umax <= params.u0);
    QVERIFY(modal::ComputeResponse(params, std::nextafter(alfa, 100.f)).umax > params.u0);
    // Its coefficients in the tip, where the whole note is.
    const modal::TControllerCoeffs coeffs = modal::ComputeResponse(params, alfa).coeffs;
    QVERIFY2(status->toolTip().contains(QStringLiteral("Ke=%1, b2=%2, b1=%3")
                                            .arg(QString::fromStdString(modal::ShortestText(coeffs.Ke)),
                                                QString::fromStdString(modal::ShortestText(coeffs.b2)),
                                                QString::fromStdString(modal::ShortestText(coeffs.b1)))),
        qPrintable(status->toolTip()));
    QVERIFY2(status->toolTip().contains(QStringLiteral("здесь max|u| пересекает u0")), qPrintable(status->toolTip()));
    // The log is the sweep's own, with nothing of it.
    QVERIFY(!Component<QPlainTextEdit>("Memo1")->toPlainText().contains(QStringLiteral("Уточнен")));

    // The chart's menu and the View menu hold the same command.
    auto* menu = Component<QMenu>("PopupMenu1");
    QCOMPARE(menu->actions().size(), 5); // the band view follows it
    QAction* open = Component<QAction>("AlfaView");
    QCOMPARE(menu->actions()[3], open);
    open->trigger();
    auto* view = m_form->findChild<AlfaViewWindow*>();
    QVERIFY(view != nullptr && view->isVisible());
    QSignalSpy computed(view, &AlfaViewWindow::computed);
    QVERIFY(computed.wait(30000));
    const QList<QPointF> refined = view->series(QStringLiteral("refined"))->points();
    QCOMPARE(refined.size(), 2);
    QCOMPARE(refined[0].x(), double(alfa));
    // The sweep's simulated peaks beside the ideal ones.
    QCOMPARE(view->series(QStringLiteral("umaxSimulated"))->count(), qsizetype(Chart().seriesAt(1).points().size()));
    QVERIFY(view->findChild<QLabel*>(QStringLiteral("summary"))
                ->text()
                .contains(QStringLiteral("Уточненный оптимум: alfa=") + match.captured(1)));
    SaveShot(*view, QStringLiteral("alfa-view-after-sweep.png"));
    SaveShot(*m_form, QStringLiteral("main-window-refined-status.png"));

    // The next sweep starts without it, in both places.
    qobject_cast<modal::ui::RefinedStatus*>(status)->SweepStarted(10, 100);
    QVERIFY(status->text().isEmpty());
    QVERIFY(status->toolTip().isEmpty());
    QVERIFY(view->series(QStringLiteral("refined"))->points().isEmpty());
}

void LoopViewsTest::statusBarSaysWhenTheSweepEndedEarly()
{
    // The peak control passes 1000 long before alfa2=100: the minimum of e
    // is only the minimum up to there.
    OpenForm("[Data]\nx1=1\nKu=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
             "[alfa]\nalfa1=1\nalfa2=100\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n");
    QTest::mouseClick(Component<QPushButton>("Button1"), Qt::LeftButton);
    auto* status = Component<QLabel>("refinedStatus");
    QVERIFY2(status->text().contains(QStringLiteral("перебор закончился раньше alfa2")), qPrintable(status->text()));
    QVERIFY2(status->toolTip().contains(QStringLiteral("раньше alfa2=100 (max|u| превысил 1000): минимум e — минимум "
                                                       "до этого alfa")),
        qPrintable(status->toolTip()));
    QVERIFY(status->text().startsWith(QStringLiteral("Уточненный оптимум: alfa=")));
}

// With pm_min=60, gm_min_db=12 and damping_min=0.7 the sweep recommends
// 3.6, the grid alfa the referee finds, and aопт 3.7 fails the peak (its
// ideal peak 20.26 is above u0 = 20): the view's passing stretch holds the
// first and not the second, and its summary lists the stretches.
void LoopViewsTest::alfaViewShowsWhereTheRequirementsPass()
{
    WriteSettings(
        QByteArray(modal::test::kBundledExample) + "[Requirements]\npm_min=60\ngm_min_db=12\ndamping_min=0.7\n");
    modal::ui::ResultChart chart;
    AlfaViewWindow view(SettingsPath().toStdString(), ".", chart);
    QSignalSpy computed(&view, &AlfaViewWindow::computed);
    view.Recompute();
    QVERIFY(computed.wait(60000));
    QVERIFY(view.view().has_value() && view.verdict().has_value());
    const modal::AlfaViewVerdict& verdict = *view.verdict();
    QCOMPARE(verdict.passes.size(), view.view()->points.size());
    QVERIFY(!verdict.spans.empty());
    QVERIFY(!verdict.withoutE);
    const auto inside = [&](float alfa) {
        return std::any_of(verdict.spans.begin(), verdict.spans.end(),
            [alfa](const modal::AlfaSpan& s) { return s.from <= alfa && alfa <= s.to; });
    };
    QVERIFY(inside(3.5999987f));
    QVERIFY(!inside(3.6999986f));
    // Every point inside a stretch passes, every other fails.
    for (std::size_t i = 0; i < verdict.passes.size(); ++i)
        QCOMPARE(bool(verdict.passes[i]), inside(view.view()->points[i].alfa));
    const QString summary = view.findChild<QLabel*>(QStringLiteral("summary"))->text();
    QVERIFY2(summary.contains(QStringLiteral("Требования выполнены при alfa: ")), qPrintable(summary));

    // Without requirements the view has no verdict and says nothing of them.
    WriteSettings(modal::test::kBundledExample);
    view.Recompute();
    QVERIFY(computed.wait(60000));
    QVERIFY(!view.verdict().has_value());
    QVERIFY(!view.findChild<QLabel*>(QStringLiteral("summary"))->text().contains(QStringLiteral("Требования")));
}

QTEST_MAIN(LoopViewsTest)
#include "loop_views_test.moc"
