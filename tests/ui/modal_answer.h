#pragma once

// Answers the modal dialog of type T that a test's action opens, from a
// timer, since the action does not return until the dialog is closed: calls
// answer with the modal widget of type T when one shows, every few
// milliseconds while the object lives.

#include <QApplication>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

template <typename T> class ModalAnswer : public QObject {
public:
    explicit ModalAnswer(std::function<void(T*)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
                ++m_answered;
                m_answer(modal);
            }
        });
        m_timer.start(5);
    }
    int answered() const { return m_answered; }

private:
    std::function<void(T*)> m_answer;
    QTimer m_timer;
    int m_answered = 0;
};
