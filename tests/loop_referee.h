#pragma once

// tests/loop_reference.py, the high-precision referee of the loop's poles,
// Euler step and margins as simulated, run by /usr/bin/python3, and the
// plants the tests put to it: those where dt is small against the loop, the
// measuring lags tiny, the plant resonant, or the slow poles 1e-5 of the
// fast ones.

#include <complex>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/loop/loop_model.h"
#include "model/sweep/commands.h"
#include "tests/test_support.h"

namespace modal::test {

struct RefereePlant {
    const char* name;
    float Ku, a2, a1, tay1, tay2;
    int factor;
    float alfa;
};

// The bundled settings with the plant's values, dt derived as the loader does.
inline TModelParams ParamsOf(const RefereePlant& plant)
{
    TModelParams p = BundledParams();
    p.Ku = plant.Ku;
    p.a2 = plant.a2;
    p.a1 = plant.a1;
    p.tay1 = plant.tay1;
    p.tay2 = plant.tay2;
    p.factor = plant.factor;
    p.dt = static_cast<float>(static_cast<long double>(p.tay1) / p.factor);
    return p;
}

inline TControllerCoeffs DesignOf(const TModelParams& p, float alfa)
{
    TModelState state;
    state.params = p;
    ComputeCoefficients(state, alfa);
    return state.coeffs;
}

// One request: "poles", "step" or "margins" (with the frequency range).
struct RefereeQuestion {
    std::string command;
    LoopValues v;
    double wLo = 0, wHi = 0;
};

// The words of each answer's lines, one block per question.
using RefereeAnswer = std::vector<std::vector<std::string>>;

inline std::vector<RefereeAnswer> AskReferee(const std::vector<RefereeQuestion>& questions)
{
    std::ostringstream lines;
    lines.precision(17);
    for (const RefereeQuestion& q : questions) {
        lines << q.command;
        for (const double x : {q.v.Ku, q.v.a1, q.v.a2, q.v.tay1, q.v.tay2, q.v.dt, q.v.Ke, q.v.b1, q.v.b2})
            lines << ' ' << x;
        if (q.command == "margins") lines << ' ' << q.wLo << ' ' << q.wHi;
        lines << '\n';
    }
    TempDir dir;
    const std::string input = dir.Write("questions.txt", lines.str());
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/loop_reference.py < '" + input + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<RefereeAnswer> answers;
    if (!pipe) return answers;
    RefereeAnswer answer;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::istringstream words(buffer);
        std::vector<std::string> line;
        for (std::string w; words >> w;)
            line.push_back(w);
        if (line.empty()) continue;
        if (line[0] == "end") {
            answers.push_back(std::move(answer));
            answer.clear();
        } else {
            answer.push_back(std::move(line));
        }
    }
    return answers;
}

// The plants. The first five are those found wrong before: an Euler boundary
// reported at alfa1 that lies near 51.26; the bundled plant at factor 1000;
// a marginal loop with factor 5 whose margins as simulated went astray; the
// bundled plant at factor 1000 with its margins off in the fifth digit; a
// loop whose slow poles at alfa 0.001 came out unstable. Then random plants
// of each kind.
inline const RefereePlant kRefereePlants[] = {
    {"EulerBoundaryFarAboveAlfa1", 0.885f, 0.012f, 0.537f, 0.00019f, 0.005f, 40, 0.5f},
    {"BundledFactor1000", 0.5f, 0.2f, 0.7f, 0.001f, 0.002f, 1000, 1.546f},
    {"MarginalFactor5", 0.35358769f, 0.0086717028f, 0.64275628f, 8.2084945e-05f, 0.0050275861f, 5,
        0.029077740386128426f},
    {"BundledFactor1000Alfa1", 0.5f, 0.2f, 0.7f, 0.001f, 0.002f, 1000, 1},
    {"SlowPolesAtAlfa0001", 5.2123542f, 0.033636171f, 1.9471406f, 0.00043731037f, 0.0019739217f, 5, 0.001f},
    {"SmallDt", 0.18566434f, 0.49529903f, 1.3984983f, 0.00017991568f, 0.0022223096f, 300, 4.708335f},
    {"SmallDtFactor1000", 5.8204693f, 0.49248707f, 0.57269808f, 0.00038815238f, 0.0010572266f, 1000, 8.6164356f},
    {"TinyLags", 3.325795f, 0.80258107f, 2.4533524f, 1.5342858e-06f, 3.1084466e-05f, 20, 0.52191758f},
    {"TinyLagsFactor5", 3.7796075f, 0.015407039f, 0.11028621f, 4.9640125e-06f, 5.8388936e-06f, 5, 3.6650186f},
    {"Resonant", 0.46279682f, 0.2773121f, 0.0030030819f, 0.00086385447f, 0.0019745808f, 40, 3.6111464f},
    {"ResonantSlow", 1.101227f, 0.061166015f, 0.0046240161f, 0.00010704711f, 0.0010726082f, 40, 0.63601848f},
};

} // namespace modal::test
