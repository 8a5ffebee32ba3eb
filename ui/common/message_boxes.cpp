/*
 * Builds every message box the program shows on one pattern: ShowBox makes a modal box captioned
 * with the translated application title, with the text and a single OK button, and waits until it
 * is dismissed. The notice and error boxes differ only in icon, and the error box appends the full
 * stop.
 */
#include "ui/common/message_boxes.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

namespace modal::ui {

namespace {

void ShowBox(QWidget* parent, QMessageBox::Icon icon, const std::string& text)
{
    QMessageBox box(icon, ApplicationTitle(), QString::fromStdString(text), QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

QString ApplicationTitle()
{
    // The context is the one kApplicationTitle is marked with by QT_TRANSLATE_NOOP, so the
    // translation is found.
    return QCoreApplication::translate("modal::ui::Application", kApplicationTitle);
}

QString OutOfMemoryText()
{
    return QCoreApplication::translate("modal::ui::Application", "Расчет не выполнен: недостаточно памяти");
}

void ShowNoticeBox(QWidget* parent, const std::string& text)
{
    ShowBox(parent, QMessageBox::NoIcon, text);
}

void ShowErrorBox(QWidget* parent, const std::string& message)
{
    ShowBox(parent, QMessageBox::Critical, message + ".");
}

} // namespace modal::ui
