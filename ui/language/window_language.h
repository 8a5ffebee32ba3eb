#pragma once

// The window's language: Russian, its own, unless the user's locale asks for
// English. The log, the command line and every file the program writes stay
// as they are in either; only what the window shows is translated.

#include <QString>

#include "model/core/host.h"
#include "model/core/shown_text.h"

class QCoreApplication;

namespace modal::ui {

enum class WindowLanguage { Russian, English };

// The locale variables as the environment gives them; nullptr for an unset one.
struct LocaleVariables {
    const char* language = nullptr; // LANGUAGE, a colon-separated list of preferences
    const char* lcAll = nullptr;
    const char* lcMessages = nullptr;
    const char* lang = nullptr;
};

// The first of LANGUAGE (its first entry), LC_ALL, LC_MESSAGES and LANG that
// is set and not empty decides: English when it starts with "en", Russian
// otherwise (C, POSIX, ru, de...) and when none is set.
WindowLanguage ChooseLanguage(const LocaleVariables& variables);

// The locale variables of this process.
LocaleVariables EnvironmentLocale();

// Installs the window's translations for the language into the application,
// replacing any installed before: the program's English texts and Qt's own
// English buttons under English; Qt's Russian buttons and file dialogs under
// Russian, where the program's texts are their source, with the Russian
// plural forms of the window's counts.
void InstallLanguage(QCoreApplication& application, WindowLanguage language);

// A line the model made, in the window's language: each template translated,
// then filled with its arguments.
QString Translated(const ShownLine& line);
// A finding about the settings in the window's language.
QString Translated(const SettingsFinding& finding);

} // namespace modal::ui
