#pragma once

// The command line's plot: the points of the three fed series, gathered as
// rows (alfa, e, umax, u0) in the order they were plotted.

#include <string>
#include <vector>

#include "model/host.h"

namespace modal::cli {

struct PlotRow {
    float alfa = 0;
    float e = 0;
    float umax = 0;
    float u0 = 0;
};

class PlotTable : public PlotSink {
public:
    void ClearPoints(SeriesId series) override;
    void AddPoint(SeriesId series, double x, double y, PointColor color) override;

    const std::vector<PlotRow>& rows() const { return m_rows; }

    // Header alfa,e,umax,u0 and one row per point; each value reads back to
    // the same float.
    std::string CsvText() const;

private:
    std::vector<PlotRow> m_rows;
};

} // namespace modal::cli
