// modal-synth-cli report: the design report as a user makes it, read back
// with poppler's tools (pdfinfo, pdftotext, pdftoppm) as a reader would; and
// the window's report, which must be the same file.

#include <QCryptographicHash>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <clocale>
#include <cmath>

#include <locale.h>

#include "model/core/host.h"
#include "model/loop/design_check.h"
#include "model/real_loop/real_loop_settings.h"
#include "model/real_loop/real_loop_study.h"
#include "model/sweep/commands.h"
#include "ui/common/real_loop_text.h"
#include "ui/design_check/design_check_window.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/main_menu.h"
#include "tests/ui/modal_answer.h"
#include "ui/report/report_chart.h"
#include "ui/report/report_dialog.h"
#include "ui/report/report_save.h"

#include "tests/ui/report/pdf_reading.h"

using namespace modal::test::pdf;

class ReportPdfTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString WriteSettings(const QString& name, const QString& from, const QString& to) const
    {
        QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
        bundled.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(bundled.readAll());
        text.replace(from, to);
        QFile file(Path(name));
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return file.fileName();
    }

private slots:
    void bundledReportHoldsTheKeyFigures();
    void everyChartIsDrawn();
    void sameSettingsGiveTheSameBytes();
    void reportsOfOtherAlfas_data();
    void reportsOfOtherAlfas();
    void refusals_data();
    void refusals();
    void windowWritesTheSameReport();
    void bandStudyInTheReport();
    void bandWithoutToleranceChangesNothing();
    void realLoopPageHoldsTheStudysFigures_data();
    void realLoopPageHoldsTheStudysFigures();
    void thinningKeepsEachColumnsEnds();
    void reportInTheLanguageOfTheWindow_data();
    void reportInTheLanguageOfTheWindow();
    void loopChartsAsTheDesignCheckDrawsThem();
    void windowReportRunsAsASweep_data();
    void windowReportRunsAsASweep();
    void signOffSheetIsTheFirstPage_data();
    void signOffSheetIsTheFirstPage();
    void windowReportDialogSignsTheSheet();
};

void ReportPdfTest::bundledReportHoldsTheKeyFigures()
{
    const QString settings = QStringLiteral(MODAL_BUNDLED_SETTINGS);
    const QString pdf = Path(QStringLiteral("bundled.pdf"));
    const Run report = Cli(settings, {QStringLiteral("report"), QStringLiteral("--pdf"), pdf});
    QCOMPARE(report.status, 0);

    const Run info = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    const QString infoText = QString::fromUtf8(info.out);
    QVERIFY2(infoText.contains(QStringLiteral("(A4)")), qPrintable(infoText));
    QVERIFY(infoText.contains(QStringLiteral("Модальный метод синтеза: отчёт")));
    QVERIFY(PageCount(pdf) >= 3);
    QVERIFY2(RunProgram(QStringLiteral("pdffonts"), {pdf}).out.contains("DejaVuSans"), "fonts not embedded");

    const QString text = PdfText(pdf);
    // The log exactly as the sweep writes it, line by line and in order.
    const Run sweep = Cli(settings, {QStringLiteral("sweep"), QStringLiteral("--jobs"), QStringLiteral("1")});
    QCOMPARE(sweep.status, 0);
    qsizetype from = 0;
    for (const QString& line : QString::fromUtf8(sweep.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype at = text.indexOf(Squeezed(line), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("log line missing or out of order: ") + line));
        from = at + Squeezed(line).size();
    }
    // The chosen alfa and its coefficients, as the log gives them.
    for (const char* figure :
        {"alfa=3.70000", "Ke=20.26118", "b2=0.1500405520", "b1=0.7121001482", "alfaопт=3.70000", "e=0.80285"}) {
        QVERIFY2(text.contains(Squeezed(QString::fromUtf8(figure))), figure);
    }
    // The design check of that alfa: its figures, poles and both sets of
    // margins are those the response command writes for the same float.
    const Run check = Cli(settings, {QStringLiteral("response"), QStringLiteral("3.6999986")});
    QCOMPARE(check.status, 0);
    const QStringList lines = QString::fromUtf8(check.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^Для степени устойчивости.*"))) + 1;
    QVERIFY(first > 0 && first < lines.size() - 5);
    bool margins = false;
    // The real loop's lines close the response's output; its page is apart.
    const qsizetype realLoop = lines.indexOf(QRegularExpression(QStringLiteral("^Реальный контур.*")));
    for (qsizetype i = first; i < (realLoop > 0 ? realLoop : lines.size()); ++i) {
        QVERIFY2(text.contains(Squeezed(lines[i])), qPrintable(QStringLiteral("missing: ") + lines[i]));
        margins = margins || lines[i].startsWith(QStringLiteral("Запасы непрерывного контура"));
    }
    QVERIFY(margins);
    // The settings file named by its digest, computed here by Qt.
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    QVERIFY(text.contains(QString::fromLatin1(digest)));
    QVERIFY(text.contains(QStringLiteral("2025-12-0605:46:40UTC")));
    // Without --ts there is no implementation section.
    QVERIFY(!text.contains(Squeezed(QStringLiteral("4.2. Реализация"))));
    QVERIFY(text.contains(Squeezed(QStringLiteral("Стр. 1 из %1").arg(PageCount(pdf)))));
}

// Each figure the JSON places is drawn on its page: ink inside its box and
// coloured curves, against a blank page where there is none.
void ReportPdfTest::everyChartIsDrawn()
{
    const QString pdf = Path(QStringLiteral("charts.pdf"));
    const QString json = Path(QStringLiteral("charts.json"));
    const Run report = Cli(QStringLiteral(MODAL_BUNDLED_SETTINGS),
        {QStringLiteral("report"), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json});
    QCOMPARE(report.status, 0);
    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root.value(QStringLiteral("command")).toString(), QStringLiteral("report"));
    QCOMPARE(QString::number(root.value(QStringLiteral("Ke")).toDouble(), 'f', 5), QStringLiteral("20.26118"));

    QTemporaryDir pages;
    constexpr int dpi = 100;
    const QList<QImage> images = PageImages(pdf, pages.path(), dpi);
    QCOMPARE(images.size(), PageCount(pdf));
    QStringList drawn;
    for (const QJsonValue section : root.value(QStringLiteral("sections")).toArray()) {
        for (const QJsonValue figure : section.toObject().value(QStringLiteral("figures")).toArray()) {
            const QJsonObject f = figure.toObject();
            const QString id = f.value(QStringLiteral("id")).toString();
            const int page = f.value(QStringLiteral("page")).toInt();
            QVERIFY2(page >= 1 && page <= images.size(), qPrintable(id));
            const QJsonArray box = f.value(QStringLiteral("box_mm")).toArray();
            const double px = dpi / 25.4;
            const QRect rect(qRound(box[0].toDouble() * px), qRound(box[1].toDouble() * px),
                qRound(box[2].toDouble() * px), qRound(box[3].toDouble() * px));
            const QImage& image = images[page - 1];
            QVERIFY2(InkInside(image, rect) > rect.width() * rect.height() / 200, qPrintable(id));
            QVERIFY2(ColourInside(image, rect) > 20, qPrintable(id + QStringLiteral(": no coloured curve")));
            drawn << id;
        }
    }
    QCOMPARE(drawn,
        (QStringList{"sweep_chart", "response_chart", "pole_map", "pole_map_slow", "bode_magnitude", "bode_phase",
            "nyquist", "pole_locus", "margins_over_alfa"}));
    // The measure can tell: a box of the margin holds nothing.
    QCOMPARE(InkInside(images[0], QRect(0, 0, 40, 40)), 0);
}

// Two reports of the same settings and version are the same file; another
// date changes the date line alone.
void ReportPdfTest::sameSettingsGiveTheSameBytes()
{
    const QString settings = QStringLiteral(MODAL_BUNDLED_SETTINGS);
    QByteArray bytes[3];
    const QString epochs[3] = {QString::fromLatin1(kEpoch), QString::fromLatin1(kEpoch), QStringLiteral("1800000000")};
    for (int i = 0; i < 3; ++i) {
        const QString pdf = Path(QStringLiteral("same%1.pdf").arg(i));
        QCOMPARE(Cli(settings, {QStringLiteral("report"), QStringLiteral("--pdf"), pdf}, epochs[i]).status, 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes[i] = file.readAll();
    }
    QVERIFY(bytes[0] == bytes[1]);
    QVERIFY(bytes[0] != bytes[2]);
    QStringList a = PdfText(Path(QStringLiteral("same0.pdf")), true).split(QLatin1Char('\n'));
    QStringList b = PdfText(Path(QStringLiteral("same2.pdf")), true).split(QLatin1Char('\n'));
    QCOMPARE(a.size(), b.size());
    QStringList differing;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) differing << b[i];
    }
    QCOMPARE(differing, QStringList{QStringLiteral("Дата и время: 2027-01-15 08:00:00 UTC")});
    QVERIFY(RunProgram(QStringLiteral("pdfinfo"), {Path(QStringLiteral("same0.pdf"))}).out.contains("2025"));
}

void ReportPdfTest::reportsOfOtherAlfas_data()
{
    QTest::addColumn<QString>("settingsFrom");
    QTest::addColumn<QString>("settingsTo");
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("stderrLine");
    QTest::addRow("unstable loop at alfa 60")
        << QString() << QString() << QStringList{QStringLiteral("60")} << 0
        << QStringList{QStringLiteral("alfa=60.00000"), QStringLiteral("Контур неустойчив"),
               QStringLiteral("4. Проверка синтеза при alfa=60.00000")}
        << QString();
    QTest::addRow("text that is not a number")
        << QString() << QString() << QStringList{QStringLiteral("abc")} << 2
        << QStringList{QStringLiteral("Текст «abc» не задает степень устойчивости"),
               QStringLiteral("Минимально возможная ошибка e(3.700)=0.80285")}
        << QStringLiteral("Надо указать степень устойчивости");
    QTest::addRow("settings dividing by zero")
        << QStringLiteral("factor=10") << QStringLiteral("factor=0") << QStringList() << 1
        << QStringList{QStringLiteral("Сбои расчета"),
               QStringLiteral("Чтение настроек: Floating point division by zero."), QStringLiteral("factor 0")}
        << QStringLiteral("Floating point division by zero.");
    QTest::addRow("sweep dividing by zero")
        << QStringLiteral("a2=0.2") << QStringLiteral("a2=0") << QStringList() << 1
        << QStringList{QStringLiteral("Перебор alfa: Floating point division by zero."),
               QStringLiteral("Степень устойчивости не выбрана")}
        << QStringLiteral("Floating point division by zero.");
}

// The report is written whatever the alfa or the fault, and says what happened.
void ReportPdfTest::reportsOfOtherAlfas()
{
    QFETCH(QString, settingsFrom);
    QFETCH(QString, settingsTo);
    QFETCH(QStringList, text);
    QFETCH(int, status);
    QFETCH(QStringList, shown);
    QFETCH(QString, stderrLine);
    const QString settings = settingsFrom.isEmpty()
        ? QStringLiteral(MODAL_BUNDLED_SETTINGS)
        : WriteSettings(QStringLiteral("changed.txt"), settingsFrom, settingsTo);
    const QString pdf = Path(QStringLiteral("other.pdf"));
    QFile::remove(pdf);
    const Run report =
        Cli(settings, QStringList{QStringLiteral("report")} + text + QStringList{QStringLiteral("--pdf"), pdf});
    QCOMPARE(report.status, status);
    if (!stderrLine.isEmpty()) QVERIFY2(report.err.contains(stderrLine), qPrintable(report.err));
    QVERIFY(PageCount(pdf) >= 1);
    // Curves that grow without bound stay inside the file's number range.
    QString readErrors;
    const QString pdfText = PdfText(pdf, false, &readErrors);
    QVERIFY2(readErrors.isEmpty(), qPrintable(readErrors));
    for (const QString& line : shown)
        QVERIFY2(pdfText.contains(Squeezed(line)), qPrintable(line));
}

void ReportPdfTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addRow("no --pdf") << QStringList{QStringLiteral("report")} << 64
                              << QStringLiteral("report needs --pdf FILE");
    QTest::addRow("--pdf with sweep") << QStringList{QStringLiteral("sweep"), QStringLiteral("--pdf"),
                                             QStringLiteral("x.pdf")}
                                      << 64 << QStringLiteral("--pdf applies to report only");
    QTest::addRow("folder missing") << QStringList{QStringLiteral("report"), QStringLiteral("--pdf"),
                                           QStringLiteral("/nonexistent-folder/r.pdf")}
                                    << 73 << QStringLiteral("Cannot write /nonexistent-folder/r.pdf");
}

void ReportPdfTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    const Run run = Cli(QStringLiteral(MODAL_BUNDLED_SETTINGS), arguments);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

// File > "Отчёт…" writes through the same code: the same bytes as the
// command line's for the same settings and date.
void ReportPdfTest::windowWritesTheSameReport()
{
    QAction chart;
    QAction window;
    modal::ui::MainMenu menu(&chart, &window);
    QVERIFY(menu.report() != nullptr);
    QCOMPARE(menu.report()->text(), QStringLiteral("Отчё&т…"));
    // The design check offers the report of the alfa in its field.
    modal::ui::DesignCheckWindow check(MODAL_BUNDLED_SETTINGS, ".");
    QAction* checkReport = check.findChild<QAction*>(QStringLiteral("report"));
    QVERIFY(checkReport != nullptr);
    QCOMPARE(checkReport->text(), QStringLiteral("Отчёт…"));

    qputenv("SOURCE_DATE_EPOCH", kEpoch);
    modal::ModelHost host;
    host.settingsPath = MODAL_BUNDLED_SETTINGS;
    const QString fromWindow = Path(QStringLiteral("window.pdf"));
    QString error;
    QVERIFY2(modal::ui::WriteReport(fromWindow, host, std::nullopt, {}, error), qPrintable(error));
    const QString fromCli = Path(QStringLiteral("cli.pdf"));
    QCOMPARE(Cli(QStringLiteral(MODAL_BUNDLED_SETTINGS), {QStringLiteral("report"), QStringLiteral("--pdf"), fromCli})
                 .status,
        0);
    QFile a(fromWindow);
    QFile b(fromCli);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QVERIFY(a.readAll() == b.readAll());

    // A file that cannot be written is refused with the reason, and nothing is left.
    QVERIFY(!modal::ui::WriteReport(QStringLiteral("/nonexistent-folder/r.pdf"), host, std::nullopt, {}, error));
    QVERIFY(!error.isEmpty());
    qunsetenv("SOURCE_DATE_EPOCH");
}

// The report's probability of failing any check at the chosen alfa, with its
// Wilson interval, and its alfa within [Band] max_failure over the range, as
// the band command gives them (atText for the alfa, rangeText for the range).
void ExpectFailureLines(const QString& text, const QString& atText, const QString& rangeText)
{
    // The samples' probability of failing any check, with its Wilson interval, as the band command gives it.
    const auto any = QRegularExpression(QStringLiteral(
        "of (\\d+) drawn \\(95% Wilson\\):.* any (\\d+) p=([0-9.e+-]+) \\[([0-9.e+-]+), ([0-9.e+-]+)\\]"))
                         .match(atText);
    QVERIFY2(any.hasMatch(), qPrintable(atText));
    const QString failure =
        QStringLiteral("Вероятность отказа %1 (95 % интервал Уилсона %2–%3); отказали: %4, случайных объектов: %5")
            .arg(any.captured(3), any.captured(4), any.captured(5), any.captured(2), any.captured(1));
    QVERIFY2(text.contains(Squeezed(failure)), qPrintable(failure));
    const auto within =
        QRegularExpression(QStringLiteral("Least mean e=([0-9.]+) with P\\(fail\\)=[0-9.e+-]+ below 0.01 at alfa=([0-9.]+)"))
            .match(rangeText);
    const QString withinLine = within.hasMatch()
        ? QStringLiteral("Наименьшее среднее e=%1 при вероятности отказа ниже 0.01: alfa=%2")
              .arg(within.captured(1), within.captured(2))
        : QStringLiteral("Нет alfa с вероятностью отказа ниже 0.01.");
    QVERIFY2(within.hasMatch() || rangeText.contains(QStringLiteral("No alfa with P(fail) below 0.01")),
        qPrintable(rangeText));
    QVERIFY2(text.contains(Squeezed(withinLine)), qPrintable(withinLine));
}

// A small band (two values vary, three samples inside, a short run): the
// report's band section gives the figures the band command gives for the
// same alfa and range, and draws its chart.
void ReportPdfTest::bandStudyInTheReport()
{
    const QString settings = WriteSettings(QStringLiteral("band.txt"), QStringLiteral("tfinite=10"),
        QStringLiteral("tfinite=2\n[Band]\nKu=30\na2=30\nsamples=3\nseed=2"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QString content =
        QString::fromUtf8(file.readAll()).replace(QStringLiteral("alfastep=0.1"), QStringLiteral("alfastep=0.5"));
    QVERIFY(content.contains(QStringLiteral("alfastep=0.5")) && content.contains(QStringLiteral("[Band]")));
    QVERIFY(file.resize(0));
    file.write(content.toUtf8());
    file.close();

    const QString pdf = Path(QStringLiteral("band.pdf"));
    const QString json = Path(QStringLiteral("band.json"));
    const Run report = Cli(settings,
        {QStringLiteral("report"), QStringLiteral("6"), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json});
    QCOMPARE(report.status, 0);
    const QString text = PdfText(pdf);

    // The same alfa and the range, as the band command computes them.
    const Run at = Cli(settings, {QStringLiteral("band"), QStringLiteral("6")});
    QCOMPARE(at.status, 0);
    const QString atText = QString::fromUtf8(at.out);
    const auto shares =
        QRegularExpression(QStringLiteral("alfa=6.00000 completed (\\d+)/(\\d+), stable (\\d+), within u0 (\\d+);"))
            .match(atText);
    QVERIFY2(shares.hasMatch(), qPrintable(atText));
    QCOMPARE(shares.captured(2), QStringLiteral("8")); // nominal, four corners, three inside
    QVERIFY(text.contains(Squeezed(QStringLiteral("6. Допуски: проверка при alfa=6.00000 и по диапазону"))));
    QVERIFY(text.contains(Squeezed(QStringLiteral("Объектов 8: номинальный, углов 4, внутри 3 (seed 2)"))));
    QVERIFY2(text.contains(Squeezed(
                 QStringLiteral("Завершились: %1 из %2; устойчивы: %3 из %2; max|u| не превышает u0: %4 из %2.")
                     .arg(shares.captured(1), shares.captured(2), shares.captured(3), shares.captured(4)))),
        qPrintable(text));
    const struct {
        const char* band;
        const char* report;
    } worst[] = {{"worst e=([0-9.]+) \\(plant (\\d+)\\)", "Наибольшая ошибка e=%1 (объект %2)"},
        {"worst max\\|u\\|=([0-9.]+) \\(plant (\\d+)\\)", "Наибольший max|u|=%1 (объект %2)"},
        {"least PM=(-?[0-9.]+) deg \\(plant (\\d+)\\)", "Наименьший запас по фазе %1 град (объект %2)"}};
    for (const auto& w : worst) {
        const auto match = QRegularExpression(QString::fromUtf8(w.band)).match(atText);
        QVERIFY2(match.hasMatch(), w.band);
        const QString line = QString::fromUtf8(w.report).arg(match.captured(1), match.captured(2));
        QVERIFY2(text.contains(Squeezed(line)), qPrintable(line));
    }
    const Run range = Cli(settings, {QStringLiteral("band")});
    QCOMPARE(range.status, 0);
    ExpectFailureLines(text, atText, QString::fromUtf8(range.out));
    const auto robust = QRegularExpression(
        QStringLiteral("Robust optimum alfa=([0-9.]+) worst e=([0-9.]+) Ke=([0-9.]+) b2=([0-9.]+) b1=([0-9.]+)"))
                            .match(QString::fromUtf8(range.out));
    QVERIFY2(robust.hasMatch(), range.out.constData());
    const QString robustLine =
        QStringLiteral("Робастный оптимум alfa=%1, худшее e=%2: Ke=%3 b2=%4 b1=%5")
            .arg(robust.captured(1), robust.captured(2), robust.captured(3), robust.captured(4), robust.captured(5));
    QVERIFY2(text.contains(Squeezed(robustLine)), qPrintable(robustLine));

    // The JSON lists the section with its chart, placed, and the same figures.
    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(jsonFile.readAll()).object();
    const QJsonArray sections = root.value(QStringLiteral("sections")).toArray();
    QCOMPARE(sections.last().toObject().value(QStringLiteral("id")).toString(), QStringLiteral("band"));
    const QJsonObject chart = sections.last().toObject().value(QStringLiteral("figures")).toArray().first().toObject();
    QCOMPARE(chart.value(QStringLiteral("id")).toString(), QStringLiteral("band_chart"));
    const QJsonObject band = root.value(QStringLiteral("band")).toObject();
    QCOMPARE(band.value(QStringLiteral("plants")).toInt(), 8);
    QCOMPARE(
        QString::number(band.value(QStringLiteral("robust")).toObject().value(QStringLiteral("Ke")).toDouble(), 'f', 5),
        robust.captured(3));

    // Its chart is drawn: ink and coloured curves inside its box.
    QTemporaryDir pages;
    constexpr int dpi = 100;
    const QList<QImage> images = PageImages(pdf, pages.path(), dpi);
    const int page = chart.value(QStringLiteral("page")).toInt();
    QVERIFY(page >= 1 && page <= images.size());
    const QJsonArray box = chart.value(QStringLiteral("box_mm")).toArray();
    const double px = dpi / 25.4;
    const QRect rect(qRound(box[0].toDouble() * px), qRound(box[1].toDouble() * px), qRound(box[2].toDouble() * px),
        qRound(box[3].toDouble() * px));
    QVERIFY(InkInside(images[page - 1], rect) > rect.width() * rect.height() / 200);
    QVERIFY(ColourInside(images[page - 1], rect) > 20);
}

// A [Band] with no tolerance studies nothing: the report is the very file
// made without it, and lists no band section.
void ReportPdfTest::bandWithoutToleranceChangesNothing()
{
    const QString settings = QStringLiteral(MODAL_BUNDLED_SETTINGS);
    QByteArray bytes[2];
    const QStringList extra[2] = {{}, {QStringLiteral("--set"), QStringLiteral("Band.Ku=0")}};
    for (int i = 0; i < 2; ++i) {
        const QString pdf = Path(QStringLiteral("noband%1.pdf").arg(i));
        const QString json = Path(QStringLiteral("noband%1.json").arg(i));
        const Run report = Cli(settings,
            extra[i] +
                QStringList{QStringLiteral("report"), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json});
        QCOMPARE(report.status, 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        bytes[i] = file.readAll();
        QFile jsonFile(json);
        QVERIFY(jsonFile.open(QIODevice::ReadOnly));
        const QJsonObject root = QJsonDocument::fromJson(jsonFile.readAll()).object();
        QVERIFY(!root.contains(QStringLiteral("band")));
        QVERIFY(root.value(QStringLiteral("sections")).toArray().last().toObject().value(QStringLiteral("id")) !=
            QStringLiteral("band"));
    }
    QVERIFY(bytes[0] == bytes[1]);
    QVERIFY(!PdfText(Path(QStringLiteral("noband0.pdf"))).contains(Squeezed(QStringLiteral("6. Допуски"))));

    // Values of [Band] that do not read are findings of the file, in the
    // report's language, and study nothing.
    const QString bad = WriteSettings(QStringLiteral("badband.txt"), QStringLiteral("tfinite=10"),
        QStringLiteral("tfinite=10\n[Band]\nKu=abc\na1=150"));
    const QString pdf = Path(QStringLiteral("badband.pdf"));
    QCOMPARE(Cli(bad, {QStringLiteral("report"), QStringLiteral("--pdf"), pdf}).status, 0);
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(Squeezed(QStringLiteral("• Band.Ku: \"abc\" — не число"))), qPrintable(text));
    QVERIFY(text.contains(Squeezed(QStringLiteral("• Band.a1: 150 не допуск"))));
    QVERIFY(!text.contains(Squeezed(QStringLiteral("6. Допуски"))));
}

// A chart's line keeps of each column its first, lowest, highest and last
// point in their own order; points left of the plot and values that are not
// finite are left out; a line of few points is drawn as it is.
void ReportPdfTest::realLoopPageHoldsTheStudysFigures_data()
{
    QTest::addColumn<QString>("realLoop");
    QTest::addRow("saturated, auto prefilter, load at 1 s")
        << QStringLiteral("[RealLoop]\nprefilter=auto\ndisturbance_time=1\n");
    QTest::addRow("noise without a derivative filter") << QStringLiteral("[RealLoop]\nnoise_rms=0.001\n");
}

// With [RealLoop] the report has a page for the chosen design in the real
// loop: its two charts, placed and listed, and the figures of the model's
// study of the same settings; or why there is no loop.
void ReportPdfTest::realLoopPageHoldsTheStudysFigures()
{
    QFETCH(QString, realLoop);
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(bundled.readAll());
    text.replace(QStringLiteral("f0=0"), QStringLiteral("f0=4"))
        .replace(QStringLiteral("Kf=0"), QStringLiteral("Kf=0.5"))
        .replace(QStringLiteral("tfinite=10"), QStringLiteral("tfinite=2\n") + realLoop);
    const QString settings = Path(QStringLiteral("realloop.txt"));
    QFile file(settings);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0);
    file.close();
    const QString pdf = Path(QStringLiteral("realloop.pdf"));
    const QString json = Path(QStringLiteral("realloop.json"));
    const Run report = Cli(settings,
        {QStringLiteral("report"), QStringLiteral("8"), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json});
    QCOMPARE(report.status, 0);
    const QString pdfText = PdfText(pdf);
    QVERIFY(pdfText.contains(Squeezed(QStringLiteral("4.1. Реальный контур при alfa=8.00000"))));

    // The model's study of the design at 8 with the same settings.
    modal::TModelState state;
    modal::ModelHost host;
    host.settingsPath = settings.toStdString();
    host.decimalSeparator.assign(1, '.');
    modal::LoadSettings(state, host);
    const modal::DesignCheck design = modal::CheckDesign(state.params, 8.0f);
    QVERIFY(design.response.completed);
    const modal::RealLoopStudy study = modal::StudyRealLoop(
        state.params, design.response.coeffs, modal::LoadRealLoop(host).loop, design.response.steps);

    QFile jsonFile(json);
    QVERIFY(jsonFile.open(QIODevice::ReadOnly));
    QJsonObject section;
    for (const QJsonValue s :
        QJsonDocument::fromJson(jsonFile.readAll()).object().value(QStringLiteral("sections")).toArray()) {
        if (s.toObject().value(QStringLiteral("id")).toString() == QStringLiteral("real_loop")) section = s.toObject();
    }
    QVERIFY(!section.isEmpty());
    QStringList figures;
    for (const QJsonValue f : section.value(QStringLiteral("figures")).toArray()) {
        figures << f.toObject().value(QStringLiteral("id")).toString();
        QVERIFY(f.toObject().value(QStringLiteral("page")).toInt() >= 1);
    }
    if (study.problem) {
        QVERIFY(figures.isEmpty());
        QVERIFY(pdfText.contains(
            Squeezed(QStringLiteral("Реальный контур не рассчитан: ") + QString::fromStdString(*study.problem))));
        return;
    }
    QCOMPARE(figures, (QStringList{"real_loop_response", "real_loop_sensitivity"}));
    const QStringList lines = modal::ui::RealLoopFigureLines(state.params, study);
    QVERIFY(lines.size() >= 7);
    QVERIFY(lines.join(QString()).contains(QStringLiteral("auto: Tp=")));
    for (const QString& line : lines)
        QVERIFY2(pdfText.contains(Squeezed(line)), qPrintable(line));
}

void ReportPdfTest::thinningKeepsEachColumnsEnds()
{
    const double nan = std::nan("");
    const QVector<QPointF> points{
        {-0.1, 7}, {0, 0}, {0.1, 3}, {0.2, -2}, {0.3, 1}, {0.4, 1}, {0.45, nan}, {0.5, 5}, {0.6, 5}, {0.7, 5}};
    const QVector<QPointF> expected{{0, 0}, {0.1, 3}, {0.2, -2}, {0.4, 1}, {0.5, 5}, {0.7, 5}};
    QCOMPARE(modal::ui::ThinPoints(points, 0, 1, 2), expected);
    const QVector<QPointF> few = points.mid(0, 8);
    const QVector<QPointF> kept = modal::ui::ThinPoints(few, 0, 1, 2);
    QCOMPARE(kept.size(), few.size());
    for (qsizetype i = 0; i < few.size(); ++i) {
        QCOMPARE(kept[i].x(), few[i].x());
        QVERIFY(kept[i].y() == few[i].y() || (std::isnan(kept[i].y()) && std::isnan(few[i].y())));
    }
}

void ReportPdfTest::reportInTheLanguageOfTheWindow_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<bool>("cyrillicOnlyInTheLog");
    // The window's own note on the refined optimum, the finding in the
    // window's words, the design check's figures as the window shows them.
    QTest::addRow("Russian under C") << QStringList()
                                     << QStringList{"Модальный метод синтеза: отчёт", "Примечания",
                                            "• Уточненный оптимум: alfa=", "Band.Ku: \"abc\" — не число",
                                            "Запасы непрерывного контура"}
                                     << QStringList{"the largest alfa", "is not a number", "Notes"} << false;
    QTest::addRow("English under LANGUAGE=en")
        << QStringList{"LANGUAGE=en"}
        << QStringList{"Modal synthesis: controller design report", "Notes",
               "• Refined optimum: alfa=", "Band.Ku: \"abc\" is not a number", "Margins of the continuous loop"}
        << QStringList{"Примечания", "Уточненный", "не число"} << true;
}

// The report speaks the window's language throughout: its captions, the
// notes on the sweep, the findings and the design check's lines, as the
// window words them. Only the log stays Russian, as the log always is.
void ReportPdfTest::reportInTheLanguageOfTheWindow()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    QFETCH(bool, cyrillicOnlyInTheLog);
    const QString settings = WriteSettings(
        QStringLiteral("language.txt"), QStringLiteral("tfinite=10"), QStringLiteral("tfinite=10\n[Band]\nKu=abc"));
    const QString pdf = Path(QStringLiteral("language.pdf"));
    QCOMPARE(Cli(settings, {QStringLiteral("report"), QStringLiteral("--pdf"), pdf}, QString::fromLatin1(kEpoch),
                 environment)
                 .status,
        0);
    const QString text = PdfText(pdf);
    for (const QString& line : shown)
        QVERIFY2(text.contains(Squeezed(line)), qPrintable(QStringLiteral("missing: ") + line));
    for (const QString& line : absent)
        QVERIFY2(!text.contains(Squeezed(line)), qPrintable(QStringLiteral("present: ") + line));
    if (!cyrillicOnlyInTheLog) return;
    const Run sweep = Cli(settings, {QStringLiteral("sweep")});
    const QString log = Squeezed(QString::fromUtf8(sweep.out));
    const QRegularExpression cyrillic(QStringLiteral("[А-Яа-яЁё]"));
    for (const QString& line : PdfText(pdf, true).split(QLatin1Char('\n'))) {
        if (line.contains(cyrillic))
            QVERIFY2(log.contains(Squeezed(line)), qPrintable(QStringLiteral("not English: ") + line));
    }
}

// The loop's charts mark what the design check marks: the Nyquist plane at
// one scale across and up (the unit circle round), the 1/Ms circle, the gain
// and phase margins on the Bode charts.
void ReportPdfTest::loopChartsAsTheDesignCheckDrawsThem()
{
    const QString pdf = Path(QStringLiteral("loop.pdf"));
    const QString json = Path(QStringLiteral("loop.json"));
    QCOMPARE(Cli(QStringLiteral(MODAL_BUNDLED_SETTINGS),
                 {QStringLiteral("report"), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json})
                 .status,
        0);
    QFile file(json);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QMap<QString, QPair<int, QRectF>> places; // id -> page, box in points
    for (const QJsonValue section :
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("sections")).toArray()) {
        for (const QJsonValue figure : section.toObject().value(QStringLiteral("figures")).toArray()) {
            const QJsonObject f = figure.toObject();
            const QJsonArray box = f.value(QStringLiteral("box_mm")).toArray();
            const double pt = 72 / 25.4;
            places[f.value(QStringLiteral("id")).toString()] = {f.value(QStringLiteral("page")).toInt(),
                QRectF(box[0].toDouble() * pt, box[1].toDouble() * pt, box[2].toDouble() * pt, box[3].toDouble() * pt)};
        }
    }
    const auto words = [&](const char* id) {
        const auto place = places.value(QString::fromLatin1(id));
        return WordsInside(pdf, place.first, place.second);
    };
    const auto text = [](const QList<PdfWord>& list) {
        QString joined;
        for (const PdfWord& w : list)
            joined += w.text;
        return joined;
    };
    const QList<PdfWord> nyquist = words("nyquist");
    const double across = PointsPerUnit(nyquist, true);
    const double up = PointsPerUnit(nyquist, false);
    QVERIFY2(across > 0 && up > 0, qPrintable(text(nyquist)));
    QVERIFY2(std::abs(across / up - 1) < 0.01,
        qPrintable(QStringLiteral("%1 pt per unit across, %2 up").arg(across).arg(up)));
    QVERIFY2(text(nyquist).contains(Squeezed(QStringLiteral("окружность 1/Ms"))), qPrintable(text(nyquist)));
    QVERIFY(text(words("bode_magnitude")).contains(Squeezed(QStringLiteral("запас по усилению"))));
    QVERIFY(text(words("bode_phase")).contains(Squeezed(QStringLiteral("запас по фазе"))));
}

void ReportPdfTest::windowReportRunsAsASweep_data()
{
    QTest::addColumn<bool>("stop");
    QTest::addRow("run to its end") << false;
    QTest::addRow("stopped") << true;
}

// File > "Отчёт…" runs as a sweep does: the window goes on between runs with
// the progress in its status bar, Stop ends it with the file as it was, and
// the status bar then says where the report went or that it did not.
void ReportPdfTest::windowReportRunsAsASweep()
{
    QFETCH(bool, stop);
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    const QString settings = Path(QStringLiteral("modal-synth.txt"));
    QFile copy(settings);
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(bundled.readAll()) > 0);
    copy.close();
    modal::ui::TForm1 form(settings.toStdString(), ".");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString pdf = Path(QStringLiteral("from-window.pdf"));
    QFile before(pdf);
    QVERIFY(before.open(QIODevice::WriteOnly) && before.write("as it was") > 0);
    before.close();

    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("SweepProgressBar"));
    auto* stopButton = form.findChild<QPushButton*>(QStringLiteral("StopButton"));
    QVERIFY(bar != nullptr && stopButton != nullptr);
    int largestShown = -1;
    // One report at a time: a second asked for meanwhile writes nothing.
    const QString second = Path(QStringLiteral("meanwhile.pdf"));
    std::optional<bool> secondWritten;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (!bar->isVisible()) return;
        if (!secondWritten) secondWritten = form.WriteReportTo(second, std::nullopt);
        largestShown = std::max(largestShown, bar->value());
        if (stop && bar->value() > 0 && stopButton->isVisible()) QTest::mouseClick(stopButton, Qt::LeftButton);
    });
    watch.start(0);
    const bool written = form.WriteReportTo(pdf, std::nullopt);
    watch.stop();
    QVERIFY2(largestShown > 0, "no progress shown while the report ran");
    QCOMPARE(secondWritten, std::optional<bool>(false));
    QVERIFY(!QFile::exists(second));
    QCOMPARE(written, !stop);
    QFile after(pdf);
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray bytes = after.readAll();
    const QString message = form.statusBar()->currentMessage();
    QVERIFY2(message.contains(QDir::toNativeSeparators(pdf)), qPrintable(message));
    if (stop) {
        QCOMPARE(bytes, QByteArray("as it was"));
        QVERIFY2(message.contains(QStringLiteral("не записан")), qPrintable(message));
    } else {
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(message, QStringLiteral("Отчёт записан: %1").arg(QDir::toNativeSeparators(pdf)));
    }
    QVERIFY(!bar->isVisible());
}

// The first page's text alone, as pdftotext lays it out.
QString FirstPage(const QString& pdf)
{
    const Run run = RunProgram(QStringLiteral("pdftotext"),
        {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-raw"),
            pdf, QStringLiteral("-")});
    return QString::fromUtf8(run.out);
}

void ReportPdfTest::signOffSheetIsTheFirstPage_data()
{
    QTest::addColumn<QStringList>("names"); // author, reviewer, revision; empty: not given
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator"); // the locale's, which the settings file is written with
    QTest::addColumn<QString>("requirements"); // appended to the settings
    QTest::addRow("signed, C locale, requirements")
        << QStringList{QStringLiteral("Иванов И. И."), QStringLiteral("J. Smith"), QStringLiteral("B-2")}
        << QStringLiteral("C") << QStringLiteral(".")
        << QStringLiteral("[Requirements]\npm_min=60\ngm_min_db=12\ndamping_min=0.7\n");
    QTest::addRow("lines to sign, comma locale, no requirements")
        << QStringList{QString(), QString(), QString()} << QStringLiteral("ru_RU.UTF-8") << QStringLiteral(",")
        << QString();
}

// The sheet an engineer signs: who signs (or lines to sign on), what the
// settings were read with and the file's absolute path, the candidates, and
// the controller with the numbers the log gives; the evidence from page 2.
void ReportPdfTest::signOffSheetIsTheFirstPage()
{
    QFETCH(QStringList, names);
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    QFETCH(QString, requirements);
    const locale_t available = newlocale(LC_NUMERIC_MASK, locale.toLatin1().constData(), nullptr);
    if (available == nullptr) QSKIP("the locale is not installed");
    freelocale(available);
    const QString settings = WriteSettings(QStringLiteral("sheet.txt"), QStringLiteral("."), separator);
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::Append));
        file.write(requirements.toUtf8());
    }
    const QString pdf = Path(QStringLiteral("sheet.pdf"));
    QStringList arguments{QStringLiteral("report"), QStringLiteral("--pdf"), pdf};
    const QStringList options{QStringLiteral("--author"), QStringLiteral("--reviewer"), QStringLiteral("--revision")};
    for (int i = 0; i < 3; ++i) {
        if (!names[i].isEmpty()) arguments << options[i] << names[i];
    }
    // Relative to the folder the program runs in: the sheet gives the absolute path.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(kEpoch));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(MODAL_CLI_PATH), QStringList{QStringLiteral("--settings"), QStringLiteral("sheet.txt")} + arguments);
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);

    const QString page = FirstPage(pdf);
    QVERIFY2(page.contains(QStringLiteral("Лист утверждения")), qPrintable(page));
    const QStringList labels{QStringLiteral("Автор"), QStringLiteral("Проверил"), QStringLiteral("Редакция")};
    for (int i = 0; i < 3; ++i) {
        const QString expected = names[i].isEmpty() ? QStringLiteral("______") : names[i];
        const QRegularExpression line(QStringLiteral("^%1 (.*)$").arg(labels[i]), QRegularExpression::MultilineOption);
        const auto match = line.match(page);
        QVERIFY2(match.hasMatch() && match.captured(1).contains(expected), qPrintable(page));
    }
    QVERIFY2(Squeezed(page).contains(Squeezed(QStringLiteral("Настройки прочитаны в локали %1, десятичный разделитель «%2»")
                                                  .arg(locale, separator))),
        qPrintable(page));
    QVERIFY2(Squeezed(page).contains(Squeezed(QStringLiteral("Полный путь файла настроек: %1").arg(settings))),
        qPrintable(page));
    // The requirements at the chosen alfa, the optimum, each with its mark; the peak control always.
    const QStringList rows = page.split(QLatin1Char('\n'));
    const auto row = [&rows](const QString& start) { return rows.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start))).value(0); };
    QVERIFY2(page.contains(QStringLiteral("Требования и итог при alfa = 3.70000")), qPrintable(page));
    QStringList failed;
    for (const QString& name : {QStringLiteral("pm_min"), QStringLiteral("gm_min_db"), QStringLiteral("damping_min"),
             QStringLiteral("umax")}) {
        const QString line = row(name);
        QCOMPARE(!line.isEmpty(), name == QStringLiteral("umax") || !requirements.isEmpty());
        if (line.endsWith(QStringLiteral("✗"))) failed << name;
        QVERIFY2(line.isEmpty() || line.endsWith(QStringLiteral("✓")) || line.endsWith(QStringLiteral("✗")),
            qPrintable(line));
    }
    QVERIFY2(failed.contains(QStringLiteral("umax")), qPrintable(page)); // the optimum's ideal peak passes u0
    QVERIFY2(page.contains(QStringLiteral("Итог: при alfa = 3.70000 не выполнены: %1.").arg(failed.join(QStringLiteral(", ")))),
        qPrintable(page));
    QCOMPARE(page.contains(QStringLiteral("Требования не заданы")), requirements.isEmpty());
    QVERIFY2(page.contains(QStringLiteral("Отчёт рекомендует")) || page.contains(QStringLiteral("Отчёт не рекомендует")),
        qPrintable(page));
    // The candidates: the log's optimum, then the refined limit.
    QVERIFY2(page.contains(QStringLiteral("aопт (правило) 3.70000")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("уточн. предел 3.68")), qPrintable(page));
    // The sweep's recommendation, as the sweep command gives it, among them.
    const QString json = Path(QStringLiteral("sheet-sweep.json"));
    QCOMPARE(Cli(settings, {QStringLiteral("sweep"), QStringLiteral("--json"), json}, QString::fromLatin1(kEpoch),
                 {QStringLiteral("LC_ALL=") + locale})
                 .status,
        0);
    QFile sweep(json);
    QVERIFY(sweep.open(QIODevice::ReadOnly));
    const QJsonValue recommendedAlfa = QJsonDocument::fromJson(sweep.readAll()).object()[QStringLiteral("report")]
                                           .toObject()[QStringLiteral("alfa_recommended")];
    QVERIFY(recommendedAlfa.isDouble());
    QVERIFY2(page.contains(QStringLiteral("рекомендуемое %1").arg(recommendedAlfa.toDouble(), 0, 'f', 5)),
        qPrintable(page));
    // The controller: the run's law with the coefficients the alfa command prints for the
    // recommended candidate's alfa (the optimum's when none is recommended).
    const auto law = QRegularExpression(QStringLiteral(
        "при alfa = ([0-9.]+):\\s*u = ([0-9.]+)·\\(1 − m4 − ([0-9.]+)·m4′ − ([0-9.]+)·m4″\\)")).match(page);
    QVERIFY2(law.hasMatch(), qPrintable(page));
    const auto recommended =
        QRegularExpression(QStringLiteral("Отчёт рекомендует кандидата «.*» \\(alfa = ([0-9.]+)\\)")).match(page);
    QCOMPARE(law.captured(1), recommended.hasMatch() ? recommended.captured(1) : QStringLiteral("3.70000"));
    const Run alfa = Cli(settings, {QStringLiteral("alfa"), QString(law.captured(1)).replace(QLatin1Char('.'), separator)},
        QString::fromLatin1(kEpoch), {QStringLiteral("LC_ALL=") + locale});
    const auto logged = QRegularExpression(QStringLiteral("alfa=[0-9.]+ Ke=([0-9.]+) b2=([0-9.]+) b1=([0-9.]+)"))
                            .match(QString::fromUtf8(alfa.out).replace(QLatin1Char(','), QLatin1Char('.')));
    QVERIFY2(logged.hasMatch(), alfa.out.constData());
    // The sheet's alfa is rounded to five places: the coefficients agree to within what that moves them.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 1e-5 * std::abs(b) + 5e-6; };
    QVERIFY(near(law.captured(2).toDouble(), logged.captured(1).toDouble()));
    QVERIFY(near(law.captured(3).toDouble(), logged.captured(3).toDouble()));
    QVERIFY(near(law.captured(4).toDouble(), logged.captured(2).toDouble()));
    // The evidence starts on the next page.
    QVERIFY(!page.contains(QStringLiteral("1. Параметры")));
    QVERIFY(PdfText(pdf).contains(Squeezed(QStringLiteral("1. Параметры"))));
}

// The window's report dialog carries the same names to the sheet, and its
// sampling setup to the implementation section: Ok waits for a Ts and Td
// that read.
void ReportPdfTest::windowReportDialogSignsTheSheet()
{
    QFile bundled(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(bundled.open(QIODevice::ReadOnly));
    const QString settings = Path(QStringLiteral("dialog.txt"));
    QFile copy(settings);
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(bundled.readAll()) > 0);
    copy.close();
    modal::ui::TForm1 form(settings.toStdString(), ".");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QString pdf = Path(QStringLiteral("signed"));
    ModalAnswer<modal::ui::ReportDialog> answer([&pdf](modal::ui::ReportDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("ReportAuthor"))->setText(QStringLiteral("A. Author"));
        d->findChild<QLineEdit*>(QStringLiteral("ReportReviewer"))->setText(QStringLiteral("R. Reviewer"));
        d->findChild<QLineEdit*>(QStringLiteral("ReportRevision"))->setText(QStringLiteral("C"));
        auto* path = d->findChild<QLineEdit*>(QStringLiteral("ReportPath"));
        auto* ok = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        path->clear();
        QVERIFY(!ok->isEnabled()); // no file, no report
        path->setText(pdf);
        QVERIFY(ok->isEnabled());
        auto* ts = d->findChild<QLineEdit*>(QStringLiteral("ReportTs"));
        auto* filter = d->findChild<QLineEdit*>(QStringLiteral("ReportFilter"));
        QVERIFY(!d->sampling()); // empty: no implementation section
        for (const char* wrong : {"abc", "0", "-1"}) {
            ts->setText(QString::fromLatin1(wrong));
            QVERIFY2(!ok->isEnabled(), wrong);
        }
        ts->setText(QStringLiteral("0,002")); // the comma of a Russian keyboard reads too
        QVERIFY(!ok->isEnabled()); // Ts needs Td
        filter->setText(QStringLiteral("0.001"));
        QVERIFY(ok->isEnabled());
        d->findChild<QCheckBox*>(QStringLiteral("ReportDelay"))->setChecked(true);
        const std::optional<modal::SampledSetup> setup = d->sampling();
        QVERIFY(setup && setup->ts == 0.002 && setup->filter == 0.001 && setup->delay);
        d->accept();
    });
    form.SaveReport(std::nullopt);
    QCOMPARE(answer.answered(), 1);
    const QString written = pdf + QStringLiteral(".pdf"); // the suffix added
    QVERIFY(QFile::exists(written));
    const QString page = FirstPage(written);
    QVERIFY2(page.contains(QStringLiteral("Автор A. Author")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("Проверил R. Reviewer")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("Редакция C")), qPrintable(page));
    const QString text = PdfText(written);
    for (const char* shown : {"4.2. Реализация при alfa=3.70000", "Период выборки Ts=0.002 с, фильтр производных "
                                                                  "Td=0.001 с, задержка вычисления на один такт: да."})
        QVERIFY2(text.contains(Squeezed(QString::fromUtf8(shown))), shown);
}

QTEST_MAIN(ReportPdfTest)
#include "report_pdf_test.moc"
