/*
 * Shows how a checked design behaves when run as a sampled controller, and exports it as C.
 * DesignToImplement packs a design check's result into an ImplementationDesign. SetDesign stores
 * it and calls Compute, which parses Ts and Td, vets the setup, runs StudySampled, and hands the
 * result or a problem to ShowStudy to fill the figures, equation and chart. A study exists only
 * for a design, and every Compute first clears the old study, problem and export message. ExportTo
 * needs a study and a settings file that still yields the design's values, and writes the header
 * and source together.
 */
#include "ui/implementation/implementation_dialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QChartView>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "model/core/file_writer.h"
#include "model/core/log_format.h"
#include "model/core/sha256.h"
#include "model/core/version.h"
#include "model/settings/load_settings.h"
#include "ui/charts/chart_style.h"
#include "ui/common/file_commands.h"
#include "ui/common/message_boxes.h"
#include "ui/implementation/implementation_text.h"
#include "ui/implementation/sampled_response_chart.h"

namespace modal::ui {

namespace {

// The values bit for bit: a design is the same only on the very same values.
bool SameValues(const TModelParams& a, const TModelParams& b)
{
    // The assert breaks the build if the struct gains padding or changes size, which memcmp would
    // otherwise compare wrongly. Compared bitwise, a NaN equals the same NaN, while 0 and -0
    // differ.
    static_assert(sizeof(TModelParams) == 15 * 4, "TModelParams has no padding to compare");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameRequirements(const TRequirements& a, const TRequirements& b)
{
    // Each requirement is compared by its index over kRequirementKeys, so every key counts.
    for (std::size_t i = 0; i < kRequirementKeys.size(); ++i) {
        if (a.At(i) != b.At(i)) return false;
    }
    return true;
}

bool SameDesign(const std::optional<ImplementationDesign>& a, const std::optional<ImplementationDesign>& b)
{
    // Two empty designs are the same; an empty one and a present one differ.
    if (!a || !b) return !a && !b;
    // Compares the inputs the study is computed from, the settings path included; the continuous
    // response is not among them.
    return SameValues(a->params, b->params) && a->settingsPath == b->settingsPath && a->alfa == b->alfa &&
        a->coeffs.Ke == b->coeffs.Ke && a->coeffs.b2 == b->coeffs.b2 && a->coeffs.b1 == b->coeffs.b1 &&
        a->prefilter == b->prefilter && SameRequirements(a->requirements, b->requirements);
}

// Labels are word-wrapped and selectable, so problems and figures can be copied.
QLabel* TextLabel(const char* objectName, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// The worked example's period and filter: a millisecond, half of one.
constexpr double kDefaultTs = 0.001;
constexpr double kDefaultTd = 0.0005;

} // namespace

std::optional<ImplementationDesign> DesignToImplement(const DesignCheck* check, const RealLoopStudy* realLoop,
    const TRequirements& requirements, const TModelParams& params, const std::string& settingsPath)
{
    if (check == nullptr) return std::nullopt;
    // Aggregate order: params, path, alfa, coefficients, no continuous response, prefilter 0,
    // empty requirements. The last three are filled below when available.
    ImplementationDesign design{
        params, settingsPath, check->response.alfa, check->response.coeffs, std::nullopt, 0, {}};
    // The continuous response is kept only when the check analysed the loop; otherwise DrawChart
    // passes none to the chart.
    if (check->check && check->check->ideal.valid) design.continuous = check->check->ideal;
    // A real-loop study with a problem gives no prefilter, which leaves it at 0.
    if (realLoop != nullptr && !realLoop->problem) design.prefilter = realLoop->setup.prefilter;
    design.requirements = requirements;
    return design;
}

ImplementationDialog::ImplementationDialog(std::string decimalSeparator, QWidget* parent)
    : QDialog(parent), m_decimalSeparator(std::move(decimalSeparator)), m_tsEdit(new QLineEdit(this)),
      m_tdEdit(new QLineEdit(this)), m_delayBox(new QCheckBox(this)), m_applyButton(new QPushButton(this)),
      m_problem(TextLabel("problem", this)), m_figures(TextLabel("figures", this)),
      m_equation(new QPlainTextEdit(this)), m_chart(new SampledResponseChart),
      m_chartView(MakeChartView(m_chart, LineSmoothing::On, this)), m_exportButton(new QPushButton(this)),
      m_exportMessage(TextLabel("exportMessage", this))
{
    setObjectName(QStringLiteral("Implementation"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FieldsRow());
    m_problem->setStyleSheet(QStringLiteral("color: #ff0000"));
    layout->addWidget(m_problem);
    layout->addWidget(ResultsPanel(), 1);
    auto* exportRow = new QHBoxLayout;
    m_exportButton->setObjectName(QStringLiteral("export"));
    m_exportButton->setText(tr("Экспорт…"));
    m_exportButton->setToolTip(tr("Записать modal_controller.h и modal_controller.c в выбранную папку"));
    m_exportButton->setAutoDefault(false);
    connect(m_exportButton, &QPushButton::clicked, this, &ImplementationDialog::ChooseFolderAndExport);
    exportRow->addWidget(m_exportButton);
    exportRow->addWidget(m_exportMessage, 1);
    layout->addLayout(exportRow);
    // 960 by 680, shrunk to the screen's available area where smaller; for example, 1366 by 650
    // available gives 960 by 650.
    QSize size(960, 680);
    if (screen() != nullptr) size = size.boundedTo(screen()->availableGeometry().size());
    resize(size);
    // With no design yet, SameDesign holds, but neither a study nor a problem is shown, so the
    // call still runs Compute and shows the empty state.
    SetDesign(std::nullopt);
}

QWidget* ImplementationDialog::FieldsRow()
{
    auto* row = new QWidget(this);
    auto* fields = new QHBoxLayout(row);
    fields->setContentsMargins(0, 0, 0, 0);
    m_tsEdit->setObjectName(QStringLiteral("tsEdit"));
    m_tdEdit->setObjectName(QStringLiteral("tdEdit"));
    // The defaults are written with the system's decimal separator, so ParseSecondsField reads
    // them back.
    m_tsEdit->setText(SecondsFieldText(kDefaultTs, m_decimalSeparator));
    m_tdEdit->setText(SecondsFieldText(kDefaultTd, m_decimalSeparator));
    m_tsEdit->setToolTip(tr("Период дискретизации, с"));
    m_tdEdit->setToolTip(tr("Постоянная времени фильтра производных (Td·s + 1)², с"));
    m_delayBox->setObjectName(QStringLiteral("delay"));
    m_delayBox->setText(tr("задержка вычисления на один такт"));
    m_applyButton->setObjectName(QStringLiteral("apply"));
    m_applyButton->setText(tr("Применить"));
    // Enter in a field applies it.
    m_applyButton->setDefault(true);
    fields->addWidget(new QLabel(tr("Ts, с:"), row));
    fields->addWidget(m_tsEdit);
    fields->addWidget(new QLabel(tr("Td, с:"), row));
    fields->addWidget(m_tdEdit);
    fields->addWidget(m_delayBox);
    fields->addWidget(m_applyButton);
    fields->addStretch();
    connect(m_applyButton, &QPushButton::clicked, this, &ImplementationDialog::Compute);
    // Toggling the delay recomputes at once; text edits wait for Apply or Enter.
    connect(m_delayBox, &QCheckBox::toggled, this, &ImplementationDialog::Compute);
    return row;
}

QWidget* ImplementationDialog::ResultsPanel()
{
    auto* panel = new QWidget(this);
    auto* columns = new QHBoxLayout(panel);
    columns->setContentsMargins(0, 0, 0, 0);
    m_chartView->setObjectName(QStringLiteral("sampledChart"));
    // The chart takes three parts of the width and the text column two.
    m_chartView->setMinimumSize(440, 240);
    columns->addWidget(m_chartView, 3);
    auto* text = new QVBoxLayout;
    text->addWidget(m_figures);
    m_equation->setObjectName(QStringLiteral("equation"));
    m_equation->setReadOnly(true);
    m_equation->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->addWidget(new QLabel(tr("Разностное уравнение:"), panel));
    text->addWidget(m_equation, 1);
    columns->addLayout(text, 2);
    return panel;
}

void ImplementationDialog::SetDesign(std::optional<ImplementationDesign> design)
{
    // An unchanged design is skipped only while something is shown for it; after an empty state
    // the same design is computed again.
    if (SameDesign(design, m_design) && (m_study || !m_problem->text().isEmpty())) return;
    m_design = std::move(design);
    // The title shows alfa with five decimals, through the printf-style format.
    setWindowTitle(m_design
            ? tr("Реализация при alfa=%1")
                  .arg(QString::fromStdString(FormatLogLine("%.5f", {static_cast<double>(m_design->alfa)})))
            : tr("Реализация"));
    Compute();
}

bool ImplementationDialog::Compute()
{
    // Everything from the last run is cleared first, so nothing stale stays shown after a failure.
    m_study.reset();
    m_problem->clear();
    m_exportMessage->clear();
    if (!m_design) {
        ShowStudy();
        return false;
    }
    const std::optional<double> ts = ParseSecondsField(m_tsEdit->text(), m_decimalSeparator);
    const std::optional<double> td = ParseSecondsField(m_tdEdit->text(), m_decimalSeparator);
    // When both fields are bad only Ts is reported; Td's message waits until Ts parses.
    if (!ts || !td) {
        ShowProblem(!ts ? BadSecondsText(QStringLiteral("Ts"), m_tsEdit->text(), m_decimalSeparator)
                        : BadSecondsText(QStringLiteral("Td"), m_tdEdit->text(), m_decimalSeparator));
        return false;
    }
    SampledSetup setup;
    setup.ts = *ts;
    setup.filter = *td;
    setup.delay = m_delayBox->isChecked();
    // Saturation is always on here; only Ts, Td, the delay and the design's prefilter vary.
    setup.saturation = true;
    setup.prefilter = m_design->prefilter;
    const TModelParams& params = m_design->params;
    // SampledStudyProblem vets the setup before the costly study, and its problem is shown instead
    // of a study.
    if (const auto problem = SampledStudyProblem(params, setup)) {
        ShowProblem(SampledProblemText(params, setup, *problem));
        return false;
    }
    // The search of the period takes a moment; a short one, so the window waits.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Running out of memory leaves no study and a message; the cursor is restored after either
        // outcome.
        m_study = StudySampled(params, m_design->alfa, m_design->coeffs, setup, &m_design->requirements);
    } catch (const std::bad_alloc&) {
        m_study.reset();
        m_problem->setText(OutOfMemoryText());
    }
    QApplication::restoreOverrideCursor();
    ShowStudy();
    return m_study.has_value();
}

void ImplementationDialog::ShowProblem(const QString& text)
{
    m_study.reset();
    m_problem->setText(text);
    ShowStudy();
}

void ImplementationDialog::ShowStudy()
{
    // The red problem label takes up space only when it has text.
    m_problem->setVisible(!m_problem->text().isEmpty());
    m_exportButton->setEnabled(m_study.has_value());
    if (!m_study) {
        m_figures->clear();
        m_equation->clear();
        // Without a study the chart is emptied: no points, no responses, a width of 1.
        m_chart->Show({}, nullptr, nullptr, 1);
        return;
    }
    m_figures->setText(SampledFigureLines(*m_study).join(QLatin1Char('\n')));
    QStringList equation;
    for (const std::string& line : DescribeDifferenceEquation(m_study->code))
        equation << QString::fromStdString(line);
    m_equation->setPlainText(equation.join(QLatin1Char('\n')));
    DrawChart();
}

void ImplementationDialog::DrawChart()
{
    if (!m_study) return;
    // A study exists only when Compute ran with a design, so m_design is set here.
    const IdealResponse* continuous = m_design->continuous ? &*m_design->continuous : nullptr;
    // The view's current width is passed, so the chart is rebuilt for it on every redraw.
    m_chart->Show(m_design->params, &m_study->response, continuous, m_chartView->width());
}

void ImplementationDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Redraws after every resize of the dialog; DrawChart does nothing without a study.
    DrawChart();
}

QString ImplementationDialog::problem() const
{
    return m_problem->text();
}

QString ImplementationDialog::exportMessage() const
{
    return m_exportMessage->text();
}

std::optional<std::string> ImplementationDialog::SettingsDigest(QString& why) const
{
    const QString path = QString::fromStdString(m_design->settingsPath);
    // Reads the whole file as raw bytes; these are the bytes hashed at the end.
    std::ifstream in(m_design->settingsPath, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened or read fails the export, with the reason returned in why.
    if (!in.is_open() || in.bad()) {
        why = tr("файл настроек %1 не читается, а его SHA-256 входит в заголовок").arg(path);
        return std::nullopt;
    }
    // The digest stands for the values the design was computed with only
    // while the file still gives them.
    ModelHost host;
    host.settingsPath = m_design->settingsPath;
    host.decimalSeparator = m_decimalSeparator;
    // A fresh host rereads the file starting from default params, and the result must match the
    // design bitwise.
    if (!SameValues(ReadSettings(host, TModelParams{}).params, m_design->params)) {
        why = tr("файл настроек %1 изменился после расчета: пересчитайте проверку (Enter в поле alfa)").arg(path);
        return std::nullopt;
    }
    // The hash is of the bytes read above, before the values were checked.
    return Sha256Hex(bytes);
}

bool ImplementationDialog::ExportTo(const QString& folder)
{
    m_exportMessage->clear();
    // ExportTo can be called with no study even though the button is then disabled, so it checks
    // again.
    if (!m_study) {
        m_exportMessage->setText(tr("Экспортировать нечего: реализация не рассчитана"));
        return false;
    }
    QString why;
    const std::optional<std::string> digest = SettingsDigest(why);
    if (!digest) {
        m_exportMessage->setText(tr("Файлы не записаны: %1").arg(why));
        return false;
    }
    // A copy of the study's code gets the digest and version, leaving m_study unchanged.
    ControllerExport code = m_study->code;
    code.settingsSha256 = *digest;
    code.version = kVersion;
    const QString header = QDir(folder).filePath(QString::fromLatin1(kExportHeaderName));
    const QString source = QDir(folder).filePath(QString::fromLatin1(kExportSourceName));
    const std::string headerBytes = ExportHeader(code);
    const std::string sourceBytes = ExportSource(code);
    const std::vector<FileContent> files{
        {QFile::encodeName(header).toStdString(), headerBytes}, {QFile::encodeName(source).toStdString(), sourceBytes}};
    // The header and the source are one controller: both are written or neither.
    if (const auto failure = WriteFilesWhole(files)) {
        // Index 0 is the header; any other index is the source.
        const QString failed = QDir::toNativeSeparators(failure->index == 0 ? header : source);
        const QString error = QString::fromLocal8Bit(failure->failure.reason.c_str());
        // An empty notRestored means nothing was left written. Otherwise the header stayed
        // written, and the message names both files.
        if (failure->notRestored.empty()) {
            m_exportMessage->setText(tr("Файлы не записаны: %1: %2").arg(failed, error));
        } else {
            m_exportMessage->setText(
                tr("Записан %1, но не %2: %3")
                    .arg(QDir::toNativeSeparators(header), QDir::toNativeSeparators(source), error));
        }
        return false;
    }
    m_exportMessage->setText(
        tr("Записаны %1 и %2").arg(QDir::toNativeSeparators(header), QDir::toNativeSeparators(source)));
    return true;
}

void ImplementationDialog::ChooseFolderAndExport()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Папка для modal_controller.h и modal_controller.c"));
    // An empty folder means the chooser was cancelled.
    if (!folder.isEmpty()) ExportTo(folder);
}

} // namespace modal::ui
