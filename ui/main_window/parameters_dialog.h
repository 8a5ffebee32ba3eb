#pragma once

// The Parameters dialog: the settings file's values grouped by section, each
// with its meaning, unit and default, typed in the system's number format and
// checked as they are typed, with the file's findings beside the values they
// concern. OK changes in the file only the values that changed (see
// model/settings/settings_editor.h); the file as it was is kept for Undo. Open... and
// Save as... switch the dialog to another design file.

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "model/settings/settings_editor.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QDialogButtonBox;

namespace modal::ui {

// One change of a settings file that Undo can take back, and the file the
// dialog showed before it (another one for Save as...).
struct SettingsChange {
    std::string path;
    SettingsFileChange file;
    std::string shownBefore;
};

class ParametersDialog : public QDialog {
    Q_OBJECT

public:
    ParametersDialog(const std::string& path, const std::string& decimalSeparator, QWidget* parent = nullptr);

    // The file the dialog shows; Open... and Save as... change it.
    const std::string& path() const { return m_path; }
    // The values that differ from the file's (a key the file lacks always does).
    std::vector<SettingEdit> Edits() const;
    // Every value the dialog shows.
    std::vector<SettingEdit> Values() const;
    // The changes the dialog made to files, oldest first.
    const std::vector<SettingsChange>& changes() const { return m_changes; }

    void accept() override;

    // Puts the file in use on the dialog again and checks every field.
    void Load(const std::string& path);
    bool SaveAs(const std::string& path);

private:
    struct Field {
        QLineEdit* edit;
        QLabel* finding;
        std::optional<std::string> inFile; // the file's text, nothing when absent
    };

    // A field for each value of the settings table, in groups by section.
    QWidget* MakeFields();
    void LayOut(QWidget* body);
    void CheckFields();
    bool Write(const std::string& path, bool replace);
    // The text a file gone since the dialog read it is written from: the
    // example's lines with every value the dialog showed.
    std::string TextWhenMissing() const;
    void Open();
    void AskSaveAs();

    std::string m_path;
    std::string m_decimalSeparator;
    bool m_exists = false;
    std::vector<Field> m_fields; // in the order of kSettingKeys
    QLabel* m_fileName;
    QLabel* m_fileFindings;
    QDialogButtonBox* m_buttons;
    std::vector<SettingsChange> m_changes;
};

} // namespace modal::ui
