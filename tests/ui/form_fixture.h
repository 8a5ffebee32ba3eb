#pragma once

// The window on a settings file of the test's own, for the Qt tests that
// drive the whole form.

#include <QChartView>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

#include "ui/charts/result_chart.h"
#include "ui/main_window/form1.h"

namespace modal::test {

class FormFixture {
protected:
    QTemporaryDir m_dir;
    std::unique_ptr<ui::TForm1> m_form;

    QString SettingsPath() const { return m_dir.filePath(QStringLiteral("modal-synth.txt")); }

    void WriteSettings(const QByteArray& text)
    {
        QFile file(SettingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // A fresh window on the settings file, shown and ready for input.
    void OpenForm(const QByteArray& settings, const std::string& decimalSeparator = ".")
    {
        WriteSettings(settings);
        m_form = std::make_unique<ui::TForm1>(SettingsPath().toStdString(), decimalSeparator);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    template <typename T> T* Component(const char* name) const
    {
        T* component = m_form->findChild<T*>(QString::fromLatin1(name));
        if (component == nullptr) {
            qFatal("component %s not found", name);
        }
        return component;
    }

    QChartView& ChartView() const { return *Component<QChartView>("Chart1"); }
    ui::ResultChart& Chart() const { return *qobject_cast<ui::ResultChart*>(ChartView().chart()); }
};

} // namespace modal::test
