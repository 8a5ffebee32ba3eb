#pragma once

// The words of the implementation dialog: the seconds its fields take, what
// is wrong with a setup, and the sampled loop's figures beside the
// continuous design's, in the window's language.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "model/core/state.h"
#include "model/sampled/sampled_study.h"

namespace modal::ui {

class ImplementationText {
    Q_DECLARE_TR_FUNCTIONS(modal::ui::ImplementationText)
};

// A time in seconds as a field of the window holds it: a real number in the
// window's decimal separator (spaces around it allowed), rounded once to the
// nearest double, as the command line reads the same digits, so that both
// compute with the very same period. None for anything else.
std::optional<double> ParseSecondsField(const QString& text, const std::string& decimalSeparator);

// The text of seconds for a field, in the window's decimal separator.
QString SecondsFieldText(double seconds, const std::string& decimalSeparator);

// Why a field's text is not a time: what it holds, with a hint when it reads
// with the other decimal separator.
QString BadSecondsText(const QString& fieldName, const QString& text, const std::string& decimalSeparator);

// Why the setup gives no study of these values, in the window's language;
// the model's English sentence (SampledStudyProblem) is its last resort.
QString SampledProblemText(const TModelParams& params, const SampledSetup& setup, const std::string& problem);

// The sampled loop's figures beside the continuous design's, with the
// margins of both and the largest sampling period that keeps the phase
// margin, then its table, one line each.
QStringList SampledFigureLines(const SampledStudy& study);

} // namespace modal::ui
