/*
 * Loads repeat rules into a form, edits them through its fields and type box as a user would, and
 * compares both the visible rows and the rule read back from the form. Most tests follow one path:
 * build a rule for an owner, load it with that owner and a slot, type or choose something, then
 * call get_repeat. Data tables cover the combinations of rule type and owner, since these two
 * decide which rows appear. A pinned clock and fixed locale settings are shared by the whole run,
 * while the form is built anew in each test.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateText.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibGui/qt/ZQDurationQt.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest/QtTest>

#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// A rule with every part filled that the type switch tests look at: interval 2, two days, two
// times, a begin, an end and one excluded day. Whatever a switch drops therefore shows as a
// changed count or an invalid date. The false passed with begin and end leaves both unfixed, so
// their fields stay open for typing.
ZQDateRepeat weeks_task_rule()
{
    ZQDateRepeat rule = test_rule(ZQDateRepeat::Weeks, &test_task_owner(), 2);
    rule.set_days({1, 5});
    rule.set_times({test_hm(9), test_hm(17, 30)});
    rule.set_begin(test_day(2026, 12, 1, 8, 15), false);
    rule.set_end(test_day(2027, 6, 30, 18), false);
    rule.exclude_day(test_day(2026, 12, 25));
    return rule;
}

} // namespace

class TestDateRepeatFormQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase()
    {
        // QtTest skips the test functions when this fails, so no form is tested without the dialog
        // setup.
        QVERIFY(zq_start_dialog_tests("tst_daterepeatformqt"));
        // Pinned because some date texts depend on the current day, such as those for dates in the
        // running week.
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
        test_first_weekday(1);
    }
    void cleanupTestCase() { m_clock.reset(); }

    // The form must be usable before its first load: the type box is empty, the summary page is
    // current and get_repeat gives a rule that does not repeat. It then loads twice into the same
    // form, to show that the last argument alone hides the sequence button and brings it back.
    void before_loading_nothing_is_filled()
    {
        TestRepeatForm f;
        QCOMPARE(f.find<ZQComboBoxQt>("repeatCombo")->count(), 0);
        QVERIFY(f.find("sequenceButton")->isVisibleTo(f.form.get()));
        QCOMPARE(f.find<QStackedWidget>("stackedWidget")->currentWidget(), f.find("summaryPage"));
        QCOMPARE(f.form->get_repeat().type(), int(ZQDateRepeat::NotRepeating));

        f.load(test_rule(ZQDateRepeat::Days, &test_task_owner()), &test_task_owner(), test_task_slot(), false);
        QVERIFY(!f.find("sequenceButton")->isVisibleTo(f.form.get()));
        // Nine entries match the type numbers 0 to 8 used in the table of rows below.
        QCOMPARE(f.find<ZQComboBoxQt>("repeatCombo")->count(), 9);
        QCOMPARE(f.find<ZQComboBoxQt>("repeatCombo")->currentText(), QString("Days"));
        f.load(test_rule(ZQDateRepeat::Days, &test_task_owner()), &test_task_owner(), test_task_slot(), true);
        QVERIFY(f.find("sequenceButton")->isVisibleTo(f.form.get()));
    }

    // Expected rows are the visible labels joined by bars, from top to bottom. A task's offset row
    // is called "Open", an appointment's "End", and a single item has neither that row nor "Only
    // For". Timeless and ownerless day rules lose "At" as well.
    void rows_show_by_type_and_owner_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("rows");
        // Shared ending for types that run over a range. Not repeating, choice and set dates go
        // without it, so their rows are spelled out in full.
        const QString range = "|Start Repeating|Repeat Until|Exclude Dates";
        QTest::newRow("not repeating, task") << 0 << "task" << "Repeat";
        QTest::newRow("choice, appointment") << 8 << "appointment" << "Repeat";
        QTest::newRow("choice, no owner") << 8 << "none" << "Repeat";
        QTest::newRow("h/m/s, task") << 1 << "task" << "Repeat|Every|Only For|Open" + range;
        QTest::newRow("h/m/s, single") << 1 << "single" << "Repeat|Every" + range;
        QTest::newRow("days, task") << 2 << "task" << "Repeat|Every|At|Only For|Open" + range;
        QTest::newRow("days, timeless") << 2 << "timeless" << "Repeat|Every" + range;
        QTest::newRow("days, no owner") << 2 << "none" << "Repeat|Every" + range;
        QTest::newRow("weeks, task") << 3 << "task" << "Repeat|Every|On|At|Only For|Open" + range;
        QTest::newRow("weeks, appointment") << 3 << "appointment" << "Repeat|Every|On|At|Only For|End" + range;
        QTest::newRow("months, single") << 4 << "single" << "Repeat|Every|On|At" + range;
        QTest::newRow("years, timeless") << 5 << "timeless" << "Repeat|Every|On" + range;
        // An expression rule replaces the interval rows with one row per expression. A single item
        // has just the due one.
        QTest::newRow("expression, task") << 6 << "task" << "Repeat|Repeat Start|Repeat Due" + range;
        QTest::newRow("expression, appointment") << 6 << "appointment" << "Repeat|Repeat Start|Repeat Due" + range;
        QTest::newRow("expression, single") << 6 << "single" << "Repeat|Repeat Due" + range;
        QTest::newRow("set dates, task") << 7 << "task" << "Repeat|On|Only For|Open";
        QTest::newRow("set dates, appointment") << 7 << "appointment" << "Repeat|On|Only For|End";
        QTest::newRow("set dates, single") << 7 << "single" << "Repeat|On";
    }
    void rows_show_by_type_and_owner()
    {
        QFETCH(int, type);
        QFETCH(QString, owner);
        QFETCH(QString, rows);
        TestRepeatForm f;
        // The same owner goes into the rule and into the load, so the form never sees a rule
        // prepared for another kind of item.
        const ZQRepeatConfig* o = test_owner(owner);
        f.load(test_rule(type, o), o, test_task_slot());
        QCOMPARE(f.rows(), rows);
        // Compared by id and not by position, so the order of entries in the box does not matter
        // here.
        QCOMPARE(f.find<ZQComboBoxQt>("repeatCombo")->current_id().m_id, type);
        // This load leaves out the last argument, and the button is expected for every type and
        // owner in the table.
        QVERIFY(f.find("sequenceButton")->isVisibleTo(f.form.get()));
    }

    // A days rule normally has no "Repeat Start" row. Giving it an offset expression adds one
    // between "Open" and "Start Repeating", and the field shows the expression unchanged.
    void an_offset_expression_shows_its_row()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, &test_task_owner());
        rule.use_offset_expression("due - 2 days");
        f.load(rule, &test_task_owner(), test_task_slot());
        QCOMPARE(f.rows(), QString("Repeat|Every|At|Only For|Open|Repeat Start|Start Repeating|Repeat Until|"
                                   "Exclude Dates"));
        QCOMPARE(f.text("repStartField"), QString("due - 2 days"));
    }

    // The unit is singular for 1 and plural above it: 1 gives "week", 2 gives "weeks".
    void interval_shows_number_and_unit_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("unit");
        QTest::newRow("one week") << 3 << 1 << "week";
        QTest::newRow("two weeks") << 3 << 2 << "weeks";
        QTest::newRow("one day") << 2 << 1 << "day";
        QTest::newRow("three months") << 4 << 3 << "months";
        QTest::newRow("one year") << 5 << 1 << "year";
    }
    void interval_shows_number_and_unit()
    {
        QFETCH(int, type);
        QFETCH(int, interval);
        QFETCH(QString, unit);
        TestRepeatForm f;
        f.load(test_rule(type, &test_task_owner(), interval), &test_task_owner(), test_task_slot());
        QCOMPARE(f.find<QLabel>("everyLabel")->text(), QString("Every"));
        QCOMPARE(f.text("everyField"), QString::number(interval));
        QCOMPARE(f.find<QLabel>("everyUnit")->text(), unit);
        // The duration field belongs to the H/M/S type, so it has to stay hidden for the types
        // counted in whole units.
        QVERIFY(!f.find("hmsField")->isVisibleTo(f.form.get()));
    }

    // The form starts from interval 4, so a result of 1 shows that an empty field falls back to 1
    // and does not keep the old value. Refused keys are dropped one by one: "-3" loses its minus
    // and leaves 3, "07" loses its leading zero and leaves 7, and "ab" leaves nothing.
    void typed_interval_writes_whole_numbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("unit");
        QTest::newRow("a number") << "12" << "12" << 12 << "weeks";
        QTest::newRow("one") << "1" << "1" << 1 << "week";
        QTest::newRow("cleared") << "" << "" << 1 << "week";
        // Neither can be typed: a rule with interval 0 would never come back.
        QTest::newRow("zero") << "0" << "" << 1 << "week";
        QTest::newRow("letters") << "ab" << "" << 1 << "week";
        QTest::newRow("minus") << "-3" << "3" << 3 << "weeks";
        QTest::newRow("leading zero") << "07" << "7" << 7 << "weeks";
    }
    void typed_interval_writes_whole_numbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, interval);
        QFETCH(QString, unit);
        TestRepeatForm f;
        f.load(test_rule(ZQDateRepeat::Weeks, &test_task_owner(), 4), &test_task_owner(), test_task_slot());
        // The loaded 4 has to go first, or the new keys would join it. The text is then sent key
        // by key, so the field can refuse single characters as it would for a user.
        test_type_over(f.field("everyField"), "");
        QTest::keyClicks(f.field("everyField"), typed);
        QCOMPARE(f.text("everyField"), shown);
        QCOMPARE(f.form->get_repeat().interval(), interval);
        QCOMPARE(f.find<QLabel>("everyUnit")->text(), unit);
    }

    // For this type the interval is in seconds and shown as a duration: 5400 is 1 hour and 30
    // minutes. The plain number field is hidden meanwhile.
    void hms_interval_is_a_duration()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::HMS, &test_task_owner());
        rule.set_interval(5400);
        f.load(rule, &test_task_owner(), test_task_slot());
        ZQDurationQt* hms = f.find<ZQDurationQt>("hmsField");
        QVERIFY(hms->isVisibleTo(f.form.get()));
        QVERIFY(!f.field("everyField")->isVisibleTo(f.form.get()));
        QCOMPARE(hms->findChild<QLineEdit*>("hoursField")->text().toInt(), 1);
        QCOMPARE(hms->findChild<QLineEdit*>("minutesField")->text().toInt(), 30);
        QCOMPARE(hms->duration().total_seconds(), 5400);

        // Hours may pass 24 without turning into days. 26 hours with the 30 minutes left in place
        // gives 95400 seconds, and changing the minutes to 5 then gives 93900, so editing one part
        // keeps the other.
        test_type_over(hms->findChild<QLineEdit*>("hoursField"), "26");
        QCOMPARE(f.form->get_repeat().interval(), 26 * 3600 + 30 * 60);
        test_type_over(hms->findChild<QLineEdit*>("minutesField"), "5");
        QCOMPARE(f.form->get_repeat().interval(), 26 * 3600 + 5 * 60);
        // Lets pending events run, so the picture shows the edited state.
        QCoreApplication::processEvents();
        zq_save_screen(f.form.get(), "daterepeatform_summary_hms");
    }

    // Which field holds the main expression depends on the owner: the due field for a task or
    // single item, the start field for an appointment. The offset takes the other field, and a
    // single item has none, which the empty name stands for.
    void expression_fields_by_work_mode_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("expField");
        QTest::addColumn<QString>("offsetField");
        QTest::newRow("task") << "task" << "repDueField" << "repStartField";
        QTest::newRow("appointment") << "appointment" << "repStartField" << "repDueField";
        QTest::newRow("single") << "single" << "repDueField" << "";
    }
    void expression_fields_by_work_mode()
    {
        QFETCH(QString, owner);
        QFETCH(QString, expField);
        QFETCH(QString, offsetField);
        TestRepeatForm f;
        const ZQRepeatConfig* o = test_owner(owner);
        // The rule starts as not repeating and gets its type from the expression; the form must
        // report the Expression type after the edits.
        ZQDateRepeat rule = test_rule(ZQDateRepeat::NotRepeating, o);
        rule.set_expression("next monday", false);
        rule.set_offset_expression("+ 1 hour", false);
        f.load(rule, o, test_task_slot());
        ZQLineEditQt* exp = f.field(qPrintable(expField));
        QVERIFY(exp->isVisibleTo(f.form.get()));
        QCOMPARE(exp->text(), QString("next monday"));
        if (!offsetField.isEmpty()) {
            ZQLineEditQt* off = f.field(qPrintable(offsetField));
            QVERIFY(off->isVisibleTo(f.form.get()));
            QCOMPARE(off->text(), QString("+ 1 hour"));
            // The offset is edited before the main expression, so the final checks also show that
            // the second edit does not undo the first.
            test_type_over(off, "+ 2 hours");
        } else {
            QVERIFY(!f.field("repStartField")->isVisibleTo(f.form.get()));
        }
        test_type_over(exp, "next friday");
        QCOMPARE(f.form->get_repeat().type(), int(ZQDateRepeat::Expression));
        QCOMPARE(qs(f.form->get_repeat().expression()), QString("next friday"));
        // A single item shows no offset field, yet the offset loaded with the rule must survive
        // the edit: "+ 1 hour" stays, while the other owners end with "+ 2 hours".
        QCOMPARE(qs(f.form->get_repeat().offset_expression()),
                 offsetField.isEmpty() ? QString("+ 1 hour") : QString("+ 2 hours"));
    }

    void fixed_parts_are_disabled_and_kept_data()
    {
        QTest::addColumn<bool>("fixedBegin");
        QTest::addColumn<bool>("fixedEnd");
        QTest::newRow("fixed begin") << true << false;
        QTest::newRow("fixed end") << false << true;
        QTest::newRow("neither fixed") << false << false;
    }
    // Fixing a date disables its field but must not change its value. The third data row, with
    // neither date fixed, shows that untouched dates are kept for enabled fields too.
    void fixed_parts_are_disabled_and_kept()
    {
        QFETCH(bool, fixedBegin);
        QFETCH(bool, fixedEnd);
        TestRepeatForm f;
        ZQDateRepeat rule = weeks_task_rule();
        // Days of this week show as a weekday and a time, which read back
        // as a date expression name another day.
        const ZQDate begin = test_day(2026, 12, 14, 8, 15);
        // The 7 seconds make the later comparison strict: it holds only if the end is kept
        // exactly, and not rebuilt from a text that leaves seconds out.
        const ZQDate end = test_day(2026, 12, 17, 18, 0, 7);
        rule.set_begin(begin, fixedBegin);
        rule.set_end(end, fixedEnd);
        f.load(rule, &test_task_owner(), test_task_slot());
        QCOMPARE(f.field("startRepField")->isEnabled(), !fixedBegin);
        QCOMPARE(f.field("endRepField")->isEnabled(), !fixedEnd);

        // Another field's edit writes neither date.
        test_type_over(f.field("everyField"), "3");
        const ZQDateRepeat& edited = f.form->get_repeat();
        QCOMPARE(edited.interval(), 3);
        QCOMPARE(edited.begin(), begin);
        QCOMPARE(edited.end(), end);
        // The flags have to survive the edit along with the dates, or a later load of this rule
        // would open a fixed field for typing.
        QCOMPARE(edited.is_fixed_part(ZQDateRepeat::FixedBegin), fixedBegin);
        QCOMPARE(edited.is_fixed_part(ZQDateRepeat::FixedEnd), fixedEnd);
    }

    // Typing into one range field must write that date and leave the other alone. An emptied field
    // gives an invalid date, which is how a rule without an end is told apart.
    void typed_range_dates_are_written()
    {
        TestRepeatForm f;
        f.load(weeks_task_rule(), &test_task_owner(), test_task_slot());
        // Taken as a copy before any typing, so it still holds the loaded end when compared later.
        const ZQDate end = f.form->get_repeat().end();
        const QString typed = qs(test_day(2027, 1, 10).format("%C"));
        test_type_over(f.field("startRepField"), typed);
        // The expected value goes through the text parser as well, since the typed text need not
        // carry every part of a date. The check after it compares the day with 10 January 2027
        // itself, so a text misread the same way on both sides would still be caught.
        QCOMPARE(f.form->get_repeat().begin(), date_from_text(typed.toStdString()));
        QCOMPARE(f.form->get_repeat().begin().format("%D"), test_day(2027, 1, 10).format("%D"));
        QCOMPARE(f.form->get_repeat().end(), end);
        // Emptying the field clears the date.
        test_type_over(f.field("endRepField"), "");
        QVERIFY(!f.form->get_repeat().end().is_valid());
    }

    // Each row starts from the weeks rule with interval 2, two times, two days, a range and one
    // exclusion. "Days" resets the interval to 1 and drops the days but keeps both times. "H/M/S"
    // goes to 3600 seconds, one hour, and drops the times too. "Not repeating" and "Choice" clear
    // everything, while choosing "Weeks" again changes nothing.
    void type_switch_keeps_and_clears_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("range");
        QTest::addColumn<int>("exclusions");
        QTest::addColumn<QString>("rows");
        const QString range = "|Start Repeating|Repeat Until|Exclude Dates";
        QTest::newRow("to days") << "Days" << 2 << 1 << 2 << 0 << true << 1
                                 << "Repeat|Every|At|Only For|Open" + range;
        QTest::newRow("to h/m/s") << "H/M/S" << 1 << 3600 << 0 << 0 << true << 1
                                  << "Repeat|Every|Only For|Open" + range;
        QTest::newRow("to not repeating") << "Not repeating" << 0 << 0 << 0 << 0 << false << 0 << "Repeat";
        QTest::newRow("to choice") << "Choice" << 8 << 0 << 0 << 0 << false << 0 << "Repeat";
        QTest::newRow("to the same") << "Weeks" << 3 << 2 << 2 << 2 << true << 1
                                     << "Repeat|Every|On|At|Only For|Open" + range;
    }
    void type_switch_keeps_and_clears()
    {
        QFETCH(QString, to);
        QFETCH(int, type);
        QFETCH(int, interval);
        QFETCH(int, times);
        QFETCH(int, days);
        QFETCH(bool, range);
        QFETCH(int, exclusions);
        QFETCH(QString, rows);
        TestRepeatForm f;
        f.load(weeks_task_rule(), &test_task_owner(), test_task_slot());
        f.choose_type(to);
        const ZQDateRepeat& rule = f.form->get_repeat();
        QCOMPARE(rule.type(), type);
        QCOMPARE(rule.interval(), interval);
        QCOMPARE(int(rule.times().size()), times);
        QCOMPARE(int(rule.days().size()), days);
        // Begin and end share one flag, because a switch keeps both or clears both.
        QCOMPARE(rule.begin().is_valid(), range);
        QCOMPARE(rule.end().is_valid(), range);
        QCOMPARE(rule.exclusions().count(), exclusions);
        QCOMPARE(f.rows(), rows);
        QCOMPARE(f.find<ZQComboBoxQt>("repeatCombo")->currentText(), to);
        // The count above would also accept two other times, so the values themselves are compared
        // where times are kept.
        if (type == ZQDateRepeat::Days)
            QCOMPARE(rule.times(), std::vector<ZQDuration>({test_hm(9), test_hm(17, 30)}));
    }

    // Unlike the two times kept in the switch table, a lone time is replaced by the item's own:
    // 09:00 in a weeks rule becomes 17:00 once the type is "Days". Both the rule and the field
    // must show it.
    void a_switch_fits_a_single_time_to_the_item()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Weeks, &test_task_owner());
        rule.set_times({test_hm(9)});
        f.load(rule, &test_task_owner(), test_task_slot());
        f.choose_type("Days");
        // The task's due time of day becomes the rule's only time.
        QCOMPARE(f.form->get_repeat().times(), std::vector<ZQDuration>({test_hm(17)}));
        QCOMPARE(f.text("atField"), QString("17:00"));
    }

    // Fixing the rule as a whole locks the type box, so the type cannot be changed from the form.
    void a_fixed_type_cannot_be_switched()
    {
        TestRepeatForm f;
        ZQDateRepeat rule;
        // An empty rule always prepares.
        (void)rule.set_config(&test_task_owner());
        rule.set_fixed(true);
        f.load(rule, &test_task_owner(), test_task_slot());
        QVERIFY(!f.find("repeatCombo")->isEnabled());
    }

    // Shows how each part of a full rule reads on the summary page. Range dates use the long
    // pattern with a time, the excluded day only a date, and the days and offset texts come from
    // the rule itself so the wording is not repeated here.
    void summary_texts_of_a_weeks_task_rule()
    {
        TestRepeatForm f;
        f.load(weeks_task_rule(), &test_task_owner(), test_task_slot());
        const ZQDateRepeat& rule = f.form->get_repeat();
        QCOMPARE(f.text("onField"), qs(rule.days_text()));
        QCOMPARE(f.text("atField"), QString("09:00, 17:30"));
        QCOMPARE(f.text("openField"), qs(rule.describe_offset()));
        QCOMPARE(f.text("startRepField"), qs(test_day(2026, 12, 1, 8, 15).format("%C")));
        QCOMPARE(f.text("endRepField"), qs(test_day(2027, 6, 30, 18).format("%C")));
        QCOMPARE(f.text("excludeField"), qs(test_day(2026, 12, 25).format("%D")));
        QVERIFY(f.field("excludeField")->isReadOnly());
        // The message names the field, since the condition alone would not say which of the four
        // failed.
        for (const char* name : {"onField", "atField", "forField", "openField"})
            QVERIFY2(f.field(name)->isReadOnly(), name);
        QCOMPARE(f.find<QLabel>("openLabel")->text(), QString("Open"));
        QCoreApplication::processEvents();
        zq_save_screen(f.form.get(), "daterepeatform_summary_weeks_task");
    }

    // reload_repeat receives only a rule, so the owner and the sequence flag have to come from the
    // earlier load. False is loaded here because the other tests show the button appears when the
    // argument is left out; a reset flag would be noticed.
    void reload_and_set_slot_keep_owner_and_flag()
    {
        TestRepeatForm f;
        f.load(weeks_task_rule(), &test_task_owner(), test_task_slot(), false);
        QCOMPARE(f.form->reload_repeat(test_rule(ZQDateRepeat::Days, &test_task_owner(), 5)), int(ZQErrC_ok));
        QCOMPARE(f.text("everyField"), QString("5"));
        QCOMPARE(f.form->owner(), &test_task_owner());
        QVERIFY(!f.form->allows_sequence());
        const ZQDateSlot moved(test_day(2027, 1, 4, 9), test_day(2027, 1, 4, 12), true);
        // Moving the slot must not reload or reset the rule, so the interval of 5 is checked again
        // afterwards.
        f.form->set_slot(moved);
        QCOMPARE(f.form->item_slot(), moved);
        QCOMPARE(f.text("everyField"), QString("5"));
    }

    // The form has to work on its own copy, so that a host can drop the edits by not reading them
    // back. Both a typed interval and a type switch are tried, and the host's rule must still give
    // the same text as the untouched original.
    void the_hosts_rule_is_never_written()
    {
        TestRepeatForm f;
        const ZQDateRepeat original = weeks_task_rule();
        ZQDateRepeat host = original;
        f.load(host, &test_task_owner(), test_task_slot());
        test_type_over(f.field("everyField"), "6");
        f.choose_type("Months");
        QCOMPARE(host.to_text(), original.to_text());
        // Shows that the edits did reach the form's rule; otherwise an unchanged host would prove
        // nothing.
        QCOMPARE(f.form->get_repeat().type(), int(ZQDateRepeat::Months));
    }
};

QTEST_MAIN(TestDateRepeatFormQt)
#include "tst_daterepeatformqt.moc"
