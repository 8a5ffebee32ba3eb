/*
 * Builds the main window from the form's components, wires menus, buttons and shortcuts to
 * handlers, and gives the model's commands a ModelHost whose log, results, progress and notice
 * point at this window's widgets. Sweeps, the coefficients command and reports run synchronously
 * inside handlers, through RunCommand or WriteReportTo. Because a sweep pumps events, handlers can
 * re-enter one another, and m_sweepDepth, m_stopRequested, m_closed and m_reportRunning decide
 * what may start and when a stop clears. A change of settings file goes through UseSettingsFile,
 * which updates m_host, the status bar and the recent list. Writes made by the Parameters dialog
 * are stacked in m_settingsChanges for Undo to take back newest first.
 */
#include "ui/main_window/form1.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <new>
#include <utility>

#include "model/sweep/commands.h"
#include "model/verdict/recommendation.h"
#include "model/verdict/requirements.h"
#include "ui/alfa_view/alfa_view_window.h"
#include "ui/band/band_window.h"
#include "ui/charts/chart_style.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/charts/result_chart.h"
#include "ui/common/file_commands.h"
#include "ui/common/message_boxes.h"
#include "ui/common/refined_status.h"
#include "ui/common/sweep_progress_bar.h"
#include "ui/common/window_placement.h"
#include "ui/design_check/design_check_launcher.h"
#include "ui/main_window/client_area.h"
#include "ui/main_window/findings_bar.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/settings_status.h"
#include "ui/report/report_dialog.h"
#include "ui/report/report_save.h"

namespace modal::ui {

// Members are built in their declaration order in the header. The buttons, the edit and the log
// are parented to m_client, and the two copy actions come from m_chartMenu before MainMenu
// receives them, so each of these uses an initializer above it.
TForm1::TForm1(const std::string& settingsPath, const std::string& decimalSeparator, QWidget* parent)
    : QMainWindow(parent), m_client(new ClientArea([this] { PlaceAlignedComponents(); })), m_chart(new ResultChart),
      m_chartView(MakeChartView(m_chart, LineSmoothing::Off, m_client)),
      m_sweepButton(new QPushButton(tr("Построить график"), m_client)),
      m_coefficientsButton(new QPushButton(tr("Рассчитать параметры"), m_client)), m_alfaEdit(new QLineEdit(m_client)),
      m_log(new QPlainTextEdit(m_client)), m_chartMenu(new QMenu(this)),
      m_copyChart(m_chartMenu->addAction(tr("Скопировать график в буфер"))),
      m_copyWindow(m_chartMenu->addAction(tr("Скопировать окно в буфер"))),
      m_menu(new MainMenu(m_copyChart, m_copyWindow, this)), m_settingsStatus(new SettingsStatus),
      m_findingsBar(new FindingsBar), m_progress(new SweepProgressBar),
      m_refinedStatus(new RefinedStatus(*m_progress, m_state)), m_logSink(*m_log), m_pump(m_closed, m_stopRequested),
      m_notice(*this)
{
    setObjectName(QStringLiteral("Form1"));
    // "ситеза", not "синтеза": the form's caption has always been spelt so,
    // and users and scripts find the window by it. The About box and the
    // message boxes spell the program's name right.
    setWindowTitle(tr("Модальный метод ситеза"));
    // An 8-point font set on the window is inherited by every child that sets no font of its own;
    // the style hint lets Qt pick a sans-serif family when no font of that name exists.
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    // The order matters. NameComponents names widgets that BuildFrame has placed, and AddViews
    // reads m_host.settingsPath, which SetUpHost fills. The lambdas of ConnectCommands read m_host
    // only when they are triggered.
    BuildFrame();
    NameComponents();
    ConnectCommands();
    SetUpHost(settingsPath, decimalSeparator);
    AddViews(decimalSeparator);

    // sizeHint is taken after every view is added, so it covers the finished layout; showEvent
    // later fits the window to its screen.
    move(252, 362);
    resize(sizeHint());
}

void TForm1::BuildFrame()
{
    // The findings bar stands above the client area, which keeps its layout.
    // On a screen lower than the form the client area scrolls, so that the
    // status bar (the findings and Stop) stays on the screen; at its designed
    // size and above it fills the window as before.
    auto* scroller = new ClientScroller(*m_client, *this);
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    // With zero margins and spacing the findings bar sits flush on the scroller, and stretch 1
    // gives all spare height to the scroller.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_findingsBar);
    column->addWidget(scroller, 1);
    setCentralWidget(central);
    setMenuBar(m_menu);
    // The settings and refined status widgets share the left part at stretch 1 each, and the
    // progress bar is permanent at stretch 2. A temporary showMessage text therefore covers the
    // first two but leaves the progress bar and Stop visible.
    statusBar()->addWidget(m_settingsStatus, 1);
    statusBar()->addWidget(m_refinedStatus, 1);
    statusBar()->addPermanentWidget(m_progress, 2);
}

void TForm1::NameComponents()
{
    m_chartView->setObjectName(QStringLiteral("Chart1"));
    // With CustomContextMenu, a right click on the chart emits customContextMenuRequested, which
    // ConnectCommands routes to OnChartContextMenu in place of a default menu.
    m_chartView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_sweepButton->setObjectName(QStringLiteral("Button1"));
    // The buttons and the alfa field have fixed geometry in one row; PlaceAlignedComponents moves
    // only the chart and the log.
    m_sweepButton->setGeometry(8, 344, 137, 25);
    m_coefficientsButton->setObjectName(QStringLiteral("Button2"));
    m_coefficientsButton->setGeometry(152, 344, 145, 25);
    m_alfaEdit->setObjectName(QStringLiteral("Edit1"));
    m_alfaEdit->setGeometry(304, 344, 121, 21);
    m_log->setObjectName(QStringLiteral("Memo1"));
    m_log->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With setTabChangesFocus, Tab leaves the log instead of typing a tab, so the chain set below
    // can be walked through.
    m_log->setTabChangesFocus(true);
    m_chartMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_copyChart->setObjectName(QStringLiteral("N1"));
    m_copyWindow->setObjectName(QStringLiteral("N2"));

    setTabOrder(m_chartView, m_sweepButton);
    setTabOrder(m_sweepButton, m_coefficientsButton);
    setTabOrder(m_coefficientsButton, m_alfaEdit);
    setTabOrder(m_alfaEdit, m_log);
}

void TForm1::ConnectCommands()
{
    connect(m_sweepButton, &QPushButton::clicked, this, &TForm1::OnSweepClicked);
    connect(m_coefficientsButton, &QPushButton::clicked, this, &TForm1::OnCoefficientsClicked);
    // Pressing Enter in the alfa field runs the same command as the coefficients button.
    connect(m_alfaEdit, &QLineEdit::returnPressed, this, &TForm1::OnCoefficientsClicked);
    // Both shortcuts belong to the window, so F5 and Esc work whichever child has focus.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &TForm1::OnSweepClicked);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &TForm1::StopSweeps);
    connect(m_progress, &SweepProgressBar::stopClicked, this, &TForm1::StopSweeps);
    connect(m_chartView, &QWidget::customContextMenuRequested, this, &TForm1::OnChartContextMenu);
    connect(m_copyChart, &QAction::triggered, this, &TForm1::OnCopyChartTriggered);
    connect(m_copyWindow, &QAction::triggered, this, &TForm1::OnCopyWindowTriggered);
    // The lambda reads m_host when it is triggered, so the editor opens the file that
    // UseSettingsFile set last.
    connect(m_menu->openSettings(), &QAction::triggered, this,
        [this] { OpenSettingsInEditor(this, QString::fromStdString(m_host.settingsPath), m_host.decimalSeparator); });
    connect(m_menu->parameters(), &QAction::triggered, this, &TForm1::OpenParameters);
    connect(m_menu->undoSettings(), &QAction::triggered, this, &TForm1::UndoSettingsChange);
    // The list is rebuilt each time the submenu is about to open, so it includes files remembered
    // since the last time it opened.
    connect(m_menu->recentSettings(), &QMenu::aboutToShow, this, &TForm1::ListRecentSettings);
    connect(m_settingsStatus, &SettingsStatus::defaultsUsed, m_findingsBar, &FindingsBar::ShowDefaultsUsed);
    connect(m_findingsBar, &FindingsBar::listClicked, m_settingsStatus, &SettingsStatus::ShowFindings);
    connect(m_findingsBar, &FindingsBar::parametersClicked, this, &TForm1::OpenParameters);
    connect(m_menu->chooseSettings(), &QAction::triggered, this, &TForm1::ChooseSettings);
    connect(m_menu->saveChart(), &QAction::triggered, this, [this] { SaveChartAs(this, *m_chartView, *m_chart); });
    connect(m_menu->savePoints(), &QAction::triggered, this, [this] { SavePointsAs(this, *m_chart); });
    // nullopt makes the report cover the optimum instead of a typed alfa.
    connect(m_menu->report(), &QAction::triggered, this, [this] { SaveReport(std::nullopt); });
    connect(m_menu->quit(), &QAction::triggered, this, &QWidget::close);
    connect(m_menu->about(), &QAction::triggered, this,
        [this] { QMessageBox::about(this, tr("О программе"), AboutText()); });
}

void TForm1::SetUpHost(const std::string& settingsPath, const std::string& decimalSeparator)
{
    m_host.settingsPath = settingsPath;
    // The status bar shows the starting file here; UseSettingsFile makes the same call on every
    // later change.
    m_settingsStatus->ShowFileInUse(settingsPath);
    m_host.decimalSeparator = decimalSeparator;
    // The host holds pointers to this window's members and children. Copies made in AddViews and
    // WriteReportTo carry the same pointers.
    m_host.log = &m_logSink;
    m_host.results = m_chart;
    m_host.pump = &m_pump;
    m_host.notice = &m_notice;
    m_host.settings = m_settingsStatus;
    m_host.progress = m_refinedStatus;
    // The max keeps at least one job whatever count Qt reports; for example, 8 reported threads
    // give 8 jobs.
    m_host.jobs = std::max(1, QThread::idealThreadCount());
    m_host.refineAhead = &m_refinedStatus->Ahead();
}

void TForm1::AddViews(const std::string& decimalSeparator)
{
    // The design check hooks into the chart and its menu; the form owns it.
    auto* designCheck = new DesignCheckLauncher(
        *m_chart, *m_chartView, *m_chartMenu, *m_alfaEdit, m_host.settingsPath, decimalSeparator, *this);
    // The design check passes its alfa text, so the report covers that alfa. It goes through
    // SaveReport and so meets the same guard as the menu item.
    connect(designCheck, &DesignCheckLauncher::reportRequested, this,
        [this](const QString& alfaText) { SaveReport(alfaText.toStdString()); });
    // The alfa view's action is added to the chart's context menu as well as the View menu, so
    // both run OpenAlfaView.
    m_chartMenu->addAction(m_menu->alfaView());
    connect(m_menu->alfaView(), &QAction::triggered, this, &TForm1::OpenAlfaView);
    // The alfa view is created lazily and may have been destroyed. QPointer then reads null, and
    // refined limits that arrive meanwhile are dropped.
    connect(m_refinedStatus, &RefinedStatus::refinedChanged, this, [this](const std::optional<RefinedLimit>& refined) {
        if (m_alfaView) m_alfaView->ShowRefined(refined);
    });
    // This connection is made before the next lambda, so at the end of a sweep ShowOptimum runs
    // first and the passing check second; Qt calls the slots of one signal in connection order.
    connect(m_refinedStatus, &RefinedStatus::sweepEnded, m_chart, &ResultChart::ShowOptimum);
    connect(m_refinedStatus, &RefinedStatus::sweepEnded, this, [this] {
        // The sweep's verdicts, judged once by the model as the command
        // line's JSON gives them. The findings of [Requirements] are the
        // design check's to show, so they are not reported again here.
        ModelHost quiet = m_host;
        // The copy has its settings pointer cleared, so LoadRequirements reads the file without
        // handing its findings to the settings status.
        quiet.settings = nullptr;
        const TRequirements req = LoadRequirements(quiet);
        // When no requirement is set, ShowPassing is not called at all.
        if (req.Any()) m_chart->ShowPassing(RecommendAlfa(m_state.params, m_chart->runs(), req).pass);
    });
    // So does the band view, with its item in the menu bar too.
    new BandLauncher(*m_menu, *m_chartMenu, m_host.settingsPath, decimalSeparator, *this);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // m_closed is set before the base handler runs. The pump holds a reference to it, so a running
    // sweep sees the flag at its next pause, and every handler that checks m_closed returns at
    // once.
    m_closed = true;
    QMainWindow::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Fitting happens once. Later shows keep the size and place the window already has; with no
    // screen the fitting waits for a later show.
    if (m_placed || screen() == nullptr) {
        return;
    }
    m_placed = true;
    // No larger than the screen: the client area scrolls instead.
    const QRect available = screen()->availableGeometry();
    // The frame is the window's outer size minus its client size, and boundedTo keeps the smaller
    // value in each dimension. Example: a 760 x 820 window with a 2 x 32 frame on a 1280 x 720
    // area gives 760 x 688.
    const QSize frame = frameGeometry().size() - size();
    QSize fitted = size().boundedTo(available.size() - frame);
    if (fitted.height() < height()) {
        // Room for the scroll bar beside the client area, where there is some.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // The scroller now shows a bar that would otherwise narrow the client area. With a 16 px
        // bar, 760 becomes 776, capped at 1278 in the example.
        fitted.setWidth(std::min(fitted.width() + bar, available.width() - frame.width()));
    }
    if (fitted != size()) {
        resize(fitted);
    }
    // The position is computed from the frame after the resize, and move is called only when it
    // differs.
    const QPoint place = PlacedOnScreen(frameGeometry(), screen()->availableGeometry());
    if (place != frameGeometry().topLeft()) {
        move(place);
    }
}

void TForm1::PlaceAlignedComponents()
{
    // The chart spans the full width at fixed height from the top, and the log spans the full
    // width at fixed height pinned to the bottom. ClientArea calls this through the callback given
    // in the constructor.
    m_chartView->setGeometry(0, 0, m_client->width(), kChartHeight);
    m_log->setGeometry(0, m_client->height() - kLogHeight, m_client->width(), kLogHeight);
}

void TForm1::RunCommand(const std::function<void()>& command)
{
    // The catch order matters. bad_alloc derives from std::exception and must come first to get
    // the out-of-memory text. The status message lasts 10 s and is set before the modal box opens.
    try {
        command();
    } catch (const CommandAbandoned&) {
        // Stopped, or the window is closing (the program ends when this
        // handler returns): the command ends without a word.
    } catch (const std::bad_alloc&) {
        statusBar()->showMessage(OutOfMemoryText(), 10000);
        ShowErrorBox(this, OutOfMemoryText().toStdString());
    } catch (const std::exception& fault) {
        ShowErrorBox(this, fault.what());
    }
}

void TForm1::OnSweepClicked()
{
    // While a stop is pending or the window is closing, a sweep clicked from inside a pumped event
    // does not start.
    if (m_stopRequested || m_closed) {
        return;
    }
    // kMaxNestedSweeps is 4, so with four sweeps running a fifth click only shows the message with
    // 4 and returns.
    if (m_sweepDepth >= kMaxNestedSweeps) {
        statusBar()->showMessage(
            tr("Уже выполняются %1 вложенных расчета; новый расчет не начат").arg(m_sweepDepth), 5000);
        return;
    }
    // The depth rises before Begin and falls after End, including when RunCommand has swallowed an
    // abandon, so it keeps count of the running sweeps.
    ++m_sweepDepth;
    m_progress->Begin();
    RunCommand([this] { BuildChart(m_state, m_host); });
    m_progress->End();
    // Only the outermost sweep clears the flag. Inner sweeps leave it set, so every enclosing
    // sweep also ends at its next pause.
    if (--m_sweepDepth == 0) {
        m_stopRequested = false;
    }
}

void TForm1::OnCoefficientsClicked()
{
    // The text is a local copy, so the reference captured by the lambda stays valid while the
    // command runs synchronously inside RunCommand.
    const std::string alfaText = m_alfaEdit->text().toStdString();
    // Text that reads with the other decimal separator gets a message that
    // says which one this system expects. The command runs as ever (it does
    // not pump events, so the notice is back before anything else runs).
    SeparatorHintNotice hint(m_notice, alfaText, m_host.decimalSeparator);
    // For the duration of the command, the host's notice points at the hint on the stack. It is
    // restored after RunCommand returns, so later commands get the window's own notice.
    m_host.notice = &hint;
    RunCommand([this, &alfaText] { CalcParameters(m_state, m_host, alfaText); });
    m_host.notice = &m_notice;
}

void TForm1::SaveReport(const std::optional<std::string>& alfaText)
{
    // While a report is being written, its progress pumps events, so the menu or the design check
    // may ask again; such a request only gets this message.
    if (m_reportRunning) {
        statusBar()->showMessage(tr("Отчёт уже строится"), kReportMessageTime);
        return;
    }
    ReportDialog dialog(this);
    // Cancel writes nothing. The chosen path, sign-off and sampling are passed on as the dialog
    // returns them.
    if (dialog.exec() == QDialog::Accepted) WriteReportTo(dialog.path(), alfaText, dialog.signOff(), dialog.sampling());
}

bool TForm1::WriteReportTo(const QString& path, const std::optional<std::string>& alfaText,
    const ReportSignOff& signOff, const std::optional<SampledSetup>& sampling)
{
    const QString shown = QDir::toNativeSeparators(path);
    // As with sweeps, a pending stop or a closing window lets nothing new start; the method
    // returns false without a message.
    if (m_stopRequested || m_closed) return false;
    if (m_reportRunning) {
        // WriteReportTo is public and can be reached without SaveReport, so the guard is repeated
        // here and names the path that was not written.
        statusBar()->showMessage(tr("Отчёт уже строится; %1 не записан").arg(shown), kReportMessageTime);
        return false;
    }
    // Runs as one more sweep, so that Stop, Esc and closing the window end it.
    m_reportRunning = true;
    ++m_sweepDepth;
    m_progress->Begin();
    // The copy sends the report's progress to the progress bar instead of m_refinedStatus and
    // leaves m_host unchanged for commands run while events are pumped.
    ModelHost host = m_host;
    host.progress = m_progress;
    QString error;
    bool written = false;
    bool stopped = false;
    // WriteReport can fail by returning false with error filled in, or by throwing; both failures
    // end in the same error box below.
    try {
        written = WriteReport(path, host, alfaText, signOff, error, sampling);
    } catch (const CommandAbandoned&) {
        stopped = true;
    } catch (const std::exception& fault) {
        error = QString::fromUtf8(fault.what());
    }
    // Progress, depth, the stop flag and m_reportRunning are restored before any message, so a
    // sweep or report can start while the modal box is up.
    m_progress->End();
    if (--m_sweepDepth == 0) m_stopRequested = false;
    m_reportRunning = false;
    // A window that is closing gets no message or box.
    if (m_closed) return false;
    if (written) {
        statusBar()->showMessage(tr("Отчёт записан: %1").arg(shown), kReportMessageTime);
    } else if (stopped) {
        statusBar()->showMessage(tr("Расчет остановлен; отчёт %1 не записан").arg(shown), kReportMessageTime);
    } else {
        ShowErrorBox(this, tr("Не удалось сохранить %1: %2").arg(shown, error).toStdString());
    }
    return written;
}

void TForm1::StopSweeps()
{
    // The flag is set only while something runs. Otherwise a stray Esc would leave it set, and
    // OnSweepClicked would refuse every later sweep.
    if (m_sweepDepth > 0) {
        m_stopRequested = true;
    }
}

void TForm1::OpenAlfaView()
{
    // QPointer is null before the first open and again after the view is destroyed. In both cases
    // a new view is built and given the current refined limit.
    if (!m_alfaView) {
        m_alfaView = new AlfaViewWindow(m_host.settingsPath, m_host.decimalSeparator, *m_chart, this);
        m_alfaView->ShowRefined(m_refinedStatus->refined());
    }
    // The settings file may have changed while the view existed, so its path is set on every open.
    m_alfaView->SetSettingsPath(m_host.settingsPath);
    m_alfaView->show();
    m_alfaView->raise();
    m_alfaView->activateWindow();
    // The view recomputes on every open, after it is shown and raised, so it reflects the settings
    // in use at that moment.
    m_alfaView->Recompute();
}

void TForm1::ChooseSettings()
{
    const QString path = ChooseSettingsFile(this, QString::fromStdString(m_host.settingsPath));
    // An empty path means the chooser was cancelled, and the file in use stays.
    if (!path.isEmpty()) {
        UseSettingsFile(path.toStdString());
    }
}

void TForm1::UseSettingsFile(const std::string& path)
{
    const QString shown = QString::fromStdString(path);
    // Only a change of file is announced; choosing the same file still refreshes the status and
    // records it with RememberSettingsFile.
    if (path != m_host.settingsPath) {
        statusBar()->showMessage(tr("Следующие команды читают настройки из %1").arg(shown), 5000);
    }
    m_host.settingsPath = path;
    m_settingsStatus->ShowFileInUse(path);
    RememberSettingsFile(shown);
}

void TForm1::ListRecentSettings()
{
    QMenu* menu = m_menu->recentSettings();
    // clear removes the entries of the previous opening before the current list is added.
    menu->clear();
    for (const QString& path : RecentSettingsFiles()) {
        connect(
            menu->addAction(path), &QAction::triggered, this, [this, path] { UseSettingsFile(path.toStdString()); });
    }
    if (menu->isEmpty()) {
        // A disabled placeholder appears when no recent file is known, so the submenu never opens
        // empty.
        menu->addAction(tr("(пусто)"))->setEnabled(false);
    }
}

void TForm1::OpenParameters()
{
    ParametersDialog dialog(m_host.settingsPath, m_host.decimalSeparator, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Changes are appended even after Cancel, because Save as... writes its file before the dialog
    // closes, and those writes must be undoable too.
    m_settingsChanges.insert(m_settingsChanges.end(), dialog.changes().begin(), dialog.changes().end());
    m_menu->undoSettings()->setEnabled(!m_settingsChanges.empty());
    // Open... alone, then Cancel, leaves the file in use; a file written is used.
    if (accepted || !dialog.changes().empty()) {
        UseSettingsFile(dialog.path());
    }
}

void TForm1::UndoSettingsChange()
{
    // Nothing to undo: returns without touching a file.
    if (m_settingsChanges.empty()) {
        return;
    }
    // The entry is removed before the undo is tried, so a failed or refused undo is not offered
    // again.
    const SettingsChange change = std::move(m_settingsChanges.back());
    m_settingsChanges.pop_back();
    m_menu->undoSettings()->setEnabled(!m_settingsChanges.empty());
    const QString shown = QString::fromStdString(change.path);
    std::string error;
    // nullopt means the undo itself failed, with error filled in; otherwise the enum says what was
    // done.
    const auto undone = UndoSettingsFileChange(change.path, change.file, error);
    if (!undone) {
        ShowErrorBox(
            this, tr("Не удалось восстановить %1: %2").arg(shown, QString::fromLocal8Bit(error.c_str())).toStdString());
        return;
    }
    switch (*undone) {
    case SettingsUndo::Restored:
        // A file Save as... created is gone again: the window goes back to the
        // file it was saved from rather than keep using one that is not there.
        if (!change.file.before.existed && m_host.settingsPath == change.path && change.shownBefore != change.path) {
            UseSettingsFile(change.shownBefore);
        }
        statusBar()->showMessage(tr("Файл %1 восстановлен как был до изменения").arg(shown), 5000);
        break;
    case SettingsUndo::ValuesRestored:
        // UndoSettingsFileChange decides between restoring the whole file, restoring only the
        // values, and refusing.
        statusBar()->showMessage(
            tr("В файле %1 возвращены прежние значения; изменения другой программы сохранены").arg(shown), 5000);
        break;
    case SettingsUndo::ChangedSince:
        ShowErrorBox(this,
            tr("Файл %1 изменён другой программой после сохранения параметров; отмена не выполнена, чтобы не "
               "потерять эти изменения")
                .arg(shown)
                .toStdString());
        break;
    }
}

void TForm1::OnChartContextMenu(const QPoint& mousePos)
{
    // The position arrives in the chart view's coordinates, and popup needs screen coordinates.
    m_chartMenu->popup(m_chartView->mapToGlobal(mousePos));
}

void TForm1::OnCopyChartTriggered()
{
    // The axes are fitted before the picture is taken, in both copy commands.
    m_chart->FitAxes();
    PutOnClipboard(WidgetPicture(*m_chartView));
}

void TForm1::OnCopyWindowTriggered()
{
    m_chart->FitAxes();
    // The picture covers the whole client area (chart, controls and log), not only the chart view.
    PutOnClipboard(ClientAreaPicture(*m_client));
}

} // namespace modal::ui
