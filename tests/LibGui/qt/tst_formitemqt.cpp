/*
 * Builds ZQFormItemQt items of each kind into a small grid and checks the widgets they make, the
 * text they show, the value they hold and the signals they send. Tests set an item's content, call
 * build(), act on the widget and read the result through QSignalSpy and the item's dump. A second
 * build() is a refresh, which must be silent and keep widgets that still fit. Tests that type or
 * take the focus need an active window first, and steps for modal dialogs must be armed before the
 * click or key that opens them.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDate/date/ZQLocale.h"
#include "LibCore/maths/ZQGeoPoint.h"
#include "LibDate/date/ZQDateText.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQLocationQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"

#include <QCheckBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest/QtTest>
#include <functional>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

// Lets a test data column hold a function, which QTest stores by its meta type. Rows keep a maker
// instead of an item, so each run builds its own fresh one. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::function<ZQFormItemQt*()>)

namespace {

using MakeItem = std::function<ZQFormItemQt*()>;

// A window holding one item's widgets in a grid, as a form would.
struct Host {
    // Declared before the item so that it is destroyed after it: members go in reverse order, and
    // the item is taken down while its widgets' window still exists.
    QWidget window;
    // Owned by the window, whose layout it becomes in the constructor; the raw pointer is just for
    // reaching it.
    QGridLayout* grid;
    std::unique_ptr<ZQFormItemQt> item;
    explicit Host(ZQFormItemQt* made) : grid(new QGridLayout(&window)), item(made) {}
    // Uses the same grid place each time, so a repeated call refreshes the item where it stands
    // and does not add a second one.
    [[nodiscard]] int build() { return item->build(&window, &window, grid, 0, 2); }
    // This and the next two casts give null when the item is of another kind or not yet built,
    // which is how the helpers below tell the kinds apart.
    ZQLineEditQt* edit() const { return qobject_cast<ZQLineEditQt*>(item->field_widget()); }
    QComboBox* combo() const { return qobject_cast<QComboBox*>(item->field_widget()); }
    QCheckBox* check() const { return qobject_cast<QCheckBox*>(item->field_widget()); }
    // Goes through shown_field(), because a read-only item has a label to show but no
    // field_widget().
    QLabel* display() const { return qobject_cast<QLabel*>(item->shown_field()); }
    // Keyboard focus works only in an active window, so tests that type or call take_focus() start
    // here. The result is false if the window system does not activate the window in time, and
    // callers must check it.
    bool show_active()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

QString dump_text(const ZQFormItemQt& item)
{
    std::ostringstream s;
    item.dump(s, 0);
    return qs(s.str());
}

// The value the item holds, as its dump shows it.
QString held_value(const ZQFormItemQt& item)
{
    const QRegularExpression line(QStringLiteral("^ value: *(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(dump_text(item));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("<none>");
}

// The label comes last because shown_field() is not limited to labels; the input widgets are ruled
// out first. An item that has not been built answers "none".
QString widget_kind(const Host& host)
{
    if (host.edit())
        return "line edit";
    if (host.combo())
        return "combo";
    if (host.check())
        return "check";
    if (host.display())
        return "label";
    return "none";
}

// Reduces the kinds to one comparable string, asking in the same order as widget_kind(). A check
// box has no text of its own value, so its state is spelled out.
QString shown_text(const Host& host)
{
    if (host.edit())
        return host.edit()->text();
    if (host.combo())
        return host.combo()->currentText();
    if (host.check())
        return host.check()->isChecked() ? "checked" : "unchecked";
    if (host.display())
        return host.display()->text();
    return QString();
}

} // namespace

class TestFormItemQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    // The dialogs opened by browsing keep their geometry among the user settings.
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_formitemqt") != nullptr);
        // The date picker answers through a queued connection.
        qRegisterMetaType<std::string>("string");
    }

    // Runs after each test and each data row, so a function that captured a test's locals is gone
    // before the next one starts.
    void cleanup() { ZQFileSelectQt::set_standard_dialog(ZQFileSelectQt::StandardDialog()); }

    void every_kind_makes_its_widget_and_text_data()
    {
        QTest::addColumn<MakeItem>("make");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("browse");
        ZQLocale* locale = ZQLocale::instance();
        // ZQDate counts months and days from zero: 2, 14 is 15 March 2026. The picker test further
        // down shows the same shift, where 2, 11 opens on 12 March.
        const ZQDate due(2026, 2, 14, 9, 30, 0, 0, 0);
        const ZQGeoPoint point(std::string("51.5, -0.125"));
        QTest::newRow("read-only") << MakeItem([] { return new ZQFormItemQt("Name", "Ann", true); }) << "label"
                                   << "Ann" << false;
        QTest::newRow("text") << MakeItem([] { return new ZQFormItemQt("Name", "Ann", false); }) << "line edit"
                              << "Ann" << false;
        QTest::newRow("empty") << MakeItem([] { return new ZQFormItemQt(); }) << "line edit" << "" << false;
        QTest::newRow("boolean") << MakeItem([] { return new ZQFormItemQt("Done", true); }) << "check"
                                 << "checked" << false;
        // The expected text comes from the same locale object the item is expected to follow, so
        // the row holds whatever grouping and decimal signs the locale uses.
        QTest::newRow("integer") << MakeItem([] { return new ZQFormItemQt("Count", 1234567, "%d"); }) << "line edit"
                                 << qs(locale->format_integer(1234567, "%d")) << false;
        QTest::newRow("number") << MakeItem([] {
            auto* item = new ZQFormItemQt();
            item->set_number("Rate", 1234.5, "%.2f");
            return item;
        }) << "line edit" << qs(locale->format_number(1234.5, "%.2f"))
                                << false;
        QTest::newRow("date") << MakeItem([due] { return new ZQFormItemQt("Due", due); }) << "line edit"
                              << qs(due.format(std::string())) << true;
        QTest::newRow("date text") << MakeItem([] {
            auto* item = new ZQFormItemQt();
            item->set_date_text("Due", "next friday");
            return item;
        }) << "line edit" << "next friday"
                                   << true;
        // 5400 s are 1 h and 1800 s, shown as "01:30". Seconds appear just when there are some:
        // the next row's 5415 s give "01:30:15".
        QTest::newRow("1 h 30 min") << MakeItem([] { return new ZQFormItemQt("Length", ZQDuration(5400)); })
                                    << "line edit" << "01:30" << false;
        QTest::newRow("plus 15 s") << MakeItem([] { return new ZQFormItemQt("Length", ZQDuration(5415)); })
                                   << "line edit" << "01:30:15" << false;
        QTest::newRow("location") << MakeItem([point] { return new ZQFormItemQt("Where", point); }) << "line edit"
                                  << qs(point.to_text()) << true;
        QTest::newRow("path") << MakeItem([] { return new ZQFormItemQt("Log", "/tmp/a.log", true, "*.log", "/tmp"); })
                              << "line edit" << "/tmp/a.log" << true;
        QTest::newRow("choice") << MakeItem([] {
            return new ZQFormItemQt("Colour", "Green", ZQFormItemQt::Choices({"Red", "Green", "Blue"}));
        }) << "combo" << "Green"
                                << false;
    }
    void every_kind_makes_its_widget_and_text()
    {
        QFETCH(MakeItem, make);
        QFETCH(QString, widget);
        QFETCH(QString, shown);
        QFETCH(bool, browse);
        Host host(make());
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(widget_kind(host), widget);
        QCOMPARE(shown_text(host), shown);
        // A read-only item must give no field widget at all, since other code can take a null here
        // to mean that there is nothing to edit.
        QCOMPARE(host.item->field_widget() == nullptr, widget == "label");
        if (host.edit()) {
            QPushButton* button = host.edit()->icon_button();
            QCOMPARE(button != nullptr, browse);
            if (button)
                QCOMPARE(button->objectName(), QString("browseButton"));
        }
        // One widget for the field, beside the label.
        QCOMPARE(host.grid->count(), 2);
        int row = 0, column = 0, rs = 0, cs = 0;
        // The label fills column 0, so the widget that shows the value is looked up by pointer and
        // must be in column 1. This works for read-only items too, as shown_field() covers both
        // sorts.
        host.grid->getItemPosition(host.grid->indexOf(host.item->shown_field()), &row, &column, &rs, &cs);
        QCOMPARE(column, 1);
    }

    void the_label_shows_blanks_and_signals_keep_the_field_name()
    {
        Host host(new ZQFormItemQt("Due_Date", "", false));
        host.item->set_id(42);
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        QSignalSpy ids(host.item.get(), &ZQFormItemQt::id_changed);
        QCOMPARE(host.build(), ZQErrC_ok);
        // Underscores become blanks for display only. The signals checked below carry the name as
        // it was given, so receivers can go on matching "Due_Date".
        QCOMPARE(host.item->label_widget()->text(), QString("Due Date"));
        QVERIFY(host.show_active());
        host.item->take_focus();
        QTest::keyClicks(host.edit(), "1/5");
        // Unflagged, each key reports the whole text so far: "1", "1/", "1/5". The id signal runs
        // alongside with the same text and the id in place of the name.
        QCOMPARE(values.count(), 3);
        QCOMPARE(values.last().at(0).toString(), QString("Due_Date"));
        QCOMPARE(values.last().at(1).toString(), QString("1/5"));
        QCOMPARE(ids.count(), 3);
        QCOMPARE(ids.last().at(0).toInt(), 42);
        QCOMPARE(ids.last().at(1).toString(), QString("1/5"));
        // The end of editing tells once more, also when the final edit is flagged.
        host.item->set_signal_final_edit(true);
        QTest::keyClick(host.edit(), Qt::Key_Return);
        QCOMPARE(values.count(), 4);
        QCOMPARE(values.last().at(1).toString(), QString("1/5"));
        // Flagged, a keystroke waits for the end of editing: a stored value
        // never takes half a text.
        QTest::keyClick(host.edit(), Qt::Key_0);
        // The field now reads "1/50", but neither the signal count nor the held value has moved;
        // Return below brings both up to date in one step.
        QCOMPARE(values.count(), 4);
        QCOMPARE(held_value(*host.item), QString("1/5"));
        QTest::keyClick(host.edit(), Qt::Key_Return);
        QCOMPARE(values.count(), 5);
        QCOMPARE(values.last().at(1).toString(), QString("1/50"));
        QCOMPARE(held_value(*host.item), QString("1/50"));
    }

    void an_item_never_given_an_id_reports_minus_one()
    {
        Host host(new ZQFormItemQt("Name", "", false));
        QCOMPARE(host.item->id(), -1);
        QCOMPARE(host.build(), ZQErrC_ok);
        QSignalSpy ids(host.item.get(), &ZQFormItemQt::id_changed);
        // A text set from the program counts as a change too, but as a single one: two letters,
        // one signal.
        host.edit()->setText("Bo");
        QCOMPARE(ids.count(), 1);
        QCOMPARE(ids.first().at(0).toInt(), -1);
    }

    void a_boolean_reads_its_value_and_reports_clicks_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("checked");
        // The value is read as a number and ticks the box when it is not zero. A word such as
        // "yes" has no number in it and so leaves the box clear, just as an empty value does.
        QTest::newRow("0") << "0" << false;
        QTest::newRow("a word") << "yes" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("2") << "2" << true;
    }
    void a_boolean_reads_its_value_and_reports_clicks()
    {
        QFETCH(QString, value);
        QFETCH(bool, checked);
        Host host(new ZQFormItemQt("Done", false));
        // Set after construction and before the build, so build() alone must carry it into the
        // check box, and do so without a signal.
        host.item->set_value(value.toStdString());
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.check()->isChecked(), checked);
        QCOMPARE(values.count(), 0);
        QVERIFY(host.show_active());
        // Clicks report "1" or "0" whatever the first text was: an item holding "2" starts ticked,
        // tells "0" on the first click and "1" on the second, not "2" again.
        const QStringList expected = checked ? QStringList{"0", "1"} : QStringList{"1", "0"};
        for (const QString& want : expected) {
            // Six pixels from the left lies on the box itself. The grid may stretch the widget
            // well past its text, and a check box need not react to a click in the empty part.
            QTest::mouseClick(host.check(), Qt::LeftButton, Qt::NoModifier, QPoint(6, host.check()->height() / 2));
            QCOMPARE(values.last().at(0).toString(), QString("Done"));
            QCOMPARE(values.last().at(1).toString(), want);
        }
        QCOMPARE(values.count(), 2);
    }

    void a_choice_without_a_matching_entry_keeps_its_value_until_a_pick()
    {
        Host host(new ZQFormItemQt("Colour", "Purple", ZQFormItemQt::Choices({"Red", "Green", "Blue"})));
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.combo()->count(), 3);
        // The combo has to show something, so it stands on "Red", but the item still holds
        // "Purple". The two differ on purpose until the user picks, so that merely opening a form
        // changes no stored value.
        QCOMPARE(host.combo()->currentIndex(), 0);
        QVERIFY(!host.combo()->isEditable());
        QCOMPARE(values.count(), 0);
        QCOMPARE(held_value(*host.item), QString("Purple"));
        // A refresh must not take over the shown entry either: after this second build the value
        // is still "Purple".
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(held_value(*host.item), QString("Purple"));
        host.combo()->setCurrentIndex(2);
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.first().at(1).toString(), QString("Blue"));
        QCOMPARE(held_value(*host.item), QString("Blue"));
        // The unknown value has not been added to the list, not even while it was held.
        QCOMPARE(host.item->choices(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    }

    void slots_without_their_widget_or_out_of_range_do_nothing()
    {
        ZQFormItemQt unbuilt("Colour", "Red", ZQFormItemQt::Choices({"Red"}));
        QSignalSpy quiet(&unbuilt, &ZQFormItemQt::value_changed);
        // Before the build there is no combo or check box behind these slots, so they must return
        // without a signal although index 0 would name a real entry.
        unbuilt.on_combo_modified(0);
        unbuilt.on_check_modified(Qt::Checked);
        QCOMPARE(quiet.count(), 0);

        Host host(new ZQFormItemQt("Colour", "Red", ZQFormItemQt::Choices({"Red", "Green"})));
        QCOMPARE(host.build(), ZQErrC_ok);
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        // Two entries allow the indexes 0 and 1. Qt itself sends -1 when a combo loses its
        // selection, and 2 is the first index past the end.
        host.item->on_combo_modified(-1);
        host.item->on_combo_modified(2);
        host.item->on_check_modified(Qt::Checked);
        QCOMPARE(values.count(), 0);
        // The combo has not been moved from "Red", so the reported "Green" must come from the
        // index passed in.
        host.item->on_combo_modified(1);
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.first().at(1).toString(), QString("Green"));
    }

    void a_refresh_shows_the_new_value_without_a_signal_data()
    {
        QTest::addColumn<MakeItem>("make");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << MakeItem([] { return new ZQFormItemQt("Name", "Ann", false); }) << "Bo" << "Bo";
        QTest::newRow("read-only") << MakeItem([] { return new ZQFormItemQt("Name", "Ann", true); }) << "Bo" << "Bo";
        QTest::newRow("boolean") << MakeItem([] { return new ZQFormItemQt("Done", false); }) << "1" << "checked";
        QTest::newRow("choice") << MakeItem([] {
            return new ZQFormItemQt("Colour", "Red", ZQFormItemQt::Choices({"Red", "Green"}));
        }) << "Green" << "Green";
        // False as the third argument makes this a folder item; its line edit refreshes like that
        // of plain text.
        QTest::newRow("path") << MakeItem([] { return new ZQFormItemQt("Log", "", false, "", ""); }) << "/var/log"
                              << "/var/log";
    }
    void a_refresh_shows_the_new_value_without_a_signal()
    {
        QFETCH(MakeItem, make);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        Host host(make());
        // Attached before the first build, so both builds are covered: neither filling the widget
        // for the first time nor refreshing it may look like an edit.
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        QSignalSpy ids(host.item.get(), &ZQFormItemQt::id_changed);
        QCOMPARE(host.build(), ZQErrC_ok);
        // Kept to prove that the second build updates this same widget; a new one would lose the
        // focus and the cursor position.
        QWidget* field = host.item->shown_field();
        host.item->set_value(value.toStdString());
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.item->shown_field(), field);
        QCOMPARE(shown_text(host), shown);
        QCOMPARE(values.count(), 0);
        QCOMPARE(ids.count(), 0);
        // If a refresh silences the item by blocking its signals, it must release them again, or
        // later edits would go unreported.
        QVERIFY(!host.item->signalsBlocked());
    }

    void a_refresh_while_typing_leaves_the_field_as_typed()
    {
        Host host(new ZQFormItemQt("Name", "Ann", false));
        QCOMPARE(host.build(), ZQErrC_ok);
        QVERIFY(host.show_active());
        QVERIFY(host.item->take_focus());
        // Taking the focus selects the whole text, so the keys that follow replace "Ann" and do
        // not add to it.
        QCOMPARE(host.edit()->selectedText(), QString("Ann"));
        QTest::keyClicks(host.edit(), "Cy");
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        // The refresh arrives in the middle of an edit. The new value must not overwrite what the
        // user is typing, so the field stays at "Cy" and nothing is reported.
        host.item->set_value("Dee");
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.edit()->text(), QString("Cy"));
        QCOMPARE(values.count(), 0);
    }

    // Flagged (as the stored-object screens make them), dates, durations and
    // numbers report a text only once it reads whole and editing ends; one that
    // does not is refused, and the field keeps its value.
    void typed_values_are_read_whole_data()
    {
        QTest::addColumn<MakeItem>("make");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reported"); // empty: nothing reported, a refusal instead
        QTest::addColumn<QString>("shown");    // the field's text afterwards
        QTest::addColumn<QString>("tip");      // a part of the tip while typing
        // The three makers are shared by the rows below and differ in what counts as readable.
        // Each starts with a valid value, which is the text a refused entry must fall back to.
        const MakeItem dueDate = [] {
            auto* item = new ZQFormItemQt();
            item->set_date_text("Due_Date", "01/06/2026 17:00");
            return item;
        };
        // 7200 s show as "02:00", the text expected again after a refusal.
        const MakeItem duration = [] { return new ZQFormItemQt("Duration", ZQDuration(0, 7200, 0)); };
        const MakeItem number = [] {
            auto* item = new ZQFormItemQt();
            item->set_number("Priority", 2.0, "%.1f");
            return item;
        };
        QTest::newRow("a date expression") << dueDate << "Tomorrow 9:00" << "Tomorrow 9:00" << "Tomorrow 9:00"
                                           << "Reads as:";
        QTest::newRow("a word as a date") << dueDate << "sometime" << "" << "01/06/2026 17:00" << "Cannot be read";
        QTest::newRow("month 13 and hour 25") << dueDate << "32/13/2026 25:99" << "" << "01/06/2026 17:00"
                                              << "Cannot be read";
        // The text is reported as typed, "1h 30m", and not in normal form. Just the tip spells out
        // how it was understood, with the seconds that the field itself would leave out.
        QTest::newRow("a duration") << duration << "1h 30m" << "1h 30m" << "1h 30m" << "Reads as: 01:30:00";
        QTest::newRow("a duration without digits") << duration << "two hours" << "" << "02:00" << "no number";
        // 99999999 h come to 359999996400 s. The text is well formed but over the limit, so it
        // needs a refusal of its own with a different reason in the tip.
        QTest::newRow("more hours than it holds") << duration << "99999999h" << "" << "02:00" << "longer";
        QTest::newRow("a number") << number << "3.5" << "3.5" << "3.5" << "Reads as: 3.5";
        QTest::newRow("a word as a number") << number << "high" << "" << "2.0" << "no number";
    }
    void typed_values_are_read_whole()
    {
        QFETCH(MakeItem, make);
        QFETCH(QString, typed);
        QFETCH(QString, reported);
        QFETCH(QString, shown);
        QFETCH(QString, tip);
        Host host(make());
        host.item->set_signal_final_edit(true);
        QCOMPARE(host.build(), ZQErrC_ok);
        QVERIFY(host.show_active());
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        // The existing text is selected here, so the typed keys replace it entirely.
        QVERIFY(host.item->take_focus());
        QTest::keyClicks(host.edit(), typed);
        // While typing: nothing reported, the tip says what the text reads as.
        QCOMPARE(values.count(), 0);
        // The tip follows the text while it is typed, so the user learns of a refusal before
        // ending the edit. The second argument prints the real tip when the check fails.
        QVERIFY2(host.edit()->toolTip().contains(tip), qPrintable(host.edit()->toolTip()));
        QString title;
        QString message;
        // Armed just for rows that expect a refusal, and before Return, because the message box
        // runs its own loop inside the key click. The step copies the texts and closes the box;
        // otherwise the click would not return.
        if (reported.isEmpty())
            zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
                title = box->windowTitle();
                if (QLabel* text = box->findChild<QLabel*>("messageField"))
                    message = text->text();
                box->close();
            });
        QTest::keyClick(host.edit(), Qt::Key_Return);
        // An accepted text stays as typed; a refused one gives way to the old value, so "sometime"
        // turns back into "01/06/2026 17:00".
        QCOMPARE(host.edit()->text(), shown);
        if (reported.isEmpty()) {
            QCOMPARE(values.count(), 0);
            // The message must name both sides, the refused text in quotes and the value that is
            // kept, since the typed text is no longer in the field by then.
            QVERIFY2(message.contains("\"" + typed + "\""), qPrintable(message));
            QVERIFY2(message.contains(" keeps " + shown), qPrintable(message));
            QCOMPARE(title, QString::fromStdString(host.item->label()).replace('_', ' '));
            return;
        }
        // Just a lower bound, unlike the exact counts elsewhere: what matters is that the last
        // report and the held value both carry the typed text.
        QVERIFY(values.count() >= 1);
        QCOMPARE(values.last().at(1).toString(), reported);
        QCOMPARE(held_value(*host.item), reported);
    }

    // Unflagged, the same fields tell every text as typed and refuse nothing:
    // their screens apply each change and refuse on their own.
    void unflagged_typed_values_are_told_as_typed_data()
    {
        QTest::addColumn<MakeItem>("make");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a word as a date") << MakeItem([] {
            auto* item = new ZQFormItemQt();
            item->set_date_text("Start_Time", "01/06/2026 17:00");
            return item;
        }) << "no such day";
        QTest::newRow("a duration without digits")
            << MakeItem([] { return new ZQFormItemQt("Time", ZQDuration(0, 7200, 0)); }) << "two hours";
    }
    void unflagged_typed_values_are_told_as_typed()
    {
        QFETCH(MakeItem, make);
        QFETCH(QString, typed);
        Host host(make());
        QCOMPARE(host.build(), ZQErrC_ok);
        QVERIFY(host.show_active());
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        QVERIFY(host.item->take_focus());
        QTest::keyClicks(host.edit(), typed);
        // One report for each key, blanks included: 11 for "no such day" and 9 for "two hours".
        QCOMPARE(values.count(), typed.size());
        QCOMPARE(values.last().at(1).toString(), typed);
        // A box would be a refusal: should one come, its own loop notes and closes it.
        int boxes = 0;
        QTimer closer;
        closer.setSingleShot(true);
        connect(&closer, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<ZQMessageBoxQt*>(QApplication::activeModalWidget())) {
                ++boxes;
                box->close();
            }
        });
        // A zero timer fires only once an event loop runs. If Return opened a box, that box's loop
        // would fire it, count the box and close it, so the test would fail and not hang. If no
        // box comes, stop() below cancels it unused.
        closer.start(0);
        QTest::keyClick(host.edit(), Qt::Key_Return);
        closer.stop();
        QCOMPARE(boxes, 0);
        // Return adds one last report with the same text, making 12 and 10.
        QCOMPARE(values.count(), typed.size() + 1);
        QCOMPARE(values.last().at(1).toString(), typed);
        QCOMPARE(held_value(*host.item), typed);
        QCOMPARE(host.edit()->text(), typed);
    }

    void a_programmatic_browse_answer_is_reported()
    {
        Host host(new ZQFormItemQt("Where", ZQGeoPoint()));
        QCOMPARE(host.build(), ZQErrC_ok);
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        // Called directly, without a dialog. The answer goes through the field's text change, so
        // it is reported once like an edit.
        host.item->browse_finished(std::string("10, 20"));
        QCOMPARE(host.edit()->text(), QString("10, 20"));
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.first().at(1).toString(), QString("10, 20"));
        // An empty answer empties the field too.
        host.item->browse_finished(std::string());
        QCOMPARE(host.edit()->text(), QString());
        QCOMPARE(values.count(), 2);
        QCOMPARE(held_value(*host.item), QString());
    }

    void a_chosen_file_is_reported_also_into_a_focused_field()
    {
        Host host(new ZQFormItemQt("Log", "old.log", true, "", ""));
        QCOMPARE(host.build(), ZQErrC_ok);
        QVERIFY(host.show_active());
        QVERIFY(host.item->take_focus());
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        // An empty file name means that the chooser was cancelled, so it is ignored.
        // browse_finished() treats an empty text differently, as a value that clears the field.
        host.item->confirm_filename("");
        QCOMPARE(values.count(), 0);
        QCOMPARE(host.edit()->text(), QString("old.log"));
        // A refresh would leave a focused field alone, but this is the user's own choice and must
        // replace the text even while the field has the focus.
        host.item->confirm_filename("/tmp/new.log");
        QCOMPARE(host.edit()->text(), QString("/tmp/new.log"));
        // Once through the text change, once more for the choice itself.
        QCOMPARE(values.count(), 2);
        QCOMPARE(values.at(1).at(1).toString(), QString("/tmp/new.log"));
        QCOMPARE(held_value(*host.item), QString("/tmp/new.log"));
    }

    void completions_are_copied_when_the_line_edit_is_made()
    {
        // A plain vector of strings offers completions for a line edit; wrapped in
        // ZQFormItemQt::Choices the same list would make a combo.
        Host host(new ZQFormItemQt("Fruit", "", std::vector<std::string>{"apple", "banana"}));
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.edit()->completer_list().choices(), (std::vector<std::string>{"apple", "banana"}));
        QVERIFY(host.edit()->completer() == &host.edit()->completer_list());
        // The new list reaches the item but not the line edit, because this build keeps the
        // existing widget. Completions that must change need a line edit made anew.
        host.item->set_text_choices("Fruit", "", {"cherry"});
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.edit()->completer_list().choices(), (std::vector<std::string>{"apple", "banana"}));
    }

    void a_new_kind_replaces_the_widgets_that_no_longer_fit()
    {
        Host host(new ZQFormItemQt("Due", ZQDate(2026, 2, 14, 9, 30, 0, 0, 0)));
        QCOMPARE(host.build(), ZQErrC_ok);
        QVERIFY(host.show_active());
        // A QPointer turns null when its object is destroyed, so after the next build it tells
        // whether the old widget is really gone. No event loop runs in between, so a delayed
        // deletion would be noticed.
        QPointer<ZQLineEditQt> edit = host.edit();
        QPointer<QPushButton> button = edit->icon_button();
        QVERIFY(button);

        host.item->set_read_only_text("Due", "never");
        QCOMPARE(host.build(), ZQErrC_ok);
        // A label cannot be made out of a line edit, so the whole widget goes, and the browse
        // button inside it goes as well.
        QVERIFY(!edit);
        QVERIFY(!button);
        QVERIFY(!host.item->field_widget());
        QVERIFY(host.display());
        QCOMPARE(host.display()->styleSheet(), QString("background: white;"));
        QCOMPARE(host.display()->text(), QString("never"));
        QCOMPARE(host.display()->minimumWidth(), 100);
        QPointer<QLabel> display = host.display();

        // Back to an editable kind: now the label is the one that no longer fits, and the new line
        // edit must come with its browse button again.
        host.item->set_date_text("Due", "tomorrow");
        QCOMPARE(host.build(), ZQErrC_ok);
        QVERIFY(!display);
        QVERIFY(host.edit());
        QCOMPARE(host.edit()->text(), QString("tomorrow"));
        QVERIFY(host.edit()->icon_button());
        QCOMPARE(host.edit()->icon_button()->objectName(), QString("browseButton"));
        QCOMPARE(host.edit()->minimumWidth(), 100);
        // The new field stands where the old one stood.
        int row = 0, column = 0, rs = 0, cs = 0;
        host.grid->getItemPosition(host.grid->indexOf(host.edit()), &row, &column, &rs, &cs);
        // Column and row are packed into a QPoint so that one comparison reports both: column 1,
        // row 0. The count below shows that the replaced widgets left no empty entries in the
        // grid.
        QCOMPARE(QPoint(column, row), QPoint(1, 0));
        QCOMPARE(host.grid->count(), 2);
    }

    void a_kind_without_browsing_drops_the_button_but_keeps_the_field()
    {
        Host host(new ZQFormItemQt("Log", "a.log", true, "", ""));
        QCOMPARE(host.build(), ZQErrC_ok);
        QPointer<ZQLineEditQt> edit = host.edit();
        QPointer<QPushButton> button = edit->icon_button();
        QVERIFY(button);
        // A path and a plain text both use a line edit, so the widget is kept with its focus and
        // cursor, and just the browse button is removed. Holders of the edit pointer can go on
        // using it.
        host.item->set_text("Log", "plain");
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.edit(), edit.data());
        QVERIFY(!button);
        QCOMPARE(edit->text(), QString("plain"));
    }

    void focus_and_tool_tips_go_to_the_field_data()
    {
        QTest::addColumn<MakeItem>("make");
        QTest::addColumn<bool>("takes");
        QTest::newRow("text") << MakeItem([] { return new ZQFormItemQt("Name", "Ann", false); }) << true;
        QTest::newRow("choice") << MakeItem([] {
            return new ZQFormItemQt("Colour", "Red", ZQFormItemQt::Choices({"Red"}));
        }) << true;
        QTest::newRow("boolean") << MakeItem([] { return new ZQFormItemQt("Done", true); }) << true;
        // A label has nothing to edit, so the item refuses the focus, though it still takes the
        // tool tip.
        QTest::newRow("read-only") << MakeItem([] { return new ZQFormItemQt("Name", "Ann", true); }) << false;
    }
    void focus_and_tool_tips_go_to_the_field()
    {
        QFETCH(MakeItem, make);
        QFETCH(bool, takes);
        Host host(make());
        // Nothing to take the tip or the focus before the build.
        host.item->set_tool_tip("early");
        QVERIFY(!host.item->take_focus());
        QCOMPARE(host.build(), ZQErrC_ok);
        host.item->set_tool_tip("Say more");
        QCOMPARE(host.item->shown_field()->toolTip(), QString("Say more"));
        // The tip belongs to the field alone; the label beside it stays without one.
        QVERIFY(host.item->label_widget()->toolTip().isEmpty());
        QVERIFY(host.show_active());
        // The result tells whether the focus really moved, so a caller can go on to the next item
        // when it is false.
        QCOMPARE(host.item->take_focus(), takes);
        if (takes)
            QCOMPARE(QApplication::focusWidget(), host.item->field_widget());
    }

    void the_preferred_width_adds_label_and_field()
    {
        Host host(new ZQFormItemQt("A rather long label", "", false));
        // Without widgets there is nothing to measure, so the width is 0 until the first build.
        QCOMPARE(host.item->preferred_width(), 0);
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.item->preferred_width(),
                 host.item->label_widget()->sizeHint().width() + host.edit()->sizeHint().width());
        // The width is worked out from the present widgets: after the switch the label's size hint
        // counts, and that of the removed line edit must not linger.
        host.item->set_read_only_text("A rather long label", "a value wider than the line edit would be");
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.item->preferred_width(),
                 host.item->label_widget()->sizeHint().width() + host.display()->sizeHint().width());
    }

    void the_dump_lists_the_record_in_order()
    {
        ZQFormItemQt item("Colour", "Red", ZQFormItemQt::Choices({"Red", "Green"}));
        item.set_field_width(140);
        // Lines indented by four or more blanks belong to nested records and are skipped. The
        // others are trimmed and cut at the first colon, so " fieldWidth: 140" becomes
        // "fieldWidth". Adding, removing or moving a field in the dump fails here.
        const QStringList lines = dump_text(item).split('\n', Qt::SkipEmptyParts);
        QStringList names;
        for (const QString& line : lines)
            if (!line.startsWith("    "))
                names << line.trimmed().section(':', 0, 0);
        QCOMPARE(names, QStringList({"ZQFormItemQt", "dataType", "label", "value", "completer", "isFile",
                                     "pathFilter", "pathStartDir", "choice[0]", "choice[1]", "fieldWidth",
                                     "fieldHeight", "signalFinalEdit"}));
        QVERIFY(dump_text(item).contains(QRegularExpression("fieldWidth: *140")));
        // The kind is printed as a number, 9 for an item with choices, so renumbering the kinds
        // shows up in this check.
        QVERIFY(dump_text(item).contains(QRegularExpression("dataType: *9")));
    }

    void a_path_item_asks_the_chooser_and_takes_its_answer_data()
    {
        QTest::addColumn<bool>("isFile");
        QTest::addColumn<QString>("answer");
        QTest::newRow("file chosen") << true << "/srv/new.log";
        QTest::newRow("folder chosen") << false << "/srv/logs";
        QTest::newRow("file, cancelled") << true << "";
        QTest::newRow("folder, cancelled") << false << "";
    }
    void a_path_item_asks_the_chooser_and_takes_its_answer()
    {
        QFETCH(bool, isFile);
        QFETCH(QString, answer);
        // The current value and the start folder differ on purpose, which lets the test tell which
        // of them the chooser is opened on.
        Host host(new ZQFormItemQt("Log_Path", "/var/old.log", isFile, "*.log", "/var"));
        QCOMPARE(host.build(), ZQErrC_ok);
        QList<ZQFileSelectQt::StandardRequest> asked;
        ZQFileSelectQt::set_standard_dialog([&asked, answer](const ZQFileSelectQt::StandardRequest& request) {
            asked << request;
            return answer.toStdString();
        });
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        // The installed function answers at once, so request, answer and report are all complete
        // when the click returns.
        QTest::mouseClick(host.edit()->icon_button(), Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind,
                 isFile ? ZQFileSelectQt::StandardRequest::OpenFile : ZQFileSelectQt::StandardRequest::Folder);
        QCOMPARE(qs(asked.first().title), QString("Log_Path"));
        // The chooser starts in the item's start folder "/var", not at the current value
        // "/var/old.log".
        QCOMPARE(qs(asked.first().start), QString("/var"));
        // The filter stays with the item: the chooser is asked without one.
        QCOMPARE(qs(asked.first().filter), QString());
        QCOMPARE(asked.first().parent, &host.window);
        const QString kept = answer.isEmpty() ? QString("/var/old.log") : answer;
        QCOMPARE(host.edit()->text(), kept);
        QCOMPARE(held_value(*host.item), kept);
        // A chosen path is reported twice, once for the text change and once for the choice
        // itself. A cancel reports nothing and leaves the old path.
        QCOMPARE(values.count(), answer.isEmpty() ? 0 : 2);
        if (!answer.isEmpty())
            QCOMPARE(values.last(), (QList<QVariant>{"Log_Path", answer}));
    }

    void a_location_item_opens_the_dialog_on_its_point_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("latitude");
        QTest::addColumn<double>("wantLatitude");
        QTest::newRow("ok") << "Ok" << "48.25" << 48.25;
        // The same latitude is typed before Cancel, so the row proves that an edit made in the
        // dialog is dropped and 51.5 stays.
        QTest::newRow("cancel") << "Cancel" << "48.25" << 51.5;
    }
    void a_location_item_opens_the_dialog_on_its_point()
    {
        QFETCH(QString, button);
        QFETCH(QString, latitude);
        QFETCH(double, wantLatitude);
        ZQGeoPoint start;
        start.set_latitude(51.5);
        start.set_longitude(-0.125);
        // Not shown: no field loses the focus to the dialog and reports its end of editing.
        Host host(new ZQFormItemQt("Where", start));
        QCOMPARE(host.build(), ZQErrC_ok);
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        QString shown;
        QWidget* parent = nullptr;
        // Armed before the button is clicked, because the dialog holds that click until it closes.
        // Locals are captured by reference, which works as the step runs while this function is
        // still waiting.
        zq_when_modal_shown<ZQLocationQt>([&](ZQLocationQt* dialog) {
            shown = dialog->lat_field()->text() + " " + dialog->lon_field()->text();
            parent = dialog->parentWidget();
            dialog->lat_field()->setText(latitude);
            QTest::mouseClick(zq_bar_button(dialog, button), Qt::LeftButton);
        });
        QTest::mouseClick(host.edit()->icon_button(), Qt::LeftButton);
        // The dialog writes six decimals, so -0.125 appears as "-0.125000".
        QCOMPARE(shown, QString("51.500000 -0.125000"));
        QCOMPARE(parent, &host.window);
        ZQGeoPoint want = start;
        want.set_latitude(wantLatitude);
        // The start point was given no altitude; the expected text states it as 0, for Ok and for
        // Cancel alike.
        want.set_altitude(0);
        QCOMPARE(host.edit()->text(), qs(want.to_text()));
        QCOMPARE(held_value(*host.item), qs(want.to_text()));
        // Cancel hands back the starting point, which the field already shows.
        QCOMPARE(values.count(), button == "Ok" ? 1 : 0);
    }

    void a_date_item_opens_the_picker_on_its_text_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("ok") << "Ok";
        QTest::newRow("cancel") << "Cancel";
    }
    void a_date_item_opens_the_picker_on_its_text()
    {
        QFETCH(QString, button);
        // With months and days counted from zero this is 12 March 2026 at 9:30, the day the
        // calendar must open on.
        const ZQDate start(2026, 2, 11, 9, 30, 0, 0, 0);
        Host host(new ZQFormItemQt("Due", start));
        QCOMPARE(host.build(), ZQErrC_ok);
        const QString before = host.edit()->text();
        QSignalSpy values(host.item.get(), &ZQFormItemQt::value_changed);
        QDate opened;
        bool editsTime = false;
        QWidget* parent = nullptr;
        zq_when_modal_shown<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* picker) {
            opened = picker->calendar()->selectedDate();
            editsTime = picker->edits_time();
            parent = picker->parentWidget();
            // The day is changed in both rows; with Cancel the change must not reach the field.
            picker->calendar()->setSelectedDate(QDate(2026, 3, 20));
            QTest::mouseClick(zq_bar_button(picker, button), Qt::LeftButton);
        });
        QTest::mouseClick(host.edit()->icon_button(), Qt::LeftButton);
        QCOMPARE(opened, QDate(2026, 3, 12));
        QVERIFY(editsTime);
        QCOMPARE(parent, &host.window);
        // Nothing arrives before the picker has closed.
        QCOMPARE(values.count(), 0);
        // The picker's answer is queued, so it waits as a posted event that no event loop has
        // handled yet. Sending the posted events delivers it now; without this line the checks
        // below would still see the old text.
        QCoreApplication::sendPostedEvents();
        if (button == "Cancel") {
            QCOMPARE(host.edit()->text(), before);
            QCOMPARE(values.count(), 0);
            return;
        }
        QCOMPARE(values.count(), 1);
        const QString text = values.first().at(1).toString();
        QCOMPARE(host.edit()->text(), text);
        QCOMPARE(held_value(*host.item), text);
        // The picked day with the time the field had.
        QCOMPARE(date_from_text(text.toStdString()), ZQDate(2026, 2, 19, 9, 30, 0, 0, 0));
    }

    void browsing_other_kinds_opens_nothing()
    {
        Host host(new ZQFormItemQt("Name", "Ann", false));
        QCOMPARE(host.build(), ZQErrC_ok);
        int asked = 0;
        // If the chooser were asked, "/x" would also turn up in the field, so the count and the
        // text both guard against it.
        ZQFileSelectQt::set_standard_dialog([&asked](const ZQFileSelectQt::StandardRequest&) {
            ++asked;
            return std::string("/x");
        });
        // Called directly because a plain text item has no browse button to click.
        host.item->on_browse();
        QCOMPARE(asked, 0);
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr));
        QCOMPARE(host.edit()->text(), QString("Ann"));
    }

    void reset_returns_to_an_empty_text_item()
    {
        // Several fields are moved off their defaults first, so that a field reset() forgets shows
        // as a difference between the two dumps.
        ZQFormItemQt item("Log", "a.log", false, "*.log", "/tmp");
        item.set_field_width(150);
        item.set_signal_final_edit(true);
        item.reset();
        ZQFormItemQt fresh;
        QCOMPARE(dump_text(item), dump_text(fresh));

        // A built item lets its widgets go, so the next build stands alone in the grid.
        Host host(new ZQFormItemQt("Colour", "Red", ZQFormItemQt::Choices({"Red"})));
        QCOMPARE(host.build(), ZQErrC_ok);
        QPointer<QLabel> label = host.item->label_widget();
        QPointer<QWidget> combo = host.item->field_widget();
        host.item->reset();
        // The widgets must be gone as soon as reset() returns, not at the next event loop, and
        // their grid places with them. Otherwise the next build would add its pair beside the old
        // one and the count would be 4, not 2.
        QVERIFY(!label);
        QVERIFY(!combo);
        QVERIFY(!host.item->shown_field());
        QCOMPARE(host.grid->count(), 0);
        QCOMPARE(host.build(), ZQErrC_ok);
        QCOMPARE(host.grid->count(), 2);
        // The combo gives way to a line edit, because a reset item is an empty text item like a
        // newly made one.
        QVERIFY(host.edit());
    }
};

// Supplies main() with a QApplication for the widgets; the .moc include below is needed because
// the test class is declared in this source file.
QTEST_MAIN(TestFormItemQt)
#include "tst_formitemqt.moc"
