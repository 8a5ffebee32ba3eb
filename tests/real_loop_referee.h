#pragma once

// tests/real_loop_reference.py, the scipy referee of the real loop: its
// questions and the lines of numbers it answers them with.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/core/state.h"
#include "model/real_loop/real_loop.h"
#include "tests/test_support.h"

namespace modal::test {

// Lines of numbers that the referee answers the questions with.
inline std::vector<std::vector<double>> AskRealLoopReferee(const std::string& questions)
{
    TempDir dir;
    const std::string input = dir.Write("question.txt", questions + "\n");
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/real_loop_reference.py < '" + input + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::vector<double>> lines;
    if (!pipe) return lines;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::istringstream words(buffer);
        std::vector<double> line;
        for (double x; words >> x;)
            line.push_back(x);
        if (!line.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// "sim ...": the loop of c on p as s sets it up, over steps of the grid;
// answered with steps + 1 lines "t q u u_applied".
inline std::string SimQuestion(
    const TModelParams& p, const TControllerCoeffs& c, const RealLoopSetup& s, std::int64_t steps)
{
    std::ostringstream q;
    q.precision(17);
    q << "sim";
    for (const double v : {double(p.Ku), double(p.a1), double(p.a2), double(p.tay1), double(p.tay2), double(p.x1),
             double(p.u0), double(p.dt), double(c.Ke), double(c.b1), double(c.b2), s.saturation ? 1.0 : 0.0,
             s.prefilter, s.disturbanceTime, s.disturbance, s.noiseRms, double(s.noiseSeed), s.derivativeFilter})
        q << ' ' << v;
    q << ' ' << steps;
    return q.str();
}

} // namespace modal::test
