/*
 * Builds the menu bar's File, Edit, Parameters, View and Help entries in display order and keeps
 * pointers to their actions for the window to connect. Every action made here gets an object name
 * so it can be looked up, and the About text is produced here too.
 */
#include "ui/main_window/main_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "model/core/version.h"

namespace modal::ui {

namespace {

// name becomes the object name and text the visible label; the action belongs to the menu it is
// added to.
QAction* AddAction(QMenu* menu, const char* name, const QString& text)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

MainMenu::MainMenu(QAction* copyChart, QAction* copyWindow, QWidget* parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenu"));
    QMenu* file = addMenu(tr("&Файл"));
    file->setObjectName(QStringLiteral("FileMenu"));
    m_openSettings = AddAction(file, "OpenSettings", tr("&Открыть файл настроек в редакторе"));
    m_chooseSettings = AddAction(file, "ChooseSettings", tr("&Выбрать другой файл настроек..."));
    m_recentSettings = file->addMenu(tr("&Недавние файлы настроек"));
    m_recentSettings->setObjectName(QStringLiteral("RecentSettings"));
    file->addSeparator();
    m_saveChart = AddAction(file, "SaveChart", tr("Сохранить &график (PNG, SVG)..."));
    m_savePoints = AddAction(file, "SavePoints", tr("Сохранить &точки (CSV)..."));
    m_report = AddAction(file, "Report", tr("Отчё&т…"));
    file->addSeparator();
    m_quit = AddAction(file, "Quit", tr("В&ыход"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* edit = addMenu(tr("&Правка"));
    edit->setObjectName(QStringLiteral("EditMenu"));
    // The copy actions belong to the chart's context menu and are only added here, so triggering
    // either copy runs the same slot.
    edit->addAction(copyChart);
    edit->addAction(copyWindow);
    edit->addSeparator();
    m_undoSettings = AddAction(edit, "UndoSettings", tr("&Отменить изменение параметров"));
    m_undoSettings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // The action starts disabled, because nothing is undoable until the window records a settings
    // change.
    m_undoSettings->setEnabled(false);

    // This action sits directly on the bar, not in a submenu, so one click or F2 opens the
    // Parameters dialog.
    m_parameters = addAction(tr("Пара&метры…"));
    m_parameters->setObjectName(QStringLiteral("Parameters"));
    m_parameters->setShortcut(QKeySequence(Qt::Key_F2));

    QMenu* view = addMenu(tr("&Вид"));
    view->setObjectName(QStringLiteral("ViewMenu"));
    m_alfaView = AddAction(view, "AlfaView", tr("Полюса и &запасы по alfa…"));

    QMenu* help = addMenu(tr("&Справка"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    m_about = AddAction(help, "About", tr("&О программе"));
}

QString AboutText()
{
    // tr runs in MainMenu's context before arg inserts the version, so a translation keeps the %1
    // for it.
    return MainMenu::tr("Модальный метод синтеза, версия %1\n\n"
                        "Для объекта третьего порядка с измерительной цепью программа подбирает коэффициенты "
                        "регулятора Ke, b2, b1 модальным методом: перебирает степень устойчивости alfa, "
                        "моделирует переходный процесс и выбирает оптимум: меньшее из двух значений — alfa* "
                        "с наименьшей интегральной ошибкой и alfa**, первого alfa, при котором максимум "
                        "управления превышает u0.\n\n"
                        "Распространяется по лицензии MIT.")
        .arg(QString::fromLatin1(kVersion));
}

} // namespace modal::ui
