#pragma once

// The band view's table of plants: its columns, and the cells of a plant's
// row at one alfa, in the window's language; the verdict's line of the summary.

#include <QString>
#include <QStringList>

#include "model/band/band_study.h"

class QTableWidget;

namespace modal::ui {

// A number as the log prints it with that format.
QString LogNumber(const char* format, double value);

// The columns and the table's fixed behaviour: read only, whole rows selected.
void SetUpPlantTable(QTableWidget& table);

// The cells of a plant's row; the last says whether the plant passes its
// verdict (every requirement and the peak on its ideal response).
QStringList PlantRow(const BandPlant& p, const PlantResult& r);

// The share of plants that pass at the robust optimum, and the alfa the
// requirements recommend (every plant passes, least worst e), in a line.
QString VerdictSummaryText(const BandStudy& study);

} // namespace modal::ui
