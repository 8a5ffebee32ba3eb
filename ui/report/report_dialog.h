#pragma once

// The window's report dialog: who signs the report (author, reviewer,
// revision, each may stay empty for a line to sign on) and where it goes.
// The names are kept for the next report of the session.

#include <QDialog>
#include <QString>

#include "model/report/report_sheet.h"

class QLineEdit;
class QDialogButtonBox;

namespace modal::ui {

class ReportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReportDialog(QWidget* parent = nullptr);

    // The PDF's path, ".pdf" added when it has no suffix; empty when none is given.
    QString path() const;
    ReportSignOff signOff() const;

    void accept() override;

private:
    void Browse();
    void CheckPath();

    QLineEdit* m_author;
    QLineEdit* m_reviewer;
    QLineEdit* m_revision;
    QLineEdit* m_path;
    QDialogButtonBox* m_buttons;
    QString m_confirmed; // the path the file dialog confirmed replacing
};

} // namespace modal::ui
