// The report's implementation section as a user makes it: modal-synth-cli
// report --ts, read back with poppler's tools, holds the figures that
// modal-synth-cli export prints for the same settings and setup, draws its
// two charts where its JSON places them, and a setup that gives no sampled
// loop is a fault the section states. The settings are the bundled ones
// over a short range about their optimum, so that each report is quick.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/report/pdf_reading.h"

using namespace modal::test::pdf;

namespace {

// Two --set overrides narrow the sweep's alfa settings to 3.4 and 4, a short range around the
// optimum, so each report is quick; the headings checked below still expect alfa=3.70000.
const QStringList kRange{
    QStringLiteral("--set"), QStringLiteral("alfa.alfa1=3.4"), QStringLiteral("--set"), QStringLiteral("alfa.alfa2=4")};
// Sampling period 0.001 s and derivative filter 0.0005 s. The same list goes to both report and
// export, so the figures compared come from one setup.
const QStringList kSetup{
    QStringLiteral("--ts"), QStringLiteral("0.001"), QStringLiteral("--filter"), QStringLiteral("0.0005")};

// Puts kRange ahead of the caller's arguments, so every run here uses the bundled settings over
// the same range, and Cli's fixed epoch.
Run Bundled(const QStringList& arguments)
{
    return Cli(QStringLiteral(MODAL_BUNDLED_SETTINGS), kRange + arguments);
}

// The export's figure lines, each matched by pattern, give the rows the
// section must show: the row's label followed by the captured numbers.
struct ExpectedRow {
    // The placeholder %1 is replaced by the number pattern through QString::arg, which fills every
    // %1 alike, so each occurrence becomes its own capture group.
    const char* pattern;
    // The row as the PDF words it. If it holds %1 and %2, captures 1 and 2 fill them; otherwise
    // all captures are appended after it, in order.
    QString label;
};

// Yields an empty object when the file won't open or holds no JSON object, so later lookups give
// empty values and the checks fail instead of crashing.
QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Returns the first section whose id matches, or an empty object when none does; the fault test
// relies on that emptiness.
QJsonObject Section(const QJsonObject& report, const QString& id)
{
    for (const QJsonValue section : report.value(QStringLiteral("sections")).toArray()) {
        if (section.toObject().value(QStringLiteral("id")).toString() == id) return section.toObject();
    }
    return {};
}

} // namespace

class ReportImplementationPdfTest : public QObject {
    Q_OBJECT

private:
    // One temporary folder lives as long as the test object; each slot writes under its own file
    // names, so the slots don't overwrite each other.
    QTemporaryDir m_dir;
    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    void sectionHoldsTheExportsFigures();
    void setupWithoutASampledLoopIsAFault();
};

void ReportImplementationPdfTest::sectionHoldsTheExportsFigures()
{
    const QString pdf = Path(QStringLiteral("ts.pdf"));
    const QString json = Path(QStringLiteral("ts.json"));
    const Run report = Bundled(
        QStringList{QStringLiteral("report"), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json} + kSetup);
    QVERIFY2(report.status == 0, qPrintable(report.err));
    // PdfText removes all white space, so every expected string below goes through Squeezed before
    // contains.
    const QString text = PdfText(pdf);
    QVERIFY2(text.contains(Squeezed(QStringLiteral("4.2. Реализация при alfa=3.70000: регулятор с периодом Ts"))),
        qPrintable(text));
    QVERIFY(text.contains(Squeezed(QStringLiteral("Период выборки Ts=0.001 с, фильтр производных Td=0.0005 с"))));

    // Export writes its C output into the temporary folder; only its standard output is read here.
    const Run exported =
        Bundled(QStringList{QStringLiteral("export")} + kSetup + QStringList{QStringLiteral("--c"), m_dir.path()});
    QVERIFY2(exported.status == 0, qPrintable(exported.err));
    const QString lines = QString::fromUtf8(exported.out);
    // The difference equation, line by line.
    const qsizetype from = lines.indexOf(QStringLiteral("sampled controller:"));
    // The difference equation is the block from "sampled controller:" up to, but not including,
    // "applied:". Both markers must exist in that order.
    const qsizetype to = lines.indexOf(QStringLiteral("applied:"));
    QVERIFY(from >= 0 && to > from);
    for (const QString& line : lines.mid(from, to - from).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        QVERIFY2(text.contains(Squeezed(line)), qPrintable(line));

    // Matches an optional minus, then digits, dots, e, plus and minus signs, so forms such as
    // 1.5e-05 are captured whole.
    const QString number = QStringLiteral("(-?[0-9.e+-]+)");
    const ExpectedRow rows[] = {
        {"^e: sampled %1, continuous %1, difference %1$", QStringLiteral("e")},
        {"^peak \\|u\\|: sampled %1, continuous %1, difference %1$", QStringLiteral("max|u|")},
        {"^peak \\|sat\\(u\\)\\|: sampled %1$", QStringLiteral("max|sat(u)|")},
        {"^overshoot: sampled %1 %, continuous %1 %, difference %1 %$", QStringLiteral("перерегулирование, %")},
        {"^settling \\(2 %\\): sampled %1 s, continuous %1 s$", QStringLiteral("время установления (2 %), с")},
        {"gain margin %1 \\(continuous %1\\)", QStringLiteral("запас по усилению, раз")},
        {"phase margin %1 deg \\(continuous %1 deg\\)", QStringLiteral("запас по фазе, град")},
        {"delay margin %1 s \\(continuous %1 s\\)", QStringLiteral("запас по запаздыванию, с")},
        {"Ms %1 \\(continuous %1\\)$", QStringLiteral("Ms")},
        {"^largest Ts keeping the phase margin within 5 deg of %1 deg: %1 s$",
            QStringLiteral("Наибольший Ts, при котором запас по фазе меньше непрерывного (%1 град) не более чем на "
                           "5 град: %2 с")},
    };
    for (const ExpectedRow& row : rows) {
        // MultilineOption lets ^ and $ match at each line of the export's output rather than only
        // at its ends.
        const QRegularExpression pattern(
            QString::fromLatin1(row.pattern).arg(number), QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = pattern.match(lines);
        QVERIFY2(m.hasMatch(), row.pattern);
        QString shown = row.label;
        if (shown.contains(QLatin1String("%1"))) {
            // Example: for the last row, a line ending "of 45.1 deg: 0.004 s" fills the label as
            // "...(45.1 град)...: 0.004 с".
            shown = shown.arg(m.captured(1), m.captured(2));
        } else {
            // Example: "peak |sat(u)|: sampled 1.2" captures 1.2, so the PDF must hold
            // "max|sat(u)|1.2" once squeezed.
            for (int i = 1; i <= m.lastCapturedIndex(); ++i)
                shown += m.captured(i);
        }
        QVERIFY2(text.contains(Squeezed(shown)), qPrintable(shown));
    }
    // The table over a few periods: Ts, phase margin, gain margin, Ms.
    const QRegularExpression period(
        QStringLiteral("^  Ts %1 s: phase margin %1 deg, gain margin %1, Ms %1").arg(number),
        QRegularExpression::MultilineOption);
    int periods = 0;
    // Each row starts with two spaces. Its four numbers are joined without separators, which
    // matches the squeezed PDF text directly.
    for (const QRegularExpressionMatch& m : period.globalMatch(lines)) {
        const QString shown = m.captured(1) + m.captured(2) + m.captured(3) + m.captured(4);
        QVERIFY2(text.contains(shown), qPrintable(shown));
        ++periods;
    }
    // The export lists exactly five periods, and each must appear in the table.
    QCOMPARE(periods, 5);

    // Both charts drawn where the JSON places them.
    const QJsonObject section = Section(ReadJson(json), QStringLiteral("implementation"));
    const QJsonArray figures = section.value(QStringLiteral("figures")).toArray();
    QCOMPARE(figures.size(), 2);
    QTemporaryDir pages;
    constexpr int dpi = 100;
    const QList<QImage> images = PageImages(pdf, pages.path(), dpi);
    QStringList drawn;
    for (const QJsonValue figure : figures) {
        const QJsonObject f = figure.toObject();
        const int page = f.value(QStringLiteral("page")).toInt();
        QVERIFY(page >= 1 && page <= images.size());
        const QJsonArray box = f.value(QStringLiteral("box_mm")).toArray();
        // 100 dpi over 25.4 mm per inch is about 3.937 px per mm; box_mm holds x, y, width and
        // height from the top left, so 20 mm becomes 79 px.
        const double px = dpi / 25.4;
        const QRect rect(qRound(box[0].toDouble() * px), qRound(box[1].toDouble() * px), qRound(box[2].toDouble() * px),
            qRound(box[3].toDouble() * px));
        // More than 20 saturated pixels in the box means a coloured curve was drawn there, not
        // just axes and labels.
        QVERIFY(ColourInside(images[page - 1], rect) > 20);
        drawn << f.value(QStringLiteral("id")).toString();
    }
    // The ids must appear in the JSON's order, sampled before continuous.
    QCOMPARE(drawn, (QStringList{QStringLiteral("sampled_response"), QStringLiteral("continuous_response")}));
}

// Ts too short for tfinite gives no sampled loop: the report is written all
// the same, with the reason on the section and among the faults.
void ReportImplementationPdfTest::setupWithoutASampledLoopIsAFault()
{
    const QString pdf = Path(QStringLiteral("fault.pdf"));
    const QString json = Path(QStringLiteral("fault.json"));
    const Run report = Bundled({QStringLiteral("report"), QStringLiteral("--pdf"), pdf, QStringLiteral("--json"), json,
        QStringLiteral("--ts"), QStringLiteral("1e-9"), QStringLiteral("--filter"), QStringLiteral("0.001")});
    // The run ends with status 1, yet the PDF and JSON are still written and read below.
    QCOMPARE(report.status, 1);
    // The same reason is expected on standard error, followed by a period, and twice in the PDF.
    const QString why = QStringLiteral("Ts 1e-09 s makes more than 10000000 samples over tfinite");
    QVERIFY2(report.err.contains(why + QStringLiteral(".")), qPrintable(report.err));
    const QString text = PdfText(pdf);
    for (const QString& line : {QStringLiteral("Реализация с периодом Ts: ") + why + QStringLiteral("."),
             QStringLiteral("4.2. Реализация при alfa=3.70000"),
             QStringLiteral("Дискретный контур не рассчитан: ") + why})
        QVERIFY2(text.contains(Squeezed(line)), qPrintable(line));
    // With no sampled loop, the difference-equation heading must not appear.
    QVERIFY(!text.contains(Squeezed(QStringLiteral("Разностное уравнение регулятора"))));
    const QJsonObject root = ReadJson(json);
    QVERIFY(!Section(root, QStringLiteral("implementation")).isEmpty());
    // The section stays listed but holds no figures.
    QVERIFY(Section(root, QStringLiteral("implementation")).value(QStringLiteral("figures")).toArray().isEmpty());
    const QJsonArray faults = root.value(QStringLiteral("faults")).toArray();
    // Exactly one fault, and it belongs to the implementation part.
    QCOMPARE(faults.size(), 1);
    QCOMPARE(faults[0].toObject().value(QStringLiteral("part")).toString(), QStringLiteral("implementation"));
}

// Creates the application and runs each private slot in the order it is declared.
QTEST_MAIN(ReportImplementationPdfTest)
#include "report_implementation_pdf_test.moc"
