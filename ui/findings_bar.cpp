/*
 * A yellow strip that reports how many settings values were replaced by defaults, or that the
 * settings file was missing. Its two buttons re-emit their clicks as listClicked and
 * parametersClicked. It starts hidden, and ShowDefaultsUsed fills the label and shows the bar only
 * for a positive count.
 */
#include "ui/findings_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace modal::ui {

namespace {

// The texts are marked with QT_TRANSLATE_NOOP under the bar's class context, so FindingsBar::tr
// finds their translations at run time.
const char* const kOne =
    QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "%1 значение не прочитано — использовано значение по умолчанию");
const char* const kFew =
    QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "%1 значения не прочитаны — использованы значения по умолчанию");
const char* const kMany =
    QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "%1 значений не прочитаны — использованы значения по умолчанию");
const char* const kNoFile =
    QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "Файл настроек не найден — использованы значения по умолчанию");
const char* const kList = QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "Список замечаний");
const char* const kParameters = QT_TRANSLATE_NOOP("modal::ui::FindingsBar", "Параметры…");

} // namespace

QString DefaultsUsedText(int count)
{
    const int tens = count % 100;
    const int ones = count % 10;
    // Picks the Russian plural form. Numbers ending in 11 to 14, 0, or 5 to 9 take kMany, an
    // ending 1 takes kOne, and 2 to 4 take kFew. For example, 21 gives kOne, 112 gives kMany (tens
    // 12) and 3 gives kFew.
    const char* form = (tens >= 11 && tens <= 14) || ones == 0 || ones >= 5 ? kMany : ones == 1 ? kOne : kFew;
    return FindingsBar::tr(form).arg(count);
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
    layout->addWidget(m_text, 1);
    layout->addWidget(list);
    layout->addWidget(parameters);
    connect(list, &QPushButton::clicked, this, &FindingsBar::listClicked);
    connect(parameters, &QPushButton::clicked, this, &FindingsBar::parametersClicked);
    hide();
}

void FindingsBar::ShowDefaultsUsed(int count, bool fileFound)
{
    m_text->setText(fileFound ? DefaultsUsedText(count) : tr(kNoFile));
    // Visibility depends on count alone, so a missing file with a count of 0 sets the text but
    // leaves the bar hidden.
    setVisible(count > 0);
}

QString FindingsBar::text() const
{
    return m_text->text();
}

} // namespace modal::ui
