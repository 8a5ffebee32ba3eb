#pragma once

// The band view's table of plants: its columns, and the cells of a plant's
// row at one alfa, in the window's language.

#include <QString>
#include <QStringList>

#include "model/band/band_study.h"

class QTableWidget;

namespace modal::ui {

// A number as the log prints it with that format.
QString LogNumber(const char* format, double value);

// The columns and the table's fixed behaviour: read only, whole rows selected.
void SetUpPlantTable(QTableWidget& table);

QStringList PlantRow(const BandPlant& p, const PlantResult& r);

} // namespace modal::ui
