#pragma once

// The Parameters dialog: the settings file's values grouped by section, each
// with its meaning, unit and default, typed in the system's number format and
// checked as they are typed, with the file's findings beside the values they
// concern. OK changes in the file only the values that changed (see
// model/settings/settings_editor.h); the file as it was is kept for Undo. Open... and
// Save as... switch the dialog to another design file. The sections whose
// values may be left out ([Band], [Requirements]) show an absent value as an
// empty field, and a field emptied takes the value out of the file.

#include <QDialog>
#include <QString>

#include <optional>
#include <string>
#include <vector>

#include "model/settings/settings_editor.h"

namespace modal {
struct SettingKey;
}

class QFormLayout;
class QLabel;
class QVBoxLayout;
class QLineEdit;
class QPushButton;
class QDialogButtonBox;

namespace modal::ui {

struct ParametersTable;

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
    // The values that differ from the file's (a key the file lacks always
    // does, unless its field may be left empty and is).
    std::vector<SettingEdit> Edits() const;
    // The values the file holds whose fields were emptied: taken out on OK.
    std::vector<SettingEdit> Removals() const;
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
        const SettingKey* key;
        bool optional; // empty means absent from the file
        QLineEdit* edit;
        QLabel* finding;
        std::optional<std::string> inFile; // the file's text, nothing when absent
    };

    // A field for each value of the settings table, in groups by section.
    QWidget* MakeFields();
    // The field of one row, in the group of its section (a new group when
    // the section differs from the last row's).
    void AddField(const SettingKey& key, const ParametersTable& table, QWidget* body, QVBoxLayout* sections,
        QFormLayout*& form, QString& section);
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
    std::vector<Field> m_fields; // in the order of the settings tables
    QLabel* m_fileName;
    QLabel* m_fileFindings;
    QDialogButtonBox* m_buttons;
    std::vector<SettingsChange> m_changes;
};

} // namespace modal::ui
