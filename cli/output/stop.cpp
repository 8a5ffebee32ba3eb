#include "cli/output/stop.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "cli/output/output.h"
#include "model/core/file_writer.h"

namespace modal::cli {

namespace {

volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void NoteStopSignal(int signal)
{
    g_stopSignal = signal;
}

extern "C" void RemoveTemporaryFileAndEnd(int signal)
{
    if (const char* temporary = PendingTemporaryFile()) unlink(temporary);
    // The default action was restored on entry; it ends the program once the
    // handler returns.
    raise(signal);
}

} // namespace

void RemoveTemporaryFileOnSignals()
{
    struct sigaction action { };
    action.sa_handler = RemoveTemporaryFileAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(signal, &action, nullptr);
    }
}

void CatchStopSignals()
{
    struct sigaction action { };
    action.sa_handler = NoteStopSignal;
    sigemptyset(&action.sa_mask);
    // The default action comes back after the first signal, so a second
    // Ctrl-C stops a program that does not react.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal()
{
    return g_stopSignal;
}

StopPump::StopPump()
{
    struct stat out { };
    m_stdoutIsPipe = fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode);
}

void StopPump::PumpEvents()
{
    if (const int signal = g_stopSignal) throw StopRequested{signal};
    // A reader that has gone (| head) is noticed here, not at the next line,
    // which may come only with the report.
    if (m_stdoutIsPipe) {
        pollfd out{STDOUT_FILENO, 0, 0};
        if (poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0) {
            throw OutputError(std::string("Cannot write to stdout: ") + std::strerror(EPIPE), kExitIoError, EPIPE);
        }
    }
}

} // namespace modal::cli
