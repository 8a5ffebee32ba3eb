#pragma once

// Records and answers the message boxes a test brings up: while it lives, it
// looks for a modal QMessageBox every few milliseconds, notes what it shows
// and presses its OK button, so a command that opens a box runs to its end.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <vector>

struct CaughtBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
};

class BoxCatcher : public QObject {
public:
    BoxCatcher()
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxCatcher::Answer);
        m_timer.start(5);
    }

    const std::vector<CaughtBox>& boxes() const { return m_boxes; }

private:
    void Answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        CaughtBox caught{box->windowTitle(), box->text(), box->icon(), {}};
        for (QAbstractButton* button : box->buttons()) {
            const bool ok = box->standardButton(button) == QMessageBox::Ok;
            caught.buttons << (ok ? QStringLiteral("OK") : button->text());
        }
        m_boxes.push_back(caught);
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->reject();
        }
    }

    QTimer m_timer;
    std::vector<CaughtBox> m_boxes;
};
