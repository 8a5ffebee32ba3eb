// The band view driven from the main window, on real settings files with a
// small band, under the offscreen platform.

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "model/band/band_study.h"
#include "tests/ui/box_catcher.h"
#include "tests/ui/form_fixture.h"
#include "tests/ui/settle.h"
#include "ui/band/band_chart.h"
#include "ui/band/band_family.h"
#include "ui/band/band_table.h"
#include "ui/band/band_window.h"
#include "ui/language/window_language.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/main_menu.h"

using modal::ui::BandFamilyChart;
using modal::ui::BandWindow;

Q_DECLARE_METATYPE(modal::ui::WindowLanguage)

namespace {

// The bundled plant with Ku, a1 and tay1 known to 20 %: 1 nominal plant,
// 8 corners and 4 points inside, swept over alfa = 1, 2, 3, 4 with short runs.
const QByteArray kSettings = "[Data]\nx1=1\nKu=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
                             "[alfa]\nalfa1=1\nalfa2=4.1\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n"
                             "[Band]\nKu=20\na1=20\ntay1=20\nsamples=4\nseed=1\n";
constexpr int kPlants = 13;

// Points of a line series by x.
std::optional<double> YAt(const QLineSeries& series, double x)
{
    for (const QPointF& p : series.points()) {
        if (p.x() == x) return p.y();
    }
    return std::nullopt;
}

} // namespace

class BandWindowTest : public QObject, private modal::test::FormFixture {
    Q_OBJECT

private:
    BandWindow* Band() const { return m_form->findChild<BandWindow*>(); }

    // Opens the view through an action and waits for its study.
    void OpenThrough(QAction& action)
    {
        action.trigger();
        QTRY_VERIFY_WITH_TIMEOUT(Band() != nullptr && Band()->study().has_value(), 60000);
        QVERIFY(!Band()->running());
    }

    // The summary line gives the shown alfa's probability of failing any
    // check with its interval, and the alfa within [Band] max_failure.
    void ExpectFailureSummary(const modal::BandStudy& study) const
    {
        const modal::BandFailures& failures = study.alfas[*Band()->shownAlfa()].summary.failures;
        QVERIFY(failures.any.has_value());
        QCOMPARE(failures.drawn, 4);
        const auto g = [](double value) { return QString::asprintf("%.4g", value); };
        const QString summary = Component<QLabel>("bandSummary")->text();
        QVERIFY2(summary.contains(QStringLiteral(
                     "; вероятность отказа %1 (95 % интервал Уилсона %2–%3; отказали: %4, случайных объектов: 4)")
                                      .arg(g(failures.any->probability), g(failures.any->low), g(failures.any->high))
                                      .arg(failures.any->failures)),
            qPrintable(summary));
        QVERIFY2(summary.contains(study.withinMaxFailure ? QStringLiteral("при вероятности отказа ниже 0.01: alfa=")
                                                         : QStringLiteral("Нет alfa с вероятностью отказа ниже 0.01.")),
            qPrintable(summary));
    }

    QAction& MenuBarItem() const { return *Component<QAction>("Band"); }

    // The point of the band chart's view over alfa, halfway up the plot.
    QPoint PointOver(double alfa) const
    {
        QChart& chart = *Band()->chart();
        const auto* axis = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).front());
        const QRectF plot = chart.plotArea();
        const double x = plot.left() + (alfa - axis->min()) / (axis->max() - axis->min()) * plot.width();
        return Band()->chartView().mapFromScene(chart.mapToScene(QPointF(x, plot.center().y())));
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup() { m_form.reset(); }

    void opensWithTheNominalCurvesInsideTheEnvelopes_data();
    void opensWithTheNominalCurvesInsideTheEnvelopes();
    void clickAtAnAlfaShowsItsFamilyAndPlants();
    void stopEndsTheStudy_data();
    void stopEndsTheStudy();
    void runReadsTheSettingsAfresh();
    void savesPictureAndPoints();
    void badBandValueIsShownAsAFinding();
    void plantWhoseRunFaultsIsARowOfTheTable();
    void noToleranceStudiesTheNominalPlantAlone();
    void studyOutOfMemorySaysSoInTheWindowsLanguage();
    void summaryCountsTakeTheirPluralForms_data();
    void summaryCountsTakeTheirPluralForms();
    void plantValuesReadAsTheyWereMeant();
    void familyIsABandUnderTheNominalCurves();
    void failingPlantsAreMarkedAndTheSharePassingShown();
};

void BandWindowTest::opensWithTheNominalCurvesInsideTheEnvelopes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addRow("menu bar") << QStringLiteral("Band");
    QTest::addRow("chart's context menu") << QStringLiteral("BandMenuItem");
}

void BandWindowTest::opensWithTheNominalCurvesInsideTheEnvelopes()
{
    QFETCH(QString, action);
    OpenForm(kSettings);
    const QString memo = Component<QPlainTextEdit>("Memo1")->toPlainText();
    // The menu bar item stands before the Help menu.
    const QList<QAction*> bar = Component<QMenuBar>("MainMenu")->actions();
    QVERIFY(bar.indexOf(&MenuBarItem()) >= 0);
    QCOMPARE(bar.indexOf(&MenuBarItem()) + 1, bar.indexOf(Component<QMenu>("HelpMenu")->menuAction()));

    OpenThrough(*m_form->findChild<QAction*>(action));
    const modal::BandStudy& study = *Band()->study();
    QCOMPARE(study.plants.size(), std::size_t(kPlants));
    QCOMPARE(study.alfas.size(), std::size_t(4));

    // Every nominal point lies within its envelope, in the curves and in the chart drawn.
    const modal::BandCurves& curves = Band()->curves();
    QCOMPARE(curves.points.size(), std::size_t(4));
    QList<QLineSeries*> lines;
    QList<QAreaSeries*> areas;
    for (QAbstractSeries* s : Band()->chart()->series()) {
        if (auto* line = qobject_cast<QLineSeries*>(s)) lines << line;
        if (auto* area = qobject_cast<QAreaSeries*>(s)) areas << area;
    }
    const auto named = [&lines](const QString& name) {
        const auto it = std::find_if(lines.begin(), lines.end(), [&](QLineSeries* l) { return l->name() == name; });
        return it == lines.end() ? nullptr : *it;
    };
    QCOMPARE(areas.size(), 2);
    QVERIFY(named(QStringLiteral("e")) != nullptr && named(QStringLiteral("max|u|")) != nullptr);
    int checked = 0;
    for (const modal::BandCurvePoint& p : curves.points) {
        if (!p.eNominal) continue;
        QVERIFY(*p.eMin <= *p.eNominal && *p.eNominal <= *p.eMax);
        QVERIFY(*p.umaxMin <= *p.umaxNominal && *p.umaxNominal <= *p.umaxMax);
        QVERIFY(*p.eMax > *p.eMin); // the band does change e
        const auto inside = [&](QAreaSeries* area, QLineSeries* line) {
            const double y = *YAt(*line, p.alfa);
            return *YAt(*area->lowerSeries(), p.alfa) <= y && y <= *YAt(*area->upperSeries(), p.alfa);
        };
        QVERIFY(inside(areas[0], named(QStringLiteral("e"))));
        QVERIFY(inside(areas[1], named(QStringLiteral("max|u|"))));
        ++checked;
    }
    QCOMPARE(checked, 4);

    // The robust optimum is marked at an alfa of the study, and named with its coefficients.
    QVERIFY(curves.alfaOpt.has_value());
    QLineSeries* mark = named(QStringLiteral("alfa опт"));
    QVERIFY(mark != nullptr);
    QCOMPARE(mark->points().front().x(), double(*curves.alfaOpt));
    QVERIFY(
        std::any_of(study.alfas.begin(), study.alfas.end(), [&](const auto& a) { return a.alfa == *curves.alfaOpt; }));
    QVERIFY(Component<QLabel>("bandSummary")->text().startsWith(QStringLiteral("Робастный оптимум alfa=")));
    QVERIFY(Component<QLabel>("bandSummary")->text().contains(QStringLiteral("Ke=")));
    // Beside the optimum's worst case, its samples' probability of failing with the interval, and the
    // alfa within [Band] max_failure.
    ExpectFailureSummary(study);
    // The keys the file leaves out are the main window's findings, not the band's.
    QVERIFY(!Component<QLabel>("bandSummary")->text().contains(QStringLiteral("Замечания")));
    // The optimum's alfa is the one shown first.
    QCOMPARE(study.alfas[*Band()->shownAlfa()].alfa, *curves.alfaOpt);

    // The main window's log and values stay as they were.
    QCOMPARE(Component<QPlainTextEdit>("Memo1")->toPlainText(), memo);
    QCOMPARE(m_form->modelState().alfaCur, modal::TModelState().alfaCur);
}

void BandWindowTest::clickAtAnAlfaShowsItsFamilyAndPlants()
{
    OpenForm(kSettings);
    OpenThrough(MenuBarItem());
    Band()->resize(1100, 800);
    QCoreApplication::processEvents();
    for (const std::size_t place : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        const float alfa = Band()->study()->alfas[place].alfa;
        QTest::mouseClick(Band()->chartView().viewport(), Qt::LeftButton, {}, PointOver(alfa));
        QCOMPARE(Band()->shownAlfa(), std::optional<std::size_t>(place));
        // The chart marks the alfa shown, and only that one.
        int marks = 0;
        for (QAbstractSeries* series : Band()->chart()->series()) {
            if (series->objectName() != QStringLiteral("shownAlfa")) continue;
            ++marks;
            QCOMPARE(qobject_cast<QLineSeries*>(series)->points().front().x(), double(alfa));
        }
        QCOMPARE(marks, 1);

        // The family: one q and one u curve per plant, the nominal plant's bold.
        const BandFamilyChart& family = Band()->family();
        const modal::BandAlfa& shown = Band()->study()->alfas[place];
        for (std::size_t i = 0; i < std::size_t(kPlants); ++i) {
            QVERIFY(family.qSeriesOf(i) != nullptr && family.uSeriesOf(i) != nullptr);
            const int width = Band()->study()->plants[i].kind == modal::PlantKind::Nominal
                ? BandFamilyChart::kNominalWidth
                : BandFamilyChart::kPlantWidth;
            QCOMPARE(family.qSeriesOf(i)->pen().width(), width);
            QCOMPARE(family.uSeriesOf(i)->pen().width(), width);
        }
        QVERIFY(family.qSeriesOf(0)->count() > 10);
        // Thinned for drawing, each curve keeps its plant's peak control.
        for (std::size_t i = 0; i < std::size_t(kPlants); ++i) {
            if (!shown.results[i].Completed()) continue;
            double peak = 0;
            for (const QPointF& p : family.uSeriesOf(i)->points())
                peak = std::max(peak, std::fabs(p.y()));
            QCOMPARE(float(peak), shown.results[i].umax);
        }

        // The table: a row per plant, the plant of the largest e highlighted alone.
        QTableWidget& table = Band()->table();
        QCOMPARE(table.rowCount(), kPlants);
        std::size_t worst = 0;
        for (std::size_t i = 0; i < shown.results.size(); ++i) {
            if (shown.results[i].e > shown.results[worst].e) worst = i;
        }
        QCOMPARE(Band()->worstRow(), std::optional<int>(int(worst)));
        for (int row = 0; row < kPlants; ++row) {
            const bool highlighted = table.item(row, 0)->background().color() == BandWindow::kWorstRow;
            QCOMPARE(highlighted, row == int(worst));
        }
        QCOMPARE(table.item(int(worst), 0)->text(), QString::number(Band()->study()->plants[worst].index));
    }
    QDir().mkpath(QStringLiteral(MODAL_SHOTS_DIR));
    QVERIFY(Settle()); // the charts lay out their legends from the event loop
    Band()->grab().save(QStringLiteral(MODAL_SHOTS_DIR "/band-view.png"));
}

void BandWindowTest::stopEndsTheStudy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addRow("Stop button") << QStringLiteral("stop");
    QTest::addRow("Esc") << QStringLiteral("esc");
    QTest::addRow("closing the window") << QStringLiteral("close");
}

void BandWindowTest::stopEndsTheStudy()
{
    QFETCH(QString, how);
    // Many plants with long runs: the study takes far longer than the stop.
    QByteArray settings = kSettings;
    settings.replace("samples=4", "samples=5000").replace("tfinite=2", "tfinite=10");
    OpenForm(settings);
    auto* window = new BandWindow(SettingsPath().toStdString(), ".", m_form.get());
    window->show();
    QTimer clicker;
    int clicks = 0;
    connect(&clicker, &QTimer::timeout, window, [&] {
        auto* stop = window->findChild<QPushButton*>(QStringLiteral("StopButton"));
        if (stop == nullptr || !stop->isVisible() || !window->running()) return;
        ++clicks;
        if (how == QStringLiteral("stop")) QTest::mouseClick(stop, Qt::LeftButton);
        if (how == QStringLiteral("esc")) QTest::keyClick(window, Qt::Key_Escape);
        if (how == QStringLiteral("close")) window->close();
    });
    clicker.start(20);
    QElapsedTimer clock;
    clock.start();
    window->Run();
    QVERIFY(clicks >= 1);
    QVERIFY(clock.elapsed() < 20000);
    QVERIFY(!window->running());
    QVERIFY(!window->study().has_value());
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("bandSummary"))->text(), QStringLiteral("Расчет остановлен"));
    QVERIFY(!window->findChild<QPushButton*>(QStringLiteral("StopButton"))->isVisible());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("runBand"))->isEnabled());
}

void BandWindowTest::runReadsTheSettingsAfresh()
{
    OpenForm(kSettings);
    OpenThrough(MenuBarItem());
    QCOMPARE(Band()->study()->plants.size(), std::size_t(kPlants));
    QByteArray settings = kSettings;
    WriteSettings(settings.replace("samples=4", "samples=7").replace("alfa2=4.1", "alfa2=3.1"));
    QTest::mouseClick(Band()->findChild<QPushButton*>(QStringLiteral("runBand")), Qt::LeftButton);
    QCOMPARE(Band()->study()->plants.size(), std::size_t(kPlants + 3));
    QCOMPARE(Band()->study()->alfas.size(), std::size_t(3));
    QCOMPARE(Band()->curves().points.size(), std::size_t(3));
    QCOMPARE(Band()->table().rowCount(), kPlants + 3);
}

void BandWindowTest::savesPictureAndPoints()
{
    OpenForm(kSettings);
    OpenThrough(MenuBarItem());
    const QString png = m_dir.filePath(QStringLiteral("band.png"));
    const QString csv = m_dir.filePath(QStringLiteral("band.csv"));
    QVERIFY(Band()->SavePicture(png));
    QVERIFY(Band()->SavePoints(csv));
    QApplication::clipboard()->clear();
    Band()->findChild<QAction*>(QStringLiteral("copyPicture"))->trigger();
    QCOMPARE(QApplication::clipboard()->image().size(), Band()->size());
    QImage picture(png);
    QCOMPARE(picture.size(), Band()->size());
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = file.readAll().split('\n');
    QCOMPARE(rows.front(), QByteArray("alfa,e,e_min,e_max,umax,umax_min,umax_max"));
    QCOMPARE(rows.size(), 1 + 4 + 1); // the header, four alfas, the end of the last line
    QCOMPARE(rows[1].split(',').size(), 7);
    QVERIFY(rows[1].startsWith("1,"));

    // A file that cannot be written: the error box, and nothing in its place.
    BoxCatcher boxes;
    const QString missing = m_dir.filePath(QStringLiteral("no-such-folder/band.csv"));
    QVERIFY(!Band()->SavePoints(missing));
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    QVERIFY(boxes.boxes().front().text.contains(missing));
    QVERIFY(!QFile::exists(missing));
}

void BandWindowTest::badBandValueIsShownAsAFinding()
{
    QByteArray settings = kSettings;
    settings.replace("Ku=20", "Ku=abc");
    OpenForm(settings);
    OpenThrough(MenuBarItem());
    const QString summary = Component<QLabel>("bandSummary")->text();
    QVERIFY2(summary.contains(QStringLiteral("Замечания к [Band]: ")) && summary.contains(QStringLiteral("abc")),
        qPrintable(summary));
    // Ku exact: the plants vary in a1 and tay1 alone.
    QCOMPARE(Band()->study()->plants.size(), std::size_t(1 + 4 + 4));
}

void BandWindowTest::plantWhoseRunFaultsIsARowOfTheTable()
{
    // At this alfa the nominal run diverges; the corner with a2 near zero
    // overflows a float within one step.
    OpenForm("[Data]\nx1=1\nKu=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[alfa]\nalfa1=1e12\nalfa2=1.5e12\n"
             "alfastep=1e12\n[Model]\ntfinite=10\n[Band]\na2=99.9999\nsamples=0\n");
    BoxCatcher boxes;
    OpenThrough(MenuBarItem());
    QVERIFY(boxes.boxes().empty());
    QCOMPARE(Band()->study()->plants.size(), std::size_t(3));
    QTableWidget& table = Band()->table();
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.item(0, 7)->text(), QStringLiteral("расходится"));
    QCOMPARE(table.item(1, 7)->text(), QStringLiteral("сбой: Floating point overflow"));
    QCOMPARE(table.item(1, 8)->text(), QString());
    QCOMPARE(Band()->family().qSeriesOf(1), nullptr);
    // No plant completed: no worst e to highlight, and no robust optimum.
    QCOMPARE(Band()->worstRow(), std::nullopt);
    QVERIFY(!Band()->curves().alfaOpt.has_value());
    QVERIFY(Component<QLabel>("bandSummary")->text().startsWith(QStringLiteral("Робастный оптимум не найден")));
}

// Without a tolerance every plant would be the nominal one: the view
// studies that plant alone and its table has one row.
void BandWindowTest::noToleranceStudiesTheNominalPlantAlone()
{
    QByteArray settings = kSettings;
    settings.truncate(settings.indexOf("[Band]"));
    OpenForm(settings);
    OpenThrough(MenuBarItem());
    QCOMPARE(Band()->study()->plants.size(), std::size_t(1));
    QCOMPARE(Band()->study()->alfas.front().results.size(), std::size_t(1));
    QTest::mouseClick(Band()->chartView().viewport(), Qt::LeftButton, {}, PointOver(2));
    QTRY_COMPARE_WITH_TIMEOUT(Band()->table().rowCount(), 1, 10000);
}

#if defined(__SANITIZE_ADDRESS__)
#define MODAL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MODAL_ADDRESS_SANITIZER 1
#endif
#endif

void BandWindowTest::studyOutOfMemorySaysSoInTheWindowsLanguage()
{
#ifdef MODAL_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer's allocator ends the program where an allocation fails");
#endif
    // Ten million plants inside: their list alone takes some 300 MB, while
    // the process may grow by 128 MB from here.
    QByteArray settings = kSettings;
    settings.replace("samples=4", "samples=10000000");
    OpenForm(settings);
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0;
    QVERIFY(statm >> pages);
    rlimit old{};
    QCOMPARE(getrlimit(RLIMIT_AS, &old), 0);
    const rlim_t bound = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{128} << 20);
    const rlimit limit{std::min(bound, old.rlim_max), old.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
    BoxCatcher boxes;
    MenuBarItem().trigger();
    // The study starts once the window is up, and ends with a box.
    const bool ended =
        QTest::qWaitFor([&] { return Band() != nullptr && !Band()->running() && !boxes.boxes().empty(); }, 60000);
    setrlimit(RLIMIT_AS, &old);
    QVERIFY(ended);
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes().front().text, QStringLiteral("Расчет не выполнен: недостаточно памяти."));
    QCOMPARE(Component<QLabel>("bandSummary")->text(), QStringLiteral("Расчет не выполнен: недостаточно памяти"));
    QVERIFY(!Band()->study().has_value());
}

void BandWindowTest::summaryCountsTakeTheirPluralForms_data()
{
    QTest::addColumn<modal::ui::WindowLanguage>("language");
    QTest::addColumn<QByteArray>("band");
    QTest::addColumn<QString>("counts");
    const auto ru = modal::ui::WindowLanguage::Russian;
    const auto en = modal::ui::WindowLanguage::English;
    const QByteArray one = "[Band]\nKu=20\nsamples=1\n";
    const QByteArray three = "[Band]\nKu=20\na1=20\ntay1=20\nsamples=4\n";
    const QByteArray four = "[Band]\nKu=20\na1=20\na2=20\ntay1=20\nsamples=4\n";
    QTest::addRow("Russian, one value") << ru << one
                                        << QStringLiteral("4 объекта (изменяется 1 параметр, 2 угла, внутри 1), "
                                                          "4 значения alfa.");
    QTest::addRow("Russian, three values")
        << ru << three << QStringLiteral("13 объектов (изменяются 3 параметра, 8 углов, внутри 4), 4 значения alfa.");
    QTest::addRow("Russian, four values")
        << ru << four << QStringLiteral("21 объект (изменяются 4 параметра, 16 углов, внутри 4), 4 значения alfa.");
    QTest::addRow("English, one value") << en << one
                                        << QStringLiteral("4 plants (1 parameter varies, 2 corners, 1 inside), "
                                                          "4 alfa values.");
    QTest::addRow("English, four values")
        << en << four << QStringLiteral("21 plants (4 parameters vary, 16 corners, 4 inside), 4 alfa values.");
}

void BandWindowTest::summaryCountsTakeTheirPluralForms()
{
    QFETCH(modal::ui::WindowLanguage, language);
    QFETCH(QByteArray, band);
    QFETCH(QString, counts);
    // The translations the program installs at its start.
    modal::ui::InstallLanguage(*qApp, language);
    QByteArray settings = kSettings;
    settings.truncate(settings.indexOf("[Band]"));
    OpenForm(settings + band);
    OpenThrough(MenuBarItem());
    const QString summary = Component<QLabel>("bandSummary")->text();
    modal::ui::InstallLanguage(*qApp, modal::ui::WindowLanguage::Russian);
    QVERIFY2(summary.contains(QLatin1Char('\n') + counts), qPrintable(summary));
}

// A corner's value is the nominal one times (1 ± tolerance) in floats, a few
// units off in the last place; the table shows the value meant, in the
// command line's six digits, never the float's tail.
void BandWindowTest::plantValuesReadAsTheyWereMeant()
{
    OpenForm("[Data]\nx1=1\nKu=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
             "[alfa]\nalfa1=1\nalfa2=1.5\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n[Band]\na2=20\ntay1=10\n"
             "samples=0\n");
    OpenThrough(MenuBarItem());
    QTableWidget& table = Band()->table();
    QCOMPARE(table.rowCount(), 5);
    const auto column = [&table](int at) {
        QSet<QString> texts;
        for (int row = 0; row < table.rowCount(); ++row)
            texts << table.item(row, at)->text();
        return texts;
    };
    QCOMPARE(column(2), (QSet<QString>{QStringLiteral("0.5")}));
    QCOMPARE(column(3), (QSet<QString>{QStringLiteral("0.7")}));
    QCOMPARE(column(4), (QSet<QString>{QStringLiteral("0.16"), QStringLiteral("0.2"), QStringLiteral("0.24")}));
    QCOMPARE(column(5), (QSet<QString>{QStringLiteral("0.0009"), QStringLiteral("0.001"), QStringLiteral("0.0011")}));
    QCOMPARE(column(6), (QSet<QString>{QStringLiteral("0.002")}));
}

// Thirteen plants' tinted lines overlaid make one block; the family is the
// two light bands it sweeps through, holding every plant's peaks, with the
// nominal plant's q line and u band alone over them until the switch asks
// for every line.
void BandWindowTest::familyIsABandUnderTheNominalCurves()
{
    OpenForm(kSettings);
    OpenThrough(MenuBarItem());
    const BandFamilyChart& family = Band()->family();
    const modal::BandStudy& study = *Band()->study();
    std::size_t nominal = 0;
    while (study.plants[nominal].kind != modal::PlantKind::Nominal)
        ++nominal;
    const QList<QAbstractSeries*> order = family.series();
    for (const bool isU : {false, true}) {
        QAreaSeries* band = isU ? family.uBand() : family.qBand();
        QVERIFY(band != nullptr && band->isVisible());
        double bandLow = INFINITY, bandHigh = -INFINITY, low = INFINITY, high = -INFINITY;
        for (const QPointF& p : band->lowerSeries()->points())
            bandLow = std::min(bandLow, p.y());
        for (const QPointF& p : band->upperSeries()->points())
            bandHigh = std::max(bandHigh, p.y());
        for (std::size_t i = 0; i < std::size_t(kPlants); ++i) {
            QLineSeries* line = isU ? family.uSeriesOf(i) : family.qSeriesOf(i);
            QCOMPARE(line->isVisible(), i == nominal && !isU);
            for (const QPointF& p : line->points())
                low = std::min(low, p.y()), high = std::max(high, p.y());
        }
        QCOMPARE(bandLow, low);
        QCOMPARE(bandHigh, high);
        QLineSeries* nominalLine = isU ? family.uSeriesOf(nominal) : family.qSeriesOf(nominal);
        QVERIFY(order.indexOf(band) < order.indexOf(nominalLine));
    }
    // The nominal plant's noisy control: a darker band over the family's,
    // holding its peaks.
    QAreaSeries* nominalU = family.uNominalBand();
    QVERIFY(nominalU != nullptr && nominalU->isVisible());
    QVERIFY(order.indexOf(family.uBand()) < order.indexOf(nominalU));
    double low = INFINITY, high = -INFINITY, lineLow = INFINITY, lineHigh = -INFINITY;
    for (const QPointF& p : nominalU->lowerSeries()->points())
        low = std::min(low, p.y());
    for (const QPointF& p : nominalU->upperSeries()->points())
        high = std::max(high, p.y());
    for (const QPointF& p : family.uSeriesOf(nominal)->points())
        lineLow = std::min(lineLow, p.y()), lineHigh = std::max(lineHigh, p.y());
    QCOMPARE(low, lineLow);
    QCOMPARE(high, lineHigh);

    auto* all = Band()->findChild<QCheckBox*>(QStringLiteral("familyCurves"));
    QVERIFY(all != nullptr && !all->isChecked());
    all->setChecked(true);
    for (std::size_t i = 0; i < std::size_t(kPlants); ++i)
        QVERIFY(family.qSeriesOf(i)->isVisible() && family.uSeriesOf(i)->isVisible());
    QVERIFY(!nominalU->isVisible());
    // Another alfa keeps the choice.
    Band()->ShowAlfa(0);
    QVERIFY(family.qSeriesOf(1)->isVisible());
}

// With requirements, a plant that fails its verdict is marked in the table
// (its mark and red text), and the summary gives the share that passes at
// the robust optimum and the alfa the requirements recommend. At alfa 4
// (u0 = 30, so the peak passes) the plants' phase margins lie on both sides
// of 75 degrees; at 2 and 3 every plant passes, 3 with the least worst e.
void BandWindowTest::failingPlantsAreMarkedAndTheSharePassingShown()
{
    QByteArray settings = kSettings;
    settings.replace("u0=20", "u0=30");
    OpenForm(settings + "[Requirements]\npm_min=75\n");
    OpenThrough(MenuBarItem());
    const modal::BandStudy& study = *Band()->study();
    QVERIFY(study.optimum.has_value());
    QCOMPARE(Band()->shownAlfa(), study.optimum);
    const modal::BandAlfa& shown = study.alfas[*study.optimum];
    QCOMPARE(shown.alfa, 4.0f);
    QTableWidget& table = Band()->table();
    const int verdictColumn = table.columnCount() - 1;
    QCOMPARE(table.horizontalHeaderItem(verdictColumn)->text(), QStringLiteral("требования"));
    int failing = 0;
    for (int row = 0; row < kPlants; ++row) {
        const modal::PlantResult& r = shown.results[std::size_t(row)];
        // The plant's own margin against the limit, as the verdict's check gives it.
        QVERIFY(r.pm.has_value());
        const bool pass = *r.pm >= 75 && r.umaxIdeal && *r.umaxIdeal <= 30;
        QCOMPARE(r.pass, pass);
        QCOMPARE(table.item(row, verdictColumn)->text(), pass ? QStringLiteral("✓") : QStringLiteral("✗"));
        for (int column = 0; column < table.columnCount(); ++column) {
            QCOMPARE(table.item(row, column)->foreground().color() == BandWindow::kFailingText, !pass);
        }
        failing += pass ? 0 : 1;
    }
    QVERIFY(failing > 0 && failing < kPlants);
    const QString summary = Component<QLabel>("bandSummary")->text();
    QVERIFY2(summary.contains(QStringLiteral("Требования выполняют при alfa=4.00000: %1/13 объектов (%2 %).")
                                  .arg(kPlants - failing)
                                  .arg(QString::asprintf("%.1f", 100.0 * (kPlants - failing) / kPlants))),
        qPrintable(summary));
    QVERIFY(study.recommended.has_value());
    QCOMPARE(study.alfas[*study.recommended].alfa, 3.0f);
    QVERIFY2(summary.contains(QStringLiteral("Рекомендуемое по требованиям alfa=3.00000")), qPrintable(summary));
}

QTEST_MAIN(BandWindowTest)
#include "band_window_test.moc"
