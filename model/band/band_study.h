#pragma once

// The band study: the controller designed for an alfa on the nominal plant,
// frozen, and run on every plant of the band.
//
// Each plant's run is the program's own run (model/sweep/run.cpp: the same step,
// the same rounding, the same faults) with the frozen Ke, b2, b1 and the
// plant's Ku, a1, a2, tay1, tay2. The Euler step stays the nominal dt =
// tay1 / factor for every plant: the grid is the simulation's, not the
// plant's, so the runs of a family share their time points and step count,
// and the nominal plant's run is the sweep's run bit for bit. Beside the run,
// in double precision, the continuous closed loop's dominant pole (the one
// of largest real part) and its damping -Re/|p|, whether all poles lie in
// the left half-plane, and the continuous loop's phase and gain margins
// (model/loop/loop_margins.h).
//
// Plants and alfas are independent: with host.jobs above 1 they run on
// worker threads, and the results, kept by place, are the same for any
// number of threads and any order. Progress goes to host.progress
// (SweepStarted with the number of runs, RunDone after runs, SweepEnded with
// the robust findings of a range) and host.pump is pumped on the caller's
// thread between runs; a pump that throws abandons the study (the workers
// stop within a block of steps) and the exception passes on.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/band/band.h"
#include "model/band/band_failure.h"
#include "model/core/host.h"
#include "model/core/state.h"
#include "model/loop/response.h"
#include "model/verdict/verdict.h"

namespace modal {

enum class PlantStatus { Completed, Diverged, TimeStalled, Fault };

struct PlantResult {
    PlantStatus status = PlantStatus::Completed;
    std::string fault; // the fault's message, for Fault
    float e = 0; // Completed only
    float umax = 0; // Completed only
    bool hasModel = false; // a2, tay1, tay2 non-zero and the poles computed
    bool stable = false; // every continuous closed-loop pole in the left half-plane
    double poleRe = 0, poleIm = 0; // the dominant pole, with hasModel
    double damping = 0; // of the dominant pole, with hasModel
    std::optional<double> pm; // degrees, the continuous loop's phase margin
    std::optional<double> gm; // ratio, the continuous loop's gain margin (gain increase)
    // The verdict on this plant's loop with the frozen controller: every
    // requirement of the study, the peak judged on the plant's own ideal
    // response (JudgeDesign); its checks' values and passes in the order of
    // CheckNames(study requirements).
    bool pass = false;
    std::optional<double> umaxIdeal; // the ideal peak |u|, none without a model
    struct Check {
        std::optional<double> value;
        bool pass = false;
    };
    std::vector<Check> checks;

    bool Completed() const { return status == PlantStatus::Completed; }
    // Completed with its peak control within u0.
    bool KeepsU0(float u0) const { return Completed() && umax <= u0; }
    // The ideal peak control within u0, whatever the run's rounding adds.
    bool KeepsU0Ideal(float u0) const { return umaxIdeal && *umaxIdeal <= u0; }
};

// A worst case and the plant that gives it (the first plant by number of equal ones).
template <typename T> struct Worst {
    T value{};
    std::int64_t plant = -1;
};

// Over the plants of one alfa.
struct BandSummary {
    std::int64_t plants = 0, completed = 0, stable = 0, keptU0 = 0;
    std::optional<Worst<float>> e; // the largest e of the completed plants
    std::optional<Worst<float>> umax; // the largest peak |u| of the completed plants
    std::optional<Worst<double>> poleRe; // the rightmost dominant pole
    std::optional<Worst<double>> damping; // the least damping
    std::optional<Worst<double>> pm; // the least phase margin
    std::optional<Worst<double>> gm; // the least gain margin
    std::int64_t passed = 0; // plants whose verdict passes
    // Of each check (in the order of CheckNames), the plant of least slack,
    // a failed check without a value the worst of all; its value and pass.
    struct WorstCheck {
        std::string name;
        std::int64_t plant = -1;
        std::optional<double> value;
        bool pass = false;
        std::optional<double> slack;
    };
    std::vector<WorstCheck> worstChecks;
    BandFailures failures; // of the drawn plants: counts, probabilities and their intervals
    bool AllCompleted() const { return plants > 0 && completed == plants; }
};

struct BandAlfa {
    float alfa = 0;
    std::optional<std::string> designFault; // the nominal design faulted: no plant was run
    TControllerCoeffs coeffs; // the frozen controller
    std::vector<PlantResult> results; // by place in the study's plant list
    BandSummary summary; // of the results, against the nominal u0
};

// A band study's complete result: every plant's run at every alfa, each
// alfa's summary and the robust findings over the alfas. The front ends
// only show it.
struct BandStudy {
    TModelParams nominal;
    TBand band;
    std::vector<BandPlant> plants; // those computed, by number
    std::vector<BandAlfa> alfas; // in the order of the sweep
    // The sweep's rule on the alfas' worst cases (RobustFindings), and the
    // place in alfas of the robust optimum when one was found; its
    // controller is the optimum's.
    SweepFindings robust;
    std::optional<std::size_t> optimum;
    // The requirements every plant is judged against, and the place in
    // alfas of the least worst-case e among the alfas where every plant
    // passes (of equal ones the first); none when no alfa has them all pass.
    TRequirements requirements;
    std::optional<std::size_t> recommended;
    // The place in alfas of the alfa of least mean e whose estimated
    // probability of failing any check is below band.maxFailure.
    std::optional<std::size_t> withinMaxFailure;
};

// The alfas of the sweep's range as the sweep steps them (float
// accumulation of alfastep from alfa1 while below alfa2), not ended early by
// a run. Where alfastep no longer advances alfa they end, as the sweep does,
// with stalled set; nothing when there are more than cap.
struct BandRange {
    std::vector<float> alfas;
    bool stalled = false; // alfastep stopped advancing alfa after the last
};
std::optional<BandRange> BandAlfas(const TModelParams& params, std::int64_t cap);

// The plants numbered i = shard (mod shards), 0 <= shard < shards.
std::vector<BandPlant> ShardPlants(const BandPlants& plants, std::int64_t shard, std::int64_t shards);

// One plant under the frozen controller. Never throws for the run's faults:
// they are its result.
PlantResult RunPlant(const TModelParams& nominal, const TControllerCoeffs& coeffs, const BandPlant& plant,
    const TRequirements& requirements = {});

// The recorded response (q, u, m4 over t, and its figures) of one plant
// under an alfa's frozen controller, for a view of the alfa's family of
// responses. Throws ArithmeticFault where the plant's run faults; its e and
// peak |u| are the study's for that plant.
TResponse PlantResponse(const TModelParams& nominal, const BandAlfa& alfa, const BandPlant& plant);

// Designs the controller for each alfa on the nominal plant and runs every
// plant under it, judging each against requirements. See the top of this
// file for threads, progress and stop.
BandStudy RunBandStudy(const TModelParams& nominal, const TBand& band, std::vector<BandPlant> plants,
    const std::vector<float>& alfas, const ModelHost& host, const TRequirements& requirements = {});

// Fills each alfa's summary and the robust findings from the plants'
// results; RunBandStudy and MergeShardStudies end with it.
void SummarizeBandStudy(BandStudy& study);

// The studies of the shards of one study (the same nominal plant and alfas,
// each with its own plants) as the one study of all their plants, in order
// of number, summarized. None unless the shards hold plants 0 .. plantCount-1
// once each (shards without any plant are not checked).
std::optional<BandStudy> MergeShardStudies(const std::vector<BandStudy>& shards, std::int64_t plantCount);

// The band view's curves over alfa: the nominal plant's e and peak |u|
// (when the nominal plant is among the plants and completed) inside the
// least and largest of the completed plants, the control limit, and the
// robust optimum of a range.
struct BandCurvePoint {
    float alfa = 0;
    std::optional<float> eNominal, umaxNominal;
    std::optional<float> eMin, eMax, umaxMin, umaxMax; // none when no plant completed
};
struct BandCurves {
    std::vector<BandCurvePoint> points; // in the order of the alfas
    float u0 = 0;
    std::optional<float> alfaOpt; // the robust optimum, for a range where one was found
};
BandCurves BandCurvesOf(const BandStudy& study, bool range);

// The sweep's rule on the worst cases: alfa*_band the alfa of least
// worst-case e among alfas where every plant completed (strictly less: of
// equal ones the first); alfa**_band the first alfa whose worst-case peak
// |u| passed u0; the optimum the smaller, of equal ones alfa*_band.
SweepFindings RobustFindings(const std::vector<float>& alfas, const std::vector<BandSummary>& summaries, float u0);

} // namespace modal
