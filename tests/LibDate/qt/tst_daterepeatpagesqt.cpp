/*
 * Drives the form's pages for days, times of day and work days, and checks the codes written to
 * the rule, the rows and ticks shown, and the texts on the summary page. A test loads a rule,
 * opens a page from its field on the summary, presses rows or types, and confirms with Done. The
 * days page serves several repeat types with the same widgets, which are shown, hidden or refilled
 * to suit the type. Each test has its own form; what they share is the pinned clock and the locale
 * settings made at the start.
 */
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQRepeatFormTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibGui/qt/ZQTimeSelectQt.h"

#include <QCalendarWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

ZQTreeWidgetQt* day_list(const TestRepeatForm& f, int n)
{
    // The lists are named onDaysList1 to onDaysList3, so n counts from 1, not from 0.
    return f.find<ZQTreeWidgetQt>(qPrintable(QString("onDaysList%1").arg(n)));
}

// Joins the recorded calls in order into a text such as "hide,show", so that one comparison checks
// both their number and their order. The signal's first argument is true for show.
QString toolbar_signals(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& call : spy)
        out << (call.at(0).toBool() ? "show" : "hide");
    return out.join(",");
}

// Types over all three parts, so that nothing left from an earlier time becomes part of the new
// one.
void type_time(ZQTimeSelectQt* field, const QString& h, const QString& m, const QString& s)
{
    test_type_over(field->findChild<QLineEdit*>("hoursField"), h);
    test_type_over(field->findChild<QLineEdit*>("minutesField"), m);
    test_type_over(field->findChild<QLineEdit*>("secondsField"), s);
}

} // namespace

class TestDateRepeatPagesQt : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    // Starting the week on Monday decides the order of the weekday rows and, with it, the order in
    // which chosen weekdays are stored.
    void initTestCase()
    {
        QVERIFY(zq_start_dialog_tests("tst_daterepeatpagesqt"));
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
        test_first_weekday(1);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void weekdays_list_from_the_first_day_of_the_week()
    {
        TestRepeatForm f;
        f.load(test_rule(ZQDateRepeat::Weeks, &test_task_owner()), &test_task_owner(), test_task_slot());
        QSignalSpy toolbar(f.form.get(), &ZQDateRepeatFormQt::show_hide_toolbar_sig);
        f.press_inline("onField");
        QCOMPARE(f.page(), f.find("onDaysPage"));
        QCOMPARE(f.find<QLabel>("onDaysLabel")->text(), QString("Select the applicable weekdays"));
        QCOMPARE(test_rows(day_list(f, 1)), QStringList({"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}));
        // Seven weekdays fit in the first list, so the other two stay hidden.
        QVERIFY(!day_list(f, 2)->isVisibleTo(f.form.get()));
        QVERIFY(!day_list(f, 3)->isVisibleTo(f.form.get()));
        // The month and week buttons belong to yearly rules, and onAddButton to rules made of set
        // dates.
        for (const char* hidden : {"monthCombo", "addMonthDay", "addWeekDay", "onAddButton"})
            QVERIFY2(!f.find(hidden)->isVisibleTo(f.form.get()), hidden);

        test_press_row(day_list(f, 1), test_row(day_list(f, 1), "Sun"));
        test_press_row(day_list(f, 1), test_row(day_list(f, 1), "Wed"));
        f.click("onDoneButton");
        // Sunday was pressed first, yet Wednesday (3) is stored before Sunday (0). The order
        // follows the rows of a week that starts on Monday, not the presses or the numbers.
        QCOMPARE(f.form->get_repeat().days(), std::vector<int>({3, 0}));
        QCOMPARE(f.page(), f.find("summaryPage"));
        QCOMPARE(f.text("onField"), QString("Wed, Sun"));
        QCOMPARE(toolbar_signals(toolbar), QString("hide,show"));
    }

    void month_days_fill_three_lists()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Months, &test_task_owner());
        // One id from the first list, one beyond its 25 rows and one below zero, so that ticking
        // is tried across the lists and for negative ids.
        rule.set_days({0, 30, -1});
        f.load(rule, &test_task_owner(), test_task_slot());
        f.press_inline("onField");
        ZQTreeWidgetQt* first = day_list(f, 1);
        QCOMPARE(first->topLevelItemCount(), 25);
        // The 78 rows are split into 25, 25 and the remaining 28.
        QCOMPARE(day_list(f, 2)->topLevelItemCount() + day_list(f, 3)->topLevelItemCount(), 78 - 25);
        QCOMPARE(day_list(f, 2)->topLevelItemCount(), 25);
        for (int n = 1; n <= 3; ++n)
            QVERIFY(day_list(f, n)->isVisibleTo(f.form.get()));
        QCOMPARE(ZQTreeWidgetQt::item_id(first->topLevelItem(0)).m_id, 0);
        QCOMPARE(ZQTreeWidgetQt::item_id(first->topLevelItem(24)).m_id, 24);
        // The rule's days are ticked in whichever list holds them.
        QVERIFY(first->m_ticked.contains(ZQId(0)));
        QVERIFY(day_list(f, 2)->m_ticked.contains(ZQId(30)));
        QVERIFY(day_list(f, 2)->m_ticked.contains(ZQId(-1)));
        // A total of 3 shows that no other row is ticked and that no day is ticked in two lists.
        QCOMPARE(first->m_ticked.size() + day_list(f, 2)->m_ticked.size() + day_list(f, 3)->m_ticked.size(), 3);
    }

    void year_days_are_added_by_month_and_by_week()
    {
        TestRepeatForm f;
        f.load(test_rule(ZQDateRepeat::Years, &test_task_owner()), &test_task_owner(), test_task_slot());
        QSignalSpy toolbar(f.form.get(), &ZQDateRepeatFormQt::show_hide_toolbar_sig);
        f.press_inline("onField");
        QVERIFY(f.find("addMonthDay")->isVisibleTo(f.form.get()));
        QVERIFY(!f.find("onAddButton")->isVisibleTo(f.form.get()));

        f.click("addMonthDay");
        // Mode 1 is adding by month. In this mode Done stores the ticked row as a new day and goes
        // back to the list of codes; in mode 0 the same button leaves for the summary.
        QCOMPARE(f.form->on_page_mode(), 1);
        ZQComboBoxQt* combo = f.find<ZQComboBoxQt>("monthCombo");
        QVERIFY(combo->isVisibleTo(f.form.get()));
        QCOMPARE(combo->count(), 12);
        combo->setCurrentIndex(combo->findText("March"));
        // March with the row at index 14 gives the code 514.
        test_press_row(day_list(f, 1), day_list(f, 1)->topLevelItem(14));
        f.click("onDoneButton");
        QCOMPARE(f.form->on_page_mode(), 0);
        QCOMPARE(f.page(), f.find("onDaysPage"));
        QCOMPARE(f.form->get_repeat().days(), std::vector<int>({514}));

        f.click("addWeekDay");
        QCOMPARE(f.find<QLabel>("onDaysLabel")->text(), QString("Select the weekday and week number"));
        // The same combo box now holds the seven weekdays in place of the twelve months, so the
        // entry has to be chosen again.
        QCOMPARE(combo->count(), 7);
        combo->setCurrentIndex(combo->findText("Friday"));
        test_press_row(day_list(f, 1), test_row(day_list(f, 1), "Week 2"));
        f.click("onDoneButton");
        // The new code joins the earlier one: Friday with "Week 2" gives 5015, and 514 stays in
        // front.
        QCOMPARE(f.form->get_repeat().days(), std::vector<int>({514, 5015}));
        // Back on the list of codes, both ticked.
        QCOMPARE(day_list(f, 1)->topLevelItemCount(), 2);
        QVERIFY(day_list(f, 1)->m_ticked.contains(ZQId(514)));
        QVERIFY(day_list(f, 1)->m_ticked.contains(ZQId(5015)));
        QCoreApplication::processEvents();
        zq_save_screen(f.form.get(), "daterepeatform_days_years");
        f.click("onDoneButton");
        QCOMPARE(f.page(), f.find("summaryPage"));
        QCOMPARE(f.form->get_repeat().days(), std::vector<int>({514, 5015}));
        // One hide for opening the page, then one show for each of the three presses of Done, even
        // though the first two stay on this page.
        QCOMPARE(toolbar_signals(toolbar), QString("hide,show,show,show"));
    }

    void times_of_day_are_ticked_typed_and_added()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, &test_task_owner());
        rule.set_times({test_hm(9), test_hm(17, 30)});
        f.load(rule, &test_task_owner(), test_task_slot());
        f.press_inline("atField");
        QCOMPARE(f.page(), f.find("atPage"));
        ZQSelectListQt* list = f.find<ZQSelectListQt>("atSelectList");
        QCOMPARE(test_rows(list), QStringList({"09:00", "17:30"}));
        QCOMPARE(list->m_ticked.size(), 2);

        // Un-ticking takes the time out at once.
        test_press_row(list, test_row(list, "17:30"));
        // The row disappears together with the time, and neither waits for Done.
        QCOMPARE(f.form->get_repeat().times(), std::vector<ZQDuration>({test_hm(9)}));
        QCOMPARE(test_rows(list), QStringList({"09:00"}));

        // The same time again is kept once; a new one joins in order.
        ZQTimeSelectQt* time = f.find<ZQTimeSelectQt>("atTimeField");
        type_time(time, "09", "00", "00");
        f.click("atAddButton");
        QCOMPARE(test_rows(list), QStringList({"09:00"}));
        // Add empties the field even when the time was already in the list.
        QVERIFY(!time->date().is_valid());
        type_time(time, "07", "15", "00");
        f.click("atAddButton");
        QCOMPARE(test_rows(list), QStringList({"07:15", "09:00"}));

        // Typed but not added: Done takes it.
        type_time(time, "09", "30", "00");
        f.click("atDoneButton");
        // The times are kept in order of the day, whichever way they came in: 07:15 was added
        // after 09:00 and still comes first.
        QCOMPARE(f.form->get_repeat().times(), std::vector<ZQDuration>({test_hm(7, 15), test_hm(9), test_hm(9, 30)}));
        QCOMPARE(f.page(), f.find("summaryPage"));
        QCOMPARE(f.text("atField"), QString("07:15, 09:00, 09:30"));
    }

    void a_set_date_drops_work_day_and_offset_rules()
    {
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::NotRepeating, &test_task_owner());
        // The rule starts with a date, a work day rule and an offset of two hours, so the zeros
        // checked later show that adding a date cleared the last two.
        rule.set_dates({test_day(2027, 1, 8, 17)});
        rule.set_work_rule(1, -1);
        rule.set_offset_duration(ZQDuration(7200));
        f.load(rule, &test_task_owner(), test_task_slot());
        f.press_inline("onField");
        QCOMPARE(f.find<QLabel>("onDaysLabel")->text(), QString("Use '+' to add extra dates for the repeat"));
        QVERIFY(!f.find("addMonthDay")->isVisibleTo(f.form.get()));
        // Set up before the click on the add button, which is what opens the picker.
        zq_when_modal_shown<ZQDateTimeSelectQt>([](ZQDateTimeSelectQt* picker) {
            picker->calendar()->setSelectedDate(QDate(2027, 2, 5));
            QTest::mouseClick(zq_bar_button(picker, "Ok"), Qt::LeftButton);
        });
        f.click("onAddButton");
        QTRY_COMPARE(int(f.form->get_repeat().dates().size()), 2);
        const ZQDateRepeat& edited = f.form->get_repeat();
        QCOMPARE(edited.dates().back().format("%D"), test_day(2027, 2, 5).format("%D"));
        QCOMPARE(edited.work_code(), 0);
        QCOMPARE(edited.offset_code(), 0);
        QCOMPARE(day_list(f, 1)->topLevelItemCount(), 2);
        QCOMPARE(day_list(f, 1)->m_ticked.size(), 2);

        // Un-ticking one and Done keeps the other.
        test_press_row(day_list(f, 1), day_list(f, 1)->topLevelItem(0));
        f.click("onDoneButton");
        QCOMPARE(int(f.form->get_repeat().dates().size()), 1);
        QCOMPARE(f.form->get_repeat().dates().front().format("%D"), test_day(2027, 2, 5).format("%D"));
    }

    void work_day_rule_codes_data()
    {
        // The code holds the rule and the calendar together. The default calendar gives the plain
        // numbers 1, 2 and 3. Office gives 17 for the next work day, 10 + 7, and -7 for work days
        // only. Weekends, which is 12 in the set_work_rule call of the test, gives 1000000000 + 12
        // for the period.
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("calendar");
        QTest::addColumn<int>("code");
        const QString def = "<Default> (Own Work Time)";
        QTest::newRow("any day") << "workdayAnyRadio" << def << 0;
        // "Any day" has no use for a calendar, so the code is 0 with or without one selected.
        QTest::newRow("any day, no calendar") << "workdayAnyRadio" << "" << 0;
        QTest::newRow("next, default") << "workdayNextRadio" << def << 1;
        // With no calendar selected the code is the same as for the default one.
        QTest::newRow("next, no calendar") << "workdayNextRadio" << "" << 1;
        QTest::newRow("next, office") << "workdayNextRadio" << "Office" << 17;
        QTest::newRow("only, default") << "workdayFixedRadio" << def << 2;
        QTest::newRow("only, office") << "workdayFixedRadio" << "Office" << -7;
        QTest::newRow("period, default") << "workdayDuringRadio" << def << 3;
        QTest::newRow("period, weekends") << "workdayDuringRadio" << "Weekends" << 1000000012;
    }
    void work_day_rule_codes()
    {
        QFETCH(QString, radio);
        QFETCH(QString, calendar);
        QFETCH(int, code);
        TestRepeatForm f;
        ZQDateRepeat rule = test_rule(ZQDateRepeat::Days, &test_task_owner());
        // Any earlier rule is replaced.
        rule.set_work_rule(3, 12);
        f.load(rule, &test_task_owner(), test_task_slot());
        f.press_inline("forField");
        QCOMPARE(f.page(), f.find("workdaysPage"));
        ZQTreeWidgetQt* list = f.find<ZQTreeWidgetQt>("timeTypeList");
        QCOMPARE(test_rows(list), QStringList({"<Default> (Own Work Time)", "Office", "Weekends"}));
        // The page must first show the loaded rule, the period with Weekends, before the row's
        // choices are made.
        QVERIFY(f.find<QRadioButton>("workdayDuringRadio")->isChecked());
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().first()->text(0), QString("Weekends"));

        // The calendar is chosen before the radio button because choosing a calendar can tick a
        // rule by itself. The button pressed last decides, and it leaves the selected calendar in
        // place.
        if (calendar.isEmpty())
            list->clearSelection();
        else
            test_press_row(list, test_row(list, calendar));
        f.find<QRadioButton>(qPrintable(radio))->click();
        f.click("workDoneButton");
        QCOMPARE(f.form->get_repeat().work_code(), code);
        QCOMPARE(f.page(), f.find("summaryPage"));
    }

    void choosing_a_calendar_implies_a_work_day_rule_data()
    {
        // Starting from "any day", pressing a calendar ticks a rule that depends on the owner:
        // work days only for an appointment, the next work day for a task.
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("radio");
        QTest::newRow("appointment") << "appointment" << "workdayFixedRadio";
        QTest::newRow("task") << "task" << "workdayNextRadio";
    }
    void choosing_a_calendar_implies_a_work_day_rule()
    {
        QFETCH(QString, owner);
        QFETCH(QString, radio);
        TestRepeatForm f;
        const ZQRepeatConfig* o = test_owner(owner);
        f.load(test_rule(ZQDateRepeat::Weeks, o), o, test_task_slot());
        f.press_inline("forField");
        QVERIFY(f.find<QRadioButton>("workdayAnyRadio")->isChecked());
        // No calendar is selected at first, so the rule ticked below can only come from pressing
        // Office.
        QCOMPARE(f.find<ZQTreeWidgetQt>("timeTypeList")->selectedItems().size(), 0);
        test_press_row(f.find<ZQTreeWidgetQt>("timeTypeList"),
                       test_row(f.find<ZQTreeWidgetQt>("timeTypeList"), "Office"));
        QVERIFY(f.find<QRadioButton>(qPrintable(radio))->isChecked());
        QCoreApplication::processEvents();
        if (owner == "task")
            zq_save_screen(f.form.get(), "daterepeatform_workdays");
        f.click("workDoneButton");
        // The radio button was never pressed, so these codes show that Done writes the implied
        // rule together with Office.
        QCOMPARE(f.form->get_repeat().work_code(), owner == "task" ? 17 : -7);
        QCOMPARE(f.text("forField"), owner == "task" ? QString("Next Office day.") : QString("Only on Office days."));
    }
};

QTEST_MAIN(TestDateRepeatPagesQt)
#include "tst_daterepeatpagesqt.moc"
