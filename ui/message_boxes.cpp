/*
 * Opens modal boxes under the application's title with only an OK button: ShowNoticeBox has no
 * icon and ShowErrorBox has the critical one.
 */
#include "ui/message_boxes.h"

#include <QMessageBox>
#include <QString>

namespace modal::ui {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text)
{
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), QString::fromStdString(text), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void ShowNoticeBox(QWidget* parent, const std::string& text)
{
    ShowBox(parent, QMessageBox::NoIcon, text);
}

void ShowErrorBox(QWidget* parent, const std::string& message)
{
    // A full stop is appended, so callers pass the message without one.
    ShowBox(parent, QMessageBox::Critical, message + ".");
}

} // namespace modal::ui
