/*
 * Assembles a sweep's study: the refinement comes from ahead when one is given, else RefineLimit
 * runs here. An ArithmeticFault leaves refined empty, and the notes are still written.
 */
#include "model/sweep/sweep_study.h"

namespace modal {

SweepStudy CompleteSweep(RefineAhead* ahead, const TModelParams& params, const SweepFindings& findings)
{
    SweepStudy study;
    study.findings = findings;
    try {
        study.refined = ahead != nullptr ? ahead->Take(params, findings) : RefineLimit(params, findings);
    } catch (const ArithmeticFault& fault) {
        study.fault = fault;
    }
    study.notes = SweepNotes(params, findings, study.refined);
    return study;
}

} // namespace modal
