#pragma once

// What the last command's settings load found, in the status bar: the file
// it read (or that there was none) and the number of findings, a button that
// lists them. Commands run inside each other, so "last" is the load that
// began last.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <string_view>

#include "model/core/host.h"

class QLabel;
class QPushButton;

namespace modal::ui {

class SettingsStatus : public QWidget, public SettingsObserver {
    Q_OBJECT

public:
    explicit SettingsStatus(QWidget* parent = nullptr);

    void SettingsFileRead(const std::string& path, bool found) override;
    void ValueRead(std::string_view section, std::string_view key, ValueOrigin origin) override;
    void Finding(const SettingsFinding& finding) override;

    QString fileText() const;
    const QStringList& findings() const { return m_findings; }

    // Lists the findings in a message box.
    void ShowFindings();
    // Names the file the next command reads, before any has read it.
    void ShowFileInUse(const std::string& path);

signals:
    // After each value of a load: how many of them came from the defaults
    // although the file was meant to give them, and whether there was a file.
    void defaultsUsed(int count, bool fileFound);

private:
    void ShowCount();

    QLabel* m_file;
    QPushButton* m_count;
    QStringList m_findings;
    int m_defaults = 0;
    bool m_fileFound = false;
};

} // namespace modal::ui
