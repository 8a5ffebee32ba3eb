#include "ui/form1.h"

#include <QAction>
#include <QChartView>
#include <QCloseEvent>
#include <QFont>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <exception>

#include "model/commands.h"
#include "ui/clipboard_pictures.h"
#include "ui/design_check_launcher.h"
#include "ui/message_boxes.h"
#include "ui/result_chart.h"

namespace modal::ui {

namespace {

// The form is laid out in pixels at 96 dpi. Chart1 spans the width at the
// top and Memo1 at the bottom; both keep their heights when the window is
// resized, while the buttons and the alfa field stay where they are.
constexpr int kClientWidth = 742;
constexpr int kClientHeight = 600;
constexpr int kChartHeight = 337;
constexpr int kMemoHeight = 223;

} // namespace

TForm1::TForm1(const std::string& settingsPath, const std::string& decimalSeparator, QWidget* parent)
    : QWidget(parent), m_chart(new ResultChart), Chart1(NewResultChartView(m_chart, this)),
      Button1(new QPushButton(QStringLiteral("Построить график"), this)),
      Button2(new QPushButton(QStringLiteral("Рассчитать параметры"), this)), Edit1(new QLineEdit(this)),
      Memo1(new QPlainTextEdit(this)), PopupMenu1(new QMenu(this)),
      N1(PopupMenu1->addAction(QStringLiteral("Скопировать график в буфер"))),
      N2(PopupMenu1->addAction(QStringLiteral("Скопировать окно в буфер"))), m_log(*Memo1), m_pump(m_closed),
      m_notice(*this)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Модальный метод ситеза"));
    QFont font(QStringLiteral("Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    setFont(font);

    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    Button1->setObjectName(QStringLiteral("Button1"));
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
    connect(Chart1, &QWidget::customContextMenuRequested, this, &TForm1::Chart1ContextPopup);
    connect(N1, &QAction::triggered, this, &TForm1::N1Click);
    connect(N2, &QAction::triggered, this, &TForm1::N2Click);

    m_host.settingsPath = settingsPath;
    m_host.decimalSeparator = decimalSeparator;
    m_host.log = &m_log;
    m_host.plot = m_chart;
    m_host.pump = &m_pump;
    m_host.notice = &m_notice;
    // The design check hooks into the chart and its menu; the form owns it.
    new DesignCheckLauncher(*m_chart, *Chart1, *PopupMenu1, *Edit1, settingsPath, decimalSeparator, *this);

    move(252, 362);
    resize(kClientWidth, kClientHeight);
    PlaceAlignedComponents();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    m_closed = true;
    QWidget::closeEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    PlaceAlignedComponents();
    QWidget::resizeEvent(event);
}

void TForm1::PlaceAlignedComponents()
{
    Chart1->setGeometry(0, 0, width(), kChartHeight);
    Memo1->setGeometry(0, height() - kMemoHeight, width(), kMemoHeight);
}

void TForm1::RunCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const CommandAbandoned&) {
        // The window is closing; the program ends when this handler returns.
    } catch (const std::exception& fault) {
        ShowErrorBox(this, fault.what());
    }
}

void TForm1::Button1Click()
{
    RunCommand([this] { BuildChart(m_state, m_host); });
}

void TForm1::Button2Click()
{
    const std::string alfaText = Edit1->text().toStdString();
    RunCommand([this, &alfaText] { CalcParameters(m_state, m_host, alfaText); });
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
    PutOnClipboard(ClientAreaPicture(*this));
}

} // namespace modal::ui
