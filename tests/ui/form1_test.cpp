// The main window driven through its widgets, on real settings files, under
// the offscreen platform.

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "tests/ui/box_catcher.h"
#include "tests/ui/picture_colors.h"
#include "ui/form1.h"
#include "ui/message_boxes.h"
#include "ui/result_chart.h"

using modal::ui::ColoredSeries;
using modal::ui::ResultChart;
using modal::ui::TForm1;

namespace {

// The alfa sweep runs 0.5, 1.0, 1.5 and 2.0; the next step, 2.5, is past 2.1, so each sweep plots
// four points.
const QString kFourByStep = QStringLiteral("[alfa]\nalfa1=0.5\nalfa2=2.1\nalfastep=0.5\n[Data]\nu0=1000\n");

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Owns the window under test; cleanup destroys it, so no window outlives its test.
    std::unique_ptr<TForm1> m_form;

    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("modal-synth.txt")); }

    // A failed open records the failure and returns from this helper only. Truncate drops a longer
    // earlier file.
    void WriteSettings(const QByteArray& text)
    {
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // A fresh window on the settings file, shown and ready for input.
    void OpenForm(const QByteArray& settings, const std::string& decimalSeparator = ".")
    {
        WriteSettings(settings);
        // A new window replaces and destroys the previous one. The separator passed in is the one
        // the window uses to read Edit1.
        m_form = std::make_unique<TForm1>(SettingsPath().toStdString(), decimalSeparator);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    // qFatal stops the whole run when a name is wrong, instead of letting the test crash on a null
    // pointer.
    template <typename T> T* Component(const char* name) const
    {
        T* component = m_form->findChild<T*>(QString::fromLatin1(name));
        if (component == nullptr) {
            qFatal("component %s not found", name);
        }
        return component;
    }

    QStringList MemoLines() const
    {
        const QString text = Component<QPlainTextEdit>("Memo1")->toPlainText();
        // Splitting an empty string would give one empty line, so an empty log counts as no lines.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    ResultChart& Chart() const { return *qobject_cast<ResultChart*>(Component<QChartView>("Chart1")->chart()); }

    void Click(const char* button) { QTest::mouseClick(Component<QPushButton>(button), Qt::LeftButton); }

    // Runs the command line on the same settings file: its log lines, and
    // the plotted points as the rows alfa, e, umax, u0 of its table.
    void RunCommandLine(QStringList& lines, QList<QStringList>& rows)
    {
        // The CSV goes into the same temporary directory and is overwritten on each run.
        const QString csvPath = m_dir.filePath(QStringLiteral("points.csv"));
        QProcess cli;
        cli.start(QStringLiteral(MODAL_CLI_PATH),
            {QStringLiteral("--settings"), SettingsPath(), QStringLiteral("--csv"), csvPath, QStringLiteral("sweep")});
        // Waits up to two minutes, then requires a clean exit before reading any output.
        QVERIFY(cli.waitForFinished(120000));
        QCOMPARE(cli.exitCode(), 0);
        // SkipEmptyParts drops the empty piece after the final newline, so the lines compare
        // directly with MemoLines.
        lines = QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QFile csv(csvPath);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QStringList csvLines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // value(0) yields an empty string for an empty file, so a missing header fails this
        // comparison instead of indexing past the end.
        QCOMPARE(csvLines.value(0).trimmed(), QStringLiteral("alfa,e,umax,u0"));
        csvLines.removeFirst();
        for (const QString& line : csvLines) {
            // Each row holds four fields: alfa, e, umax and u0, in the header's order.
            rows << line.trimmed().split(QLatin1Char(','));
        }
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }
    void cleanup() { m_form.reset(); }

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
};

void Form1Test::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    // At the designed 742 by 600 size the chart fills the top 337 pixels, the buttons and edit sit
    // in one row at y=344, and the log runs from 377 down to 600 (377 + 223).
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
    OpenForm("");

    QCOMPARE(m_form->objectName(), QStringLiteral("Form1"));
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Модальный метод ситеза"));
    QCOMPARE(m_form->size(), QSize(742, 600));
    QCOMPARE(m_form->font().pointSize(), 8);
    QCOMPARE(m_form->font().styleHint(), QFont::SansSerif);

    auto* widget = m_form->findChild<QWidget*>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->font().pointSize(), 8);
    // Only buttons have a caption to check; the edit must start empty.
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
    m_form->resize(900, 700);
    // At 900 by 700 the chart and log stretch to the full width; the log keeps its 223-pixel
    // height and moves down to 477 (700 - 223), while the buttons and edit stay where they were.
    QCOMPARE(Component<QChartView>("Chart1")->geometry(), QRect(0, 0, 900, 337));
    QCOMPARE(Component<QPlainTextEdit>("Memo1")->geometry(), QRect(0, 477, 900, 223));
    QCOMPARE(Component<QPushButton>("Button1")->geometry(), QRect(8, 344, 137, 25));
    QCOMPARE(Component<QLineEdit>("Edit1")->geometry(), QRect(304, 344, 121, 21));
}

void Form1Test::tabOrder()
{
    OpenForm("");
    // Keyboard focus and Tab handling need an active window, even on the offscreen platform.
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    Component<QChartView>("Chart1")->setFocus();
    QStringList visited{QApplication::focusWidget()->objectName()};
    // Five Tabs visit the four other widgets and return to the chart, so the order is one closed
    // cycle. Tab must move focus out of Memo1 rather than insert a tab character there.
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
    QVERIFY(!memo->isReadOnly());
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // What the user types stays; the log's next line starts a line of its own.
    QTest::keyClicks(memo, QStringLiteral("a note"));
    Component<QLineEdit>("Edit1")->setText(QStringLiteral("2"));
    Click("Button2");
    const QStringList lines = MemoLines();
    // One line is the typed note and five are what Button2 logs, the same five counted in
    // calcParametersReadsEdit1.
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.first(), QStringLiteral("a note"));
    QCOMPARE(lines.last(), QStringLiteral("Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000"));
}

void Form1Test::sweepShowsWhatTheCommandLineComputes()
{
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    OpenForm(bundled.readAll());
    QStringList cliLines;
    QList<QStringList> rows;
    RunCommandLine(cliLines, rows);
    // More than 50 rows makes sure the sweep is long enough for the point-by-point comparison to
    // mean something.
    QVERIFY(rows.size() > 50);

    Click("Button1");

    // The log starts empty, so after one sweep it must match the command line's standard output
    // line for line.
    QCOMPARE(MemoLines(), cliLines);
    for (int s = 0; s < 3; ++s) {
        const ColoredSeries& series = Chart().seriesAt(s);
        QCOMPARE(series.points().size(), std::size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const ColoredSeries::Point& p = series.points()[i];
            // CSV fields are read as float and widened to double, so the test passes only if the
            // chart's values equal the float the CSV prints.
            QCOMPARE(p.x, double(rows[i][0].toFloat()));
            QCOMPARE(p.y, double(rows[i][1 + s].toFloat()));
        }
    }
    // Only the first three series carry sweep results; the fourth stays empty.
    QVERIFY(Chart().seriesAt(3).points().empty());
}

void Form1Test::secondSweepClearsTheChartButKeepsTheLog()
{
    OpenForm(kFourByStep.toUtf8());
    Click("Button1");
    const QStringList first = MemoLines();
    // Ten log lines per sweep; the last reports the best of the four alfa values.
    QCOMPARE(first.size(), 10);
    QCOMPARE(first.last(),
        QStringLiteral("Для оптимальной степени устойчивости alfaопт=2.00000 Ke=8.00000 "
                       "b2=0.6250000000 b1=0.2500000298"));

    Click("Button1");
    // The second sweep appends an identical copy of the first sweep's ten lines, while each chart
    // series is cleared and holds four points again, not eight.
    QCOMPARE(MemoLines(), first + first);
    for (int s = 0; s < 3; ++s) {
        QCOMPARE(Chart().seriesAt(s).points().size(), std::size_t(4));
    }
    // The newest line shows.
    QScrollBar* bar = Component<QPlainTextEdit>("Memo1")->verticalScrollBar();
    // A positive maximum shows the log really overflows, so the next check proves it scrolled to
    // the bottom.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
}

void Form1Test::calcParametersReadsEdit1_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("alfaText");
    QTest::addColumn<QString>("line");
    QTest::addRow("point") << "."
                           << "2"
                           << "Для степени устойчивости alfa=2.00000 Ke=8.00000 b2=0.62500 b1=0.25000";
    // With a comma separator, Edit1 accepts a comma decimal and tolerates spaces around the
    // number.
    QTest::addRow("comma system") << ","
                                  << " 0,5 "
                                  << "Для степени устойчивости alfa=0.50000 Ke=0.12500 b2=4.00000 b1=-74.00000";
}

void Form1Test::calcParametersReadsEdit1()
{
    QFETCH(QString, separator);
    QFETCH(QString, alfaText);
    QFETCH(QString, line);
    OpenForm("", separator.toStdString());
    Component<QLineEdit>("Edit1")->setText(alfaText);
    Click("Button2");
    const QStringList lines = MemoLines();
    // Button2 logs five lines; with an empty settings file the second one echoes the parameters it
    // uses.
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
    // Icons are stored as int so the column compares with the caught box's icon as a plain number.
    const int notice = QMessageBox::NoIcon;
    const int error = QMessageBox::Critical;
    // With the point separator, "1,5" is not a number, so the user gets a notice rather than an
    // error.
    QTest::addRow("alfa text not a number") << QByteArray() << "Button2"
                                            << "1,5" << notice << "Надо указать степень устойчивости" << 4;
    QTest::addRow("alfa text empty") << QByteArray() << "Button2"
                                     << "" << notice << "Надо указать степень устойчивости" << 4;
    QTest::addRow("alfa zero") << QByteArray() << "Button2"
                               << "0" << error << "Floating point division by zero." << 4;
    QTest::addRow("alfa beyond float") << QByteArray() << "Button2"
                                       << "1e39" << error << "Floating point overflow." << 4;
    // A failing Button2 logs four lines before its box, one fewer than a success; a failing sweep
    // logs nothing.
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
    // Boxes raised while the catcher exists are recorded in its list, which the checks below read.
    BoxCatcher catcher;

    // The Latin-1 bytes live until the end of this statement, which is as long as Click needs
    // them.
    Click(button.toLatin1().constData());

    QCOMPARE(catcher.boxes().size(), std::size_t(1));
    const CaughtBox& box = catcher.boxes().front();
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

    Click("Button1");

    const QStringList lines = MemoLines();
    // The command's line must come after the sweep's start line, and the sweep's "Минимум e="
    // report is then searched for after it, which shows the sweep went on past the nested command.
    const int started = lines.indexOf(QStringLiteral("Выполняю расчет..."));
    const int inside = lines.indexOf(insideLine, started);
    int reported = inside;
    while (reported < lines.size() && !lines[reported].startsWith(QStringLiteral("Минимум e="))) {
        ++reported;
    }
    QVERIFY(started >= 0);
    QVERIFY(inside > started);
    QVERIFY(reported < lines.size());
    // The sweep still finishes with its optimum line, after the nested command's output.
    QVERIFY(lines.last().startsWith(QStringLiteral("Для оптимальной степени устойчивости")));
    // The coefficients row raises no box; the fault row raises exactly one, with the expected
    // text.
    QCOMPARE(catcher.boxes().size(), std::size_t(boxText.isEmpty() ? 0 : 1));
    if (!boxText.isEmpty()) {
        QCOMPARE(catcher.boxes().front().text, boxText);
    }
}

void Form1Test::closingTheWindowAbandonsTheSweep()
{
    OpenForm(kFourByStep.toUtf8());
    BoxCatcher catcher;
    // Closes the window at the sweep's first pause for events.
    QTimer::singleShot(0, m_form.get(), &QWidget::close);

    Click("Button1");

    QVERIFY(!m_form->isVisible());
    const QStringList lines = MemoLines();
    // Five lines ending at the start message: the sweep logs nothing after the close.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.last(), QStringLiteral("Выполняю расчет..."));
    for (int s = 0; s < 3; ++s) {
        // Each of the three series stops at one point, and nothing more is plotted after the
        // close.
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
    QCOMPARE(items.size(), 3); // the third opens the design check
    QCOMPARE(items[0]->objectName(), QStringLiteral("N1"));
    QCOMPARE(items[0]->text(), QStringLiteral("Скопировать график в буфер"));
    QCOMPARE(items[1]->objectName(), QStringLiteral("N2"));
    QCOMPARE(items[1]->text(), QStringLiteral("Скопировать окно в буфер"));

    const QPoint pointer(120, 60);
    // The event carries both the local and the global pointer position, and it is sent to the
    // viewport because that is where the chart view receives context menu requests.
    QContextMenuEvent request(QContextMenuEvent::Mouse, pointer, chart->mapToGlobal(pointer));
    QApplication::sendEvent(chart->viewport(), &request);

    // QTRY_VERIFY keeps polling, since the menu may show only after further events.
    QTRY_VERIFY(menu->isVisible());
    // The menu's top-left corner must sit exactly at the pointer's global position.
    QCOMPARE(menu->pos(), chart->mapToGlobal(pointer));
    // Closes the menu so it does not stay open into the next test.
    menu->close();
}

void Form1Test::clipboardPictures_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QSize>("size");
    // The chart picture matches Chart1's designed size and the window picture the whole form.
    QTest::addRow("N1 chart") << "N1" << QSize(742, 337);
    QTest::addRow("N2 window") << "N2" << QSize(742, 600);
}

void Form1Test::clipboardPictures()
{
    QFETCH(QString, item);
    QFETCH(QSize, size);
    OpenForm("");
    // Clearing first keeps an image left over from an earlier test from satisfying the check.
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
    // Before any sweep the chart picture has a white corner and no blue pixels.
    const QImage empty = QApplication::clipboard()->image();
    QVERIFY(IsWhite(empty.pixel(0, 0)));
    QCOMPARE(CountPixels(empty, modal::ui::kBlue), 0);

    Click("Button1");
    m_form->findChild<QAction*>(QStringLiteral("N1"))->trigger();
    const QImage chart = QApplication::clipboard()->image();

    QCOMPARE(chart.size(), QSize(742, 337));
    QVERIFY(IsWhite(chart.pixel(0, 0)));
    // Both opposite corners stay white, so the picture has no frame or background fill at its
    // edges.
    QVERIFY(IsWhite(chart.pixel(741, 336)));
    const QStringList missing = CurvesMissing(chart);
    // Names any expected curve whose colour is absent from the picture.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    QCOMPARE(CountPixels(chart, modal::ui::kYellow), 0); // Series3's own colour is never drawn
}

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
