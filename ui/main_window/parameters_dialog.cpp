/*
 * Shows one edit for each key of the four settings tables, grouped by section, and loads it from a
 * settings file, or from the example text when the file is missing or unreadable. Every field is
 * rechecked on each keystroke, and OK is enabled only while all of them read. OK writes only the
 * values that differ from the file and removes optional values that were emptied; Save as writes
 * the shown values over another file and reloads the dialog on it. Each successful write is
 * recorded in m_changes with the target's prior state so the window can undo it.
 */
#include "ui/main_window/parameters_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QValidator>

#include <charconv>
#include <cmath>
#include <span>
#include <string_view>

#include "model/core/file_writer.h"
#include "model/core/number_text.h"
#include "model/settings/profile_file.h"
#include "model/settings/settings.h"
#include "model/settings/settings_keys.h"
#include "ui/common/file_commands.h"
#include "ui/common/message_boxes.h"
#include "ui/common/window_placement.h"
#include "ui/language/window_language.h"

namespace modal::ui {

// A settings table the dialog shows. The values of an optional table may be
// left out of the file: an empty field is an absent value, which means the
// row's default, or for a row without one (a NaN default) what whenEmpty says.
struct ParametersTable {
    std::span<const SettingKey> keys;
    // When true, an empty field is accepted and means the value is absent from the file.
    bool optional;
    // Null, or the text shown for an empty field whose row has a NaN default.
    const char* whenEmpty;
};

namespace {

// The dialog's own texts.
const char* const kTitle = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Параметры");
const char* const kDefault = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "по умолчанию %1");
// Not marked for translation; it only appends the unit to the meaning.
const char* const kUnit = ", %1";
const char* const kAbsent =
    QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "нет в файле: будет записано значение по умолчанию");
const char* const kNotANumber =
    QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "не число в формате системы (десятичный разделитель «%1»)");
const char* const kSeparatorHint = QT_TRANSLATE_NOOP(
    "modal::ui::ParametersDialog", "не число в формате системы: десятичный разделитель «%1», то есть %2");
const char* const kOutside = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "нужно значение %1");
const char* const kEmptyNotRequired = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "пусто: не требуется");
const char* const kEmptyDefault = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "пусто: %1");
const char* const kEmptyHalfTfinite = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "пусто: половина tfinite");
const char* const kNotWhole = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "нужно целое число");
const char* const kOutOfRange = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "число вне 32-битного диапазона");
const char* const kFile = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Файл: %1");
const char* const kFileMissing =
    QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Файл: %1 (его нет; OK создаст его из примера)");
const char* const kOtherFindings = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Замечания к файлу:\n%1");
const char* const kOpen = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Открыть...");
const char* const kSaveAs = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Сохранить как...");
const char* const kOpenTitle = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Открыть файл параметров");
const char* const kSaveAsTitle = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Сохранить параметры как");
const char* const kFilter = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Файлы настроек (*.txt);;Все файлы (*)");
const char* const kCannotRead = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Не удалось прочитать %1: %2");
const char* const kCannotWrite = QT_TRANSLATE_NOOP("modal::ui::ParametersDialog", "Не удалось сохранить %1: %2");

// Fields appear in this order. The first table is required, so each of its fields must hold a
// readable value; the other three may be left empty.
const ParametersTable kParametersTables[] = {
    {kSettingKeys, false, nullptr},
    {kBandKeys, true, nullptr},
    {kRequirementKeys, true, kEmptyNotRequired},
    {kRealLoopKeys, true, kEmptyHalfTfinite},
};

// A text of the dialog in the window's language.
QString Text(const char* text)
{
    // tr uses the same context as the QT_TRANSLATE_NOOP marks above, so marked texts find their
    // translations.
    return ParametersDialog::tr(text);
}

QString Shown(const std::string& path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

// What an empty field of the row means, where that is not its default.
const char* WhenEmpty(const SettingKey& key, const ParametersTable& table)
{
    // Example: a requirements row with a NaN default gets kEmptyNotRequired. Rows of a required
    // table, and rows with a real default, get null.
    return table.optional && std::isnan(key.defaultValue) ? table.whenEmpty : nullptr;
}

// A default in the system's number format.
std::string DefaultText(const SettingKey& key, const std::string& decimalSeparator)
{
    char buffer[32];
    // to_chars writes the shortest form that reads back, and only '.' is replaced; for example,
    // 0.25 with "," becomes "0,25".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, key.defaultValue).ptr;
    std::string text;
    for (const char* c = buffer; c != end; ++c) {
        if (*c == '.') {
            text += decimalSeparator;
        } else {
            text += *c;
        }
    }
    return text;
}

// What the dialog says of a value: its meaning and unit, as the settings
// table gives them, and its default. A key without a meaning is shown with
// its default alone.
QString About(const SettingKey& key, const ParametersTable& table, const std::string& decimalSeparator)
{
    QString about;
    if (key.meaning != nullptr) {
        about = Text(key.meaning);
        if (*key.unit != '\0') about += Text(kUnit).arg(Text(key.unit));
        about += QStringLiteral("; ");
    }
    const QString byDefault = Text(kDefault).arg(QString::fromStdString(DefaultText(key, decimalSeparator)));
    // A required row ends with its default. An optional row ends with whenEmpty, or with the
    // default wrapped as the empty-field text.
    if (!table.optional) return about + byDefault;
    const char* whenEmpty = WhenEmpty(key, table);
    return about + (whenEmpty != nullptr ? Text(whenEmpty) : Text(kEmptyDefault).arg(byDefault));
}

// The range a row keeps, as a reader of mathematics writes it: [0; 100).
QString RangeText(const SettingKey& key, const std::string& decimalSeparator)
{
    // Each bound is formatted by DefaultText on a copy of the key, so bounds look like defaults.
    // Example: low 0, high +∞, open top gives "[0; ∞)".
    const auto bound = [&](double value) {
        SettingKey shown = key;
        shown.defaultValue = value;
        return QString::fromStdString(std::isinf(value) ? (value < 0 ? "−∞" : "∞") : DefaultText(shown, decimalSeparator));
    };
    return QStringLiteral("[%1; %2%3")
        .arg(bound(key.low), bound(key.high), key.highIncluded ? QStringLiteral("]") : QStringLiteral(")"));
}

// Whether a value that reads keeps the row's range.
bool InRange(const SettingKey& key, const std::string& text, const std::string& decimalSeparator)
{
    // Only the parse that matches the key's kind runs. The caller checks that the text reads
    // first, so value_or(0) only covers a parse that fails anyway. Example: low 0, high 1, open
    // top: "1" is out of range and "0,999" is in.
    const auto integer = key.integer ? ParseInteger(text) : std::nullopt;
    const auto real = key.integer ? std::nullopt : ParseReal(text, decimalSeparator, false);
    const long double value = integer ? static_cast<long double>(*integer) : real.value_or(0);
    if (value < key.low) return false;
    return key.highIncluded ? value <= key.high : value < key.high;
}

// Acceptable when the program's reader takes the text as it is (or, where
// the value may be left out, when it is empty); anything else may still be
// on its way to a number.
class SettingValidator : public QValidator {
public:
    SettingValidator(const SettingKey& key, bool optional, std::string decimalSeparator, QObject* parent)
        : QValidator(parent), m_key(key), m_optional(optional), m_decimalSeparator(std::move(decimalSeparator))
    {
    }
    State validate(QString& input, int&) const override
    {
        // Line breaks are rejected outright, so a value never spans lines of the settings file.
        if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r'))) return Invalid;
        if (m_optional && input.isEmpty()) return Acceptable;
        // Text that does not read yet is Intermediate, not Invalid, so partial input such as "-"
        // or "1," can be typed on; the range is left to ProblemText.
        return CheckValue(m_key, input.toStdString(), m_decimalSeparator) ? Intermediate : Acceptable;
    }

private:
    const SettingKey& m_key;
    bool m_optional;
    std::string m_decimalSeparator;
};

// What is wrong with a value, in the dialog's words; empty when nothing is.
QString ProblemText(const SettingKey& key, bool optional, const std::string& text, const std::string& decimalSeparator)
{
    // An empty optional value is absent, not wrong.
    if (optional && text.empty()) return {};
    const auto problem = CheckValue(key, text, decimalSeparator);
    if (!problem) {
        if (InRange(key, text, decimalSeparator)) return {};
        return Text(kOutside).arg(RangeText(key, decimalSeparator));
    }
    const QString separator = QString::fromStdString(decimalSeparator);
    // The checks run in order: a non-whole integer first, then integer text with other characters,
    // then all-digit text, which reads as numeric but lies outside 32 bits, e.g. "3000000000".
    if (problem->kind == FindingKind::IntegerNotWhole) return Text(kNotWhole);
    if (key.integer)
        return text.empty() || text.find_first_not_of("+-0123456789") != std::string::npos
            ? Text(kNotANumber).arg(separator)
            : Text(kOutOfRange);
    if (!problem->hint.empty()) {
        // Every occurrence of the other separator is replaced; with "," expected, "1.5" is shown
        // as "1,5".
        std::string rewritten = text;
        for (std::size_t at = 0; (at = rewritten.find(decimalSeparator == "," ? '.' : ',', at)) != std::string::npos;)
            rewritten.replace(at, 1, decimalSeparator);
        return Text(kSeparatorHint).arg(separator, QString::fromStdString(rewritten));
    }
    return Text(kNotANumber).arg(separator);
}

} // namespace

ParametersDialog::ParametersDialog(const std::string& path, const std::string& decimalSeparator, QWidget* parent)
    : QDialog(parent), m_decimalSeparator(decimalSeparator), m_fileName(new QLabel(this)),
      m_fileFindings(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("ParametersDialog"));
    setWindowTitle(Text(kTitle));
    // MakeFields fills m_fields before LayOut sizes the finding labels and before Load fills the
    // edits.
    QWidget* body = MakeFields();
    LayOut(body);
    resize(620, 640);
    // The dialog is kept on screen after the resize, so the check uses its final size.
    KeepOnScreen(*this);
    Load(path);
}

// The fields scroll between the file's name above and its findings and the
// buttons below.
void ParametersDialog::LayOut(QWidget* body)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(body);
    // A resizable widget follows the scroll area's width, so wrapped labels reflow.
    scroll->setWidgetResizable(true);

    m_fileName->setObjectName(QStringLiteral("ParametersFile"));
    m_fileName->setWordWrap(true);
    m_fileFindings->setObjectName(QStringLiteral("ParametersFindings"));
    m_fileFindings->setWordWrap(true);
    m_fileFindings->setStyleSheet(QStringLiteral("color:#c00000"));
    // ActionRole buttons leave the dialog open after Open and Save as.
    QPushButton* open = m_buttons->addButton(Text(kOpen), QDialogButtonBox::ActionRole);
    open->setObjectName(QStringLiteral("ParametersOpen"));
    QPushButton* saveAs = m_buttons->addButton(Text(kSaveAs), QDialogButtonBox::ActionRole);
    saveAs->setObjectName(QStringLiteral("ParametersSaveAs"));
    connect(open, &QPushButton::clicked, this, &ParametersDialog::Open);
    connect(saveAs, &QPushButton::clicked, this, &ParametersDialog::AskSaveAs);
    // accepted goes to the overridden accept, which may refuse to close.
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ParametersDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ParametersDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fileName);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_fileFindings);
    layout->addWidget(m_buttons);
    // Each hint keeps a line of its own, shown or not, so that a hint that
    // comes or goes never moves the fields under the pointer.
    for (const Field& field : m_fields)
        field.finding->setMinimumHeight(field.finding->fontMetrics().lineSpacing());
}

QWidget* ParametersDialog::MakeFields()
{
    auto* body = new QWidget;
    auto* sections = new QVBoxLayout(body);
    QFormLayout* form = nullptr;
    QString section;
    for (const ParametersTable& table : kParametersTables) {
        for (const SettingKey& key : table.keys)
            AddField(key, table, body, sections, form, section);
    }
    return body;
}

void ParametersDialog::AddField(const SettingKey& key, const ParametersTable& table, QWidget* body,
    QVBoxLayout* sections, QFormLayout*& form, QString& section)
{
    // A new group begins at the first key and whenever the section differs from the previous
    // key's, so a section that recurs later gets a second group.
    if (form == nullptr || section != QLatin1String(key.section)) {
        section = QLatin1String(key.section);
        auto* group = new QGroupBox(QStringLiteral("[%1]").arg(section), body);
        form = new QFormLayout(group);
        sections->addWidget(group);
    }
    auto* edit = new QLineEdit(body);
    edit->setObjectName(QStringLiteral("%1.%2").arg(section, QLatin1String(key.key)));
    // The validator belongs to the edit and receives the table's optional flag, so it accepts
    // empty text only on optional rows.
    edit->setValidator(new SettingValidator(key, table.optional, m_decimalSeparator, edit));
    if (table.optional) {
        const char* whenEmpty = WhenEmpty(key, table);
        // Only optional rows get a placeholder, shown while the field is empty.
        edit->setPlaceholderText(
            whenEmpty != nullptr ? Text(whenEmpty) : QString::fromStdString(DefaultText(key, m_decimalSeparator)));
    }
    auto* finding = new QLabel(body);
    finding->setObjectName(edit->objectName() + QStringLiteral(".finding"));
    finding->setStyleSheet(QStringLiteral("color:#c00000"));
    finding->setWordWrap(true);
    auto* aboutLabel = new QLabel(About(key, table, m_decimalSeparator), body);
    aboutLabel->setWordWrap(true);
    auto* column = new QVBoxLayout;
    column->addWidget(edit);
    column->addWidget(aboutLabel);
    column->addWidget(finding);
    form->addRow(QLatin1String(key.key), column);
    // The key pointer refers to the static table entry; inFile stays empty until Load.
    m_fields.push_back({&key, table.optional, edit, finding, std::nullopt});
    // Every keystroke in any field rechecks all fields.
    connect(edit, &QLineEdit::textChanged, this, &ParametersDialog::CheckFields);
}

void ParametersDialog::Load(const std::string& path)
{
    m_path = path;
    std::string error;
    const auto file = ReadSettingsFile(path, error);
    // After a read failure the dialog goes on as for a missing file, showing the example text.
    if (!file) {
        ShowErrorBox(this, Text(kCannotRead).arg(Shown(path), QString::fromLocal8Bit(error.c_str())).toStdString());
    }
    const bool exists = file && file->existed;
    m_exists = exists;
    // A missing file is shown as the example OK would create.
    const std::string text = exists ? file->bytes : ExampleSettingsFor(m_decimalSeparator).toStdString();
    m_fileName->setText((exists ? Text(kFile) : Text(kFileMissing)).arg(Shown(path)));
    QStringList findings;
    if (exists) {
        // The file is read again as a profile only to collect its findings.
        const ProfileFile read(path);
        for (const SettingsFinding& finding : read.findings())
            findings << Translated(finding);
    }
    m_fileFindings->setText(
        findings.isEmpty() ? QString() : Text(kOtherFindings).arg(findings.join(QLatin1Char('\n'))));
    m_fileFindings->setVisible(!findings.isEmpty());
    for (Field& field : m_fields) {
        const SettingKey& key = *field.key;
        // inFile holds only what the file on disk contains. For a missing file it is empty
        // everywhere, so every value counts as an edit.
        field.inFile = exists ? SettingTextIn(text, key.section, key.key) : std::nullopt;
        const std::optional<std::string> shown = exists ? field.inFile : SettingTextIn(text, key.section, key.key);
        // A row absent from the text shows its default if required, and an empty field if
        // optional.
        const std::string absent = field.optional ? std::string() : DefaultText(key, m_decimalSeparator);
        field.edit->setText(QString::fromStdString(shown.value_or(absent)));
    }
    CheckFields();
}

void ParametersDialog::CheckFields()
{
    bool allRead = true;
    for (const Field& field : m_fields) {
        QString problem = ProblemText(*field.key, field.optional, field.edit->text().toStdString(), m_decimalSeparator);
        // allRead is taken before the absent note, so a required value missing from the file shows
        // the note but keeps OK enabled.
        allRead = allRead && problem.isEmpty();
        if (problem.isEmpty() && !field.inFile && m_exists && !field.optional) problem = Text(kAbsent);
        field.finding->setText(problem);
    }
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(allRead);
}

std::vector<SettingEdit> ParametersDialog::Edits() const
{
    std::vector<SettingEdit> edits;
    for (const Field& field : m_fields) {
        const std::string text = field.edit->text().toStdString();
        if (field.optional && text.empty()) continue;
        // An absent inFile never equals text, so a required value missing from the file is written
        // even when unchanged.
        if (field.inFile != text) edits.push_back({field.key->section, field.key->key, text});
    }
    return edits;
}

std::vector<SettingEdit> ParametersDialog::Removals() const
{
    std::vector<SettingEdit> removals;
    for (const Field& field : m_fields) {
        // Only optional values present in the file and now emptied are removed.
        if (field.optional && field.inFile && field.edit->text().isEmpty())
            removals.push_back({field.key->section, field.key->key, {}});
    }
    return removals;
}

std::vector<SettingEdit> ParametersDialog::Values() const
{
    std::vector<SettingEdit> values;
    for (const Field& field : m_fields) {
        const std::string text = field.edit->text().toStdString();
        // Every required value, and every optional value that is not empty, is included whether or
        // not the file differs.
        if (!field.optional || !text.empty()) values.push_back({field.key->section, field.key->key, text});
    }
    return values;
}

std::string ParametersDialog::TextWhenMissing() const
{
    // Only the edits would reach a file made from the example alone, and
    // the values the user saw and kept would silently become the example's.
    return EditSettingsText(ExampleSettingsFor(m_decimalSeparator).toStdString(), Values());
}

bool ParametersDialog::Write(const std::string& path, bool replace)
{
    std::string error;
    std::optional<SettingsFileChange> change;
    if (replace) {
        // Save as: the file in use with the dialog's values, over whatever the target holds.
        const auto source = ReadSettingsFile(m_path, error);
        // The target's state before the write is read for undo. It is skipped when the source
        // cannot be read, in which case error keeps that failure.
        const auto before = source ? ReadSettingsFile(path, error) : std::nullopt;
        if (before) {
            // An existing source gets the edits and removals, compared with the values loaded from
            // it; a missing source gets the example with every shown value.
            const std::string text = source->existed
                ? RemoveSettingsText(EditSettingsText(source->bytes, Edits()), Removals())
                : TextWhenMissing();
            if (const auto failure = WriteFileWhole(path, text)) {
                error = failure->reason;
            } else {
                change = SettingsFileChange{*before, text, {}, {}};
            }
        }
    } else {
        // OK edits the file in place, with TextWhenMissing for a file that is absent; a failure
        // leaves change empty with error set.
        change = EditSettingsFile(path, Edits(), TextWhenMissing(), error, Removals());
    }
    if (!change) {
        ShowErrorBox(this, Text(kCannotWrite).arg(Shown(path), QString::fromLocal8Bit(error.c_str())).toStdString());
        return false;
    }
    // m_path is recorded as the file shown before the write; the window's undo returns to it after
    // a Save as is taken back.
    m_changes.push_back({path, std::move(*change), m_path});
    RememberSettingsFile(QString::fromStdString(path));
    return true;
}

void ParametersDialog::accept()
{
    // The button's state is checked again, so accept with unreadable fields stops here whichever
    // way it is reached.
    if (!m_buttons->button(QDialogButtonBox::Ok)->isEnabled()) return;
    // A file removed while the dialog showed it gets what the dialog showed,
    // changed or not, so that the window computes with the values seen.
    std::string error;
    const auto now = ReadSettingsFile(m_path, error);
    // gone: the file existed at load and now reads as absent.
    const bool gone = m_exists && now && !now->existed;
    // With nothing changed and the file still present, the dialog closes without writing or
    // recording a change; a failed write keeps it open.
    if ((Edits().empty() && Removals().empty() && !gone) || Write(m_path, false)) QDialog::accept();
}

bool ParametersDialog::SaveAs(const std::string& path)
{
    if (!m_buttons->button(QDialogButtonBox::Ok)->isEnabled() || !Write(path, true)) return false;
    // The saved file becomes the dialog's file, so its values are reread and a following OK edits
    // it.
    Load(path);
    return true;
}

void ParametersDialog::Open()
{
    const QString path = QFileDialog::getOpenFileName(this, Text(kOpenTitle), QString::fromStdString(m_path),
        Text(kFilter), nullptr, QFileDialog::DontUseNativeDialog);
    if (path.isEmpty()) return;
    RememberSettingsFile(path);
    // encodeName turns the chosen name into the 8-bit file name the std::string paths use; the
    // file is remembered even if reading it then fails.
    Load(QFile::encodeName(path).toStdString());
}

void ParametersDialog::AskSaveAs()
{
    const QString path = QFileDialog::getSaveFileName(this, Text(kSaveAsTitle), QString::fromStdString(m_path),
        Text(kFilter), nullptr, QFileDialog::DontUseNativeDialog);
    // A cancelled chooser gives an empty path, and nothing is written.
    if (!path.isEmpty()) SaveAs(QFile::encodeName(path).toStdString());
}

} // namespace modal::ui
