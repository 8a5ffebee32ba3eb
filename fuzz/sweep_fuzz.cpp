// Short sweeps on arbitrary settings files (read with '.' as separator).
//
// Runs are kept short so that one input takes well under a second: at most
// five alfas, and tfinite cut to at most about 2000 steps of dt.
//
// Held together:
// - for each alfa, the run that checks for faults a block at a time
//   (RunModel) against the run that checks every operation: the same
//   outcome, the same fault, the same coefficients and the same bits of e,
//   umax and the step count; where nothing faults, the run with no checks at
//   all agrees as well;
// - the whole sweep on one thread against the sweep on two: the same log,
//   points, progress, final values and fault, both when it runs to its end
//   and when the event pump stops it by throwing after a few alfas (the
//   exception must come through untouched).

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/commands.h"
#include "model/log_format.h"
#include "model/run_kernel.h"

namespace modal::fuzz {
namespace {

constexpr double kMaxStepsPerRun = 2000;
constexpr std::size_t kMaxRuns = 5;

// The alfas the sweep steps through, at most limit of them.
std::vector<float> SweepAlfas(const TModelParams& p, std::size_t limit)
{
    std::vector<float> alfas;
    float alfa = p.alfa1;
    while (alfa < p.alfa2 && alfas.size() < limit) {
        alfas.push_back(alfa);
        float next = 0;
        if (FaultOf([&] { next = Store(X(alfa) + X(p.alfastep)); })) break;
        if (!(next > alfa)) break;
        alfa = next;
    }
    return alfas;
}

// With a non-positive step t never reaches a positive tfinite; dt = 0 stops
// at the first step.
bool StepsCapped(const TModelParams& p)
{
    return p.tfinite <= 0 || p.dt == 0 || (p.dt > 0 && p.tfinite / static_cast<double>(p.dt) <= kMaxStepsPerRun + 2);
}

void CompareRuns(const TModelState& loaded, float alfa)
{
    TModelState fast = loaded;
    TRunResult fastResult;
    RunOutcome fastOutcome{};
    const auto fastFault = FaultOf([&] { fastOutcome = RunModel(fast, alfa, fastResult); });

    TModelState slow = loaded;
    TRunResult slowResult;
    RunOutcome slowOutcome{};
    const auto slowFault = FaultOf([&] {
        ComputeCoefficients(slow, alfa);
        slowOutcome = RunModelAlwaysChecked(slow.params, slow.coeffs, slowResult);
    });

    Expect(fastFault == slowFault,
        std::string("run faults differ: ") + FaultName(fastFault) + " block-checked, " + FaultName(slowFault) +
            " always checked");
    Expect(StateBits(fast) == StateBits(slow), "the runs left different coefficients");
    if (fastFault) return;
    Expect(fastOutcome == slowOutcome, "run outcomes differ");
    using test::Bits;
    Expect(Bits(fastResult.e) == Bits(slowResult.e) && Bits(fastResult.umax) == Bits(slowResult.umax) &&
            fastResult.steps == slowResult.steps,
        "run results differ: e " + ShortestText(fastResult.e) + " / " + ShortestText(slowResult.e) + ", umax " +
            ShortestText(fastResult.umax) + " / " + ShortestText(slowResult.umax) + ", steps " +
            std::to_string(fastResult.steps) + " / " + std::to_string(slowResult.steps));

    TRunResult bareResult;
    const RunOutcome bareOutcome = RunModelUnchecked(slow.params, slow.coeffs, bareResult);
    Expect(bareOutcome == slowOutcome && Bits(bareResult.e) == Bits(slowResult.e) &&
            Bits(bareResult.umax) == Bits(slowResult.umax) && bareResult.steps == slowResult.steps,
        "the unchecked run differs from the checked one where nothing faults");
}

struct StopSweep { };

struct Sweep {
    std::optional<FaultKind> fault;
    bool stopped = false;
    std::vector<std::string> lines;
    std::vector<test::PlottedPoint> points;
    std::vector<std::uint32_t> state;
    std::vector<ProgressRecorder::Start> starts;
    std::vector<ProgressRecorder::Run> runs;
    int pumps = 0;
    bool operator==(const Sweep&) const = default;
};

Sweep RunSweep(const std::string& path, int jobs, int stopAtPump)
{
    test::RecordingHost rec(path, ".");
    ProgressRecorder progress;
    rec.host.progress = &progress;
    rec.host.jobs = jobs;
    rec.onPump = [&] {
        if (rec.pumps == stopAtPump) throw StopSweep{};
    };
    TModelState state;
    Sweep s;
    try {
        s.fault = FaultOf([&] { BuildChart(state, rec.host); });
    } catch (const StopSweep&) {
        s.stopped = true;
    }
    s.lines = rec.lines;
    s.points = rec.points;
    s.state = StateBits(state);
    s.starts = progress.starts;
    s.runs = progress.runs;
    s.pumps = rec.pumps;

    const std::string where = " (jobs " + std::to_string(jobs) + ")";
    Expect(!s.stopped || s.pumps == stopAtPump, "a sweep ended as stopped without being stopped" + where);
    Expect(s.pumps <= static_cast<int>(kMaxRuns), "the sweep made more runs than its settings allow" + where);
    if (!s.starts.empty()) {
        Expect(s.starts.size() == 1, "a sweep started more than once" + where);
        Expect(s.runs.size() == static_cast<std::size_t>(s.pumps), "progress runs and event pumps differ" + where);
        for (std::size_t i = 0; i < s.runs.size(); ++i) {
            Expect(s.runs[i].runsDone == static_cast<std::int64_t>(i + 1), "progress does not count runs" + where);
        }
        const std::int64_t planned = s.starts[0].runsPlanned;
        Expect(planned < 0 || static_cast<std::int64_t>(s.runs.size()) <= planned, "more runs than planned" + where);
    }
    return s;
}

// The settings text of p, each real written so that it reads back the same.
std::string SettingsText(const TModelParams& p, std::int64_t tfinite)
{
    auto real = [](const char* key, float v) { return std::string(key) + "=" + ShortestText(v) + "\n"; };
    return "[Data]\n" + real("x1", p.x1) + real("f0", p.f0) + real("Ku", p.Ku) + real("Kf", p.Kf) + real("u0", p.u0) +
        "[L1P]\n" + real("a2", p.a2) + real("a1", p.a1) + "[L2P]\n" + real("tay1", p.tay1) + real("tay2", p.tay2) +
        "[alfa]\n" + real("alfa1", p.alfa1) + real("alfa2", p.alfa2) + real("alfastep", p.alfastep) +
        "[Model]\nfactor=" + std::to_string(p.factor) + "\ntfinite=" + std::to_string(tfinite) + "\n";
}

// A settings file for a capped sweep: the input itself when it is within the
// caps, else the same values with alfa2 brought down to the sixth alfa and
// tay1 raised so that tfinite takes about 2000 steps.
std::optional<std::string> CappedSettingsFile(const std::string& inputPath, const TModelParams& loaded)
{
    TModelParams p = loaded;
    bool changed = false;
    const std::vector<float> alfas = SweepAlfas(p, kMaxRuns + 1);
    if (alfas.size() > kMaxRuns) {
        p.alfa2 = alfas[kMaxRuns];
        changed = true;
    }
    // tfinite was read as a 32-bit integer; beyond 1e9 it is cut too.
    const std::int64_t tfinite = static_cast<std::int64_t>(std::min(p.tfinite, 1e9f));
    const bool tfiniteCut = static_cast<float>(tfinite) != p.tfinite;
    if (!StepsCapped(p) || tfiniteCut) {
        p.tay1 = static_cast<float>(static_cast<double>(tfinite) * p.factor / kMaxStepsPerRun);
        changed = true;
    }
    const std::string path = changed ? WriteScratchFile("sweep-capped.txt", SettingsText(p, tfinite)) : inputPath;

    test::RecordingHost rec(path, ".");
    TModelState state;
    if (FaultOf([&] { LoadSettings(state, rec.host); })) return std::nullopt;
    if (!StepsCapped(state.params) || SweepAlfas(state.params, kMaxRuns + 1).size() > kMaxRuns) return std::nullopt;
    return path;
}

} // namespace
} // namespace modal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace modal::fuzz;
    using modal::TModelState;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string inputPath = WriteScratchFile("sweep.txt", input);
    modal::test::RecordingHost rec(inputPath, ".");
    TModelState loaded;
    if (FaultOf([&] { modal::LoadSettings(loaded, rec.host); })) return 0;

    TModelState capped = loaded;
    if (capped.params.dt > 0) {
        const double cap = kMaxStepsPerRun * capped.params.dt;
        if (capped.params.tfinite > cap) capped.params.tfinite = static_cast<float>(cap);
    } else if (capped.params.dt < 0) {
        capped.params.tfinite = std::min(capped.params.tfinite, 0.0f);
    }
    for (const float alfa : SweepAlfas(capped.params, kMaxRuns))
        CompareRuns(capped, alfa);

    const std::optional<std::string> path = CappedSettingsFile(inputPath, loaded.params);
    if (!path) return 0;
    const Sweep one = RunSweep(*path, 1, -1);
    const Sweep two = RunSweep(*path, 2, -1);
    Expect(one == two, "the sweep on two threads differs from the sweep on one");
    const int stopAt = 1 + static_cast<int>(size % kMaxRuns);
    const Sweep oneStopped = RunSweep(*path, 1, stopAt);
    const Sweep twoStopped = RunSweep(*path, 2, stopAt);
    Expect(oneStopped == twoStopped, "a stopped sweep on two threads differs from one on one thread");
    return 0;
}
