// The Parameters dialog, the findings bar and the alfa separator hint,
// driven through the real window on settings files of the test's own.

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <QValidator>

#include "model/real_loop/real_loop_settings.h"
#include "model/settings/profile_file.h"
#include "model/settings/settings.h"
#include "model/settings/settings_keys.h"
#include "tests/ui/box_catcher.h"
#include "tests/ui/form_fixture.h"
#include "tests/ui/modal_answer.h"
#include "ui/common/file_commands.h"
#include "ui/design_check/design_check_window.h"
#include "ui/main_window/findings_bar.h"
#include "ui/main_window/parameters_dialog.h"

using modal::ui::ParametersDialog;

namespace {

// Every value present and clean where the point is the separator; CR LF line
// ends, a comment, an unknown key and odd letter case, which must all stay.
const QByteArray kFile = "; plant of the lab\r\n[data]\r\nx1=1\r\nf0=0\r\nKU = 0.5 \r\n; gain\r\nKf=0\r\nu0=20\r\n"
                         "note=keep me\r\n[L1P]\r\na2=0.2\r\na1=0.7\r\n[L2P]\r\ntay1=0.001\r\ntay2=0.002\r\n"
                         "[alfa]\r\nalfa1=3\r\nalfa2=3.2\r\nalfastep=0.1\r\n[Model]\r\nfactor=10\r\ntfinite=1\r\n";

// Returns the whole file, or the marker "<missing>" when it cannot be opened, so a vanished file
// differs from an empty one in every comparison.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Each test opens the main window through the fixture's OpenForm on settings bytes of its own, at
// times with the system's decimal separator as a second argument, drives it by actions, keys and
// clicks, then compares the settings file byte for byte or reads it back with ProfileFile.
class ParametersTest : public QObject, private modal::test::FormFixture {
    Q_OBJECT

private:
    // Fields are found by object name "Section.key", as built from kSettingKeys entries elsewhere
    // in the tests.
    QLineEdit* Field(ParametersDialog* d, const char* name) const
    {
        return d->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Each field's finding label is named after the field plus ".finding"; a hidden label counts
    // as no finding even if it still holds text, and isVisibleTo judges visibility relative to the
    // dialog alone.
    QString FindingOf(ParametersDialog* d, const char* name) const
    {
        auto* label = d->findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral(".finding"));
        return label->isVisibleTo(d) ? label->text() : QString();
    }
    // Looks at the Ok button of the first button box in the dialog; it stays disabled while any
    // field has a finding.
    bool OkEnabled(ParametersDialog* d) const
    {
        return d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
    }

    // Opens the dialog with F2 and lets answer work on it before it closes.
    int WithDialog(const std::function<void(ParametersDialog*)>& answer)
    {
        // The reject after answer closes a dialog the answer left open, so the modal loop ends and
        // keyClick returns; answer is captured by reference, which holds because modal lives only
        // within this call.
        ModalAnswer<ParametersDialog> modal([&answer](ParametersDialog* d) {
            answer(d);
            if (d->isVisible()) d->reject();
        });
        // F2 is the Parameters action's shortcut, checked in the first test; answered() is how
        // many times the dialog came up, 0 if it never did.
        QTest::keyClick(m_form.get(), Qt::Key_F2);
        return modal.answered();
    }

    // Types alfa into Edit1 and clicks Button2; the results land in Memo1 and the findings button,
    // which the tests read afterwards.
    void Calc(const QString& alfa)
    {
        auto* edit = Component<QLineEdit>("Edit1");
        edit->setText(alfa);
        QTest::mouseClick(Component<QPushButton>("Button2"), Qt::LeftButton);
    }

public slots:
    // Registered as the handler of "file" URLs in exampleCreatedForTheEditorReadsClean, so opening
    // the file counts a call instead of starting an editor; it must be a slot because the handler
    // is invoked by name.
    void OpenUrl(const QUrl&) { ++m_opened; }

private:
    int m_opened = 0;

private slots:
    // QTest runs init before every test function; each test then writes its files into m_dir.
    void init() { QVERIFY(m_dir.isValid()); }
    // Releases the window after every test, so the next OpenForm starts on a fresh one.
    void cleanup() { m_form.reset(); }

    void okChangesOnlyTheValueAndUndoRestoresTheBytes();
    // Each _data function fills the rows that QTest feeds to the test of the same name, one run
    // per row.
    void undoKeepsWhatAnotherProgramWroteSince_data();
    void undoKeepsWhatAnotherProgramWroteSince();
    void okAfterTheFileVanishedWritesWhatTheDialogShowed_data();
    void okAfterTheFileVanishedWritesWhatTheDialogShowed();
    void optionalSectionsEditTheFileAndAnEmptyFieldTakesTheValueOut();
    void realLoopRowsTakeAutoAndAnEmptyLoadTime();
    void fieldsShowFindingsAndCheckAsTyped();
    void fieldsStayInPlaceAsHintsComeAndGo();
    void missingFileIsCreatedFromTheExampleInTheSystemsFormat();
    void exampleCreatedForTheEditorReadsClean();
    void saveAsSwitchesTheFileAndRemembersIt();
    void undoOfSaveAsToANewFileGoesBackToTheFileBefore();
    void findingsBarCountsTheDefaultsAndGoesWhenClean();
    void alfaBoxNamesTheExpectedSeparator_data();
    void alfaBoxNamesTheExpectedSeparator();
    void designCheckTitleShowsAlfaAsTheLogDoes();
};

void ParametersTest::okChangesOnlyTheValueAndUndoRestoresTheBytes()
{
    // kFile carries CR LF line ends, a comment, an unknown key and "KU = 0.5 " with spaces, all of
    // which must survive OK.
    OpenForm(kFile);
    // WithDialog relies on this shortcut to open the dialog.
    QCOMPARE(Component<QAction>("Parameters")->shortcut(), QKeySequence(Qt::Key_F2));
    // Nothing has been saved yet, so there is nothing to undo.
    QVERIFY(!Component<QAction>("UndoSettings")->isEnabled());
    const int answered = WithDialog([this](ParametersDialog* d) {
        QCOMPARE(Field(d, "Data.Ku")->text(), QStringLiteral("0.5"));
        QCOMPARE(Field(d, "Model.tfinite")->text(), QStringLiteral("1"));
        // Every known key of kFile reads clean, so no field starts with a finding.
        for (const auto& key : modal::kSettingKeys)
            QCOMPARE(FindingOf(d, (std::string(key.section) + "." + key.key).c_str()), QString());
        // Only Ku changes; the check below proves every other byte stays.
        Field(d, "Data.Ku")->setText(QStringLiteral("0.75"));
        QVERIFY(OkEnabled(d));
        d->accept();
    });
    QCOMPARE(answered, 1);
    // The expected file differs from kFile only inside the Ku line: "KU = 0.5 " becomes "KU = 0.75
    // ", keeping the key's case, the spaces around it and the CR LF.
    QByteArray expected = kFile;
    expected.replace("KU = 0.5 ", "KU = 0.75 ");
    QCOMPARE(FileBytes(SettingsPath()), expected);

    // The next command reads the file afresh.
    Calc(QStringLiteral("3"));
    QVERIFY(Component<QPlainTextEdit>("Memo1")->toPlainText().endsWith(
        QStringLiteral("Для степени устойчивости alfa=3.00000 Ke=7.20000 b2=0.20370 b1=0.81481")));

    // A saved OK makes the undo action available.
    QVERIFY(Component<QAction>("UndoSettings")->isEnabled());
    // Away from the text fields, whose own Ctrl+Z undoes typing.
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    Component<QPushButton>("Button1")->setFocus();
    // With a button focused, Ctrl+Z reaches the window's UndoSettings rather than a line edit.
    QTest::keyClick(Component<QPushButton>("Button1"), Qt::Key_Z, Qt::ControlModifier);
    // Undo puts back the exact bytes of kFile, not just the old value.
    QCOMPARE(FileBytes(SettingsPath()), kFile);
    // After one undo the action is disabled again.
    QVERIFY(!Component<QAction>("UndoSettings")->isEnabled());
}

void ParametersTest::undoKeepsWhatAnotherProgramWroteSince_data()
{
    // kFile's u0=20 and the line another program appends after OK.
    QTest::addColumn<QByteArray>("fromTo"); // another program's replacement, "old|new"
    QTest::addColumn<QByteArray>("expected"); // the file after Ctrl+Z; empty: as another program left it
    QTest::addColumn<QString>("said"); // the status line, or the start of the error box's text
    // This is what Ctrl+Z must leave in the first row: Ku back to 0.5 while the other program's
    // u0=40 and its appended comment stay.
    QByteArray others = kFile;
    others.replace("u0=20", "u0=40");
    others.append("; tuned on the rig\r\n");
    QTest::addRow("another value changed: only Ku goes back")
        << QByteArray("u0=20|u0=40") << others
        << QStringLiteral("В файле %1 возвращены прежние значения; изменения другой программы сохранены");
    // Here the other program rewrote the very line OK changed, so the file must stay as that
    // program left it and the message reports that undo was refused.
    QTest::addRow("Ku itself changed: nothing is undone")
        << QByteArray("KU = 0.75 |KU = 0.9 ") << QByteArray()
        << QStringLiteral("Файл %1 изменён другой программой после сохранения параметров; отмена не выполнена");
    // "|" splits into two empty parts, so the test writes nothing and undo simply restores kFile.
    QTest::addRow("nothing changed: the bytes come back")
        << QByteArray("|") << kFile << QStringLiteral("Файл %1 восстановлен как был до изменения");
}

void ParametersTest::undoKeepsWhatAnotherProgramWroteSince()
{
    QFETCH(QByteArray, fromTo);
    QFETCH(QByteArray, expected);
    QFETCH(QString, said);
    OpenForm(kFile);
    WithDialog([this](ParametersDialog* d) {
        Field(d, "Data.Ku")->setText(QStringLiteral("0.75"));
        d->accept();
    });
    // since starts as the file right after OK, so the row's edit applies on top of the saved Ku.
    QByteArray since = FileBytes(SettingsPath());
    QVERIFY(since.contains("KU = 0.75 "));
    // Both the replacement and the appended comment must match how others was built in the data
    // function.
    const QList<QByteArray> replace = fromTo.split('|');
    if (!replace[0].isEmpty()) {
        since.replace(replace[0], replace[1]);
        // Only the u0 row also appends a line, mirroring the others bytes expected for that row.
        if (replace[0] == "u0=20") since.append("; tuned on the rig\r\n");
        // The fixture writes the bytes as another program would, after the window's save.
        WriteSettings(since);
    }
    // An empty expectation means the undo must leave the other program's bytes untouched.
    if (expected.isEmpty()) expected = since;
    // %1 in each message stands for the settings path.
    said = said.arg(SettingsPath());
    // Collects the message boxes shown while it lives, so the undo's outcome can be read from
    // either a box or the status line.
    BoxCatcher catcher;
    Component<QAction>("UndoSettings")->trigger();
    QCOMPARE(FileBytes(SettingsPath()), expected);
    // A quiet outcome goes to the status line; a refusal comes as a single box, and then the
    // status line must not claim anything was restored.
    if (catcher.boxes().empty()) {
        QCOMPARE(m_form->statusBar()->currentMessage(), said);
    } else {
        QCOMPARE(catcher.boxes().size(), std::size_t(1));
        QVERIFY2(catcher.boxes().front().text.startsWith(said), qPrintable(catcher.boxes().front().text));
        QVERIFY(!m_form->statusBar()->currentMessage().contains(QStringLiteral("восстановлен")));
    }
}

void ParametersTest::okAfterTheFileVanishedWritesWhatTheDialogShowed_data()
{
    // One row edits Ku before OK, the other accepts the values unchanged; both must be written
    // after the file is gone.
    QTest::addColumn<bool>("changeKu");
    QTest::addRow("Ku changed") << true;
    QTest::addRow("nothing changed") << false;
}

void ParametersTest::okAfterTheFileVanishedWritesWhatTheDialogShowed()
{
    QFETCH(bool, changeKu);
    QByteArray shown = kFile;
    // x1=5 and u0=30 differ from kFile, so the checks below can tell the dialog's values from any
    // defaults.
    shown.replace("x1=1", "x1=5").replace("u0=20", "u0=30");
    OpenForm(shown);
    QStringList values;
    WithDialog([&](ParametersDialog* d) {
        QCOMPARE(Field(d, "Data.x1")->text(), QStringLiteral("5"));
        // The file vanishes while the dialog is open, so OK has nothing to edit and must write the
        // whole file anew.
        QVERIFY(QFile::remove(SettingsPath()));
        if (changeKu) Field(d, "Data.Ku")->setText(QStringLiteral("0.75"));
        // Values are gathered in kSettingKeys order at the moment of OK, after any Ku edit.
        for (const auto& key : modal::kSettingKeys)
            values << Field(d, (std::string(key.section) + "." + key.key).c_str())->text();
        d->accept();
    });
    // Every value as the dialog showed it, none of the example's.
    const modal::ProfileFile file(SettingsPath().toStdString());
    QVERIFY(file.found());
    for (std::size_t i = 0; i < modal::kSettingKeys.size(); ++i) {
        const auto& key = modal::kSettingKeys[i];
        QCOMPARE(QString::fromStdString(file.ReadString(key.section, key.key).value_or("<absent>")), values[int(i)]);
    }
    // These indices rely on kSettingKeys order: 0 is Data.x1, 2 is Data.Ku and 4 is Data.u0.
    QCOMPARE(values[0], QStringLiteral("5"));
    QCOMPARE(values[4], QStringLiteral("30"));
    QCOMPARE(values[2], changeKu ? QStringLiteral("0.75") : QStringLiteral("0.5"));
    // The window computes with them.
    Calc(QStringLiteral("3"));
    // Zero findings shows that the window read every rewritten value cleanly.
    QCOMPARE(Component<QPushButton>("FindingsButton")->text(), QStringLiteral("Замечаний: 0"));
    QVERIFY(Component<QPlainTextEdit>("Memo1")->toPlainText().contains(
        changeKu ? QStringLiteral("x1=5.000 f0=0.000 Ku=0.750") : QStringLiteral("x1=5.000 f0=0.000 Ku=0.500")));
    QVERIFY(Component<QPlainTextEdit>("Memo1")->toPlainText().contains(QStringLiteral("u0=30.000")));
}

void ParametersTest::optionalSectionsEditTheFileAndAnEmptyFieldTakesTheValueOut()
{
    // Band and Requirements are optional sections appended after kFile; only some of their keys
    // are present.
    const QByteArray band = "[Band]\r\nKu=5\r\nseed=3\r\n[Requirements]\r\npm_min=45\r\n";
    OpenForm(kFile + band);
    const int answered = WithDialog([this](ParametersDialog* d) {
        QCOMPARE(Field(d, "Band.Ku")->text(), QStringLiteral("5"));
        QCOMPARE(Field(d, "Band.seed")->text(), QStringLiteral("3"));
        // An absent value is an empty field naming its default, and no finding.
        QCOMPARE(Field(d, "Band.samples")->text(), QString());
        QCOMPARE(Field(d, "Band.samples")->placeholderText(), QStringLiteral("64"));
        // Neither present nor absent optional values show a finding.
        for (const auto& key : modal::kBandKeys)
            QCOMPARE(FindingOf(d, (std::string("Band.") + key.key).c_str()), QString());
        for (const auto& key : modal::kRequirementKeys)
            QCOMPARE(FindingOf(d, (std::string("Requirements.") + key.key).c_str()), QString());
        for (const auto& key : modal::kRealLoopKeys)
            QCOMPARE(FindingOf(d, (std::string("RealLoop.") + key.key).c_str()), QString());
        // The table's range holds as typed: a tolerance is below 100 %.
        Field(d, "Band.a1")->setText(QStringLiteral("100"));
        QVERIFY(!FindingOf(d, "Band.a1").isEmpty());
        QVERIFY(!OkEnabled(d));
        Field(d, "Band.a1")->setText(QStringLiteral("20"));
        QCOMPARE(FindingOf(d, "Band.a1"), QString());
        // Clearing a present value removes its line on OK.
        Field(d, "Band.Ku")->clear();
        // A requirement left empty is not required; one cleared is taken out.
        QCOMPARE(Field(d, "Requirements.pm_min")->text(), QStringLiteral("45"));
        // gm_min_db is absent and stays empty, so nothing is written for it.
        QCOMPARE(Field(d, "Requirements.gm_min_db")->text(), QString());
        QCOMPARE(Field(d, "Requirements.gm_min_db")->placeholderText(), QStringLiteral("пусто: не требуется"));
        Field(d, "Requirements.damping_min")->setText(QStringLiteral("1.5"));
        QVERIFY(!FindingOf(d, "Requirements.damping_min").isEmpty()); // a damping is at most 1
        QVERIFY(!OkEnabled(d));
        Field(d, "Requirements.damping_min")->setText(QStringLiteral("0.7"));
        // pm_min had a value; cleared, it is taken out of the file.
        Field(d, "Requirements.pm_min")->clear();
        QVERIFY(OkEnabled(d));
        d->accept();
    });
    QCOMPARE(answered, 1);
    // Band loses its Ku line, keeps seed=3 and gains a1=20 at its end; Requirements loses
    // pm_min=45 and gains damping_min=0.7, all with kFile's CR LF line ends.
    QCOMPARE(FileBytes(SettingsPath()), kFile + "[Band]\r\nseed=3\r\na1=20\r\n[Requirements]\r\ndamping_min=0.7\r\n");
    // Undo gives back the line taken out.
    QApplication::setActiveWindow(m_form.get());
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    Component<QPushButton>("Button1")->setFocus();
    QTest::keyClick(Component<QPushButton>("Button1"), Qt::Key_Z, Qt::ControlModifier);
    // One undo restores both optional sections byte for byte.
    QCOMPARE(FileBytes(SettingsPath()), kFile + band);
}

// The real loop's rows: a prefilter in seconds or "auto", a load time that,
// left empty, is half of tfinite (never "nan"), a saturation that is 0 or 1;
// what the dialog writes is what the model reads.
void ParametersTest::realLoopRowsTakeAutoAndAnEmptyLoadTime()
{
    // The file sets prefilter and disturbance_time, so the test can turn one into "auto" and clear
    // the other.
    OpenForm(kFile + "[RealLoop]\r\nprefilter=0.1\r\ndisturbance_time=3\r\n");
    const int answered = WithDialog([this](ParametersDialog* d) {
        QCOMPARE(Field(d, "RealLoop.prefilter")->text(), QStringLiteral("0.1"));
        QCOMPARE(Field(d, "RealLoop.disturbance_time")->placeholderText(), QStringLiteral("пусто: половина tfinite"));
        QCOMPARE(Field(d, "RealLoop.saturation")->placeholderText(), QStringLiteral("1"));
        // Every label text in the dialog is gathered, because the load time's explanation is a
        // label rather than a placeholder.
        QStringList about;
        for (const QLabel* label : d->findChildren<QLabel*>())
            about << label->text();
        QVERIFY(about.contains(QStringLiteral("момент скачка нагрузки Kf·f0, с; пусто: половина tfinite")));
        QVERIFY(about.filter(QStringLiteral("nan"), Qt::CaseInsensitive).isEmpty());
        // "auto" is accepted for the prefilter, so it shows no finding.
        Field(d, "RealLoop.prefilter")->setText(QStringLiteral("auto"));
        QCOMPARE(FindingOf(d, "RealLoop.prefilter"), QString());
        // A cleared load time is removed from the file, as the expected bytes below show.
        Field(d, "RealLoop.disturbance_time")->clear();
        Field(d, "RealLoop.saturation")->setText(QStringLiteral("2"));
        // 2 lies outside [0; 1], which blocks OK until it is corrected.
        QCOMPARE(FindingOf(d, "RealLoop.saturation"), QStringLiteral("нужно значение [0; 1]"));
        QVERIFY(!OkEnabled(d));
        Field(d, "RealLoop.saturation")->setText(QStringLiteral("0"));
        Field(d, "RealLoop.noise_rms")->setText(QStringLiteral("0.001"));
        Field(d, "RealLoop.derivative_filter")->setText(QStringLiteral("0.005"));
        QVERIFY(OkEnabled(d));
        d->accept();
    });
    QCOMPARE(answered, 1);
    // disturbance_time is gone, prefilter becomes auto, and the three new keys follow it in the
    // RealLoop section.
    QCOMPARE(FileBytes(SettingsPath()), kFile + "[RealLoop]\r\nprefilter=auto\r\nsaturation=0\r\nnoise_rms=0.001\r\n"
                                             "derivative_filter=0.005\r\n");
    // The model reads back what the dialog wrote.
    modal::ModelHost host;
    host.settingsPath = SettingsPath().toStdString();
    host.decimalSeparator.assign(1, '.');
    const modal::TRealLoop loop = modal::LoadRealLoop(host).loop;
    // saturation=0 reads as false, "auto" sets prefilterAuto and the missing load time reads as no
    // value.
    QVERIFY(!loop.saturation);
    QVERIFY(loop.prefilterAuto);
    QVERIFY(!loop.disturbanceTime.has_value());
    QCOMPARE(loop.noiseRms, 0.001);
    QCOMPARE(loop.derivativeFilter, 0.005);
}

void ParametersTest::fieldsShowFindingsAndCheckAsTyped()
{
    // A system that writes "0,5": the point values are findings; Kf is absent.
    OpenForm("[Data]\nx1=1\nKu=0.5\n[Model]\nfactor=2.5\n[Plant]\n", ",");
    WithDialog([this](ParametersDialog* d) {
        QCOMPARE(FindingOf(d, "Data.x1"), QString());
        QCOMPARE(FindingOf(d, "Data.Ku"),
            QStringLiteral("не число в формате системы: десятичный разделитель «,», то есть 0,5"));
        // factor must be an integer, so 2.5 is a finding even though it reads as a number.
        QCOMPARE(FindingOf(d, "Model.factor"), QStringLiteral("нужно целое число"));
        // An absent value is filled with its default, already written with the system's comma.
        QCOMPARE(Field(d, "Data.Kf")->text(), QStringLiteral("0,1"));
        QCOMPARE(FindingOf(d, "Data.Kf"), QStringLiteral("нет в файле: будет записано значение по умолчанию"));
        QCOMPARE(Field(d, "L2P.tay1")->text(), QStringLiteral("0,001"));
        // Each value with its meaning, unit and default in the system's format.
        QStringList shown;
        for (const QLabel* label : d->findChildren<QLabel*>())
            shown << label->text();
        // The units of the plant a2·q‴ + a1·q″ + q′ = Ku·u, time in seconds.
        for (const char* text : {"коэффициент усиления объекта, ед. q/(ед. u·с); по умолчанию 0,1",
                 "предел управления, ед. u; по умолчанию 0,1",
                 "коэффициент объекта при третьей производной, с²; по умолчанию 0,1",
                 "коэффициент объекта при второй производной, с; по умолчанию 0,1", "шаг alfa, 1/с; по умолчанию 0,1"})
            QVERIFY2(shown.contains(QString::fromUtf8(text)), text);
        QVERIFY(shown.contains(
            QStringLiteral("постоянная времени первых двух звеньев измерительной цепи, с; по умолчанию 0,001")));
        QVERIFY(shown.contains(QStringLiteral("время моделирования одного прогона (целое), с; по умолчанию 10")));
        // The dialog's summary label names the unknown [Plant] section.
        QVERIFY(
            d->findChild<QLabel*>(QStringLiteral("ParametersFindings"))->text().contains(QStringLiteral("[Plant]")));
        // OK stays disabled while any finding remains; after Ku is mended, factor still blocks it.
        QVERIFY(!OkEnabled(d));
        Field(d, "Data.Ku")->setText(QStringLiteral("0,5"));
        QCOMPARE(FindingOf(d, "Data.Ku"), QString());
        QVERIFY(!OkEnabled(d));
        QTest::keyClicks(Field(d, "Model.factor"), QStringLiteral("x"));
        Field(d, "Model.factor")->setText(QStringLiteral("25"));
        QVERIFY(OkEnabled(d));
        // A line end can never be typed into a value.
        QString text = QStringLiteral("1\n[Data]");
        int pos = 0;
        // The validator rejects a value containing a line break, which could otherwise break the
        // file into a new section.
        QCOMPARE(Field(d, "Data.x1")->validator()->validate(text, pos), QValidator::Invalid);
        d->accept();
    });
    // Every value the window wrote reads cleanly, the absent ones added.
    const modal::ProfileFile file(SettingsPath().toStdString());
    // Each value is re-read and checked with the comma separator; an empty result from CheckValue
    // means the value is clean.
    for (const auto& key : modal::kSettingKeys) {
        const auto text = file.ReadString(key.section, key.key);
        QVERIFY2(text.has_value(), key.key);
        QVERIFY2(!modal::CheckValue(key, *text, ","), key.key);
    }
    // Ku is written as typed, with a comma.
    QCOMPARE(*file.ReadString("Data", "Ku"), std::string("0,5"));
    // Rewriting keeps the file's LF line ends and the order of its first lines.
    QVERIFY(FileBytes(SettingsPath()).startsWith("[Data]\nx1=1\nKu=0,5\n"));
}

void ParametersTest::fieldsStayInPlaceAsHintsComeAndGo()
{
    // On a system of commas every value with a point has a hint under it.
    OpenForm(kFile, ",");
    WithDialog([this](ParametersDialog* d) {
        // Posted layout requests are delivered several times over, so requests posted while
        // handling earlier ones are also handled before any geometry is read.
        const auto settle = [] {
            for (int i = 0; i < 4; ++i)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        // Each field's rectangle is taken in dialog coordinates, in kSettingKeys order.
        const auto places = [&] {
            settle();
            QList<QRect> rects;
            for (const auto& key : modal::kSettingKeys) {
                QWidget* field = Field(d, (std::string(key.section) + "." + key.key).c_str());
                rects << QRect(field->mapTo(d, QPoint()), field->size());
            }
            return rects;
        };
        const QList<QRect> before = places();
        QVERIFY(!FindingOf(d, "Data.Ku").isEmpty());
        QVERIFY(!FindingOf(d, "L1P.a2").isEmpty());
        // before[5] is the L1P.a2 field, as the childAt check confirms; its center serves as the
        // point a user would click.
        const QPoint a2 = before[5].center();
        QCOMPARE(d->childAt(a2), Field(d, "L1P.a2"));
        // The hint goes as the value is mended; the next click lands where the user aimed.
        QLineEdit* ku = Field(d, "Data.Ku");
        // Typing "0,5" over the selection mends Ku, so its hint goes.
        ku->selectAll();
        QTest::keyClicks(ku, QStringLiteral("0,5"));
        QCOMPARE(FindingOf(d, "Data.Ku"), QString());
        // No field moves when the hint disappears, so the a2 center still hits a2.
        QCOMPARE(places(), before);
        QCOMPARE(d->childAt(a2), Field(d, "L1P.a2"));
        // And a hint that comes moves nothing either.
        QTest::keyClicks(ku, QStringLiteral("x"));
        QVERIFY(!FindingOf(d, "Data.Ku").isEmpty());
        QCOMPARE(places(), before);
    });
}

void ParametersTest::missingFileIsCreatedFromTheExampleInTheSystemsFormat()
{
    // An empty file is opened and then deleted, so the dialog opens on a file that does not exist.
    OpenForm("", ",");
    QVERIFY(QFile::remove(SettingsPath()));
    WithDialog([this](ParametersDialog* d) {
        QVERIFY(d->findChild<QLabel*>(QStringLiteral("ParametersFile"))->text().contains(QStringLiteral("его нет")));
        // A missing file shows the example's values in the system's format, so Ku reads "0,5" and
        // OK is enabled.
        QCOMPARE(Field(d, "Data.Ku")->text(), QStringLiteral("0,5"));
        QVERIFY(OkEnabled(d));
        d->accept();
    });
    // OK writes exactly the example for a comma system.
    QCOMPARE(FileBytes(SettingsPath()), modal::ui::ExampleSettingsFor(","));
    // The window's own reader takes every value of what it wrote.
    Calc(QStringLiteral("3,7"));
    QCOMPARE(Component<QPushButton>("FindingsButton")->text(), QStringLiteral("Замечаний: 0"));
    QVERIFY(!Component<modal::ui::FindingsBar>("FindingsBar")->isVisible());
    // Undo takes the created file away again.
    Component<QAction>("UndoSettings")->trigger();
    QVERIFY(!QFile::exists(SettingsPath()));
}

void ParametersTest::exampleCreatedForTheEditorReadsClean()
{
    // File > open the settings file > Yes, on a system that writes "0,5".
    OpenForm("", ",");
    QVERIFY(QFile::remove(SettingsPath()));
    // File URLs go to OpenUrl, so no editor is launched and the call is counted.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "OpenUrl");
    {
        // Yes in the question box creates the missing file and opens it.
        ModalAnswer<QMessageBox> yes([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
        Component<QAction>("OpenSettings")->trigger();
        // The handler is removed before the second trigger, which then has no way to open the
        // file.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(yes.answered(), 1);
        QCOMPARE(m_opened, 1);
    }
    // With no editor to open it in, the box points to the dialog.
    {
        BoxCatcher catcher;
        Component<QAction>("OpenSettings")->trigger();
        QCOMPARE(catcher.boxes().size(), std::size_t(1));
        QVERIFY(catcher.boxes().front().text.endsWith(
            QStringLiteral("в текстовом редакторе; параметры можно изменить в окне «Параметры…» (F2).")));
    }
    // The example created for the editor must read clean on a comma system: zero findings and a
    // result line in Memo1.
    Calc(QStringLiteral("3,7"));
    QCOMPARE(Component<QPushButton>("FindingsButton")->text(), QStringLiteral("Замечаний: 0"));
    QVERIFY(Component<QPlainTextEdit>("Memo1")->toPlainText().endsWith(
        QStringLiteral("Для степени устойчивости alfa=3.70000 Ke=20.26120 b2=0.15004 b1=0.71210")));
}

void ParametersTest::undoOfSaveAsToANewFileGoesBackToTheFileBefore()
{
    OpenForm(kFile);
    // The target does not exist before Save As, so undo has a created file to delete.
    const QString other = m_dir.filePath(QStringLiteral("design-new.txt"));
    QVERIFY(!QFile::exists(other));
    // The findings text and last result line are recorded to show that the window later reads the
    // original file again.
    Calc(QStringLiteral("3.7"));
    const QString findings = Component<QPushButton>("FindingsButton")->text();
    const QString coefficients = Component<QPlainTextEdit>("Memo1")->toPlainText().section(QLatin1Char('\n'), -1);
    WithDialog([&](ParametersDialog* d) {
        Field(d, "L1P.a2")->setText(QStringLiteral("0.3"));
        // Save As happens inside the dialog, with a2 changed, before OK.
        QVERIFY(d->SaveAs(other.toStdString()));
        d->accept();
    });
    QCOMPARE(QString::fromStdString(m_form->settingsPath()), other);
    // A single undo deletes the new file and moves the window back to the file it came from.
    Component<QAction>("UndoSettings")->trigger();
    QVERIFY(!QFile::exists(other));
    // The window reads the file it was saved from, not one that is gone.
    QCOMPARE(QString::fromStdString(m_form->settingsPath()), SettingsPath());
    QVERIFY(Component<QLabel>("SettingsFile")->text().endsWith(SettingsPath()));
    Calc(QStringLiteral("3.7"));
    QCOMPARE(Component<QPushButton>("FindingsButton")->text(), findings);
    QCOMPARE(Component<QPlainTextEdit>("Memo1")->toPlainText().section(QLatin1Char('\n'), -1), coefficients);
    // The original file was never written.
    QCOMPARE(FileBytes(SettingsPath()), kFile);
}

void ParametersTest::saveAsSwitchesTheFileAndRemembersIt()
{
    OpenForm(kFile);
    const QString other = m_dir.filePath(QStringLiteral("design-b.txt"));
    WithDialog([&](ParametersDialog* d) {
        Field(d, "L1P.a2")->setText(QStringLiteral("0.3"));
        // After Save As the dialog works on the new file and Edits() is empty.
        QVERIFY(d->SaveAs(other.toStdString()));
        QCOMPARE(QString::fromStdString(d->path()), other);
        QCOMPARE(d->Edits().size(), std::size_t(0));
        d->accept();
    });
    // The new file is kFile with only a2 changed; the original keeps its bytes.
    QByteArray expected = kFile;
    expected.replace("a2=0.2", "a2=0.3");
    QCOMPARE(FileBytes(other), expected);
    QCOMPARE(FileBytes(SettingsPath()), kFile);
    QCOMPARE(QString::fromStdString(m_form->settingsPath()), other);
    QVERIFY(Component<QLabel>("SettingsFile")->text().endsWith(other));
    // Save As puts the new file at the top of the recent list.
    QCOMPARE(modal::ui::RecentSettingsFiles().value(0), other);

    // The recent list takes the window back to the first file.
    modal::ui::RememberSettingsFile(SettingsPath());
    auto* recent = Component<QMenu>("RecentSettings");
    // The menu is filled when it is about to show, so the signal is emitted by hand.
    emit recent->aboutToShow();
    // The menu shows at most eight files, fewer if the list is shorter.
    QCOMPARE(recent->actions().size(), std::min<qsizetype>(8, modal::ui::RecentSettingsFiles().size()));
    QCOMPARE(recent->actions().value(0)->text(), SettingsPath());
    QCOMPARE(recent->actions().value(1)->text(), other);
    // Choosing the first entry switches the window back to the original file.
    recent->actions().value(0)->trigger();
    QCOMPARE(QString::fromStdString(m_form->settingsPath()), SettingsPath());
    QVERIFY(Component<QLabel>("SettingsFile")->text().endsWith(SettingsPath()));
}

void ParametersTest::findingsBarCountsTheDefaultsAndGoesWhenClean()
{
    // The example as it was written before: points, on a system of commas.
    QFile example(QStringLiteral(MODAL_BUNDLED_SETTINGS));
    QVERIFY(example.open(QIODevice::ReadOnly));
    OpenForm(example.readAll(), ",");
    auto* bar = Component<modal::ui::FindingsBar>("FindingsBar");
    // The bar stays hidden until a computation has read the file.
    QVERIFY(!bar->isVisible());
    Calc(QStringLiteral("3,7"));
    QVERIFY(bar->isVisible());
    // Seven values fall back to defaults, the same seven named in the list fixed below.
    QCOMPARE(bar->text(), QStringLiteral("7 значений не прочитаны — использованы значения по умолчанию"));
    {
        BoxCatcher catcher;
        // The list button shows one box naming each unread value, Ku among them.
        QTest::mouseClick(Component<QPushButton>("FindingsBarList"), Qt::LeftButton);
        QCOMPARE(catcher.boxes().size(), std::size_t(1));
        QVERIFY(catcher.boxes().front().text.contains(QStringLiteral("Ku: ")));
    }
    // The answer turns the point into a comma in each of the seven fields and accepts.
    ModalAnswer<ParametersDialog> fix([this](ParametersDialog* d) {
        for (const char* name : {"Data.Ku", "L1P.a2", "L1P.a1", "L2P.tay1", "L2P.tay2", "alfa.alfa1", "alfa.alfastep"})
            Field(d, name)->setText(Field(d, name)->text().replace(QLatin1Char('.'), QLatin1Char(',')));
        d->accept();
    });
    // The bar's own button opens the Parameters dialog.
    QTest::mouseClick(Component<QPushButton>("FindingsBarParameters"), Qt::LeftButton);
    QCOMPARE(fix.answered(), 1);
    Calc(QStringLiteral("3,7"));
    // Once the values read clean, the next computation hides the bar.
    QVERIFY(!bar->isVisible());
}

void ParametersTest::alfaBoxNamesTheExpectedSeparator_data()
{
    // The columns are the system's separator, the alfa as typed and the exact text of the box
    // expected.
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("alfa");
    QTest::addColumn<QString>("message");
    const QString required = QStringLiteral("Надо указать степень устойчивости");
    QTest::addRow("comma typed, point expected")
        << "."
        << "3,7" << QStringLiteral("Степень устойчивости пишется с десятичным разделителем «.»: 3.7");
    // Surrounding spaces are trimmed: " 3.7 " is offered back as "3,7".
    QTest::addRow("point typed, comma expected")
        << ","
        << " 3.7 " << QStringLiteral("Степень устойчивости пишется с десятичным разделителем «,»: 3,7");
    // Empty text, letters and two separators get the plain request for a value instead of a
    // separator hint.
    QTest::addRow("empty") << "."
                           << "" << required;
    QTest::addRow("letters") << ","
                             << "abc" << required;
    QTest::addRow("two separators") << "."
                                    << "3,7,1" << required;
}

void ParametersTest::alfaBoxNamesTheExpectedSeparator()
{
    QFETCH(QString, separator);
    QFETCH(QString, alfa);
    QFETCH(QString, message);
    // The system's separator comes from the row, so each row checks the opposite mark.
    OpenForm(kFile, separator.toStdString());
    {
        BoxCatcher catcher;
        Calc(alfa);
        QCOMPARE(catcher.boxes().size(), std::size_t(1));
        QCOMPARE(catcher.boxes().front().text, message);
    }
    // The design check's alfa box says the same.
    modal::ui::DesignCheckWindow check(SettingsPath().toStdString(), separator.toStdString());
    BoxCatcher catcher;
    check.ShowAlfa(alfa);
    // An empty alfa is checked only in the main window; the design check's box count is not
    // compared for it.
    if (!alfa.isEmpty()) {
        QCOMPARE(catcher.boxes().size(), std::size_t(1));
        QCOMPARE(catcher.boxes().front().text, message);
    }
}

void ParametersTest::designCheckTitleShowsAlfaAsTheLogDoes()
{
    OpenForm(kFile);
    modal::ui::DesignCheckWindow check(SettingsPath().toStdString(), ".");
    // The title rounds to five decimals, as the log in Memo1 shows alfa: 3.9999983 becomes 4.00000
    // and 3.7 becomes 3.70000.
    check.ShowAlfa(QStringLiteral("3.9999983"));
    QCOMPARE(check.windowTitle(), QStringLiteral("Переходный процесс при alfa=4.00000"));
    check.ShowAlfa(QStringLiteral("3.7"));
    QCOMPARE(check.windowTitle(), QStringLiteral("Переходный процесс при alfa=3.70000"));
}

// QTEST_MAIN creates the application and runs every private slot as a test; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ParametersTest)
#include "parameters_test.moc"
