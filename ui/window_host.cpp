/*
 * Qt pieces for a running command: a log kept scrolled to its newest line, an event pump that can
 * abandon the command, and notice boxes over the parent.
 */
#include "ui/window_host.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QString>

#include "ui/message_boxes.h"

namespace modal::ui {

void MemoLog::AppendLine(const std::string& line)
{
    m_memo.appendPlainText(QString::fromStdString(line));
    QScrollBar* bar = m_memo.verticalScrollBar();
    bar->setValue(bar->maximum());
}

void WindowPump::PumpEvents()
{
    QCoreApplication::processEvents();
    // Checked after processing, so a close or stop handled during this pump throws at once.
    if (m_windowClosed || m_stopRequested) {
        throw CommandAbandoned{};
    }
}

void BoxNotice::ShowMessage(const std::string& text)
{
    ShowNoticeBox(&m_parent, text);
}

} // namespace modal::ui
