#pragma once

// Ctrl-C and SIGTERM during a sweep: the handler only notes the signal; the
// sweep ends at its next alfa, when it pumps events, and what it has done
// so far is written as after a fault.

#include "model/core/host.h"

namespace modal::cli {

// Thrown from PumpEvents once a stop signal has arrived.
struct StopRequested {
    int signal;
};

// Catches SIGINT and SIGTERM from now on; a second one ends the program at once.
void CatchStopSignals();

// For the writing of the outputs: SIGINT, SIGTERM, SIGHUP or SIGQUIT end the
// program as they would by default, but first remove the temporary file being
// written, so that the old file stays and nothing else is left behind.
void RemoveTemporaryFileOnSignals();

// The stop signal received, or 0.
int StopSignal();

// Between the alfas of a sweep: ends it on a stop signal, or with an
// OutputError when stdout is a pipe whose reader has gone.
class StopPump : public EventPump {
public:
    StopPump();
    void PumpEvents() override;

private:
    bool m_stdoutIsPipe = false;
};

} // namespace modal::cli
