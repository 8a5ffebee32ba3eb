#pragma once

// The File menu's work: saving the chart and its points, and the settings
// file the user keeps. Every file is written completely or not at all
// (WriteFileWhole of model/core/file_writer.h); a failure is shown in the error box
// with the file's name and the system's reason.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

#include <vector>

#include "model/core/host.h"

class QChartView;
class QImage;
class QWidget;

namespace modal::ui {

class ResultChart;

// Writes the bytes to path through a temporary file renamed over it when
// complete; on failure (no bytes to write among them) the target is as it
// was and error says why.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString& error);

// Saves the bytes as SaveFileAtomically does; a failure is shown in the
// error box over the window, naming the file and the reason. The design
// check and the band view save their pictures and tables so.
bool SaveFileOrSay(QWidget* window, const QString& path, const QByteArray& bytes);
// The picture as PNG, saved so; a picture that cannot be encoded is shown
// as a failure too.
bool SavePngOrSay(QWidget* window, const QString& path, const QImage& picture);

// The chart as the view shows it, as PNG or SVG (by the file name's suffix);
// empty when the picture could not be made.
QByteArray ChartPicture(QChartView& view, ResultChart& chart, bool svg);
// Header alfa,e,umax,u0 and one row per completed run, in ascending alfa as
// the chart draws them (runs of equal alfa in the order taken); each value
// reads back to the float the sweep computed.
QByteArray PointsCsv(const std::vector<SweepRunResult>& runs);

// Asks for a file name and saves; the dialogs are children of parent.
void SaveChartAs(QWidget* parent, QChartView& view, ResultChart& chart);
void SavePointsAs(QWidget* parent, const ResultChart& chart);

// Opens the settings file in the desktop's editor for text files; a missing
// file is first offered to be created from the bundled example, written with
// the system's decimal separator (ExampleSettingsFor).
void OpenSettingsInEditor(QWidget* parent, const QString& path, const std::string& decimalSeparator);
// The file the user picks, or an empty string.
QString ChooseSettingsFile(QWidget* parent, const QString& current);

// The example settings with their real values in the system's decimal
// separator, so that the program's reader takes every one of them: the
// model's ExampleSettings, as `modal-synth-cli example` writes them.
QByteArray ExampleSettingsFor(const std::string& decimalSeparator);

// The settings files used last, newest first (kept with QSettings), and the
// one to put on top of them.
QStringList RecentSettingsFiles();
void RememberSettingsFile(const QString& path);

} // namespace modal::ui
