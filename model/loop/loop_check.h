#pragma once

// What the design check shows of the loop beside the run: the margins of the
// continuous loop and of the loop as simulated, the ideal response on the
// run's grid, and the noise of the simulated control against it. One call
// for a window or the command line once the run is recorded.

#include <string>
#include <vector>

#include "model/loop/ideal_response.h"
#include "model/loop/loop_margins.h"
#include "model/loop/response.h"

namespace modal {

struct LoopCheck {
    LoopMargins margins; // continuous
    LoopMargins marginsAsSimulated;
    IdealResponse ideal;
    ControlNoise noise;
};

LoopCheck ComputeLoopCheck(const TModelParams& params, const TResponse& response);

// Lines in the program's language, numbers with '.' as decimal point: the
// two sets of margins, the ideal figures and the noise verdict.
std::vector<std::string> DescribeLoopCheck(const TResponse& response, const LoopCheck& check);
// The same lines as templates, for the window's language.
std::vector<ShownLine> DescribeLoopCheckLines(const TResponse& response, const LoopCheck& check);

// The figures of one set of margins as DescribeMargins words them, one text
// each, for a table of several loops; meaningful only for valid margins.
struct MarginTexts {
    ShownLine gain; // "4.213 (12.49 дБ) на 11.22 рад/с", or "нет"
    ShownLine gainReduction; // no pieces when the phase never crosses below
    ShownLine phase;
    ShownLine delay;
    ShownLine ms;
};
MarginTexts DescribeMarginFigures(const LoopMargins& margins);

// One set of margins as a line, after its title.
std::string DescribeMargins(const std::string& title, const LoopMargins& margins);
ShownLine MarginsLine(const ShownLine& title, const LoopMargins& margins);

} // namespace modal
