/*
 * Starts the desktop program: if MissingDisplay gives a reason, it prints it to standard error and
 * exits before Qt starts. Otherwise it installs the language chosen from the environment's locale,
 * sets the application names and the icon, and shows the main window. That window is built from
 * the default settings path beside the executable and the system decimal separator, and the event
 * loop runs until it closes.
 */
#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <exception>

#include "model/core/number_text.h"
#include "model/settings/settings_location.h"
#include "ui/common/message_boxes.h"
#include "ui/language/window_language.h"
#include "ui/main_window/display_check.h"
#include "ui/main_window/form1.h"

int main(int argc, char* argv[])
{
    // This check runs before QApplication exists, so a missing display ends the process with code
    // 1 and one readable line, and no Qt object is ever built.
    if (const auto missing = modal::ui::MissingDisplay(argc, argv)) {
        std::fprintf(stderr, "modal-synth: %s\n", missing->c_str());
        return 1;
    }
    QApplication app(argc, argv);
    modal::ui::InstallLanguage(app, modal::ui::ChooseLanguage(modal::ui::EnvironmentLocale()));
    QApplication::setApplicationName(QStringLiteral("modal-synth"));
    QApplication::setApplicationDisplayName(modal::ui::ApplicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("modal-synth"));
    const QString icon = QStringLiteral(":/icons/modal-synth.svg");
    // The icon is set only when the resource is present; otherwise the window keeps its default
    // icon.
    if (QFile::exists(icon)) {
        QApplication::setWindowIcon(QIcon(icon));
    }
    try {
        modal::ui::TForm1 form(modal::DefaultSettingsPath(modal::ExecutablePath()), modal::SystemDecimalSeparator());
        form.show();
        return app.exec();
    } catch (const std::exception& fault) {
        modal::ui::ShowErrorBox(nullptr, fault.what());
        return 1;
    }
}
