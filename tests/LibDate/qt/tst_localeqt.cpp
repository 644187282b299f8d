/*
 * Checks that the locale page shows the current locale and writes it to the configuration, both
 * inside the preferences dialog and on its own. The tests set values on the shared ZQLocale
 * instance, work the page's controls by object name and compare the stored parameters. Since the
 * defaults depend on the desktop's locale, one test starts this same program again under another
 * LANG. An environment variable marks that child process, in which the other tests skip themselves
 * and only child_use_default does its work.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibDate/qt/ZQLocaleQt.h"
#include "LibGui/qt/ZQSettingsQt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

namespace {

// Being set marks the child process. Its value carries the four expected results, separated by
// semicolons.
const char* const ChildVariable = "ZQ_LOCALE_CHILD";

std::string stored(const std::string& key)
{
    // A key that is not stored gives an empty string, which no expected value in these tests
    // equals.
    return ZQParam::instance()->get_system(key, std::string());
}

// The configuration file's lines of the ten locale parameters (the dialog
// keeps its geometry in the same file).
QByteArrayList locale_lines()
{
    static const QByteArrayList keys{"DateFirstDay",   "DateDayFormat",  "DateIs24Hours", "DateDefaultLocale",
                                     "DateTimezone",   "LocaleCurrency", "LocaleGroupSep", "LocaleDecimal",
                                     "LatLonFormat",   "AltUnits"};
    QByteArrayList out;
    const QByteArray text = test_read_file(QString::fromStdString(ZQParam::instance()->user_config_path()));
    for (const QByteArray& line : text.split('\n'))
        for (const QByteArray& key : keys)
            if (line.startsWith("System=" + key + "="))
                out << line;
    return out;
}

// Gives null when the page has no widget of that type and name, and most callers use the result
// unchecked, so a renamed control ends the run with a crash.
template <class W>
W* child(QWidget* page, const char* name)
{
    return page->findChild<W*>(QString::fromLatin1(name));
}

void choose(ZQComboBoxQt* box, const QString& text)
{
    const int index = box->findText(text);
    // On a missing text this records the failure and returns from choose only; the calling test
    // goes on with the box unchanged.
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

void type_over(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    // Clears the field before typing, so nothing of the old text remains even if the new text is
    // empty.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

QStringList texts_of(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The preferences dialog with the locale page, opened modally; the step runs
// inside it.
void run_preferences(std::function<void(ZQSettingsQt*, ZQLocaleQt*)> step)
{
    auto* dialog = new ZQSettingsQt(nullptr);
    auto* page = new ZQLocaleQt(dialog);
    QCOMPARE(dialog->add_tab(page, ":/LibGui/images/32/Clock.png"), int(ZQErrC_ok));
    // Registered before open_settings, which blocks until the dialog closes. The step has to press
    // a button itself, or the fallback below rejects the dialog.
    zq_when_modal_shown<ZQSettingsQt>([step, page](ZQSettingsQt* shown) {
        step(shown, page);
        // A failed check leaves the dialog open: close it, so the test ends.
        if (shown->isVisible())
            shown->reject();
    });
    // ZQErrC_ok is expected after Cancel as well, since child_use_default leaves the dialog that
    // way. The status does not tell which button was pressed.
    QCOMPARE(dialog->open_settings(0), int(ZQErrC_ok));
}

void press(QWidget* dialog, const char* text)
{
    QPushButton* button = zq_bar_button(dialog, text);
    QVERIFY2(button, text);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestLocaleQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(zq_start_dialog_tests("tst_localeqt")); }

    // Runs before each test and each data row, so changes to the shared locale do not leak into
    // the next one. The child process leaves here early and works with the instance it creates
    // itself.
    void init()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            return;
        ZQLocale::replace_instance(new ZQLocale());
        ZQLocale::instance()->set_system_defaults();
    }

    // The redraw shows the locale; Ok through the preferences dialog writes
    // all ten parameters as the controls then show them.
    void ok_writes_the_ten_parameters()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            QSKIP("parent only");
        ZQLocale* locale = ZQLocale::instance();
        locale->set_first_day(3);
        locale->set_date_style(7);
        locale->set_currency("EUR");
        run_preferences([](ZQSettingsQt* dialog, ZQLocaleQt* page) {
            QCOMPARE(child<ZQComboBoxQt>(page, "weekStartCombo")->currentText(), QStringLiteral("Wednesday"));
            QCOMPARE(child<ZQComboBoxQt>(page, "dateCombo")->currentText(), QStringLiteral("yyyy-mm-dd"));
            QCOMPARE(child<ZQComboBoxQt>(page, "dateCombo")->count(), 11);
            QCOMPARE(child<ZQComboBoxQt>(page, "timezoneCombo")->currentText(), QStringLiteral("Local Time"));
            // 99 rows: "Local Time" and 98 others.
            QCOMPARE(child<ZQComboBoxQt>(page, "timezoneCombo")->count(), 1 + 2 * 49);
            QCOMPARE(child<ZQComboBoxQt>(page, "latLonCombo")->count(), 6);
            QCOMPARE(child<QLineEdit>(page, "currencyField")->text(), QStringLiteral("EUR"));
            choose(child<ZQComboBoxQt>(page, "weekStartCombo"), "Monday");
            choose(child<ZQComboBoxQt>(page, "dateCombo"), "dd-mmm-yyyy");
            // Zones are numbered at 7200 per hour, so this choice is stored as 10 * 7200 = 72000.
            choose(child<ZQComboBoxQt>(page, "timezoneCombo"), "GMT+10 NODST");
            choose(child<ZQComboBoxQt>(page, "latLonCombo"), "D.nnn N/S, D.nnn E/W");
            choose(child<ZQComboBoxQt>(page, "altCombo"), "ft");
            child<QCheckBox>(page, "hour24Checkbox")->setChecked(false);
            child<QCheckBox>(page, "localCheckbox")->setChecked(true);
            type_over(child<QLineEdit>(page, "currencyField"), "$");
            type_over(child<QLineEdit>(page, "numberField"), "'");
            type_over(child<QLineEdit>(page, "decimalField"), ",");
            zq_save_screen(dialog, "ZQLocaleQt");
            press(dialog, "Ok");
        });
        QCOMPARE(stored("DateFirstDay"), std::string("1"));
        // The row "dd-mmm-yyyy" is stored as its format string and not as a row number.
        QCOMPARE(stored("DateDayFormat"), std::string("%d-%b-%Y"));
        QCOMPARE(stored("DateIs24Hours"), std::string("0"));
        // The parameter runs opposite to the check box: ticking it for local names stores 0.
        QCOMPARE(stored("DateDefaultLocale"), std::string("0"));
        QCOMPARE(stored("DateTimezone"), std::string("72000"));
        QCOMPARE(stored("LocaleCurrency"), std::string("$"));
        QCOMPARE(stored("LocaleGroupSep"), std::string("'"));
        QCOMPARE(stored("LocaleDecimal"), std::string(","));
        QCOMPARE(stored("LatLonFormat"), std::string("1"));
        QCOMPARE(stored("AltUnits"), std::to_string(ZQLocale::instance()->altitude_units()));
        // The comparison above would also hold if choosing "ft" had changed nothing, so the value
        // must differ from 300 too.
        QVERIFY(stored("AltUnits") != "300");
    }

    // A blank separator goes to the file as "#SPACE" and comes back a blank;
    // "Local Time" is stored as 90000.
    void blank_separator_and_local_time()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            QSKIP("parent only");
        // At 7200 per hour, -36000 is five hours west, shown below as "GMT-05 NODST".
        ZQLocale::instance()->set_default_zone(-36000);
        // Used without a dialog, so the test itself calls do_update_display to fill the controls
        // and apply_settings to store them.
        ZQLocaleQt page(nullptr);
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(child<ZQComboBoxQt>(&page, "timezoneCombo")->currentText(), QStringLiteral("GMT-05 NODST"));
        choose(child<ZQComboBoxQt>(&page, "timezoneCombo"), "Local Time");
        type_over(child<QLineEdit>(&page, "numberField"), " ");
        type_over(child<QLineEdit>(&page, "decimalField"), ".");
        QCOMPARE(page.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(stored("LocaleGroupSep"), std::string("#SPACE"));
        QCOMPARE(stored("DateTimezone"), std::string("90000"));

        // A fresh instance reads the stored settings.
        ZQLocale::destroy_instance();
        // The next call of instance() creates a new object, so a pointer fetched before
        // destroy_instance must not be used any more. The page is redrawn below to show the new
        // one.
        QCOMPARE(ZQLocale::instance()->group_sep(), std::string(" "));
        QCOMPARE(ZQLocale::instance()->default_zone(), ZONE_LOCAL);
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(child<QLineEdit>(&page, "numberField")->text(), QStringLiteral(" "));
    }

    // "Use Default" and the local names follow the desktop's locale: each row
    // runs this program again under that LANG and LC_MEASUREMENT.
    void use_default_under_desktop_locale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("altitude");
        QTest::addColumn<int>("firstDay");
        QTest::addColumn<QString>("sunday");
        QTest::addColumn<QString>("decimal");
        // In column order: altitude unit id, row of the first weekday, name of Sunday and decimal
        // sign.
        QTest::newRow("en_US") << "en_US.UTF-8" << 310 << 0 << "Sunday" << ".";
        QTest::newRow("de_DE") << "de_DE.UTF-8" << 300 << 1 << "Sonntag" << ",";
    }
    void use_default_under_desktop_locale()
    {
        if (qEnvironmentVariableIsSet(ChildVariable))
            QSKIP("parent only");
        QFETCH(QString, name);
        QFETCH(int, altitude);
        QFETCH(int, firstDay);
        QFETCH(QString, sunday);
        QFETCH(QString, decimal);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // LC_ALL overrides LANG and the single categories, so leaving it set would defeat the two
        // values inserted below.
        env.remove("LC_ALL");
        env.remove("ZQ_TEST_PROCESS_HOME");
        env.insert("LANG", name);
        env.insert("LC_MEASUREMENT", name);
        // For de_DE this gives "300;1;Sonntag;,". The child splits it at the semicolons, so none
        // of the four values may contain one.
        env.insert(ChildVariable, QStringLiteral("%1;%2;%3;%4").arg(altitude).arg(firstDay).arg(sunday, decimal));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The argument names the one test function to run, so the child does not start children of
        // its own.
        process.start(QCoreApplication::applicationFilePath(), {"child_use_default"});
        QVERIFY(process.waitForFinished(120000));
        const QByteArray output = process.readAll();
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
        // A skipped test also ends with exit code 0. Only this line in the output proves that the
        // child's checks ran.
        QVERIFY2(output.contains("PASS   : TestLocaleQt::child_use_default()"), output.constData());
    }

    // Runs only as the child of the test above.
    void child_use_default()
    {
        if (!qEnvironmentVariableIsSet(ChildVariable))
            QSKIP("child only");
        const QStringList expected = qEnvironmentVariable(ChildVariable).split(';');
        QCOMPARE(expected.size(), 4);
        ZQLocale* locale = ZQLocale::instance();
        // Settings unlike any default, stored, so that Cancel has a file to keep.
        locale->set_alt_units(expected[0].toInt() == 310 ? 301 : 311);
        locale->set_lat_lon_format(0);
        locale->set_date_style(10);
        locale->set_first_day(4);
        locale->set_default_zone(7200);
        locale->set_hours_per_day(8);
        QCOMPARE(locale->save(), int(ZQErrC_ok));
        const QByteArrayList before = locale_lines();
        // One line for each parameter. This makes sure that the comparison after Cancel is not
        // between two empty or incomplete lists.
        QCOMPARE(before.size(), 10);
        int shownStyle = -1;
        run_preferences([&](ZQSettingsQt* dialog, ZQLocaleQt* page) {
            QTest::mouseClick(child<QPushButton>(page, "defaultButton"), Qt::LeftButton);
            QCOMPARE(child<ZQComboBoxQt>(page, "altCombo")->current_id().m_id, expected[0].toInt());
            QCOMPARE(child<ZQComboBoxQt>(page, "weekStartCombo")->currentIndex(), expected[1].toInt());
            QCOMPARE(child<ZQComboBoxQt>(page, "timezoneCombo")->currentText(), QStringLiteral("Local Time"));
            QCOMPARE(child<ZQComboBoxQt>(page, "latLonCombo")->current_id().m_id, 4);
            QCOMPARE(child<QLineEdit>(page, "decimalField")->text(), expected[3]);
            QVERIFY(!child<QCheckBox>(page, "localCheckbox")->isChecked());
            // Taken from the control while the dialog is open, because the default style depends
            // on the desktop's locale and is not among the four expected values.
            shownStyle = child<ZQComboBoxQt>(page, "dateCombo")->currentIndex();
            press(dialog, "Cancel");
        });
        // Cancel leaves the file alone, although the default button has already changed the locale
        // in memory.
        QCOMPARE(locale_lines(), before);
        // The running program keeps the defaults.
        QCOMPARE(locale->altitude_units(), expected[0].toInt());
        QCOMPARE(locale->date_style_index(), shownStyle);
        QVERIFY(shownStyle != 10);
        // The button also resets a value this test never looks up on the page: 8 hours per day go
        // back to 24.
        QCOMPARE(locale->hours_per_day(), 24.0);

        // The system's names once "Local Day and Month names" is applied.
        ZQLocaleQt page(nullptr);
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(child<ZQComboBoxQt>(&page, "weekStartCombo")->itemText(0), QStringLiteral("Sunday"));
        child<QCheckBox>(&page, "localCheckbox")->setChecked(true);
        QCOMPARE(page.apply_settings(), int(ZQErrC_ok));
        QCOMPARE(stored("DateDefaultLocale"), std::string("0"));
        // The names are renewed only by a redraw; applying the settings does not have to touch the
        // rows already in the box.
        QCOMPARE(page.do_update_display(), int(ZQErrC_ok));
        QCOMPARE(child<ZQComboBoxQt>(&page, "weekStartCombo")->itemText(0), expected[2]);
        // Still seven rows, so the redraw replaced the names and did not add a second set.
        QCOMPARE(texts_of(child<ZQComboBoxQt>(&page, "weekStartCombo")).size(), 7);
    }
};

QTEST_MAIN(TestLocaleQt)
#include "tst_localeqt.moc"
