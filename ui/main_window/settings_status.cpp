/*
 * Shows in the status bar which settings file the last load read and a button that counts its
 * findings, fed through the SettingsObserver calls. SettingsFileRead starts a load: it names the
 * file, drops the previous load's findings and default count, and emits defaultsUsed with zero.
 * After that, each ValueRead whose origin is Default raises the count and emits it again, and each
 * Finding adds its translated text and updates the button. ShowFileInUse only renames the label;
 * ShowFindings lists the collected texts.
 */
#include "ui/main_window/settings_status.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "ui/common/message_boxes.h"
#include "ui/language/window_language.h"

namespace modal::ui {

SettingsStatus::SettingsStatus(QWidget* parent)
    : QWidget(parent), m_file(new QLabel(this)), m_count(new QPushButton(this))
{
    setObjectName(QStringLiteral("SettingsStatus"));
    m_file->setObjectName(QStringLiteral("SettingsFile"));
    // A long path must not widen the window; the label shows what fits and
    // the tooltip the rest.
    m_file->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_count->setObjectName(QStringLiteral("FindingsButton"));
    m_count->setFlat(true);
    // Clicking the flat button does not take keyboard focus from the window's other widgets.
    m_count->setFocusPolicy(Qt::NoFocus);
    m_count->setToolTip(tr("Показать замечания к файлу настроек"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_count);
    // Stretch 1 gives the label all spare width, while the button keeps its own size.
    layout->addWidget(m_file, 1);
    connect(m_count, &QPushButton::clicked, this, &SettingsStatus::ShowFindings);
    // There are no findings yet, so the button starts disabled.
    ShowCount();
}

void SettingsStatus::SettingsFileRead(const std::string& path, bool found)
{
    const QString name = QString::fromStdString(path);
    m_file->setText(found ? tr("Настройки: %1").arg(name) : tr("Файл настроек не найден: %1").arg(name));
    m_file->setToolTip(name);
    // The findings are cleared before ShowCount, so the button shows zero and is disabled until
    // this load reports one.
    m_findings.clear();
    ShowCount();
    m_defaults = 0;
    m_fileFound = found;
    emit defaultsUsed(m_defaults, m_fileFound);
}

void SettingsStatus::ValueRead(std::string_view, std::string_view, ValueOrigin origin)
{
    // Only the origin matters here; the pre-increment makes the first default emit 1.
    if (origin == ValueOrigin::Default) {
        emit defaultsUsed(++m_defaults, m_fileFound);
    }
}

void SettingsStatus::ShowFileInUse(const std::string& path)
{
    const QString name = QString::fromStdString(path);
    // Findings and the default count are left as they are, and the text always reads as a file in
    // use, whether or not one exists.
    m_file->setText(tr("Настройки: %1").arg(name));
    m_file->setToolTip(name);
}

void SettingsStatus::Finding(const SettingsFinding& finding)
{
    m_findings << Translated(finding);
    ShowCount();
}

QString SettingsStatus::fileText() const
{
    return m_file->text();
}

void SettingsStatus::ShowCount()
{
    m_count->setText(tr("Замечаний: %1").arg(m_findings.size()));
    // A click can only open the list when it has at least one finding.
    m_count->setEnabled(!m_findings.isEmpty());
}

void SettingsStatus::ShowFindings()
{
    QMessageBox box(QMessageBox::Warning, ApplicationTitle(),
        tr("Замечания к файлу настроек:\n") + m_findings.join(QLatin1Char('\n')), QMessageBox::Ok, this);
    box.exec();
}

} // namespace modal::ui
