// modal-synth-cli: the sweep and the single-alfa command without a window.
// Log lines go to stdout as they are produced (to stderr when an output
// takes stdout); faults and bad alfa text go to stderr with their own exit
// codes; output files are written when the command has ended, whole or not
// at all.

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>

#include "cli/commands/arguments.h"
#include "cli/commands/band_command.h"
#include "cli/commands/export_command.h"
#include "cli/commands/example_command.h"
#include "cli/commands/host_setup.h"
#include "cli/commands/loop_report.h"
#include "cli/commands/real_loop_command.h"
#include "cli/commands/report_command.h"
#include "cli/commands/requirements_findings.h"
#include "cli/json/json_report.h"
#include "cli/json/real_loop_json.h"
#include "cli/json/settings_record.h"
#include "cli/json/sweep_table.h"
#include "cli/json/verdict_json.h"
#include "cli/output/exit_codes.h"
#include "cli/output/output.h"
#include "cli/output/png_module.h"
#include "cli/output/progress.h"
#include "cli/output/stop.h"
#include "model/core/arith.h"
#include "model/core/number_text.h"
#include "model/core/version.h"
#include "model/loop/design_check.h"
#include "model/loop/response.h"
#include "model/settings/profile_file.h"
#include "model/settings/settings.h"
#include "model/settings/settings_location.h"
#include "model/sweep/commands.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/run_lanes.h"
#include "model/sweep/sweep_study.h"
#include "model/verdict/design_verdict.h"
#include "model/verdict/recommendation.h"

namespace {

using namespace modal::cli;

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

// Names the outputs a command that ended early leaves as they were.
void SayNotWritten(const std::vector<std::pair<std::string, std::string>>& outputs, const std::string& why)
{
    for (const auto& [option, path] : outputs)
        Say(option + " " + path + " not written: " + why);
}

bool DataOnStdout(const Options& options)
{
    for (const auto& output : options.Outputs()) {
        if (IsStdout(output.second)) return true;
    }
    return false;
}

// What a command leaves for its outputs.
struct CommandResult {
    modal::TModelState state;
    SweepTable table; // the sweep's completed runs
    std::optional<modal::SweepFindings> findings; // of a sweep that wrote its report
    std::optional<modal::DesignCheck> design;
    modal::TRequirements requirements;
    std::optional<modal::Verdict> verdict; // of the design checked
    modal::TRealLoopSettings realLoopSettings;
    std::optional<modal::RealLoopStudy> realLoop; // of the design checked
    std::optional<modal::AlfaView> view;
    bool coefficientsLogged = false; // alfa and response reached their coefficients line
    int status = 0;
    std::optional<std::string> error;
    std::optional<SweepEnd> end;
};

// The command's own work, after the echo lines of its settings.
void RunCommandSteps(
    const Options& options, const modal::ModelHost& host, const StderrNotice& notice, CommandResult& result)
{
    modal::TModelState& state = result.state;
    switch (options.command) {
    case Command::Sweep:
        result.findings = modal::SweepOverAlfa(state, host);
        return;
    case Command::Locus:
        result.view = modal::ComputeAlfaView(state.params);
        for (const std::string& line : DescribeAlfaView(*result.view))
            host.log->AppendLine(line);
        return;
    case Command::Export:
        if (options.Text().empty()) {
            result.error = SweepForExport(state, host);
            if (result.error) result.status = kExitFault;
            return;
        }
        [[fallthrough]];
    case Command::Alfa:
    case Command::Response:
        modal::CoefficientsForText(state, host, options.Text());
        if (notice.shown) {
            result.status = kExitBadAlfa;
            result.error = notice.shown;
            return;
        }
        result.coefficientsLogged = true;
        if (options.command != Command::Response) return;
        // The design check follows the coefficients line of the same alfa.
        result.design = modal::CheckDesign(state.params, state.alfaCur);
        for (const modal::ResponseLine& line : result.design->responseLines)
            host.log->AppendLine(line.text);
        if (result.design->loopFault) throw *result.design->loopFault;
        for (const modal::ShownLine& line : result.design->checkLines)
            host.log->AppendLine(line.Text());
        result.verdict = modal::JudgeCheckedDesign(state.params, *result.design, result.requirements);
        for (const std::string& line : modal::DescribeVerdict(*result.verdict))
            host.log->AppendLine(line);
        result.realLoop = RespondWithRealLoop(state.params, *result.design, result.realLoopSettings.loop, *host.log);
        return;
    case Command::Band:
    case Command::Merge:
    case Command::Report:
    case Command::Example:
        return; // commands of their own, run apart (cli/commands/band_command.h, cli/commands/report_command.h,
                // cli/commands/example_command.h)
    }
}

// Runs the command on the settings read: the echo lines, then its steps.
// A fault, a stop or stdout failing ends it; the result says how. Returns
// false when the outputs are to be left as they were (stdout is gone, or
// memory ran out), with result.status the exit status.
bool RunCommand(const Options& options, const modal::ModelHost& host, const modal::SettingsRead& read,
    ProgressLine& progress, const StderrNotice& notice, CommandResult& result)
{
    try {
        if (options.command == Command::Sweep) CatchStopSignals();
        if (read.fault) throw *read.fault;
        modal::LogSettings(result.state.params, host);
        RunCommandSteps(options, host, notice, result);
    } catch (const modal::ArithmeticFault& fault) {
        progress.Erase();
        WriteAll(STDERR_FILENO, std::string(fault.what()) + ".\n");
        result.status = kExitFault;
        result.error = fault.what();
        result.end = SweepEnd::Fault;
    } catch (const StopRequested& stop) {
        progress.Erase();
        const char* name = stop.signal == SIGINT ? "SIGINT" : "SIGTERM";
        Say(std::string("stopped by ") + name + "; the outputs hold the points computed so far");
        result.status = 128 + stop.signal;
        result.error = std::string("stopped by ") + name;
        result.end = SweepEnd::Stopped;
    } catch (const OutputError& failure) {
        // With stdout gone the command has no one to report to: the output
        // files are left as they were rather than written from a cut-short run.
        progress.Erase();
        Say(failure.what());
        result.status = failure.status();
        return false;
    } catch (const std::bad_alloc&) {
        progress.Erase();
        Say("out of memory");
        SayNotWritten(options.Outputs(), "the command ran out of memory");
        result.status = kExitOutOfMemory;
        return false;
    }
    progress.Erase();
    return true;
}

// The requirements and the real loop's settings, for the commands that
// judge a design; false when --strict refuses their findings.
bool ReadStudySettings(const Options& options, const modal::ModelHost& host, CommandResult& result)
{
    if (options.command == Command::Alfa || options.command == Command::Locus) return true;
    const auto requirements = ReadRequirements(options, host);
    if (!requirements) return false;
    result.requirements = *requirements;
    const auto realLoop = ReadRealLoopSettings(options, host);
    if (!realLoop) return false;
    result.realLoopSettings = *realLoop;
    return true;
}

std::string CsvOf(const CommandResult& result)
{
    if (result.view) return AlfaViewCsv(*result.view);
    if (!result.design) return result.table.CsvText();
    const modal::DesignCheck& design = *result.design;
    std::ostringstream text;
    modal::WriteResponseCsv(text, design.response, design.check ? &design.check->ideal : nullptr);
    // A stream into memory fails only when memory runs out.
    if (!text) throw std::bad_alloc();
    return result.realLoop ? WithRealLoopColumns(text.str(), result.realLoop->trace) : std::move(text).str();
}

std::string JsonOf(const Options& options, const modal::ModelHost& host, const SettingsRecord& record,
    const CommandResult& result, const std::optional<modal::RefinedLimit>& refined,
    const modal::Recommendation& recommendation)
{
    const modal::TModelState& state = result.state;
    JsonText json;
    WriteCommandJson(json, SpecOf(options.command).name, host.settingsPath, record, state.params, result.error);
    switch (options.command) {
    case Command::Sweep:
        // A sweep that was neither faulted nor stopped said how it ended.
        WriteSweepResult(json, result.table.rows(), state, result.findings,
            result.end.value_or(result.findings ? EndOf(result.findings->ending) : SweepEnd::RangeDone),
            WithSweepRealLoop(
                WithRecommendation(SweepRefinementWriter(state.params, refined), recommendation, result.table.rows()),
                host, state.params, result.table.rows(), result.realLoopSettings, result.requirements,
                recommendation.verdicts));
        break;
    case Command::Alfa:
        WriteAlfaResult(json, state, result.status == 0);
        break;
    case Command::Locus:
        WriteAlfaViewResult(json, result.view.value_or(modal::AlfaView{}));
        break;
    case Command::Response: {
        const modal::DesignCheck* design = result.design ? &*result.design : nullptr;
        WriteResponseResult(json, design ? &design->response : nullptr, state, result.coefficientsLogged);
        WriteLoopCheckResult(json, design && design->check ? &*design->check : nullptr);
        json.Key("verdict");
        if (result.verdict)
            WriteVerdict(json, *result.verdict);
        else
            json.Null();
        WriteRealLoop(json, result.realLoop ? &*result.realLoop : nullptr, result.realLoopSettings.Given());
        if (result.realLoopSettings.Given()) {
            WriteRealLoopVerdict(json, state.params, result.requirements, design,
                result.verdict ? &*result.verdict : nullptr, result.realLoop ? &*result.realLoop : nullptr);
        }
        break;
    }
    case Command::Band:
    case Command::Merge:
    case Command::Report:
    case Command::Export:
    case Command::Example:
        break;
    }
    json.EndObject();
    return json.Finish();
}

// Writes the outputs asked for; returns the command's exit status, or the
// first output's failure when the command itself succeeded.
int WriteOutputs(
    const Options& options, const modal::ModelHost& host, const SettingsRecord& record, const CommandResult& result)
{
    // After a sweep that wrote its report: the limit between the grid's
    // alfas, and what the report's figures stand for.
    std::optional<modal::RefinedLimit> refined;
    if (result.findings && !result.end) {
        const modal::SweepStudy study = modal::CompleteSweep(host.refineAhead, result.state.params, *result.findings);
        // A run of the refinement that faults where the sweep's did not ends the program.
        if (study.fault) throw *study.fault;
        refined = study.refined;
        for (const std::string& note : study.notes)
            Say("note: " + note);
    }
    // The recommendation beside aопт, which it never changes.
    modal::Recommendation recommendation;
    if (options.command == Command::Sweep && (options.json || result.requirements.Any())) {
        recommendation = modal::RecommendAlfa(result.state.params, result.table.rows(), result.requirements);
        if (result.findings && !result.end && result.requirements.Any()) {
            Say("note: " + modal::RecommendationNote(recommendation, result.table.rows(), result.findings));
        }
    }
    int status = result.status;
    const auto done = [&status](int written) {
        if (written != 0 && status == 0) status = written;
    };
    // A design check or an alfa view that did not finish has nothing to draw.
    const bool pictureData = options.command == Command::Response ? result.design.has_value()
        : options.command == Command::Locus                       ? result.view.has_value()
                                                                  : true;
    if (!pictureData) {
        std::vector<std::pair<std::string, std::string>> skipped;
        if (options.csv) skipped.emplace_back("--csv", *options.csv);
        if (options.png) skipped.emplace_back("--png", *options.png);
        SayNotWritten(skipped,
            options.command == Command::Locus ? "the command ended before the alfa view"
                                              : "the command ended before the design check");
    }
    if (options.csv && pictureData) {
        done(PutOutput(*options.csv, [&](std::string&) { return CsvOf(result); }));
    }
    if (options.png && pictureData) {
        done(PutOutput(*options.png, [&](std::string& reason) {
            if (result.view) {
                return RenderAlfaViewPng(
                    *result.view, result.state.params.u0, options.pngSize.value_or(kAlfaViewSize), reason);
            }
            const ImageSize size = options.pngSize.value_or(DefaultChartSize());
            return result.design ? RenderResponsePng(result.design->response, size, reason)
                                 : RenderChartPng(result.table.rows(), size, reason);
        }));
    }
    if (options.json) {
        done(PutOutput(*options.json,
            [&](std::string&) { return JsonOf(options, host, record, result, refined, recommendation); }));
    }
    return status;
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

// The export of the design the command chose, when it chose one.
int ExportChosenDesign(const Options& options, const modal::ModelHost& host, const CommandResult& result)
{
    if (result.status != 0) return result.status;
    RemoveTemporaryFileOnSignals();
    const modal::TModelState& state = result.state;
    return RunExportCommand(
        options, host, ExportDesign{state.params, state.alfaCur, state.coeffs, result.realLoopSettings.loop, result.requirements});
}

// The version, and the kernel of the runs without --kernel
// (MODAL_SYNTH_KERNEL's, else the widest this CPU has).
std::string VersionText()
{
    return std::string("modal-synth-cli ") + modal::kVersion +
        "\nrun kernel: " + modal::DescribeRunKernel(modal::SelectedRunKernel()) + "\n";
}

// Validate, read the settings once, run, write.
int Run(int argc, char** argv)
{
    const ParsedArguments parsed = ParseArguments(argc, argv, AvailableCores());
    switch (parsed.action) {
    case ParsedArguments::Action::Help:
        return WriteAll(STDOUT_FILENO, UsageText()) == 0 ? 0 : kExitIoError;
    case ParsedArguments::Action::Version:
        return WriteAll(STDOUT_FILENO, VersionText()) == 0 ? 0 : kExitIoError;
    case ParsedArguments::Action::UsageError:
        return UsageError(parsed.error);
    case ParsedArguments::Action::Run:
        break;
    }
    const Options& options = parsed.options;
    if (options.kernel) {
        const auto asked = modal::RunKernelNamed(*options.kernel);
        const modal::RunKernel kernel = modal::SelectRunKernel(asked.value_or(modal::BestRunKernel()));
        const bool lacked = asked && *asked != kernel;
        Say(std::string("note: run kernel ") + modal::RunKernelName(kernel) +
            (lacked ? " (this CPU has no " + *options.kernel + ")" : ""));
    }
    if (options.command == Command::Merge) return RunMergeCommand(options);
    if (options.command == Command::Example) return RunExampleCommand(options);
    // Before the host that points to it: its thread ends after every use.
    modal::RefineAhead refineAhead;
    modal::ModelHost host;
    host.refineAhead = &refineAhead;
    if (const auto mistake = PrepareHost(options, host)) return UsageError(*mistake);
    // One read of the file for the values and the requirements alike.
    const modal::ProfileFile file(host.settingsPath);
    host.settingsFile = &file;

    // The findings come on stderr before the log; under --strict they stop
    // the command before it prints anything.
    SettingsRecord record;
    host.settings = &record;
    CommandResult result;
    const modal::SettingsRead read = modal::ReadSettings(host, result.state.params);
    result.state.params = read.params;
    for (const modal::SettingsFinding& finding : read.findings)
        Say((options.strict ? "error: " : "warning: ") + finding.text);
    if (options.strict && !read.findings.empty()) return kExitFindings;
    if (!ReadStudySettings(options, host, result)) return kExitFindings;

    // Threads beyond the cores wait their turn: the sweep goes no faster.
    ProgressLine progress(isatty(STDERR_FILENO) == 1, std::min(options.jobs, AvailableCores()));
    LogLines log(DataOnStdout(options) ? STDERR_FILENO : STDOUT_FILENO, progress);
    StderrNotice notice;
    StopPump pump;
    host.log = &log;
    host.results = &result.table;
    host.notice = &notice;
    host.pump = &pump;
    host.progress = &progress;
    if (options.command == Command::Band) return RunBandCommand(options, host, record);
    if (options.command == Command::Report) return RunReportCommand(options, host, record);
    if (!RunCommand(options, host, read, progress, notice, result)) return result.status;
    if (options.command == Command::Export) return ExportChosenDesign(options, host, result);
    // From here a signal that ends the program first removes the file being written.
    RemoveTemporaryFileOnSignals();
    return WriteOutputs(options, host, record, result);
}

} // namespace
