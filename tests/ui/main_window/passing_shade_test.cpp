// The main chart's shade of the alfas that pass every requirement, held
// against the command line's JSON verdicts for the same settings file.

#include <QChartView>
#include <QGraphicsRectItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <utility>
#include <vector>

#include "tests/ui/form_fixture.h"
#include "ui/charts/passing_shade.h"
#include "ui/charts/result_chart.h"

namespace {

using Spans = std::vector<std::pair<float, float>>;

const QByteArray kBundled = "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                            "tay2=0.002\n[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\nfactor=10\ntfinite=10\n";

} // namespace

class PassingShadeTest : public QObject, private modal::test::FormFixture {
    Q_OBJECT

private:
    void Sweep()
    {
        QTest::mouseClick(Component<QPushButton>("Button1"), Qt::LeftButton);
        Chart().FitAxes();
    }

    // The spans of neighbouring passing points of the command line's sweep
    // of the same file, low to high.
    void CommandLineSpans(Spans& spans)
    {
        QProcess cli;
        cli.start(QStringLiteral(MODAL_CLI_PATH),
            {QStringLiteral("--settings"), SettingsPath(), QStringLiteral("--json"), QStringLiteral("-"),
                QStringLiteral("sweep")});
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        const QJsonArray points = QJsonDocument::fromJson(cli.readAllStandardOutput())["points"].toArray();
        QVERIFY(points.size() > 50);
        bool open = false;
        for (const QJsonValue& point : points) {
            const bool pass = point["pass"].toBool();
            // The command line writes the shortest text of each float.
            const float alfa = float(point["alfa"].toDouble());
            if (pass && open) spans.back().second = alfa;
            if (pass && !open) spans.emplace_back(alfa, alfa);
            open = pass;
        }
    }

    QList<QGraphicsRectItem*> Bands() const
    {
        QList<QGraphicsRectItem*> bands;
        for (QGraphicsItem* item : Chart().childItems()) {
            if (auto* band = qgraphicsitem_cast<QGraphicsRectItem*>(item); band && band->zValue() == 1.5) bands << band;
        }
        return bands;
    }

private slots:
    void cleanup() { m_form.reset(); }

    void shadesTheAlfasTheJsonPasses_data();
    void shadesTheAlfasTheJsonPasses();
    void withoutRequirementsTheChartIsAsBefore();
    void neighbouringPassesMakeOneBand();
};

void PassingShadeTest::shadesTheAlfasTheJsonPasses_data()
{
    QTest::addColumn<QByteArray>("requirements");
    QTest::addColumn<int>("spans");
    QTest::addRow("margins and damping") << QByteArray("pm_min=60\ngm_min_db=12\ndamping_min=0.7\n") << 1;
    QTest::addRow("settling, from the peak limit down") << QByteArray("settling_max=5\n") << 1;
    QTest::addRow("none meets them") << QByteArray("pm_min=89\ndamping_min=1\ne_max=0\n") << 0;
}

void PassingShadeTest::shadesTheAlfasTheJsonPasses()
{
    QFETCH(QByteArray, requirements);
    QFETCH(int, spans);
    OpenForm(kBundled + "[Requirements]\n" + requirements);
    Spans expected;
    CommandLineSpans(expected);
    QCOMPARE(int(expected.size()), spans);

    Sweep();
    QCOMPARE(Chart().passingShade().spans(), expected);
    // Each span is a band over the plot's height, between its alfas.
    const QList<QGraphicsRectItem*> bands = Bands();
    QCOMPARE(bands.size(), int(expected.size()));
    const QRectF plot = Chart().plotArea();
    for (int i = 0; i < bands.size(); ++i) {
        const QRectF band = bands[i]->rect();
        QCOMPARE(band.top(), plot.top());
        QCOMPARE(band.bottom(), plot.bottom());
        QLineSeries* e = Chart().seriesAt(0).pieces().front();
        const qreal low = Chart().mapToPosition(QPointF(expected[i].first, 0), e).x();
        const qreal high = Chart().mapToPosition(QPointF(expected[i].second, 0), e).x();
        QVERIFY2(band.left() <= low + 0.01 && band.right() >= high - 0.01, "the band covers its span");
        QVERIFY2(band.width() <= high - low + 2.01, "and no more");
    }

    // The next sweep without requirements takes the shade away.
    WriteSettings(kBundled);
    Sweep();
    QVERIFY(Chart().passingShade().spans().empty());
    QVERIFY(Bands().isEmpty());
}

void PassingShadeTest::withoutRequirementsTheChartIsAsBefore()
{
    // An empty section requires nothing but the peak control, which a
    // sweep without requirements does not judge.
    OpenForm(kBundled + "[Requirements]\n");
    Sweep();
    QVERIFY(Bands().isEmpty());
    const QImage bare = ChartView().grab().toImage();

    OpenForm(kBundled + "[Requirements]\npm_min=60\n");
    Sweep();
    QVERIFY(!Bands().isEmpty());
    const QImage shaded = ChartView().grab().toImage();
    QVERIFY(shaded != bare);
    // Taking the bands away leaves the picture of the chart without them.
    for (QGraphicsRectItem* band : Bands())
        band->hide();
    QCOMPARE(ChartView().grab().toImage(), bare);
}

void PassingShadeTest::neighbouringPassesMakeOneBand()
{
    // The sweeps above pass on one range of alfas; a chart fed by hand shows
    // how gaps and lone alfas are drawn, in any order of the runs.
    // The view owns the chart.
    auto& chart = *new modal::ui::ResultChart;
    QChartView view(&chart);
    view.resize(742, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    chart.SweepBegun();
    const std::vector<float> alfas{1.5f, 1, 2, 2.5f, 3, 3.5f, 4, 0.5f};
    for (float alfa : alfas)
        chart.RunTaken(modal::SweepRunResult{.alfa = alfa, .e = 1, .umax = 1, .u0 = 2, .completed = true});
    chart.ShowPassing({true, true, false, true, false, true, true, false});
    chart.FitAxes();
    QCOMPARE(chart.passingShade().spans(), (Spans{{1, 1.5f}, {2.5f, 2.5f}, {3.5f, 4}}));
    for (QGraphicsItem* item : chart.childItems()) {
        if (auto* band = qgraphicsitem_cast<QGraphicsRectItem*>(item); band && band->zValue() == 1.5) {
            QVERIFY(band->rect().width() >= 2);
        }
    }
    chart.SweepBegun();
    QVERIFY(chart.passingShade().spans().empty());
}

QTEST_MAIN(PassingShadeTest)
#include "passing_shade_test.moc"
