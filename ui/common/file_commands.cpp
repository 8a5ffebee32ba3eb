/*
 * Carries out the File menu's commands: saving the chart as PNG or SVG, saving the completed runs
 * as CSV, and creating, opening, choosing and remembering the settings file. Every write here goes
 * through SaveFileAtomically, which refuses empty content and hands the bytes to WriteFileWhole.
 * The save commands turn a failure into an error box through SaveOrComplain or SaveFileOrSay.
 * ChartPicture fits the chart before drawing it, so the picture shows every point taken so far.
 * The recent-file list lives in QSettings under one key and is cut to kRecentFiles entries on
 * every read and write.
 */
#include "ui/common/file_commands.h"

#include <QBuffer>
#include <QChartView>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QSvgGenerator>
#include <QUrl>

#include <algorithm>
#include <string>
#include <string_view>

#include "model/core/file_writer.h"
#include "model/core/log_format.h"
#include "model/settings/example_settings.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/charts/result_chart.h"
#include "ui/common/message_boxes.h"

namespace modal::ui {

namespace {

// The context of the file commands' texts in the translations.
struct FileCommands {
    // The macro gives this otherwise empty struct a tr() with the context modal::ui::FileCommands,
    // so every text below is translated under that one context.
    Q_DECLARE_TR_FUNCTIONS(modal::ui::FileCommands)
};

constexpr int kRecentFiles = 8;

void ShowFailure(QWidget* parent, const QString& text)
{
    // The error box adds the full stop.
    QString message = text;
    // Every trailing stop is removed, so a reason that already ends in one still ends in exactly
    // one after the box adds its own: "x.." becomes "x", then "x.".
    while (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    ShowErrorBox(parent, message.toStdString());
}

// The menu commands have no caller to report to, so the failure is only shown; the path appears
// with the platform's separators.
void SaveOrComplain(QWidget* parent, const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!SaveFileAtomically(path, bytes, error)) {
        ShowFailure(parent, FileCommands::tr("Не удалось сохранить %1: %2").arg(QDir::toNativeSeparators(path), error));
    }
}

} // namespace

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString& error)
{
    if (bytes.isEmpty()) {
        // Every file the window saves has content; none means it was not made.
        error = FileCommands::tr("нет данных для записи");
        return false;
    }
    // The path is encoded with QFile::encodeName, the local 8-bit form file names take, before it
    // reaches the byte-string writer.
    const auto failure = WriteFileWhole(QFile::encodeName(path).toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (failure) {
        // The reason is decoded from the local 8-bit encoding.
        error = QString::fromLocal8Bit(failure->reason.c_str());
        return false;
    }
    return true;
}

bool SaveFileOrSay(QWidget* window, const QString& path, const QByteArray& bytes)
{
    QString error;
    if (!SaveFileAtomically(path, bytes, error)) {
        // Unlike SaveOrComplain, the path is shown as given, and the result lets the caller know
        // whether the file was written.
        ShowErrorBox(window, FileCommands::tr("Не удалось записать файл %1: %2").arg(path, error).toStdString());
        return false;
    }
    return true;
}

bool SavePngOrSay(QWidget* window, const QString& path, const QImage& picture)
{
    const QByteArray bytes = PngBytes(picture);
    // An image PngBytes cannot encode comes back empty; checking here names the picture as the
    // cause instead of SaveFileAtomically's "no data to write".
    if (bytes.isEmpty()) {
        ShowErrorBox(window,
            FileCommands::tr("Не удалось записать файл %1: не удалось построить картинку").arg(path).toStdString());
        return false;
    }
    return SaveFileOrSay(window, path, bytes);
}

QByteArray ChartPicture(QChartView& view, ResultChart& chart, bool svg)
{
    // FitAxes draws any points still waiting for the fit pause and lays out the new ticks now;
    // without it the picture could miss the latest points.
    chart.FitAxes();
    if (!svg) return PngBytes(WidgetPicture(view));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // An empty result makes SaveFileAtomically refuse the write, so the user sees a failure
    // instead of getting an empty file.
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(view.size());
    generator.setViewBox(QRect(QPoint(), view.size()));
    // Only the title's first line is used; after <br> comes the empty line that keeps room above
    // the plot.
    generator.setTitle(chart.title().section(QStringLiteral("<br>"), 0, 0));
    QPainter painter;
    if (!painter.begin(&generator)) return {};
    painter.fillRect(QRect(QPoint(), view.size()), Qt::white);
    // The view's own render draws the scene as shapes, which keeps the
    // curves as vector paths.
    view.render(&painter, QRectF(QPoint(), view.size()), QRect(QPoint(), view.size()));
    // The generator writes the closing of the document here.
    if (!painter.end()) return {};
    return bytes;
}

QByteArray PointsCsv(const std::vector<SweepRunResult>& runs)
{
    std::vector<SweepRunResult> rows;
    for (const SweepRunResult& run : runs) {
        // Only completed runs are written, whatever list is passed in.
        if (run.completed) rows.push_back(run);
    }
    // stable_sort keeps runs of equal alfa in the order taken: runs at 0.2, 0.1a and 0.1b come out
    // as 0.1a, 0.1b, 0.2.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.alfa < b.alfa; });
    std::string text = kPointsCsvHeader;
    for (const SweepRunResult& row : rows) {
        text += PointsCsvRow(row.alfa, row.e, row.umax, row.u0);
    }
    return QByteArray::fromStdString(text);
}

void SaveChartAs(QWidget* parent, QChartView& view, ResultChart& chart)
{
    const QString png = FileCommands::tr("Рисунок PNG (*.png)");
    const QString svg = FileCommands::tr("Рисунок SVG (*.svg)");
    // QFileDialog writes the filter the user picked back into this variable; it starts at PNG.
    QString filter = png;
    QString path = QFileDialog::getSaveFileName(parent, FileCommands::tr("Сохранить график"),
        QDir::home().filePath(QStringLiteral("modal-synth.png")), png + QStringLiteral(";;") + svg, &filter,
        QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return;
    }
    QString suffix = QFileInfo(path).suffix().toLower();
    // A name that lacks .png or .svg gets the picked filter's suffix appended: "plot" with the SVG
    // filter becomes "plot.svg", and "plot.jpg" with PNG becomes "plot.jpg.png".
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        suffix = filter == svg ? QStringLiteral("svg") : QStringLiteral("png");
        path += QLatin1Char('.') + suffix;
    }
    SaveOrComplain(parent, path, ChartPicture(view, chart, suffix == QLatin1String("svg")));
}

void SavePointsAs(QWidget* parent, const ResultChart& chart)
{
    QString path = QFileDialog::getSaveFileName(parent, FileCommands::tr("Сохранить точки графика"),
        QDir::home().filePath(QStringLiteral("modal-synth.csv")), FileCommands::tr("Таблица CSV (*.csv)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) {
        return;
    }
    // Any suffix the user typed is kept, so "points.txt" is saved as is; only "points" becomes
    // "points.csv".
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".csv");
    }
    SaveOrComplain(parent, path, PointsCsv(chart.runs()));
}

QByteArray ExampleSettingsFor(const std::string& decimalSeparator)
{
    return QByteArray::fromStdString(ExampleSettings(decimalSeparator));
}

QStringList RecentSettingsFiles()
{
    QStringList files = QSettings(QStringLiteral("modal-synth"), QStringLiteral("modal-synth"))
                            .value(QStringLiteral("recentSettingsFiles"))
                            .toStringList();
    // Empty entries are dropped before the cut, so they never take one of the kRecentFiles places.
    files.removeAll(QString());
    return files.mid(0, kRecentFiles);
}

void RememberSettingsFile(const QString& path)
{
    QStringList files = RecentSettingsFiles();
    // The path is stored in absolute form, so the same file reached by different relative paths
    // counts once; removing it and then prepending moves an existing entry to the top.
    const QString full = QFileInfo(path).absoluteFilePath();
    files.removeAll(full);
    files.prepend(full);
    QSettings(QStringLiteral("modal-synth"), QStringLiteral("modal-synth"))
        .setValue(QStringLiteral("recentSettingsFiles"), files.mid(0, kRecentFiles));
}

void OpenSettingsInEditor(QWidget* parent, const QString& path, const std::string& decimalSeparator)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile()) {
        QMessageBox ask(QMessageBox::Question, ApplicationTitle(),
            FileCommands::tr("Файл настроек %1 не найден. Создать его из примера?").arg(shown),
            QMessageBox::Yes | QMessageBox::No, parent);
        ask.setDefaultButton(QMessageBox::Yes);
        if (ask.exec() != QMessageBox::Yes) {
            return;
        }
        QString error;
        const QByteArray example = ExampleSettingsFor(decimalSeparator);
        if (example.isEmpty()) {
            error = FileCommands::tr("пример не встроен в программу");
        } else if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            error = FileCommands::tr("не удалось создать папку %1")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        }
        // The || stops at the first error, so the file is written only when the example exists and
        // its folder could be made.
        if (!error.isEmpty() || !SaveFileAtomically(path, example, error)) {
            ShowFailure(parent, FileCommands::tr("Не удалось создать %1: %2").arg(shown, error));
            return;
        }
    }
    // The URL is built from the absolute path, so the editor gets a full file location whatever
    // the working folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()))) {
        ShowFailure(parent,
            FileCommands::tr(
                "Не удалось открыть %1 в текстовом редакторе; параметры можно изменить в окне «Параметры…» (F2)")
                .arg(shown));
    }
}

QString ChooseSettingsFile(QWidget* parent, const QString& current)
{
    return QFileDialog::getOpenFileName(parent, FileCommands::tr("Выбрать файл настроек"), current,
        FileCommands::tr("Файлы настроек (*.txt);;Все файлы (*)"), nullptr, QFileDialog::DontUseNativeDialog);
}

} // namespace modal::ui
