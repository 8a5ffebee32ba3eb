// The main window and the design check on a real X screen of the size the
// script started (screens_xvfb.sh): both fit on it with the status bar and
// the verdict in sight, the charts keep a readable height, and the sweep's
// estimate is never cut, in the window's language as the environment chooses
// it. Screenshots go to MODAL_SCREENS_DIR.

#include <QChartView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "tests/ui/settle.h"
#include "ui/alfa_view/alfa_view_window.h"
#include "ui/band/band_window.h"
#include "ui/charts/optimum_marks.h"
#include "ui/charts/result_chart.h"
#include "ui/common/sweep_progress_bar.h"
#include "ui/design_check/design_check_window.h"
#include "ui/implementation/implementation_dialog.h"
#include "ui/language/window_language.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/parameters_dialog.h"

using modal::ui::AlfaViewWindow;
using modal::ui::BandWindow;
using modal::ui::ChooseLanguage;
using modal::ui::DesignCheckWindow;
using modal::ui::EnvironmentLocale;
using modal::ui::ImplementationDialog;
using modal::ui::InstallLanguage;
using modal::ui::ParametersDialog;
using modal::ui::SweepProgressBar;
using modal::ui::TForm1;
using modal::ui::WindowLanguage;

namespace {

const QByteArray kBundled = "[Data]\nx1=1\nf0=0\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                            "tay2=0.002\n[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\nfactor=10\ntfinite=10\n";

QRect GlobalRect(const QWidget& widget)
{
    return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

QString ScreenName()
{
    const QSize size = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// "-en" for the English window; the Russian one's names have no suffix.
QString LanguageSuffix()
{
    return ChooseLanguage(EnvironmentLocale()) == WindowLanguage::English ? QStringLiteral("-en") : QString();
}

void SaveScreenshot(const QString& what)
{
    QDir().mkpath(QStringLiteral(MODAL_SCREENS_DIR));
    const QString path = QStringLiteral(MODAL_SCREENS_DIR "/%1-%2%3.png").arg(what, ScreenName(), LanguageSuffix());
    QVERIFY2(QGuiApplication::primaryScreen()->grabWindow(0).save(path), qPrintable(path));
}

// The texts a chart view draws (title, axis titles, tick labels, legend,
// marks) that are cut: elided by the chart with "..." where they did not
// fit, or reaching out of the view's sight. Empty when every one is whole.
QStringList CutTexts(const QChartView& view)
{
    QStringList cut;
    const QRectF sight = view.mapToScene(view.viewport()->rect()).boundingRect();
    for (const QGraphicsItem* item : view.scene()->items()) {
        if (!item->isVisible()) continue;
        QString text;
        if (const auto* rich = dynamic_cast<const QGraphicsTextItem*>(item)) {
            text = rich->toPlainText();
        } else if (const auto* simple = dynamic_cast<const QGraphicsSimpleTextItem*>(item)) {
            text = simple->text();
        } else {
            continue;
        }
        if (text.isEmpty()) continue;
        const QRectF box = item->sceneBoundingRect();
        if (text.endsWith(QStringLiteral("...")) || text.endsWith(QChar(0x2026)) || !sight.contains(box)) {
            cut << QStringLiteral("%1: \"%2\" at (%3, %4) %5×%6 in %7×%8")
                       .arg(view.objectName(), text)
                       .arg(box.x())
                       .arg(box.y())
                       .arg(box.width())
                       .arg(box.height())
                       .arg(sight.width())
                       .arg(sight.height());
        }
    }
    return cut;
}

// The cut texts of the named chart views under the window, once they are laid out.
void ExpectWholeTexts(QWidget& window, const QStringList& views)
{
    // The charts lay out what they were last given from posted events,
    // some of which post others.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    for (const QString& name : views) {
        const auto* view = window.findChild<QChartView*>(name);
        QVERIFY2(view != nullptr, qPrintable(name));
        QVERIFY(view->isVisible());
        QTRY_VERIFY2_WITH_TIMEOUT(CutTexts(*view).isEmpty(),
            qPrintable(QStringLiteral("%1 %2:\n").arg(ScreenName(), LanguageSuffix()) +
                CutTexts(*view).join(QLatin1Char('\n'))),
            5000);
    }
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString Settings()
    {
        const QString path = m_dir.filePath(QStringLiteral("modal-synth.txt"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(kBundled);
        return path;
    }

private slots:
    // The window's language as the program chooses it at start.
    void initTestCase() { InstallLanguage(*QCoreApplication::instance(), ChooseLanguage(EnvironmentLocale())); }

    void mainWindowFitsWithItsStatusBar()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        TForm1 form(Settings().toStdString(), ".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(Settle());
        SaveScreenshot(QStringLiteral("main-window"));
        QVERIFY2(screen.contains(form.frameGeometry()), qPrintable(ScreenName()));
        QVERIFY(screen.contains(GlobalRect(*form.statusBar())));
        QVERIFY(form.statusBar()->isVisible());
        // The client area keeps its designed size; a low screen scrolls it.
        const auto* client = form.findChild<QWidget*>(QStringLiteral("ClientArea"));
        QVERIFY(client != nullptr);
        QCOMPARE(client->size(), QSize(742, 600));
        const auto* scroller = form.findChild<QScrollArea*>(QStringLiteral("ClientScroller"));
        QVERIFY(scroller != nullptr);
        QCOMPARE(scroller->verticalScrollBar()->maximum() > 0, screen.height() < 700);
    }

    void designCheckShowsItsVerdict()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        DesignCheckWindow check(Settings().toStdString(), ".");
        check.ShowAlfa(QStringLiteral("2"));
        check.show();
        QVERIFY(QTest::qWaitForWindowExposed(&check));
        QVERIFY(Settle());
        SaveScreenshot(QStringLiteral("design-check"));
        QVERIFY2(screen.contains(check.frameGeometry()), qPrintable(ScreenName()));
        const auto* figures = check.findChild<QLabel*>(QStringLiteral("figures"));
        QVERIFY(figures != nullptr);
        QVERIFY(!figures->text().isEmpty());
        // All of the figures, the verdict last, in sight and not cut.
        QVERIFY2(screen.contains(GlobalRect(*figures)), qPrintable(ScreenName()));
        QVERIFY(figures->height() >= figures->heightForWidth(figures->width()));
        const auto* scroller = check.findChild<QScrollArea*>(QStringLiteral("checkScroller"));
        QVERIFY(scroller != nullptr);
        QCOMPARE(scroller->verticalScrollBar()->maximum(), 0);
        for (const char* name : {"responseChart", "allPoles", "slowPoles"}) {
            const auto* view = check.findChild<QChartView*>(QString::fromLatin1(name));
            QVERIFY(view != nullptr);
            QVERIFY2(view->height() >= 150, name);
        }
    }

    void designCheckShrunkScrollsRatherThanSquashes()
    {
        DesignCheckWindow check(Settings().toStdString(), ".");
        check.ShowAlfa(QStringLiteral("2"));
        check.show();
        QVERIFY(QTest::qWaitForWindowExposed(&check));
        check.resize(700, 300);
        QVERIFY(Settle());
        const auto* chart = check.findChild<QChartView*>(QStringLiteral("responseChart"));
        QVERIFY(chart->height() >= 200);
        const auto* scroller = check.findChild<QScrollArea*>(QStringLiteral("checkScroller"));
        QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
    }

    void designCheckGivesALargerWindowToItsCharts()
    {
        // Xvfb runs no window manager, so the window is given the whole
        // screen as maximising would.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        DesignCheckWindow check(Settings().toStdString(), ".");
        check.ShowAlfa(QStringLiteral("2"));
        check.show();
        QVERIFY(QTest::qWaitForWindowExposed(&check));
        QVERIFY(Settle());
        const auto* chart = check.findChild<QChartView*>(QStringLiteral("responseChart"));
        const QSize before = chart->size();
        check.setGeometry(screen);
        QVERIFY(Settle());
        SaveScreenshot(QStringLiteral("design-check-full"));
        qInfo() << "response chart" << before << "->" << chart->size();
        if (screen.height() > before.height() + 400) QVERIFY(chart->height() > before.height());
        if (screen.width() > before.width() + 400) QVERIFY(chart->width() > before.width());
    }

    void newViewsFitWithTheirButtons()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // A file with values its reader cannot use: the findings bar shows.
        const QString bad = m_dir.filePath(QStringLiteral("bad.txt"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(kBundled).replace("Ku=0.5", "Ku=half").replace("a1=0.7", "a1=0,7"));
        file.close();
        TForm1 form(bad.toStdString(), ".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The settings are read when a command runs.
        form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("2"));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
        auto* bar = form.findChild<QWidget*>(QStringLiteral("FindingsBar"));
        QVERIFY(bar != nullptr);
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(Settle());
        SaveScreenshot(QStringLiteral("findings-bar"));
        QVERIFY(screen.contains(GlobalRect(*bar)));
        QVERIFY(screen.contains(GlobalRect(*form.statusBar())));

        ParametersDialog dialog(bad.toStdString(), ".", &form);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(Settle());
        SaveScreenshot(QStringLiteral("parameters"));
        QVERIFY2(screen.contains(dialog.frameGeometry()), qPrintable(ScreenName()));
        const auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons != nullptr);
        QVERIFY(screen.contains(GlobalRect(*buttons)));
        dialog.close();

        BandWindow band(bad.toStdString(), ".");
        band.show();
        QVERIFY(QTest::qWaitForWindowExposed(&band));
        QVERIFY(Settle());
        SaveScreenshot(QStringLiteral("band-window"));
        QVERIFY2(screen.contains(band.frameGeometry()), qPrintable(ScreenName()));
    }

    // Four pins add their figures under the chart: the panels scroll to
    // them, the chart keeps its height and the buttons stay in sight.
    void designCheckWithFourPinsScrollsToTheirFigures()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        DesignCheckWindow check(Settings().toStdString(), ".");
        check.show();
        QVERIFY(QTest::qWaitForWindowExposed(&check));
        for (const char* alfa : {"1", "2", "3", "4"}) {
            check.ShowAlfa(QString::fromLatin1(alfa));
            QVERIFY(check.Pin());
        }
        check.ShowAlfa(QStringLiteral("3.7"));
        QVERIFY(Settle());
        SaveScreenshot(QStringLiteral("design-check-pins"));
        QVERIFY2(screen.contains(check.frameGeometry()), qPrintable(ScreenName()));
        for (const char* name : {"pin", "unpinAll"})
            QVERIFY2(screen.contains(GlobalRect(*check.findChild<QWidget*>(QString::fromLatin1(name)))), name);
        // Tall enough for the legend of ten lines beside the plot.
        const auto* chart = check.findChild<QChartView*>(QStringLiteral("responseChart"));
        QVERIFY(chart->height() >= 330);
        // The last pin's column and its "×" come into sight.
        auto* table = check.findChild<QAbstractScrollArea*>(QStringLiteral("pinFigures"));
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        auto* unpin = check.findChild<QWidget*>(QStringLiteral("unpin3"));
        check.findChild<QScrollArea*>(QStringLiteral("checkScroller"))->ensureWidgetVisible(unpin);
        QVERIFY(Settle());
        QVERIFY(unpin->isVisible());
        QVERIFY2(screen.contains(GlobalRect(*unpin)), qPrintable(ScreenName()));
        QVERIFY(
            table->viewport()->rect().contains(QRect(unpin->mapTo(table->viewport(), QPoint(0, 0)), unpin->size())));
    }

    // Every chart of the windows shows its texts whole at the window's size
    // on this screen: the design check's response and loop charts, the alfa
    // view's, and the main chart with the optimum's marks after a sweep.
    void chartTextsAreWholeAndInSight()
    {
        DesignCheckWindow check(Settings().toStdString(), ".");
        check.ShowAlfa(QStringLiteral("2"));
        check.show();
        QVERIFY(QTest::qWaitForWindowExposed(&check));
        ExpectWholeTexts(
            check, {QStringLiteral("responseChart"), QStringLiteral("slowPoles"), QStringLiteral("allPoles")});
        auto* tabs = check.findChild<QTabWidget*>(QStringLiteral("checkTabs"));
        tabs->setCurrentIndex(1);
        ExpectWholeTexts(
            check, {QStringLiteral("magnitudeView"), QStringLiteral("phaseView"), QStringLiteral("nyquistView")});
        // The key of the loop's colours wraps rather than runs out of the window.
        const auto* key = check.findChild<QLabel*>(QStringLiteral("colourKey"));
        QVERIFY(key != nullptr);
        QVERIFY2(key->width() >= key->sizeHint().width() ||
                (key->wordWrap() && key->height() >= key->heightForWidth(key->width())),
            qPrintable(QStringLiteral("%1 px for %2").arg(key->width()).arg(key->sizeHint().width())));
        QVERIFY(QRect(QPoint(0, 0), check.size()).contains(QRect(key->mapTo(&check, QPoint(0, 0)), key->size())));
        SaveScreenshot(QStringLiteral("design-check-loop"));

        const modal::ui::ResultChart noSweep;
        AlfaViewWindow alfaView(Settings().toStdString(), ".", noSweep);
        alfaView.show();
        QVERIFY(QTest::qWaitForWindowExposed(&alfaView));
        QSignalSpy computed(&alfaView, &AlfaViewWindow::computed);
        alfaView.Recompute();
        QTRY_COMPARE_WITH_TIMEOUT(computed.count(), 1, 60000);
        QVERIFY(alfaView.view().has_value());
        ExpectWholeTexts(alfaView,
            {QStringLiteral("locusView"), QStringLiteral("alfaChart1"), QStringLiteral("alfaChart2"),
                QStringLiteral("alfaChart3")});
        SaveScreenshot(QStringLiteral("alfa-view"));

        // The bundled sweep's marks stand at alfa 3.6 and 9.9, by the plot's right edge.
        TForm1 form(Settings().toStdString(), ".");
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        const auto* chart =
            qobject_cast<modal::ui::ResultChart*>(form.findChild<QChartView*>(QStringLiteral("Chart1"))->chart());
        QVERIFY(chart != nullptr);
        const auto& marks = chart->optimumMarks().marks();
        QTRY_VERIFY(marks.size() >= 2);
        ExpectWholeTexts(form, {QStringLiteral("Chart1")});
        SaveScreenshot(QStringLiteral("main-window-marks"));
    }

    // The design check's implementation dialog fits with its export button,
    // and its chart's texts are whole.
    void implementationFitsWithItsTexts()
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        DesignCheckWindow check(Settings().toStdString(), ".");
        check.ShowAlfa(QStringLiteral("3.7"));
        check.show();
        QVERIFY(QTest::qWaitForWindowExposed(&check));
        ImplementationDialog* dialog = check.OpenImplementation();
        QVERIFY(dialog != nullptr && dialog->study());
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(Settle());
        ExpectWholeTexts(*dialog, {QStringLiteral("sampledChart")});
        SaveScreenshot(QStringLiteral("implementation"));
        QVERIFY2(screen.contains(dialog->frameGeometry()), qPrintable(ScreenName()));
        for (const char* name : {"export", "figures", "equation"})
            QVERIFY2(screen.contains(GlobalRect(*dialog->findChild<QWidget*>(QString::fromLatin1(name)))), name);
        const auto* figures = dialog->findChild<QLabel*>(QStringLiteral("figures"));
        QVERIFY(figures->height() >= figures->heightForWidth(figures->width()));
    }

    void estimateShowsTheLongestFormThatFits()
    {
        QWidget statusBar;
        statusBar.resize(1000, 40);
        auto* bar = new SweepProgressBar(&statusBar);
        bar->Begin();
        bar->SweepStarted(5000, 100);
        bar->RunDone(1.25f, 1259);
        statusBar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&statusBar));
        const auto* label = bar->findChild<QLabel*>(QStringLiteral("SweepEstimate"));
        QVERIFY(label != nullptr);
        for (const int width : {1000, 420, 330, 260, 200, 120}) {
            bar->setGeometry(0, 0, width, 30);
            const QString shown = bar->shownEstimate();
            QVERIFY2(bar->estimateForms().contains(shown), qPrintable(shown));
            QVERIFY2(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width(),
                qPrintable(QStringLiteral("%1 at %2").arg(shown).arg(width)));
            QVERIFY2(shown.contains(QStringLiteral("1259 из 5000")) || shown.contains(QStringLiteral("1259 of 5000")) ||
                    shown == QStringLiteral("1259/5000"),
                qPrintable(shown));
            // No longer form would have fitted.
            const QStringList forms = bar->estimateForms();
            for (qsizetype i = 0; i < forms.indexOf(shown); ++i) {
                QVERIFY(label->fontMetrics().horizontalAdvance(forms[i]) > label->contentsRect().width());
            }
            QCOMPARE(label->toolTip(), bar->estimate());
        }
    }
};

QTEST_MAIN(ScreensTest)
#include "screens_test.moc"
