// The design check window driven from the main window, on real settings
// files, under the offscreen platform; and its response chart.

#include <QAction>
#include <QApplication>
#include <QAreaSeries>
#include <QChartView>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "model/core/log_format.h"
#include "model/loop/response.h"
#include "tests/test_support.h"
#include "tests/ui/box_catcher.h"
#include "tests/ui/form_fixture.h"
#include "tests/ui/full_folder.h"
#include "tests/ui/modal_answer.h"
#include "tests/ui/settle.h"
#include "tests/verdict_referee.h"
#include "ui/charts/design_check_chart.h"
#include "ui/charts/result_chart.h"
#include "ui/design_check/design_check_window.h"
#include "ui/design_check/response_png.h"
#include "ui/main_window/form1.h"

using modal::TModelState;
using modal::ui::DesignCheckWindow;
using modal::ui::ResultChart;
using modal::ui::TForm1;

namespace {

// The bundled plant, swept over alfa = 1, 2, 3, 4 with short runs.
const QByteArray kSettings = "[Data]\nx1=1\nKu=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\ntay2=0.002\n"
                             "[alfa]\nalfa1=1\nalfa2=4.1\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n";

// The same plant under a comma separator, swept over alfa = 1.5 ... 4.5:
// every plotted alfa has a fraction.
const QByteArray kCommaSettings = "[Data]\nx1=1\nKu=0,5\nu0=20\n[L1P]\na2=0,2\na1=0,7\n[L2P]\ntay1=0,001\ntay2=0,002\n"
                                  "[alfa]\nalfa1=1,5\nalfa2=4,6\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n";

// The bundled settings in full.
const QByteArray kBundled = "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                            "tay2=0.002\n[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\nfactor=10\ntfinite=10\n";

// What the design check shows of one response: its q and u lines on the
// chart and its column of figures.
struct Shown {
    QList<QPointF> q, u;
    QStringList figures;

    bool operator==(const Shown&) const = default;
};

struct Snapshot {
    QString memo;
    std::vector<std::vector<std::pair<double, double>>> series;
    QByteArray state;

    bool operator==(const Snapshot&) const = default;
};

} // namespace

class DesignCheckTest : public QObject, private modal::test::FormFixture {
    Q_OBJECT

private:
    DesignCheckWindow* Check() const { return m_form->findChild<DesignCheckWindow*>(); }
    QLineEdit& CheckAlfa() const { return *Check()->findChild<QLineEdit*>(QStringLiteral("alfaEdit")); }

    void Sweep()
    {
        QTest::mouseClick(m_form->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        Chart().FitAxes();
        QCOMPARE(Chart().seriesAt(0).points().size(), std::size_t(4));
    }

    // The point of the chart view over alfa, halfway up the plot.
    QPoint PointOver(double alfa) const
    {
        const QRectF plot = Chart().plotArea();
        const QValueAxis& axis = Chart().bottomAxis();
        const double x = plot.left() + (alfa - axis.min()) / (axis.max() - axis.min()) * plot.width();
        return ChartView().mapFromScene(Chart().mapToScene(QPointF(x, plot.center().y())));
    }

    Snapshot Take() const
    {
        Snapshot s;
        s.memo = m_form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        for (int i = 0; i < 4; ++i) {
            s.series.emplace_back();
            for (const auto& p : Chart().seriesAt(i).points())
                s.series.back().emplace_back(p.x, p.y);
        }
        const TModelState& state = m_form->modelState();
        s.state = QByteArray(reinterpret_cast<const char*>(&state.params), sizeof state.params) +
            QByteArray(reinterpret_cast<const char*>(&state.coeffs), sizeof state.coeffs) +
            QByteArray(reinterpret_cast<const char*>(&state.alfaCur), sizeof state.alfaCur);
        return s;
    }

    static modal::ui::ResponseChart& ResponseChartOf(const DesignCheckWindow& check)
    {
        return *qobject_cast<modal::ui::ResponseChart*>(
            check.findChild<QChartView*>(QStringLiteral("responseChart"))->chart());
    }

    static QStringList Column(const DesignCheckWindow& check, int column)
    {
        const auto* table = check.findChild<QTableWidget*>(QStringLiteral("pinFigures"));
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << (table->item(row, column) != nullptr ? table->item(row, column)->text() : QString());
        return texts;
    }

    // Pin 0, 1, ... is column 1, 2, ... of the figures; -1 the current response.
    static Shown ShownOf(const DesignCheckWindow& check, int pin)
    {
        const modal::ui::ResponseChart& chart = ResponseChartOf(check);
        if (pin < 0) return {chart.qSeries().points(), chart.uSeries().points(), Column(check, 0)};
        return {chart.pinQSeries().at(pin)->points(), chart.pinUSeries().at(pin)->points(), Column(check, pin + 1)};
    }

    // The chart lays out its legend, and draws, once events are processed.
    static void Settle() { QVERIFY(::Settle()); }

    static QStringList LegendNames(const DesignCheckWindow& check)
    {
        Settle();
        QStringList names;
        for (QLegendMarker* marker : ResponseChartOf(check).legend()->markers())
            if (marker->isVisible()) names << marker->label();
        return names;
    }

    void ExpectShowing(float alfa, const QString& text)
    {
        QVERIFY(Check() != nullptr);
        QVERIFY(Check()->isVisible());
        QCOMPARE(CheckAlfa().text(), text);
        // The title names alfa as the log's coefficient line does.
        QCOMPARE(Check()->windowTitle(),
            QStringLiteral("Переходный процесс при alfa=") +
                QString::fromStdString(modal::FormatLogLine("%.5f", {static_cast<double>(alfa)})));
        QVERIFY((Check()->response() != nullptr));
        QCOMPARE(Check()->response()->alfa, alfa);
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup() { m_form.reset(); }

    void opensFromTheMenuForTheNearestAlfaAndTouchesNothingElse();
    void doubleClickOpensAndClickMovesIt();
    void emptyChartTakesEdit1_data();
    void emptyChartTakesEdit1();
    void enterRecomputesWithTheSettingsReadAfresh();
    void readsTheSettingsFileChosenForTheSession();
    void faultShowsTheErrorBox();
    void worksDuringASweep();
    void savesPictureAndTrajectory();
    void saveFailureKeepsTheOldFile_data();
    void saveFailureKeepsTheOldFile();
    void chartKeepsEveryPeakWithinTwoPointsPerColumn();
    void anyAlfaLeavesTheWindowResponsive_data();
    void anyAlfaLeavesTheWindowResponsive();
    void rendersPng();
    void alfaFieldUsesTheCommaSeparator();
    void alarmsInRed_data();
    void alarmsInRed();
    void requirementsShownCheckByCheck();
    void controlAxisCoversTheLimits_data();
    void controlAxisCoversTheLimits();
    void pinsKeepWhatWasPinnedThroughRecomputation();
    void atMostFourPinsEachRemovable();
    void pictureWithoutPinsIsAsBefore();
    void axesFollowTheCurrentResponseAndClipAPin();
    void simulatedControlIsALightBandUnderTheIdealLines();
};

void DesignCheckTest::opensFromTheMenuForTheNearestAlfaAndTouchesNothingElse()
{
    OpenForm(kSettings);
    Sweep();
    const Snapshot before = Take();

    emit ChartView().customContextMenuRequested(PointOver(3.2));
    auto* menu = m_form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 5); // the fourth opens the alfa view, the fifth the band view
    QCOMPARE(items[2]->text(), QStringLiteral("Переходный процесс…"));
    items[2]->trigger();
    menu->close();

    ExpectShowing(3, QStringLiteral("3"));
    QVERIFY(Check()->response()->completed);
    QVERIFY(Check()->findChild<QLabel*>(QStringLiteral("figures"))->text().contains(QStringLiteral("u0=20.000")));
    QVERIFY(Take() == before);
}

void DesignCheckTest::doubleClickOpensAndClickMovesIt()
{
    OpenForm(kSettings);
    Sweep();
    const Snapshot before = Take();
    QWidget* viewport = ChartView().viewport();

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, PointOver(1.9));
    ExpectShowing(2, QStringLiteral("2"));

    QTest::mouseClick(viewport, Qt::LeftButton, {}, PointOver(4));
    ExpectShowing(4, QStringLiteral("4"));
    QVERIFY(Take() == before);
}

void DesignCheckTest::emptyChartTakesEdit1_data()
{
    QTest::addColumn<QString>("edit1");
    QTest::addColumn<QString>("field");
    QTest::addRow("number") << " 2.5 "
                            << "2.5";
    QTest::addRow("not a number") << "2,5"
                                  << "";
    QTest::addRow("empty") << ""
                           << "";
}

void DesignCheckTest::emptyChartTakesEdit1()
{
    QFETCH(QString, edit1);
    QFETCH(QString, field);
    OpenForm(kSettings);
    m_form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(edit1);
    BoxCatcher boxes;
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(Check() != nullptr);
    QCOMPARE(CheckAlfa().text(), field);
    QCOMPARE((Check()->response() != nullptr), !field.isEmpty());
    QVERIFY(boxes.boxes().empty());
    QVERIFY(m_form->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText().isEmpty());
}

void DesignCheckTest::enterRecomputesWithTheSettingsReadAfresh()
{
    OpenForm(kSettings);
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(Check() != nullptr);
    QVERIFY(!Check()->response());

    WriteSettings(QByteArray(kSettings).replace("u0=20", "u0=25"));
    CheckAlfa().setText(QStringLiteral("3.7"));
    QTest::keyClick(&CheckAlfa(), Qt::Key_Return);
    ExpectShowing(3.7f, QStringLiteral("3.7"));
    QCOMPARE(Check()->response()->u0, 25.0f);
    QVERIFY(Check()->response()->stable);
    auto* chart = qobject_cast<modal::ui::ResponseChart*>(
        Check()->findChild<QChartView*>(QStringLiteral("responseChart"))->chart());
    QVERIFY(chart->qSeries().count() > 0);
}

void DesignCheckTest::readsTheSettingsFileChosenForTheSession()
{
    OpenForm(kSettings);
    m_form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("2"));
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    ExpectShowing(2.0f, QStringLiteral("2"));
    QCOMPARE(Check()->response()->u0, 20.0f);

    const QString other = m_dir.filePath(QStringLiteral("other.txt"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(kSettings).replace("u0=20", "u0=30"));
    file.close();
    ModalAnswer<QFileDialog> chooser([other](QFileDialog* d) {
        d->selectFile(other);
        QMetaObject::invokeMethod(d, "accept");
    });
    m_form->findChild<QAction*>(QStringLiteral("ChooseSettings"))->trigger();
    QCOMPARE(chooser.answered(), 1);

    // The open check reads the chosen file at its next computation.
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    ExpectShowing(2.0f, QStringLiteral("2"));
    QCOMPARE(Check()->response()->u0, 30.0f);
}

void DesignCheckTest::faultShowsTheErrorBox()
{
    OpenForm(QByteArray(kSettings).replace("a2=0.2", "a2=0"));
    m_form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("1"));
    BoxCatcher boxes;
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes()[0].text, QStringLiteral("Floating point division by zero."));
    QCOMPARE(boxes.boxes()[0].icon, QMessageBox::Critical);
    QVERIFY(!Check()->response());
}

void DesignCheckTest::worksDuringASweep()
{
    OpenForm(kSettings);
    Sweep();
    const Snapshot alone = Take();

    OpenForm(kSettings);
    // The sweep processes events after each alfa: the first pause opens the
    // check for the one alfa plotted so far.
    std::optional<float> checked;
    QTimer::singleShot(0, m_form.get(), [&] {
        QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
        if (Check() != nullptr && Check()->response()) checked = Check()->response()->alfa;
    });
    Sweep();
    QCOMPARE(checked, std::optional<float>(1));
    QVERIFY(Take() == alone);
}

void DesignCheckTest::savesPictureAndTrajectory()
{
    OpenForm(kSettings);
    m_form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("3.7"));
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(Check()->response());

    const QString png = m_dir.filePath(QStringLiteral("check.png"));
    QVERIFY(Check()->SavePicture(png));
    QCOMPARE(QImage(png).size(), Check()->size());

    const QString csv = m_dir.filePath(QStringLiteral("check.csv"));
    QVERIFY(Check()->SaveTrajectory(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.first(), QByteArray("t,q,u,m4"));
    QCOMPARE(lines.size(), int(Check()->response()->steps) + 2); // header, rows, empty tail

    BoxCatcher boxes;
    QVERIFY(!Check()->SaveTrajectory(m_dir.filePath(QStringLiteral("missing/check.csv"))));
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing"))));
}

void DesignCheckTest::saveFailureKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("picture"); // else the trajectory
    QTest::addColumn<bool>("fullDisk"); // else a file size limit
    for (const bool fullDisk : {true, false}) {
        const char* name = fullDisk ? "full disk" : "file size limit";
        QTest::addRow("picture, %s", name) << true << fullDisk;
        QTest::addRow("trajectory, %s", name) << false << fullDisk;
    }
}

// The old file stays byte for byte, nothing is left beside it, and the error
// box names the file and the system's reason.
void DesignCheckTest::saveFailureKeepsTheOldFile()
{
    QFETCH(bool, picture);
    QFETCH(bool, fullDisk);
    OpenForm(kSettings);
    m_form->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("3.7"));
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(Check()->response());
    const QString file = picture ? QStringLiteral("check.png") : QStringLiteral("check.csv");
    const QByteArray old = "old contents\n";
    FullFolder folder(m_dir.filePath(QStringLiteral("full")),
        fullDisk ? FullFolder::Kind::FullDisk : FullFolder::Kind::SizeLimit, file, old);
    if (!folder.problem().isEmpty()) QSKIP(qPrintable(folder.problem()));

    BoxCatcher boxes;
    folder.Hold();
    const bool saved = picture ? Check()->SavePicture(folder.Path(file)) : Check()->SaveTrajectory(folder.Path(file));
    folder.Release();

    QVERIFY(!saved);
    QTRY_COMPARE(boxes.boxes().size(), std::size_t(1));
    const QString text = boxes.boxes().front().text;
    QVERIFY2(text.startsWith(QStringLiteral("Не удалось записать файл ") + folder.Path(file) + QStringLiteral(": ")),
        qPrintable(text));
    QVERIFY2(text.contains(folder.Reason()), qPrintable(text));
    QFile kept(folder.Path(file));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    QCOMPARE(folder.Names(), QStringList{file});
}

void DesignCheckTest::chartKeepsEveryPeakWithinTwoPointsPerColumn()
{
    // 10^5 samples of a fast oscillation with one single-sample spike.
    std::vector<float> x;
    std::vector<float> y;
    for (int i = 0; i < 100000; ++i) {
        x.push_back(i * 1e-4f);
        y.push_back(std::sin(i * 0.01f));
    }
    y[54321] = 5;
    y[77777] = -7;
    const int columns = 600;
    const QList<QPointF> points = modal::ui::ThinToColumns(x, y, 0, x.back(), columns);
    QVERIFY(points.size() <= 2 * columns);
    QVERIFY(points.size() >= columns);
    double top = -10, bottom = 10;
    for (int i = 0; i < points.size(); ++i) {
        top = std::max(top, points[i].y());
        bottom = std::min(bottom, points[i].y());
        if (i > 0) QVERIFY(points[i].x() > points[i - 1].x());
    }
    QCOMPARE(top, 5.0);
    QCOMPARE(bottom, -7.0);
}

void DesignCheckTest::anyAlfaLeavesTheWindowResponsive_data()
{
    QTest::addColumn<QStringList>("alfas");
    // 1e6 abandons its run after a few steps and 10000 after a few hundred:
    // time spans a millionth of what it spans for 3.7, and the other way.
    QTest::addRow("a few steps, then a whole run") << QStringList{"1e6", "3.7"};
    QTest::addRow("a few hundred steps, then a whole run") << QStringList{"10000", "3.7"};
    QTest::addRow("a whole run, then a few steps, then a whole run") << QStringList{"3.7", "1e6", "3.7"};
    QTest::addRow("a few steps, then none") << QStringList{"1e6", ""};
}

void DesignCheckTest::anyAlfaLeavesTheWindowResponsive()
{
    QFETCH(QStringList, alfas);
    WriteSettings(kSettings);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    QChart* chart = check.findChild<QChartView*>(QStringLiteral("responseChart"))->chart();
    auto* time = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).front());
    QVERIFY(time != nullptr);
    // Every tick is an item of the chart: a time axis briefly holding the
    // new span with the old interval lays out millions of them.
    double mostTicks = 0;
    const auto countTicks = [&] {
        if (time->tickType() == QValueAxis::TicksDynamic && time->tickInterval() > 0) {
            mostTicks = std::max(mostTicks, (time->max() - time->min()) / time->tickInterval() + 1);
        }
    };
    connect(time, &QValueAxis::rangeChanged, this, countTicks);
    connect(time, &QValueAxis::tickIntervalChanged, this, countTicks);
    connect(time, &QValueAxis::tickTypeChanged, this, countTicks);

    for (const QString& alfa : alfas) {
        QElapsedTimer clock;
        clock.start();
        check.ShowAlfa(alfa);
        QCOMPARE((check.response() != nullptr), !alfa.isEmpty());
        qint64 firedAfter = -1;
        QTimer::singleShot(0, &check, [&] { firedAfter = clock.elapsed(); });
        QTRY_VERIFY_WITH_TIMEOUT(firedAfter >= 0, 30000);
        // A second at most on an ordinary machine; room for a slow one.
        QVERIFY2(firedAfter < 5000, qPrintable(QStringLiteral("alfa %1: %2 ms").arg(alfa).arg(firedAfter)));
        QVERIFY2(mostTicks <= 20, qPrintable(QStringLiteral("alfa %1: %2 ticks").arg(alfa).arg(mostTicks)));
    }
}

void DesignCheckTest::rendersPng()
{
    const modal::TResponse response = modal::ComputeResponse(modal::test::BundledParams(), 3.7f);
    const std::string bytes = modal::ui::RenderResponsePng(response, 800, 500);
    QVERIFY(!bytes.empty());
    const QImage image = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
    QCOMPARE(image.size(), QSize(800, 500));
    // The q curve is drawn in blue and the control in green.
    bool blue = false, green = false;
    for (int row = 0; row < image.height(); ++row) {
        for (int col = 0; col < image.width(); ++col) {
            const QRgb c = image.pixel(col, row);
            blue |= c == qRgb(0, 0, 255);
            green |= c == qRgb(0, 128, 0);
        }
    }
    QVERIFY(blue);
    QVERIFY(green);
}

// The alfa taken from the chart goes into the check's field in the
// system's format, where it reads back.
void DesignCheckTest::alfaFieldUsesTheCommaSeparator()
{
    OpenForm(kCommaSettings, ",");
    Sweep();
    BoxCatcher boxes;
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, PointOver(2.4));
    ExpectShowing(2.5f, QStringLiteral("2,5"));
    QVERIFY(boxes.boxes().empty());
}

void DesignCheckTest::alarmsInRed_data()
{
    QTest::addColumn<QString>("alfa");
    QTest::addColumn<QStringList>("red");
    // At the optimum the first step's u = Ke passes u0; at 60 the loop is
    // unstable as well.
    QTest::addRow("optimum") << "3.7" << QStringList{"max|u|=20.261 при t=0.0001 с, больше u0=20.000"};
    QTest::addRow("unstable") << "60"
                              << QStringList{"max|u|=73034736.000 при t=1.9431 с, больше u0=20.000",
                                     "Контур неустойчив; доминирующий полюс 0.6561+154.1629j, коэффициент "
                                     "демпфирования -0.004"};
    QTest::addRow("within the limit") << "1" << QStringList{};
}

void DesignCheckTest::alarmsInRed()
{
    QFETCH(QString, alfa);
    QFETCH(QStringList, red);
    OpenForm(kBundled);
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(Check() != nullptr);
    CheckAlfa().setText(alfa);
    QTest::keyClick(&CheckAlfa(), Qt::Key_Return);
    QVERIFY((Check()->response() != nullptr));
    const QString text = Check()->findChild<QLabel*>(QStringLiteral("figures"))->text();
    const QString open = QStringLiteral("<span style=\"color:#ff0000\">");
    QStringList shown;
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype from = at + open.size();
        shown << text.mid(from, text.indexOf(QStringLiteral("</span>"), from) - from);
    }
    QCOMPARE(shown, red);
    QCOMPARE(text.split(QStringLiteral("<br>")).size(), 10);
}

// Each requirement of the file with its mark, value, limit and slack, the
// failures in red; the peak control always checked last.
void DesignCheckTest::requirementsShownCheckByCheck()
{
    OpenForm(kBundled + "[Requirements]\npm_min=60\ndamping_min=0.99\n");
    QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, QPoint(300, 150));
    QVERIFY(Check() != nullptr);
    CheckAlfa().setText(QStringLiteral("3.7"));
    QTest::keyClick(&CheckAlfa(), Qt::Key_Return);
    QVERIFY(Check()->verdict().has_value());
    auto* tabs = Check()->findChild<QTabWidget*>(QStringLiteral("checkTabs"));
    QCOMPARE(tabs->tabText(tabs->indexOf(Check()->findChild<QLabel*>(QStringLiteral("verdictLines")))),
        QStringLiteral("Требования ✗"));
    const QStringList lines =
        Check()->findChild<QLabel*>(QStringLiteral("verdictLines"))->text().split(QStringLiteral("<br>"));
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines[0].contains(QStringLiteral("не выполнены ✗")), qPrintable(lines[0]));
    // The figures as an independent computation gives them: the margin
    // passes, the damping of the dominant pole and the ideal peak (above u0) do not.
    const auto referee = modal::test::AskVerdictReferee({{modal::test::BundledParams(), Check()->response()->coeffs}});
    QCOMPARE(referee.size(), std::size_t{1});
    const auto shown = [](double value) { return QString::fromStdString(modal::SignificantText(value, 4)); };
    const double pm = *referee[0]["pm"];
    const double damping = *referee[0]["damping"];
    const double peak = *referee[0]["peak"];
    QVERIFY(pm > 60 && damping < 0.99 && peak > 20);
    QVERIFY2(lines[1].startsWith(QStringLiteral("✓ pm_min: %1 ≥ 60, запас %2").arg(shown(pm), shown(pm - 60))),
        qPrintable(lines[1]));
    const QString red = QStringLiteral("<span style=\"color:#ff0000\">");
    QVERIFY2(lines[2].startsWith(red + QStringLiteral("✗ damping_min: %1 ≥ 0.99").arg(shown(damping))),
        qPrintable(lines[2]));
    QVERIFY2(lines[3].startsWith(red + QStringLiteral("✗ umax: %1 ≤ 20, запас %2").arg(shown(peak), shown(20 - peak))),
        qPrintable(lines[3]));
    QVERIFY2(lines[3].contains(
                 QStringLiteral("(расчет %1)").arg(shown(Check()->response()->umax))),
        qPrintable(lines[3]));
}

void DesignCheckTest::controlAxisCoversTheLimits_data()
{
    QTest::addColumn<float>("u0");
    QTest::addRow("limits far beyond the control") << 500.0f;
    QTest::addRow("negative limit") << -500.0f;
    QTest::addRow("control beyond the limits") << 5.0f;
}

// The limit lines ±u0 are always in sight, and so is the control itself.
void DesignCheckTest::controlAxisCoversTheLimits()
{
    QFETCH(float, u0);
    modal::TModelParams params = modal::test::BundledParams();
    params.u0 = u0;
    params.tfinite = 1;
    const modal::TResponse response = modal::ComputeResponse(params, 3.7f);
    const auto [uMin, uMax] = std::minmax_element(response.trajectory.u.begin(), response.trajectory.u.end());
    modal::ui::ResponseChart chart;
    chart.ShowResponse(&response, 600);
    const QValueAxis* uAxis = nullptr;
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical)) {
        if (axis->titleText() == QStringLiteral("u(t)")) uAxis = qobject_cast<QValueAxis*>(axis);
    }
    QVERIFY(uAxis != nullptr);
    QVERIFY2(uAxis->min() <= -std::fabs(u0) && uAxis->max() >= std::fabs(u0),
        qPrintable(QStringLiteral("%1 .. %2").arg(uAxis->min()).arg(uAxis->max())));
    QVERIFY(uAxis->min() <= *uMin && uAxis->max() >= *uMax);
}

// Two alfas pinned, then the settings file changed and the current response
// recomputed: the pins' lines and figures are those of when they were
// pinned, the current response's are new.
void DesignCheckTest::pinsKeepWhatWasPinnedThroughRecomputation()
{
    WriteSettings(kSettings);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    auto* pin = check.findChild<QPushButton*>(QStringLiteral("pin"));
    QVERIFY(!pin->isEnabled()); // nothing to pin yet
    QVERIFY(!check.Pin());
    QVERIFY(!check.findChild<QTableWidget*>(QStringLiteral("pinFigures"))->isVisible());

    check.ShowAlfa(QStringLiteral("2"));
    const QStringList plain = LegendNames(check);
    QTest::mouseClick(pin, Qt::LeftButton);
    check.ShowAlfa(QStringLiteral("3.7"));
    QVERIFY(check.Pin());
    QCOMPARE(check.pins().size(), std::size_t(2));
    QVERIFY(check.findChild<QTableWidget*>(QStringLiteral("pinFigures"))->isVisible());
    const QString file = QStringLiteral(" — modal-synth.txt");
    const QStringList pinnedLegend =
        plain + QStringList{QStringLiteral("alfa 2.00000") + file, QStringLiteral("alfa 3.70000") + file};
    QCOMPARE(LegendNames(check), pinnedLegend);
    const Shown first = ShownOf(check, 0);
    const Shown second = ShownOf(check, 1);
    // Each pin shows its own run: the lines and figures of the response
    // it was when pinned.
    QVERIFY(second == ShownOf(check, -1));
    QVERIFY(!first.q.isEmpty() && !first.u.isEmpty());
    QVERIFY(first.q != second.q);
    QCOMPARE(first.figures.mid(1, 2),
        (QStringList{QString::fromStdString(modal::FormatLogLine("%.5f", {double(check.pins()[0].response.e)})),
            QStringLiteral("%1 / 20.000")
                .arg(QString::fromStdString(modal::FormatLogLine("%.3f", {double(check.pins()[0].response.umax)})))}));
    // The same digits as the window's own lines.
    QCOMPARE(second.figures[2], QStringLiteral("20.261 / 20.000"));
    QVERIFY(
        check.findChild<QLabel*>(QStringLiteral("figures"))->text().contains(QStringLiteral("e=") + second.figures[1]));
    for (const QString& text : first.figures.mid(6) + second.figures.mid(6))
        QVERIFY2(!text.isEmpty() && text != QStringLiteral("не определены"), qPrintable(text));

    const QString other = m_dir.filePath(QStringLiteral("other.txt"));
    QFile otherFile(other);
    QVERIFY(otherFile.open(QIODevice::WriteOnly));
    otherFile.write(QByteArray(kSettings).replace("u0=20", "u0=30").replace("tfinite=2", "tfinite=3"));
    otherFile.close();
    check.SetSettingsPath(other.toStdString());
    check.ShowAlfa(QStringLiteral("3"));
    QCOMPARE(check.response()->u0, 30.0f);
    const Shown current = ShownOf(check, -1);
    QVERIFY(current.q != second.q);
    QVERIFY(current.figures[2].endsWith(QStringLiteral(" / 30.000")));
    // The longer run stretches the time axis; the pins keep their points.
    QVERIFY(ShownOf(check, 0) == first);
    QVERIFY(ShownOf(check, 1) == second);
    QCOMPARE(check.pins()[1].settingsPath, SettingsPath());
    QCOMPARE(LegendNames(check), pinnedLegend);

    // A current response from the other file pins under its name; a failed
    // computation leaves the pins drawn.
    QVERIFY(check.Pin());
    QCOMPARE(LegendNames(check).back(), QStringLiteral("alfa 3.00000 — other.txt"));
    BoxCatcher boxes;
    check.ShowAlfa(QStringLiteral("x"));
    QVERIFY(!check.response());
    QVERIFY(ShownOf(check, 0) == first);
    QCOMPARE(ResponseChartOf(check).qSeries().count(), 0);
    QVERIFY(!pin->isEnabled());
}

void DesignCheckTest::atMostFourPinsEachRemovable()
{
    WriteSettings(kSettings);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    auto* pin = check.findChild<QPushButton*>(QStringLiteral("pin"));
    for (const char* alfa : {"1", "2", "3", "4"}) {
        check.ShowAlfa(QString::fromLatin1(alfa));
        QVERIFY(pin->isEnabled());
        QTest::mouseClick(pin, Qt::LeftButton);
    }
    QCOMPARE(check.pins().size(), std::size_t(4));
    // The fifth is refused, and the button says why.
    check.ShowAlfa(QStringLiteral("5"));
    QVERIFY(!pin->isEnabled());
    QVERIFY(pin->toolTip().contains(QStringLiteral("четыре")));
    QVERIFY(!check.Pin());
    QCOMPARE(check.pins().size(), std::size_t(4));
    QCOMPARE(ResponseChartOf(check).pinQSeries().size(), std::size_t(4));
    QCOMPARE(check.findChild<QTableWidget*>(QStringLiteral("pinFigures"))->columnCount(), 5);

    // Each in its own colour; the "×" of the second takes it away, and the
    // others keep theirs.
    std::vector<QColor> colors;
    for (const auto& p : check.pins())
        colors.push_back(p.color);
    for (std::size_t i = 0; i < colors.size(); ++i)
        for (std::size_t j = i + 1; j < colors.size(); ++j)
            QVERIFY(colors[i] != colors[j]);
    const Shown third = ShownOf(check, 2);
    QTest::mouseClick(check.findChild<QToolButton*>(QStringLiteral("unpin1")), Qt::LeftButton);
    QCOMPARE(check.pins().size(), std::size_t(3));
    QCOMPARE(check.pins()[1].alfaText, QStringLiteral("3.00000"));
    QCOMPARE(check.pins()[1].color, colors[2]);
    QVERIFY(ShownOf(check, 1) == third);
    QCOMPARE(ResponseChartOf(check).pinQSeries().size(), std::size_t(3));
    QCOMPARE(check.findChild<QTableWidget*>(QStringLiteral("pinFigures"))->columnCount(), 4);
    QVERIFY(pin->isEnabled());
    // The freed colour goes to the next pin.
    QVERIFY(check.Pin());
    QCOMPARE(check.pins().back().color, colors[1]);

    QTest::mouseClick(check.findChild<QPushButton*>(QStringLiteral("unpinAll")), Qt::LeftButton);
    QVERIFY(check.pins().empty());
    QVERIFY(ResponseChartOf(check).pinQSeries().empty());
    QVERIFY(!check.findChild<QTableWidget*>(QStringLiteral("pinFigures"))->isVisible());
}

// Without pins the window's picture is what it was before any pin; with
// them it shows them.
void DesignCheckTest::pictureWithoutPinsIsAsBefore()
{
    WriteSettings(kSettings);
    // A steady caret in the alfa field, so that pictures compare.
    QApplication::setCursorFlashTime(0);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    // Tall enough that the panels need no scroll bar even with the pins'
    // figures: the lines are thinned to the chart's width when computed, and
    // a scroll bar coming and going would change that width.
    check.resize(1000, 1700);
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    check.ShowAlfa(QStringLiteral("3.7"));
    const QStringList legend = LegendNames(check);
    const QImage before = check.Picture();

    check.ShowAlfa(QStringLiteral("2"));
    QVERIFY(check.Pin());
    check.ShowAlfa(QStringLiteral("3.7"));
    QVERIFY(check.Pin());
    Settle();
    const auto* view = check.findChild<QChartView*>(QStringLiteral("responseChart"));
    const QImage pinned = check.Picture();
    QVERIFY(!check.findChild<QScrollArea*>(QStringLiteral("checkScroller"))->verticalScrollBar()->isVisible());

    QVERIFY(pinned != before);
    const QColor pinColor = check.pins()[0].color;
    const QRect chartArea(view->mapTo(&check, QPoint(0, 0)), view->size());
    const auto countPinColor = [&](const QImage& image) {
        int count = 0;
        for (int y = chartArea.top(); y <= chartArea.bottom(); ++y)
            for (int x = chartArea.left(); x <= chartArea.right(); ++x)
                count += QColor(image.pixel(x, y)) == pinColor;
        return count;
    };
    // Its lines and its square in the legend.
    QVERIFY(countPinColor(pinned) > countPinColor(before) + 20);

    check.UnpinAll();
    QCOMPARE(LegendNames(check), legend);
    QVERIFY(check.Picture() == before);
}

// A pin of a run that diverged (alfa 1e6 reaches |u| of 10^17 in a few steps)
// leaves the axes to the current response, which reads as it does alone,
// and the note under the chart names it as clipped; a pin within the axes
// gets no note.
void DesignCheckTest::axesFollowTheCurrentResponseAndClipAPin()
{
    WriteSettings(kSettings);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    const modal::ui::ResponseChart& chart = ResponseChartOf(check);
    const auto ranges = [&chart] {
        QList<double> ends;
        for (QAbstractAxis* axis : chart.axes(Qt::Vertical)) {
            const auto* value = qobject_cast<QValueAxis*>(axis);
            ends << value->min() << value->max();
        }
        return ends;
    };
    auto* note = check.findChild<QLabel*>(QStringLiteral("pinsClipped"));
    QVERIFY(note != nullptr);
    check.ShowAlfa(QStringLiteral("3.7"));
    const QList<double> alone = ranges();
    QVERIFY(!note->isVisible());

    check.ShowAlfa(QStringLiteral("1e6"));
    const float far = *std::max_element(check.response()->trajectory.u.begin(), check.response()->trajectory.u.end(),
        [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    QVERIFY2(std::fabs(far) > 1e15f, qPrintable(QString::number(far)));
    QVERIFY(check.Pin());
    check.ShowAlfa(QStringLiteral("2"));
    QVERIFY(check.Pin());
    check.ShowAlfa(QStringLiteral("3.7"));
    QCOMPARE(ranges(), alone);
    QCOMPARE(chart.ClippedPins(), std::vector<std::size_t>{0});
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(),
        QStringLiteral("Закрепленные процессы за пределами осей текущего обрезаны: ") + check.pins()[0].Name());
    // The clipped pin's lines run out of the plot, not to 10^17.
    for (const QPointF& p : chart.pinUSeries()[0]->points())
        QVERIFY2(std::fabs(p.y()) < 1e6, qPrintable(QString::number(p.y())));

    check.Unpin(0);
    QVERIFY(chart.ClippedPins().empty());
    QVERIFY(!note->isVisible());
}

// At the optimum the simulated control's rounding noise fills a band of
// ±2.4 around the ideal control with peaks of 18: drawn as a line it is a
// solid green block over the plot (some 25000 pixels at this size). Drawn as the light band of each pixel
// column's lowest and highest value, under q and the ideal lines, the
// plot keeps no saturated green but the band's peaks are all there; the
// switch brings the line back.
void DesignCheckTest::simulatedControlIsALightBandUnderTheIdealLines()
{
    WriteSettings(kBundled);
    DesignCheckWindow check(SettingsPath().toStdString(), ".");
    check.resize(1000, 800);
    check.show();
    QVERIFY(QTest::qWaitForWindowExposed(&check));
    check.ShowAlfa(QStringLiteral("3.7"));
    const modal::ui::ResponseChart& chart = ResponseChartOf(check);
    QAreaSeries* band = chart.uBand();
    QVERIFY(band != nullptr);
    QVERIFY(band->isVisible());
    QVERIFY(!chart.uSeries().isVisible());
    const std::vector<float>& u = check.response()->trajectory.u;
    const auto [uMin, uMax] = std::minmax_element(u.begin(), u.end());
    double low = INFINITY, high = -INFINITY;
    for (const QPointF& p : band->lowerSeries()->points())
        low = std::min(low, p.y());
    for (const QPointF& p : band->upperSeries()->points())
        high = std::max(high, p.y());
    QCOMPARE(low, double(*uMin));
    QCOMPARE(high, double(*uMax));
    const QList<QAbstractSeries*> order = chart.series();
    for (const QAbstractSeries* over :
        std::initializer_list<const QAbstractSeries*>{&chart.qSeries(), chart.uIdealSeries(), chart.qIdealSeries()})
        QVERIFY(order.indexOf(band) < order.indexOf(over));

    auto* view = check.findChild<QChartView*>(QStringLiteral("responseChart"));
    // Pixels of a saturated green inside the plot: the line's, never the band's tint.
    const auto green = [&] {
        const QImage image = view->grab().toImage();
        const QRect plot = view->mapFromScene(chart.mapToScene(chart.plotArea())).boundingRect();
        int count = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y) {
            for (int x = plot.left(); x <= plot.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.green() >= 100 && c.red() < 80 && c.blue() < 80;
            }
        }
        return count;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(green() < 20, qPrintable(QString::number(green())), 5000);
    auto* raw = check.findChild<QCheckBox*>(QStringLiteral("rawControl"));
    QVERIFY(raw != nullptr && !raw->isChecked());
    QTest::mouseClick(raw, Qt::LeftButton, {}, QPoint(5, raw->height() / 2));
    QVERIFY(chart.uSeries().isVisible());
    QVERIFY(!band->isVisible());
    QTRY_VERIFY2_WITH_TIMEOUT(green() > 2000, qPrintable(QString::number(green())), 5000);
    // A new alfa keeps the choice.
    check.ShowAlfa(QStringLiteral("2"));
    QVERIFY(chart.uSeries().isVisible());
    QVERIFY(!band->isVisible());
}

QTEST_MAIN(DesignCheckTest)
#include "design_check_test.moc"
