/*
 * Hosts the band study window and its launcher. Run loads the settings, band and requirements
 * afresh, runs the study with as many jobs as the machine's ideal thread count, and then lets
 * ShowStudy rebuild the chart and select the alfa matching the robust optimum. Selecting an alfa,
 * there or by a left click on the chart, recomputes the responses of up to kMaxFamily plants and
 * fills the table from the stored results. m_study and m_curves are the state that the chart,
 * table, context menu and CSV export all read. BandLauncher creates the window once and reuses it.
 */
#include "ui/band/band_window.h"

#include <QAction>
#include <QBoxLayout>
#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPen>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <new>

#include "model/core/arith.h"
#include "model/core/log_format.h"
#include "model/core/study_limits.h"
#include "model/sweep/commands.h"
#include "model/verdict/requirements.h"
#include "ui/band/band_chart.h"
#include "ui/band/band_family.h"
#include "ui/band/band_table.h"
#include "ui/charts/clipboard_pictures.h"
#include "ui/common/file_commands.h"
#include "ui/common/message_boxes.h"
#include "ui/common/sweep_progress_bar.h"
#include "ui/common/window_host.h"
#include "ui/common/window_placement.h"
#include "ui/language/window_language.h"

namespace modal::ui {

// The background of the row of the plant with the worst e, and the text colour of plants that fail
// their verdict.
const QColor BandWindow::kWorstRow{0xFF, 0xD0, 0xD0};
const QColor BandWindow::kFailingText{0xC0, 0x00, 0x00};

namespace {

// The family and the table show the first plants by number (the nominal
// plant and the corners come first) and the worst one; a band of millions
// of samples would not be read from a table anyway.
constexpr std::size_t kMaxShownPlants = 2000;
// kMaxFamily bounds the responses ShowAlfa recomputes on each selection. The table only formats
// stored results, so it can show more.
constexpr std::size_t kMaxFamily = 300;

// The findings of the study's load, for the line above the chart.
class FindingList : public SettingsObserver {
public:
    // Only findings are kept; the notices of read files and values are ignored.
    void SettingsFileRead(const std::string&, bool) override { }
    void ValueRead(std::string_view, std::string_view, ValueOrigin) override { }
    void Finding(const SettingsFinding& finding) override { texts << Translated(finding); }
    QStringList texts;
};

QString CsvNumber(const std::optional<float>& value)
{
    // An empty or non-finite value gives an empty CSV field, so NaN or infinity never appears as
    // text.
    return value && std::isfinite(*value) ? QString::fromStdString(ShortestText(*value)) : QString();
}

// The drawn plants' probability of failing any check, with its interval.
QString FailureText(const BandFailures& f)
{
    // Without drawn samples there is no failure estimate, and nothing is added.
    if (!f.any) return {};
    // The first arg fills %1 to %3 with the three formatted strings; the two later ones fill %4
    // and %5 with the counts.
    return BandWindow::tr("; вероятность отказа %1 (95 % интервал Уилсона %2–%3; отказали: %4, случайных объектов: %5)")
        .arg(QString::asprintf("%.4g", f.any->probability), QString::asprintf("%.4g", f.any->low),
            QString::asprintf("%.4g", f.any->high))
        .arg(f.any->failures)
        .arg(f.drawn);
}

// The robust optimum as a line of text, from the study of a range.
QString RobustText(const BandStudy& study)
{
    const SweepFindings& f = study.robust;
    if (!f.improved)
        return BandWindow::tr("Робастный оптимум не найден: нет alfa, при котором завершаются все объекты");
    QString text = BandWindow::tr("Робастный оптимум alfa=%1, худшее e=%2")
                       .arg(LogNumber("%.5f", f.AlfaOpt()), LogNumber("%.5f", f.EOpt()));
    // The coefficients and the failure estimate need the optimum's place among the study's alfas;
    // without it only alfa and the worst e are given.
    if (study.optimum) {
        const TControllerCoeffs& c = study.alfas[*study.optimum].coeffs;
        text += QStringLiteral(": Ke=%1 b2=%2 b1=%3")
                    .arg(LogNumber("%.5f", c.Ke), LogNumber("%.10f", c.b2), LogNumber("%.10f", c.b1));
        text += FailureText(study.alfas[*study.optimum].summary.failures);
    }
    return text;
}

// The alfa of least mean e within max_failure, when samples were drawn.
QString MaxFailureText(const BandStudy& study)
{
    // The first alfa's failure estimate stands for the whole study: when it has none, the line is
    // left out.
    if (study.alfas.empty() || !study.alfas.front().summary.failures.any) return {};
    const QString p = QString::asprintf("%.4g", study.band.maxFailure);
    if (!study.withinMaxFailure) return BandWindow::tr("Нет alfa с вероятностью отказа ниже %1.").arg(p);
    const BandAlfa& a = study.alfas[*study.withinMaxFailure];
    return BandWindow::tr("Наименьшее среднее e=%1 при вероятности отказа ниже %2: alfa=%3.")
        .arg(LogNumber("%.5f", *a.summary.failures.meanE), p, LogNumber("%.5f", a.alfa));
}

} // namespace

// m_viewport is taken from the chart view so that clicks on the plot can be filtered. m_family is
// handed to m_familyView, which holds it.
BandWindow::BandWindow(std::string settingsPath, std::string decimalSeparator, QWidget* parent)
    : QWidget(parent, Qt::Window), m_settingsPath(std::move(settingsPath)),
      m_decimalSeparator(std::move(decimalSeparator)), m_runButton(new QPushButton(tr("Рассчитать"), this)),
      m_summary(new QLabel(this)), m_chartView(new QChartView(this)), m_viewport(m_chartView->viewport()),
      m_family(new BandFamilyChart), m_familyView(new QChartView(m_family, this)), m_table(new QTableWidget(this)),
      m_progress(new SweepProgressBar(this)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("BandView"));
    setWindowTitle(tr("Допуски объекта"));
    m_runButton->setObjectName(QStringLiteral("runBand"));
    m_summary->setObjectName(QStringLiteral("bandSummary"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_chartView->setObjectName(QStringLiteral("bandChart"));
    m_familyView->setObjectName(QStringLiteral("familyChart"));
    m_table->setObjectName(QStringLiteral("plants"));
    SetUpPlantTable(*m_table);
    // An empty chart from the default curves, so the view has its axes before any study; ShowStudy
    // replaces it.
    m_chartView->setChart(m_chart = new BandChart(m_curves));

    auto* top = new QHBoxLayout;
    top->addWidget(m_runButton);
    top->addWidget(m_summary, 1);
    auto* allCurves = new QCheckBox(tr("Все кривые объектов"), this);
    allCurves->setObjectName(QStringLiteral("familyCurves"));
    allCurves->setToolTip(tr("Каждый объект своей линией, а не полосой, которую проходит семейство"));
    // The checkbox drives the family chart directly. Its state carries over to new families,
    // because ShowFamily applies the stored choice again.
    connect(allCurves, &QCheckBox::toggled, m_family, &BandFamilyChart::ShowAllCurves);
    top->addWidget(allCurves, 0, Qt::AlignTop);
    auto* lower = new QSplitter(Qt::Horizontal, this);
    lower->addWidget(m_familyView);
    lower->addWidget(m_table);
    lower->setSizes({500, 600});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_chartView, 3);
    layout->addWidget(lower, 3);
    layout->addWidget(m_progress);

    FillMenu();
    setContextMenuPolicy(Qt::CustomContextMenu);
    // These parts have no menu of their own, so a right click on them is left to the window's
    // custom menu.
    for (QWidget* part : std::initializer_list<QWidget*>{m_chartView, m_familyView, m_summary}) {
        part->setContextMenuPolicy(Qt::NoContextMenu);
    }
    connect(this, &QWidget::customContextMenuRequested, this, &BandWindow::ContextMenu);
    connect(m_runButton, &QPushButton::clicked, this, &BandWindow::Run);
    connect(m_progress, &SweepProgressBar::stopClicked, this, &BandWindow::Stop);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &BandWindow::Stop);
    // The filter watches mouse releases on the chart's viewport, where a click picks an alfa.
    m_viewport->installEventFilter(this);
    resize(1100, 800);
    KeepOnScreen(*this);
}

void BandWindow::FillMenu()
{
    QAction* copy = m_menu->addAction(tr("Скопировать картинку в буфер"));
    QAction* savePicture = m_menu->addAction(tr("Сохранить картинку в PNG…"));
    QAction* savePoints = m_menu->addAction(tr("Сохранить точки в CSV…"));
    copy->setObjectName(QStringLiteral("copyPicture"));
    savePicture->setObjectName(QStringLiteral("savePicture"));
    savePoints->setObjectName(QStringLiteral("savePoints"));
    connect(copy, &QAction::triggered, this, [this] { PutOnClipboard(Picture()); });
    connect(savePicture, &QAction::triggered, this, [this, savePicture] {
        const QString path = QFileDialog::getSaveFileName(
            this, savePicture->text(), QStringLiteral("band.png"), QStringLiteral("PNG (*.png)"));
        // An empty path means the dialog was cancelled.
        if (!path.isEmpty()) SavePicture(path);
    });
    connect(savePoints, &QAction::triggered, this, [this, savePoints] {
        const QString path = QFileDialog::getSaveFileName(
            this, savePoints->text(), QStringLiteral("band.csv"), QStringLiteral("CSV (*.csv)"));
        if (!path.isEmpty()) SavePoints(path);
    });
}

void BandWindow::closeEvent(QCloseEvent* event)
{
    // m_closed is handed to the pump in Run, which clears it before each run, so a close during a
    // run reaches that pump.
    m_closed = true;
    QWidget::closeEvent(event);
}

bool BandWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the viewport picks an alfa. The event is then passed on, so
    // the view still handles it as well.
    if (watched == m_viewport && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (const auto place = AlfaNearest(mouse->position().toPoint())) ShowAlfa(*place);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BandWindow::Stop()
{
    // A stop outside a run is ignored; Run also clears the flag when it starts.
    if (m_running) m_stopRequested = true;
}

void BandWindow::Run()
{
    // A second call during an active run returns at once, before any flag is reset.
    if (m_running) return;
    m_running = true;
    m_closed = false;
    m_stopRequested = false;
    m_runButton->setEnabled(false);
    m_progress->Begin();
    try {
        // Values of their own, read afresh, with nowhere to log to.
        TModelState state;
        FindingList heard;
        WindowPump pump(m_closed, m_stopRequested);
        ModelHost host;
        host.settingsPath = m_settingsPath;
        host.decimalSeparator = m_decimalSeparator;
        // The main window reports the findings of the common settings; the
        // band's own are new, and said here.
        LoadSettings(state, host);
        // Only the band and requirements loads report into heard. host.settings is cleared again
        // before the study runs.
        host.settings = &heard;
        const TBand band = LoadBand(host);
        const TRequirements requirements = LoadRequirements(host);
        host.settings = nullptr;
        // BandAlfas gives nothing when the alfa range holds more than kMaxAlfas values. The
        // runtime_error below is then caught further down and shown in an error box.
        const std::optional<BandRange> range = BandAlfas(state.params, kMaxAlfas);
        if (!range) {
            throw std::runtime_error(
                tr("Диапазон alfa содержит больше %1 значений; расчет не начат").arg(kMaxAlfas).toStdString());
        }
        const BandPlants plants(state.params, band);
        // The pump, the progress bar and the job count are set only now, once the loading is done
        // and just before the study itself runs.
        host.pump = &pump;
        host.progress = m_progress;
        host.jobs = std::max(1, QThread::idealThreadCount());
        // m_study is assigned only when RunBandStudy returns, so a stop or a fault during the
        // study leaves the previous study in place.
        m_study = RunBandStudy(state.params, band, ShardPlants(plants, 0, 1), range->alfas, host, requirements);
        // Each count with its own plural form (the Russian forms come with
        // the window's Russian translation of its counts).
        QStringList notes{
            tr("%1 (%2, %3, внутри %4), %5.")
                .arg(tr("%n объектов", nullptr, static_cast<int>(plants.Count())),
                    tr("изменяются %n параметров", nullptr, plants.Varying()),
                    tr("%n углов", nullptr, static_cast<int>(plants.Corners())), QString::number(plants.Samples()),
                    tr("%n значений alfa", nullptr, static_cast<int>(range->alfas.size())))};
        if (plants.Varying() == 0) notes << tr("В разделе [Band] нет допусков: все объекты совпадают с номинальным.");
        if (range->stalled)
            notes << tr("Шаг alfastep перестал менять alfa; перебор закончен там, как и в основном расчете.");
        if (!heard.texts.isEmpty()) notes << tr("Замечания к [Band]: ") + heard.texts.join(QStringLiteral("; "));
        ShowStudy();
        if (const QString within = MaxFailureText(*m_study); !within.isEmpty()) notes << within;
        if (const QString verdict = VerdictSummaryText(*m_study); !verdict.isEmpty()) notes << verdict;
        // The robust optimum's line comes first, then the counts, notes, failure and verdict lines
        // joined into one paragraph.
        m_summary->setText(RobustText(*m_study) + QStringLiteral("\n") + notes.join(QLatin1Char(' ')));
    } catch (const CommandAbandoned&) {
        m_summary->setText(tr("Расчет остановлен"));
    } catch (const std::bad_alloc&) {
        m_summary->setText(OutOfMemoryText());
        ShowErrorBox(this, OutOfMemoryText().toStdString());
    } catch (const std::exception& fault) {
        ShowErrorBox(this, fault.what());
    }
    // Reached after success and after each caught exception, so the button and m_running are
    // restored in those cases.
    m_progress->End();
    m_runButton->setEnabled(true);
    m_running = false;
}

void BandWindow::ShowStudy()
{
    // The curves are kept in m_curves, because SavePoints writes the same points the chart draws.
    m_curves = BandCurvesOf(*m_study, true);
    QChart* old = m_chartView->chart();
    // setChart releases the previous chart without deleting it, so it is deleted here after the
    // swap. m_chart is set first, so AlfaNearest and MarkShownAlfa use the new chart.
    m_chartView->setChart(m_chart = new BandChart(m_curves));
    delete old;
    // The old place may not exist in the new study.
    m_shown.reset();
    std::size_t place = 0;
    // Each alfa is compared exactly with the optimum; the last match wins, and with no match the
    // first alfa is shown.
    for (std::size_t i = 0; i < m_study->alfas.size(); ++i) {
        if (m_curves.alfaOpt && m_study->alfas[i].alfa == *m_curves.alfaOpt) place = i;
    }
    if (!m_study->alfas.empty()) ShowAlfa(place);
}

std::optional<std::size_t> BandWindow::AlfaNearest(const QPoint& viewPos) const
{
    if (!m_study || m_study->alfas.empty() || m_chart == nullptr) return std::nullopt;
    const auto axes = m_chart->axes(Qt::Horizontal);
    const auto* axis = axes.isEmpty() ? nullptr : qobject_cast<const QValueAxis*>(axes.front());
    const QRectF plot = m_chart->plotArea();
    if (axis == nullptr || plot.width() <= 0) return std::nullopt;
    const QPointF inChart = m_chart->mapFromScene(m_chartView->mapToScene(viewPos));
    // Inverts the axis mapping linearly: a click at the plot's horizontal middle on an axis from 0
    // to 2 gives x = 1. Clicks outside the plot map to values beyond the axis ends and pick the
    // alfa nearest to them.
    const double x = axis->min() + (inChart.x() - plot.left()) / plot.width() * (axis->max() - axis->min());
    std::size_t nearest = 0;
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < m_study->alfas.size(); ++i) {
        const double distance = std::fabs(m_study->alfas[i].alfa - x);
        // The strict comparison keeps the first of equally near alfas.
        if (distance < best) best = distance, nearest = i;
    }
    return nearest;
}

void BandWindow::ShowAlfa(std::size_t place)
{
    // An empty study or a place out of range changes nothing.
    if (!m_study || place >= m_study->alfas.size()) return;
    m_shown = place;
    const BandAlfa& alfa = m_study->alfas[place];
    setWindowTitle(tr("Допуски объекта при alfa=%1").arg(LogNumber("%.5f", alfa.alfa)));
    std::vector<std::optional<TResponse>> family;
    std::optional<std::size_t> nominal;
    // For an alfa whose design faulted the family stays empty, and FillTable leaves the table
    // empty too.
    if (!alfa.designFault) {
        // Only the first kMaxFamily plants are drawn. The nominal place is looked for among them,
        // so a nominal beyond the cap leaves nominal empty.
        const std::size_t count = std::min(m_study->plants.size(), kMaxFamily);
        for (std::size_t i = 0; i < count; ++i) {
            const BandPlant& plant = m_study->plants[i];
            if (plant.kind == PlantKind::Nominal) nominal = i;
            try {
                family.push_back(PlantResponse(m_study->nominal, alfa, plant));
            } catch (const ArithmeticFault&) {
                family.emplace_back(); // the table says what the run met
            }
        }
    }
    // The view's width in pixels is the column count for thinning, at least 1 for a view not yet
    // laid out.
    m_family->ShowFamily(family, nominal, std::max(1, m_familyView->width()));
    FillTable(alfa);
    MarkShownAlfa(alfa.alfa);
}

void BandWindow::MarkShownAlfa(float alfa)
{
    if (m_chart == nullptr) return;
    for (QAbstractSeries* series : m_chart->series()) {
        // Any earlier marker is found by its object name and removed before the new one is drawn.
        if (series->objectName() == QStringLiteral("shownAlfa")) m_chart->removeSeries(series), delete series;
    }
    const auto xAxes = m_chart->axes(Qt::Horizontal);
    QValueAxis* y = nullptr;
    for (QAbstractAxis* axis : m_chart->axes(Qt::Vertical)) {
        // The marker spans the current range of the left axis, which holds e; if several axes are
        // left-aligned, the last one is used.
        if (axis->alignment() == Qt::AlignLeft) y = qobject_cast<QValueAxis*>(axis);
    }
    if (xAxes.isEmpty() || y == nullptr) return;
    auto* mark = new QLineSeries;
    mark->setObjectName(QStringLiteral("shownAlfa"));
    mark->setName(tr("объекты ниже"));
    mark->append(alfa, y->min());
    mark->append(alfa, y->max());
    mark->setPen(QPen(Qt::darkGray, 1, Qt::DotLine));
    m_chart->addSeries(mark);
    mark->attachAxis(xAxes.front());
    mark->attachAxis(y);
}

void BandWindow::FillTable(const BandAlfa& alfa)
{
    const BandStudy& study = *m_study;
    m_table->clearContents();
    m_worstRow.reset();
    std::vector<std::size_t> places;
    std::optional<std::size_t> worst;
    if (!alfa.designFault) {
        const BandSummary& summary = alfa.summary;
        for (std::size_t i = 0; i < study.plants.size(); ++i) {
            // The worst plant is matched by its index number, not by its place. The loop runs past
            // the cap, so a worst plant beyond it is still found.
            if (summary.e && study.plants[i].index == summary.e->plant) worst = i;
            if (i < kMaxShownPlants) places.push_back(i);
        }
        // A worst plant past the cap is appended as an extra last row. For example, with 5000
        // plants and the worst at place 4321, the table shows 2001 rows.
        if (worst && *worst >= kMaxShownPlants) places.push_back(*worst);
    }
    m_table->setRowCount(static_cast<int>(places.size()));
    for (int row = 0; row < static_cast<int>(places.size()); ++row) {
        // alfa.results is indexed by place in study.plants, as the table's places are.
        const QStringList cells = PlantRow(study.plants[places[row]], alfa.results[places[row]]);
        const bool isWorst = worst == places[row];
        const bool fails = !alfa.results[places[row]].pass;
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            if (fails) item->setForeground(kFailingText);
            if (isWorst) {
                item->setBackground(kWorstRow);
                QFont font = item->font();
                font.setBold(true);
                item->setFont(font);
            }
            m_table->setItem(row, column, item);
        }
        if (isWorst) m_worstRow = row;
    }
    m_table->resizeColumnsToContents();
    // Scrolls so the highlighted worst row is in view.
    if (m_worstRow) m_table->scrollToItem(m_table->item(*m_worstRow, 0));
}

QImage BandWindow::Picture()
{
    // Captures the whole window: chart, family, table and summary together.
    return WidgetPicture(*this);
}

void BandWindow::ContextMenu(const QPoint& pos)
{
    for (QAction* action : m_menu->actions()) {
        // CSV export needs a study; the picture actions are left enabled.
        if (action->objectName() == QStringLiteral("savePoints")) action->setEnabled(m_study.has_value());
    }
    m_menu->popup(mapToGlobal(pos));
}

bool BandWindow::SavePicture(const QString& path)
{
    return SavePngOrSay(this, path, Picture());
}

bool BandWindow::SavePoints(const QString& path)
{
    // Without a study nothing is written and no message is shown.
    if (!m_study) return false;
    // The curves the chart draws, one row per alfa; a value the study did
    // not give is left empty.
    QString csv = QStringLiteral("alfa,e,e_min,e_max,umax,umax_min,umax_max\n");
    for (const BandCurvePoint& p : m_curves.points) {
        csv += QStringList{CsvNumber(p.alfa), CsvNumber(p.eNominal), CsvNumber(p.eMin), CsvNumber(p.eMax),
            CsvNumber(p.umaxNominal), CsvNumber(p.umaxMin), CsvNumber(p.umaxMax)}
                   .join(QLatin1Char(','));
        csv += QLatin1Char('\n');
    }
    return SaveFileOrSay(this, path, csv.toUtf8());
}

BandLauncher::BandLauncher(
    QMenuBar& menuBar, QMenu& chartMenu, const std::string& settingsPath, std::string decimalSeparator, QWidget& owner)
    : QObject(&owner), m_settingsPath(settingsPath), m_decimalSeparator(std::move(decimalSeparator)), m_owner(owner)
{
    auto* barItem = new QAction(tr("Допуски…"), &menuBar);
    barItem->setObjectName(QStringLiteral("Band"));
    const auto* help = menuBar.findChild<QMenu*>(QStringLiteral("HelpMenu"));
    // The item goes before a menu named HelpMenu when one exists; with a null action insertAction
    // appends the item at the end.
    menuBar.insertAction(help != nullptr ? help->menuAction() : nullptr, barItem);
    QAction* menuItem = chartMenu.addAction(tr("Допуски…"));
    menuItem->setObjectName(QStringLiteral("BandMenuItem"));
    connect(barItem, &QAction::triggered, this, &BandLauncher::Open);
    connect(menuItem, &QAction::triggered, this, &BandLauncher::Open);
}

void BandLauncher::Open()
{
    // Created once, with the owner as parent, and reused on later opens.
    if (!m_window) m_window = new BandWindow(m_settingsPath, m_decimalSeparator, &m_owner);
    // The path is passed on only when no run is active.
    if (!m_window->running()) m_window->SetSettingsPath(m_settingsPath);
    m_window->show();
    m_window->raise();
    // The window runs a study by itself only when none is running and none has been made yet.
    m_window->activateWindow();
    // Started from the event loop, so that the menu's click returns first.
    if (!m_window->running() && !m_window->study()) QTimer::singleShot(0, m_window, &BandWindow::Run);
}

} // namespace modal::ui
