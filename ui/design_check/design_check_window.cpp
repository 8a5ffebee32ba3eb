/*
 * A top-level window that computes and shows the design check for one alfa. Recompute first clears
 * the held results, then loads settings from the stored path into a fresh state, runs CheckDesign,
 * judges the requirements, and studies the real loop when the run completed. Show then pushes
 * whatever is held, possibly nothing, into the response chart, pole maps, figure labels, tabs and
 * buttons. Pins keep copies of earlier responses, each with its own colour, drawn beside the
 * current one. Show runs after every change to pins or results, and it also hands the current
 * design to the implementation dialog once that has been opened.
 */
#include "ui/design_check/design_check_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QChartView>
#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <sstream>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/core/number_text.h"
#include "model/real_loop/real_loop_settings.h"
#include "model/sweep/commands.h"
#include "model/verdict/requirements.h"
#include "ui/charts/chart_style.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/charts/design_check_chart.h"
#include "ui/common/file_commands.h"
#include "ui/common/message_boxes.h"
#include "ui/common/window_host.h"
#include "ui/design_check/loop_plots.h"
#include "ui/design_check/real_loop_plots.h"
#include "ui/design_check/verdict_text.h"
#include "ui/implementation/implementation_dialog.h"
#include "ui/language/window_language.h"

namespace modal::ui {

namespace {

// QT_TRANSLATE_NOOP only marks the text for translation in the window's context; tr(kBadAlfa)
// translates it when it is shown.
constexpr const char* kBadAlfa = QT_TRANSLATE_NOOP("modal::ui::DesignCheckWindow", "Надо указать степень устойчивости");

// The figures as rich text, alarms in red.
QString FiguresText(const std::vector<ResponseLine>& responseLines)
{
    QStringList lines;
    for (const ResponseLine& line : responseLines) {
        // Escaping comes before the span is wrapped around, so characters such as < in a figure
        // cannot break the markup.
        QString text = Translated(line.shown).toHtmlEscaped();
        if (line.alarm) text = QStringLiteral("<span style=\"color:#ff0000\">%1</span>").arg(text);
        lines << text;
    }
    return lines.join(QStringLiteral("<br>"));
}

// The ideal response's figures and the noise against it; the line that says
// the noise sets the simulated peak in red.
QString IdealText(const TResponse& response, const LoopCheck& check)
{
    QStringList lines;
    for (const ShownLine& line : DescribeIdealLines(response, check.ideal, check.noise))
        lines << Translated(line).toHtmlEscaped();
    // Only the last line is coloured, as the line that reports the noise.
    if (check.noise.setsPeak && !lines.isEmpty()) {
        lines.back() = QStringLiteral("<span style=\"color:#ff0000\">%1</span>").arg(lines.back());
    }
    return lines.join(QStringLiteral("<br>"));
}

// Heights (pixels) below which the charts would no longer read; the figures
// take up to ten lines and the verdict.
constexpr int kMinResponseHeight = 200;
// With pins the legend beside the plot lists up to ten lines.
constexpr int kMinPinnedResponseHeight = 330;
constexpr int kMinPoleMapHeight = 150;
// Ten figure lines plus the verdict; the figures label's minimum height is this many line
// spacings.
constexpr int kFigureLines = 11;

} // namespace

DesignCheckWindow::DesignCheckWindow(std::string settingsPath, std::string decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settingsPath(std::move(settingsPath)),
      m_decimalSeparator(std::move(decimalSeparator)), m_alfaEdit(new QLineEdit(this)), m_chart(new ResponseChart),
      m_chartView(MakeChartView(m_chart, LineSmoothing::On, this)), m_figures(new QLabel(this)),
      m_verdictLines(new QLabel(this)), m_idealLines(new QLabel(this)), m_clippedNote(new QLabel(this)),
      m_loopPlots(new LoopPlots(this)), m_realLoopPlots(new RealLoopPlots(this)), m_tabs(new QTabWidget(this)),
      m_allPoles(new PoleMapChart(PoleMapChart::Range::All)), m_slowPoles(new PoleMapChart(PoleMapChart::Range::Slow)),
      m_menu(new QMenu(this)), m_pinButton(new QPushButton(this)), m_unpinAllButton(new QPushButton(this)),
      m_pinFigures(new PinFigures(this)), m_rawControl(new QCheckBox(this)),
      m_implementationButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("DesignCheck"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(AlfaRow());
    layout->addWidget(Panels(), 1);
    AddMenu();
    connect(m_alfaEdit, &QLineEdit::returnPressed, this, &DesignCheckWindow::Recompute);

    QSize size(960, 720);
    // screen() can be null before the window is placed, and then the default size stands.
    if (screen() != nullptr) {
        size = size.boundedTo(screen()->availableGeometry().size());
    }
    resize(size);
    // Showing with nothing computed still sets the title and disables the buttons that need a
    // design.
    Show();
}

QBoxLayout* DesignCheckWindow::AlfaRow()
{
    m_alfaEdit->setObjectName(QStringLiteral("alfaEdit"));
    m_alfaEdit->setMaximumWidth(160);
    auto* alfaRow = new QHBoxLayout;
    alfaRow->addWidget(new QLabel(tr("Степень устойчивости alfa:"), this));
    alfaRow->addWidget(m_alfaEdit);
    alfaRow->addWidget(new QLabel(tr("(Enter — пересчитать)"), this));
    alfaRow->addStretch();
    m_rawControl->setObjectName(QStringLiteral("rawControl"));
    m_rawControl->setText(tr("u(t) расчета линией"));
    m_rawControl->setToolTip(tr("Управление расчета — линией со всем шумом округления, а не полосой от "
                                "наименьшего до наибольшего значения в каждом столбце точек"));
    connect(m_rawControl, &QCheckBox::toggled, this, [this](bool raw) { m_chart->ShowControlAs(raw); });
    alfaRow->addWidget(m_rawControl);
    AddPinButtons(*alfaRow);
    m_implementationButton->setObjectName(QStringLiteral("implementation"));
    m_implementationButton->setText(tr("Реализация…"));
    m_implementationButton->setToolTip(tr("Регулятор, дискретный для вычислителя, его контур и код на C"));
    // The same cap as for the pin buttons keeps the alfa row at the field's height.
    m_implementationButton->setMaximumHeight(m_alfaEdit->sizeHint().height());
    connect(m_implementationButton, &QPushButton::clicked, this, &DesignCheckWindow::OpenImplementation);
    alfaRow->addWidget(m_implementationButton);
    return alfaRow;
}

QWidget* DesignCheckWindow::ResponseTab()
{
    m_chartView->setObjectName(QStringLiteral("responseChart"));
    m_idealLines->setObjectName(QStringLiteral("idealLines"));
    m_idealLines->setTextFormat(Qt::RichText);
    m_idealLines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_idealLines->setWordWrap(true);
    auto* responseTab = new QWidget(this);
    auto* responseLayout = new QVBoxLayout(responseTab);
    responseLayout->setContentsMargins(0, 0, 0, 0);
    responseLayout->addWidget(m_chartView, 1);
    // Only while a pin runs off the chart, as the pins' figures.
    m_clippedNote->setObjectName(QStringLiteral("pinsClipped"));
    m_clippedNote->setWordWrap(true);
    m_clippedNote->hide();
    responseLayout->addWidget(m_clippedNote);
    responseLayout->addWidget(m_idealLines);
    // Only while something is pinned: the window without pins stays as it was.
    m_pinFigures->hide();
    responseLayout->addWidget(m_pinFigures);
    return responseTab;
}

QWidget* DesignCheckWindow::Panels()
{
    m_figures->setObjectName(QStringLiteral("figures"));
    m_figures->setTextFormat(Qt::RichText);
    m_figures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_figures->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_figures->setWordWrap(true);
    // The verdict in a tab of its own, its mark in the tab's title, so that
    // it takes no room from the charts.
    m_verdictLines->setObjectName(QStringLiteral("verdictLines"));
    m_verdictLines->setTextFormat(Qt::RichText);
    m_verdictLines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_verdictLines->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_verdictLines->setWordWrap(true);
    auto* lower = new QHBoxLayout;
    lower->addWidget(m_figures, 3);
    QChartView* allView = MakeChartView(m_allPoles, LineSmoothing::On, this);
    QChartView* slowView = MakeChartView(m_slowPoles, LineSmoothing::On, this);
    allView->setObjectName(QStringLiteral("allPoles"));
    slowView->setObjectName(QStringLiteral("slowPoles"));
    lower->addWidget(slowView, 2);
    lower->addWidget(allView, 2);

    m_tabs->setObjectName(QStringLiteral("checkTabs"));
    m_tabs->addTab(ResponseTab(), tr("Переходный процесс"));
    m_tabs->addTab(m_loopPlots, tr("Запасы устойчивости: ЛАХ, ЛФХ, годограф"));
    m_tabs->addTab(m_realLoopPlots, tr("Реальный контур"));
    m_tabs->addTab(m_verdictLines, tr("Требования"));

    // The charts keep a readable height; on a screen too low for them the
    // panels below the alfa field scroll rather than squeeze the response
    // chart or cut the figures and the verdict.
    m_chartView->setMinimumHeight(kMinResponseHeight);
    slowView->setMinimumHeight(kMinPoleMapHeight);
    allView->setMinimumHeight(kMinPoleMapHeight);
    m_figures->setMinimumHeight(m_figures->fontMetrics().lineSpacing() * kFigureLines);
    auto* panels = new QWidget;
    panels->setObjectName(QStringLiteral("checkPanels"));
    auto* panelLayout = new QVBoxLayout(panels);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch factors 3 and 2 share the height between the tabs and the figures and pole maps row.
    panelLayout->addWidget(m_tabs, 3);
    panelLayout->addLayout(lower, 2);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("checkScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // With a resizable widget, the panels fill the scroller while there is room and scroll only
    // once the minimum heights no longer fit.
    scroller->setWidgetResizable(true);
    scroller->setWidget(panels);
    // The window's menu is asked for wherever but in the alfa field.
    for (QWidget* part : std::initializer_list<QWidget*>{m_chartView, allView, slowView, m_figures}) {
        // NoContextMenu hands the request to the parent chain, so right-clicking these parts opens
        // the window's own menu.
        part->setContextMenuPolicy(Qt::NoContextMenu);
    }
    return scroller;
}

void DesignCheckWindow::AddMenu()
{
    QAction* copy = m_menu->addAction(tr("Скопировать картинку в буфер"));
    QAction* savePicture = m_menu->addAction(tr("Сохранить картинку в PNG…"));
    QAction* saveTrajectory = m_menu->addAction(tr("Сохранить траекторию в CSV…"));
    copy->setObjectName(QStringLiteral("copyPicture"));
    savePicture->setObjectName(QStringLiteral("savePicture"));
    saveTrajectory->setObjectName(QStringLiteral("saveTrajectory"));
    // The design report for the alfa in the field, made by the main window.
    QAction* report = m_menu->addAction(tr("Отчёт…"));
    report->setObjectName(QStringLiteral("report"));
    // Sends the field's current text, which may differ from the alfa last computed.
    connect(report, &QAction::triggered, this, [this] { emit reportRequested(m_alfaEdit->text()); });
    connect(copy, &QAction::triggered, this, [this] { PutOnClipboard(Picture()); });
    connect(savePicture, &QAction::triggered, this, [this, savePicture] {
        const QString path = QFileDialog::getSaveFileName(
            this, savePicture->text(), QStringLiteral("design-check.png"), QStringLiteral("PNG (*.png)"));
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty()) SavePicture(path);
    });
    connect(saveTrajectory, &QAction::triggered, this, [this, saveTrajectory] {
        const QString path = QFileDialog::getSaveFileName(
            this, saveTrajectory->text(), QStringLiteral("response.csv"), QStringLiteral("CSV (*.csv)"));
        if (!path.isEmpty()) SaveTrajectory(path);
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &DesignCheckWindow::ContextMenu);
}

void DesignCheckWindow::AddPinButtons(QBoxLayout& row)
{
    m_pinButton->setObjectName(QStringLiteral("pin"));
    m_pinButton->setText(tr("Закрепить"));
    m_unpinAllButton->setObjectName(QStringLiteral("unpinAll"));
    m_unpinAllButton->setText(tr("Открепить все"));
    for (QPushButton* button : {m_pinButton, m_unpinAllButton}) {
        // No taller than the alfa field, so that the row keeps its height.
        button->setMaximumHeight(m_alfaEdit->sizeHint().height());
        row.addWidget(button);
    }
    connect(m_pinButton, &QPushButton::clicked, this, &DesignCheckWindow::Pin);
    connect(m_unpinAllButton, &QPushButton::clicked, this, &DesignCheckWindow::UnpinAll);
    // The signal carries an int index, which Unpin checks against the pin count.
    connect(m_pinFigures, &PinFigures::unpinRequested, this, [this](int pin) { Unpin(static_cast<std::size_t>(pin)); });
}

bool DesignCheckWindow::Pin()
{
    // Refuses when nothing is computed or all kMaxPins slots are taken; the false result tells the
    // caller.
    if (!m_design || m_pins.size() >= kMaxPins) return false;
    // The first colour no pin has, so that a pin keeps its colour while
    // others come and go.
    QColor color = kPinColors.front();
    // If colours 0 and 2 are held after pin 1 was removed, the next pin gets colour 1.
    for (const QColor& candidate : kPinColors) {
        const bool taken =
            std::any_of(m_pins.begin(), m_pins.end(), [&](const ResponsePin& pin) { return pin.color == candidate; });
        if (!taken) {
            color = candidate;
            break;
        }
    }
    // A pin holds a copy of the whole run, which a long one may not find
    // memory for.
    try {
        // The name prints alfa as "%.5f", as the log does, and the settings path is kept so each
        // pin records which file it was computed from.
        m_pins.push_back({QString::fromStdString(FormatLogLine("%.5f", {static_cast<double>(m_design->response.alfa)})),
            QString::fromStdString(m_computedPath), m_design->response, m_design->check, color});
    } catch (const std::bad_alloc&) {
        ShowErrorBox(this, tr("Не удалось закрепить процесс: недостаточно памяти").toStdString());
        return false;
    }
    Show();
    return true;
}

void DesignCheckWindow::Unpin(std::size_t pin)
{
    // An index past the end is ignored.
    if (pin >= m_pins.size()) return;
    m_pins.erase(m_pins.begin() + static_cast<std::ptrdiff_t>(pin));
    Show();
}

void DesignCheckWindow::UnpinAll()
{
    m_pins.clear();
    Show();
}

void DesignCheckWindow::ShowAlfa(const QString& alfaText)
{
    m_alfaEdit->setText(alfaText);
    Recompute();
}

void DesignCheckWindow::Recompute()
{
    // Cleared first, so a failure below never leaves results from the previous alfa on screen.
    m_design.reset();
    m_verdict.reset();
    m_realLoop.reset();
    const QString text = m_alfaEdit->text();
    // An empty field shows an empty window without any message.
    if (text.isEmpty()) {
        Show();
        return;
    }
    try {
        const std::optional<long double> alfa = ParseReal(text.toStdString(), m_decimalSeparator, true);
        if (!alfa) {
            Show();
            const std::string hint = AlfaSeparatorHint(text.toStdString(), m_decimalSeparator);
            ShowNoticeBox(this, hint.empty() ? tr(kBadAlfa).toStdString() : hint);
            return;
        }
        // Values of its own, read afresh, with nowhere to log to.
        TModelState state;
        ModelHost host;
        host.settingsPath = m_settingsPath;
        host.decimalSeparator = m_decimalSeparator;
        LoadSettings(state, host);
        m_design = CheckDesign(state.params, Store(*alfa));
        // Kept with the check even when what follows faults: its real loop and
        // implementation are computed from these values.
        m_params = state.params;
        m_computedPath = m_settingsPath;
        const TResponse& r = m_design->response;
        // NaN goes in place of e and max|u| for a run that did not complete, whose values do not
        // stand.
        const float nan = std::nanf("");
        m_requirements = LoadRequirements(host);
        m_verdict = JudgeDesign(state.params, r.coeffs, m_requirements, r.completed ? r.e : nan,
            r.completed ? r.umax : nan);
        // On the run's grid, which only a completed run spans.
        if (r.completed) m_realLoop = StudyRealLoop(state.params, r.coeffs, LoadRealLoop(host).loop, r.steps);
        // The loop fault is thrown only after the design, verdict and real loop are kept, so they
        // stay shown under the error box raised by the catch below.
        if (m_design->loopFault) throw *m_design->loopFault;
    } catch (const std::bad_alloc&) {
        m_design.reset();
        Show();
        // Set after Show, because Show overwrites the figures label.
        m_figures->setText(OutOfMemoryText());
        ShowErrorBox(this, OutOfMemoryText().toStdString());
        return;
    } catch (const std::exception& fault) {
        // Other faults keep whatever had already been computed.
        Show();
        ShowErrorBox(this, fault.what());
        return;
    }
    Show();
}

void DesignCheckWindow::Show()
{
    const TResponse* response = m_design ? &m_design->response : nullptr;
    QString alfaText = m_alfaEdit->text();
    // The alfa computed with is named as the log names it: stored as a float
    // and printed as the coefficient line prints it.
    if (const auto alfa = ParseReal(alfaText.toStdString(), m_decimalSeparator, true)) {
        // The parsed alfa goes through Store and "%.5f", so "0,1" with separator "," titles the
        // window "0.10000", as the log prints it.
        alfaText = QString::fromStdString(FormatLogLine("%.5f", {static_cast<double>(Store(*alfa))}));
    }
    setWindowTitle(alfaText.isEmpty() ? tr("Переходный процесс") : tr("Переходный процесс при alfa=%1").arg(alfaText));
    std::vector<PinnedTrace> traces;
    for (const ResponsePin& pin : m_pins)
        traces.push_back({&pin.response, pin.Name(), pin.color});
    // The width is kept at least 1, since the view may have no size yet before layout.
    m_chart->ShowResponse(response, std::max(1, m_chartView->width()), traces);
    m_allPoles->ShowPoles(response);
    m_slowPoles->ShowPoles(response);
    m_figures->setText(m_design ? FiguresText(m_design->responseLines) : QString());
    const LoopCheck* check = m_design && m_design->check ? &*m_design->check : nullptr;
    m_chart->ShowIdeal(check != nullptr ? &check->ideal : nullptr, std::max(1, m_chartView->width()));
    m_idealLines->setText(check != nullptr ? IdealText(*response, *check) : QString());
    m_verdictLines->setText(m_verdict ? VerdictText(*m_verdict) : QString());
    const int verdictTab = m_tabs->indexOf(m_verdictLines);
    m_tabs->setTabText(verdictTab, !m_verdict ? tr("Требования")
            : m_verdict->pass               ? tr("Требования ✓")
                                            : tr("Требования ✗"));
    m_loopPlots->Show(m_design ? &*m_design : nullptr);
    // The real-loop tab gets params and study only together. A design without a study shows a note
    // that the run did not reach tfinite.
    m_realLoopPlots->Show(m_realLoop ? &m_params : nullptr, m_realLoop ? &*m_realLoop : nullptr,
        m_design && !m_realLoop ? tr("Реальный контур строится на сетке расчета, а расчет не дошел до tfinite")
                                : QString());

    QStringList clipped;
    for (const std::size_t pin : m_chart->ClippedPins())
        clipped << m_pins[pin].Name();
    m_clippedNote->setText(
        tr("Закрепленные процессы за пределами осей текущего обрезаны: %1").arg(clipped.join(QStringLiteral("; "))));
    m_clippedNote->setVisible(!clipped.isEmpty());

    // A taller minimum with pins leaves room for the legend of pinned lines.
    m_chartView->setMinimumHeight(m_pins.empty() ? kMinResponseHeight : kMinPinnedResponseHeight);
    m_pinFigures->setVisible(!m_pins.empty());
    if (!m_pins.empty()) m_pinFigures->Show(response, check, m_pins);
    // Pinning is disabled when nothing is computed or all slots are full, and the tooltip says
    // which.
    m_pinButton->setEnabled(response != nullptr && m_pins.size() < kMaxPins);
    m_pinButton->setToolTip(response == nullptr ? tr("Закреплять нечего: процесс не рассчитан")
            : m_pins.size() >= kMaxPins ? tr("Закреплено четыре процесса, больше не помещается: открепите один")
                                        : tr("Оставить этот процесс на графике для сравнения"));
    m_unpinAllButton->setEnabled(!m_pins.empty());
    m_implementationButton->setEnabled(m_design.has_value());
    // The open dialog is kept in step, and receives a null design when the check failed.
    if (m_implementation != nullptr)
        m_implementation->SetDesign(DesignToImplement(m_design ? &*m_design : nullptr,
            m_realLoop ? &*m_realLoop : nullptr, m_requirements, m_params, m_computedPath));
}

ImplementationDialog* DesignCheckWindow::OpenImplementation()
{
    if (!m_design) return nullptr;
    // Created once as a child of this window and reused on later opens.
    if (m_implementation == nullptr) m_implementation = new ImplementationDialog(m_decimalSeparator, this);
    m_implementation->SetDesign(
        DesignToImplement(&*m_design, m_realLoop ? &*m_realLoop : nullptr, m_requirements, m_params, m_computedPath));
    m_implementation->show();
    m_implementation->raise();
    m_implementation->activateWindow();
    return m_implementation;
}

QImage DesignCheckWindow::Picture()
{
    return WidgetPicture(*this);
}

void DesignCheckWindow::ContextMenu(const QPoint& pos)
{
    for (QAction* action : m_menu->actions()) {
        // The action is found by object name; saving a trajectory needs a computed design.
        if (action->objectName() == QStringLiteral("saveTrajectory")) action->setEnabled(m_design.has_value());
    }
    m_menu->popup(mapToGlobal(pos));
}

bool DesignCheckWindow::SavePicture(const QString& path)
{
    return SavePngOrSay(this, path, Picture());
}

bool DesignCheckWindow::SaveTrajectory(const QString& path)
{
    if (!m_design) return false;
    QByteArray bytes;
    try {
        std::ostringstream csv;
        WriteResponseCsv(csv, m_design->response);
        // A stream into memory fails only when memory runs out.
        if (csv) bytes = QByteArray::fromStdString(std::move(csv).str());
    } catch (const std::bad_alloc&) {
    }
    // Empty bytes, whether from a caught bad_alloc or a failed stream, are reported as a lack of
    // memory, and no file is written.
    if (bytes.isEmpty()) {
        ShowErrorBox(this, tr("Не удалось записать файл %1: недостаточно памяти").arg(path).toStdString());
        return false;
    }
    return SaveFileOrSay(this, path, bytes);
}

} // namespace modal::ui
