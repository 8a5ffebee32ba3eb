#include "cli/json/sweep_table.h"

#include "model/core/log_format.h"

namespace modal::cli {

void SweepTable::RunTaken(const SweepRunResult& run)
{
    // A run that did not complete has no e or peak to show.
    if (run.completed) m_rows.push_back(run);
}

std::string SweepTable::CsvText() const
{
    std::string text = kPointsCsvHeader;
    for (const SweepRunResult& row : m_rows) {
        text += PointsCsvRow(row.alfa, row.e, row.umax, row.u0);
    }
    return text;
}

} // namespace modal::cli
