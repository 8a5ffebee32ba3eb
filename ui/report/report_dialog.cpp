#include "ui/report/report_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "ui/common/window_placement.h"

namespace modal::ui {

namespace {

// What the dialog was last given, for the next report of the session.
struct Remembered {
    QString author, reviewer, revision, path;
};

Remembered& Last()
{
    static Remembered last{{}, {}, {}, QDir::home().filePath(QStringLiteral("modal-synth-report.pdf"))};
    return last;
}

QLineEdit* NamedEdit(const char* name, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

ReportDialog::ReportDialog(QWidget* parent)
    : QDialog(parent), m_author(NamedEdit("ReportAuthor", Last().author, this)),
      m_reviewer(NamedEdit("ReportReviewer", Last().reviewer, this)),
      m_revision(NamedEdit("ReportRevision", Last().revision, this)),
      m_path(NamedEdit("ReportPath", Last().path, this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("ReportDialog"));
    setWindowTitle(tr("Отчёт"));
    const QString toSign = tr("пусто: строка для подписи");
    for (QLineEdit* edit : {m_author, m_reviewer, m_revision})
        edit->setPlaceholderText(toSign);
    auto* browse = new QPushButton(tr("Обзор…"), this);
    browse->setObjectName(QStringLiteral("ReportBrowse"));
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(browse);
    auto* form = new QFormLayout(this);
    form->addRow(tr("Автор"), m_author);
    form->addRow(tr("Проверил"), m_reviewer);
    form->addRow(tr("Редакция"), m_revision);
    form->addRow(tr("Файл PDF"), pathRow);
    form->addRow(m_buttons);
    connect(browse, &QPushButton::clicked, this, &ReportDialog::Browse);
    connect(m_path, &QLineEdit::textChanged, this, &ReportDialog::CheckPath);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &ReportDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &ReportDialog::reject);
    resize(520, sizeHint().height());
    KeepOnScreen(*this);
    CheckPath();
}

QString ReportDialog::path() const
{
    QString path = m_path->text().trimmed();
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    return path;
}

ReportSignOff ReportDialog::signOff() const
{
    return {m_author->text().trimmed().toStdString(), m_reviewer->text().trimmed().toStdString(),
        m_revision->text().trimmed().toStdString()};
}

void ReportDialog::accept()
{
    if (path().isEmpty()) return;
    // A file chosen with Обзор… was confirmed there; a typed one is confirmed here.
    if (path() != m_confirmed && QFileInfo::exists(path())) {
        const auto answer = QMessageBox::question(this, windowTitle(),
            tr("Файл %1 уже есть. Заменить его?").arg(QDir::toNativeSeparators(path())));
        if (answer != QMessageBox::Yes) return;
    }
    Last() = {m_author->text(), m_reviewer->text(), m_revision->text(), path()};
    QDialog::accept();
}

void ReportDialog::Browse()
{
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Сохранить отчёт"), path(),
        tr("Документ PDF (*.pdf)"), nullptr, QFileDialog::DontUseNativeDialog);
    if (chosen.isEmpty()) return;
    m_path->setText(chosen);
    m_confirmed = path();
}

void ReportDialog::CheckPath()
{
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!path().isEmpty());
}

} // namespace modal::ui
