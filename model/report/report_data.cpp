/*
 * Gathers everything a report shows by running the model's commands again against one copy of the
 * settings file. GatherReport loads the values through a capturing observer, then reads the
 * requirements, runs the sweep and judges it. It then checks the chosen alfa's design and studies
 * the real loop, the implementation, the alfa view and the band, each step filling ReportData.
 * After the load, a faulting step records an ArithmeticFault under its part's name and the
 * gathering continues; a failing load ends it early. The capture classes turn the host's sinks
 * (log, results, progress, notice, settings) into ReportData fields. ReportTime and ReportTimeNote
 * read the report's date from SOURCE_DATE_EPOCH, and ReportSections lists the sections and figures
 * the gathered data supports.
 */
#include "model/report/report_data.h"

#include "model/settings/profile_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/core/sha256.h"
#include "model/core/study_limits.h"
#include "model/core/version.h"
#include "model/real_loop/real_loop_settings.h"
#include "model/settings/settings.h"
#include "model/settings/settings_keys.h"
#include "model/sweep/commands.h"
#include "model/sweep/refine_ahead.h"
#include "model/sweep/sweep_study.h"
#include "model/verdict/design_verdict.h"
#include "model/verdict/requirements.h"

namespace modal {

namespace {

class LogCapture : public LogSink {
public:
    explicit LogCapture(std::vector<std::string>& lines) : m_lines(lines) { }
    void AppendLine(const std::string& line) override { m_lines.push_back(line); }

private:
    std::vector<std::string>& m_lines;
};

// The sweep's completed runs, the points its chart shows.
class PointCapture : public SweepResultSink {
public:
    explicit PointCapture(std::vector<ReportPoint>& points) : m_points(points) { }
    void SweepBegun() override { m_points.clear(); }
    void RunTaken(const SweepRunResult& run) override
    {
        // Only completed runs become points, so the chart and JudgeSweep see no unfinished run.
        if (run.completed) m_points.push_back({run.alfa, run.e, run.umax, run.u0});
    }

private:
    std::vector<ReportPoint>& m_points;
};

// The sweep's findings, its progress passed on to the caller's, if any.
class FindingsCapture : public SweepProgress {
public:
    explicit FindingsCapture(SweepProgress* next) : m_next(next) { }
    void SweepStarted(std::int64_t runsPlanned, std::int64_t stepsPerRun) override
    {
        if (m_next != nullptr) m_next->SweepStarted(runsPlanned, stepsPerRun);
    }
    void RunDone(float alfa, std::int64_t runsDone) override
    {
        if (m_next != nullptr) m_next->RunDone(alfa, runsDone);
    }
    void SweepEnded(const SweepFindings& findings) override
    {
        // The findings are kept before forwarding, so they are recorded even when the caller gave
        // no progress.
        this->findings = findings;
        if (m_next != nullptr) m_next->SweepEnded(findings);
    }
    std::optional<SweepFindings> findings;

private:
    SweepProgress* m_next;
};

class NoticeCapture : public UserNotice {
public:
    void ShowMessage(const std::string& text) override { shown = text; }
    std::optional<std::string> shown;
};

class SettingsCapture : public SettingsObserver {
public:
    explicit SettingsCapture(ReportData& data) : m_data(data) { }
    void SettingsFileRead(const std::string&, bool found) override
    {
        // A new read of the file clears what an earlier read collected, so parameters and findings
        // describe the last read only.
        m_data.settingsFound = found;
        m_data.findings.clear();
        m_data.parameters.clear();
    }
    void ValueRead(std::string_view section, std::string_view key, ValueOrigin origin) override
    {
        // The value is left empty here; LoadValues fills it from the stored parameters once the
        // load is over.
        m_data.parameters.push_back({std::string(section), std::string(key), std::string(), origin});
    }
    void Finding(const SettingsFinding& finding) override { m_data.findings.push_back(finding); }

private:
    ReportData& m_data;
};

// The findings of a load, and nothing else it says.
class FindingsOnly : public SettingsObserver {
public:
    explicit FindingsOnly(std::vector<SettingsFinding>& findings) : m_findings(findings) { }
    void SettingsFileRead(const std::string&, bool) override { }
    void ValueRead(std::string_view, std::string_view, ValueOrigin) override { }
    void Finding(const SettingsFinding& finding) override { m_findings.push_back(finding); }

private:
    std::vector<SettingsFinding>& m_findings;
};

// The stored value of the key, as the shortest text that reads back to it.
std::string StoredText(const TModelParams& p, std::string_view section, std::string_view key)
{
    for (const SettingKey& k : kSettingKeys) {
        if (section != k.section || key != k.key) continue;
        // Integer keys are printed through whole, real ones as the shortest text that reads back
        // the same. A key not in kSettingKeys gives empty text.
        return k.whole != nullptr ? std::to_string(p.*k.whole) : ShortestText(p.*k.real);
    }
    return {};
}

// The file's bytes, for its digest; empty when it cannot be read.
std::optional<std::string> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checking bad() after the read catches a failure partway through, so a partial file is not
    // digested.
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::string HostName()
{
    char name[256] = {};
    // One byte is held back and the array is zeroed, so the name stays terminated even if it is
    // cut short.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

void RecordFault(ReportData& data, const char* part, const ArithmeticFault& fault)
{
    data.faults.push_back({part, fault.what()});
}

// The sweep as the window runs it, its log and points kept.
void Sweep(ReportData& data, const ModelHost& base)
{
    // The host is copied so that the capturing sinks and the RefineAhead live only for this sweep
    // and the caller's host is untouched.
    ModelHost host = base;
    RefineAhead refineAhead;
    host.refineAhead = &refineAhead;
    LogCapture log(data.log);
    PointCapture plot(data.points);
    // The caller's progress still sees the sweep, forwarded by FindingsCapture.
    FindingsCapture progress(base.progress);
    host.log = &log;
    host.results = &plot;
    host.progress = &progress;
    TModelState state;
    try {
        BuildChart(state, host);
        data.swept = true;
    } catch (const ArithmeticFault& fault) {
        RecordFault(data, "sweep", fault);
        // A faulted sweep leaves swept false, so JudgeSweep does nothing.
        return;
    }
    data.sweepFindings = progress.findings;
    if (!progress.findings) return;
    // CompleteSweep refines the limit after the sweep; its fault is recorded while the refined
    // result and the rest of the sweep's results are kept.
    const SweepStudy study = CompleteSweep(host.refineAhead, data.params, *progress.findings);
    data.refined = study.refined;
    if (study.fault) RecordFault(data, "sweep", *study.fault);
    if (progress.findings->improved) {
        // The report leaves the coefficients set for the optimum.
        data.alfaChosen = true;
        data.alfa = progress.findings->AlfaOpt();
        data.coeffs = state.coeffs;
    }
}

// The alfa of TEXT, as the single-alfa command reads it.
void ChooseAlfa(ReportData& data, const ModelHost& base, const std::string& text)
{
    // The flag is reset first, so a rejected text does not leave the sweep's optimum as the chosen
    // alfa.
    data.alfaChosen = false;
    ModelHost host = base;
    LogCapture log(data.alfaLog);
    NoticeCapture notice;
    host.log = &log;
    host.notice = &notice;
    TModelState state;
    try {
        CalcParameters(state, host, text);
    } catch (const ArithmeticFault& fault) {
        RecordFault(data, "alfa", fault);
        return;
    }
    // A notice means CalcParameters refused the text. Its message is kept and no alfa is chosen.
    if (notice.shown) {
        data.alfaNotice = notice.shown;
        return;
    }
    data.alfaChosen = true;
    data.alfa = state.alfaCur;
    data.coeffs = state.coeffs;
}

void CheckChosenAlfa(ReportData& data)
{
    try {
        data.design = CheckDesign(data.params, data.alfa);
    } catch (const ArithmeticFault& fault) {
        RecordFault(data, "response", fault);
        return;
    }
    // A loop fault is recorded, but the design stays and is still judged.
    if (data.design->loopFault) RecordFault(data, "loop", *data.design->loopFault);
    data.verdict = JudgeCheckedDesign(data.params, *data.design, data.requirements);
}

// The chosen design in the real loop, when the settings give [RealLoop];
// its findings join the file's.
void StudyChosenRealLoop(ReportData& data, const ModelHost& base)
{
    FindingsOnly findings(data.findings);
    ModelHost observed = base;
    observed.settings = &findings;
    // [RealLoop] is loaded before the checks so that its findings join the report even when no
    // real loop is studied.
    const TRealLoopSettings settings = LoadRealLoop(observed);
    // The real loop is studied only when a [RealLoop] key is given and the checked response
    // completed; that response's steps set the loop's grid.
    if (!settings.Given() || !data.design || !data.design->response.completed) return;
    const TResponse& r = data.design->response;
    data.realLoop = StudyRealLoop(data.params, r.coeffs, settings.loop, r.steps);
}

// The requirements, their findings joining the file's, and the sweep's
// recommendation over its completed runs.
void JudgeSweep(ReportData& data)
{
    if (!data.swept) return;
    std::vector<SweepRunResult> runs;
    for (const ReportPoint& point : data.points)
        runs.push_back({point.alfa, point.e, point.umax, point.u0, true});
    data.recommendation = RecommendAlfa(data.params, runs, data.requirements);
}

// The band study when [Band] sets a tolerance: the chosen alfa's controller
// on every plant, and the range with its robust optimum.
void StudyBand(ReportData& data, const ModelHost& base)
{
    // [Band]'s findings join the file's: a tolerance that does not read is said.
    FindingsOnly findings(data.findings);
    ModelHost observed = base;
    observed.settings = &findings;
    const TBand band = LoadBand(observed);
    // With no positive tolerance there is no band study, and data.band stays empty.
    if (std::none_of(band.tolerance.begin(), band.tolerance.end(), [](float t) { return t > 0; })) return;
    ModelHost host = base;
    ReportBand& out = data.band.emplace();
    out.band = band;
    const BandPlants plants(data.params, band);
    out.plants = plants.Count();
    out.varying = plants.Varying();
    try {
        // All plants go into one shard: shard 0 of 1.
        std::vector<BandPlant> all = ShardPlants(plants, 0, 1);
        if (data.alfaChosen) {
            out.atAlfa = RunBandStudy(data.params, band, all, {data.alfa}, host, data.requirements).alfas.front();
            // The summary is shown only when the design at the chosen alfa did not fault.
            if (!out.atAlfa->designFault) out.summary = out.atAlfa->summary;
        }
        const std::optional<BandRange> range = BandAlfas(data.params, kMaxAlfas);
        // More alfas than kMaxAlfas give no range; rangeTooLong records it and the range study is
        // skipped.
        if (!range) {
            out.rangeTooLong = true;
            return;
        }
        out.stalled = range->stalled;
        // all is moved only here, after the chosen alfa's study has used it.
        const BandStudy study = RunBandStudy(data.params, band, std::move(all), range->alfas, host, data.requirements);
        out.curves = BandCurvesOf(study, true);
        out.robust = study.robust;
        if (study.recommended) out.alfaRecommended = study.alfas[*study.recommended].alfa;
        if (study.optimum) {
            out.robustCoeffs = study.alfas[*study.optimum].coeffs;
            out.robustFailures = study.alfas[*study.optimum].summary.failures;
        }
        if (study.withinMaxFailure) {
            out.alfaMaxFailure = study.alfas[*study.withinMaxFailure].alfa;
            out.meanEMaxFailure = study.alfas[*study.withinMaxFailure].summary.failures.meanE;
        }
    } catch (const ArithmeticFault& fault) {
        RecordFault(data, "band", fault);
    }
}

// The values, their origins and the findings, from a load that logs
// nothing; false when the load faulted.
bool LoadValues(ReportData& data, const ModelHost& host)
{
    SettingsCapture observer(data);
    ModelHost observed = host;
    observed.settings = &observer;
    TModelState state;
    bool loaded = false;
    try {
        LoadSettings(state, observed);
        loaded = true;
    } catch (const ArithmeticFault& fault) {
        RecordFault(data, "settings", fault);
    }
    // The params are taken even after a fault, as far as the load got.
    data.params = state.params;
    // The values are filled from the params as stored, so they show what the model uses rather
    // than the file's text.
    for (ReportParameter& parameter : data.parameters)
        parameter.value = StoredText(data.params, parameter.section, parameter.key);
    return loaded;
}

} // namespace

ReportData GatherReport(const ReportRequest& request)
{
    ReportData data;
    data.version = kVersion;
    data.hostName = HostName();
    data.madeAt = request.madeAt;
    data.settingsPath = request.host.settingsPath;
    data.signOff = request.signOff;
    data.settingsAbsolutePath = AbsoluteSettingsPath(request.host.settingsPath);
    data.locale = NumericLocaleName();
    data.decimalSeparator = request.host.decimalSeparator;

    // Every part reads the same contents of the file, whatever happens to it meanwhile.
    ModelHost host = request.host;
    // The caller's sinks are cleared so the gathering writes nothing to them; each step installs
    // its own captures.
    host.log = nullptr;
    host.results = nullptr;
    host.notice = nullptr;
    host.settings = nullptr;
    std::optional<ProfileFile> ownFile;
    // When no file is given, one is opened here and shared by every step; ownFile keeps it alive
    // until GatherReport returns.
    if (host.settingsFile == nullptr) host.settingsFile = &ownFile.emplace(host.settingsPath);
    if (host.settingsFile->found()) {
        // The digest is of the bytes on disk, read separately from the ProfileFile; a read failure
        // leaves no digest.
        if (const auto bytes = FileBytes(host.settingsPath)) data.settingsSha256 = Sha256Hex(*bytes);
    }

    if (!LoadValues(data, host)) {
        // The sweep meets the fault of the load again; its log shows the lines before it.
        ModelHost logged = host;
        LogCapture log(data.log);
        logged.log = &log;
        TModelState state;
        try {
            // The load's fault is met again only to fill the log with the lines before it.
            BuildChart(state, logged);
        } catch (const ArithmeticFault&) {
            // Recorded once, as the settings' fault.
        }
        return data;
    }
    {
        FindingsOnly findings(data.findings);
        ModelHost observed = host;
        observed.settings = &findings;
        data.requirements = LoadRequirements(observed);
    }
    Sweep(data, host);
    JudgeSweep(data);

    if (request.alfaText) {
        data.alfaText = request.alfaText;
        ChooseAlfa(data, host, *request.alfaText);
    }
    // The design is checked only for a chosen alfa: the sweep's optimum, or the one given as text
    // if it was accepted.
    if (data.alfaChosen) CheckChosenAlfa(data);
    // The real loop needs data.design, so it comes after the design check.
    StudyChosenRealLoop(data, host);
    if (request.sampling) StudyImplementation(data, *request.sampling);
    try {
        data.alfaView = ComputeAlfaView(data.params);
    } catch (const ArithmeticFault& fault) {
        RecordFault(data, "alfa_view", fault);
    }
    StudyBand(data, host);
    data.candidates = GatherCandidates(data);
    return data;
}

namespace {

// 9999-12-31 23:59:59 UTC: a PDF date, like the date line, has four digits
// for the year.
constexpr std::int64_t kLastReportTime = 253402300799;

struct ReportClock {
    std::int64_t seconds = 0;
    std::optional<std::string> note;
};

ReportClock ReadReportClock()
{
    const char* text = std::getenv("SOURCE_DATE_EPOCH");
    // An unset or empty variable dates the report now, with no note.
    if (text == nullptr || *text == '\0') return {static_cast<std::int64_t>(std::time(nullptr)), std::nullopt};
    char* end = nullptr;
    // errno is cleared so that ERANGE afterwards can only come from this strtoll.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    const std::string given = std::string("SOURCE_DATE_EPOCH=") + text;
    // A positive overflow, or a whole number past kLastReportTime, is clamped to kLastReportTime
    // with a note giving the clamped date.
    if ((errno == ERANGE && value > 0) || (errno == 0 && *end == '\0' && value > kLastReportTime)) {
        return {
            kLastReportTime, given + " is after the year 9999; the report is dated " + ReportTimeText(kLastReportTime)};
    }
    // Only a complete, non-negative number is taken as it stands; anything else, such as 12abc or
    // -5, dates the report now with a note.
    if (errno == 0 && *end == '\0' && value >= 0) return {value, std::nullopt};
    return {static_cast<std::int64_t>(std::time(nullptr)),
        given + " is not a whole number of seconds since 1970; the report is dated now"};
}

} // namespace

std::int64_t ReportTime()
{
    // Each call reads the environment again, so ReportTime and ReportTimeNote agree only while the
    // variable stays the same.
    return ReadReportClock().seconds;
}

std::optional<std::string> ReportTimeNote()
{
    return ReadReportClock().note;
}

std::string ReportTimeText(std::int64_t secondsSinceEpoch)
{
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    // A time gmtime_r cannot convert gives empty text.
    if (gmtime_r(&time, &utc) == nullptr) return {};
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::vector<ReportSection> ReportSections(const ReportData& data)
{
    std::vector<ReportSection> sections;
    sections.push_back({"title", {}});
    sections.push_back({"sign_off", {}});
    sections.push_back({"settings", {}});
    // The faults section appears only when some part faulted; the sweep's chart appears only when
    // there are points.
    if (!data.faults.empty()) sections.push_back({"faults", {}});
    sections.push_back(
        {"sweep", data.points.empty() ? std::vector<std::string>{} : std::vector<std::string>{"sweep_chart"}});
    sections.push_back({"log", {}});
    sections.push_back({"alfa", {}}); // says so when no alfa was chosen
    if (data.design) {
        std::vector<std::string> figures{"response_chart", "pole_map", "pole_map_slow"};
        // The Bode and Nyquist figures need the design's frequency curve.
        if (!data.design->curve.w.empty()) {
            figures.push_back("bode_magnitude");
            figures.push_back("bode_phase");
            figures.push_back("nyquist");
        }
        sections.push_back({"design_check", figures});
    }
    if (data.realLoop) {
        // A real loop with a problem keeps its section for the reason but has no figures.
        sections.push_back({"real_loop", data.realLoop->problem
                ? std::vector<std::string>{}
                : std::vector<std::string>{"real_loop_response", "real_loop_sensitivity"}});
    }
    if (data.implementation) sections.push_back({"implementation", ImplementationFigures(data)});
    if (data.alfaView && !data.alfaView->points.empty()) {
        sections.push_back({"alfa_view", {"pole_locus", "margins_over_alfa"}});
    }
    if (data.band) {
        sections.push_back({"band",
            data.band->curves.points.empty() ? std::vector<std::string>{} : std::vector<std::string>{"band_chart"}});
    }
    return sections;
}

} // namespace modal
