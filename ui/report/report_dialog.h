#pragma once

// The window's report dialog: who signs the report (author, reviewer,
// revision, each may stay empty for a line to sign on), the sampling setup
// of its implementation part (none while Ts is empty) and where it goes.
// What was given is kept for the next report of the session.

#include <QDialog>
#include <QString>

#include <optional>

#include "model/report/report_sheet.h"
#include "model/sampled/sampled_controller.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace modal::ui {

class ReportDialog : public QDialog {
    Q_OBJECT

public:
    explicit ReportDialog(QWidget* parent = nullptr);

    // The PDF's path, ".pdf" added when it has no suffix; empty when none is given.
    QString path() const;
    ReportSignOff signOff() const;
    // The implementation part's setup; none when Ts is empty or a field does not read.
    std::optional<SampledSetup> sampling() const;

    void accept() override;

private:
    void Browse();
    // Ok only with a file and a sampling setup that reads (or none).
    void CheckFields();
    // What is wrong with Ts and Td as typed; empty when nothing is.
    QString SamplingProblem() const;

    QLineEdit* m_author;
    QLineEdit* m_reviewer;
    QLineEdit* m_revision;
    QLineEdit* m_ts;
    QLineEdit* m_filter;
    QCheckBox* m_delay;
    QLabel* m_samplingProblem;
    QLineEdit* m_path;
    QDialogButtonBox* m_buttons;
    QString m_confirmed; // the path the file dialog confirmed replacing
};

} // namespace modal::ui
