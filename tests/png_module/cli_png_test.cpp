// modal-synth-cli --png: the chart of a sweep drawn to a file with no
// display, as a user runs it.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/picture_colors.h"
#include "ui/charts/result_chart.h"

// Runs the built command-line program as a child process with every display variable removed, has
// it write PNG or PDF files into a temporary folder, then loads what it wrote and checks the
// picture's size and colours, the exit status and the text on stderr. Every test goes through
// RunCli. RunCli always passes the bundled settings first, returns -1 on a timeout or crash, and,
// when asked for stderr, moves the lines that start with the note prefix into m_lastNotes.
// m_withoutRuntimeFolder is read by RunCli and is set only around one call. m_lastNotes holds the
// notes of the latest RunCli call that was given an errors pointer, so it must be read right after
// that call.
class CliPngTest : public QObject {
    Q_OBJECT

private:
    // The test's output files are written under this folder. It also gives
    // reportsAFileItCannotWrite_data a path whose parent folder does not exist.
    QTemporaryDir m_dir;
    // Read by RunCli to also drop XDG_RUNTIME_DIR. quietWithoutARuntimeFolder sets it for a single
    // call only.
    bool m_withoutRuntimeFolder = false;
    // Only replaced when RunCli is given an errors pointer. A run without one leaves the notes of
    // the run before.
    QString m_lastNotes; // the notes on stderr of the last run that kept its errors

    // Runs the command line with no display and no Qt platform chosen.
    int RunCli(const QStringList& arguments, QString* errors = nullptr, QByteArray* output = nullptr)
    {
        QProcess cli;
        // Starts from the caller's whole environment and removes only the listed variables, so the
        // child keeps everything else, such as PATH.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // With DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM all gone, the child cannot use a
        // display server or a platform picked in the caller's shell.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (m_withoutRuntimeFolder) environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        cli.setProcessEnvironment(environment);
        // The bundled settings go before the test's own arguments on every run, so the results do
        // not depend on any settings file of the user running the tests.
        cli.start(QStringLiteral(MODAL_CLI_PATH),
            QStringList{QStringLiteral("--settings"), QStringLiteral(MODAL_BUNDLED_SETTINGS)} + arguments);
        // After 120000 ms the test gets -1. That never matches an expected status, so the
        // comparison fails instead of the test waiting forever.
        if (!cli.waitForFinished(120000)) {
            return -1;
        }
        if (errors != nullptr) {
            // The notes after a sweep's report (its refined limit) are the
            // command's own; what these tests look for is everything else.
            QStringList lines = QString::fromUtf8(cli.readAllStandardError()).split(QLatin1Char('\n'));
            // Cleared before collecting, so the notes come from this run alone.
            m_lastNotes.clear();
            for (const QString& line : lines) {
                if (line.startsWith(QStringLiteral("modal-synth-cli: note: "))) m_lastNotes += line + QLatin1Char('\n');
            }
            lines.removeIf(
                [](const QString& line) { return line.startsWith(QStringLiteral("modal-synth-cli: note: ")); });
            *errors = lines.join(QLatin1Char('\n'));
        }
        if (output != nullptr) {
            *output = cli.readAllStandardOutput();
        }
        // A crashed child's exit code means nothing, so a crash is reported as -1, like a timeout.
        return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    }

private slots:
    void drawsTheSweep_data();
    void drawsTheSweep();
    void refusesWrongSizes_data();
    void refusesWrongSizes();
    void reportsAFileItCannotWrite_data();
    void reportsAFileItCannotWrite();
    void drawsToStdout();
    void drawsTheResponse();
    void drawsTheBandView();
    void drawsTheAlfaView();
    void quietWithoutARuntimeFolder();
    void reportDatesPastTheYear9999_data();
    void reportDatesPastTheYear9999();
};

// The row without a size option expects the default 742x337 picture. The "largest width" row uses
// 16384, the widest size the command accepts, with a small height.
void CliPngTest::drawsTheSweep_data()
{
    QTest::addColumn<QStringList>("sizeOption");
    QTest::addColumn<QSize>("size");
    QTest::addRow("window size") << QStringList() << QSize(742, 337);
    QTest::addRow("--size") << QStringList{"--size", "1024x600"} << QSize(1024, 600);
    QTest::addRow("largest width") << QStringList{"--size", "16384x120"} << QSize(16384, 120);
}

// The file is removed first, so a picture left by an earlier data row cannot pass the load check.
void CliPngTest::drawsTheSweep()
{
    QFETCH(QStringList, sizeOption);
    QFETCH(QSize, size);
    const QString path = m_dir.filePath(QStringLiteral("chart.png"));
    QFile::remove(path);

    QCOMPARE(RunCli(QStringList{"--png", path} + sizeOption + QStringList{"sweep"}), 0);

    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
    QCOMPARE(picture.size(), size);
    // The top-left pixel is expected to be white background.
    QVERIFY(IsWhite(picture.pixel(0, 0)));
    // The names of any curves CurvesMissing reports are joined into the failure message.
    const QStringList missing = CurvesMissing(picture);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

// Every row must be refused with status 64. 16385 is one past the width that drawsTheSweep
// accepts. The last two rows give --size without --png, and --png with the alfa command.
void CliPngTest::refusesWrongSizes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("no x") << QStringList{"--png", "c.png", "--size", "742", "sweep"};
    QTest::addRow("zero width") << QStringList{"--png", "c.png", "--size", "0x337", "sweep"};
    QTest::addRow("negative height") << QStringList{"--png", "c.png", "--size", "742x-1", "sweep"};
    QTest::addRow("trailing text") << QStringList{"--png", "c.png", "--size", "742x337px", "sweep"};
    QTest::addRow("wider than the largest") << QStringList{"--png", "c.png", "--size", "16385x337", "sweep"};
    QTest::addRow("size without png") << QStringList{"--size", "742x337", "sweep"};
    QTest::addRow("png with alfa") << QStringList{"--png", "c.png", "alfa", "2"};
}

void CliPngTest::refusesWrongSizes()
{
    QFETCH(QStringList, arguments);
    // No errors pointer is passed, so stderr is not read and m_lastNotes is left as it was.
    QCOMPARE(RunCli(arguments), 64);
}

// Two ways the write can fail: a parent folder that does not exist, and /dev/full, which can be
// opened but refuses to take data. The reason is the system's own error text.
void CliPngTest::reportsAFileItCannotWrite_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::addRow("missing folder") << m_dir.filePath(QStringLiteral("missing-folder/chart.png"))
                                    << QStringLiteral("No such file or directory");
    QTest::addRow("full device") << QStringLiteral("/dev/full") << QStringLiteral("No space left on device");
}

void CliPngTest::reportsAFileItCannotWrite()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QString errors;
    // Besides status 73, stderr must hold exactly one line naming the path and the reason. The
    // note lines were already removed by RunCli.
    QCOMPARE(RunCli({"--png", path, "sweep"}, &errors), 73);
    QCOMPARE(errors, QStringLiteral("modal-synth-cli: Cannot write %1: %2\n").arg(path, reason));
}

// "-" sends the picture to stdout and the log to stderr.
void CliPngTest::drawsToStdout()
{
    QString errors;
    QByteArray output;
    // "-" comes after the command name here. stdout must hold nothing but the PNG bytes for
    // loadFromData to succeed, so the log is expected on stderr and must begin with the input
    // echo.
    QCOMPARE(RunCli({"sweep", "--png", "-"}, &errors, &output), 0);
    QImage picture;
    QVERIFY(picture.loadFromData(output, "PNG"));
    // Without --size the picture has the same default size as in drawsTheSweep.
    QCOMPARE(picture.size(), QSize(742, 337));
    QVERIFY(errors.startsWith(QStringLiteral("Расчет будет выполнен")));
}

void CliPngTest::drawsTheResponse()
{
    const QString path = m_dir.filePath(QStringLiteral("response.png"));
    QString errors;
    QCOMPARE(RunCli({"response", "3.7", "--png", path, "--size", "800x500"}, &errors), 0);
    QImage picture;
    // If the file cannot be loaded, the child's stderr is shown as the failure message.
    QVERIFY2(picture.load(path, "PNG"), qPrintable(errors));
    QCOMPARE(picture.size(), QSize(800, 500));
}

// The band view: the nominal curves in the sweep's colours inside their
// envelopes, and u0.
void CliPngTest::drawsTheBandView()
{
    const QString path = m_dir.filePath(QStringLiteral("band.png"));
    QString errors;
    // Each --set pair overrides one setting of the bundled file. Here they narrow the alfa range
    // to 2 through 6 in steps of 0.5 and set tfinite to 2, two Band values and two samples.
    const QStringList narrow{"--set", "alfa.alfa1=2", "--set", "alfa.alfa2=6", "--set", "alfa.alfastep=0.5", "--set",
        "Model.tfinite=2", "--set", "Band.Ku=20", "--set", "Band.a2=20", "--set", "Band.samples=2"};
    QCOMPARE(RunCli(narrow + QStringList{"band", "--png", path, "--size", "900x400"}, &errors), 0);
    QImage picture;
    QVERIFY2(picture.load(path, "PNG"), qPrintable(errors));
    QCOMPARE(picture.size(), QSize(900, 400));
    const QStringList missing = CurvesMissing(picture);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

// The alfa view as the window draws it: the two boundaries as dashed
// lines, black and orange, and the ideal peak in orange.
void CliPngTest::drawsTheAlfaView()
{
    const QString path = m_dir.filePath(QStringLiteral("locus.png"));
    QString errors;
    QCOMPARE(RunCli({"locus", "--png", path}, &errors), 0);
    QImage picture;
    QVERIFY2(picture.load(path, "PNG"), qPrintable(errors));
    // Without --size the locus view comes out at 1100x760, not the sweep's 742x337.
    QCOMPARE(picture.size(), QSize(1100, 760));
    // Only pixels that exactly match pure black or 0xFF8000 orange are counted, so blended edge
    // pixels add nothing. Each colour needs more than 100 pixels.
    int black = 0, orange = 0;
    for (int row = 0; row < picture.height(); ++row) {
        for (int col = 0; col < picture.width(); ++col) {
            const QRgb c = picture.pixel(col, row);
            black += c == qRgb(0, 0, 0);
            orange += c == qRgb(0xFF, 0x80, 0x00);
        }
    }
    QVERIFY(black > 100);
    QVERIFY(orange > 100);
    // The second run writes over the same path and only the new size is checked.
    QCOMPARE(RunCli({"locus", "--png", path, "--size", "900x700"}, &errors), 0);
    QVERIFY(picture.load(path, "PNG"));
    QCOMPARE(picture.size(), QSize(900, 700));
}

// As from cron: no XDG_RUNTIME_DIR. The sweep's log goes to stdout, and
// nothing at all to stderr.
void CliPngTest::quietWithoutARuntimeFolder()
{
    // The flag is reset right after the call and before any QCOMPARE. A failing QCOMPARE returns
    // from the function and would otherwise leave later tests running without XDG_RUNTIME_DIR.
    m_withoutRuntimeFolder = true;
    const QString path = m_dir.filePath(QStringLiteral("cron.png"));
    QString errors;
    QByteArray log;
    const int status = RunCli(QStringList{"--png", path, "sweep"}, &errors, &log);
    m_withoutRuntimeFolder = false;
    QCOMPARE(status, 0);
    // RunCli has already stripped the note lines, so this checks that nothing else reached stderr.
    QCOMPARE(errors, QString());
    // Here the log goes to stdout. The closing result line of the sweep must be in it.
    QVERIFY(log.contains("Для оптимальной степени устойчивости"));
    QImage picture;
    QVERIFY(picture.load(path, "PNG"));
}

// The boundary rows are the last second of 9999, which gets no note, and the next second, which
// does. The third row is a 20-digit value, larger than any unsigned 64-bit number. All three rows
// expect the same date of 9999-12-31 23:59:59.
void CliPngTest::reportDatesPastTheYear9999_data()
{
    QTest::addColumn<QByteArray>("epoch");
    QTest::addColumn<QByteArray>("date"); // of /CreationDate
    QTest::addColumn<QString>("note");
    QTest::addRow("last second of 9999") << QByteArray("253402300799") << QByteArray("D:99991231235959") << QString();
    QTest::addRow("first second of 10000")
        << QByteArray("253402300800") << QByteArray("D:99991231235959")
        << QStringLiteral("modal-synth-cli: note: SOURCE_DATE_EPOCH=253402300800 is after the year 9999; the report "
                          "is dated 9999-12-31 23:59:59 UTC\n");
    QTest::addRow("beyond 64 bits")
        << QByteArray("99999999999999999999") << QByteArray("D:99991231235959")
        << QStringLiteral("modal-synth-cli: note: SOURCE_DATE_EPOCH=99999999999999999999 is after the year 9999; "
                          "the report is dated 9999-12-31 23:59:59 UTC\n");
}

// A PDF date has four digits for the year: a later SOURCE_DATE_EPOCH dates
// the report at the last second of 9999, and says so.
void CliPngTest::reportDatesPastTheYear9999()
{
    QFETCH(QByteArray, epoch);
    QFETCH(QByteArray, date);
    QFETCH(QString, note);
    const QString path = m_dir.filePath(QStringLiteral("dated.pdf"));
    // The old PDF is removed, so the check cannot read a file left by another data row.
    QFile::remove(path);
    const QStringList narrow{
        "--set", "alfa.alfa1=2", "--set", "alfa.alfa2=4", "--set", "alfa.alfastep=1", "--set", "Model.tfinite=2"};
    // RunCli copies the process environment when it starts the child, so the variable must be set
    // before the call. It is unset right after the call and before any check that could return
    // early.
    qputenv("SOURCE_DATE_EPOCH", epoch);
    QString errors;
    const int status = RunCli(narrow + QStringList{"report", "--pdf", path}, &errors);
    qunsetenv("SOURCE_DATE_EPOCH");
    QCOMPARE(status, 0);
    QFile pdf(path);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // "/CreationDate (" is 15 characters long, so the date starts at at + 15. Exactly date.size()
    // bytes of it are compared.
    const qsizetype at = bytes.indexOf("/CreationDate (");
    QVERIFY(at >= 0);
    QCOMPARE(bytes.mid(at + 15, date.size()), date);
    // The notes are set apart by RunCli; this one is asked for by name.
    QCOMPARE(m_lastNotes, note);
}

QTEST_GUILESS_MAIN(CliPngTest)
#include "cli_png_test.moc"
