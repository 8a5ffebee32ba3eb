// The window in its two languages: which one the locale chooses, a sample of
// texts in each (menus, buttons, the status bar, the findings bar, a finding,
// the design check's axis and figures, Qt's own buttons), and, under English,
// no Russian left on the main window or on any window it opens, except the
// log and what comes from the settings file itself.

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QAbstractSeries>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include "tests/ui/box_catcher.h"
#include "tests/ui/form_fixture.h"
#include "tests/ui/modal_answer.h"
#include "ui/alfa_view/alfa_view_window.h"
#include "ui/band/band_window.h"
#include "ui/charts/result_chart.h"
#include "ui/design_check/design_check_window.h"
#include "ui/language/window_language.h"
#include "ui/main_window/findings_bar.h"
#include "ui/main_window/form1.h"
#include "ui/main_window/parameters_dialog.h"
#include "ui/main_window/settings_status.h"

using modal::ui::ChooseLanguage;
using modal::ui::LocaleVariables;
using modal::ui::WindowLanguage;

// Registering WindowLanguage as a metatype lets it serve as a column type in the data tables,
// through QTest::addColumn, and be read back with QFETCH.
Q_DECLARE_METATYPE(WindowLanguage)

namespace {

// A short sweep (alfa = 1 ... 4) of the bundled plant, with one value that
// does not read (f0, which only the log prints), so the findings bar shows;
// every key and text in it is Latin, so nothing Russian comes from the file.
const QByteArray kSettings = "[Data]\nx1=1\nf0=abc\nKu=0.5\nKf=0\nu0=20\n[L1P]\na2=0.2\na1=0.7\n[L2P]\ntay1=0.001\n"
                             "tay2=0.002\n[alfa]\nalfa1=1\nalfa2=4.1\nalfastep=1\n[Model]\nfactor=10\ntfinite=2\n"
                             "[Band]\nKu=10\n";

// This matches any one character from the Unicode Cyrillic block. A single Cyrillic letter
// anywhere in a text is enough to count that text as Russian.
const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));

// Every text a person sees on the widget and its children, with where it was
// found; the widgets named in skipped (and their children) are left out.
QStringList ShownTexts(QWidget& root, const QStringList& skipped)
{
    // Each entry reads "class objectName (kind): text". For example, a QPushButton named Button1
    // that shows Plot chart gives "QPushButton Button1 (text): Plot chart".
    QStringList texts;
    // Empty texts are dropped, so widgets with no title, tooltip or text add nothing to the list.
    const auto add = [&texts](const QObject& where, const QString& what, const QString& text) {
        if (!text.isEmpty())
            texts << QStringLiteral("%1 %2 (%3): %4")
                         .arg(QString::fromLatin1(where.metaObject()->className()), where.objectName(), what, text);
    };
    // This walks up the whole parent chain, so a widget counts as skipped if it or any ancestor
    // has a skipped name. The walk also goes above root.
    const auto isSkipped = [&skipped](const QObject* object) {
        for (; object != nullptr; object = object->parent())
            if (skipped.contains(object->objectName())) return true;
        return false;
    };
    // findChildren searches the whole subtree. root is put first so that its own title and tooltip
    // are collected as well.
    QList<QWidget*> widgets = root.findChildren<QWidget*>();
    widgets.prepend(&root);
    for (QWidget* w : widgets) {
        if (isSkipped(w)) continue;
        // A window title is read only from widgets that are windows, since a child widget's title
        // is not displayed.
        if (w->isWindow()) add(*w, QStringLiteral("title"), w->windowTitle());
        add(*w, QStringLiteral("tooltip"), w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w)) add(*w, QStringLiteral("text"), label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(*w, QStringLiteral("text"), button->text());
        if (auto* group = qobject_cast<QGroupBox*>(w)) add(*w, QStringLiteral("title"), group->title());
        if (auto* menu = qobject_cast<QMenu*>(w)) add(*w, QStringLiteral("title"), menu->title());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) add(*w, QStringLiteral("placeholder"), edit->placeholderText());
        if (auto* tabs = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(*w, QStringLiteral("tab"), tabs->tabText(i));
        // Header items and cells can be null where nothing was set. Each one is checked before its
        // text is read.
        if (auto* table = qobject_cast<QTableWidget*>(w)) {
            for (int i = 0; i < table->columnCount(); ++i)
                if (QTableWidgetItem* item = table->horizontalHeaderItem(i))
                    add(*w, QStringLiteral("column"), item->text());
            for (int i = 0; i < table->rowCount(); ++i) {
                if (QTableWidgetItem* item = table->verticalHeaderItem(i)) add(*w, QStringLiteral("row"), item->text());
                for (int j = 0; j < table->columnCount(); ++j)
                    if (QTableWidgetItem* item = table->item(i, j)) add(*w, QStringLiteral("cell"), item->text());
            }
        }
        // Chart texts are drawn in the chart's scene, not by child widgets. So the title, the axis
        // titles and the series names are read from the chart itself.
        if (auto* view = qobject_cast<QChartView*>(w)) {
            QChart& chart = *view->chart();
            add(*w, QStringLiteral("chart title"), chart.title());
            for (QAbstractAxis* axis : chart.axes())
                add(*w, QStringLiteral("axis"), axis->titleText());
            for (QAbstractSeries* series : chart.series())
                add(*w, QStringLiteral("series"), series->name());
        }
    }
    // Actions are not widgets, so they get their own search. Only actions whose parent chain
    // reaches root are found, and the skipped names apply to them the same way.
    for (QAction* action : root.findChildren<QAction*>()) {
        if (isSkipped(action)) continue;
        add(*action, QStringLiteral("action"), action->text());
        add(*action, QStringLiteral("action tooltip"), action->toolTip());
    }
    return texts;
}

// QStringList::filter with a regular expression keeps every entry that contains a match. The
// result is every collected text with at least one Cyrillic letter.
QStringList Russian(const QStringList& texts)
{
    return texts.filter(kCyrillic);
}

} // namespace

// QTest runs every slot on this one object. So m_dir and its settings file serve all tests, while
// m_form is rebuilt by each Open and destroyed in cleanup.
class LanguageTest : public QObject, private modal::test::FormFixture {
    Q_OBJECT

private:
    // The language is installed on the application first, and only then is the form built on
    // kSettings.
    void Open(WindowLanguage language)
    {
        modal::ui::InstallLanguage(*qApp, language);
        OpenForm(kSettings);
    }

    // kSettings sweeps alfa from 1 to 4.1 in steps of 1. That gives 1, 2, 3 and 4, so the first
    // series must hold exactly four points.
    void Sweep()
    {
        QTest::mouseClick(Component<QPushButton>("Button1"), Qt::LeftButton);
        QCOMPARE(Chart().seriesAt(0).points().size(), std::size_t(4));
    }

    // This returns the design check window that the double click opens as a child of the form. The
    // test stops with a fatal error if none appears.
    modal::ui::DesignCheckWindow& OpenDesignCheck()
    {
        Component<QLineEdit>("Edit1")->setText(QStringLiteral("3"));
        // The axes are fitted to the last points now, not when the chart's
        // pause next ends: the alfa under the click is the same on any machine.
        Chart().FitAxes();
        QTest::mouseDClick(ChartView().viewport(), Qt::LeftButton, {}, ChartView().viewport()->rect().center());
        // findChild returns the first such child. showsTheChosenLanguage makes the same call later
        // and relies on it finding this window.
        auto* check = m_form->findChild<modal::ui::DesignCheckWindow*>();
        if (check == nullptr) qFatal("no design check");
        return *check;
    }

private slots:
    // init runs before each test function and each data row. The directory is made once with the
    // object, and OpenForm truncates the settings file each time.
    void init() { QVERIFY(m_dir.isValid()); }
    // The form is destroyed first, then Russian is installed again. Russian is also the choice
    // when nothing is set, so the next test starts from the same language as a plain start.
    void cleanup()
    {
        m_form.reset();
        modal::ui::InstallLanguage(*qApp, WindowLanguage::Russian);
    }

    void choosesFromTheLocale_data();
    void choosesFromTheLocale();
    void startUpReadsTheEnvironment();
    void showsTheChosenLanguage_data();
    void showsTheChosenLanguage();
    void englishWindowsHaveNoRussianText();
    void countsTakeTheirPluralForms_data();
    void countsTakeTheirPluralForms();
};

// The columns are LANGUAGE, LC_ALL, LC_MESSAGES and LANG. The rows fix these rules: each variable
// overrides the ones after it, an empty value counts as unset, and only a lowercase "en" start
// means English. C, POSIX and other languages give Russian.
void LanguageTest::choosesFromTheLocale_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QByteArray>("lcAll");
    QTest::addColumn<QByteArray>("lcMessages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<WindowLanguage>("expected");
    // A null QByteArray stands for an unset variable.
    const QByteArray unset;
    const auto ru = WindowLanguage::Russian;
    const auto en = WindowLanguage::English;
    QTest::addRow("nothing set") << unset << unset << unset << unset << ru;
    QTest::addRow("C") << unset << QByteArray("C") << unset << unset << ru;
    QTest::addRow("POSIX") << unset << unset << unset << QByteArray("POSIX") << ru;
    QTest::addRow("C.UTF-8") << unset << QByteArray("C.UTF-8") << unset << unset << ru;
    QTest::addRow("LANG en_US") << unset << unset << unset << QByteArray("en_US.UTF-8") << en;
    QTest::addRow("LANG ru_RU") << unset << unset << unset << QByteArray("ru_RU.UTF-8") << ru;
    QTest::addRow("LANG de_DE") << unset << unset << unset << QByteArray("de_DE.UTF-8") << ru;
    QTest::addRow("LANG en alone") << unset << unset << unset << QByteArray("en") << en;
    QTest::addRow("LC_MESSAGES over LANG")
        << unset << unset << QByteArray("en_GB.UTF-8") << QByteArray("ru_RU.UTF-8") << en;
    QTest::addRow("LC_MESSAGES ru over LANG en")
        << unset << unset << QByteArray("ru_RU.UTF-8") << QByteArray("en_US.UTF-8") << ru;
    // LC_ALL=C still decides here, giving Russian. It does not fall through to the English in
    // LC_MESSAGES.
    QTest::addRow("LC_ALL over LC_MESSAGES") << unset << QByteArray("C") << QByteArray("en_US.UTF-8") << unset << ru;
    QTest::addRow("LC_ALL en over LANG ru")
        << unset << QByteArray("en_US.UTF-8") << unset << QByteArray("ru_RU.UTF-8") << en;
    QTest::addRow("empty LC_ALL is unset") << unset << QByteArray("") << unset << QByteArray("en_US.UTF-8") << en;
    QTest::addRow("LANGUAGE over LC_ALL") << QByteArray("en_US") << QByteArray("ru_RU.UTF-8") << unset << unset << en;
    QTest::addRow("LANGUAGE ru over LANG en") << QByteArray("ru") << unset << unset << QByteArray("en_US.UTF-8") << ru;
    // With "de:en", the first entry is "de", so the result is Russian. The later "en" and the
    // English LANG are not consulted.
    QTest::addRow("LANGUAGE first entry decides")
        << QByteArray("de:en") << unset << unset << QByteArray("en_US.UTF-8") << ru;
    QTest::addRow("LANGUAGE list starting en")
        << QByteArray("en_GB:ru") << unset << unset << QByteArray("ru_RU.UTF-8") << en;
    QTest::addRow("empty LANGUAGE is unset") << QByteArray("") << unset << unset << QByteArray("en_US.UTF-8") << en;
    // A LANGUAGE whose first entry is empty leaves the choice to LC_ALL. That gives Russian here
    // and English in the next row.
    QTest::addRow("LANGUAGE starting with a colon")
        << QByteArray(":en") << QByteArray("ru_RU.UTF-8") << unset << unset << ru;
    QTest::addRow("LANGUAGE starting with a colon, English locale")
        << QByteArray(":ru") << QByteArray("en_US.UTF-8") << unset << unset << en;
    QTest::addRow("upper case EN is not English") << unset << unset << unset << QByteArray("EN_US") << ru;
}

void LanguageTest::choosesFromTheLocale()
{
    QFETCH(QByteArray, language);
    QFETCH(QByteArray, lcAll);
    QFETCH(QByteArray, lcMessages);
    QFETCH(QByteArray, lang);
    QFETCH(WindowLanguage, expected);
    // An unset variable arrives as a null pointer, while QByteArray("") arrives as a pointer to an
    // empty string. That difference is what the "empty ... is unset" rows test.
    const auto value = [](const QByteArray& v) { return v.isNull() ? nullptr : v.constData(); };
    QCOMPARE(ChooseLanguage(LocaleVariables{value(language), value(lcAll), value(lcMessages), value(lang)}), expected);
}

// The program's start-up reads the process's variables: the same choice as
// the table's, from the environment itself.
void LanguageTest::startUpReadsTheEnvironment()
{
    // Only LC_ALL is saved and put back. An LC_ALL that was unset comes back empty, which the
    // table's rows treat as unset.
    const QByteArray saved = qgetenv("LC_ALL");
    qputenv("LANGUAGE", "en_US:ru");
    QCOMPARE(ChooseLanguage(modal::ui::EnvironmentLocale()), WindowLanguage::English);
    // With LANGUAGE removed, the second choice is decided by LC_ALL. "C.UTF-8" gives Russian.
    qunsetenv("LANGUAGE");
    qputenv("LC_ALL", "C.UTF-8");
    QCOMPARE(ChooseLanguage(modal::ui::EnvironmentLocale()), WindowLanguage::Russian);
    qputenv("LC_ALL", saved);
}

// The order here matches the shown list built in showsTheChosenLanguage. Index 7 is Cancel, which
// the message box check reuses.
void LanguageTest::showsTheChosenLanguage_data()
{
    QTest::addColumn<WindowLanguage>("language");
    QTest::addColumn<QStringList>("expected");
    // The Russian texts are the window's as they always were; Qt's own
    // buttons follow the window.
    QTest::addRow("Russian") << WindowLanguage::Russian
                             << QStringList{QStringLiteral("&Файл"), QStringLiteral("&Справка"),
                                    QStringLiteral("&Открыть файл настроек в редакторе"),
                                    QStringLiteral("Построить график"), QStringLiteral("Настройки: <file>"),
                                    QStringLiteral("1 значение не прочитано — использовано значение по умолчанию"),
                                    QStringLiteral("t, с"), QStringLiteral("Отмена"),
                                    QStringLiteral("Модальный метод ситеза"),
                                    QStringLiteral("f0: \"abc\" — не число в формате системы (десятичный "
                                                   "разделитель \".\"); используется значение по умолчанию 0.1"),
                                    QStringLiteral("Расчет завершен: 19998 шагов, e=1.32172")};
    QTest::addRow("English") << WindowLanguage::English
                             << QStringList{QStringLiteral("&File"), QStringLiteral("&Help"),
                                    QStringLiteral("&Open settings file in editor"), QStringLiteral("Plot chart"),
                                    QStringLiteral("Settings: <file>"),
                                    QStringLiteral("1 value could not be read — its default is used"),
                                    QStringLiteral("t, s"), QStringLiteral("Cancel"), QStringLiteral("Modal synthesis"),
                                    QStringLiteral("f0: \"abc\" is not a number in this system's format (decimal "
                                                   "separator \".\"); the default 0.1 is used"),
                                    QStringLiteral("Simulation completed: 19998 steps, e=1.32172")};
}

void LanguageTest::showsTheChosenLanguage()
{
    QFETCH(WindowLanguage, language);
    QFETCH(QStringList, expected);
    Open(language);
    // The log is captured before the sweep, so the later startsWith check shows that the log only
    // grew and nothing earlier in it was rewritten.
    const QString memoBefore = Component<QPlainTextEdit>("Memo1")->toPlainText();
    Sweep();

    const QList<QAction*> bar = Component<QMenuBar>("MainMenu")->actions();
    // The dialog is built directly on the same settings file, not through the menu. It is used
    // only for the Cancel text of its button box.
    modal::ui::ParametersDialog parameters(SettingsPath().toStdString(), ".");
    QDialogButtonBox* buttons = parameters.findChild<QDialogButtonBox*>();
    QVERIFY(buttons != nullptr);
    // A braced list evaluates its elements left to right. So OpenDesignCheck runs before the later
    // element that looks up the design check window again and reads the first line of its figures.
    const QStringList shown{bar.front()->text(), Component<QMenu>("HelpMenu")->title(),
        Component<QAction>("OpenSettings")->text(), Component<QPushButton>("Button1")->text(),
        Component<QLabel>("SettingsFile")->text().replace(SettingsPath(), QStringLiteral("<file>")),
        Component<QLabel>("FindingsBarText")->text(),
        OpenDesignCheck()
            .findChild<QChartView*>(QStringLiteral("responseChart"))
            ->chart()
            ->axes(Qt::Horizontal)
            .front()
            ->titleText(),
        buttons->button(QDialogButtonBox::Cancel)->text(), m_form->windowTitle(),
        Component<modal::ui::SettingsStatus>("SettingsStatus")->findings().value(0),
        m_form->findChild<modal::ui::DesignCheckWindow*>()
            ->findChild<QLabel*>(QStringLiteral("figures"))
            ->text()
            .section(QStringLiteral("<br>"), 0, 0)};
    // QCOMPARE on two string lists reports the first index where they differ, which points at the
    // text that failed.
    QCOMPARE(shown, expected);

    // A message box's standard button too.
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
    // The message box's Cancel must match the dialog's, expected[7]. This shows that Qt's own
    // buttons follow the installed language as well.
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), expected[7]);

    // The log is the program's record, the same in both languages.
    QVERIFY(Component<QPlainTextEdit>("Memo1")->toPlainText().startsWith(memoBefore));
    // Both rows expect this Russian heading, because the log is not translated.
    QVERIFY(Component<QPlainTextEdit>("Memo1")->toPlainText().contains(QStringLiteral("Результаты синтеза:")));
}

void LanguageTest::englishWindowsHaveNoRussianText()
{
    Open(WindowLanguage::English);
    Sweep();
    // The log stays Russian: it is the program's record.
    const QStringList log{QStringLiteral("Memo1")};
    // Memo1 and all its children are skipped; every other text on the main window is checked.
    QStringList russian = Russian(ShownTexts(*m_form, log));

    // The chart's menu.
    emit ChartView().customContextMenuRequested(ChartView().viewport()->rect().center());
    // The request signal makes the form show PopupMenu1. Its texts are collected, and the menu is
    // closed before the next clicks.
    russian << Russian(ShownTexts(*Component<QMenu>("PopupMenu1"), {}));
    Component<QMenu>("PopupMenu1")->close();

    // The figures, the margins and the ideal response come from the model.
    // A pinned response adds its column of figures and margins.
    modal::ui::DesignCheckWindow& check = OpenDesignCheck();
    QTest::mouseClick(check.findChild<QPushButton*>(QStringLiteral("pin")), Qt::LeftButton);
    // More than one column means the pinned response's figures and margins are present, so they
    // are part of what is scanned.
    QVERIFY(check.findChild<QTableWidget*>(QStringLiteral("pinFigures"))->columnCount() > 1);
    russian << Russian(ShownTexts(check, {}));

    Component<QAction>("AlfaView")->trigger();
    auto* alfaView = m_form->findChild<modal::ui::AlfaViewWindow*>();
    QVERIFY(alfaView != nullptr);
    QSignalSpy computed(alfaView, &modal::ui::AlfaViewWindow::computed);
    // The scan waits, up to 30 seconds, for computed to be emitted, so it sees the window's texts
    // after its results are filled in.
    QVERIFY(computed.wait(30000));
    russian << Russian(ShownTexts(*alfaView, {}));

    Component<QAction>("Band")->trigger();
    const auto band = [this] { return m_form->findChild<modal::ui::BandWindow*>(); };
    // The lambda searches again on every poll, because the band window may not exist yet. The wait
    // lasts up to 60 seconds for a finished study.
    QTRY_VERIFY_WITH_TIMEOUT(band() != nullptr && band()->study().has_value() && !band()->running(), 60000);
    russian << Russian(ShownTexts(*band(), {}));

    {
        // The callback scans the dialog's texts and rejects it. answered() then confirms that it
        // ran exactly once.
        ModalAnswer<modal::ui::ParametersDialog> answer([&russian](modal::ui::ParametersDialog* dialog) {
            russian << Russian(ShownTexts(*dialog, {}));
            dialog->reject();
        });
        Component<QAction>("Parameters")->trigger();
        QCOMPARE(answer.answered(), 1);
    }
    {
        BoxCatcher boxes;
        Component<QAction>("About")->trigger();
        // The model's notice of an empty alfa.
        Component<QLineEdit>("Edit1")->clear();
        QTest::mouseClick(Component<QPushButton>("Button2"), Qt::LeftButton);
        // Two boxes are expected, in this order: the About box, then the notice for the cleared
        // Edit1.
        QCOMPARE(boxes.boxes().size(), std::size_t(2));
        QCOMPARE(boxes.boxes()[1].text, QStringLiteral("Enter the degree of stability"));
        // The button texts are joined into one string, so a Cyrillic letter on any button flags
        // the box.
        for (const CaughtBox& box : boxes.boxes())
            russian << Russian({box.title, box.text, box.buttons.join(QLatin1Char(' '))});
    }
    // Every offending text is printed with where it was found, because the QVERIFY below only
    // reports that the list is not empty.
    if (!russian.isEmpty()) qWarning().noquote() << russian.join(QLatin1Char('\n'));
    QVERIFY(russian.isEmpty());
}

// These rows fix the Russian plural rule. Counts ending in 1 take the first form (1, 21). Counts
// ending in 2 to 4 take the second (3, 22). All others take the third, including the teens 11, 14
// and 111.
void LanguageTest::countsTakeTheirPluralForms_data()
{
    QTest::addColumn<WindowLanguage>("language");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    // Each call adds a row named "Russian n", whose expected text is the count, a space, and then
    // the words.
    const auto ru = [](int n, const char* words) {
        QTest::addRow("Russian %d", n) << WindowLanguage::Russian << n
                                       << QString::number(n) + QStringLiteral(" ") + QString::fromUtf8(words);
    };
    const char* one = "значение не прочитано — использовано значение по умолчанию";
    const char* few = "значения не прочитаны — использованы значения по умолчанию";
    const char* many = "значений не прочитаны — использованы значения по умолчанию";
    ru(1, one);
    ru(3, few);
    ru(5, many);
    ru(11, many);
    ru(14, many);
    ru(21, one);
    ru(22, few);
    ru(111, many);
    const auto en = [](int n, const char* words) {
        QTest::addRow("English %d", n) << WindowLanguage::English << n
                                       << QString::number(n) + QStringLiteral(" ") + QString::fromUtf8(words);
    };
    // English has a single singular form: only a count of 1 takes it, and 21 takes the plural.
    en(1, "value could not be read — its default is used");
    en(2, "values could not be read — their defaults are used");
    en(21, "values could not be read — their defaults are used");
}

void LanguageTest::countsTakeTheirPluralForms()
{
    QFETCH(WindowLanguage, language);
    QFETCH(int, count);
    QFETCH(QString, expected);
    // No form is built here. The text depends only on the installed language, and cleanup restores
    // Russian afterwards.
    modal::ui::InstallLanguage(*qApp, language);
    QCOMPARE(modal::ui::DefaultsUsedText(count), expected);
}

QTEST_MAIN(LanguageTest)
#include "language_test.moc"
