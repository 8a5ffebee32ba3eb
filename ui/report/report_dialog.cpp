/*
 * Collects sign-off names, an optional sampling setup and a PDF path for the report, starting each
 * field from what the session last accepted. Every edit of the path, Ts or Td reruns CheckFields,
 * which shows SamplingProblem's text and enables Ok only when there is a path and no problem.
 * accept repeats those checks and asks before replacing an existing file, unless Browse already
 * confirmed that path. It then stores the fields in Last for the next dialog.
 */
#include "ui/report/report_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <charconv>
#include <cmath>

#include "ui/common/window_placement.h"

namespace modal::ui {

namespace {

// What the dialog was last given, for the next report of the session.
struct Remembered {
    QString author, reviewer, revision, path;
    QString ts, filter;
    bool delay = false;
};

// A function-local static, so it is created on first use and shared by every dialog for the rest
// of the process.
Remembered& Last()
{
    static Remembered last{{}, {}, {}, QDir::home().filePath(QStringLiteral("modal-synth-report.pdf")), {}, {}, false};
    return last;
}

// Seconds above zero, with a point or a comma before the decimals; none for anything else.
std::optional<double> Seconds(const QLineEdit* edit)
{
    // The comma is turned into a point so "0,01" reads as 0.01; from_chars does not depend on the
    // locale.
    const std::string text = edit->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toStdString();
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The whole text must be a number: "0.5s" fails because parsing stops early. NaN fails !(value
    // > 0), and an infinity fails isfinite.
    if (text.empty() || error != std::errc() || stop != end || !(value > 0) || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// The initialisers run in the header's declaration order, which matches this list. Each widget is
// parented to the dialog, so Qt deletes it.
ReportDialog::ReportDialog(QWidget* parent)
    : QDialog(parent), m_author(NamedEdit("ReportAuthor", Last().author, this)),
      m_reviewer(NamedEdit("ReportReviewer", Last().reviewer, this)),
      m_revision(NamedEdit("ReportRevision", Last().revision, this)),
      m_ts(NamedEdit("ReportTs", Last().ts, this)), m_filter(NamedEdit("ReportFilter", Last().filter, this)),
      m_delay(new QCheckBox(tr("задержка вычисления на один такт"), this)), m_samplingProblem(new QLabel(this)),
      m_path(NamedEdit("ReportPath", Last().path, this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(tr("Отчёт"));
    const QString toSign = tr("пусто: строка для подписи");
    for (QLineEdit* edit : {m_author, m_reviewer, m_revision})
        edit->setPlaceholderText(toSign);
    m_ts->setPlaceholderText(tr("пусто: без раздела о реализации"));
    m_filter->setPlaceholderText(tr("постоянная фильтра производных, больше нуля"));
    m_delay->setObjectName(QStringLiteral("ReportDelay"));
    m_delay->setChecked(Last().delay);
    m_samplingProblem->setObjectName(QStringLiteral("ReportSamplingProblem"));
    m_samplingProblem->setWordWrap(true);
    auto* browse = new QPushButton(tr("Обзор…"), this);
    browse->setObjectName(QStringLiteral("ReportBrowse"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Автор"), m_author);
    form->addRow(tr("Проверил"), m_reviewer);
    form->addRow(tr("Редакция"), m_revision);
    form->addRow(tr("Период Ts, с"), m_ts);
    form->addRow(tr("Фильтр Td, с"), m_filter);
    form->addRow(QString(), m_delay);
    form->addRow(m_samplingProblem);
    form->addRow(tr("Файл PDF"), pathRow);
    form->addRow(m_buttons);
    connect(browse, &QPushButton::clicked, this, &ReportDialog::Browse);
    for (QLineEdit* edit : {m_path, m_ts, m_filter})
        connect(edit, &QLineEdit::textChanged, this, &ReportDialog::CheckFields);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ReportDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ReportDialog::reject);
    resize(520, sizeHint().height());
    KeepOnScreen(*this);
    // Sets the first state of Ok and the problem label from the remembered values.
    CheckFields();
}

QString ReportDialog::path() const
{
    QString path = m_path->text().trimmed();
    // "report" becomes "report.pdf", while "report.v2" keeps its suffix.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    return path;
}

std::optional<SampledSetup> ReportDialog::sampling() const
{
    const std::optional<double> ts = Seconds(m_ts);
    const std::optional<double> filter = Seconds(m_filter);
    // Both fields must read; an empty Ts fails here too, so there is no setup without one.
    if (!ts || !filter) return std::nullopt;
    SampledSetup setup;
    setup.ts = *ts;
    setup.filter = *filter;
    setup.delay = m_delay->isChecked();
    return setup;
}

QString ReportDialog::SamplingProblem() const
{
    // An empty Ts means no implementation part, so Td is not checked then.
    if (m_ts->text().trimmed().isEmpty()) return {};
    if (!Seconds(m_ts)) return tr("Период Ts — число секунд больше нуля.");
    if (!Seconds(m_filter)) {
        return tr("С периодом Ts нужен фильтр Td больше нуля: у идеальных производных нет дискретного аналога.");
    }
    return {};
}

ReportSignOff ReportDialog::signOff() const
{
    return {m_author->text().trimmed().toStdString(), m_reviewer->text().trimmed().toStdString(),
        m_revision->text().trimmed().toStdString()};
}

void ReportDialog::accept()
{
    // Guards against acceptance with the Ok button disabled, using the same test as CheckFields.
    if (path().isEmpty() || !SamplingProblem().isEmpty()) return;
    // A file chosen with Обзор… was confirmed there; a typed one is confirmed here.
    if (path() != m_confirmed && QFileInfo::exists(path())) {
        const auto answer = QMessageBox::question(this, windowTitle(),
            tr("Файл %1 уже есть. Заменить его?").arg(QDir::toNativeSeparators(path())));
        if (answer != QMessageBox::Yes) return;
    }
    // The names and times are stored as typed, untrimmed, but the path is stored with its added
    // suffix.
    Last() = {m_author->text(), m_reviewer->text(), m_revision->text(), path(), m_ts->text(), m_filter->text(),
        m_delay->isChecked()};
    QDialog::accept();
}

void ReportDialog::Browse()
{
    // The file dialog opens at the current path; the non-native dialog is asked for explicitly.
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Сохранить отчёт"), path(),
        tr("Документ PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return;
    m_path->setText(chosen);
    // Set after setText so it holds path() in its final form, with the suffix, the same form
    // accept compares.
    m_confirmed = path();
}

void ReportDialog::CheckFields()
{
    const QString problem = SamplingProblem();
    m_samplingProblem->setText(problem);
    m_samplingProblem->setVisible(!problem.isEmpty());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!path().isEmpty() && problem.isEmpty());
}

} // namespace modal::ui
