// The design check's real-loop tab: its caption in both languages, its
// figures and curves against the model's study of the same settings, the
// reason in place of the plots when [RealLoop] gives no loop, and the tab
// laid out without overlap (its picture goes to MODAL_SHOTS_DIR).

#include <QApplication>
#include <QChartView>
#include <QDir>
#include <QLabel>
#include <QLineSeries>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

#include "model/core/host.h"
#include "model/core/state.h"
#include "model/real_loop/real_loop_settings.h"
#include "model/real_loop/real_loop_study.h"
#include "model/sweep/commands.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/design_check/design_check_window.h"
#include "ui/design_check/real_loop_plots.h"
#include "ui/language/window_language.h"

using modal::ui::DesignCheckWindow;
using modal::ui::RealLoopPlots;

namespace {

// The bundled plant, with a load step and a run of 4 s.
const QByteArray kPlant = "[Data]\nx1=1\nf0=4\nKu=0.5\nKf=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                          "tay2=0.002\n[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\nfactor=10\ntfinite=4\n";

// Formats with at most four significant digits and no trailing zeros, so 3.0 becomes "3" and
// 12345.6 becomes "1.235e+04"; every figure in the expected lines goes through here.
QString G(double value)
{
    return QString::number(value, 'g', 4);
}

// An empty optional means the time never comes, and the tab says "не наступает" instead of a
// number; a present value gets the seconds suffix, so 0.5 gives "0.5 с".
QString Seconds(const std::optional<double>& value)
{
    return value ? G(*value) + QStringLiteral(" с") : QStringLiteral("не наступает");
}

// The lines the tab must show for the study, each figure as the window prints it.
QStringList ExpectedLines(const modal::TModelParams& p, const modal::RealLoopStudy& s)
{
    const modal::RealLoopSetup& setup = s.setup;
    // A prefilter of zero or less counts as none; a positive one prints its time constant.
    QString prefilter = setup.prefilter > 0 ? QStringLiteral("Tp=%1 с").arg(G(setup.prefilter)) : QStringLiteral("нет");
    // With prefilter=auto and a chosen constant of 0.1, the cell reads "auto: Tp=0.1 с".
    if (s.settings.prefilterAuto) prefilter = QStringLiteral("auto: ") + prefilter;
    // The first .arg call fills %1 to %3 and the chained calls fill %4 and %5 in turn, so each
    // argument's position matters.
    QStringList lines{
        QStringLiteral("Контур: насыщение на ±u0 %1, фильтр задания %2, шум σ=%3 (seed %4), Td=%5 с")
            .arg(setup.saturation ? QStringLiteral("да") : QStringLiteral("нет"), prefilter, G(setup.noiseRms))
            .arg(setup.noiseSeed)
            .arg(G(setup.derivativeFilter)),
        QStringLiteral("Отработка задания (до t=%1 с): e=%2, перерегулирование %3 %, установление %4")
            .arg(G(s.setpoint.end), QString::number(s.setpoint.e, 'f', 5), G(s.setpoint.overshootPct),
                Seconds(s.setpoint.settlingTime)),
        QStringLiteral("max|u| подано %1, запрошено %2 (u0=%3), в насыщении %4 с")
            .arg(G(s.setpoint.umaxApplied), G(s.setpoint.umaxUnsaturated), G(p.u0), G(s.setpoint.saturatedTime))};
    // A load adds two lines and no load adds one, so the list has 8 lines with a load and 7
    // without (3 + 2 or 1 + 1 + 2).
    if (s.disturbance) {
        const modal::RealLoopDisturbance& d = *s.disturbance;
        lines << QStringLiteral("Нагрузка Kf·f0=%1 с t=%2 с: наибольшее отклонение %3, IAE %4, восстановление %5")
                     .arg(G(setup.disturbance), G(setup.disturbanceTime), G(d.peakDeviation), G(d.iae),
                         Seconds(d.recoveryTime))
              << QStringLiteral("Смещение %1, по теории Kf·f0/(Ku·Ke)=%2").arg(G(d.offset), G(d.offsetExpected));
    } else {
        lines << QStringLiteral("Нагрузки нет: Kf·f0=0");
    }
    // Only the noise's presence is tested here; both RMS figures come from the same optional.
    lines << (s.noise ? QStringLiteral("Шум: СКЗ u %1, СКЗ q %2").arg(G(s.noise->uRms), G(s.noise->qRms))
                      : QStringLiteral("Шума нет"));
    // Each peak prints its value and the frequency where it occurs, in the order Ms, Mt, then |CS|
    // and |PS| on their own line.
    const modal::SensitivityCurves& c = s.sensitivity;
    lines << QStringLiteral("Пики: Ms=%1 (ω=%2), Mt=%3 (ω=%4)").arg(G(c.ms.value), G(c.ms.w), G(c.mt.value), G(c.mt.w))
          << QStringLiteral("|CS|=%1 (ω=%2), |PS|=%3 (ω=%4)")
                 .arg(G(c.csPeak.value), G(c.csPeak.w), G(c.psPeak.value), G(c.psPeak.w));
    // The order matters: the caller joins these with newlines and compares the label's whole text
    // exactly.
    return lines;
}

// Every point of the curve is a point of the trace, and its extremes are drawn.
void ExpectTracePoints(const QList<QPointF>& curve, const std::vector<double>& t, const std::vector<double>& y)
{
    // Without this check an empty curve would pass the loop below with nothing tested.
    QVERIFY(!curve.isEmpty());
    for (const QPointF& p : curve) {
        // lower_bound needs t to be ascending. An exact hit is required, so the plot may leave
        // samples out but may not interpolate between them.
        const auto at = std::lower_bound(t.begin(), t.end(), p.x());
        QVERIFY2(at != t.end() && *at == p.x(), qPrintable(QString::number(p.x())));
        // The iterator's distance from t's start is the sample index, which picks the y the trace
        // holds at that time.
        QCOMPARE(p.y(), y[static_cast<std::size_t>(at - t.begin())]);
    }
    // Even if the curve thins the trace, the trace's lowest and highest values must still be among
    // the drawn points, compared exactly.
    const auto [low, high] = std::minmax_element(y.begin(), y.end());
    const auto drawn = [&](double v) {
        return std::any_of(curve.begin(), curve.end(), [v](const QPointF& p) { return p.y() == v; });
    };
    QVERIFY(drawn(*low));
    QVERIFY(drawn(*high));
}

} // namespace

// Each test writes a settings file into one temporary directory and opens a DesignCheckWindow on
// it, so every check reads the window's widgets against settings the test controls.
class RealLoopTabTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test. The directory is a member, so all tests share it and each Write
    // overwrites the same file.
    void init() { QVERIFY(m_dir.isValid()); }

    void tabIsTheThirdInBothLanguages_data();
    void tabIsTheThirdInBothLanguages();
    void figuresAndCurvesAreTheStudys_data();
    void figuresAndCurvesAreTheStudys();
    void settingsWithoutALoopShowWhy();
    void tabLaysOutWithoutOverlap();

private:
    // Returns an empty path when the file cannot be opened or is written short. Truncate keeps
    // earlier, longer contents from lingering after new text.
    QString Write(const QByteArray& text)
    {
        const QString path = m_dir.filePath(QStringLiteral("modal-synth.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) return {};
        return path;
    }

    QTemporaryDir m_dir;
};

void RealLoopTabTest::tabIsTheThirdInBothLanguages_data()
{
    QTest::addColumn<modal::ui::WindowLanguage>("language");
    QTest::addColumn<QString>("caption");
    QTest::addRow("Russian") << modal::ui::WindowLanguage::Russian << QStringLiteral("Реальный контур");
    QTest::addRow("English") << modal::ui::WindowLanguage::English << QStringLiteral("Real loop");
}

void RealLoopTabTest::tabIsTheThirdInBothLanguages()
{
    // The language must be installed before the window is built, because the check below reads the
    // caption only after Russian is restored.
    QFETCH(modal::ui::WindowLanguage, language);
    QFETCH(QString, caption);
    modal::ui::InstallLanguage(*qApp, language);
    DesignCheckWindow check(Write(kPlant).toStdString(), ".");
    // Restoring Russian here means the caption must stay as it was at construction, and later
    // tests, which compare Russian text, are unaffected.
    modal::ui::InstallLanguage(*qApp, modal::ui::WindowLanguage::Russian);
    auto* tabs = check.findChild<QTabWidget*>(QStringLiteral("checkTabs"));
    // indexOf gives -1 when the plots are not a tab, so 2 proves they are the third one.
    const int at = tabs->indexOf(check.findChild<RealLoopPlots*>(QStringLiteral("RealLoopPlots")));
    QCOMPARE(at, 2);
    QCOMPARE(tabs->tabText(at), caption);
}

void RealLoopTabTest::figuresAndCurvesAreTheStudys_data()
{
    // Each row appends its text to kPlant as the [RealLoop] section and then shows the given alfa.
    QTest::addColumn<QByteArray>("realLoop");
    QTest::addColumn<QString>("alfa");
    QTest::addRow("saturated, auto prefilter, load, noise")
        << QByteArray("[RealLoop]\nprefilter=auto\nnoise_rms=0.001\nderivative_filter=0.005\n") << QStringLiteral("8");
    // An empty byte array writes no [RealLoop] section, so every real-loop key keeps its default.
    QTest::addRow("defaults: saturated, load at half of tfinite") << QByteArray() << QStringLiteral("6");
    QTest::addRow("unsaturated, prefilter, load at 1 s")
        << QByteArray("[RealLoop]\nsaturation=0\nprefilter=0.1\ndisturbance_time=1\n") << QStringLiteral("3.7");
}

void RealLoopTabTest::figuresAndCurvesAreTheStudys()
{
    QFETCH(QByteArray, realLoop);
    QFETCH(QString, alfa);
    const QString path = Write(kPlant + realLoop);
    DesignCheckWindow check(path.toStdString(), ".");
    // The window is shown and exposed before ShowAlfa, so the tab's labels and charts are built
    // and laid out like a user's.
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    check.ShowAlfa(alfa);
    QVERIFY(check.response() != nullptr && check.response()->completed);
    QVERIFY(check.realLoop().has_value());

    // The model's study of the same settings and design, made here.
    modal::TModelState state;
    modal::ModelHost host;
    host.settingsPath = path.toStdString();
    // The decimal separator is a point to match how kPlant writes its numbers.
    host.decimalSeparator.assign(1, '.');
    modal::LoadSettings(state, host);
    // The window's own coefficients and step count are reused, so only the real-loop study path is
    // compared.
    const modal::TControllerCoeffs& coeffs = check.response()->coeffs;
    const modal::RealLoopStudy study =
        modal::StudyRealLoop(state.params, coeffs, modal::LoadRealLoop(host).loop, check.response()->steps);
    QVERIFY(!study.problem);
    // Both ends of the run are sampled: a response of N steps gives N + 1 time points.
    QCOMPARE(study.trace.t.size(), std::size_t(check.response()->steps + 1));

    auto* plots = check.findChild<RealLoopPlots*>(QStringLiteral("RealLoopPlots"));
    const QString figures = plots->findChild<QLabel*>(QStringLiteral("realLoopFigures"))->text();
    // The label's text must match line for line, including each figure's formatting through G and
    // Seconds.
    QCOMPARE(figures, ExpectedLines(state.params, study).join(QLatin1Char('\n')));

    const modal::RealLoopTrace& trace = study.trace;
    // The controller output before and after the ±u0 limit are checked as separate series, along
    // with the plant output q.
    ExpectTracePoints(plots->series(QStringLiteral("q"))->points(), trace.t, trace.q);
    ExpectTracePoints(plots->series(QStringLiteral("u"))->points(), trace.t, trace.u);
    ExpectTracePoints(plots->series(QStringLiteral("uApplied"))->points(), trace.t, trace.uApplied);
    const double u0 = state.params.u0;
    // Only the first point of each horizontal line is read; with kPlant these are +20 and -20 for
    // the limits and 1 for the set point.
    QCOMPARE(plots->series(QStringLiteral("u0High"))->at(0).y(), u0);
    QCOMPARE(plots->series(QStringLiteral("u0Low"))->at(0).y(), -u0);
    QCOMPARE(plots->series(QStringLiteral("setPoint"))->at(0).y(), double(state.params.x1));
    const QList<QPointF> load = plots->series(QStringLiteral("loadStep"))->points();
    // The load step is drawn as two points, the first at the study's disturbance time.
    QCOMPARE(load.size(), 2);
    QCOMPARE(load[0].x(), study.setup.disturbanceTime);

    // S, T, CS and PS in dB at the study's frequencies.
    const modal::SensitivityCurves& s = study.sensitivity;
    // Each name is paired with a pointer to its magnitude vector, so the loop reads the curves
    // without copying them.
    for (const auto& [name, magnitude] : {std::pair{"s", &s.s}, {"t", &s.t}, {"cs", &s.cs}, {"ps", &s.ps}}) {
        const QList<QPointF> curve = plots->series(QString::fromLatin1(name))->points();
        // Each frequency of the study has exactly one point on its curve.
        QCOMPARE(curve.size(), qsizetype(s.w.size()));
        // Checks indices 0, 37, 74 and so on, a spread sample across the whole range rather than
        // every point.
        for (qsizetype i = 0; i < curve.size(); i += 37) {
            QCOMPARE(curve[i].x(), s.w[std::size_t(i)]);
            // A magnitude of 10 should plot at 20 dB and 1 at 0 dB; the 1e-12 tolerance allows for
            // rounding in the conversion.
            QVERIFY(std::fabs(curve[i].y() - 20 * std::log10((*magnitude)[std::size_t(i)])) < 1e-12);
        }
    }
}

void RealLoopTabTest::settingsWithoutALoopShowWhy()
{
    // Noise needs a derivative filter: without one there is no loop to simulate.
    DesignCheckWindow check(Write(kPlant + "[RealLoop]\nnoise_rms=0.001\n").toStdString(), ".");
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    check.ShowAlfa(QStringLiteral("3.7"));
    // The window keeps a study even when it fails, and that study carries the problem text.
    QVERIFY(check.realLoop() && check.realLoop()->problem);
    auto* plots = check.findChild<RealLoopPlots*>(QStringLiteral("RealLoopPlots"));
    auto* message = plots->findChild<QLabel*>(QStringLiteral("realLoopMessage"));
    // isVisibleTo asks about visibility relative to the plots widget, so it holds whether or not
    // this tab is current.
    QVERIFY(message->isVisibleTo(plots));
    QCOMPARE(message->text(),
        QStringLiteral("Реальный контур не рассчитан: ") + QString::fromStdString(*check.realLoop()->problem));
    QVERIFY(!plots->findChild<QChartView*>(QStringLiteral("realLoopTime"))->isVisibleTo(plots));
    // The failed study clears the plant output curve, so no points from a previous run stay on
    // screen.
    QVERIFY(plots->series(QStringLiteral("q"))->points().isEmpty());

    // The same window on good settings draws again.
    Write(kPlant);
    check.Recompute();
    QVERIFY(!message->isVisibleTo(plots));
    QVERIFY(plots->findChild<QChartView*>(QStringLiteral("realLoopTime"))->isVisibleTo(plots));
    QVERIFY(!plots->series(QStringLiteral("q"))->points().isEmpty());
}

void RealLoopTabTest::tabLaysOutWithoutOverlap()
{
    // Uses the same settings and alfa as the first data row, with load, noise and auto prefilter,
    // so the label has its longest set of lines.
    DesignCheckWindow check(
        Write(kPlant + "[RealLoop]\nprefilter=auto\nnoise_rms=0.001\nderivative_filter=0.005\n").toStdString(), ".");
    // A fixed size makes the overlap and minimum-size checks repeatable.
    check.resize(960, 720);
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    check.ShowAlfa(QStringLiteral("8"));
    auto* plots = check.findChild<RealLoopPlots*>(QStringLiteral("RealLoopPlots"));
    check.findChild<QTabWidget*>(QStringLiteral("checkTabs"))->setCurrentWidget(plots);
    // Lets the tab switch and the layouts settle before any geometry is read.
    QApplication::processEvents();
    const QWidget* time = plots->findChild<QChartView*>(QStringLiteral("realLoopTime"));
    const QWidget* sensitivity = plots->findChild<QChartView*>(QStringLiteral("realLoopSensitivity"));
    const QLabel* figures = plots->findChild<QLabel*>(QStringLiteral("realLoopFigures"));
    // The widgets sit at different depths, so each box is mapped into the plots' coordinates
    // before two boxes are compared.
    const auto box = [plots](const QWidget* w) { return QRect(w->mapTo(plots, QPoint(0, 0)), w->size()); };
    QVERIFY(!box(time).intersects(box(sensitivity)));
    QVERIFY(!box(time).intersects(box(figures)));
    QVERIFY(!box(sensitivity).intersects(box(figures)));
    // Each widget must lie wholly inside the tab, not just clear of the others.
    for (const QWidget* w : {time, sensitivity, static_cast<const QWidget*>(figures)})
        QVERIFY(plots->rect().contains(box(w)));
    // Every line of the figures within the label, none cut at its foot.
    QVERIFY2(figures->heightForWidth(figures->width()) <= figures->height(),
        qPrintable(QStringLiteral("%1 > %2").arg(figures->heightForWidth(figures->width())).arg(figures->height())));
    // Minimum sizes keep the charts readable, not merely unclipped, at 960 by 720.
    QVERIFY(time->width() >= 250 && time->height() >= 200);
    QVERIFY(sensitivity->width() >= 200 && sensitivity->height() >= 200);
    // Creates the picture directory if it is missing; save returns false when the picture cannot
    // be written, which fails the test.
    QDir().mkpath(QStringLiteral(MODAL_SHOTS_DIR));
    QVERIFY(modal::ui::WidgetPicture(check).save(QStringLiteral(MODAL_SHOTS_DIR "/design-check-real-loop.png")));
}

// QTEST_MAIN makes the application and runs the slots in order; the moc include is needed because
// the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(RealLoopTabTest)
#include "real_loop_tab_test.moc"
