#pragma once

// tests/verdict_reference.py, the numpy/scipy referee of what a verdict
// judges: the continuous margins, the dominant pole's damping, and the ideal
// response's peak |u|, overshoot and settling time on the ideal peak's grid.

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/core/state.h"
#include "tests/test_support.h"

namespace modal::test {

struct RefereeFigures {
    bool stable = false;
    // "pm", "gm", "gmr", "dm", "ms", "damping", "peak", "overshoot", "settling": none when the referee has none.
    std::map<std::string, std::optional<double>> value;
    std::optional<double> operator[](const std::string& name) const
    {
        const auto found = value.find(name);
        return found == value.end() ? std::nullopt : found->second;
    }
};

// The referee's figures of each design: the plant of params with coeffs.
inline std::vector<RefereeFigures> AskVerdictReferee(
    const std::vector<std::pair<TModelParams, TControllerCoeffs>>& designs)
{
    std::ostringstream lines;
    lines.precision(17);
    for (const auto& [p, c] : designs) {
        for (const double x : {double(p.Ku), double(p.a1), double(p.a2), double(p.tay1), double(p.tay2), double(c.Ke),
                 double(c.b1), double(c.b2), double(p.tfinite)})
            lines << x << ' ';
        lines << '\n';
    }
    TempDir dir;
    const std::string input = dir.Write("designs.txt", lines.str());
    const std::string command = "/usr/bin/python3 " MODAL_TESTS_DIR "/verdict_reference.py < '" + input + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<RefereeFigures> answers;
    if (!pipe) return answers;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::istringstream words(buffer);
        RefereeFigures figures;
        for (std::string name, number; words >> name >> number;) {
            if (name == "stable")
                figures.stable = number == "1";
            else
                figures.value[name] = number == "none" ? std::nullopt : std::optional<double>(std::stod(number));
        }
        answers.push_back(std::move(figures));
    }
    return answers;
}

} // namespace modal::test
