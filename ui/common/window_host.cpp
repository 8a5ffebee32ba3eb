/*
 * Implements the model's host interfaces for a Qt window. Log lines are appended to a text box,
 * and event pumping abandons a running command by throwing CommandAbandoned once a flag is set.
 * Notices become message boxes translated in the model's context. AlfaSeparatorHint builds a
 * message for alfa text typed with the other decimal separator.
 */
#include "ui/common/window_host.h"

#include <QString>

#include "model/core/number_text.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "ui/common/message_boxes.h"

namespace modal::ui {

void MemoLog::AppendLine(const std::string& line)
{
    m_memo.appendPlainText(QString::fromStdString(line));
    QScrollBar* bar = m_memo.verticalScrollBar();
    // Moving to the bar's maximum after the append keeps the newest line in view.
    bar->setValue(bar->maximum());
}

void WindowPump::PumpEvents()
{
    // Events are processed before the flags are read, so a close or a Stop click handled during
    // this very call stops the command at once.
    QCoreApplication::processEvents();
    if (m_windowClosed || m_stopRequested) {
        throw CommandAbandoned{};
    }
}

std::string AlfaSeparatorHint(const std::string& alfaText, const std::string& decimalSeparator)
{
    const std::string other = decimalSeparator == "," ? "." : ",";
    // A hint exists only when the text fails with the system separator and parses with the other
    // one. With separator "." and text " 3,7 ", every comma becomes a dot and the trim gives
    // "3.7".
    if (ParseReal(alfaText, decimalSeparator, true) || !ParseReal(alfaText, other, true)) return {};
    std::string rewritten;
    for (const char c : alfaText) {
        rewritten += std::string(1, c) == other ? decimalSeparator : std::string(1, c);
    }
    // Only spaces and tabs are trimmed; text of nothing but blanks becomes empty.
    const std::size_t first = rewritten.find_first_not_of(" \t");
    const std::size_t last = rewritten.find_last_not_of(" \t");
    rewritten = first == std::string::npos ? std::string() : rewritten.substr(first, last - first + 1);
    return QCoreApplication::translate(
        "modal::ui::SeparatorHintNotice", "Степень устойчивости пишется с десятичным разделителем «%1»: %2")
        .arg(QString::fromStdString(decimalSeparator), QString::fromStdString(rewritten))
        .toStdString();
}

void BoxNotice::ShowMessage(const std::string& text)
{
    // The model's notices are marked for translation in its context.
    ShowNoticeBox(&m_parent, QCoreApplication::translate(kShownTextContext, text.c_str()).toStdString());
}

} // namespace modal::ui
