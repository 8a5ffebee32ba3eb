#pragma once

// The design report from the window: File > "Отчёт…" for the optimum of the
// settings in use, and the design check's "Отчёт…" for the alfa in its
// field. The report reads the settings file afresh on values of its own, so
// it never touches the main window's values, log or chart.

#include <QString>

#include <optional>
#include <string>

#include "model/host.h"

class QWidget;

namespace modal::ui {

// Makes the report of the settings of host (its file, decimal separator and
// overrides; its sinks are not used) for alfaText, or for the optimum when
// there is none, and writes it to path whole or not at all. On failure the
// file is as it was and error says why.
bool WriteReport(
    const QString& path, const ModelHost& host, const std::optional<std::string>& alfaText, QString& error);

// Asks for the file and writes the report; a failure is shown in the error box.
void SaveReportAs(QWidget* parent, const ModelHost& host, const std::optional<std::string>& alfaText);

} // namespace modal::ui
