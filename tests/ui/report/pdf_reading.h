#pragma once

// Reading the design report back as a reader would, with poppler's tools
// (pdfinfo, pdftotext, pdftoppm), and running the programs that make it:
// shared by the report's PDF tests.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>

namespace modal::test::pdf {

inline constexpr char kEpoch[] = "1765000000";

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// extra: NAME=VALUE entries set for the program.
inline Run RunProgram(const QString& program, const QStringList& arguments,
    const QString& epoch = QString::fromLatin1(kEpoch), const QStringList& extra = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), epoch);
    for (const QString& entry : extra)
        environment.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(120000)) return run;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

inline Run Cli(const QString& settings, const QStringList& arguments,
    const QString& epoch = QString::fromLatin1(kEpoch), const QStringList& extra = {})
{
    return RunProgram(
        QStringLiteral(MODAL_CLI_PATH), QStringList{QStringLiteral("--settings"), settings} + arguments, epoch, extra);
}

// The words pdftotext finds on a page inside a box (points from the top
// left), with their boxes.
struct PdfWord {
    QString text;
    QRectF box;
};
inline QList<PdfWord> WordsInside(const QString& pdf, int page, const QRectF& area)
{
    const Run run = RunProgram(QStringLiteral("pdftotext"),
        {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    for (const auto& m : word.globalMatch(QString::fromUtf8(run.out))) {
        const QRectF box(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        if (area.contains(box.center())) words.push_back({m.captured(5), box});
    }
    return words;
}

// Points per unit along an axis, from its numeric tick labels: those of the
// words in a row (across) or a column (up) of at least three.
inline double PointsPerUnit(const QList<PdfWord>& words, bool across)
{
    QMap<int, QList<QPointF>> lines; // row or column -> (value, place)
    for (const PdfWord& w : words) {
        bool number = false;
        const double value = w.text.toDouble(&number);
        if (!number) continue;
        const int line = qRound(across ? w.box.top() : w.box.right());
        lines[line].push_back({value, across ? w.box.center().x() : w.box.center().y()});
    }
    for (const QList<QPointF>& ticks : lines) {
        if (ticks.size() < 3) continue;
        return std::abs((ticks.last().y() - ticks.first().y()) / (ticks.last().x() - ticks.first().x()));
    }
    return 0;
}

// The text as pdftotext gives it in drawing order, without white space, so
// that a line the page wrapped still reads as one.
inline QString PdfText(const QString& pdf, bool keepSpace = false, QString* errors = nullptr)
{
    const Run run = RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    if (errors != nullptr) *errors = run.err;
    QString text = QString::fromUtf8(run.out);
    if (!keepSpace) text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

inline QString Squeezed(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

inline int PageCount(const QString& pdf)
{
    const Run run = RunProgram(QStringLiteral("pdfinfo"), {pdf});
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(run.out));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The pages as pdftoppm draws them at dpi.
inline QList<QImage> PageImages(const QString& pdf, const QString& folder, int dpi)
{
    const QString prefix = QDir(folder).filePath(QStringLiteral("page"));
    RunProgram(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    QList<QImage> pages;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(QDir(folder).filePath(name)));
    return pages;
}

inline int InkInside(const QImage& page, const QRect& box)
{
    int ink = 0;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    const QRect inside = box.intersected(rgb.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += qGray(line[x]) < 200 || qAbs(qRed(line[x]) - qBlue(line[x])) > 60 ? 1 : 0;
    }
    return ink;
}

// Pixels clearly coloured (not black, grey or white) inside the box: the
// curves, not the axes and their labels.
inline int ColourInside(const QImage& page, const QRect& box)
{
    int colour = 0;
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    const QRect inside = box.intersected(rgb.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c(line[x]);
            colour += c.hsvSaturation() > 120 && c.value() > 60 ? 1 : 0;
        }
    }
    return colour;
}

} // namespace modal::test::pdf
