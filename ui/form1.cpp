/*
 * Builds the main window: a client area laid out in fixed pixels, a findings bar above it, a menu
 * bar, and a status bar holding the settings status and the sweep progress. Handlers run model
 * commands through RunCommand with m_host, which the constructor fills with the log, chart, pump,
 * notice, settings status, progress, job count and current settings path. Sweeps pump events, so
 * Button1Click can be re-entered while a sweep runs; m_sweepDepth counts that nesting and
 * m_stopRequested stays set until the outermost sweep returns. Settings edits made in the
 * parameters dialog pile up in m_settingsChanges and are undone newest first.
 */
#include "ui/form1.h"

#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QCloseEvent>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>

#include "model/commands.h"
#include "ui/band_window.h"
#include "ui/clipboard_pictures.h"
#include "ui/design_check_launcher.h"
#include "ui/file_commands.h"
#include "ui/findings_bar.h"
#include "ui/main_menu.h"
#include "ui/message_boxes.h"
#include "ui/result_chart.h"
#include "ui/settings_status.h"
#include "ui/sweep_progress_bar.h"
#include "ui/window_placement.h"

namespace modal::ui {

namespace {

// The form is laid out in pixels at 96 dpi. Chart1 spans the width at the
// top and Memo1 at the bottom; both keep their heights when the window is
// resized, while the buttons and the alfa field stay where they are. Below
// the designed height Memo1 would cover the buttons, and below the right
// edge of Edit1 (plus the margin left of Button1) the field would be cut.
constexpr int kClientWidth = 742;
constexpr int kClientHeight = 600;
constexpr int kChartHeight = 337;
constexpr int kMemoHeight = 223;
// Works out to 433 pixels; the minimum height equals the designed 600, so the client never gets
// shorter than its design.
constexpr int kMinClientWidth = 304 + 121 + 8;

// The client area: the form's components at their designed places.
class ClientArea : public QWidget {
public:
    // The callback runs on every resize of this widget, before the base handler, so Chart1 and
    // Memo1 are re-placed for the new size.
    explicit ClientArea(std::function<void()> resized) : m_resized(std::move(resized))
    {
        setObjectName(QStringLiteral("ClientArea"));
        setMinimumSize(kMinClientWidth, kClientHeight);
    }
    // Reported to the central layout, so the designed 742 by 600 size feeds the window's own size
    // hint used at the end of the constructor.
    QSize sizeHint() const override { return {kClientWidth, kClientHeight}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        m_resized();
        QWidget::resizeEvent(event);
    }

private:
    std::function<void()> m_resized;
};

} // namespace

// Members initialize in declaration order: PopupMenu1 must exist before N1 and N2 are added to it,
// and Memo1 before m_log takes it.
TForm1::TForm1(const std::string& settingsPath, const std::string& decimalSeparator, QWidget* parent)
    : QMainWindow(parent), m_client(new ClientArea([this] { PlaceAlignedComponents(); })), m_chart(new ResultChart),
      Chart1(NewResultChartView(m_chart, m_client)),
      Button1(new QPushButton(QStringLiteral("Построить график"), m_client)),
      Button2(new QPushButton(QStringLiteral("Рассчитать параметры"), m_client)), Edit1(new QLineEdit(m_client)),
      Memo1(new QPlainTextEdit(m_client)), PopupMenu1(new QMenu(this)),
      N1(PopupMenu1->addAction(QStringLiteral("Скопировать график в буфер"))),
      N2(PopupMenu1->addAction(QStringLiteral("Скопировать окно в буфер"))), m_menu(new MainMenu(N1, N2, this)),
      m_settingsStatus(new SettingsStatus), m_findingsBar(new FindingsBar), m_progress(new SweepProgressBar),
      m_log(*Memo1), m_pump(m_closed, m_stopRequested), m_notice(*this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Модальный метод ситеза"));
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);
    // The findings bar stands above the client area, which keeps its layout.
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_findingsBar);
    column->addWidget(m_client, 1);
    setCentralWidget(central);
    setMenuBar(m_menu);
    // The settings status fills the left part of the status bar with stretch 1; the progress bar
    // is a permanent widget on the right with stretch 2.
    statusBar()->addWidget(m_settingsStatus, 1);
    statusBar()->addPermanentWidget(m_progress, 2);

    Chart1->setObjectName(QStringLiteral("Chart1"));
    // With the custom policy a right click emits customContextMenuRequested, which
    // Chart1ContextPopup turns into PopupMenu1 at that point.
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    Button1->setObjectName(QStringLiteral("Button1"));
    // The buttons and Edit1 sit at fixed places at y 344, just under the 337-pixel chart; they
    // never move on resize.
    Button1->setGeometry(8, 344, 137, 25);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(152, 344, 145, 25);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(304, 344, 121, 21);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1->setObjectName(QStringLiteral("N1"));
    N2->setObjectName(QStringLiteral("N2"));

    setTabOrder(Chart1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Edit1);
    setTabOrder(Edit1, Memo1);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    // Enter in the alfa field runs the same calculation as Button2.
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm1::Button2Click);
    // F5 starts a sweep like Button1, and Escape only asks for a stop, which StopSweeps ignores
    // when no sweep runs.
    connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, &TForm1::Button1Click);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &TForm1::StopSweeps);
    connect(m_progress, &SweepProgressBar::stopClicked, this, &TForm1::StopSweeps);
    connect(Chart1, &QWidget::customContextMenuRequested, this, &TForm1::Chart1ContextPopup);
    connect(N1, &QAction::triggered, this, &TForm1::N1Click);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);
    connect(m_menu->openSettings(), &QAction::triggered, this,
        [this] { OpenSettingsInEditor(this, QString::fromStdString(m_host.settingsPath), m_host.decimalSeparator); });
    connect(m_menu->parameters(), &QAction::triggered, this, &TForm1::OpenParameters);
    connect(m_menu->undoSettings(), &QAction::triggered, this, &TForm1::UndoSettingsChange);
    connect(m_menu->recentSettings(), &QMenu::aboutToShow, this, &TForm1::ListRecentSettings);
    // The settings status tells the bar how many defaults were used; the bar's list button asks
    // the status to show its findings.
    connect(m_settingsStatus, &SettingsStatus::defaultsUsed, m_findingsBar, &FindingsBar::ShowDefaultsUsed);
    connect(m_findingsBar, &FindingsBar::listClicked, m_settingsStatus, &SettingsStatus::ShowFindings);
    connect(m_findingsBar, &FindingsBar::parametersClicked, this, &TForm1::OpenParameters);
    connect(m_menu->chooseSettings(), &QAction::triggered, this, &TForm1::ChooseSettings);
    connect(m_menu->saveChart(), &QAction::triggered, this, [this] { SaveChartAs(this, *Chart1, *m_chart); });
    connect(m_menu->savePoints(), &QAction::triggered, this, [this] { SavePointsAs(this, *m_chart); });
    connect(m_menu->quit(), &QAction::triggered, this, &QWidget::close);
    connect(m_menu->about(), &QAction::triggered, this,
        [this] { QMessageBox::about(this, QStringLiteral("О программе"), AboutText()); });

    // The launchers below are given m_host.settingsPath, so it is filled before them.
    m_host.settingsPath = settingsPath;
    m_settingsStatus->ShowFileInUse(settingsPath);
    m_host.decimalSeparator = decimalSeparator;
    m_host.log = &m_log;
    m_host.plot = m_chart;
    m_host.pump = &m_pump;
    m_host.notice = &m_notice;
    m_host.settings = m_settingsStatus;
    m_host.progress = m_progress;
    // Commands get at least one job even when the ideal thread count comes back below one.
    m_host.jobs = std::max(1, QThread::idealThreadCount());
    // The design check hooks into the chart and its menu; the form owns it.
    new DesignCheckLauncher(*m_chart, *Chart1, *PopupMenu1, *Edit1, m_host.settingsPath, decimalSeparator, *this);
    // So does the band view, with its item in the menu bar too.
    new BandLauncher(*m_menu, *PopupMenu1, m_host.settingsPath, decimalSeparator, *this);

    // Starting place; the first showEvent moves the window to wherever PlacedOnScreen puts it for
    // the screen in use.
    move(252, 362);
    resize(sizeHint());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Set before the base handler, so a sweep that pumps events sees the close at its next pause,
    // and Button1Click starts nothing new.
    m_closed = true;
    QMainWindow::closeEvent(event);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Placement runs only on the first show that has a screen; later shows keep wherever the user
    // moved the window.
    if (m_placed || screen() == nullptr) {
        return;
    }
    m_placed = true;
    // Uses the frame, title bar included, and the screen's available area; the window moves only
    // if the result differs from where it is.
    const QPoint place = PlacedOnScreen(frameGeometry(), screen()->availableGeometry());
    if (place != frameGeometry().topLeft()) {
        move(place);
    }
}

void TForm1::PlaceAlignedComponents()
{
    // Example: a 742 by 600 client puts the chart at rows 0 to 337 and Memo1 at y 377 (600 minus
    // 223); a taller client widens the gap that holds the buttons.
    Chart1->setGeometry(0, 0, m_client->width(), kChartHeight);
    Memo1->setGeometry(0, m_client->height() - kMemoHeight, m_client->width(), kMemoHeight);
}

// Exceptions that are neither CommandAbandoned nor derived from std::exception are not caught here
// and leave the handler.
void TForm1::RunCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const CommandAbandoned&) {
        // Stopped, or the window is closing (the program ends when this
        // handler returns): the command ends without a word.
    } catch (const std::exception& fault) {
        ShowErrorBox(this, fault.what());
    }
}

void TForm1::Button1Click()
{
    // A click while a stop is pending, or after close, starts nothing, so the stop reaches every
    // running sweep.
    if (m_stopRequested || m_closed) {
        return;
    }
    // Each nested sweep runs on the stack of the one it interrupted; the cap bounds that depth,
    // and the refusal shows in the status bar for five seconds.
    if (m_sweepDepth >= kMaxNestedSweeps) {
        statusBar()->showMessage(
            QStringLiteral("Уже выполняются %1 вложенных расчета; новый расчет не начат").arg(m_sweepDepth), 5000);
        return;
    }
    ++m_sweepDepth;
    // Begin and End pair up around the command even when it fails, since RunCommand catches its
    // faults.
    m_progress->Begin();
    RunCommand([this] { BuildChart(m_state, m_host); });
    m_progress->End();
    // Only the outermost sweep clears the stop. With two nested, Escape ends the inner one and the
    // depth falls to 1 with the flag still set. The outer one then ends at its next pause, and at
    // depth 0 the flag is cleared.
    if (--m_sweepDepth == 0) {
        m_stopRequested = false;
    }
}

void TForm1::Button2Click()
{
    const std::string alfaText = Edit1->text().toStdString();
    // Text that reads with the other decimal separator gets a message that
    // says which one this system expects. The command runs as ever (it does
    // not pump events, so the notice is back before anything else runs).
    SeparatorHintNotice hint(m_notice, alfaText, m_host.decimalSeparator);
    // The hint is a local, so the host's notice must point back at m_notice before the hint goes
    // out of scope.
    m_host.notice = &hint;
    RunCommand([this, &alfaText] { CalcParameters(m_state, m_host, alfaText); });
    m_host.notice = &m_notice;
}

void TForm1::StopSweeps()
{
    // A flag set with no sweep running would never be cleared and would block every later
    // Button1Click, so it is only set while one runs.
    if (m_sweepDepth > 0) {
        m_stopRequested = true;
    }
}

void TForm1::ChooseSettings()
{
    const QString path = ChooseSettingsFile(this, QString::fromStdString(m_host.settingsPath));
    // An empty path means the chooser was cancelled.
    if (!path.isEmpty()) {
        UseSettingsFile(path.toStdString());
    }
}

void TForm1::UseSettingsFile(const std::string& path)
{
    const QString shown = QString::fromStdString(path);
    // Choosing the same path again still refreshes the status and the recent list, but shows no
    // message.
    if (path != m_host.settingsPath) {
        statusBar()->showMessage(QStringLiteral("Следующие команды читают настройки из %1").arg(shown), 5000);
    }
    m_host.settingsPath = path;
    m_settingsStatus->ShowFileInUse(path);
    RememberSettingsFile(shown);
}

void TForm1::ListRecentSettings()
{
    QMenu* menu = m_menu->recentSettings();
    // Rebuilt each time the menu opens, so it lists the latest remembered files; clear() drops the
    // actions made last time.
    menu->clear();
    for (const QString& path : RecentSettingsFiles()) {
        connect(
            menu->addAction(path), &QAction::triggered, this, [this, path] { UseSettingsFile(path.toStdString()); });
    }
    if (menu->isEmpty()) {
        menu->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
    }
}

void TForm1::OpenParameters()
{
    ParametersDialog dialog(m_host.settingsPath, m_host.decimalSeparator, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Changes are kept even after Cancel, since the dialog may have written files before it was
    // cancelled; each one can be undone.
    m_settingsChanges.insert(m_settingsChanges.end(), dialog.changes().begin(), dialog.changes().end());
    m_menu->undoSettings()->setEnabled(!m_settingsChanges.empty());
    // Open... alone, then Cancel, leaves the file in use; a file written is used.
    if (accepted || !dialog.changes().empty()) {
        UseSettingsFile(dialog.path());
    }
}

void TForm1::UndoSettingsChange()
{
    if (m_settingsChanges.empty()) {
        return;
    }
    // Takes the newest change first; it is popped before restoring, so a failed restore is
    // reported once and not tried again.
    const SettingsChange change = std::move(m_settingsChanges.back());
    m_settingsChanges.pop_back();
    m_menu->undoSettings()->setEnabled(!m_settingsChanges.empty());
    std::string error;
    if (!RestoreSettingsFile(change.path, change.before, error)) {
        ShowErrorBox(this,
            QStringLiteral("Не удалось восстановить %1: %2")
                .arg(QString::fromStdString(change.path), QString::fromLocal8Bit(error.c_str()))
                .toStdString());
        return;
    }
    statusBar()->showMessage(
        QStringLiteral("Файл %1 восстановлен как был до изменения").arg(QString::fromStdString(change.path)), 5000);
}

void TForm1::Chart1ContextPopup(const QPoint& mousePos)
{
    PopupMenu1->popup(Chart1->mapToGlobal(mousePos));
}

void TForm1::N1Click()
{
    m_chart->FitAxes();
    PutOnClipboard(WidgetPicture(*Chart1));
}

void TForm1::N2Click()
{
    m_chart->FitAxes();
    // Captures the client area only: chart, buttons, field and log, without the findings bar, menu
    // or status bar.
    PutOnClipboard(ClientAreaPicture(*m_client));
}

} // namespace modal::ui
