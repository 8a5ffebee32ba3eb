#pragma once

// The window's side of the model's interfaces: the log goes to the log box
// (Memo1), events are processed by Qt, notices become message boxes. The
// chart takes the points itself (ResultChart).

#include <string>

#include "model/core/host.h"

class QPlainTextEdit;
class QWidget;

namespace modal::ui {

class MemoLog : public LogSink {
public:
    explicit MemoLog(QPlainTextEdit& memo) : m_memo(memo) { }
    // Adds the line and scrolls to it, so the newest line shows.
    void AppendLine(const std::string& line) override;

private:
    QPlainTextEdit& m_memo;
};

// Thrown by WindowPump when the window was closed, or the user stopped the
// sweeps, while a command ran; the command's click handler catches it and the
// command ends without a word.
// Not a std::exception, so that nothing takes it for a fault.
struct CommandAbandoned { };

class WindowPump : public EventPump {
public:
    WindowPump(const bool& windowClosed, const bool& stopRequested)
        : m_windowClosed(windowClosed), m_stopRequested(stopRequested)
    {
    }
    void PumpEvents() override;

private:
    const bool& m_windowClosed;
    const bool& m_stopRequested;
};

class BoxNotice : public UserNotice {
public:
    explicit BoxNotice(QWidget& parent) : m_parent(parent) { }
    void ShowMessage(const std::string& text) override;

private:
    QWidget& m_parent;
};

// The message for alfa text that reads only with the other decimal separator
// ("3,7" where the system writes "3.7"): which separator this system expects
// and what the text would be with it. Empty for any other text.
std::string AlfaSeparatorHint(const std::string& alfaText, const std::string& decimalSeparator);

// Passes messages on to another notice, but for alfa text that reads only
// with the other decimal separator shows AlfaSeparatorHint in their place.
class SeparatorHintNotice : public UserNotice {
public:
    SeparatorHintNotice(UserNotice& next, std::string alfaText, std::string decimalSeparator)
        : m_next(next), m_hint(AlfaSeparatorHint(alfaText, decimalSeparator))
    {
    }
    void ShowMessage(const std::string& text) override { m_next.ShowMessage(m_hint.empty() ? text : m_hint); }

private:
    UserNotice& m_next;
    std::string m_hint;
};

} // namespace modal::ui
