#pragma once

// The verdict beside a design check and its lines: what `response` prints
// after the design check's lines, the window's design check shows and the
// report puts on its first page.

#include <string>
#include <vector>

#include "model/core/shown_text.h"
#include "model/loop/design_check.h"
#include "model/verdict/verdict.h"

namespace modal {

// The verdict on the design checked, with the run's e (none unless it
// completed) and its peak |u|.
Verdict JudgeCheckedDesign(const TModelParams& params, const DesignCheck& design, const TRequirements& req);

// The verdict as lines: "Вердикт: ...", then one line per check with its
// limit, value, pass and slack (umax with the simulated peak beside it).
// Numbers with '.' as decimal point. The lines as templates for the
// window's language, and as text in the program's language.
std::vector<ShownLine> DescribeVerdictLines(const Verdict& verdict);
std::vector<std::string> DescribeVerdict(const Verdict& verdict);

} // namespace modal
