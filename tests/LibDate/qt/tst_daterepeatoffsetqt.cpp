/*
 * Drives the repeat form through its widgets and checks the rule it then holds: the offset page,
 * excluded days and ranges, begin and end dates, the details list, and the count sent for a
 * sequence. A test builds a form, loads a rule for an owner, presses or clicks its way to a page,
 * and reads the result from get_repeat(), from the rows or from a signal spy. Date pickers appear
 * as windows of their own, so answer_picker is set up before a picker appears. The tests share a
 * pinned clock and the form's static range start.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/dateset/ZQDateSetEntry.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"

#include <QCalendarWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <memory>

#include <functional>
#include <optional>

using namespace ZQTarvel;

namespace {

QRadioButton* radio(const TestRepeatForm& f, const char* name)
{
    return f.find<QRadioButton>(name);
}

// Answers the next date picker with the day, or with a blank date ("blank"),
// or cancels it ("cancel").
// Answers the next picker; the flag tells when it has.
std::shared_ptr<bool> answer_picker(const QString& how, const QDate& day = QDate())
{
    // Shared, because the callback runs after this function has returned; the copy it captures
    // keeps the flag alive.
    auto answered = std::make_shared<bool>(false);
    zq_when_modal_shown<ZQDateTimeSelectQt>([how, day, answered](ZQDateTimeSelectQt* picker) {
        *answered = true;
        if (how == "cancel") {
            QTest::mouseClick(zq_bar_button(picker, "Cancel"), Qt::LeftButton);
        } else if (how == "blank") {
            // No button is pressed on this path: blanking the date is the whole answer.
            picker->blank_date();
        } else {
            // The day is selected before Ok is pressed, so that Ok takes it.
            picker->calendar()->setSelectedDate(day);
            QTest::mouseClick(zq_bar_button(picker, "Ok"), Qt::LeftButton);
        }
    });
    return answered;
}

// Counts the pickers that show while it filters the application's events,
// and closes them.
class PickerCounter : public QObject
{
public:
    // Counts Show events, so one picker hidden and shown again would count twice.
    int shown = 0;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // A filter on the application also sees the events of other objects, so both the event
        // type and the class of the receiver have to match.
        if (event->type() == QEvent::Show)
            if (auto* picker = qobject_cast<ZQDateTimeSelectQt*>(object)) {
                ++shown;
                // The picker is still handling its Show event here, so closing it is left to the
                // event loop. With the picker as context, the timer does nothing if the picker is
                // destroyed first.
                QTimer::singleShot(0, picker, &QWidget::close);
            }
        // False passes the event on, so the picker really is shown while being counted.
        return false;
    }
};

int visible_pickers()
{
    // A closed picker can stay among the top-level widgets until it is deleted, so being in the
    // list is not enough and visibility is tested too.
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ZQDateTimeSelectQt*>(w) && w->isVisible())
            ++n;
    return n;
}

// Nothing to wait for when proving that no picker opens: a while in which
// a pending one would have.
void settle(int ms = 800)
{
    // qWait keeps the event loop running, so a timer that falls due in this time still fires; a
    // plain sleep would hold it back and prove nothing.
    QTest::qWait(ms);
}

// The offset page's own field: the duration and time inputs elsewhere on the
// form have fields of the same names.
ZQLineEditQt* offset_field(const TestRepeatForm& f, const QString& name)
{
    // The page must exist. findChild searches all its descendants, so the field may sit in a
    // nested widget.
    return f.find("offsetPage")->findChild<ZQLineEditQt*>(name);
}

QString offset_text(const TestRepeatForm& f, const char* name)
{
    return offset_field(f, name)->text();
}

int exclusion_count(const TestRepeatForm& f)
{
    // Counts what the rule holds now. A row un-ticked on the page is still counted until Done
    // writes the change.
    return f.form->get_repeat().exclusions().count();
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data fills a
// table, and the slot of the same name without that ending then runs once for each row.
class TestDateRepeatOffsetQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    // Runs once before the tests; if the QVERIFY fails, Qt Test runs none of them. The expected
    // values rest on these settings: the 24-hour clock gives texts such as "09:00", and the pinned
    // time decides which exclusions are old.
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_daterepeatoffsetqt"));
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
        test_first_weekday(1);
    }
    void cleanupTestCase() { m_clock.reset(); }

    // ---- offset ----

    void a_duration_offset_opens_on_hours()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, &test_task_owner());
        // A duration offset is coded as its seconds plus 10, so one hour becomes 3610.
        rule.set_offset_duration(ZQDuration(3600));
        f.load(rule, &test_task_owner(), test_task_slot());
        // Made after load, so that it counts only the moves between pages: one signal when the
        // offset page opens and one when Done returns to the summary.
        QSignalSpy toolbar(f.form.get(), &ZQDateRepeatFormQt::show_hide_toolbar_sig);
        f.press_inline("openField");
        QCOMPARE(f.page(), f.find("offsetPage"));
        QVERIFY(radio(f, "radioHours")->isChecked());
        QCOMPARE(QStringList({offset_text(f, "daysField"), offset_text(f, "hoursField"), offset_text(f, "minutesField"),
                             offset_text(f, "secondsField")}),
                 QStringList({"0", "1", "0", "0"}));
        QCOMPARE(f.find<QLabel>("offsetTypeLabel")->text(), QString("Set start after time to..."));
        QCOMPARE(radio(f, "radioHours")->text(), QString("Before the due date..."));
        // isVisibleTo tells whether the widget would be visible if the form were, so the check
        // does not need the form on the screen.
        QVERIFY(radio(f, "radioEndLast")->isVisibleTo(f.form.get()));
        QVERIFY(radio(f, "radioBlank")->isVisibleTo(f.form.get()));
        QCoreApplication::processEvents();
        zq_save_screen(f.form.get(), "daterepeatform_offset_task");
        f.click("offsetDoneButton");
        // Done without an edit must write back the code that was loaded.
        QCOMPARE(f.form->get_repeat().offset_code(), 3610);
        QCOMPARE(f.page(), f.find("summaryPage"));
        QCOMPARE(toolbar.count(), 2);
    }

    void a_days_at_offset_opens_on_days()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, &test_task_owner());
        // This kind of offset is a number of days before, at a time of day. Its code is negative,
        // which tells it from a duration: 2 days at 09:00, or 32400 seconds, gives -(200000 +
        // 32400 + 10) = -232410.
        rule.set_offset_days_at(ZQDuration(32400), 2);
        QCOMPARE(rule.offset_code(), -(2 * 100000 + 32400 + 10));
        f.load(rule, &test_task_owner(), test_task_slot());
        QCOMPARE(f.text("openField"), QString("2 days before at 09:00"));
        f.press_inline("openField");
        QVERIFY(radio(f, "radioDays")->isChecked());
        QCOMPARE(offset_text(f, "days2Field"), QString("2"));
        QCOMPARE(f.find<ZQTimeSelectQt>("offsetTimeField")->duration(), ZQDuration(32400));
        // toInt() returns 0 for an empty text as well as for "0", so the seconds may be shown
        // either way.
        QCOMPARE(f.find<ZQTimeSelectQt>("offsetTimeField")->findChild<QLineEdit*>("secondsField")->text().toInt(), 0);
        test_type_over(offset_field(f, "days2Field"), "3");
        f.click("offsetDoneButton");
        // Only the number of days was typed over, so the time of day must survive: -(300000 +
        // 32410) = -332410.
        QCOMPARE(f.form->get_repeat().offset_code(), -(3 * 100000 + 32400 + 10));
    }

    void an_appointment_offset_is_an_end()
    {
        // For an appointment the same page sets the end, counted after the start. The labels
        // change to say so, and the choices for the last repeat and for blank are hidden.
        TestRepeatForm f;
        ZQDateRepeat rule;
        rule.set_type(ZQDateRepeat::Days);
        rule.set_interval(1);
        // An empty rule always prepares.
        (void)rule.set_config(&test_appointment_owner());
        rule.clear_offset();
        // The code has to be 0 at this point, or the 3610 found later would not show that opening
        // the page wrote it.
        QCOMPARE(rule.offset_code(), 0);
        f.load(rule, &test_appointment_owner(), test_task_slot());
        QCOMPARE(f.find<QLabel>("openLabel")->text(), QString("End"));
        f.press_inline("openField");
        // Opening the page is enough to give the appointment an end after one hour, 3600 + 10;
        // Done has not been pressed.
        QCOMPARE(f.form->get_repeat().offset_code(), 3610);
        QVERIFY(radio(f, "radioHours")->isChecked());
        QCOMPARE(offset_text(f, "hoursField"), QString("1"));
        QCOMPARE(f.find<QLabel>("offsetTypeLabel")->text(), QString("Set end time to..."));
        QCOMPARE(radio(f, "radioDays")->text(), QString("After the start time..."));
        QVERIFY(!radio(f, "radioEndLast")->isVisibleTo(f.form.get()));
        QVERIFY(!radio(f, "radioBlank")->isVisibleTo(f.form.get()));
        QCoreApplication::processEvents();
        zq_save_screen(f.form.get(), "daterepeatform_offset_appointment");
    }

    void offset_choices_write_codes_data()
    {
        // Each typed entry has the form field=text, and the choice names a radio button to press
        // after the typing. Duration codes start at 10, which leaves 0 for the end of the last
        // repeat, 1 for an expression and 2 for blank. The rule starts with one hour, so the hours
        // field keeps its 1 unless a row types over it.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("code");
        // Empty fields count as zero, and a duration of zero is coded as 0 + 10.
        QTest::newRow("all four emptied") << "task" << QStringList{"daysField=", "hoursField=", "minutesField=", "secondsField="}
                                          << "" << 10;
        // 86400 + 43200 + 30 = 129630 seconds, plus 10.
        QTest::newRow("a day and a half")
            << "task" << QStringList{"daysField=1", "hoursField=12", "minutesField=0", "secondsField=30"} << "" << 129640;
        // A minus cannot be typed: -1 hour would read back as a days-at code.
        QTest::newRow("negative hours") << "task" << QStringList{"hoursField=-1"} << "" << 3610;
        // The letters are refused, which leaves the minutes empty and so zero, while the hour from
        // the loaded rule stays: 3600 + 10.
        QTest::newRow("letters") << "task" << QStringList{"minutesField=ab"} << "" << 3610;
        // Five digits of days would overflow the days-at code.
        QTest::newRow("days bounded") << "task" << QStringList{"days2Field=30000"} << "" << -(3000 * 100000 + 32400 + 10);
        QTest::newRow("end of last repeat") << "task" << QStringList{} << "radioEndLast" << 0;
        QTest::newRow("left blank") << "task" << QStringList{} << "radioBlank" << 2;
        // The code says only that an expression is used; its text is kept separately and is
        // compared at the end of the test.
        QTest::newRow("expression") << "task" << QStringList{"expressionField=due - 1 day"} << "radioExpression" << 1;
    }
    void offset_choices_write_codes()
    {
        QFETCH(QString, owner);
        QFETCH(QStringList, typed);
        QFETCH(QString, choice);
        QFETCH(int, code);
        TestRepeatForm f;
        const ZQRepeatConfig* o = test_owner(owner);
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Weeks, o);
        rule.set_offset_duration(ZQDuration(3600));
        f.load(rule, o, test_task_slot());
        f.press_inline("openField");
        for (const QString& t : typed) {
            // Only the first '=' divides the entry, because section('=', 1) returns everything
            // after it. With nothing after it, no key is sent and the field stays empty.
            const QString name = t.section('=', 0, 0);
            // The days-at row expects 09:00 in its code, so the hour is typed here as well; the
            // other rows leave this time field alone.
            if (name == "days2Field")
                test_type_over(f.find<ZQTimeSelectQt>("offsetTimeField")->findChild<QLineEdit*>("hoursField"), "09");
            test_type_over(offset_field(f, name), "");
            // Sent as key presses, so that the field can refuse characters as it would for a user.
            // Of 30000 it keeps 3000; the full number times 100000 would be 3000000000, above the
            // int limit of 2147483647.
            QTest::keyClicks(offset_field(f, name), t.section('=', 1));
        }
        // The days2Field row names no button and still expects a days-at code, so typing there is
        // enough to leave the hours choice.
        if (!choice.isEmpty())
            radio(f, qPrintable(choice))->click();
        f.click("offsetDoneButton");
        QCOMPARE(f.form->get_repeat().offset_code(), code);
        if (choice == "radioExpression")
            QCOMPARE(qs(f.form->get_repeat().offset_expression()), QString("due - 1 day"));
    }

    // ---- exclusions ----

    void excluded_days_and_ranges()
    {
        TestRepeatForm f;
        f.load(test_rule(ZQDateRepeat::Days, &test_task_owner()), &test_task_owner(), test_task_slot());
        QSignalSpy toolbar(f.form.get(), &ZQDateRepeatFormQt::show_hide_toolbar_sig);
        f.press_inline("excludeField");
        QCOMPARE(f.page(), f.find("excludePage"));
        ZQSelectListQt* list = f.find<ZQSelectListQt>("excludeList");

        // Excludes the same day twice; the second pass must add neither an exclusion nor a row.
        for (int i = 0; i < 2; ++i) {
            answer_picker("day", QDate(2027, 3, 3));
            f.click("excludeDayButton");
            QTRY_COMPARE(test_rows(list).size(), 1);
            // The next answer is for the next picker, not this one.
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QCOMPARE(exclusion_count(f), 1);
        QCOMPARE(test_rows(list), QStringList({qs(test_day(2027, 3, 3).format("%D"))}));

        answer_picker("day", QDate(2027, 5, 1));
        f.click("excludeRangeButton");
        // The first picker leaves its day in a static value, the start of the range. Waiting for
        // it here shows that the first answer was used before the second is set up.
        QTRY_COMPARE(ZQDateRepeatFormQt::repeat_range_start().format("%D"), test_day(2027, 5, 1).format("%D"));
        // The second picker comes once the first has gone.
        answer_picker("day", QDate(2027, 5, 5));
        // A range is one exclusion however many days it covers, so together with the single day
        // there are two.
        QTRY_COMPARE(exclusion_count(f), 2);
        QCOMPARE(test_rows(list), QStringList({qs(test_day(2027, 3, 3).format("%D")),
                                               qs(test_day(2027, 5, 1).format("%D") + " to " +
                                                  test_day(2027, 5, 5).format("%D"))}));
        QCoreApplication::processEvents();
        zq_save_screen(f.form.get(), "daterepeatform_exclusions");

        // Un-ticked stays until Done.
        test_press_row(list, list->topLevelItem(0));
        QCOMPARE(exclusion_count(f), 2);
        f.click("excludeDone");
        QCOMPARE(exclusion_count(f), 1);
        // Row 0 was 3 March, so with that gone the May range moves up to entry 0.
        QCOMPARE(f.form->get_repeat().exclusions().entry(0)->start(), test_day(2027, 5, 1));
        QCOMPARE(f.page(), f.find("summaryPage"));
        QCOMPARE(f.text("excludeField"), qs(f.form->get_repeat().excluded_text()));
        QCOMPARE(toolbar.count(), 2);
    }

    void a_first_picker_without_a_date_opens_no_second_data()
    {
        // In both cases no second picker opens and nothing is excluded. They differ in the stored
        // range start: cancelling leaves it as it was, while a blank date resets it to the end of
        // time.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("rangeStartReset");
        QTest::newRow("cancelled") << "cancel" << false;
        QTest::newRow("blank date") << "blank" << true;
    }
    void a_first_picker_without_a_date_opens_no_second()
    {
        QFETCH(QString, how);
        QFETCH(bool, rangeStartReset);
        TestRepeatForm f;
        f.load(test_rule(ZQDateRepeat::Days, &test_task_owner()), &test_task_owner(), test_task_slot());
        f.press_inline("excludeField");
        // The range start is static and outlives the form, so a value from an earlier row would
        // still be there. A known date makes it clear whether this row reset it.
        ZQDateRepeatFormQt::repeat_range_start() = test_day(2027, 1, 1);
        const auto answered = answer_picker(how);
        f.click("excludeRangeButton");
        // The flag is set as the callback begins, before the picker is cancelled or blanked, so a
        // second wait follows for the picker to disappear. Only then is the counter installed, and
        // it cannot count the first picker.
        QTRY_VERIFY_WITH_TIMEOUT(*answered, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(visible_pickers() == 0, 60000);
        // Counted for this row alone: a watcher that outlived it would take
        // the next row's first picker.
        PickerCounter second;
        qApp->installEventFilter(&second);
        // Waits for three times the form's own gap between the two pickers, so the test keeps up
        // if that constant changes.
        settle(3 * ZQDateRepeatFormQt::RangeGapMs);
        qApp->removeEventFilter(&second);
        QCOMPARE(second.shown, 0);
        QCOMPARE(exclusion_count(f), 0);
        QCOMPARE(ZQDateRepeatFormQt::repeat_range_start().is_end_of_time(), rangeStartReset);
    }

    void old_exclusions_go_at_the_next_change_data()
    {
        QTest::addColumn<QString>("by");
        QTest::newRow("a new exclusion") << "exclude";
        QTest::newRow("opening the offset page") << "offset";
    }
    void old_exclusions_go_at_the_next_change()
    {
        QFETCH(QString, by);
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, &test_task_owner());
        ZQDateSet set;
        // Both exclusions lie in the past, and only their age differs: 2 October is about 75 days
        // back, 30 November only 16.
        set.insert(ZQDateSlot(test_day(2026, 10, 1), test_day(2026, 10, 2, 23, 59, 59), true), 0);
        set.insert(ZQDateSlot(test_day(2026, 11, 30), test_day(2026, 11, 30, 23, 59, 59), true), 0);
        rule.set_exclusions(set);
        f.load(rule, &test_task_owner(), test_task_slot());
        // Loading a rule does not drop old exclusions; both are still there.
        QCOMPARE(exclusion_count(f), 2);
        if (by == "exclude") {
            f.press_inline("excludeField");
            answer_picker("day", QDate(2027, 1, 6));
            f.click("excludeDayButton");
            // Waits for the new row because the count would show nothing: it is 2 before, for
            // October and November, and 2 after, for November and January.
            QTRY_VERIFY_WITH_TIMEOUT(
                test_rows(f.find<ZQSelectListQt>("excludeList")).contains(qs(test_day(2027, 1, 6).format("%D"))),
                60000);
            QCOMPARE(exclusion_count(f), 2);
        } else {
            f.press_inline("openField");
            // Opening the offset page already counts as a change, so October is gone without Done
            // being pressed.
            QCOMPARE(exclusion_count(f), 1);
        }
        // 30 November ended 16 days ago and stays; 2 October went.
        QCOMPARE(f.form->get_repeat().exclusions().entry(0)->start(), test_day(2026, 11, 30));
    }

    // ---- range pickers ----

    void range_pickers_write_begin_and_end()
    {
        TestRepeatForm f;
        f.load(test_rule(ZQDateRepeat::Days, &test_task_owner()), &test_task_owner(), test_task_slot());
        answer_picker("day", QDate(2027, 1, 4));
        f.press_inline("startRepField");
        // The picker is answered through the event loop, so the date may arrive some time after
        // the press.
        QTRY_VERIFY(f.form->get_repeat().begin().is_valid());
        QCOMPARE(f.form->get_repeat().begin().format("%D"), test_day(2027, 1, 4).format("%D"));
        answer_picker("day", QDate(2027, 2, 26));
        f.press_inline("endRepField");
        QTRY_VERIFY(f.form->get_repeat().end().is_valid());
        QCOMPARE(f.form->get_repeat().end().format("%D"), test_day(2027, 2, 26).format("%D"));
        QCOMPARE(f.text("endRepField"), qs(f.form->get_repeat().end().format("%C")));
        // A blank date clears it.
        answer_picker("blank");
        f.press_inline("endRepField");
        // Without an end the rule holds an invalid date, not some far-off day.
        QTRY_VERIFY(!f.form->get_repeat().end().is_valid());
    }

    // ---- details and sequence ----

    void details_list_by_work_mode_data()
    {
        // A rule with no end is listed for 200 rows, and one that does not repeat for none. The
        // headings depend on the owner, and the second is empty for "single".
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("rows");
        QTest::newRow("single, days") << "single" << 2 << "Repeat Time" << "" << 200;
        QTest::newRow("appointment, weeks") << "appointment" << 3 << "Start" << "End" << 200;
        QTest::newRow("task, h/m/s") << "task" << 1 << "Start After" << "Due" << 200;
        QTest::newRow("task, not repeating") << "task" << 0 << "Start After" << "Due" << 0;
    }
    void details_list_by_work_mode()
    {
        QFETCH(QString, owner);
        QFETCH(int, type);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, rows);
        TestRepeatForm f;
        const ZQRepeatConfig* o = test_owner(owner);
        ZQDateRepeat rule = test_rule(type, o);
        // The weekly row gets Monday and Wednesday as its days.
        if (type == ZQDateRepeat::Weeks)
            rule.set_days({1, 3});
        f.load(rule, o, test_task_slot());
        QSignalSpy toolbar(f.form.get(), &ZQDateRepeatFormQt::show_hide_toolbar_sig);
        f.click("infoButton");
        QCOMPARE(f.page(), f.find("listPage"));
        QTreeWidget* list = f.find<QTreeWidget>("slotList");
        QCOMPARE(list->headerItem()->text(0), first);
        QCOMPARE(list->headerItem()->text(1), second);
        QCOMPARE(list->topLevelItemCount(), rows);
        const QString words = f.find<QTextBrowser>("naturalField")->toPlainText();
        // For a task the text begins with the due date and gives the start after it; for an
        // appointment the end is looked for in the expressions field.
        if (owner == "task")
            QVERIFY2(words.startsWith("Due: ") && words.contains("\nStart After: "), qPrintable(words));
        if (owner == "appointment")
            QVERIFY2(f.find<QTextBrowser>("expressionsField")->toPlainText().contains("\nEnd: "), qPrintable(words));
        // With no rows topLevelItem(0) would be null, so the case that does not repeat must skip
        // this.
        if (rows > 0) {
            // Occurrences from the item's start on, in order.
            QVERIFY(!list->topLevelItem(0)->text(0).isEmpty());
            // Lets pending layout and paint events run before the picture is taken.
            QCoreApplication::processEvents();
            if (owner == "appointment")
                zq_save_screen(f.form.get(), "daterepeatform_details");
        }
        f.click("listDoneButton");
        QCOMPARE(f.page(), f.find("summaryPage"));
        QCOMPARE(toolbar.count(), 2);
    }

    void create_sequence_counts_to_the_end_data()
    {
        // The item's own date is not counted. From 18 December, an end on the 24th at 17:00 takes
        // in the 19th to the 24th, which is 6; an end at 16:00 loses the 24th and gives 5. Without
        // an end the count is 10. An end in 2030 is over 1000 days away, and the count stops at
        // 200.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<ZQDate>("end");
        QTest::addColumn<int>("count");
        // The task is due 18 December at 17:00; a daily rule at 17:00.
        QTest::newRow("no end") << "task" << ZQDate() << 10;
        QTest::newRow("to the 24th, on the time") << "task" << test_day(2026, 12, 24, 17) << 6;
        QTest::newRow("to the 24th, before the time") << "task" << test_day(2026, 12, 24, 16) << 5;
        // The appointment starts 18 December at 9:00.
        QTest::newRow("appointment to the 20th") << "appointment" << test_day(2026, 12, 20, 9) << 2;
        QTest::newRow("years away") << "task" << test_day(2030, 1, 1) << 200;
    }
    void create_sequence_counts_to_the_end()
    {
        QFETCH(QString, owner);
        QFETCH(ZQDate, end);
        QFETCH(int, count);
        TestRepeatForm f;
        const ZQRepeatConfig* o = test_owner(owner);
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, o);
        // The rule repeats at the item's own time of day. Another time would move the last date
        // across the end and change the counts.
        rule.set_times({owner == "task" ? test_hm(17) : test_hm(9)});
        // In the "no end" row this is an empty ZQDate, which leaves the rule open.
        rule.set_end(end, false);
        f.load(rule, o, test_task_slot());
        QSignalSpy sequence(f.form.get(), &ZQDateRepeatFormQt::create_sequence_sig);
        f.click("sequenceButton");
        QCOMPARE(sequence.count(), 1);
        // The count is the first argument of the signal, which one press sends once.
        QCOMPARE(sequence.at(0).at(0).toInt(), count);
    }
};

// Supplies main() with the application object and runs the class. The .moc include after it is
// needed because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TestDateRepeatOffsetQt)
#include "tst_daterepeatoffsetqt.moc"
