#pragma once

// A bar above the chart while the last settings load used defaults in place
// of values the file should have given: how many, a button that lists the
// findings and one that opens the Parameters dialog. Hidden when the file
// read clean.

#include <QFrame>

class QLabel;
class QPushButton;

namespace modal::ui {

class FindingsBar : public QFrame {
    Q_OBJECT

public:
    explicit FindingsBar(QWidget* parent = nullptr);

    // count: values that came from the defaults; fileFound: whether there was a file.
    void ShowDefaultsUsed(int count, bool fileFound);
    QString text() const;

signals:
    void listClicked();
    void parametersClicked();

private:
    QLabel* m_text;
};

// "7 значений не прочитаны — ..." with the noun and verb agreeing with the count.
QString DefaultsUsedText(int count);

} // namespace modal::ui
