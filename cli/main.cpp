// modal-synth-cli: the sweep and the single-alfa command without a window.
// Log lines go to stdout as they are produced (to stderr when an output
// takes stdout); faults and bad alfa text go to stderr with their own exit
// codes; output files are written when the command has ended, whole or not
// at all.

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "cli/arguments.h"
#include "cli/json_report.h"
#include "cli/loop_report.h"
#include "cli/output.h"
#include "cli/plot_table.h"
#include "cli/png_module.h"
#include "cli/progress.h"
#include "cli/report_command.h"
#include "cli/settings_record.h"
#include "cli/stop.h"
#include "model/arith.h"
#include "model/commands.h"
#include "model/number_text.h"
#include "model/response.h"
#include "model/settings.h"
#include "model/settings_location.h"
#include "model/version.h"

namespace {

using namespace modal::cli;

constexpr int kExitFault = 1;
constexpr int kExitBadAlfa = 2;
constexpr int kExitFindings = 65;
// EX_OSERR of sysexits.h: the system refused the memory the command needs.
constexpr int kExitOutOfMemory = 71;

void Say(const std::string& text)
{
    WriteAll(STDERR_FILENO, "modal-synth-cli: " + text + "\n");
}

int UsageError(const std::string& what)
{
    Say(what);
    WriteAll(STDERR_FILENO, "Run 'modal-synth-cli --help' for usage.\n");
    return kExitUsage;
}

// The log, line by line as the commands write it. A line that cannot be
// written to stdout ends the command (a closed pipe, a full disk).
class LogLines : public modal::LogSink {
public:
    LogLines(int fd, ProgressLine& progress) : m_fd(fd), m_progress(progress) { }
    void AppendLine(const std::string& line) override
    {
        m_progress.Erase();
        const int error = WriteAll(m_fd, line + "\n");
        if (error != 0 && m_fd == STDOUT_FILENO) {
            throw OutputError(std::string("Cannot write to stdout: ") + std::strerror(error), kExitIoError, error);
        }
    }

private:
    int m_fd;
    ProgressLine& m_progress;
};

class StderrNotice : public modal::UserNotice {
public:
    void ShowMessage(const std::string& text) override
    {
        WriteAll(STDERR_FILENO, text + "\n");
        shown = text;
    }
    std::optional<std::string> shown;
};

std::string DefaultSettings()
{
    return modal::DefaultSettingsPath(modal::ExecutablePath());
}

int DefaultJobs()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

// Makes one output's content and writes it, reporting a failure; returns the
// exit status it calls for. Running out of memory on the way leaves the file
// as it was.
int PutOutput(const std::string& path, const std::function<std::string(std::string& reason)>& make)
{
    try {
        std::string reason;
        const std::string content = make(reason);
        if (!reason.empty()) {
            Say("Cannot write " + path + ": " + reason);
            return kExitCantCreate;
        }
        WriteOutput(path, content);
        return 0;
    } catch (const OutputError& error) {
        Say(error.what());
        return error.status();
    } catch (const std::bad_alloc&) {
        Say("Cannot write " + path + ": out of memory");
        return kExitOutOfMemory;
    }
}

// Names the outputs a command that ended early leaves as they were.
void SayNotWritten(const std::vector<std::pair<std::string, std::string>>& outputs, const std::string& why)
{
    for (const auto& [option, path] : outputs)
        Say(option + " " + path + " not written: " + why);
}

int Run(int argc, char** argv);

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe shows up as EPIPE from write, and a file size limit as
    // EFBIG, both of which are checked.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // Whatever was being written is left as it was.
        WriteAll(STDERR_FILENO, "modal-synth-cli: out of memory\n");
        return kExitOutOfMemory;
    }
}

namespace {

int Run(int argc, char** argv)
{
    const ParsedArguments parsed = ParseArguments(argc, argv, DefaultJobs());
    switch (parsed.action) {
    case ParsedArguments::Action::Help:
        return WriteAll(STDOUT_FILENO, kUsage) == 0 ? 0 : kExitIoError;
    case ParsedArguments::Action::Version:
        return WriteAll(STDOUT_FILENO, std::string("modal-synth-cli ") + modal::kVersion + "\n") == 0 ? 0
                                                                                                      : kExitIoError;
    case ParsedArguments::Action::UsageError:
        return UsageError(parsed.error);
    case ParsedArguments::Action::Run:
        break;
    }
    const Options& options = parsed.options;

    modal::ModelHost host;
    host.settingsPath = options.settings ? *options.settings : DefaultSettings();
    host.decimalSeparator = modal::SystemDecimalSeparator();
    host.jobs = options.jobs;
    bool dataOnStdout = false;
    const auto outputs = options.Outputs();
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& [option, path] = outputs[i];
        if (IsStdout(path)) {
            dataOnStdout = true;
            continue;
        }
        if (SameFile(path, host.settingsPath)) {
            return UsageError(option + " " + path + " is the settings file being read");
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (!IsStdout(outputs[j].second) && SameFile(path, outputs[j].second)) {
                return UsageError(outputs[j].first + " and " + option + " name the same file");
            }
        }
    }
    for (const std::string& text : options.overrides) {
        std::string error;
        const auto parsedOverride = modal::ParseOverride(text, host.decimalSeparator, error);
        if (!parsedOverride) return UsageError("--set " + error);
        host.overrides.push_back(*parsedOverride);
    }

    // The file is read once: the findings, which come before the log from a
    // load of their own that logs nothing, and the command's values are
    // those of the same contents, however the file changes meanwhile.
    const modal::ProfileFile settingsFile(host.settingsPath);
    host.settingsFile = &settingsFile;
    SettingsRecord record;
    {
        modal::ModelHost scratchHost = host;
        scratchHost.settings = &record;
        modal::TModelState scratch;
        try {
            modal::LoadSettings(scratch, scratchHost);
        } catch (const modal::ArithmeticFault&) {
            // The command's own load meets the fault again and reports it.
        }
    }
    for (const modal::SettingsFinding& finding : record.findings()) {
        Say((options.strict ? "error: " : "warning: ") + finding.text);
    }
    if (options.strict && !record.findings().empty()) return kExitFindings;
    if (options.command == "report") return RunReportCommand(options, host, record);

    ProgressLine progress(isatty(STDERR_FILENO) == 1, options.jobs);
    LogLines log(dataOnStdout ? STDERR_FILENO : STDOUT_FILENO, progress);
    PlotTable plot;
    StderrNotice notice;
    StopPump pump;
    host.log = &log;
    host.plot = &plot;
    host.notice = &notice;
    host.pump = &pump;
    host.settings = &record;
    host.progress = &progress;

    modal::TModelState state;
    std::optional<modal::TResponse> response;
    std::optional<modal::LoopCheck> check;
    std::optional<modal::AlfaView> view;
    bool coefficientsLogged = false; // alfa and response reached their coefficients line
    int status = 0;
    std::optional<std::string> error;
    std::optional<SweepEnd> end;
    bool stdoutFailed = false;
    try {
        if (options.command == "sweep") {
            CatchStopSignals();
            modal::BuildChart(state, host);
        } else if (options.command == "locus") {
            modal::LoadSettings(state, host);
            view = modal::ComputeAlfaView(state.params);
            for (const std::string& line : DescribeAlfaView(*view))
                log.AppendLine(line);
        } else {
            modal::CalcParameters(state, host, options.alfaText);
            if (notice.shown) {
                status = kExitBadAlfa;
                error = notice.shown;
            }
            coefficientsLogged = !notice.shown;
            // The design check follows the coefficients line of the same alfa.
            if (options.command == "response" && !notice.shown) {
                response = modal::ComputeResponse(state.params, state.alfaCur);
                for (const std::string& line : modal::DescribeResponse(*response))
                    log.AppendLine(line);
                check = modal::ComputeLoopCheck(state.params, *response);
                for (const std::string& line : modal::DescribeLoopCheck(*response, *check))
                    log.AppendLine(line);
            }
        }
    } catch (const modal::ArithmeticFault& fault) {
        progress.Erase();
        WriteAll(STDERR_FILENO, std::string(fault.what()) + ".\n");
        status = kExitFault;
        error = fault.what();
        end = SweepEnd::Fault;
    } catch (const StopRequested& stop) {
        progress.Erase();
        const char* name = stop.signal == SIGINT ? "SIGINT" : "SIGTERM";
        Say(std::string("stopped by ") + name + "; the outputs hold the points computed so far");
        status = 128 + stop.signal;
        error = std::string("stopped by ") + name;
        end = SweepEnd::Stopped;
    } catch (const OutputError& failure) {
        progress.Erase();
        Say(failure.what());
        status = failure.status();
        stdoutFailed = true;
    } catch (const std::bad_alloc&) {
        progress.Erase();
        Say("out of memory");
        SayNotWritten(outputs, "the command ran out of memory");
        return kExitOutOfMemory;
    }
    progress.Erase();
    // With stdout gone the command has no one to report to: the output files
    // are left as they were rather than written from a cut-short run.
    if (stdoutFailed) return status;
    // From here a signal that ends the program first removes the file being written.
    RemoveTemporaryFileOnSignals();

    // After a sweep that wrote its report: the limit between the grid's
    // alfas, and what the report's figures stand for.
    std::optional<modal::RefinedLimit> refined;
    if (options.command == "sweep" && !end && progress.findings()) {
        refined = modal::RefineLimit(state.params, *progress.findings());
        for (const std::string& note : modal::SweepNotes(state.params, *progress.findings(), refined))
            Say("note: " + note);
    }

    const auto done = [&status](int written) {
        if (written != 0 && status == 0) status = written;
    };
    // A design check or an alfa view that did not finish has nothing to draw.
    const bool pictureData = options.command == "response" ? response.has_value()
        : options.command == "locus"                       ? view.has_value()
                                                           : true;
    if (!pictureData) {
        std::vector<std::pair<std::string, std::string>> skipped;
        if (options.csv) skipped.emplace_back("--csv", *options.csv);
        if (options.png) skipped.emplace_back("--png", *options.png);
        SayNotWritten(skipped,
            options.command == "locus" ? "the command ended before the alfa view"
                                       : "the command ended before the design check");
    }
    if (options.csv && pictureData) {
        done(PutOutput(*options.csv, [&](std::string&) {
            if (view) return AlfaViewCsv(*view);
            if (!response) return plot.CsvText();
            std::ostringstream text;
            modal::WriteResponseCsv(text, *response, check ? &check->ideal : nullptr);
            // A stream into memory fails only when memory runs out.
            if (!text) throw std::bad_alloc();
            return std::move(text).str();
        }));
    }
    if (options.png && pictureData) {
        done(PutOutput(*options.png, [&](std::string& reason) {
            const ImageSize size = options.pngSize.value_or(DefaultChartSize());
            return response ? RenderResponsePng(*response, size, reason) : RenderChartPng(plot, size, reason);
        }));
    }
    if (options.json) {
        done(PutOutput(*options.json, [&](std::string&) {
            JsonText json;
            WriteCommandJson(json, options.command, host.settingsPath, record, state.params, error);
            if (options.command == "sweep") {
                // A sweep that was neither faulted nor stopped said how it ended.
                const std::optional<modal::SweepFindings>& findings = progress.findings();
                WriteSweepResult(json, plot.rows(), state, findings,
                    end.value_or(findings ? EndOf(findings->ending) : SweepEnd::RangeDone),
                    SweepRefinementWriter(state.params, refined));
            } else if (options.command == "alfa") {
                WriteAlfaResult(json, state, status == 0);
            } else if (options.command == "locus") {
                WriteAlfaViewResult(json, view.value_or(modal::AlfaView{}));
            } else {
                WriteResponseResult(json, response ? &*response : nullptr, state, coefficientsLogged);
                WriteLoopCheckResult(json, check ? &*check : nullptr);
            }
            json.EndObject();
            return json.Finish();
        }));
    }
    return status;
}

} // namespace
