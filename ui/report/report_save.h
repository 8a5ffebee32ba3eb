#pragma once

// The design report from the window: File > "Отчёт…" for the optimum of the
// settings in use, and the design check's "Отчёт…" for the alfa in its
// field. The report reads the settings file afresh on values of its own, so
// it never touches the main window's values, log or chart. It runs as the
// sweep does, pumping events between runs with its progress in the main
// window's status bar, and Stop ends it with nothing written.

#include <QString>

#include <optional>
#include <string>

#include "model/core/host.h"
#include "model/report/report_sheet.h"
#include "model/sampled/sampled_controller.h"

namespace modal::ui {

// Makes the report of the settings of host (its file, decimal separator and
// overrides) for alfaText, or for the optimum when there is none, signed by
// signOff's names, with the implementation part of sampling when given, and writes
// it to path whole or not at all. host.progress hears its runs and host.pump
// is called between them; what the pump throws passes through, with nothing
// written. On failure the file is as it was and error says why.
bool WriteReport(const QString& path, const ModelHost& host, const std::optional<std::string>& alfaText,
    const ReportSignOff& signOff, QString& error, const std::optional<SampledSetup>& sampling = std::nullopt);

} // namespace modal::ui
