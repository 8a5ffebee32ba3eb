#pragma once

// The command line's table of a sweep: the runs that completed, in the order
// the sweep took them, for the CSV, the JSON and the picture.

#include <string>
#include <vector>

#include "model/core/host.h"

namespace modal::cli {

class SweepTable : public SweepResultSink {
public:
    void SweepBegun() override { m_rows.clear(); }
    void RunTaken(const SweepRunResult& run) override;

    // The completed runs.
    const std::vector<SweepRunResult>& rows() const { return m_rows; }

    // Header alfa,e,umax,u0 and one row per completed run; each value reads
    // back to the same float.
    std::string CsvText() const;

private:
    std::vector<SweepRunResult> m_rows;
};

} // namespace modal::cli
