/*
 * Judges each point of the alfa view with JudgeDesign, passing no run figures and ignoring its
 * e_max check. It then gathers the passing points into stretches of neighbours.
 */
#include "model/verdict/alfa_view_verdict.h"

#include <cmath>

#include "model/verdict/verdict.h"

namespace modal {

AlfaViewVerdict JudgeAlfaView(const TModelParams& params, const AlfaView& view, const TRequirements& req)
{
    AlfaViewVerdict result;
    result.withoutE = req.eMax.has_value();
    for (const AlfaPoint& point : view.points) {
        const Verdict verdict = JudgeDesign(params, point.coeffs, req, NAN, NAN);
        bool pass = true;
        for (const RequirementCheck& check : verdict.checks) {
            if (check.name != "e_max") pass = pass && check.pass;
        }
        result.passes.push_back(pass);
        if (!pass) continue;
        // A pass right after a pass extends the last span; otherwise a new span starts. For
        // example, passes F,T,T,F,T at alfas 1..5 give the spans [2,3] and [5,5].
        if (result.passes.size() >= 2 && result.passes[result.passes.size() - 2]) {
            result.spans.back().to = point.alfa;
        } else {
            result.spans.push_back({point.alfa, point.alfa});
        }
    }
    return result;
}

} // namespace modal
