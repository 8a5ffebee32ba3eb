/*
 * Formats the verdict as rich text: a bold summary line, then one line per requirement check,
 * joined by HTML line breaks.
 */
#include "ui/design_check/verdict_text.h"

#include <QStringList>

#include "model/core/log_format.h"
#include "ui/design_check/design_check_window.h"

namespace modal::ui {

namespace {

// A value of a check as a requirement is written: four significant digits.
QString Significant(std::optional<double> value)
{
    return value ? QString::fromStdString(SignificantText(*value, 4)) : QStringLiteral("—");
}

} // namespace

QString VerdictText(const Verdict& verdict)
{
    QStringList lines{verdict.pass ? DesignCheckWindow::tr("Требования: все выполнены ✓")
                                   : DesignCheckWindow::tr("Требования: не выполнены ✗")};
    for (const RequirementCheck& check : verdict.checks) {
        // Names equal to umax or ending in _max are upper limits, written with ≤; every other
        // check is a lower limit, written with ≥.
        const bool maximum = check.name == "umax" || check.name.ends_with("_max");
        QString line =
            DesignCheckWindow::tr("%1 %2: %3 %4 %5, запас %6")
                .arg(check.pass ? QStringLiteral("✓") : QStringLiteral("✗"), QString::fromStdString(check.name),
                    Significant(check.value), maximum ? QStringLiteral("≤") : QStringLiteral("≥"),
                    Significant(check.limit), Significant(check.slack));
        if (check.valueSimulated) line += DesignCheckWindow::tr(" (расчет %1)").arg(Significant(check.valueSimulated));
        // Escaped before the red span wraps it, so characters in names or values stay text, not
        // markup; the summary line is escaped last, then bolded.
        line = line.toHtmlEscaped();
        if (!check.pass) line = QStringLiteral("<span style=\"color:#ff0000\">%1</span>").arg(line);
        lines << line;
    }
    lines.front() = QStringLiteral("<b>%1</b>").arg(lines.front().toHtmlEscaped());
    return lines.join(QStringLiteral("<br>"));
}

} // namespace modal::ui
