// modal-synth-cli: the sweep and the single-alfa command without a window.
// Log lines go to stdout as they are produced (to stderr when an output
// takes stdout); faults and bad alfa text go to stderr with their own exit
// codes; output files are written when the command has ended, whole or not
// at all.

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "cli/arguments.h"
#include "cli/band_command.h"
#include "cli/json_report.h"
#include "cli/output.h"
#include "cli/plot_table.h"
#include "cli/png_module.h"
#include "cli/progress.h"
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

// Writes one output, reporting a failure; returns the exit status it calls for.
int Put(const std::string& path, const std::string& content)
{
    try {
        WriteOutput(path, content);
        return 0;
    } catch (const OutputError& error) {
        Say(error.what());
        return error.status();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A closed pipe shows up as EPIPE from write, which is checked.
    std::signal(SIGPIPE, SIG_IGN);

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
    if (options.command == "merge") return RunMergeCommand(options);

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

    // The findings come before the log: a load of its own, logging nothing.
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
    if (options.command == "band") return RunBandCommand(options, host, record);

    modal::TModelState state;
    std::optional<modal::TResponse> response;
    int status = 0;
    std::optional<std::string> error;
    std::optional<SweepEnd> end;
    bool stdoutFailed = false;
    try {
        if (options.command == "sweep") {
            CatchStopSignals();
            modal::BuildChart(state, host);
        } else {
            modal::CalcParameters(state, host, options.alfaText);
            if (notice.shown) {
                status = kExitBadAlfa;
                error = notice.shown;
            }
            // The design check follows the coefficients line of the same alfa.
            if (options.command == "response" && !notice.shown) {
                response = modal::ComputeResponse(state.params, state.alfaCur);
                for (const std::string& line : modal::DescribeResponse(*response))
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
    }
    progress.Erase();
    // With stdout gone the command has no one to report to: the output files
    // are left as they were rather than written from a cut-short run.
    if (stdoutFailed) return status;

    std::vector<std::pair<std::string, std::string>> contents;
    // A design check that did not finish has no trajectory to write.
    const bool pictureData = options.command != "response" || response.has_value();
    if (options.csv && pictureData) {
        if (response) {
            std::ostringstream text;
            modal::WriteResponseCsv(text, *response);
            contents.emplace_back(*options.csv, text.str());
        } else {
            contents.emplace_back(*options.csv, plot.CsvText());
        }
    }
    if (options.png && pictureData) {
        std::string reason;
        const ImageSize size = options.pngSize.value_or(DefaultChartSize());
        std::string png = response ? RenderResponsePng(*response, size, reason) : RenderChartPng(plot, size, reason);
        if (png.empty()) {
            Say("Cannot write " + *options.png + ": " + reason);
            if (status == 0) status = kExitCantCreate;
        } else {
            contents.emplace_back(*options.png, std::move(png));
        }
    }
    if (options.json) {
        nlohmann::ordered_json object = CommandJson(options.command, host.settingsPath, record, state.params, error);
        if (options.command == "sweep") {
            // A sweep that was neither faulted nor stopped said how it ended.
            const std::optional<modal::SweepFindings>& findings = progress.findings();
            AddSweepResult(object, plot.rows(), state, findings,
                end.value_or(findings ? EndOf(findings->ending) : SweepEnd::RangeDone));
        } else if (options.command == "alfa") {
            AddAlfaResult(object, state, status == 0);
        } else {
            AddResponseResult(object, response ? &*response : nullptr);
        }
        contents.emplace_back(*options.json, object.dump(2) + "\n");
    }
    for (const auto& [path, content] : contents) {
        const int written = Put(path, content);
        if (written != 0 && status == 0) status = written;
    }
    return status;
}
