// The design check's implementation dialog: opened by its button for the
// alfa computed, its study, figures and exported C files against the real
// command line's `export` of the same settings, alfa, Ts, Td and delay (in
// either decimal separator), the problems it shows instead of computing,
// and the design it follows.

#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

#include "model/sampled/sampled_study.h"
#include "ui/design_check/design_check_window.h"
#include "ui/implementation/implementation_dialog.h"
#include "ui/implementation/sampled_response_chart.h"

using modal::ui::DesignCheckWindow;
using modal::ui::ImplementationDialog;

namespace {

// The bundled plant over 4 s, its reals written with '.'.
const QByteArray kPlant = "[Data]\nx1=1\nf0=4\nKu=0.5\nKf=0.5\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                          "tay2=0.002\n[alfa]\nalfa1=0.5\nalfa2=10\nalfastep=0.1\n[Model]\nfactor=10\ntfinite=4\n";

// Takes the text by value and turns every '.' into the separator, so "3.7" becomes "3,7" for ",";
// text without a '.' such as "5e-3" comes back unchanged, and "." leaves everything as it was.
QString WithSeparator(QString text, const QString& separator)
{
    return text.replace(QLatin1Char('.'), separator);
}

// A figure of the study and the command line's, the very same double.
void CompareExactly(const QJsonValue& cli, std::optional<double> window, const char* name)
{
    // An absent figure in the study must be a JSON null on the command line's side; a number there
    // would fail the check.
    if (!window) {
        QVERIFY2(cli.isNull(), name);
        return;
    }
    QVERIFY2(cli.isDouble(), name);
    // Exact equality with no tolerance; the message prints both values with 17 significant digits,
    // so two doubles that differ only in their last bit still read differently.
    QVERIFY2(cli.toDouble() == *window,
        qPrintable(QStringLiteral("%1: command line %2, window %3")
                       .arg(QString::fromLatin1(name))
                       .arg(cli.toDouble(), 0, 'g', 17)
                       .arg(*window, 0, 'g', 17)));
}

// Maps the five snake_case JSON keys onto the struct's fields; a missing key yields an undefined
// value, which fails both the null and the double check.
void CompareFigures(const QJsonObject& cli, const modal::SampledFigures& f)
{
    CompareExactly(cli[QStringLiteral("e")], f.e, "e");
    CompareExactly(cli[QStringLiteral("umax")], f.umax, "umax");
    CompareExactly(cli[QStringLiteral("umax_applied")], f.umaxApplied, "umax_applied");
    CompareExactly(cli[QStringLiteral("overshoot_pct")], f.overshootPct, "overshoot_pct");
    CompareExactly(cli[QStringLiteral("settling_time")], f.settlingTime, "settling_time");
}

void CompareMargins(const QJsonObject& cli, const modal::LoopMargins& m)
{
    // A missing key reads as false through toBool, so it passes only for an unstable loop.
    QCOMPARE(cli[QStringLiteral("closed_loop_stable")].toBool(), m.closedLoopStable);
    CompareExactly(cli[QStringLiteral("gm")], m.gm, "gm");
    CompareExactly(cli[QStringLiteral("pm")], m.pm, "pm");
    CompareExactly(cli[QStringLiteral("dm")], m.dm, "dm");
    CompareExactly(cli[QStringLiteral("ms")], m.ms, "ms");
}

// Sizes are compared first; QCOMPARE returns from this helper on a mismatch, so the loop never
// indexes past the shorter array.
void CompareSamples(const QJsonArray& cli, const std::vector<double>& window, const char* name)
{
    QCOMPARE(cli.size(), static_cast<qsizetype>(window.size()));
    for (qsizetype k = 0; k < cli.size(); ++k)
        CompareExactly(cli[k], window[static_cast<std::size_t>(k)], name);
}

// The study against the command line's JSON of the same export: every
// figure, margin, period and sample the very same double.
void CompareWithCommandLine(const QJsonObject& cli, const modal::SampledStudy& study)
{
    // "sampled" goes with the study's response figures and "continuous" with its continuous
    // figures; the margins below follow the same pairing.
    const QJsonObject figures = cli[QStringLiteral("figures")].toObject();
    CompareFigures(figures[QStringLiteral("sampled")].toObject(), study.response.figures);
    CompareFigures(figures[QStringLiteral("continuous")].toObject(), study.continuous);
    const QJsonObject margins = cli[QStringLiteral("margins")].toObject();
    CompareMargins(margins[QStringLiteral("sampled")].toObject(), study.sampledMargins);
    CompareMargins(margins[QStringLiteral("continuous")].toObject(), study.continuousMargins);
    const QJsonObject period = cli[QStringLiteral("sampling_period")].toObject();
    // The command line's largest_ts is the study's chosen period.
    CompareExactly(period[QStringLiteral("largest_ts")], study.period.ts, "largest_ts");
    const QJsonArray table = period[QStringLiteral("table")].toArray();
    // Row counts first; then each row's Ts and pass flag, in order.
    QCOMPARE(table.size(), static_cast<qsizetype>(study.table.size()));
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QJsonObject row = table[i].toObject();
        CompareExactly(row[QStringLiteral("ts")], study.table[static_cast<std::size_t>(i)].ts, "table ts");
        QCOMPARE(row[QStringLiteral("passes")].toBool(), study.table[static_cast<std::size_t>(i)].passes);
    }
    // Every sample of q and u, as exactly as the figures.
    const QJsonObject response = cli[QStringLiteral("response")].toObject();
    CompareSamples(response[QStringLiteral("q")].toArray(), study.response.q, "q");
    CompareSamples(response[QStringLiteral("u")].toArray(), study.response.u, "u");
}

QByteArray Contents(const QString& path)
{
    // A file that cannot be opened gives an empty array, which callers treat as a missing file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// m_dir lives as long as the test object, so all functions and data rows share it; plant.txt, cli,
// window and out are reused by name and overwritten.
class ImplementationTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // WriteOnly truncates, so writing the same name again replaces the settings under an open
    // window; an empty path means the file could not be opened. The whole text, plant and any
    // appended sections, gets the separator.
    QString WriteSettings(const QString& name, const QString& separator, const QByteArray& plant = kPlant)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return QString();
        file.write(WithSeparator(QString::fromLatin1(plant), separator).toUtf8());
        return path;
    }

    // The window's dialog for alfaText, opened by its button; null when it did not open.
    static ImplementationDialog* OpenFor(DesignCheckWindow& window, const QString& alfaText)
    {
        // The alfa is shown first so that the button's enabled state reflects it; a missing or
        // disabled button returns null without clicking.
        window.ShowAlfa(alfaText);
        auto* button = window.findChild<QPushButton*>(QStringLiteral("implementation"));
        if (button == nullptr || !button->isEnabled()) return nullptr;
        button->click();
        // The dialog is looked up among the window's children, so a dialog that opened without
        // that parent would not be found.
        return window.findChild<ImplementationDialog*>();
    }

    // The fields typed and applied, as the user does.
    static void Apply(ImplementationDialog& dialog, const QString& ts, const QString& td, bool delay)
    {
        // The widgets are found by object name and dereferenced without a check, so every one of
        // these names must exist in the dialog.
        dialog.findChild<QLineEdit*>(QStringLiteral("tsEdit"))->setText(ts);
        dialog.findChild<QLineEdit*>(QStringLiteral("tdEdit"))->setText(td);
        dialog.findChild<QCheckBox*>(QStringLiteral("delay"))->setChecked(delay);
        dialog.findChild<QPushButton*>(QStringLiteral("apply"))->click();
    }

    // `modal-synth-cli export` of the same design into cDir, its JSON read back.
    static QJsonObject RunExport(const QString& settings, const char* locale, const QStringList& words,
        const QString& cDir, const QString& jsonPath)
    {
        // LC_ALL is set for the child only: ru_RU.UTF-8 for the comma rows and C.UTF-8 for the dot
        // rows, matching the separator of the settings file.
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
        cli.setProcessEnvironment(environment);
        cli.start(QStringLiteral(MODAL_CLI_PATH),
            QStringList{QStringLiteral("--settings"), settings, QStringLiteral("export")} + words +
                QStringList{QStringLiteral("--c"), cDir, QStringLiteral("--json"), jsonPath});
        // Waits up to 120 s; a timeout or a nonzero exit prints the tool's stderr and returns an
        // empty object, which the caller rejects with isEmpty.
        if (!cli.waitForFinished(120000) || cli.exitCode() != 0) {
            qWarning("%s", cli.readAllStandardError().constData());
            return {};
        }
        // The JSON comes from the file named by --json, not from stdout; unreadable or invalid
        // JSON also gives an empty object.
        return QJsonDocument::fromJson(Contents(jsonPath)).object();
    }

private slots:
    // Runs before each test function and each data row.
    void init() { QVERIFY(m_dir.isValid()); }

    void studyAndFilesAreTheCommandLines_data();
    void studyAndFilesAreTheCommandLines();
    void problemIsShownAndNothingWritten_data();
    void problemIsShownAndNothingWritten();
    void followsTheDesignAndItsSettingsFile();
};

void ImplementationTest::studyAndFilesAreTheCommandLines_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("alfa");
    QTest::addColumn<QString>("ts");
    QTest::addColumn<QString>("td");
    QTest::addColumn<bool>("delay");
    // Appended raw after the plant, so its reals (ms_max=1.07) also get the row's separator in
    // WriteSettings.
    QTest::addColumn<QByteArray>("realLoop"); // a [RealLoop] or [Requirements] section after the plant's
    QTest::addRow("worked example, 1 ms") << "."
                                          << "3.7"
                                          << "0.001"
                                          << "0.0005" << false << QByteArray();
    QTest::addRow("comma, delay, 0.3 ms") << ","
                                          << "3.7"
                                          << "0.0003"
                                          << "0.0002" << true << QByteArray();
    // "5e-3" holds no '.', so it reaches both the dialog and the command line unchanged in each
    // separator.
    QTest::addRow("saturating alfa, 5 ms") << "."
                                           << "6.1"
                                           << "5e-3"
                                           << "0.001" << false << QByteArray();
    // The set point's prefilter the real loop chooses, which the export takes too.
    QTest::addRow("automatic prefilter, alfa 8") << "."
                                                 << "8"
                                                 << "0.001"
                                                 << "0.0005" << false << QByteArray("[RealLoop]\nprefilter=auto\n");
    // Requirements the period chosen must pass too: Ms is 1.067 at 1 ms and grows with Ts.
    QTest::addRow("requirements bind the period") << "."
                                                  << "3.7"
                                                  << "0.001"
                                                  << "0.0005" << false << QByteArray("[Requirements]\nms_max=1.07\n");
}

void ImplementationTest::studyAndFilesAreTheCommandLines()
{
    QFETCH(QString, separator);
    QFETCH(QString, alfa);
    QFETCH(QString, ts);
    QFETCH(QString, td);
    QFETCH(bool, delay);
    QFETCH(QByteArray, realLoop);
    // The row's section follows the plant, so the file holds the plant plus at most one extra
    // section.
    const QString settings = WriteSettings(QStringLiteral("plant.txt"), separator, kPlant + realLoop);
    QVERIFY(!settings.isEmpty());
    DesignCheckWindow window(settings.toStdString(), separator.toStdString());
    // Before any alfa is shown there is no design, so the implementation cannot open.
    QVERIFY(window.OpenImplementation() == nullptr);
    ImplementationDialog* dialog = OpenFor(window, WithSeparator(alfa, separator));
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    // The dialog gets Ts and Td in the row's separator, as the user types them.
    Apply(*dialog, WithSeparator(ts, separator), WithSeparator(td, separator), delay);
    QVERIFY2(dialog->problem().isEmpty(), qPrintable(dialog->problem()));
    QVERIFY(dialog->study());
    const modal::SampledStudy& study = *dialog->study();
    // A positive prefilter appears only when the row sets prefilter; a verdict and a
    // requirements-bound period appear only with [Requirements].
    QCOMPARE(study.code.setup.prefilter > 0, realLoop.contains("prefilter"));
    QCOMPARE(study.verdict.has_value(), realLoop.contains("Requirements"));
    QCOMPARE(study.period.requirements, realLoop.contains("Requirements"));

    const QString cliDir = m_dir.filePath(QStringLiteral("cli"));
    const QString windowDir = m_dir.filePath(QStringLiteral("window"));
    // The directories persist across rows, so each row's export overwrites the previous row's
    // files.
    QVERIFY(QDir().mkpath(cliDir) && QDir().mkpath(windowDir));
    // The command line gets alfa in the row's separator but Ts and Td exactly as written in the
    // row.
    QStringList words{WithSeparator(alfa, separator), QStringLiteral("--ts"), ts, QStringLiteral("--filter"), td};
    if (delay) words << QStringLiteral("--delay");
    // Same settings file, alfa, Ts, Td and delay as the dialog, run in the locale of the
    // separator.
    const QJsonObject cli = RunExport(settings, separator == QStringLiteral(",") ? "ru_RU.UTF-8" : "C.UTF-8", words,
        cliDir, m_dir.filePath(QStringLiteral("export.json")));
    QVERIFY(!cli.isEmpty());

    CompareWithCommandLine(cli, study);

    // What the dialog shows is that study: its e, its equation, its samples.
    const QString shown = dialog->findChild<QLabel*>(QStringLiteral("figures"))->text();
    // The e in the label is formatted with 6 significant digits, so this compares text, not the
    // exact double checked above.
    QVERIFY2(
        shown.contains(QStringLiteral("e: дискретный %1").arg(study.response.figures.e, 0, 'g', 6)), qPrintable(shown));
    // The label's stability line must match the sampled margins' flag.
    QVERIFY(shown.contains(study.sampledMargins.closedLoopStable ? QStringLiteral("Дискретный контур устойчив")
                                                                 : QStringLiteral("Дискретный контур неустойчив")));
    // The equation box must hold exactly the described lines joined by newlines, with no trailing
    // newline.
    QStringList equation;
    for (const std::string& line : modal::DescribeDifferenceEquation(study.code))
        equation << QString::fromStdString(line);
    QCOMPARE(dialog->findChild<QPlainTextEdit*>(QStringLiteral("equation"))->toPlainText(), equation.join('\n'));
    auto* chart = qobject_cast<modal::ui::SampledResponseChart*>(
        dialog->findChild<QChartView*>(QStringLiteral("sampledChart"))->chart());
    QVERIFY(chart != nullptr);
    QVERIFY(chart->series(QStringLiteral("q"))->count() > 0);
    QVERIFY(chart->series(QStringLiteral("qContinuous"))->count() > 0);
    // Every applied control point stays within ±20, which is u0 in kPlant.
    for (const QPointF& point : chart->series(QStringLiteral("uApplied"))->points())
        QVERIFY(std::fabs(point.y()) <= 20);

    // The window's files are written into their own directory, then compared byte for byte with
    // the command line's; the emptiness check keeps two empty files from counting as equal.
    QVERIFY2(dialog->ExportTo(windowDir), qPrintable(dialog->exportMessage()));
    for (const char* name : {modal::kExportHeaderName, modal::kExportSourceName}) {
        const QByteArray fromCli = Contents(QDir(cliDir).filePath(QString::fromLatin1(name)));
        QVERIFY(!fromCli.isEmpty());
        QCOMPARE(Contents(QDir(windowDir).filePath(QString::fromLatin1(name))), fromCli);
    }
}

// These rows run on comma settings, so a '.' in a field is rejected with the hint about the
// expected separator.
void ImplementationTest::problemIsShownAndNothingWritten_data()
{
    QTest::addColumn<QString>("ts");
    QTest::addColumn<QString>("td");
    QTest::addColumn<QString>("problem");
    QTest::addRow("not a number") << "1 ms"
                                  << "0,0005"
                                  << "Ts: «1 ms» — не число секунд";
    QTest::addRow("other separator") << "0.001"
                                     << "0,0005"
                                     << "Ts: «0.001» — не число секунд (дробная часть отделяется знаком «,»)";
    QTest::addRow("empty filter") << "0,001"
                                  << ""
                                  << "Td: «» — не число секунд";
    QTest::addRow("zero period") << "0"
                                 << "0,0005"
                                 << "Период Ts должен быть больше нуля";
    QTest::addRow("negative period") << "-0,001"
                                     << "0,0005"
                                     << "Период Ts должен быть больше нуля";
    QTest::addRow("zero filter") << "0,001"
                                 << "0"
                                 << "Постоянная фильтра Td должна быть больше нуля: у идеальных производных нет "
                                    "дискретного аналога";
    // 4 s / 1e-7 s = 40,000,000 samples, above the 10,000,000 limit the message names.
    QTest::addRow("too many samples") << "1e-7"
                                      << "0,0005"
                                      << "При Ts=1e-07 с за tfinite=4 с получается больше 10000000 отсчетов";
}

void ImplementationTest::problemIsShownAndNothingWritten()
{
    QFETCH(QString, ts);
    QFETCH(QString, td);
    QFETCH(QString, problem);
    const QString settings = WriteSettings(QStringLiteral("plant.txt"), QStringLiteral(","));
    DesignCheckWindow window(settings.toStdString(), ",");
    // The comma settings take alfa written "3,7".
    ImplementationDialog* dialog = OpenFor(window, QStringLiteral("3,7"));
    QVERIFY(dialog != nullptr);
    // The defaults compute; the bad fields then take the study away.
    QVERIFY(dialog->study());
    Apply(*dialog, ts, td, false);
    QCOMPARE(dialog->problem(), problem);
    QVERIFY(!dialog->study());
    // With no study the export button is disabled, the equation is cleared, and ExportTo refuses
    // with a message while leaving the directory empty.
    QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("export"))->isEnabled());
    QVERIFY(dialog->findChild<QPlainTextEdit*>(QStringLiteral("equation"))->toPlainText().isEmpty());
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(!dialog->ExportTo(out));
    QCOMPARE(dialog->exportMessage(), QStringLiteral("Экспортировать нечего: реализация не рассчитана"));
    QVERIFY(QDir(out).isEmpty());
}

void ImplementationTest::followsTheDesignAndItsSettingsFile()
{
    const QString settings = WriteSettings(QStringLiteral("plant.txt"), QStringLiteral("."));
    DesignCheckWindow window(settings.toStdString(), ".");
    ImplementationDialog* dialog = OpenFor(window, QStringLiteral("3.7"));
    QVERIFY(dialog != nullptr && dialog->study());
    // The design's alfa equals float 3.7 widened to double, not the double literal 3.7.
    QCOMPARE(dialog->study()->code.alfa, static_cast<double>(3.7f));

    // Another alfa in the window: the dialog shows its implementation.
    window.ShowAlfa(QStringLiteral("5"));
    QVERIFY(dialog->study());
    QCOMPARE(dialog->study()->code.alfa, 5.0);
    // Its coefficients are the ones the window computed for that alfa.
    QCOMPARE(dialog->study()->code.coeffs.Ke, window.response()->coeffs.Ke);

    // The file changed under the design: its digest no longer stands for
    // the values, so nothing is written until the check is computed again.
    QByteArray changed = kPlant;
    // The same plant.txt is overwritten under the open window, with u0 raised from 20 to 25.
    changed.replace("u0=20", "u0=25");
    QVERIFY(!WriteSettings(QStringLiteral("plant.txt"), QStringLiteral("."), changed).isEmpty());
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    // The export is refused while the file differs from what the design was computed from, and the
    // out directory stays empty.
    QVERIFY(!dialog->ExportTo(out));
    QVERIFY2(dialog->exportMessage().contains(QStringLiteral("изменился после расчета")),
        qPrintable(dialog->exportMessage()));
    QVERIFY(QDir(out).isEmpty());
    // After recomputing, the dialog's study carries the new u0, and the export succeeds.
    window.Recompute();
    QCOMPARE(dialog->study()->code.controller.u0, 25.0);
    QVERIFY2(dialog->ExportTo(out), qPrintable(dialog->exportMessage()));
    // Exactly the two files; entryList sorts by name, so the .c comes before the .h.
    QCOMPARE(QDir(out).entryList(QDir::Files),
        (QStringList{QStringLiteral("modal_controller.c"), QStringLiteral("modal_controller.h")}));

    // A source that cannot be written leaves the header as it was: the two
    // are one controller.
    const QString blocked = m_dir.filePath(QStringLiteral("blocked"));
    // A directory named modal_controller.c stands where the source file would go, while the header
    // already holds 8 bytes of earlier content.
    QVERIFY(QDir().mkpath(blocked + QStringLiteral("/modal_controller.c")));
    QFile earlier(blocked + QStringLiteral("/modal_controller.h"));
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier\n") == 8);
    earlier.close();
    // The export fails, its message begins with the "files not written" prefix, and the earlier
    // header is still byte for byte the same.
    QVERIFY(!dialog->ExportTo(blocked));
    QVERIFY2(
        dialog->exportMessage().startsWith(QStringLiteral("Файлы не записаны: ")), qPrintable(dialog->exportMessage()));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier\n"));

    // Without a design there is nothing to implement.
    window.ShowAlfa(QString());
    QVERIFY(!dialog->study());
    QVERIFY(!window.findChild<QPushButton*>(QStringLiteral("implementation"))->isEnabled());
}

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(ImplementationTest)
#include "implementation_test.moc"
