/*
 * Checks the settings dialog from stored text to field and back: which value a field shows, what
 * Ok writes, what Cancel leaves alone and how failures end. Most tests build a dialog, pass it to
 * run_dialog with a step and, once it has closed, compare the store or the configuration file with
 * what they expect. RecordingTab stands in for an extra page and counts its applies, which shows
 * how far saving got. The store is shared by the whole run, so the tests keep apart by using their
 * own key prefixes.
 */
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQSettingsFormQt.h"
#include "LibGui/qt/ZQSettingsQt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QtTest>
#include <functional>

using namespace ZQTarvel;

// A page that counts its applies and fails with the severity it is given.
class RecordingTab : public ZQSettingsFormQt
{
    Q_OBJECT
public:
    explicit RecordingTab(QWidget* parent, int failSeverity = ZQSevOutcome)
        : ZQSettingsFormQt(parent), m_fail(failSeverity)
    {}
    // Counts first and fails afterwards, so applied includes failing calls. A severity of 1
    // reports a user error, 2 or more a serious one, and anything else succeeds.
    [[nodiscard]] int apply_settings() override
    {
        ++applied;
        if (m_fail == 1)
            return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The page could not keep its setting.");
        if (m_fail >= 2)
            return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "The page could not write its file.");
        return ZQErrC_ok;
    }
    int applied = 0;

private:
    int m_fail;
};

namespace {

ZQParam* store()
{
    return ZQParam::instance();
}

// Empty for a key never stored.
std::string stored(const std::string& key)
{
    // A missing key and a stored empty text look the same here; tests that need the difference
    // search the file instead.
    return store()->get_system(key, std::string());
}

// Reads the file from disk and not the store's memory, so it shows what has really been written.
QByteArray config_text()
{
    return test_read_file(QString::fromStdString(store()->user_config_path()));
}

// Opens the dialog modally and runs the step once it shows; answers the
// result it closed with (-1 while it stays open after the step).
int run_dialog(ZQSettingsQt* dialog, int columns, std::function<void(ZQSettingsQt*)> step)
{
    // Three outcomes can be told apart from the dialog's own results: -1 when no closing was
    // signalled, -2 when opening failed, and otherwise the value sent with finished_closing, 1
    // after Ok and 0 after Cancel in these tests.
    int result = -1;
    QObject::connect(dialog, &ZQDialogQt::finished_closing, [&result](int r) { result = r; });
    // Both the connection and the step have to be in place before open_settings, which runs the
    // dialog until it closes.
    zq_when_modal_shown<ZQSettingsQt>(step);
    const int status = dialog->open_settings(columns);
    if (error_is_failure(status))
        return -2;
    return result;
}

void press(QWidget* dialog, const char* text)
{
    // QVERIFY2 leaves this helper when the button is missing, so the click is skipped, but the
    // calling step goes on.
    QPushButton* button = zq_bar_button(dialog, text);
    QVERIFY2(button, text);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Turns a field into a text the tables can hold. An unknown label or another kind of widget gives
// a marker in angle brackets, which then shows up in the failed comparison.
QString shown_value(ZQSettingsQt* dialog, const std::string& label)
{
    ZQFormItemQt* item = dialog->form()->find_item(label);
    if (!item)
        return "<no item>";
    if (auto* check = qobject_cast<QCheckBox*>(item->field_widget()))
        return check->isChecked() ? "ticked" : "unticked";
    if (auto* edit = qobject_cast<QLineEdit*>(item->field_widget()))
        return edit->text();
    return "<other>";
}

// On the box itself: the field stretches wider than its box.
void click_box(QCheckBox* box)
{
    // Half the indicator's width plus one pixel, at half the height: an indicator 14 wide is hit
    // at x = 8. The centre of the whole widget could lie beyond the part that reacts.
    const QPoint onBox(box->style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2 + 1, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, onBox);
}

void type_into(QWidget* field, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setFocus();
    // Selecting all and pressing Backspace empties the field, so the text replaces the old value.
    // Real key events are used because setText would not count as an edit by the user.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestSettingsQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first call of store(), which every later test relies on.
        QVERIFY(test_install_settings_store("tst_settingsqt") != nullptr);
        ZQNotifyScheme::set_tray_messages_check(nullptr);
    }

    void stored_texts_become_field_values_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("isStored");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // In these rows type 2 is a tick box, 3 an integer, 4 a tick box fed by a number, 0 plain
        // text and 8 a path.
        QTest::newRow("boolean never stored") << 2 << false << "" << "unticked";
        QTest::newRow("boolean stored 1") << 2 << true << "1" << "ticked";
        // An integer without a stored value shows 0 and not an empty field.
        QTest::newRow("integer never stored") << 3 << false << "" << "0";
        QTest::newRow("integer stored 42") << 3 << true << "42" << "42";
        // Any part above zero ticks the box: 0.5 must not be cut to 0 first.
        QTest::newRow("number flag 0.5") << 4 << true << "0.5" << "ticked";
        QTest::newRow("number flag 0") << 4 << true << "0" << "unticked";
        QTest::newRow("number flag empty") << 4 << true << "" << "unticked";
        QTest::newRow("text") << 0 << true << "Mon, Tue" << "Mon, Tue";
        QTest::newRow("path") << 8 << true << "/tmp/a b.txt" << "/tmp/a b.txt";
    }

    void stored_texts_become_field_values()
    {
        QFETCH(int, type);
        QFETCH(bool, isStored);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        // The tag becomes part of the key, with its blanks replaced: "Shown.boolean_stored_1". A
        // key of its own for each row keeps the "never stored" rows truly without a value.
        const std::string key = "Shown." + QString(QTest::currentDataTag()).replace(' ', '_').toStdString();
        if (isStored)
            QCOMPARE(store()->set_system(key, value.toStdString()), int(ZQErrC_ok));
        // The dialog deletes itself when it closes, and the QPointer turns null at that moment,
        // which is checked at the end.
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        dialog->add_setting(key, "Setting", type);
        QString seen;
        run_dialog(dialog, 2, [&seen](ZQSettingsQt* d) {
            // Read inside the step, since the fields are gone with the dialog once run_dialog
            // returns.
            seen = shown_value(d, "Setting");
            press(d, "Cancel");
        });
        QCOMPARE(seen, shown);
        QVERIFY(dialog.isNull());
    }

    void ok_without_changes_writes_every_setting()
    {
        QCOMPARE(store()->set_system("Ok.Width", "640"), int(ZQErrC_ok));
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        dialog->add_setting("Ok.Width", "Width", 3);
        dialog->add_setting("Ok.Sound", "Sound", 2);
        dialog->add_setting("Ok.Name", "Name", 0);
        // Without this check, finding the key in the file afterwards would not prove that Ok wrote
        // it.
        QVERIFY(!config_text().contains("Ok.Sound"));
        const int result = run_dialog(dialog, 2, [](ZQSettingsQt* d) { press(d, "Ok"); });
        QCOMPARE(result, 1);
        QVERIFY(dialog.isNull());
        const QByteArray text = config_text();
        QVERIFY2(text.contains("Ok.Width") && text.contains("Ok.Sound") && text.contains("Ok.Name"), text);
        QCOMPARE(stored("Ok.Width"), std::string("640"));
        // An unticked box that was never stored is written as an empty text, not as "0". Since
        // stored() gives the same for a missing key, the search in the file above is what proves
        // the write.
        QCOMPARE(stored("Ok.Sound"), std::string(""));
    }

    void every_entry_of_a_label_takes_the_reported_value()
    {
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        dialog->add_setting("Same.One", "Days ahead", 0);
        // Shares its label with the setting before. The step edits one field found by that label,
        // and both keys must receive the 12 while "Other" stays empty.
        dialog->add_setting("Same.Two", "Days ahead", 0);
        dialog->add_setting("Same.Other", "Other", 0);
        run_dialog(dialog, 2, [](ZQSettingsQt* d) {
            type_into(d->form()->find_item("Days ahead")->field_widget(), "12");
            press(d, "Ok");
        });
        QCOMPARE(stored("Same.One"), std::string("12"));
        QCOMPARE(stored("Same.Two"), std::string("12"));
        QCOMPARE(stored("Same.Other"), std::string(""));
    }

    void integers_are_stored_as_plain_digits_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shownBefore");
        // The field shows the number with the separators of the language, but the stored text must
        // stay free of them, so that it reads the same under another language.
        QTest::newRow("comma grouping") << "en_US" << "15,000";
        QTest::newRow("dot grouping") << "de_DE" << "15.000";
    }

    void integers_are_stored_as_plain_digits()
    {
        QFETCH(QString, locale);
        QFETCH(QString, shownBefore);
        // Set before the dialog is built, so that the number is shown and read back under the same
        // language.
        LocaleScope scope(locale);
        QCOMPARE(store()->set_system("Digits.Limit", "15000"), int(ZQErrC_ok));
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        dialog->add_setting("Digits.Limit", "Limit", 3);
        QString before;
        run_dialog(dialog, 2, [&before](ZQSettingsQt* d) {
            before = shown_value(d, "Limit");
            auto* edit = qobject_cast<QLineEdit*>(d->form()->find_item("Limit")->field_widget());
            edit->setFocus();
            // Moves the cursor behind the last digit without selecting. Backspace and "1" then
            // turn 15,000 into 15,001, an edit made with the separator still in the text.
            edit->end(false);
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClick(edit, Qt::Key_1);
            press(d, "Ok");
        });
        QCOMPARE(before, shownBefore);
        QCOMPARE(stored("Digits.Limit"), std::string("15001"));
    }

    void cancel_leaves_the_configuration_file_untouched()
    {
        QCOMPARE(store()->set_system("Cancel.Width", "640"), int(ZQErrC_ok));
        // A first close keeps the dialog's own geometry; the second must change nothing.
        ZQSettingsQt* first = new ZQSettingsQt();
        first->add_setting("Cancel.Width", "Width", 3);
        run_dialog(first, 2, [](ZQSettingsQt* d) { press(d, "Cancel"); });

        // Taken only after the first dialog has closed and its geometry is in the file; an earlier
        // copy would differ for that reason alone.
        const QByteArray before = config_text();
        RecordingTab* tab = nullptr;
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        dialog->add_setting("Cancel.Width", "Width", 3);
        dialog->add_setting("Cancel.Sound", "Sound", 2);
        tab = new RecordingTab(dialog);
        QCOMPARE(dialog->add_tab(tab, "Page"), int(ZQErrC_ok));
        bool edited = false;
        const int result = run_dialog(dialog, 2, [&edited](ZQSettingsQt* d) {
            type_into(d->form()->find_item("Width")->field_widget(), "800");
            auto* sound = qobject_cast<QCheckBox*>(d->form()->find_item("Sound")->field_widget());
            click_box(sound);
            // Shows that the edits had already reached the pending values, 800 and "1". Otherwise
            // an untouched file would only mean that nothing had been changed.
            edited = sound->isChecked() && d->setting(0)->m_value == "800" && d->setting(1)->m_value == "1";
            press(d, "Cancel");
        });
        QVERIFY(edited);
        QCOMPARE(result, 0);
        QVERIFY(dialog.isNull());
        // Compares the whole file, so a stray write of another key is noticed as well.
        QCOMPARE(QString(config_text()), QString(before));
        QCOMPARE(stored("Cancel.Width"), std::string("640"));
        QVERIFY(!config_text().contains("Cancel.Sound"));
    }

    void pages_and_tab_bar_data()
    {
        QTest::addColumn<int>("settings");
        QTest::addColumn<int>("tabs");
        QTest::addColumn<int>("pages");
        QTest::addColumn<bool>("firstIsSettings");
        QTest::addColumn<bool>("tabBarShown");
        // The settings page appears only when there are settings, and the tab bar only when there
        // is more than one page. One tab without settings therefore gives one page and no bar.
        QTest::newRow("one tab only") << 0 << 1 << 1 << false << false;
        QTest::newRow("two tabs only") << 0 << 2 << 2 << false << true;
        QTest::newRow("settings and a tab") << 1 << 1 << 2 << true << true;
        // Two settings share a single page, so this too has no bar.
        QTest::newRow("settings only") << 2 << 0 << 1 << true << false;
    }

    void pages_and_tab_bar()
    {
        QFETCH(int, settings);
        QFETCH(int, tabs);
        QFETCH(int, pages);
        QFETCH(bool, firstIsSettings);
        QFETCH(bool, tabBarShown);
        // The dialog is gone after run_dialog, so the step copies what it sees into local
        // variables.
        ZQSettingsQt* dialog = new ZQSettingsQt();
        for (int i = 0; i < settings; ++i)
            dialog->add_setting("Pages." + std::to_string(i), "Setting " + std::to_string(i), 0);
        for (int i = 0; i < tabs; ++i)
            QCOMPARE(dialog->add_tab(new RecordingTab(dialog), "Page " + std::to_string(i)), int(ZQErrC_ok));
        int shownPages = -1;
        bool settingsFirst = false, barShown = false;
        QString firstText;
        run_dialog(dialog, 2, [&](ZQSettingsQt* d) {
            QTabWidget* widget = d->tab_widget();
            shownPages = widget->count();
            // widget(0) is null when there are no pages, so it is tested before its name is read.
            settingsFirst = widget->widget(0) && widget->widget(0)->objectName() == "settingsTab";
            barShown = widget->tabBar()->isVisible();
            press(d, "Cancel");
        });
        QCOMPARE(shownPages, pages);
        QCOMPARE(settingsFirst, firstIsSettings);
        QCOMPARE(barShown, tabBarShown);
    }

    void tab_labels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("hasIcon");
        QTest::addColumn<QString>("text");
        QTest::newRow("picture") << ":/LibGui/images/32/Warning.png" << true << "";
        QTest::newRow("text") << "Cloud" << false << "Cloud";
        // A picture is recognised by the resource path, not by the ending: without the leading
        // colon the name stays plain text.
        QTest::newRow("picture name without colon") << "Warning.png" << false << "Warning.png";
    }

    void tab_labels()
    {
        QFETCH(QString, label);
        QFETCH(bool, hasIcon);
        QFETCH(QString, text);
        ZQSettingsQt dialog;
        QCOMPARE(dialog.add_tab(new RecordingTab(&dialog), label.toStdString()), int(ZQErrC_ok));
        QTabWidget* tabs = dialog.tab_widget();
        // Before it opens, the dialog holds its settings page even without settings, so the new
        // tab is page 1. A dialog that has been opened without settings shows just its tabs.
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(1), text);
        QCOMPARE(!tabs->tabIcon(1).isNull(), hasIcon);
        // An icon made from a path is not null even when the picture cannot be loaded, so the
        // pixmap is asked for as well.
        if (hasIcon)
            QVERIFY(!tabs->tabIcon(1).pixmap(24, 24).isNull());
    }

    void a_missing_tab_is_refused()
    {
        ZQErrorCapture capture;
        ZQSettingsQt dialog;
        int status = ZQErrC_ok;
        // The refusal may arrive as a thrown code or as a failing status, and either is accepted.
        // The status starts as ok, so it cannot pass for a failure by itself.
        const int thrown = zq_caught_code([&] { status = dialog.add_tab(nullptr, "Page"); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY(dialog.tabs().empty());
        // The one page left is the settings page: the refused tab has left no trace in the widget
        // or in the list.
        QCOMPARE(dialog.tab_widget()->count(), 1);
        QVERIFY(capture.text().find("Assertion Failed: nentry != nullptr") != std::string::npos);
    }

    void a_minor_failure_is_shown_and_the_rest_still_saved()
    {
        ZQErrorCapture capture;
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        dialog->add_setting("Minor.A", "A", 0);
        // Placed before the good page, because only a page behind the failure can show that saving
        // went on.
        RecordingTab* failing = new RecordingTab(dialog, ZQSevUser);
        RecordingTab* after = new RecordingTab(dialog);
        QCOMPARE(dialog->add_tab(failing, "Failing"), ZQErrC_ok);
        QCOMPARE(dialog->add_tab(after, "After"), ZQErrC_ok);
        int appliedAfter = -1;
        const int result = run_dialog(dialog, 2, [&appliedAfter, after](ZQSettingsQt* d) {
            type_into(d->form()->find_item("A")->field_widget(), "a");
            press(d, "Ok");
            // Read straight after the click, while the page still exists; it belongs to the dialog
            // and goes with it.
            appliedAfter = after->applied;
        });
        // A user error is reported but does not keep the dialog open: it still closes with the
        // result of Ok.
        QCOMPARE(result, 1);
        QCOMPARE(appliedAfter, 1);
        QCOMPARE(stored("Minor.A"), std::string("a"));
        QVERIFY2(capture.text().find("The page could not keep its setting.") != std::string::npos,
                 capture.text().c_str());
    }

    void a_serious_failure_stops_with_the_dialog_open()
    {
        ZQErrorCapture capture;
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        // The order matters: settings are written in the order they were added, so the bad key in
        // the middle separates what is saved from what is not.
        dialog->add_setting("Serious.Before", "Before", 0);
        // A key with "=" cannot be a line of the file.
        dialog->add_setting("Serious=Bad", "Bad", 0);
        dialog->add_setting("Serious.After", "After", 0);
        RecordingTab* tab = new RecordingTab(dialog);
        QCOMPARE(dialog->add_tab(tab, "Page"), ZQErrC_ok);
        bool openAfterOk = false;
        int applied = -1;
        const int result = run_dialog(dialog, 2, [&](ZQSettingsQt* d) {
            type_into(d->form()->find_item("Before")->field_widget(), "b");
            type_into(d->form()->find_item("After")->field_widget(), "c");
            // The write of the bad key fails here, so the dialog stays up. The step then has to
            // press Cancel, or open_settings would not return.
            press(d, "Ok");
            openAfterOk = d->isVisible();
            applied = tab->applied;
            press(d, "Cancel");
        });
        QVERIFY(openAfterOk);
        // Settings are saved before the tabs are applied, so a serious failure among them means
        // that no page is reached.
        QCOMPARE(applied, 0);
        QCOMPARE(result, 0);
        // Cancel does not take back what was written ahead of the failure: "b" stays stored, while
        // "After" never got to the file.
        QCOMPARE(stored("Serious.Before"), std::string("b"));
        QVERIFY(!config_text().contains("Serious.After"));
        QVERIFY2(capture.text().find("Invalid setting name") != std::string::npos, capture.text().c_str());
    }

    void a_serious_failure_of_a_tab_stops_the_later_tabs()
    {
        ZQErrorCapture capture;
        QPointer<ZQSettingsQt> dialog = new ZQSettingsQt();
        RecordingTab* failing = new RecordingTab(dialog, ZQSevSerious);
        RecordingTab* after = new RecordingTab(dialog);
        QCOMPARE(dialog->add_tab(failing, "Failing"), ZQErrC_ok);
        QCOMPARE(dialog->add_tab(after, "After"), ZQErrC_ok);
        int applied = -1;
        const int result = run_dialog(dialog, 2, [&](ZQSettingsQt* d) {
            // The first page fails with a serious error, so the second must stay at 0 applies and
            // the dialog open until Cancel gives the result 0.
            press(d, "Ok");
            applied = after->applied;
            press(d, "Cancel");
        });
        QCOMPARE(result, 0);
        QCOMPARE(applied, 0);
        QVERIFY(capture.text().find("The page could not write its file.") != std::string::npos);
    }

    void the_help_page_gets_a_help_button()
    {
        ZQSettingsQt dialog;
        QCOMPARE(dialog.set_help("Preferences"), int(ZQErrC_ok));
        QCOMPARE(dialog.help_page(), std::string("Preferences"));
        // The page name has to be passed on to the button box as well, which is where the help
        // button takes it from.
        QCOMPARE(dialog.button_box()->manual(), std::string("Preferences"));
    }

    void the_dump_names_each_tab()
    {
        ZQSettingsQt dialog;
        // Two tabs are needed for the dump to contain the index 1 in "form[1]".
        QCOMPARE(dialog.add_tab(new RecordingTab(&dialog), "One"), ZQErrC_ok);
        QCOMPARE(dialog.add_tab(new RecordingTab(&dialog), "Two"), ZQErrC_ok);
        std::ostringstream out;
        dialog.dump(out, 0);
        const std::string text = out.str();
        QVERIFY2(text.find("ZQSettingsQt") == 0, text.c_str());
        QVERIFY(text.find("ZQSettingsFormQt") != std::string::npos);
        QVERIFY(text.find("form[1]") != std::string::npos);
        // The dump starts with the dialog's own name, lists its forms and ends with the part of
        // the base class, so the base name must come after the form's.
        QVERIFY(text.find("ZQDialogQt") > text.find("ZQSettingsFormQt"));
    }

    void a_picture_of_the_preferences()
    {
        // A fixed language keeps the separators in the picture the same on every machine.
        LocaleScope scope("en_US");
        QCOMPARE(store()->set_system("Picture.Days", "14"), int(ZQErrC_ok));
        QCOMPARE(store()->set_system("Picture.Limit", "20000"), int(ZQErrC_ok));
        QCOMPARE(store()->set_system("Picture.Sound", "1"), int(ZQErrC_ok));
        ZQNotifyList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(1, "Overdue tasks", 40, "", true, ZQColour(100, 0, 0))), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(2, "Appointments", 100, "", true, ZQColour(0, 60, 100))),
                 ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(3, "Database errors", 20, "", false, ZQColour(100, 80, 0))),
                 ZQErrC_ok);
        ZQSettingsQt* dialog = new ZQSettingsQt();
        dialog->add_setting("Picture.Days", "Days to look ahead", 3);
        dialog->add_setting("Picture.Limit", "Largest journal (entries)", 3);
        dialog->add_setting("Picture.Sound", "Play a sound on alerts", 2);
        dialog->add_setting("Picture.Folder", "Backup folder", 8);
        // The dialog gets the address of a list on this function's stack, which outlives the modal
        // run below.
        QCOMPARE(dialog->add_notify_tab(&list), int(ZQErrC_ok));
        bool saved = false;
        run_dialog(dialog, 1, [&saved](ZQSettingsQt* d) {
            d->resize(360, 460);
            // Lets the new size be laid out before the picture is taken; the page change below
            // needs the same.
            QApplication::processEvents();
            saved = zq_save_screen(d, "settingsqt_typed");
            // Page 0 holds the settings, so the notification page is number 1.
            d->tab_widget()->setCurrentIndex(1);
            QApplication::processEvents();
            // Keeps a failure of the first picture: the result is true only when both were saved.
            saved = saved && zq_save_screen(d, "settingsqt_notify_tab");
            press(d, "Cancel");
        });
        QVERIFY(saved);
    }
};

QTEST_MAIN(TestSettingsQt)
#include "tst_settingsqt.moc"
