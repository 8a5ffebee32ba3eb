#pragma once

// The family of step responses of one alfa in the band view: q(t) and u(t)
// of every plant under the alfa's frozen controller, as the bands they sweep
// through, the nominal plant's drawn bold over them. q is on the left axis, u on the right, t along the
// bottom, as in the design check.

#include <QChart>

#include <optional>
#include <vector>

#include "model/loop/response.h"

class QAreaSeries;
class QLineSeries;
class QValueAxis;

namespace modal::ui {

class BandFamilyChart : public QChart {
    Q_OBJECT

public:
    BandFamilyChart();

    // One response per plant, none for a plant whose run faulted; nominal is
    // the place of the nominal plant, if it is among them. Each curve keeps
    // its lowest and highest point in each column of a plot `columns` pixels
    // wide.
    void ShowFamily(
        const std::vector<std::optional<TResponse>>& family, std::optional<std::size_t> nominal, int columns);

    // The family is drawn as the light bands it sweeps through, q's and u's,
    // under the nominal plant's bold q line and the darker band of its u;
    // all draws every plant's lines instead, as they were before the bands.
    void ShowAllCurves(bool all);
    QAreaSeries* qBand() const { return m_qBand; }
    QAreaSeries* uBand() const { return m_uBand; }
    QAreaSeries* uNominalBand() const { return m_uNominalBand; }

    // The curves drawn, by place among the responses given (null for none).
    QLineSeries* qSeriesOf(std::size_t place) const { return place < m_q.size() ? m_q[place] : nullptr; }
    QLineSeries* uSeriesOf(std::size_t place) const { return place < m_u.size() ? m_u[place] : nullptr; }

    // The pen width of the nominal plant's curves and of the others'.
    static constexpr int kNominalWidth = 3;
    static constexpr int kPlantWidth = 1;

private:
    void Clear();
    // The steps of ShowFamily, in their order: the axes fitted to the family,
    // its bands, then each plant's lines.
    void FitAxes(const std::vector<std::optional<TResponse>>& family);
    void AddBands(const std::vector<std::optional<TResponse>>& family, std::optional<std::size_t> nominal, double span,
        int columns);
    void AddCurves(const std::vector<std::optional<TResponse>>& family, std::optional<std::size_t> nominal, double span,
        int columns);
    void AddCurve(std::size_t place, const TTrajectory& path, bool bold, double span, int columns);

    QValueAxis* m_timeAxis;
    QValueAxis* m_qAxis;
    QValueAxis* m_uAxis;
    std::vector<QLineSeries*> m_q;
    std::vector<QLineSeries*> m_u;
    QAreaSeries* m_qBand = nullptr;
    QAreaSeries* m_uBand = nullptr;
    QAreaSeries* m_uNominalBand = nullptr;
    std::optional<std::size_t> m_nominal;
    bool m_allCurves = false;
};

} // namespace modal::ui
