/*
 * Runs the band study from the command line and merges the files that its shards write.
 * RunBandCommand first reports the [Band] findings through a scratch host. It then takes one alfa
 * from TEXT, or the planned alfa range when TEXT is empty, and runs the study over this shard's
 * share of the plants. Describe logs the study, and WriteOutputs writes the JSON, CSV and PNG
 * asked for. A stop signal during the study ends the command with no output. RunMergeCommand reads
 * each shard file whole through ReadWhole and hands them all to MergeBandShards, whose result goes
 * to --json or to stdout.
 */
#include "cli/commands/band_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "cli/commands/requirements_findings.h"
#include "cli/json/band_json.h"
#include "cli/json/json_report.h"
#include "cli/output/exit_codes.h"
#include "cli/output/output.h"
#include "cli/output/png_module.h"
#include "cli/output/stop.h"
#include "model/band/band_study.h"
#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/core/number_text.h"
#include "model/core/study_limits.h"
#include "model/sweep/commands.h"

namespace modal::cli {

namespace {

// The band's findings, heard apart from the record of the command's own load.
class FindingList : public SettingsObserver {
public:
    // Files read and values read are ignored, so the list holds only the findings, in the order
    // they were heard.
    void SettingsFileRead(const std::string&, bool) override { }
    void ValueRead(std::string_view, std::string_view, ValueOrigin) override { }
    void Finding(const SettingsFinding& finding) override { findings.push_back(finding); }
    std::vector<SettingsFinding> findings;
};

// The text is cut to 127 characters by snprintf. Callers cast floats to double and plant indices
// to long long so the arguments match %f and %lld.
template <typename... Values> std::string Format(const char* format, Values... values)
{
    char text[128];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

// Gives " name -" when there is no worst case. Otherwise the name is followed by the formatted
// value and plant, e.g. "worst e", 0.12345 and plant 7 give " worst e=0.12345 (plant 7)".
template <typename T> std::string WorstText(const char* name, const std::optional<Worst<T>>& worst, const char* format)
{
    if (!worst) return std::string(" ") + name + " -";
    return std::string(" ") + name +
        Format(format, static_cast<double>(worst->value), static_cast<long long>(worst->plant));
}

// One line per alfa: shares and worst cases with the plants that give them.
// The drawn plants' failures: by check the count, the probability and its
// 95 % Wilson interval, then the mean e.
std::string FailuresText(const BandFailures& f)
{
    // Nothing is added when there is no "any" estimate. When there is one, every check's estimate
    // is dereferenced, so they must be present together.
    if (!f.any) return {};
    // For example, 200 drawn gives "; failing of 200 drawn (95% Wilson):", followed by one "name
    // count p=… [low, high]" entry per check.
    std::string text = "; failing of " + std::to_string(f.drawn) + " drawn (95% Wilson):";
    const auto estimate = [&text](std::string_view name, const FailureEstimate& e, bool first) {
        text += std::string(first ? " " : ", ") + std::string(name) + " " + std::to_string(e.failures) +
            Format(" p=%.4g [%.4g, %.4g]", e.probability, e.low, e.high);
    };
    // The first check gets a leading space and every later one a comma, so the entries read as one
    // list ending with "any".
    for (std::size_t c = 0; c < kBandChecks.size(); ++c)
        estimate(kBandChecks[c].name, *f.checks[c], c == 0);
    estimate("any", *f.any, false);
    if (f.meanE) text += Format("; mean e=%.5f", *f.meanE);
    return text;
}

std::string AlfaLine(const BandAlfa& a)
{
    const BandSummary& s = a.summary;
    std::string line = Format("alfa=%.5f", static_cast<double>(a.alfa));
    // A design fault ends the line at once: with no controller designed there are no runs to
    // summarise.
    if (a.designFault) return line + " design fault: " + *a.designFault;
    line += " completed " + std::to_string(s.completed) + "/" + std::to_string(s.plants) + ", stable " +
        std::to_string(s.stable) + ", within u0 " + std::to_string(s.keptU0) + ";";
    line += WorstText("worst e", s.e, "=%.5f (plant %lld)");
    line += WorstText("worst max|u|", s.umax, "=%.3f (plant %lld)");
    line += WorstText("dominant pole", s.poleRe, " Re=%.4f (plant %lld)");
    line += WorstText("least damping", s.damping, "=%.4f (plant %lld)");
    line += WorstText("least PM", s.pm, "=%.2f deg (plant %lld)");
    line += WorstText("least GM", s.gm, "=%.3f (plant %lld)");
    return line + FailuresText(s.failures);
}

// One plant of a single alfa: its values and what its run and loop gave.
std::string PlantLine(const BandPlant& p, const PlantResult& r, float u0)
{
    // The five values print in the order Ku, a1, a2, tay1, tay2, which is the order of p.values.
    std::string line = "plant " + std::to_string(p.index) + " " + PlantKindName(p.kind) + " " +
        Format("Ku=%.6g a1=%.6g a2=%.6g tay1=%.6g tay2=%.6g:", static_cast<double>(p.values[0]),
            static_cast<double>(p.values[1]), static_cast<double>(p.values[2]), static_cast<double>(p.values[3]),
            static_cast<double>(p.values[4]));
    switch (r.status) {
    case PlantStatus::Completed:
        line += Format(" e=%.5f max|u|=%.3f", static_cast<double>(r.e), static_cast<double>(r.umax));
        // Whether the run stays within u0 is judged against the u0 passed in, which Describe takes
        // from the nominal values.
        line += r.KeepsU0(u0) ? " within u0" : " above u0";
        break;
    case PlantStatus::Diverged:
        line += " diverged";
        break;
    case PlantStatus::TimeStalled:
        line += " time stalled";
        break;
    case PlantStatus::Fault:
        line += " fault: " + r.fault;
        break;
    }
    // The pole and the damping come from the plant's model and print only when there is one. PM
    // and GM are printed separately, each only when present.
    if (r.hasModel) {
        line += r.stable ? "; stable" : "; unstable";
        // %+ always prints the sign of the imaginary part, e.g. "-1.2000+0.5000j" or
        // "-1.2000-0.5000j".
        line += Format(", dominant pole %.4f%+.4fj, damping %.4f", r.poleRe, r.poleIm, r.damping);
    }
    if (r.pm) line += Format(", PM %.2f deg", *r.pm);
    if (r.gm) line += Format(", GM %.3f", *r.gm);
    return line;
}

// Without a log on the host, every Describe line is dropped.
void Log(const ModelHost& host, const std::string& line)
{
    if (host.log != nullptr) host.log->AppendLine(line);
}

// "1 corner", "2 corners": a count with its noun in the right number.
std::string Counted(std::int64_t n, const char* one, const char* many)
{
    // Only exactly 1 takes the singular, so 0 gives "0 plants".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Logs a header built from all the plants, then one line per alfa. For a single alfa it adds one
// line per plant; for a range it adds the robust optimum. The header counts every plant of the
// band, but "computes" reports only this shard's.
void Describe(const ModelHost& host, const BandStudy& study, const BandPlants& plants, Shard shard, bool range)
{
    Log(host,
        "Band: " + Counted(plants.Varying(), "value varies", "values vary") + ", " +
            Counted(plants.Count(), "plant", "plants") + " (" + Counted(plants.Corners(), "corner", "corners") + ", " +
            std::to_string(plants.Samples()) + " inside), seed " + std::to_string(study.band.seed) + "; shard " +
            std::to_string(shard.index) + "/" + std::to_string(shard.count) + " computes " +
            std::to_string(study.plants.size()));
    for (const BandAlfa& a : study.alfas)
        Log(host, AlfaLine(a));
    if (!range) {
        // With one alfa, that alfa's results run in step with study.plants, index for index.
        for (std::size_t i = 0; i < study.plants.size(); ++i)
            Log(host, PlantLine(study.plants[i], study.alfas.front().results[i], study.nominal.u0));
        return;
    }
    // The robust optimum needs every plant, and one shard holds only part of them, so it waits for
    // the merge.
    if (shard.count > 1) {
        Log(host, "Robust optimum: merge the shards for it");
        return;
    }
    // The failure estimate is present only when plants were drawn. withinMaxFailure indexes the
    // alfa with the least mean e among those whose P(fail) is below maxFailure.
    if (study.alfas.front().summary.failures.any) {
        const double p = study.band.maxFailure;
        const std::optional<std::size_t> within = study.withinMaxFailure;
        Log(host,
            within ? Format("Least mean e=%.5f with P(fail)=%.4g below %.4g at alfa=%.5f",
                         *study.alfas[*within].summary.failures.meanE,
                         study.alfas[*within].summary.failures.any->probability, p,
                         static_cast<double>(study.alfas[*within].alfa))
                   : Format("No alfa with P(fail) below %.4g", p));
    }
    const SweepFindings& f = study.robust;
    // Without an improvement over the range, no alfa had every plant complete, so no worst case
    // can be compared.
    if (!f.improved) {
        Log(host, "Robust optimum not found: no alfa at which every plant completes");
        return;
    }
    Log(host,
        Format("Least worst-case e=%.5f at alfa*_band=%.3f", static_cast<double>(f.eBest),
            static_cast<double>(f.alfaBest)));
    // exceeded marks the alfa at which the worst-case max|u| first goes above u0.
    if (f.exceeded) {
        Log(host, Format("Worst-case max|u| first passes u0 at alfa**_band=%.3f", static_cast<double>(f.alfaU)));
    }
    // optimum indexes study.alfas; its designed coefficients are printed with the robust optimum.
    if (!study.optimum) return;
    const TControllerCoeffs& c = study.alfas[*study.optimum].coeffs;
    Log(host,
        Format(
            "Robust optimum alfa=%.5f worst e=%.5f", static_cast<double>(f.AlfaOpt()), static_cast<double>(f.EOpt())) +
            Format(" Ke=%.5f b2=%.10f b1=%.10f", static_cast<double>(c.Ke), static_cast<double>(c.b2),
                static_cast<double>(c.b1)));
}

// The most a shard may hold. A merge holds every shard whole, so a bound
// keeps a wrong file (a device, a huge one) from taking all the memory;
// a shard of a study far larger than any run here is still well below it.
constexpr std::int64_t kMaxShardBytes = std::int64_t{1} << 30;

// The whole of a shard file, or nothing with the reason. What is not a
// regular file (a FIFO, a device, a folder) is refused without waiting on it.
std::optional<std::string> ReadWhole(const std::string& path, std::string& why)
{
    // O_NONBLOCK keeps a FIFO with no writer from blocking the open, so it reaches the
    // regular-file check below and is refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    // Closes the descriptor on every return, including the early failures.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat status = {};
    if (fstat(fd, &status) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        why = "not a regular file";
        return std::nullopt;
    }
    // kMaxShardBytes >> 30 is 1, so the reason reads "larger than 1 GiB, …".
    const std::string tooLarge =
        "larger than " + std::to_string(kMaxShardBytes >> 30) + " GiB, more than a shard holds";
    // The size is checked before the reserve below, so a huge st_size never becomes an allocation.
    if (status.st_size > kMaxShardBytes) {
        why = tooLarge;
        return std::nullopt;
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A read cut short by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        // A read of 0 bytes is the end of the file; an empty file gives an empty text.
        if (got == 0) return text;
        // The file may grow while it is read.
        if (static_cast<std::int64_t>(text.size()) + got > kMaxShardBytes) {
            why = tooLarge;
            return std::nullopt;
        }
        // The running total is checked on each chunk, because the file can grow past its stat size
        // while it is read.
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// Says the findings of [Band]; false when they refuse the study (--strict).
bool SayBandFindings(const Options& options, const ModelHost& host)
{
    // The copy differs only in its settings observer, so LoadBand's findings go to heard and not
    // to the host's record. Under --strict they are errors and any finding refuses the study;
    // otherwise they are warnings.
    FindingList heard;
    ModelHost scratch = host;
    scratch.settings = &heard;
    LoadBand(scratch);
    for (const SettingsFinding& finding : heard.findings)
        Say((options.strict ? "error: " : "warning: ") + finding.text);
    return !options.strict || heard.findings.empty();
}

// The JSON, CSV and picture asked for; the first failure's status, or the study's.
int WriteOutputs(const Options& options, const ModelHost& host, const SettingsRecord& record,
    const TModelParams& params, const BandStudy& study, Shard shard, bool range,
    const std::optional<std::string>& error, int status)
{
    // status keeps the first nonzero code. A failure the study already set wins over any failed
    // output.
    if (options.json) {
        // The keys every command writes, then the study's own.
        JsonText json;
        WriteCommandJson(json, "band", host.settingsPath, record, params, error);
        // On error the JSON holds only the keys that every command writes.
        if (!error) WriteBandResult(json, study, shard, range);
        json.EndObject();
        const int written = Put(*options.json, json.Finish());
        if (written != 0 && status == 0) status = written;
    }
    // CSV and PNG need a study, so both are skipped when there is an error.
    if (options.csv && !error) {
        const int written = Put(*options.csv, BandCsv(study));
        if (written != 0 && status == 0) status = written;
    }
    if (options.png && !error) {
        std::string reason;
        const std::string png =
            RenderBandPng(BandCurvesOf(study, range), options.pngSize.value_or(DefaultChartSize()), reason);
        // An empty PNG means rendering failed: the reason is said and kExitCantCreate is returned
        // without writing the file.
        const int written = png.empty() ? kExitCantCreate : Put(*options.png, png);
        if (png.empty()) Say("Cannot write " + *options.png + ": " + reason);
        if (written != 0 && status == 0) status = written;
    }
    return status;
}

} // namespace

int RunBandCommand(const Options& options, ModelHost& host, SettingsRecord& record)
{
    // Refused findings end the command before anything is computed.
    if (!SayBandFindings(options, host)) return kExitFindings;
    // Without --shard the whole band is one shard, 0 of 1.
    const Shard shard{options.shard ? options.shard->first : 0, options.shard ? options.shard->second : 1};
    // An empty TEXT means the alfa range from the settings.
    const bool range = options.Text().empty();

    // Set before the study, so a SIGINT or SIGTERM during it arrives as the StopRequested handled
    // below.
    CatchStopSignals();
    TModelState state;
    BandStudy study;
    std::optional<std::string> error;
    int status = 0;
    try {
        std::vector<float> alfas;
        if (!range) {
            // Parsed first, but CalcParameters still runs, so its notice explains an unreadable
            // TEXT before the exit.
            const bool readable = ParseReal(options.Text(), host.decimalSeparator, true).has_value();
            CalcParameters(state, host, options.Text());
            if (!readable) return kExitBadAlfa; // the notice has said why
            alfas.push_back(state.alfaCur);
        } else {
            LoadSettings(state, host);
            // The plan is capped at kMaxAlfas and is empty when the range needs more; the study is
            // then refused rather than cut short.
            const auto planned = BandAlfas(state.params, kMaxAlfas);
            if (!planned) {
                Say("the alfa range has more than " + std::to_string(kMaxAlfas) + " alfas; the study is not run");
                return kExitFault;
            }
            // A step too small to move alfa stops the plan at the last alfa it reached; the study
            // still runs the alfas planned up to there.
            if (planned->stalled) {
                Say("alfastep no longer advances alfa after alfa=" + ShortestText(planned->alfas.back()) +
                    "; the study ends there, as the sweep does");
            }
            alfas = planned->alfas;
        }
        const TBand band = LoadBand(host);
        // Describe is given every plant, for its counts, while RunBandStudy gets only this shard's
        // share.
        const BandPlants plants(state.params, band);
        study = RunBandStudy(
            state.params, band, ShardPlants(plants, shard.index, shard.count), alfas, host, QuietRequirements(host));
        Describe(host, study, plants, shard, range);
        // With no alfa designed there is nothing studied: the command faults,
        // as the sweep and the band of one alfa do on the same settings.
        if (!study.alfas.empty() &&
            std::all_of(study.alfas.begin(), study.alfas.end(), [](const BandAlfa& a) { return a.designFault; })) {
            error = *study.alfas.front().designFault;
            WriteAll(STDERR_FILENO, *error + ".\n");
            status = kExitFault;
        }
    } catch (const ArithmeticFault& fault) {
        WriteAll(STDERR_FILENO, std::string(fault.what()) + ".\n");
        status = kExitFault;
        error = fault.what();
    } catch (const StopRequested& stop) {
        // Only SIGINT and SIGTERM are caught, so any other signal number is named SIGTERM.
        const char* name = stop.signal == SIGINT ? "SIGINT" : "SIGTERM";
        Say(std::string("stopped by ") + name + "; the band study writes no output");
        // The shell convention of 128 plus the signal, e.g. SIGINT (2) gives 130 and SIGTERM (15)
        // gives 143.
        return 128 + stop.signal;
    } catch (const OutputError& failure) {
        Say(failure.what());
        return failure.status();
    }

    // After an arithmetic fault the outputs are still written, and the JSON carries the error.
    return WriteOutputs(options, host, record, state.params, study, shard, range, error, status);
}

int RunMergeCommand(const Options& options)
{
    // Path and text pairs, kept in command-line order for the merge.
    std::vector<std::pair<std::string, std::string>> shards;
    for (const std::string& path : options.words) {
        std::string why;
        const auto text = ReadWhole(path, why);
        if (!text) {
            Say("cannot read " + path + ": " + why);
            // The first unreadable file stops the merge; the remaining files are not read.
            return kExitNoInput;
        }
        shards.emplace_back(path, *text);
    }
    std::optional<MergeError> error;
    const std::string merged = MergeBandShards(shards, error);
    if (error) {
        Say(error->text);
        // Unreadable shards exit as missing input; shards that do not belong together exit as
        // refused.
        return error->kind == MergeError::Kind::Unreadable ? kExitNoInput : kExitShardsRefused;
    }
    // Without --json the path "-" is used, which is stdout.
    return Put(options.json.value_or("-"), merged);
}

} // namespace modal::cli
