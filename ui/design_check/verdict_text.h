#pragma once

// The design check's verdict as the window shows it in its tab.

#include <QString>

#include "model/verdict/verdict.h"

namespace modal::ui {

// The verdict, the whole and each check with its mark, value, limit and
// slack; failures in red. Rich text.
QString VerdictText(const Verdict& verdict);

} // namespace modal::ui
