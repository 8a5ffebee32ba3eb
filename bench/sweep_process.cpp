// The sweep as a whole process with a given number of threads, its log lines
// on stdout as the command line writes them; for timing where the command
// line has no way to choose the threads:
//
//   build/bin/sweep_process SETTINGS JOBS

#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/core/arith.h"
#include "model/sweep/commands.h"

namespace {

class StdoutLog : public modal::LogSink {
public:
    void AppendLine(const std::string& line) override
    {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || std::atoi(argv[2]) < 1) {
        std::fprintf(stderr, "Usage: sweep_process SETTINGS JOBS\n");
        return 64;
    }
    StdoutLog log;
    modal::ModelHost host;
    host.settingsPath = argv[1];
    host.log = &log;
    host.jobs = std::atoi(argv[2]);
    modal::TModelState state;
    try {
        modal::BuildChart(state, host);
    } catch (const modal::ArithmeticFault& fault) {
        std::fprintf(stderr, "%s.\n", modal::FaultMessage(fault.kind()));
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 74;
}
