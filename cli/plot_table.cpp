#include "cli/plot_table.h"

#include "model/log_format.h"

namespace modal::cli {

void PlotTable::ClearPoints(SeriesId series)
{
    // The sweep clears all three series together; the rows go with the first.
    if (series == SeriesId::Series1) m_rows.clear();
}

void PlotTable::AddPoint(SeriesId series, double x, double y, PointColor)
{
    // The sweep plots e, then umax, then u0 for each alfa; e opens a row.
    const float value = static_cast<float>(y);
    switch (series) {
    case SeriesId::Series1:
        m_rows.push_back({static_cast<float>(x), value, 0, 0});
        break;
    case SeriesId::Series2:
        if (!m_rows.empty()) m_rows.back().umax = value;
        break;
    case SeriesId::Series3:
        if (!m_rows.empty()) m_rows.back().u0 = value;
        break;
    }
}

std::string PlotTable::CsvText() const
{
    std::string text = kPointsCsvHeader;
    for (const PlotRow& row : m_rows) {
        text += PointsCsvRow(row.alfa, row.e, row.umax, row.u0);
    }
    return text;
}

} // namespace modal::cli
