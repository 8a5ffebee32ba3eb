#pragma once

// The real loop's figures (model/real_loop/real_loop_study.h) as the design
// check's tab and the report print them, in the window's language.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <string>

#include "model/core/state.h"
#include "model/real_loop/real_loop_study.h"

namespace modal::ui {

// The context the texts are translated in.
class RealLoopText {
    Q_DECLARE_TR_FUNCTIONS(modal::ui::RealLoopText)
};

// One line each: the loop as simulated, the set-point part, the load, the
// noise and the peaks of the sensitivity functions. Nothing for a study
// with a problem.
QStringList RealLoopFigureLines(const TModelParams& params, const RealLoopStudy& study);

// Why there is no real loop, for a study with a problem.
QString RealLoopProblemText(const std::string& problem);

} // namespace modal::ui
