#include "ui/language/window_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <cstdlib>
#include <string_view>

namespace modal::ui {

namespace {

bool Given(const char* value)
{
    return value != nullptr && *value != '\0';
}

// The translators this process installed, kept so that a later choice
// replaces them; both belong to the application object, and go with it
// (the command line's picture module makes one for each picture).
QPointer<QTranslator> g_program;
QPointer<QTranslator> g_plurals;
QPointer<QTranslator> g_qt;

void Remove(QPointer<QTranslator>& translator)
{
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QTranslator* Load(QCoreApplication& application, const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(name, folder) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace

WindowLanguage ChooseLanguage(const LocaleVariables& variables)
{
    std::string_view chosen;
    if (Given(variables.language)) {
        const std::string_view list(variables.language);
        chosen = list.substr(0, list.find(':'));
    }
    // LANGUAGE's list may begin with an empty entry (":en"); the locale decides then.
    if (chosen.empty()) {
        for (const char* value : {variables.lcAll, variables.lcMessages, variables.lang}) {
            if (Given(value)) {
                chosen = value;
                break;
            }
        }
    }
    return chosen.starts_with("en") ? WindowLanguage::English : WindowLanguage::Russian;
}

LocaleVariables EnvironmentLocale()
{
    return {std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
}

void InstallLanguage(QCoreApplication& application, WindowLanguage language)
{
    Remove(g_program);
    Remove(g_plurals);
    Remove(g_qt);
    if (language == WindowLanguage::English) {
        g_program = Load(application, QStringLiteral("modal-synth_en"), QStringLiteral(":/i18n"));
    } else {
        // The findings about the settings file, which the model words in English.
        g_program = Load(application, QStringLiteral("modal-synth_ru"), QStringLiteral(":/i18n"));
        // The window's counts: their source texts hold one of the three
        // Russian forms, this translation all of them.
        g_plurals = Load(application, QStringLiteral("modal-synth_ru_plurals"), QStringLiteral(":/i18n"));
        // Qt's own dialogs and standard buttons in Russian; without the
        // translations installed they stay Qt's English.
        g_qt = Load(application, QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    }
}

QString Translated(const ShownLine& line)
{
    QString text;
    for (const TextPiece& piece : line.pieces) {
        // Filled as the model fills its own lines.
        const QString format = QCoreApplication::translate(kShownTextContext, piece.format);
        text += QString::fromStdString(FillTemplate(format.toStdString(), piece.args));
    }
    return text;
}

QString Translated(const SettingsFinding& finding)
{
    return finding.shown.pieces.empty() ? QString::fromStdString(finding.text) : Translated(finding.shown);
}

} // namespace modal::ui
