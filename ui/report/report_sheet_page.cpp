#include <QString>
#include <QStringList>

#include "model/core/log_format.h"
#include "ui/report/report_pages.h"

namespace modal::ui::report_layout {

namespace {

// A value, or a line to write it on.
QString OrLine(const std::string& value)
{
    return value.empty() ? QStringLiteral("______________________________") : Q(value);
}

void SignOffTable(Pages& pages, const ReportSignOff& s)
{
    const QString sign = QStringLiteral("____________________");
    pages.Table({{QString(), QString(), T(text::kSignature)},
                    {T(text::kAuthor), OrLine(s.author), sign},
                    {T(text::kReviewer), OrLine(s.reviewer), sign},
                    {T(text::kRevision), OrLine(s.revision), QString()}},
        {30, 90, 60});
}

template <typename V>
QString Maybe(const std::optional<V>& value, const char* format)
{
    return value ? F(format, static_cast<double>(*value)) : T(text::kNoValue);
}

QString CandidateName(const std::string& id)
{
    if (id == "refined") return T(text::kCandidateRefined);
    return T(text::kCandidateOptimum);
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
        T(text::kColumnDamping)}};
    for (const ReportCandidate& c : data.candidates) {
        rows.push_back({CandidateName(c.id), F("%.5f", c.alfa), Maybe(c.e, "%.5f"), Maybe(c.umaxIdeal, "%.3f"),
            Maybe(c.umaxSimulated, "%.3f"), Maybe(c.pm, "%.2f"), Maybe(c.gmDb, "%.2f"), Maybe(c.damping, "%.3f")});
    }
    pages.Table(rows, {30, 20, 20, 24, 24, 18, 18, 18});
}

// The control law of the run with the chosen alfa's coefficients filled in.
void Controller(Pages& pages, const ReportData& data)
{
    pages.SubHeading(T(text::kControllerHeading));
    if (!data.alfaChosen) {
        pages.Line(T(text::kNoController));
        return;
    }
    const TControllerCoeffs& c = data.coeffs;
    pages.Line(T(text::kControllerLaw).arg(F("%.5f", data.alfa)));
    pages.MonoLine(QStringLiteral("u = %1·(1 − m4 − %2·m4′ − %3·m4″)")
                       .arg(F("%.5f", c.Ke), F("%.10f", c.b1), F("%.10f", c.b2)));
    pages.Line(T(text::kControllerTerms).arg(Q(ShortestText(data.params.dt))));
}

} // namespace

void SignOffSheet(Pages& pages, const ReportData& data)
{
    pages.Heading(T(text::kSheetHeading));
    SignOffTable(pages, data.signOff);
    pages.Line(T(text::kReadWith).arg(Q(data.locale), Q(data.decimalSeparator)));
    pages.PathLine(T(text::kAbsolutePath).arg(Q(data.settingsAbsolutePath)));
    CandidatesTable(pages, data);
    Controller(pages, data);
}

} // namespace modal::ui::report_layout
