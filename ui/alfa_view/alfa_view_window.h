#pragma once

// The loop over alfa in a window of its own: the locus of the closed-loop
// poles coloured by alfa beside the designed -alfa, the margins over alfa,
// the ideal peak control beside the one the sweep simulated (read from the
// main chart as the sweep adds it), the two stability boundaries and the
// refined optimum. The view is computed from the settings file, read afresh,
// off the window's thread: it takes a few hundred milliseconds for a few
// hundred alfas.

#include <QString>
#include <QTimer>
#include <QWidget>

#include <future>
#include <optional>
#include <string>

#include "model/loop/alfa_view.h"
#include "model/sweep/refined_optimum.h"
#include "model/verdict/alfa_view_verdict.h"

class QChart;
class QLabel;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

namespace modal::ui {

class ResultChart;

class AlfaViewWindow : public QWidget {
    Q_OBJECT

public:
    AlfaViewWindow(
        std::string settingsPath, std::string decimalSeparator, const ResultChart& chart, QWidget* parent = nullptr);
    ~AlfaViewWindow() override;

    void SetSettingsPath(const std::string& path) { m_settingsPath = path; }
    // Reads the settings and starts computing; the view is drawn when done.
    void Recompute();
    bool computing() const { return m_pending.valid(); }
    // The refined optimum of the last sweep, or none.
    void ShowRefined(const std::optional<RefinedLimit>& refined);
    // Draws a view computed elsewhere (the command line's picture).
    void ShowView(AlfaView view, float u0);

    const std::optional<AlfaView>& view() const { return m_view; }
    // The points that meet [Requirements]; none when it gives no key.
    const std::optional<AlfaViewVerdict>& verdict() const { return m_verdict; }
    // A series by object name, for the tests: "boundary", "boundarySim",
    // "refined", "designed", "umaxIdeal", "umaxSimulated", "gmDb", "pm",
    // "dm", "ms".
    QLineSeries* series(const QString& name) const;

signals:
    void computed();

private:
    struct Result {
        std::optional<AlfaView> view;
        AlfaViewVerdict verdict; // against [Requirements], when it gives a key
        std::string error;
    };
    void BuildLocus();
    void BuildOverAlfa();
    void AddBoundaries();
    void BuildLayout();
    void Poll();
    void Draw();
    void DrawLocus(const std::vector<AlfaPoint>& points);
    void DrawOverAlfa(const std::vector<AlfaPoint>& points);
    void DrawMarks();
    void FitPeakAxis();
    void FollowSweep();
    void Summarize();

    std::string m_settingsPath;
    std::string m_decimalSeparator;
    const ResultChart& m_resultChart;
    std::future<Result> m_pending;
    std::optional<AlfaView> m_view;
    std::optional<AlfaViewVerdict> m_verdict;
    std::optional<RefinedLimit> m_refined;
    std::string m_error;
    float m_u0 = 0;
    std::size_t m_followed = 0; // simulated peaks drawn
    QTimer m_poll;
    QTimer m_follow;

    QLabel* m_summary;
    QChart* m_locus;
    QChart* m_gainPhase;
    QChart* m_delayMs;
    QChart* m_peak;
    QValueAxis* m_locusRe;
    QValueAxis* m_locusIm;
    QValueAxis* m_alfaAxes[3];
    QValueAxis* m_gainAxis;
    QLogValueAxis* m_delayAxis; // the delay margin runs over decades
    QValueAxis* m_rightAxes[2];
    QLogValueAxis* m_peakAxis; // the peak runs from a few units to 10^5
};

} // namespace modal::ui
