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
//   all and the design check's recorded run agree as well;
// - the whole sweep on one thread against the sweep on two: the same log,
//   results, progress, final values and fault, both when it runs to its end
//   and when, at one of its event pumps, the user stops it (the exception
//   must come through untouched), types an alfa and asks for its
//   coefficients, or starts another sweep inside it.

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "model/core/log_format.h"
#include "model/loop/response.h"
#include "model/sweep/commands.h"
#include "model/sweep/run_kernel.h"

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

// The design check of one alfa records the run the sweep makes: it must end
// the same way, with the same bits, and describe whatever it recorded.
void CompareResponse(const TModelParams& params, float alfa, RunOutcome outcome, const TRunResult& result)
{
    TResponse response;
    const auto fault = FaultOf([&] { response = ComputeResponse(params, alfa); });
    Expect(!fault, std::string("the design check faulted where the run did not: ") + FaultName(fault));
    using test::Bits;
    Expect(response.outcome == outcome && response.completed == (outcome == RunOutcome::Completed),
        "the design check ended its run differently");
    if (response.completed) {
        Expect(Bits(response.e) == Bits(result.e) && Bits(response.umax) == Bits(result.umax) &&
                response.steps == result.steps,
            "the design check's e, umax or steps differ from the run's");
    }
    Expect(response.trajectory.size() == static_cast<std::size_t>(response.steps) &&
            response.trajectory.q.size() == response.trajectory.size() &&
            response.trajectory.u.size() == response.trajectory.size() &&
            response.trajectory.m4.size() == response.trajectory.size(),
        "the design check's trajectory does not hold one entry per step");
    std::ostringstream csv;
    WriteResponseCsv(csv, response);
    Expect(static_cast<bool>(csv), "the design check's CSV could not be written to memory");
    for (const ResponseLine& line : DescribeResponse(response))
        Expect(line.text.find_first_of("\r\n") == std::string::npos, "a design check line that is not one line");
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
    if (fastFault) {
        const auto responseFault = FaultOf([&] { (void)ComputeResponse(loaded.params, alfa); });
        Expect(responseFault == fastFault,
            std::string("the design check ended with ") + FaultName(responseFault) + " where the run ended with " +
                FaultName(fastFault));
        return;
    }
    Expect(fastOutcome == slowOutcome, "run outcomes differ");
    using test::Bits;
    Expect(Bits(fastResult.e) == Bits(slowResult.e) && Bits(fastResult.umax) == Bits(slowResult.umax) &&
            fastResult.steps == slowResult.steps,
        "run results differ: e " + ShortestText(fastResult.e) + " / " + ShortestText(slowResult.e) + ", umax " +
            ShortestText(fastResult.umax) + " / " + ShortestText(slowResult.umax) + ", steps " +
            std::to_string(fastResult.steps) + " / " + std::to_string(slowResult.steps));

    CompareResponse(slow.params, alfa, slowOutcome, slowResult);

    TRunResult bareResult;
    const RunOutcome bareOutcome = RunModelUnchecked(slow.params, slow.coeffs, bareResult);
    Expect(bareOutcome == slowOutcome && Bits(bareResult.e) == Bits(slowResult.e) &&
            Bits(bareResult.umax) == Bits(slowResult.umax) && bareResult.steps == slowResult.steps,
        "the unchecked run differs from the checked one where nothing faults");
}

struct StopSweep { };

// What the event pump does at one pump of the sweep, as the user might do
// while it runs: stop it, type an alfa and ask for its coefficients, or start
// a sweep inside it.
struct PumpAction {
    enum Kind { None, Stop, AlfaTyped, SweepClicked } kind = None;
    int atPump = -1;
    std::string alfaText;
};

struct Sweep {
    std::optional<FaultKind> fault;
    std::optional<FaultKind> nestedFault; // ended the command started from the pump
    bool stopped = false;
    std::vector<std::string> lines;
    std::vector<SweepRunResult> results; // of the last sweep begun
    std::vector<std::uint32_t> state;
    std::vector<ProgressRecorder::Start> starts;
    std::vector<ProgressRecorder::Run> runs;
    int pumps = 0;
    bool operator==(const Sweep&) const = default;
};

Sweep RunSweep(const std::string& path, int jobs, const PumpAction& action)
{
    test::RecordingHost rec(path, ".");
    ProgressRecorder progress;
    rec.host.progress = &progress;
    rec.host.jobs = jobs;
    TModelState state;
    Sweep s;
    rec.onPump = [&] {
        if (rec.pumps != action.atPump) return;
        switch (action.kind) {
        case PumpAction::None:
            break;
        case PumpAction::Stop:
            throw StopSweep{};
        case PumpAction::AlfaTyped:
            // The window shows a fault of the nested command and goes on.
            s.nestedFault = FaultOf([&] { CalcParameters(state, rec.host, action.alfaText); });
            break;
        case PumpAction::SweepClicked:
            s.nestedFault = FaultOf([&] { BuildChart(state, rec.host); });
            break;
        }
    };
    try {
        s.fault = FaultOf([&] { BuildChart(state, rec.host); });
    } catch (const StopSweep&) {
        s.stopped = true;
    }
    s.lines = rec.lines;
    s.results = rec.runs;
    s.state = StateBits(state);
    s.starts = progress.starts;
    s.runs = progress.runs;
    s.pumps = rec.pumps;

    const std::string where = " (jobs " + std::to_string(jobs) + ")";
    Expect(s.stopped == (action.kind == PumpAction::Stop && s.pumps >= action.atPump),
        "the stop from the event pump did not come through as it was thrown" + where);
    // A command from the pump may move alfaCur back to alfa1 or start a
    // sweep of its own, each of at most the same runs.
    const int maxPumps = static_cast<int>(kMaxRuns) * (action.kind == PumpAction::SweepClicked ? 3 : 2);
    Expect(s.pumps <= maxPumps, "the sweep made more runs than its settings allow" + where);
    if (!s.starts.empty() && action.kind != PumpAction::SweepClicked) {
        Expect(s.starts.size() == 1, "a sweep started more than once" + where);
        Expect(s.runs.size() == static_cast<std::size_t>(s.pumps), "progress runs and event pumps differ" + where);
        for (std::size_t i = 0; i < s.runs.size(); ++i) {
            Expect(s.runs[i].runsDone == static_cast<std::int64_t>(i + 1), "progress does not count runs" + where);
        }
        const std::int64_t planned = s.starts[0].runsPlanned;
        Expect(
            planned < 0 || action.kind == PumpAction::AlfaTyped || static_cast<std::int64_t>(s.runs.size()) <= planned,
            "more runs than planned" + where);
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
struct CappedSettings {
    std::string path;
    TModelParams params; // as the sweep loads them
};

std::optional<CappedSettings> CappedSettingsFile(const std::string& inputPath, const TModelParams& loaded)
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
    return CappedSettings{path, state.params};
}

constexpr const char* kActionNames[] = {"nothing", "a stop", "an alfa typed", "a sweep clicked"};

// Which interruption, at which pump: from a hash of the input, so that one
// input always does the same. A typed alfa is one of the sweep's own or the
// midpoint of two, so that what follows stays within the caps.
PumpAction ChooseAction(std::string_view input, const TModelParams& params)
{
    std::uint64_t h = 1469598103934665603u;
    for (const char c : input)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211u;
    PumpAction action;
    action.kind = static_cast<PumpAction::Kind>(1 + h % 3);
    h /= 3;
    action.atPump = 1 + static_cast<int>(h % kMaxRuns);
    h /= kMaxRuns;
    const std::vector<float> alfas = SweepAlfas(params, kMaxRuns);
    if (alfas.empty()) return action;
    const std::size_t i = h % alfas.size();
    float alfa = alfas[i];
    if (h / alfas.size() % 2 == 1 && i + 1 < alfas.size()) {
        alfa = static_cast<float>((static_cast<double>(alfas[i]) + alfas[i + 1]) / 2);
    }
    action.alfaText = ShortestText(alfa);
    return action;
}

// The input is a settings file; inputs whose load faults end here, as the
// settings target covers them.
void FuzzOne(std::string_view input)
{
    const std::string inputPath = WriteScratchFile("sweep.txt", input);
    test::RecordingHost rec(inputPath, ".");
    TModelState loaded;
    if (FaultOf([&] { LoadSettings(loaded, rec.host); })) return;

    TModelState shortRuns = loaded;
    TModelParams& p = shortRuns.params;
    if (p.dt > 0) {
        const double cap = kMaxStepsPerRun * p.dt;
        if (p.tfinite > cap) p.tfinite = static_cast<float>(cap);
    } else if (p.dt < 0) {
        p.tfinite = std::min(p.tfinite, 0.0f);
    }
    for (const float alfa : SweepAlfas(p, kMaxRuns))
        CompareRuns(shortRuns, alfa);

    const std::optional<CappedSettings> capped = CappedSettingsFile(inputPath, loaded.params);
    if (!capped) return;
    const Sweep one = RunSweep(capped->path, 1, {});
    const Sweep two = RunSweep(capped->path, 2, {});
    Expect(one == two, "the sweep on two threads differs from the sweep on one");

    const PumpAction action = ChooseAction(input, capped->params);
    const Sweep oneInterrupted = RunSweep(capped->path, 1, action);
    const Sweep twoInterrupted = RunSweep(capped->path, 2, action);
    Expect(oneInterrupted == twoInterrupted,
        std::string("with ") + kActionNames[action.kind] + " at pump " + std::to_string(action.atPump) +
            " the sweep on two threads differs from the one on one");
}

} // namespace
} // namespace modal::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    modal::fuzz::FuzzOne(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
