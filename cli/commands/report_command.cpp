/*
 * Runs the report command: it builds a ReportRequest from the options, gathers the report data,
 * writes the log, says problems on stderr, then renders and writes the PDF and, with --json, a
 * JSON account of it. The order matters. The log is written first, so a refused stdout stops the
 * command before any output is touched. The problems set the status and the error text that the
 * JSON later carries. The PDF is rendered before the JSON because rendering fills in the figure
 * places the JSON reports. A failed PDF overrides an earlier fault status, while a failed JSON
 * write only counts when nothing failed before it.
 */
#include "cli/commands/report_command.h"

#include <unistd.h>

#include <algorithm>
#include <new>

#include "cli/json/band_json.h"
#include "cli/json/json_report.h"
#include "cli/json/json_text.h"
#include "cli/json/verdict_json.h"
#include "cli/output/exit_codes.h"
#include "cli/output/output.h"
#include "cli/output/png_module.h"
#include "cli/output/stop.h"
#include "model/report/report_data.h"

namespace modal::cli {

namespace {

// The band study's key figures, present only when the report holds one.
void BandJson(JsonText& json, const ReportBand& band)
{
    json.Key("band");
    json.BeginObject();
    json.Key("plants");
    json.Integer(band.plants);
    json.Key("at_alfa");
    // The alfa comes from band.atAlfa, which is dereferenced whenever a summary is present; whole
    // is false, so the plant count and share keys are left out.
    if (band.summary) {
        const BandSummary& s = *band.summary;
        json.BeginObject();
        json.Key("alfa");
        json.Float(band.atAlfa->alfa);
        WriteSummaryMembers(json, s, false);
        json.EndObject();
    } else {
        json.Null();
    }
    json.Key("robust");
    // The robust object is written only when a robust result exists and improved on the range;
    // otherwise "robust" is null.
    if (band.robust && band.robust->improved) {
        json.BeginObject();
        json.Key("alfa");
        json.Float(band.robust->AlfaOpt());
        json.Key("e");
        json.Float(band.robust->EOpt());
        // A pointer-to-member table writes the three coefficients in one loop. Each one is null
        // when robustCoeffs is absent, while alfa and e are still given.
        const struct {
            const char* key;
            float TControllerCoeffs::*field;
        } coeffs[] = {{"Ke", &TControllerCoeffs::Ke}, {"b2", &TControllerCoeffs::b2}, {"b1", &TControllerCoeffs::b1}};
        for (const auto& c : coeffs) {
            json.Key(c.key);
            if (band.robustCoeffs) {
                json.Float((*band.robustCoeffs).*c.field);
            } else {
                json.Null();
            }
        }
        json.EndObject();
    } else {
        json.Null();
    }
    json.EndObject();
}

// The chosen damping and its coefficients, null when none was chosen, and the design's index.
void ChosenValuesJson(JsonText& json, const ReportData& data)
{
    json.Key("alfa_text");
    if (data.alfaText) {
        json.String(*data.alfaText);
    } else {
        json.Null();
    }
    // One flag governs all four values, so with no alfa chosen all four are null even when
    // alfa_text is set.
    const bool chosen = data.alfaChosen;
    const struct {
        const char* key;
        float value;
    } values[] = {{"alfa", data.alfa}, {"Ke", data.coeffs.Ke}, {"b2", data.coeffs.b2}, {"b1", data.coeffs.b1}};
    for (const auto& value : values) {
        json.Key(value.key);
        if (chosen) {
            json.Float(value.value);
        } else {
            json.Null();
        }
    }
    json.Key("e");
    // e is only given when a design exists and its response ran to completion.
    if (data.design && data.design->response.completed) {
        json.Float(data.design->response.e);
    } else {
        json.Null();
    }
}

// One figure and where the PDF shows it; null when it was not written.
void FigureJson(JsonText& json, const std::string& figure, const std::vector<ReportFigurePlace>& places)
{
    json.BeginObject();
    json.Key("id");
    json.String(figure);
    // The first place with a matching id is used; a figure with no place gets a null page and a
    // null box.
    const auto place =
        std::find_if(places.begin(), places.end(), [&](const ReportFigurePlace& p) { return p.id == figure; });
    json.Key("page");
    if (place != places.end()) {
        json.Integer(place->page);
    } else {
        json.Null();
    }
    json.Key("box_mm");
    if (place != places.end()) {
        json.BeginArray();
        // The box is written as [x, y, width, height].
        for (const double v : {place->x, place->y, place->width, place->height})
            json.Double(v);
        json.EndArray();
    } else {
        json.Null();
    }
    json.EndObject();
}

void SectionsJson(JsonText& json, const ReportData& data, const std::vector<ReportFigurePlace>& places)
{
    json.Key("sections");
    json.BeginArray();
    // Each section lists its figure ids, and each figure is then looked up in places.
    for (const ReportSection& section : ReportSections(data)) {
        json.BeginObject();
        json.Key("id");
        json.String(section.id);
        json.Key("figures");
        json.BeginArray();
        for (const std::string& figure : section.figures)
            FigureJson(json, figure, places);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
}

void FaultsJson(JsonText& json, const std::vector<ReportFault>& faults)
{
    json.Key("faults");
    json.BeginArray();
    for (const ReportFault& fault : faults) {
        json.BeginObject();
        json.Key("part");
        json.String(fault.part);
        json.Key("message");
        json.String(fault.message);
        json.EndObject();
    }
    json.EndArray();
}

std::string ReportJson(const ReportData& data, const std::vector<ReportFigurePlace>& places, const Options& options,
    const ModelHost& host, const SettingsRecord& record, const std::optional<std::string>& error)
{
    JsonText json;
    WriteCommandJson(json, "report", host.settingsPath, record, data.params, error);
    json.Key("pdf");
    // options.pdf is dereferenced without a check, as are the other uses in this file.
    json.String(*options.pdf);
    ChosenValuesJson(json, data);
    // The verdict at the chosen alfa, as the response command writes it, and the sweep's recommendation.
    json.Key("requirements");
    if (data.verdict)
        WriteVerdict(json, *data.verdict);
    else
        json.Null();
    json.Key("recommended");
    if (data.recommendation) {
        json.BeginObject();
        WriteRecommendation(json, *data.recommendation);
        json.EndObject();
    } else {
        json.Null();
    }
    SectionsJson(json, data, places);
    // Unlike the other keys, "band" is left out entirely rather than written as null when there is
    // no band study.
    if (data.band) BandJson(json, *data.band);
    FaultsJson(json, data.faults);
    // This closes the top-level object that WriteCommandJson leaves open.
    json.EndObject();
    return json.Finish();
}

// The log as the window shows it, where the other commands write theirs. False when stdout
// refused it; the outputs are then left alone.
bool WriteReportLog(const ReportData& data, const Options& options)
{
    // When the PDF or JSON goes to stdout, the log goes to stderr so it does not mix into the data
    // stream.
    const bool dataOnStdout = IsStdout(*options.pdf) || (options.json && IsStdout(*options.json));
    const int logFd = dataOnStdout ? STDERR_FILENO : STDOUT_FILENO;
    std::string log;
    for (const std::string& line : data.log)
        log += line + "\n";
    for (const std::string& line : data.alfaLog)
        log += line + "\n";
    // A failed write to stderr is ignored; only a refused stdout stops the command. For example,
    // with the PDF on stdout the log goes to stderr, and this returns true even if that write
    // fails.
    if (const int error = WriteAll(logFd, log); error != 0 && logFd == STDOUT_FILENO) {
        Say("Cannot write to stdout; the outputs are left as they were");
        return false;
    }
    return true;
}

// Tells the refused damping and the failed parts on stderr; the status and error of the first.
int SayReportProblems(const ReportData& data, std::optional<std::string>& error)
{
    // Every notice and fault is printed, but only the first sets the status and error. For
    // example, a notice plus two faults prints three lines, and the status is kExitBadAlfa with
    // the notice as the error.
    int status = 0;
    if (data.alfaNotice) {
        WriteAll(STDERR_FILENO, *data.alfaNotice + "\n");
        status = kExitBadAlfa;
        error = data.alfaNotice;
    }
    for (const ReportFault& fault : data.faults) {
        WriteAll(STDERR_FILENO, fault.message + ".\n");
        if (status == 0) {
            status = kExitFault;
            error = fault.message;
        }
    }
    return status;
}

} // namespace

int RunReportCommand(const Options& options, const ModelHost& host, const SettingsRecord& record)
{
    // The renderer is checked before gathering, so an unusable renderer costs no work.
    if (std::string why; !CanRenderReportPdf(why)) {
        Say("Cannot write " + *options.pdf + ": " + why);
        return kExitCantCreate;
    }
    ReportRequest request;
    request.host = host;
    // Empty text leaves alfaText unset rather than setting it to an empty string.
    if (!options.Text().empty()) request.alfaText = options.Text();
    request.madeAt = ReportTime();
    request.signOff = {options.author.value_or(""), options.reviewer.value_or(""), options.revision.value_or("")};
    // Sampling is set up only with --ts, and *options.filter is read then; prewarp defaults to 0
    // when it is not given.
    if (options.ts) {
        SampledSetup& sampling = request.sampling.emplace();
        sampling.ts = *options.ts;
        sampling.filter = *options.filter;
        sampling.delay = options.delay;
        sampling.prewarp = options.prewarp.value_or(0);
    }
    if (const auto note = ReportTimeNote()) Say("note: " + *note);
    ReportData data;
    // Only std::bad_alloc while gathering is turned into an exit status; other exceptions pass on.
    try {
        data = GatherReport(request);
    } catch (const std::bad_alloc&) {
        Say("out of memory; --pdf " + *options.pdf + " not written");
        return kExitOutOfMemory;
    }

    if (!WriteReportLog(data, options)) return kExitIoError;

    std::optional<std::string> error;
    int status = SayReportProblems(data, error);

    // This is registered before rendering and Put, so a signal during writing can clear the
    // temporary file.
    RemoveTemporaryFileOnSignals();
    std::string reason;
    std::vector<ReportFigurePlace> places;
    // Rendering fills places, which SectionsJson later uses for pages and boxes; an empty PDF
    // means failure, with reason set.
    const std::string pdf = RenderReportPdf(data, places, reason);
    if (pdf.empty()) {
        Say("Cannot write " + *options.pdf + ": " + reason);
        status = kExitCantCreate;
    } else if (const int written = Put(*options.pdf, pdf); written != 0) {
        status = written;
    }
    if (options.json) {
        const int written = Put(*options.json, ReportJson(data, places, options, host, record, error));
        // A JSON write failure becomes the status only when no earlier step set one.
        if (written != 0 && status == 0) status = written;
    }
    return status;
}

} // namespace modal::cli
