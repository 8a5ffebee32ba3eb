#pragma once

// The real loop's study as lines of text: what `response` prints after the
// design check and its verdict. Numbers with '.' as decimal point. The lines
// as templates for the window's language, and as text in the program's.

#include <string>
#include <vector>

#include "model/core/shown_text.h"
#include "model/real_loop/real_loop_study.h"

namespace modal {

// "Реальный контур: ..." with the loop as simulated, then one line for each
// part that exists (set point, load, noise) and the sensitivity peaks; one
// line with the reason when the settings give no loop.
std::vector<ShownLine> DescribeRealLoopLines(const RealLoopStudy& study);
std::vector<std::string> DescribeRealLoop(const RealLoopStudy& study);

} // namespace modal
