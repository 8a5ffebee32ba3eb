/*
 * Lays out the sign-off sheet that opens the report: a signature table, how the settings were
 * read, the requirements checked at the chosen alfa, the candidates with the recommended one, and
 * the control law to implement. SignOffSheet calls these parts in that order on the shared Pages
 * cursor, and each part reads only ReportData. Missing numbers print as the no-value text, and
 * empty names print as blank lines to fill in by hand.
 */
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "model/core/log_format.h"
#include "model/settings/settings_keys.h"
#include "ui/report/report_pages.h"

namespace modal::ui::report_layout {

namespace {

// A value, or a line to write it on.
QString OrLine(const std::string& value)
{
    // An empty value leaves a blank line to be filled in on paper.
    return value.empty() ? QStringLiteral("______________________________") : Q(value);
}

void SignOffTable(Pages& pages, const ReportSignOff& s)
{
    const QString sign = QStringLiteral("____________________");
    // The first row is the header, so Table bolds and rules it; it labels only the signature
    // column. The revision row gets no signature cell, and the columns span the full 180 mm.
    pages.Table(
        {{QString(), QString(), T(text::kSignature)}, {T(text::kAuthor), OrLine(s.author), sign},
            {T(text::kReviewer), OrLine(s.reviewer), sign}, {T(text::kRevision), OrLine(s.revision), QString()}},
        {30, 90, 60});
}

template <typename V> QString Maybe(const std::optional<V>& value, const char* format)
{
    // Any numeric optional is widened to double for F; an empty one prints the no-value text.
    return value ? F(format, static_cast<double>(*value)) : T(text::kNoValue);
}

QString CandidateName(const std::string& id)
{
    if (id == "refined") return T(text::kCandidateRefined);
    if (id == "chosen") return T(text::kCandidateChosen);
    if (id == "recommended") return T(text::kCandidateRecommended);
    if (id == "band") return T(text::kCandidateBand);
    // Any other id, the optimum's included, is named as the optimum.
    return T(text::kCandidateOptimum);
}

// Four significant digits, as a requirement is written.
QString Significant(std::optional<double> value)
{
    return value ? Q(SignificantText(*value, 4)) : T(text::kNoValue);
}

QString Mark(bool pass)
{
    return pass ? QStringLiteral("✓") : QStringLiteral("✗");
}

// The candidate at the report's chosen alfa: the alfa of TEXT, else the optimum.
const ReportCandidate* ChosenCandidate(const ReportData& data)
{
    // With an alfa text the candidate with id chosen is looked for, else optimum; when none
    // matches, the requirements are left out.
    const std::string id = data.alfaText ? "chosen" : "optimum";
    for (const ReportCandidate& c : data.candidates) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

// A requirement's name as the settings file writes it, with its unit.
QString RequirementName(const std::string& name)
{
    if (name == "umax") return T(text::kUmaxRequirement);
    const std::size_t row = SettingIndex(kRequirementKeys, name);
    // Names not found among the requirement keys, or having an empty unit, are written bare; the
    // unit is translated in the parameters dialog's context.
    if (row == kRequirementKeys.size() || *kRequirementKeys[row].unit == '\0') return Q(name);
    return Q(name) + QStringLiteral(", ") +
        QCoreApplication::translate("modal::ui::ParametersDialog", kRequirementKeys[row].unit);
}

// The requirements and the verdict at the chosen alfa, check by check.
void Requirements(Pages& pages, const ReportData& data)
{
    const ReportCandidate* chosen = ChosenCandidate(data);
    if (chosen == nullptr) return;
    pages.SubHeading(T(text::kRequirementsHeading).arg(F("%.5f", chosen->alfa)));
    // The none line does not end the part: the table of whatever checks the verdict holds still
    // follows it.
    if (!data.requirements.Any()) pages.Line(T(text::kRequirementsNone));
    QVector<QStringList> rows{{T(text::kColumnRequirement), T(text::kColumnLimit), T(text::kColumnActual),
        T(text::kColumnSlack), T(text::kColumnVerdict)}};
    QStringList failed;
    for (const RequirementCheck& check : chosen->verdict.checks) {
        rows.push_back({RequirementName(check.name), Significant(check.limit), Significant(check.value),
            Significant(check.slack), Mark(check.pass)});
        // Failed checks are named in the verdict line by their raw names.
        if (!check.pass) failed << Q(check.name);
    }
    pages.Table(rows, {62, 28, 28, 28, 20});
    pages.Line(chosen->verdict.pass
            ? T(text::kVerdictPass).arg(F("%.5f", chosen->alfa))
            : T(text::kVerdictFail).arg(F("%.5f", chosen->alfa), failed.join(QStringLiteral(", "))));
}

void CandidatesTable(Pages& pages, const ReportData& data)
{
    pages.SubHeading(T(text::kCandidatesHeading));
    if (data.candidates.empty()) {
        pages.Line(T(text::kNoCandidates));
        return;
    }
    QVector<QStringList> rows{{T(text::kColumnCandidate), QStringLiteral("alfa"), QStringLiteral("e"),
        T(text::kColumnUIdeal), T(text::kColumnUSimulated), T(text::kColumnPm), T(text::kColumnGm),
        T(text::kColumnDamping), T(text::kColumnVerdict)}};
    for (const ReportCandidate& c : data.candidates) {
        rows.push_back({CandidateName(c.id), F("%.5f", c.alfa), Maybe(c.e, "%.5f"), Maybe(c.umaxIdeal, "%.3f"),
            Maybe(c.umaxSimulated, "%.3f"), Maybe(c.pm, "%.2f"), Maybe(c.gmDb, "%.2f"), Maybe(c.damping, "%.3f"),
            Mark(c.verdict.pass)});
    }
    // The nine columns take 172 mm of the 180 mm width.
    pages.Table(rows, {29, 17, 17, 26, 26, 15, 15, 15, 12});
    const std::optional<std::size_t> recommended = RecommendedCandidate(data.candidates);
    if (recommended) {
        const ReportCandidate& c = data.candidates[*recommended];
        pages.Line(T(text::kRecommend).arg(CandidateName(c.id), F("%.5f", c.alfa)));
    } else {
        pages.Line(T(text::kRecommendNone));
    }
}

// The control law of the run with the numbers of the recommended candidate,
// or of the chosen alfa when none is recommended.
void Controller(Pages& pages, const ReportData& data)
{
    pages.SubHeading(T(text::kControllerHeading));
    const std::optional<std::size_t> recommended = RecommendedCandidate(data.candidates);
    // With neither a recommended candidate nor a chosen alfa, there is no law to give.
    if (!recommended && !data.alfaChosen) {
        pages.Line(T(text::kNoController));
        return;
    }
    const float alfa = recommended ? data.candidates[*recommended].alfa : data.alfa;
    // The coefficients come from the same source as the alfa, so the two stay paired.
    const TControllerCoeffs& c = recommended ? data.candidates[*recommended].coeffs : data.coeffs;
    pages.Line(T(text::kControllerLaw).arg(F("%.5f", alfa)));
    pages.Line(
        QStringLiteral("u = %1·(1 − m4 − %2·m4′ − %3·m4″)").arg(F("%.5f", c.Ke), F("%.10f", c.b1), F("%.10f", c.b2)));
    pages.Line(T(text::kControllerTerms).arg(Q(ShortestText(data.params.dt))));
}

} // namespace

void SignOffSheet(Pages& pages, const ReportData& data)
{
    pages.Heading(T(text::kSheetHeading));
    SignOffTable(pages, data.signOff);
    pages.Line(T(text::kReadWith).arg(Q(data.locale), Q(data.decimalSeparator)));
    pages.PathLine(T(text::kAbsolutePath).arg(Q(data.settingsAbsolutePath)));
    Requirements(pages, data);
    CandidatesTable(pages, data);
    Controller(pages, data);
}

} // namespace modal::ui::report_layout
