#pragma once

// The narrow interfaces through which the computation reaches the outside
// world. The window implements them on its widgets, the command line on
// stdout, and the tests on plain containers.

#include <string>

namespace modal {

class LogSink {
public:
    virtual ~LogSink() = default;
    // Appends one finished line after the last line of the log.
    virtual void AppendLine(const std::string& line) = 0;
};

// The three series the sweep feeds; the chart's fourth series is never fed.
enum class SeriesId { Series1, Series2, Series3 };
enum class PointColor { Blue, Green, Red };

class PlotSink {
public:
    virtual ~PlotSink() = default;
    virtual void ClearPoints(SeriesId series) = 0;
    virtual void AddPoint(SeriesId series, double x, double y, PointColor color) = 0;
};

class EventPump {
public:
    virtual ~EventPump() = default;
    // Processes whatever events are pending and returns. May run other
    // commands re-entrantly, and may throw to abandon the running command.
    virtual void PumpEvents() = 0;
};

class UserNotice {
public:
    virtual ~UserNotice() = default;
    // A message the user must acknowledge (a message box in the window).
    virtual void ShowMessage(const std::string& text) = 0;
};

// Everything a command needs besides the process-wide values: where the
// settings live, how numbers are written on this system, and the sinks.
struct ModelHost {
    std::string settingsPath;
    std::string decimalSeparator = ".";
    LogSink* log = nullptr;
    PlotSink* plot = nullptr;
    EventPump* pump = nullptr;
    UserNotice* notice = nullptr;
};

} // namespace modal
