/*
 * A pale yellow bar with a label and two buttons whose clicks become listClicked and
 * parametersClicked. It starts hidden, and ShowDefaultsUsed sets its text and shows it only for a
 * positive count. The texts are marked under the class's context, so tr translates them where they
 * are used.
 */
#include "ui/main_window/findings_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace modal::ui {

namespace {

const char* const kNoFile =
    QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "Файл настроек не найден — использованы значения по умолчанию");
const char* const kList = QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "Список замечаний");
const char* const kParameters = QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "Параметры…");

} // namespace

QString DefaultsUsedText(int count)
{
    // One numerus text: the English picks its form by the count, and the
    // Russian one its three forms, through the window's translations.
    return FindingsBar::tr("%n значений не прочитаны — использованы значения по умолчанию", nullptr, count);
}

FindingsBar::FindingsBar(QWidget* parent) : QFrame(parent), m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("FindingsBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#FindingsBar { background: #fff4ce; }"));
    m_text->setObjectName(QStringLiteral("FindingsBarText"));
    auto* list = new QPushButton(tr(kList), this);
    list->setObjectName(QStringLiteral("FindingsBarList"));
    auto* parameters = new QPushButton(tr(kParameters), this);
    parameters->setObjectName(QStringLiteral("FindingsBarParameters"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    // Stretch 1 lets the label take the spare width and keeps the buttons at the right.
    layout->addWidget(m_text, 1);
    layout->addWidget(list);
    layout->addWidget(parameters);
    connect(list, &QPushButton::clicked, this, &FindingsBar::listClicked);
    connect(parameters, &QPushButton::clicked, this, &FindingsBar::parametersClicked);
    hide();
}

void FindingsBar::ShowDefaultsUsed(int count, bool fileFound)
{
    // Without a settings file the bar gives the no-file message instead of the count.
    m_text->setText(fileFound ? DefaultsUsedText(count) : tr(kNoFile));
    // Visibility depends on the count alone, so a count of zero hides the bar even when no file
    // was found.
    setVisible(count > 0);
}

QString FindingsBar::text() const
{
    return m_text->text();
}

} // namespace modal::ui
