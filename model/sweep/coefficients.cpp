#include <cmath>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/core/number_text.h"
#include "model/sweep/commands.h"

namespace modal {

// With these coefficients the characteristic polynomial of the plant under
// the feedback, a2 s^3 + (a1 + Ku Ke b2) s^2 + (1 + Ku Ke b1) s + Ku Ke,
// equals a2 (s + alfa)^3. Each line is stored before the next one uses it;
// pow gets and returns doubles.
void ComputeCoefficients(TModelState& state, float alfa)
{
    const TModelParams& p = state.params;
    TControllerCoeffs& c = state.coeffs;
    c.Ke = Store(static_cast<Ext>(std::pow(static_cast<double>(alfa), 3.0)) * Div(X(p.a2), X(p.Ku)));
    c.b2 = Store(Div(3, static_cast<Ext>(std::pow(static_cast<double>(alfa), 2.0))) - Div(X(p.a1), X(p.Ku) * X(c.Ke)));
    c.b1 = Store(Div(3, X(alfa)) - Div(1, X(p.Ku) * X(c.Ke)));
}

TControllerCoeffs CoefficientsAt(const TModelParams& params, float alfa)
{
    TModelState state;
    state.params = params;
    ComputeCoefficients(state, alfa);
    return state.coeffs;
}

void CalcParameters(TModelState& state, const ModelHost& host, std::string_view alfaText)
{
    LoadSettings(state, host);
    CoefficientsForText(state, host, alfaText);
}

void CoefficientsForText(TModelState& state, const ModelHost& host, std::string_view alfaText)
{
    const auto alfa = ParseReal(alfaText, host.decimalSeparator, true);
    if (!alfa) {
        if (host.notice != nullptr) host.notice->ShowMessage(QT_TRANSLATE_NOOP("modal::Model", "Надо указать степень устойчивости"));
        return;
    }
    state.alfaCur = Store(*alfa);
    ComputeCoefficients(state, state.alfaCur);
    const TControllerCoeffs& c = state.coeffs;
    AddLogLine(host, "Для степени устойчивости alfa=%.5f Ke=%.5f b2=%.5f b1=%.5f", {state.alfaCur, c.Ke, c.b2, c.b1});
}

} // namespace modal
