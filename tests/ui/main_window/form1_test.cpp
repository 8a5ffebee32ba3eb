// The main window driven through its widgets, on real settings files, under
// the offscreen platform.

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <memory>

#include "model/core/version.h"
#include "tests/test_support.h"
#include "tests/ui/box_catcher.h"
#include "tests/ui/form_fixture.h"
#include "tests/ui/full_folder.h"
#include "tests/ui/modal_answer.h"
#include "tests/ui/picture_colors.h"
#include "ui/charts/optimum_marks.h"
#include "ui/charts/result_chart.h"
#include "ui/common/message_boxes.h"
#include "ui/common/sweep_progress_bar.h"
#include "ui/common/window_placement.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/settings_status.h"

using modal::ui::ColoredSeries;
using modal::ui::ResultChart;
using modal::ui::SettingsStatus;
using modal::ui::SweepProgressBar;
using modal::ui::TForm1;

namespace {

// Stepping alfa from 0.5 by 0.5 while it stays within 2.1 gives four alfas: 0.5, 1.0, 1.5 and 2.0,
// since 2.5 passes alfa2. That is why the sweep tests built on it expect four points in each
// series. It is held as a QString, so callers pass it through toUtf8.
const QString kFourByStep = QStringLiteral("[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n");
// Four quick alfas, so that many sweeps can run in a test.
const QByteArray kFourQuick = "[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n[Model]\ntfinite=1\n";
// Far more alfas than a test waits for.
const QByteArray kEndless = "[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.00001\n[Data]\nu0=1000\n[Model]\ntfinite=1\n";

// A sweep logs this line as it begins, nested sweeps included. Counting it in the memo tells how
// many sweeps were started.
const QString kStarted = QStringLiteral("Выполняю расчет...");
// This is the prefix of a sweep's final report line. A sweep that is stopped or abandoned never
// logs it, so comparing its count with kStarted tells which sweeps finished.
const QString kReported = QStringLiteral("Для оптимальной степени устойчивости");

} // namespace

// Each slot opens the window through the fixture's OpenForm with the settings text it needs, then
// works on the children found by object name through Component. It reads the results back from the
// memo, the chart, the clipboard, message boxes or written files. cleanup drops the form after
// every slot, so no window or sweep carries into the next test.
class Form1Test : public QObject, private modal::test::FormFixture {
    Q_OBJECT

private:
    // QString::split on an empty text would give one empty string. Returning an empty list instead
    // keeps the size checks equal to the number of logged lines.
    QStringList MemoLines() const
    {
        const QString text = Component<QPlainTextEdit>("Memo1")->toPlainText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // This is a real left click, so the button's command runs inside the call. A sweep started
    // this way has ended by the time Click returns, and the tests read the memo right after it.
    void Click(const char* button) { QTest::mouseClick(Component<QPushButton>(button), Qt::LeftButton); }

    QWidget* ClientArea() const { return Component<QWidget>("ClientArea"); }

    // Key clicks only reach the focused widget once the window is active, so the key-driven tests
    // call this before pressing keys.
    void Activate()
    {
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    }

    // Runs the command line on the same settings file: its log lines, and
    // the plotted points as the rows alfa, e, umax, u0 of its table.
    void RunCommandLine(QStringList& lines, QList<QStringList>& rows)
    {
        // The table goes into the test's temporary directory, and every call overwrites the same
        // points.csv.
        const QString csvPath = m_dir.filePath(QStringLiteral("points.csv"));
        QProcess cli;
        // The command line reads the same settings file the window uses and writes its table to
        // csvPath.
        cli.start(QStringLiteral(MODAL_CLI_PATH),
            {QStringLiteral("--settings"), SettingsPath(), QStringLiteral("--csv"), csvPath, QStringLiteral("sweep")});
        // The wait is at most 120000 ms, two minutes, and a zero exit code is required before any
        // output is trusted.
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        // SkipEmptyParts drops the empty piece after the final newline, so the list holds only
        // printed lines.
        lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QStringList csvLines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The header must be exactly these four columns. It is removed, so rows holds only data
        // and rows[i][0] is alfa.
        QCOMPARE(csvLines.value(0).trimmed(), QStringLiteral("alfa,e,umax,u0"));
        csvLines.removeFirst();
        for (const QString& line : csvLines) {
            // Each data line becomes four fields in header order. Trimming drops a trailing
            // carriage return or spaces before the split.
            rows << line.trimmed().split(QLatin1Char(','));
        }
    }

private slots:
    // Every slot writes its settings and output files under m_dir, so a directory that could not
    // be created fails the test at once.
    void init() { QVERIFY(m_dir.isValid()); }
    // Destroying the form here closes the window after each slot, pass or fail.
    void cleanup() { m_form.reset(); }

    // Each name_data slot fills the QTest table, and the slot of the same name runs once per row,
    // reading it with QFETCH.
    void layout_data();
    void layout();
    void keepsTheDesignedLayoutWhenResized();
    void tabOrder();
    void memoIsAnEditableWrappingLog();
    void sweepShowsWhatTheCommandLineComputes();
    void secondSweepClearsTheChartButKeepsTheLog();
    void calcParametersReadsEdit1_data();
    void calcParametersReadsEdit1();
    void boxes_data();
    void boxes();
    void commandClickedDuringSweepRunsInsideIt_data();
    void commandClickedDuringSweepRunsInsideIt();
    void closingTheWindowAbandonsTheSweep();
    void contextMenuOpensAtThePointer();
    void clipboardPictures_data();
    void clipboardPictures();
    void chartPictureShowsTheCurvesInTheirColors();

    void menuAndStatusBarsLeaveTheClientAreaAlone();
    void minimumSizeKeepsTheComponentsApart();
    void placedOnTheScreen_data();
    void placedOnTheScreen();
    void keysRunTheCommands_data();
    void keysRunTheCommands();
    void stoppingEndsTheSweepsWithoutAReport_data();
    void stoppingEndsTheSweepsWithoutAReport();
    void nestedSweepsAreBounded();
    void progressShowsTheEstimate();
    void zeroRunSweepOfTheDefaultSettings();
    void statusShowsTheSettingsFileAndFindings();
    void statusBarAfterACommand_data();
    void statusBarAfterACommand();
    void saveActionsWriteFiles_data();
    void saveActionsWriteFiles();
    void saveFailureKeepsTheOldFile_data();
    void saveFailureKeepsTheOldFile();
    void openSettingsInEditor_data();
    void openSettingsInEditor();
    void aboutNamesTheVersionAndLicence();

public slots:
    // Stands in for the desktop's handler of file URLs.
    void OpenUrl(const QUrl& url) { m_opened << url; }

private:
    // Collects the URLs handed to OpenUrl while it is registered as the file URL handler.
    // openSettingsInEditor clears it before each trigger.
    QList<QUrl> m_opened;
};

// These are the designed geometries inside the 742 by 600 client area. The chart ends at height
// 337, the button row starts at y 344, and the memo runs from 377 to 600 (377 + 223).
void Form1Test::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addRow("Chart1") << "Chart1" << QRect(0, 0, 742, 337) << QString();
    QTest::addRow("Button1") << "Button1" << QRect(8, 344, 137, 25) << "Построить график";
    QTest::addRow("Button2") << "Button2" << QRect(152, 344, 145, 25) << "Рассчитать параметры";
    QTest::addRow("Edit1") << "Edit1" << QRect(304, 344, 121, 21) << QString();
    QTest::addRow("Memo1") << "Memo1" << QRect(0, 377, 742, 223) << QString();
}

void Form1Test::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    // The window is opened on empty settings text, since layout does not depend on the settings.
    OpenForm("");

    QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Модальный метод ситеза"));
    // The client area is checked rather than the window, because the menu and status bars make the
    // window itself larger than 742 by 600.
    QCOMPARE(ClientArea()->size(), QSize(742, 600));
    QCOMPARE(m_form->font().pointSize(), 8);
    QCOMPARE(m_form->font().styleHint(), QFont::SansSerif);

    auto* widget = m_form->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->parentWidget(), ClientArea());
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->font().pointSize(), 8);
    // qobject_cast yields null for other widget types. The caption is therefore checked only on
    // buttons, and only the line edit must start empty.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), caption);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QVERIFY(edit->text().isEmpty());
    }
}

void Form1Test::keepsTheDesignedLayoutWhenResized()
{
    OpenForm("");
    // The window grows by 158 by 100 so that the client area reaches 900 by 700. The chart and
    // memo stretch to the new width, and the memo moves down by 100, from 377 to 477, keeping its
    // 223 height. The buttons and Edit1 keep their designed places.
    m_form->resize(m_form->size() + QSize(900 - 742, 700 - 600));
    QCOMPARE(ClientArea()->size(), QSize(900, 700));
    QCOMPARE(Component<QChartView>("Chart1")->geometry(), QRect(0, 0, 900, 337));
    QCOMPARE(Component<QPlainTextEdit>("Memo1")->geometry(), QRect(0, 477, 900, 223));
    QCOMPARE(Component<QPushButton>("Button1")->geometry(), QRect(8, 344, 137, 25));
    QCOMPARE(Component<QLineEdit>("Edit1")->geometry(), QRect(304, 344, 121, 21));
}

void Form1Test::tabOrder()
{
    OpenForm("");
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Starting from Chart1, five Tabs visit every other widget once and wrap back. The fifth Tab
    // is pressed in Memo1 and must leave it for Chart1, so the memo passes Tab on rather than
    // inserting it.
    Component<QChartView>("Chart1")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, QStringList({"Chart1", "Button1", "Button2", "Edit1", "Memo1", "Chart1"}));
}

void Form1Test::memoIsAnEditableWrappingLog()
{
    OpenForm("");
    auto* memo = Component<QPlainTextEdit>("Memo1");
    QVERIFY(memo->toPlainText().isEmpty());
    // The memo is a log the user may also type into. It wraps at its own width, always shows the
    // vertical bar and never the horizontal one.
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // What the user types stays; the log's next line starts a line of its own.
    QTest::keyClicks(memo, QStringLiteral("a note"));
    // Button2 with alfa 2 logs five lines (see calcParametersReadsEdit1). With the typed note kept
    // as its own first line, the memo holds six.
    Component<QLineEdit>("Edit1")->setText(QStringLiteral("2"));
    Click("Button2");
    const QStringList lines = MemoLines();
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.first(), QStringLiteral("a note"));
    QCOMPARE(lines.last(), QStringLiteral("Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000"));
}

void Form1Test::sweepShowsWhatTheCommandLineComputes()
{
    // The bundled settings give a sweep of many alfas, which makes the window to command line
    // comparison meaningful.
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    OpenForm(bundled.readAll());
    QStringList cliLines;
    QList<QStringList> rows;
    RunCommandLine(cliLines, rows);
    // More than 50 rows ensures the comparison covers a real sweep and not a near-empty one.
    QVERIFY(rows.size() > 50);

    Click("Button1");

    // The window's log must match the command line's standard output line for line.
    QCOMPARE(MemoLines(), cliLines);
    // Series 0, 1 and 2 carry e, umax and u0 against alfa, which are table columns 1 + s. The
    // expected values go through toFloat and then double, so the plotted doubles must equal the
    // float values exactly.
    for (int s = 0; s < 3; ++s) {
        const ColoredSeries& series = Chart().seriesAt(s);
        QCOMPARE(series.points().size(), std::size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const ColoredSeries::Point& p = series.points()[i];
            QCOMPARE(p.x, double(rows[i][0].toFloat()));
            QCOMPARE(p.y, double(rows[i][1 + s].toFloat()));
        }
    }
    // After a sweep, the fourth series holds no points.
    QVERIFY(Chart().seriesAt(3).points().empty());
}

void Form1Test::secondSweepClearsTheChartButKeepsTheLog()
{
    OpenForm(kFourByStep.toUtf8());
    Click("Button1");
    const QStringList first = MemoLines();
    // The first sweep on kFourByStep logs ten lines, ending with the report of the optimum at alfa
    // 2.
    QCOMPARE(first.size(), 10);
    QCOMPARE(first.last(),
        QStringLiteral("Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 "
                       "b2=0.6250000000 b1=0.2500000298"));

    // After the report the chart marks the optimum it names.
    const auto marked = [this] {
        // Labels are gathered in mark order, so the comparison also catches a duplicate mark.
        QStringList labels;
        for (const modal::ui::OptimumMarks::Mark& mark : Chart().optimumMarks().marks()) {
            labels << mark.label;
        }
        return labels;
    };
    QCOMPARE(marked(), QStringList{QStringLiteral("alfaопт=2")});

    Click("Button1");
    // The second sweep appends the same ten lines after the first ten. The log is never cleared
    // between sweeps.
    QCOMPARE(MemoLines(), first + first);
    for (int s = 0; s < 3; ++s) {
        // Each series holds four points and not eight, so the chart was cleared before the second
        // sweep fed it.
        QCOMPARE(Chart().seriesAt(s).points().size(), std::size_t(4));
    }
    QCOMPARE(marked(), QStringList{QStringLiteral("alfaопт=2")});
    // One line piece for each fed series and one mark: the first sweep's mark is gone.
    Chart().FitAxes();
    // Four pieces are three fed series plus one optimum mark. A leftover mark from the first sweep
    // would make five.
    QCOMPARE(Chart().series().size(), 4);
    // The newest line shows.
    QScrollBar* bar = Component<QPlainTextEdit>("Memo1")->verticalScrollBar();
    // A maximum above zero means the twenty lines overflow the view. A value equal to the maximum
    // means the memo is scrolled to its last line.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

void Form1Test::calcParametersReadsEdit1_data()
{
    // The separator is the decimal separator OpenForm gives the window as its system setting.
    // Under a comma system, " 0,5 " with its spaces is read as 0.5.
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("alfaText");
    QTest::addColumn<QString>("line");
    QTest::addRow("point") << "."
                           << "2"
                           << "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000";
    QTest::addRow("comma system") << ","
                                  << " 0,5 "
                                  << "Для степени устойчивости alfa=0.50000 Ke=0.12500 b2=4.00000 b1=-74.00000";
}

void Form1Test::calcParametersReadsEdit1()
{
    QFETCH(QString, separator);
    QFETCH(QString, alfaText);
    QFETCH(QString, line);
    // The second OpenForm argument carries the row's decimal separator into the window.
    OpenForm("", separator.toStdString());
    Component<QLineEdit>("Edit1")->setText(alfaText);
    Click("Button2");
    const QStringList lines = MemoLines();
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[1],
        QStringLiteral("x1=0.100 f0=0.100 Ku=0.100 Kf=0.100 a2=0.100 a1=0.100 tay1=0.001 tay2=0.002 "
                       "u0=0.100"));
    QCOMPARE(lines.last(), line);
}

void Form1Test::boxes_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("alfaText");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("linesLogged");
    // The icon column holds the int value of the QMessageBox icon, so each row's expected box kind
    // compares as a plain int.
    const int notice = QMessageBox::NoIcon;
    const int error = QMessageBox::Critical;
    // Text that is no number, including the empty text, gets the same request for alfa. "1,5"
    // under a point separator instead gets a hint showing 1.5. Alfa 0 is a division fault, and
    // 1e39 exceeds the largest float (about 3.4e38), so it overflows.
    QTest::addRow("alfa text not a number") << QByteArray() << "Button2"
                                            << "1,5,5" << notice << "Надо указать степень устойчивости" << 4;
    QTest::addRow("alfa with the other separator")
        << QByteArray() << "Button2"
        << "1,5" << notice << "Степень устойчивости пишется с десятичным разделителем «.»: 1.5" << 4;
    QTest::addRow("alfa text empty") << QByteArray() << "Button2"
                                     << "" << notice << "Надо указать степень устойчивости" << 4;
    QTest::addRow("alfa zero") << QByteArray() << "Button2"
                               << "0" << error << "Floating point division by zero." << 4;
    QTest::addRow("alfa beyond float") << QByteArray() << "Button2"
                                       << "1e39" << error << "Floating point overflow." << 4;
    // The sweep rows expect zero logged lines, so their fault box comes before the sweep logs
    // anything. A zero factor alone divides by zero, while a zero tay1 on top of it is reported as
    // an invalid operation.
    QTest::addRow("sweep with factor zero") << QByteArray("[Model]\nfactor=0\n") << "Button1"
                                            << "" << error << "Floating point division by zero." << 0;
    QTest::addRow("sweep with factor and tay1 zero") << QByteArray("[L2P]\ntay1=0\n[Model]\nfactor=0\n") << "Button1"
                                                     << "" << error << "Invalid floating point operation." << 0;
}

void Form1Test::boxes()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, button);
    QFETCH(QString, alfaText);
    QFETCH(int, icon);
    QFETCH(QString, text);
    QFETCH(int, linesLogged);
    OpenForm(settings);
    Component<QLineEdit>("Edit1")->setText(alfaText);
    // The catcher collects every message box the window opens while it exists, with its title,
    // text, icon and buttons. The counts below are read from it.
    BoxCatcher catcher;

    // Click takes a const char* object name, so the row's button name is converted to Latin-1.
    Click(button.toLatin1().constData());

    QCOMPARE(catcher.boxes().size(), std::size_t(1));
    const CaughtBox& box = catcher.boxes().front();
    // Every box carries the application title and a single OK button, whatever its icon.
    QCOMPARE(box.title, QString::fromUtf8(modal::ui::kApplicationTitle));
    QCOMPARE(box.text, text);
    QCOMPARE(int(box.icon), icon);
    QCOMPARE(box.buttons, QStringList{"OK"});
    QCOMPARE(MemoLines().size(), linesLogged);

    // The window goes on: the next command runs and logs.
    WriteSettings("");
    Component<QLineEdit>("Edit1")->setText(QStringLiteral("2"));
    Click("Button2");
    QCOMPARE(MemoLines().size(), linesLogged + 5);
    QCOMPARE(catcher.boxes().size(), std::size_t(1));
}

void Form1Test::commandClickedDuringSweepRunsInsideIt_data()
{
    QTest::addColumn<QString>("alfaText");
    QTest::addColumn<QString>("insideLine");
    QTest::addColumn<QString>("boxText");
    // insideLine is a line Button2 logs while it runs inside the sweep. In the fault row, Button2
    // logs that line before the zero alfa fails, and boxText names the fault.
    QTest::addRow("coefficients") << "2"
                                  << "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000"
                                  << QString();
    QTest::addRow("fault") << "0"
                           << "Кратность dt=10 dt=0.0001 сек tfinite=10.00 сек"
                           << "Floating point division by zero.";
}

void Form1Test::commandClickedDuringSweepRunsInsideIt()
{
    QFETCH(QString, alfaText);
    QFETCH(QString, insideLine);
    QFETCH(QString, boxText);
    OpenForm(kFourByStep.toUtf8());
    Component<QLineEdit>("Edit1")->setText(alfaText);
    BoxCatcher catcher;
    // Fires at the sweep's first pause for events.
    QTimer::singleShot(0, this, [this] { Click("Button2"); });

    // The zero-delay timer fires at the sweep's first event pause, so Button2's whole command runs
    // nested inside the sweep before the sweep goes on.
    Click("Button1");

    const QStringList lines = MemoLines();
    // The three indices must come in order: the sweep's start, then Button2's line, then the
    // sweep's minimum line. Together they prove the nested command ran between the sweep's start
    // and its result.
    const int started = lines.indexOf(QStringLiteral("Выполняю расчет..."));
    const int inside = lines.indexOf(insideLine, started);
    int reported = inside;
    while (reported < lines.size() && !lines[reported].startsWith(QStringLiteral("Минимум e="))) {
        ++reported;
    }
    QVERIFY(started >= 0);
    QVERIFY(inside > started);
    QVERIFY(reported < lines.size());
    // Even with a fault inside it, the sweep goes on to its final report.
    QVERIFY(lines.last().startsWith(QStringLiteral("Для оптимальной степени устойчивости")));
    // Only the fault row may produce a box, and exactly one.
    QCOMPARE(catcher.boxes().size(), std::size_t(boxText.isEmpty() ? 0 : 1));
    if (!boxText.isEmpty()) {
        QCOMPARE(catcher.boxes().front().text, boxText);
    }
}

void Form1Test::closingTheWindowAbandonsTheSweep()
{
    OpenForm(kFourByStep.toUtf8());
    BoxCatcher catcher;
    // The close is delivered at the sweep's first event pause, while the sweep is still running.
    QTimer::singleShot(0, m_form.get(), &QWidget::close);

    Click("Button1");

    // The sweep is abandoned. The memo ends at the started line (five lines in all), each series
    // keeps only the first alfa's point, no report is logged and no box is shown.
    QVERIFY(!m_form->isVisible());
    const QStringList lines = MemoLines();
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last(), QStringLiteral("Выполняю расчет..."));
    for (int s = 0; s < 3; ++s) {
        QCOMPARE(Chart().seriesAt(s).points().size(), std::size_t(1));
    }
    QVERIFY(catcher.boxes().empty());
}

void Form1Test::contextMenuOpensAtThePointer()
{
    OpenForm("");
    auto* chart = Component<QChartView>("Chart1");
    auto* menu = Component<QMenu>("PopupMenu1");
    const QList<QAction*> items = menu->actions();
    // All five popup items belong to the chart's context menu. The first two copy pictures and are
    // the same actions the Edit menu shows.
    QCOMPARE(items.size(), 5); // the third opens the design check, the fourth the alfa view, the fifth the band view
    QCOMPARE(items[0]->objectName(), QStringLiteral("N1"));
    QCOMPARE(items[0]->text(), QStringLiteral("Скопировать график в буфер"));
    QCOMPARE(items[1]->objectName(), QStringLiteral("N2"));
    QCOMPARE(items[1]->text(), QStringLiteral("Скопировать окно в буфер"));

    const QPoint pointer(120, 60);
    // The event goes to the chart's viewport, which is the widget that takes mouse input in a
    // QChartView, at local point (120, 60) with its global equivalent.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pointer, chart->mapToGlobal(pointer));
    QApplication::sendEvent(chart->viewport(), &request);

    // QTRY_VERIFY waits, because the popup may show after the event returns. The menu's top-left
    // must be the global point of the pointer.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->pos(), chart->mapToGlobal(pointer));
    // Closing the popup keeps it from lingering over later slots.
    menu->close();
}

void Form1Test::clipboardPictures_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QSize>("size");
    // N1 pictures only the chart at 742 by 337. N2 pictures the client area at 742 by 600, without
    // the menu or status bar.
    QTest::addRow("N1 chart") << "N1" << QSize(742, 337);
    QTest::addRow("N2 window") << "N2" << QSize(742, 600);
}

void Form1Test::clipboardPictures()
{
    QFETCH(QString, item);
    QFETCH(QSize, size);
    OpenForm("");
    // The clipboard is emptied first, so an image left by an earlier slot cannot pass the size
    // check.
    QApplication::clipboard()->clear();

    m_form->findChild<QAction*>(item)->trigger();

    const QImage picture = QApplication::clipboard()->image();
    QCOMPARE(picture.size(), size);
}

void Form1Test::chartPictureShowsTheCurvesInTheirColors()
{
    OpenForm(kFourByStep.toUtf8());
    QApplication::clipboard()->clear();
    m_form->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    const QImage empty = QApplication::clipboard()->image();
    // Before any sweep, the copied chart is white at its corner and holds no blue pixel, so no
    // curve is drawn yet.
    QVERIFY(IsWhite(empty.pixel(0, 0)));
    QCOMPARE(CountPixels(empty, modal::ui::kBlue), 0);

    Click("Button1");
    m_form->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    const QImage chart = QApplication::clipboard()->image();

    // After the sweep, the picture keeps the chart's size and its white corners. CurvesMissing
    // names any curve whose colour is absent, and an empty list means every curve shows.
    QCOMPARE(chart.size(), QSize(742, 337));
    QVERIFY(IsWhite(chart.pixel(0, 0)));
    QVERIFY(IsWhite(chart.pixel(741, 336)));
    const QStringList missing = CurvesMissing(chart);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    QCOMPARE(CountPixels(chart, modal::ui::kYellow), 0); // Series3's own colour is never drawn
}

void Form1Test::menuAndStatusBarsLeaveTheClientAreaAlone()
{
    OpenForm("");
    QMenuBar* menu = m_form->menuBar();
    QStatusBar* status = m_form->statusBar();
    QVERIFY(menu->isVisible());
    QVERIFY(status->isVisible());
    // The client area sits in the central widget, under the findings bar.
    const QRect client(ClientArea()->mapTo(m_form.get(), QPoint(0, 0)), ClientArea()->size());
    QVERIFY(menu->geometry().bottom() < client.top());
    QVERIFY(status->geometry().top() > client.bottom());
    QStringList titles;
    for (QAction* item : menu->actions()) {
        titles << item->text();
    }
    // These are the six top-level menu titles in order, with & marking each one's access key.
    QCOMPARE(titles, QStringList({"&Файл", "&Правка", "Пара&метры…", "&Вид", "Допуски…", "&Справка"}));
    // Edit holds the chart menu's own two commands, then Undo of the parameters.
    const QList<QAction*> edit = menu->actions()[1]->menu()->actions();
    QCOMPARE(edit.size(), 4);
    // The Edit menu holds the very QAction objects N1 and N2, compared by pointer, so the menu and
    // the popup trigger the same commands.
    QCOMPARE(edit.mid(0, 2), (QList<QAction*>{Component<QAction>("N1"), Component<QAction>("N2")}));
    QVERIFY(edit[2]->isSeparator());
    QCOMPARE(edit[3], Component<QAction>("UndoSettings"));
    QCOMPARE(edit[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
    QCOMPARE(Component<QAction>("Quit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // N2 still pictures the client area alone.
    Component<QAction>("N2")->trigger();
    QCOMPARE(QApplication::clipboard()->image().size(), QSize(742, 600));
}

void Form1Test::minimumSizeKeepsTheComponentsApart()
{
    OpenForm("");
    // The window first takes the larger of its hint and its minimum. resize(1, 1) is then clamped
    // to the minimum size.
    m_form->resize(m_form->minimumSizeHint().expandedTo(m_form->minimumSize()));
    m_form->resize(1, 1); // the window keeps its minimum
    // The client area is narrower than designed at the minimum, yet every component must stay
    // inside it. Checking each pair once (ten pairs for five names) shows that no two overlap.
    QVERIFY(ClientArea()->width() < 742);
    const QStringList names{"Chart1", "Button1", "Button2", "Edit1", "Memo1"};
    for (int i = 0; i < names.size(); ++i) {
        const QRect a = Component<QWidget>(names[i].toLatin1().constData())->geometry();
        QVERIFY2(ClientArea()->rect().contains(a), qPrintable(names[i]));
        for (int j = i + 1; j < names.size(); ++j) {
            const QRect b = Component<QWidget>(names[j].toLatin1().constData())->geometry();
            QVERIFY2(!a.intersects(b), qPrintable(names[i] + " over " + names[j]));
        }
    }
}

void Form1Test::placedOnTheScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("place");
    const QRect screen(0, 0, 1280, 1024);
    // The frame spans y 362 to 1042. That fits a 1080-high screen, so it stays put. On a 1024-high
    // screen it moves up to 1024 − 680 = 344, and on a 768-high one to 88.
    QTest::addRow("fits at the form's place")
        << QRect(252, 362, 750, 680) << QRect(0, 0, 1920, 1080) << QPoint(252, 362);
    QTest::addRow("taller than the room below") << QRect(252, 362, 750, 680) << screen << QPoint(252, 344);
    QTest::addRow("below the screen") << QRect(252, 362, 750, 680) << QRect(0, 0, 1024, 768) << QPoint(252, 88);
    // On a screen to the left spanning x −1280 to 0, the frame's right edge is pulled to 0, giving
    // x = −750 and y = 344.
    QTest::addRow("right of a screen beside")
        << QRect(252, 362, 750, 680) << QRect(-1280, 0, 1280, 1024) << QPoint(-750, 344);
    // A frame larger than the screen goes to the screen's top-left, (0, 24), so its title stays
    // reachable.
    QTest::addRow("larger than the screen") << QRect(252, 362, 750, 680) << QRect(0, 24, 640, 480) << QPoint(0, 24);
}

void Form1Test::placedOnTheScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, screen);
    QFETCH(QPoint, place);
    QCOMPARE(modal::ui::PlacedOnScreen(frame, screen), place);
    // The window itself: on the screen whatever its size.
    OpenForm("");
    // The real window's frame corner must lie in the available screen area.
    QVERIFY(m_form->screen()->availableGeometry().contains(m_form->frameGeometry().topLeft()));
}

void Form1Test::keysRunTheCommands_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("lastLine");
    QTest::addRow("Enter in Edit1") << "Edit1" << int(Qt::Key_Return)
                                    << "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000";
    QTest::addRow("keypad Enter in Edit1")
        << "Edit1" << int(Qt::Key_Enter) << "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000";
    // F5 in Memo1 runs the sweep, so its last line is the optimum report for kFourByStep. The
    // Enter keys in Edit1 run Button2's command instead.
    QTest::addRow("F5 in Memo1") << "Memo1" << int(Qt::Key_F5)
                                 << "Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 "
                                    "b2=0.6250000000 b1=0.2500000298";
}

void Form1Test::keysRunTheCommands()
{
    QFETCH(QString, widget);
    QFETCH(int, key);
    QFETCH(QString, lastLine);
    OpenForm(kFourByStep.toUtf8());
    // Key clicks need an active window. Edit1 is filled first, so both Enter rows compute alfa 2.
    Activate();
    Component<QLineEdit>("Edit1")->setText(QStringLiteral("2"));
    auto* target = Component<QWidget>(widget.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    // value() yields an empty string for an empty memo instead of indexing out of range.
    QCOMPARE(MemoLines().value(MemoLines().size() - 1), lastLine);
}

void Form1Test::stoppingEndsTheSweepsWithoutAReport_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("depth");
    // depth is how many sweeps are running when the stop comes. Depth 2 has one nested sweep
    // started by a posted Button1 click.
    QTest::addRow("Stop button") << "Stop" << 1;
    QTest::addRow("Esc") << "Esc" << 1;
    QTest::addRow("Stop in a nested sweep") << "Stop" << 2;
}

void Form1Test::stoppingEndsTheSweepsWithoutAReport()
{
    QFETCH(QString, how);
    QFETCH(int, depth);
    OpenForm(kEndless);
    Activate();
    BoxCatcher catcher;
    auto* progress = Component<SweepProgressBar>("SweepProgress");
    bool progressShown = false;
    QString estimate;
    // At the sweep's first pauses: start the nested sweeps, then stop once
    // some runs are done. The click is posted, since a timer does not fire
    // again while its own handler runs.
    int pauses = 0;
    // The timer ticks once a millisecond, and each tick handled during the sweep counts as a
    // pause. For depth 1, the stop happens at tick 6. For depth 2, tick 1 posts the nested click
    // and tick 7 stops.
    QTimer stopper;
    connect(&stopper, &QTimer::timeout, this, [&] {
        ++pauses;
        if (pauses < depth) {
            QMetaObject::invokeMethod(Component<QPushButton>("Button1"), "click", Qt::QueuedConnection);
        } else if (pauses == depth + 5) {
            // The progress bar's visibility and estimate are taken just before stopping, because
            // both are gone once the sweeps end.
            progressShown = progress->isVisible();
            estimate = progress->estimate();
            if (how == QLatin1String("Esc")) {
                QTest::keyClick(Component<QWidget>("Memo1"), Qt::Key_Escape);
            } else {
                Click("StopButton");
            }
        }
    });
    // The timer is started before the click, so its first tick lands in the sweep's first event
    // pause.
    stopper.start(1);

    Click("Button1");
    // Stopping the timer right after the sweeps return keeps later ticks from clicking or stopping
    // anything else.
    stopper.stop();

    QVERIFY(progressShown);
    // The sweep reported its plan and its runs: a few hundred at most by the
    // fifth pause (how many depends on the machine and the run kernel).
    const QString nested = depth > 1 ? QStringLiteral("Вложенный расчет %1: ").arg(depth) : QString();
    // A nested estimate starts with the nested prefix and its depth. After the prefix, the alfa
    // must still read 0.5 with two more digits: with a 0.00001 step, the sweep is early in its
    // range.
    QVERIFY2(estimate.startsWith(nested + QStringLiteral("alfa=0.5")) &&
            QRegularExpression(QStringLiteral("^alfa=0\\.5\\d\\d, ")).match(estimate.mid(nested.size())).hasMatch(),
        qPrintable(estimate));
    QVERIFY2(estimate.contains(QStringLiteral("прогонов ")), qPrintable(estimate));
    QVERIFY(m_form->isVisible());
    QVERIFY(!progress->isVisible());
    const QStringList lines = MemoLines();
    // One started line per sweep, no report at all, and the started line last: a single stop ends
    // the nested sweep and the outer one alike.
    QCOMPARE(lines.count(kStarted), depth);
    QCOMPARE(lines.filter(kReported).size(), 0);
    QCOMPARE(lines.last(), kStarted);
    const std::size_t plotted = Chart().seriesAt(0).points().size();
    // Some points were plotted, but far fewer than an endless sweep would give.
    QVERIFY(plotted > 0 && plotted < 100000);
    QVERIFY(catcher.boxes().empty());

    // The next sweep runs to its report.
    WriteSettings(kFourQuick);
    Click("Button1");
    QVERIFY(MemoLines().last().startsWith(kReported));
}

void Form1Test::nestedSweepsAreBounded()
{
    OpenForm(kFourQuick);
    // A thousand clicks wait at the sweep's first pause; each that runs
    // starts a sweep inside the one that took it.
    QTimer::singleShot(0, this, [this] {
        for (int i = 0; i < 1000; ++i) {
            QMetaObject::invokeMethod(Component<QPushButton>("Button1"), "click", Qt::QueuedConnection);
        }
    });

    Click("Button1");
    // QTRY_VERIFY waits until every started sweep has logged its report.
    QTRY_VERIFY(MemoLines().count(kStarted) == MemoLines().filter(kReported).size());

    int depth = 0;
    int deepest = 0;
    for (const QString& line : MemoLines()) {
        // Walking the log adds one per started line and subtracts one per report line. The peak
        // must equal kMaxNestedSweeps, and the walk must end at zero.
        depth += line == kStarted ? 1 : line.startsWith(kReported) ? -1 : 0;
        deepest = std::max(deepest, depth);
    }
    QCOMPARE(deepest, TForm1::kMaxNestedSweeps);
    QCOMPARE(depth, 0);
    // The status bar message names the nesting limit.
    QVERIFY(m_form->statusBar()->currentMessage().contains(QString::number(TForm1::kMaxNestedSweeps)));
    // The window goes on.
    Click("Button1");
    QVERIFY(MemoLines().last().startsWith(kReported));
}

void Form1Test::progressShowsTheEstimate()
{
    SweepProgressBar progress;
    QVERIFY(progress.isHidden());
    // Begin shows the bar. The percent stays −1 until a sweep states its run count.
    progress.Begin();
    QVERIFY(!progress.isHidden());
    QCOMPARE(progress.percent(), -1);

    progress.SweepStarted(200, 100000);
    // Fifty runs of 200 is 25 %. The estimate shows alfa to three decimals, the runs as 50 of 200,
    // and elapsed and remaining times of 0:00 in so short a test.
    progress.RunDone(1.25f, 50);
    QCOMPARE(progress.percent(), 25);
    const QString estimate = progress.estimate();
    QVERIFY2(estimate.contains(QStringLiteral("alfa=1.250")), qPrintable(estimate));
    QVERIFY2(estimate.contains(QStringLiteral("50 из 200")), qPrintable(estimate));
    QVERIFY2(estimate.contains(QStringLiteral("прошло 0:00")), qPrintable(estimate));
    QVERIFY2(estimate.contains(QStringLiteral("осталось ~0:00")), qPrintable(estimate));

    // A nested sweep whose end is not in sight, then the outer one again.
    progress.Begin();
    progress.SweepStarted(-1, 100000);
    progress.RunDone(0.5f, 3);
    QCOMPARE(progress.percent(), -1);
    QVERIFY2(progress.estimate().startsWith(QStringLiteral("Вложенный расчет 2: ")), qPrintable(progress.estimate()));
    QVERIFY(progress.estimate().contains(QStringLiteral("3 из ?")));
    QVERIFY(!progress.estimate().contains(QStringLiteral("осталось")));
    // The first End returns to the outer sweep's 25 %. The second hides the bar and clears the
    // estimate.
    progress.End();
    QCOMPARE(progress.percent(), 25);
    progress.End();
    QVERIFY(progress.isHidden());
    QVERIFY(progress.estimate().isEmpty());
}

// The default settings (alfa1 = alfa2 = 0.1) plan a sweep of no runs: the
// bar takes that plan without dividing by it, and the window goes on.
void Form1Test::zeroRunSweepOfTheDefaultSettings()
{
    OpenForm("");
    QStringList cliLines;
    QList<QStringList> rows;
    RunCommandLine(cliLines, rows);
    // Empty settings give the command line no table rows at all.
    QVERIFY(rows.empty());
    BoxCatcher catcher;
    auto* progress = Component<SweepProgressBar>("SweepProgress");

    Click("Button1");

    // The window logs what the command line prints even for a zero-run sweep, and it leaves no
    // points, no visible bar and no box.
    QCOMPARE(MemoLines(), cliLines);
    QVERIFY(MemoLines().contains(kStarted));
    QVERIFY(Chart().seriesAt(0).points().empty());
    QVERIFY(!progress->isVisible());
    QVERIFY(catcher.boxes().empty());

    SweepProgressBar bar;
    bar.Begin();
    // A plan of zero runs must show 0 of 0 with no remaining time, rather than divide by the zero
    // total.
    bar.SweepStarted(0, 99937);
    bar.RunDone(0.1f, 0);
    QVERIFY2(bar.estimate().contains(QStringLiteral("прогонов 0 из 0")), qPrintable(bar.estimate()));
    QVERIFY(!bar.estimate().contains(QStringLiteral("осталось")));
    bar.End();
    QVERIFY(bar.isHidden());
}

void Form1Test::statusShowsTheSettingsFileAndFindings()
{
    SettingsStatus status;
    auto* count = status.findChild<QPushButton*>(QStringLiteral("FindingsButton"));
    QVERIFY(count != nullptr);
    // With no findings yet, the findings button cannot be clicked.
    QVERIFY(!count->isEnabled());

    // A failed read shows the missing file's path in the file text, and one finding makes the
    // count read 1.
    status.SettingsFileRead("/home/user/.config/modal-synth/modal-synth.txt", false);
    QCOMPARE(
        status.fileText(), QStringLiteral("Файл настроек не найден: /home/user/.config/modal-synth/modal-synth.txt"));
    status.Finding({modal::FindingKind::FileMissing, "no settings file"});
    QCOMPARE(count->text(), QStringLiteral("Замечаний: 1"));

    // The next load starts afresh.
    status.SettingsFileRead("/tmp/s.txt", true);
    QCOMPARE(status.fileText(), QStringLiteral("Настройки: /tmp/s.txt"));
    QCOMPARE(count->text(), QStringLiteral("Замечаний: 0"));
    status.Finding({modal::FindingKind::UnknownKey, "Data.Kuu: unknown key"});
    status.Finding({modal::FindingKind::NotANumber, "x1: \"0.5\" is not a number"});
    QCOMPARE(count->text(), QStringLiteral("Замечаний: 2"));
    QVERIFY(count->isEnabled());

    BoxCatcher catcher;
    // The click shows one box. It has a heading line and then each finding's message on its own
    // line, in the order reported.
    QTest::mouseClick(count, Qt::LeftButton);
    QCOMPARE(catcher.boxes().size(), std::size_t(1));
    QCOMPARE(catcher.boxes().front().text,
        QStringLiteral("Замечания к файлу настроек:\nData.Kuu: unknown key\nx1: \"0.5\" is not a number"));
}

void Form1Test::saveActionsWriteFiles_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    // An empty written value means the save must fail. A name without a suffix gets .png added, as
    // the chart row without one shows.
    QTest::addColumn<QString>("written"); // the file name the window writes
    QTest::addRow("chart as PNG") << "SaveChart"
                                  << "chart.png"
                                  << "chart.png";
    QTest::addRow("chart as SVG") << "SaveChart"
                                  << "chart.svg"
                                  << "chart.svg";
    QTest::addRow("chart without suffix") << "SaveChart"
                                          << "chart"
                                          << "chart.png";
    QTest::addRow("points as CSV") << "SavePoints"
                                   << "points-window.csv"
                                   << "points-window.csv";
    QTest::addRow("into a missing folder") << "SavePoints"
                                           << "missing/points.csv" << QString();
}

void Form1Test::saveActionsWriteFiles()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QString, written);
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    OpenForm(bundled.readAll());
    // A sweep runs first, so there is a chart and a table of points to save.
    Click("Button1");
    BoxCatcher catcher;
    // The ModalAnswer answers the file dialog when it opens: it selects the row's path in the
    // temporary directory and accepts through the event loop. answered() counts the dialogs
    // handled.
    ModalAnswer<QFileDialog> dialog([this, file](QFileDialog* d) {
        d->selectFile(m_dir.filePath(file));
        QMetaObject::invokeMethod(d, "accept");
    });

    Component<QAction>(action.toLatin1().constData())->trigger();

    QCOMPARE(dialog.answered(), 1);
    if (written.isEmpty()) {
        // Saving into a missing folder must show one failure box and leave no file at the chosen
        // path.
        QCOMPARE(catcher.boxes().size(), std::size_t(1));
        QVERIFY2(catcher.boxes().front().text.startsWith(QStringLiteral("Не удалось сохранить ")),
            qPrintable(catcher.boxes().front().text));
        QVERIFY(!QFile::exists(m_dir.filePath(file)));
        return;
    }
    QVERIFY(catcher.boxes().empty());
    QFile saved(m_dir.filePath(written));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // A PNG must be chart-sized and show every curve. An SVG must hold an svg element with drawn
    // path or polyline data.
    if (written.endsWith(QLatin1String(".png"))) {
        const QImage picture = QImage::fromData(bytes, "PNG");
        QCOMPARE(picture.size(), QSize(742, 337));
        const QStringList missing = CurvesMissing(picture);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    } else if (written.endsWith(QLatin1String(".svg"))) {
        QVERIFY(bytes.contains("<svg"));
        QVERIFY(bytes.contains("</svg>"));
        QVERIFY(bytes.contains("<path") || bytes.contains("<polyline"));
    } else {
        // The same table the command line writes for the same settings.
        QStringList cliLines;
        QList<QStringList> rows;
        RunCommandLine(cliLines, rows);
        // The window's CSV must repeat the command line's table line for line, header included.
        QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.takeFirst(), QStringLiteral("alfa,e,umax,u0"));
        QCOMPARE(lines.size(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(lines[i], rows[i].join(QLatin1Char(',')));
        }
    }
}

void Form1Test::saveFailureKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fullDisk"); // else a file size limit
    // Each of the three saves is tried against both kinds of failure, giving six rows.
    for (const bool fullDisk : {true, false}) {
        const char* name = fullDisk ? "full disk" : "file size limit";
        QTest::addRow("chart as PNG, %s", name) << "SaveChart"
                                                << "chart.png" << fullDisk;
        QTest::addRow("chart as SVG, %s", name) << "SaveChart"
                                                << "chart.svg" << fullDisk;
        QTest::addRow("points as CSV, %s", name) << "SavePoints"
                                                 << "points.csv" << fullDisk;
    }
}

// The old file stays byte for byte, nothing is left beside it, and the error
// box names the file and the system's reason.
void Form1Test::saveFailureKeepsTheOldFile()
{
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(bool, fullDisk);
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    OpenForm(bundled.readAll());
    Click("Button1");
    const QByteArray old = "old contents\n";
    // The folder is prepared with the old file already in it. Where the system cannot set it up,
    // problem() explains why and the row is skipped.
    FullFolder folder(m_dir.filePath(QStringLiteral("full")),
        fullDisk ? FullFolder::Kind::FullDisk : FullFolder::Kind::SizeLimit, file, old);
    if (!folder.problem().isEmpty()) QSKIP(qPrintable(folder.problem()));
    BoxCatcher catcher;
    ModalAnswer<QFileDialog> dialog([&folder, file](QFileDialog* d) {
        // Replacing the old file is what the user chose.
        d->setOption(QFileDialog::DontConfirmOverwrite);
        d->selectFile(folder.Path(file));
        QMetaObject::invokeMethod(d, "accept");
    });

    // The folder is held full only while the save runs, and released before the checks read the
    // file back.
    folder.Hold();
    Component<QAction>(action.toLatin1().constData())->trigger();
    folder.Release();

    QCOMPARE(dialog.answered(), 1);
    QCOMPARE(catcher.boxes().size(), std::size_t(1));
    const QString text = catcher.boxes().front().text;
    // The box must name the full path followed by ": " and carry the system's reason.
    QVERIFY2(text.startsWith(QStringLiteral("Не удалось сохранить ") + folder.Path(file) + QStringLiteral(": ")),
        qPrintable(text));
    QVERIFY2(text.contains(folder.Reason()), qPrintable(text));
    QFile kept(folder.Path(file));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), old);
    // Only the old file remains in the folder, so the failed save left no partial or temporary
    // file beside it.
    QCOMPARE(folder.Names(), QStringList{file});
}

void Form1Test::openSettingsInEditor_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("create");
    QTest::addRow("existing file") << true << false;
    QTest::addRow("missing file, created") << false << true;
    QTest::addRow("missing file, declined") << false << false;
}

void Form1Test::openSettingsInEditor()
{
    QFETCH(bool, exists);
    QFETCH(bool, create);
    OpenForm("[Data]\nu0=5\n");
    // Each row gets its own folder, named after its data tag with dashes, such as existing-file,
    // so no row sees another's file.
    const QString path =
        m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')) +
            QStringLiteral("/modal-synth.txt"));
    if (exists) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Data]\nu0=5\n");
    }
    if (exists) {
        // Another settings file for this session.
        ModalAnswer<QFileDialog> chooser([path](QFileDialog* d) {
            d->selectFile(path);
            QMetaObject::invokeMethod(d, "accept");
        });
        Component<QAction>("ChooseSettings")->trigger();
        QCOMPARE(chooser.answered(), 1);
    } else {
        // The chooser opens existing files only; the window is given the path.
        m_form = std::make_unique<TForm1>(path.toStdString(), ".");
        m_form->show();
    }
    // Either way, the window must now report the row's path as its settings file.
    QCOMPARE(QString::fromStdString(m_form->settingsPath()), path);

    m_opened.clear();
    // File URLs go to the OpenUrl slot by name for the length of the trigger, so no real editor is
    // launched.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
    QStringList questions;
    // Any message box is answered: its text is recorded, and Yes or No is clicked as the row asks.
    ModalAnswer<QMessageBox> answer([&questions, create](QMessageBox* box) {
        questions << box->text();
        box->button(create ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    Component<QAction>("OpenSettings")->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // Only a missing file raises a question. A URL is opened whenever the file exists or was
    // created, and declining leaves neither a file nor a URL.
    QCOMPARE(questions.size(), exists ? 0 : 1);
    QCOMPARE(m_opened, exists || create ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    QFile file(path);
    QCOMPARE(file.exists(), exists || create);
    if (create) {
        QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
        QVERIFY(bundled.open(QIODevice::ReadOnly));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A created file is a byte-for-byte copy of the bundled settings.
        QCOMPARE(file.readAll(), bundled.readAll());
    }
}

void Form1Test::aboutNamesTheVersionAndLicence()
{
    OpenForm("");
    BoxCatcher catcher;
    Component<QAction>("About")->trigger();
    QCOMPARE(catcher.boxes().size(), std::size_t(1));
    const QString text = catcher.boxes().front().text;
    // The About box must carry the version from modal::kVersion and name the MIT licence.
    QVERIFY(text.contains(QString::fromLatin1(modal::kVersion)));
    QVERIFY(text.contains(QStringLiteral("MIT")));
    // The optimum is the smaller of alfa* and alfa**, the first alfa whose
    // peak control exceeds u0; not an alfa at which the control stays below.
    QVERIFY(text.contains(QStringLiteral("меньшее из двух значений — alfa* с наименьшей интегральной ошибкой")));
    QVERIFY(text.contains(QStringLiteral("alfa**, первого alfa, при котором максимум управления превышает u0")));
    QVERIFY(!text.contains(QStringLiteral("не превышает")));
}

void Form1Test::statusBarAfterACommand_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty: no file
    QTest::addColumn<QString>("fileText");
    QTest::addColumn<int>("findings");
    // The bundled example yields no findings. A file with only u0 gives one finding for the keys
    // it leaves out, an extra unknown key gives one, and no file gives one.
    QTest::addRow("clean file") << QByteArray(modal::test::kBundledExample) << "Настройки: %1" << 0;
    QTest::addRow("keys left out") << QByteArray("[Data]\nu0=5\n") << "Настройки: %1" << 1;
    QTest::addRow("unknown key") << QByteArray(modal::test::kBundledExample) + "Kuu=5\n"
                                 << "Настройки: %1" << 1;
    QTest::addRow("no file") << QByteArray() << "Файл настроек не найден: %1" << 1;
}

void Form1Test::statusBarAfterACommand()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, fileText);
    QFETCH(int, findings);
    OpenForm(settings);
    // OpenForm writes a settings file even for empty text, since the removal must succeed.
    // Removing it makes the next command find no file.
    if (settings.isEmpty()) {
        QVERIFY(QFile::remove(SettingsPath()));
    }
    Component<QLineEdit>("Edit1")->setText(QStringLiteral("2"));
    // The status is read after Button2, so it shows the settings read done by that command.
    Click("Button2");
    auto* status = Component<SettingsStatus>("SettingsStatus");
    QCOMPARE(status->fileText(), fileText.arg(SettingsPath()));
    QCOMPARE(status->findings().size(), findings);
    QCOMPARE(Component<QPushButton>("FindingsButton")->text(), QStringLiteral("Замечаний: %1").arg(findings));
}

// QTEST_MAIN creates the application and runs every private slot in order. The moc include is
// needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
