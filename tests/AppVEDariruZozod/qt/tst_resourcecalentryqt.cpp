/*
 * Drives the calendar entry dialog through real mouse and key events and checks what it leaves in
 * a ResourceCalendar. A test builds an EventFixture, registers a step, and then calls open_dialog,
 * which runs the dialog until that step closes it. The step therefore has to be registered first,
 * and values it captures by reference are compared only after open_dialog returns. The calendar is
 * read back through events(), which turns each entry into one line of text. Steps that meet a
 * second window, such as the date picker or a message box, register the follow-up before the click
 * that leads to it.
 */
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/screen/ZQDateInputTest.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateSlot.h"
#include "AppVEDariruZozod/qt/ResourceCalEntryQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QTableView>
#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// A calendar with two day types and two events, 1-3 June and 20 June.
struct EventFixture
{
    // Without day types both ids stay -1, so the two events are stored with day type -1. The
    // events are added in either case.
    explicit EventFixture(bool withDayTypes = true) : t(false)
    {
        // Has to run before the add_event calls below, which read holidayId. The ids are read only
        // after add_day_type has succeeded.
        if (withDayTypes) {
            DayType* holiday = new DayType;
            holiday->set_name("Public Holiday");
            ZQ_EXPECT_OK(calendar.add_day_type(holiday));
            DayType* half = new DayType;
            half->set_name("Half Day");
            ZQ_EXPECT_OK(calendar.add_day_type(half));
            holidayId = holiday->id();
            halfId = half->id();
        }
        add_event(day2026(6, 1), day2026(6, 3), "leave");
        add_event(day2026(6, 20), day2026(6, 20), "fair");
    }
    // Gives the event whatever holidayId holds at the time of the call; the dates are stored as
    // passed, at midnight, which tells these events apart from ones saved from typed dates.
    void add_event(const ZQDate& from, const ZQDate& to, const std::string& comment)
    {
        ResourceCalEntry* e = new ResourceCalEntry;
        e->set_date(ZQDateSlot(from, to, true));
        e->set_day_type(holidayId);
        e->set_comment(comment);
        QCOMPARE(calendar.add_entry(e), ZQErrC_ok);
    }
    ScreenTestZuvor t;
    ResourceCalendar calendar;
    // -1 doubles as "no day type" in the events text, for example "... -1 0123456 ".
    int holidayId = -1;
    int halfId = -1;
};

// Gives an invalid date a readable word, so a failed comparison shows which end was missing.
QString text_of(const ZQDate& date)
{
    return date.is_valid() ? qs(date.utc_text()) : QString("unset");
}

// Each event as "start..end type weekdays comment", weekdays as digits 0 (Sunday) to 6.
QStringList events(const ResourceCalendar& calendar)
{
    QStringList out;
    for (int i = 0; i < calendar.entry_count(); ++i) {
        const ResourceCalEntry* e = calendar.get_entry(i);
        QString days;
        // An event on all days gives "0123456"; with Saturday and Sunday cleared it gives "12345".
        for (int d = 0; d < kWeekDays; ++d)
            if (e->applies_on(d))
                days += QString::number(d);
        // The comment goes in last, together with the days, in one arg call. A percent marker
        // inside the comment is then not taken for a place still to be filled.
        out << QString("%1..%2 %3 %4 %5")
                   .arg(text_of(e->date().start()), text_of(e->date().end()))
                   .arg(e->day_type())
                   .arg(days, qs(e->comment()));
    }
    return out;
}

// Gives null when no line edit has that object name; the callers use the result directly, so a
// renamed field shows up as a crash in the test.
ZQLineEditQt* field(QWidget* dialog, const char* name)
{
    return dialog->findChild<ZQLineEditQt*>(name);
}

// Clicks the tick column of the weekday's row.
void click_tick(ResourceCalEntryQt* dialog, int row)
{
    ZQTreeWidgetQt* list = dialog->findChild<ZQTreeWidgetQt*>("applicableList");
    QTreeWidgetItem* item = list->topLevelItem(row);
    QVERIFY(item);
    // visualItemRect answers in viewport coordinates, so the row is scrolled into view before its
    // rectangle is taken. Otherwise the click could fall outside the visible part.
    list->scrollToItem(item);
    const QRect rowRect = list->visualItemRect(item);
    // Middle of column 0, taken from the header, while the height comes from the row. Clicking
    // elsewhere in the row would miss the tick.
    const int x = list->header()->sectionViewportPosition(0) + list->header()->sectionSize(0) / 2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(x, rowRect.center().y()));
}

// Runs the step once the dialog shows and has made the redraw it makes a
// moment after opening; a step typing or picking before that redraw would
// see its input overwritten, which a loaded machine makes likely.
void when_open(std::function<void(ResourceCalEntryQt*)> step)
{
    // The step is captured by value because it runs later, after when_open itself has returned.
    zq_when_modal_shown<ResourceCalEntryQt>([step](ResourceCalEntryQt* d) {
        // Waits up to ten seconds while events keep being handled. On a timeout the macro leaves
        // the lambda, and the step is not run.
        QTRY_VERIFY_WITH_TIMEOUT(!d->opening_pending(), 10000);
        step(d);
    });
}

// Opens the field's picker, moves its day by the keys' count of days and takes it.
void pick_days_later(ResourceCalEntryQt* dialog, const char* fieldName, int days,
                     std::function<void(ResourceCalEntryQt*)> then)
{
    // Registered before the browse button is clicked, at the end of this function. Both days and
    // then are copied, so the callback does not depend on the caller's variables for them.
    zq_when_modal_shown<ZQDateTimeSelectQt>([days, then](ZQDateTimeSelectQt* picker) {
        QTableView* view = picker->calendar()->findChild<QTableView*>();
        QVERIFY(view);
        // The keys go to the table inside the calendar widget, which is the part that moves the
        // selected day.
        view->setFocus();
        for (int i = 0; i < days; ++i)
            QTest::keyClick(view, Qt::Key_Right);
        // Waits for the entry dialog to be the modal window again. It must be set up before Ok
        // closes the picker, or the return could be missed.
        zq_when_modal_shown<ResourceCalEntryQt>(then);
        QTest::mouseClick(zq_picker_button(picker, "Ok"), Qt::LeftButton);
    });
    QPushButton* browse = field(dialog, fieldName)->icon_button();
    QVERIFY(browse);
    QTest::mouseClick(browse, Qt::LeftButton);
}

} // namespace

class TestResourceCalEntryQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_resourcecalentryqt"); }

    void form_has_the_named_parts()
    {
        EventFixture f;
        // Built on the stack and not opened, so this test looks only at the construction: names,
        // icons, tips and buttons.
        ResourceCalEntryQt dialog(&f.t.zuvor, &f.calendar, 0, nullptr);
        QCOMPARE(dialog.objectName(), QString("ResourceCalEntryQt"));
        QCOMPARE(dialog.windowTitle(), QString("Calendar Entry"));
        QVERIFY(!dialog.windowIcon().isNull());
        QVERIFY(!dialog.windowIcon().pixmap(16, 16).isNull());
        QCOMPARE(field(&dialog, "startField")->toolTip(), QString("The start date of the calendar event."));
        QVERIFY(field(&dialog, "startField")->icon_button());
        QVERIFY(field(&dialog, "endField")->icon_button());
        // StrongFocus takes focus by Tab and by click but not by the wheel.
        QCOMPARE(dialog.findChild<ZQComboBoxQt*>("dayTypeCombo")->focusPolicy(), Qt::StrongFocus);
        ZQTreeWidgetQt* list = dialog.findChild<ZQTreeWidgetQt*>("applicableList");
        QVERIFY(list);
        QCOMPARE(list->mode(), 2);
        QCOMPARE(list->mode_column(), 0);
        QCOMPARE(list->headerItem()->text(1), QString("Day"));
        QCOMPARE(zq_button_texts(&dialog), (QStringList{"Cancel", "Ok"}));
        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("ResourceCalEntryQt"));
        QVERIFY(qs(dump.str()).contains("Base Class"));
    }

    void an_edited_event_shows_its_fields()
    {
        EventFixture f;
        // Changed before the dialog is made, so that the values checked below differ from those a
        // new event starts with.
        f.calendar.get_entry(0)->set_day_type(f.halfId);
        f.calendar.get_entry(0)->set_applies_on(3, false);
        ResourceCalEntryQt dialog(&f.t.zuvor, &f.calendar, 0, nullptr);
        // Called by hand because the dialog is not opened here; it fills the fields from the
        // event.
        QCOMPARE(dialog.do_update_display(), ZQErrC_ok);
        QCOMPARE(field(&dialog, "startField")->text(), qs(day2026(6, 1).format("%D")));
        QCOMPARE(field(&dialog, "endField")->text(), qs(day2026(6, 3).format("%D")));
        QCOMPARE(field(&dialog, "commentField")->text(), QString("leave"));
        ZQComboBoxQt* combo = dialog.findChild<ZQComboBoxQt*>("dayTypeCombo");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->currentText(), QString("Half Day"));
        ZQTreeWidgetQt* list = dialog.findChild<ZQTreeWidgetQt*>("applicableList");
        // Ids in the tick list are weekday numbers: 3 was cleared above, and its neighbour 2 shows
        // that only that one day is affected.
        QCOMPARE(list->m_ticked.contains_id(3), false);
        QCOMPARE(list->m_ticked.contains_id(2), true);
    }

    void a_new_event_ticks_every_weekday_sunday_first()
    {
        EventFixture f;
        QStringList days;
        int ticked = 0;
        QString type;
        when_open([&](ResourceCalEntryQt* d) {
            ZQTreeWidgetQt* list = d->findChild<ZQTreeWidgetQt*>("applicableList");
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                days << list->topLevelItem(i)->text(1);
            // Counts the ticks by weekday id, whereas the loop above reads names by row. Together
            // they cover both the order and the ticks.
            for (int i = 0; i < kWeekDays; ++i)
                ticked += list->m_ticked.contains_id(i) ? 1 : 0;
            type = d->findChild<ZQComboBoxQt*>("dayTypeCombo")->currentText();
            QCOMPARE(field(d, "startField")->text(), QString());
            click_bar_button(d, "Cancel");
        });
        // Index -1 asks for a new event. Cancelling also returns ZQErrC_ok, so the status does not
        // tell whether anything was stored.
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, -1, nullptr), ZQErrC_ok);
        QCOMPARE(days, (QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));
        QCOMPARE(ticked, 7);
        // Public Holiday was added first, yet a new event starts on Half Day. The Down key in
        // ok_adds_in_start_order_and_replaces_in_place relies on this.
        QCOMPARE(type, QString("Half Day"));
    }

    // A typed date alone takes the clock's time of day (12:00 here); a picked one is midnight.
    void ok_stores_the_dates_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("stored");
        // "%D" gives the date without a time, in the same form the dialog shows and reads.
        const QString d5 = qs(day2026(6, 5).format("%D"));
        const QString d8 = qs(day2026(6, 8).format("%D"));
        QTest::newRow("empty end becomes the start") << d5 << "" << "2026-06-05 12:00:00..2026-06-05 12:00:00";
        QTest::newRow("reversed dates are swapped") << d8 << d5 << "2026-06-05 12:00:00..2026-06-08 12:00:00";
        QTest::newRow("in order") << d5 << d8 << "2026-06-05 12:00:00..2026-06-08 12:00:00";
    }
    void ok_stores_the_dates()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, stored);
        EventFixture f;
        when_open([&](ResourceCalEntryQt* d) {
            type_into(d, "startField", start);
            type_into(d, "endField", end);
            click_bar_button(d, "Ok");
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, -1, nullptr), ZQErrC_ok);
        const QStringList got = events(f.calendar);
        QCOMPARE(got.size(), 3);
        // The new event starts on 5 June, between those of 1 and 20 June, so it lands at index 1.
        // The added space makes the match cover the whole end time.
        QVERIFY2(got.at(1).startsWith(stored + " "), qPrintable(got.join(" | ")));
    }

    void ok_adds_in_start_order_and_replaces_in_place()
    {
        EventFixture f;
        when_open([&](ResourceCalEntryQt* d) {
            type_into(d, "commentField", "course");
            type_into(d, "startField", qs(day2026(6, 10).format("%D")));
            type_into(d, "endField", qs(day2026(6, 12).format("%D")));
            ZQComboBoxQt* combo = d->findChild<ZQComboBoxQt*>("dayTypeCombo");
            combo->setFocus();
            // Moves from Half Day to Public Holiday, which is why the stored line carries
            // holidayId.
            QTest::keyClick(combo, Qt::Key_Down);
            save_screen(d, "resourcecalentry");
            click_bar_button(d, "Ok");
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, -1, nullptr), ZQErrC_ok);
        const QString h = QString::number(f.holidayId);
        // The fixture's own events keep midnight and the typed one has 12:00, so the list also
        // shows that adding leaves the neighbours alone.
        const QStringList three{"2026-06-01 00:00:00..2026-06-03 00:00:00 " + h + " 0123456 leave",
                                "2026-06-10 12:00:00..2026-06-12 12:00:00 " + h + " 0123456 course",
                                "2026-06-20 00:00:00..2026-06-20 00:00:00 " + h + " 0123456 fair"};
        QCOMPARE(events(f.calendar), three);

        // Edited in place: a later start does not move it past the next event.
        when_open([&](ResourceCalEntryQt* d) {
            type_into(d, "startField", qs(day2026(6, 25).format("%D")));
            type_into(d, "endField", qs(day2026(6, 26).format("%D")));
            click_bar_button(d, "Ok");
        });
        // Index 0 edits the "leave" event. Its new start, 25 June, is later than "fair" on 20
        // June, yet it must still be found at index 0.
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, 0, nullptr), ZQErrC_ok);
        const QStringList edited = events(f.calendar);
        QCOMPARE(edited.at(0), QString("2026-06-25 12:00:00..2026-06-26 12:00:00 " + h + " 0123456 leave"));
        QCOMPARE(edited.mid(1), three.mid(1));
    }

    void unticked_weekend_clears_weekdays_6_and_0()
    {
        EventFixture f;
        when_open([&](ResourceCalEntryQt* d) {
            // Rows run from Sunday, so row 6 is Saturday and row 0 is Sunday, the same numbers as
            // the weekdays.
            click_tick(d, 6);
            click_tick(d, 0);
            click_bar_button(d, "Ok");
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, 1, nullptr), ZQErrC_ok);
        // The dates were not touched, but their time went from 00:00 to 12:00: the fields show
        // only the date, and Ok reads them back as typed dates.
        QCOMPARE(events(f.calendar).at(1),
                 QString("2026-06-20 12:00:00..2026-06-20 12:00:00 %1 12345 fair").arg(f.holidayId));
    }

    // Both rows start on 1 June and pick three days later, 4 June. An end on 3 June moves by the
    // same three days to 6 June; an end on 1 June becomes 4 June.
    void picking_a_start_moves_the_end_data()
    {
        QTest::addColumn<int>("endDay");
        QTest::addColumn<int>("shownEndDay");
        // 1-3 June picked three days later keeps its three days.
        QTest::newRow("keeps its length") << 3 << 6;
        // An end not after the old start only follows the new start.
        QTest::newRow("end before the new start") << 1 << 4;
    }
    void picking_a_start_moves_the_end()
    {
        QFETCH(int, endDay);
        QFETCH(int, shownEndDay);
        EventFixture f;
        // Replaces the fixture's 1-3 June so that each row sets its own end.
        f.calendar.get_entry(0)->set_date(ZQDateSlot(day2026(6, 1), day2026(6, endDay), true));
        QString start, end;
        when_open([&](ResourceCalEntryQt* d) {
            pick_days_later(d, "startField", 3, [&](ResourceCalEntryQt* d2) {
                start = field(d2, "startField")->text();
                end = field(d2, "endField")->text();
                save_screen(d2, "resourcecalentry_browsed");
                click_bar_button(d2, "Ok");
            });
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, 0, nullptr), ZQErrC_ok);
        QCOMPARE(start, qs(day2026(6, 4).format("%D %T")));
        // Makes sure the picked start really shows a time after the date.
        QVERIFY2(start.contains(' '), qPrintable(start));
        // The end was moved by the dialog and not picked, so it shows no time. That is why it is
        // stored at 12:00 below while the start is at 00:00.
        QCOMPARE(end, qs(day2026(6, shownEndDay).format("%D")));
        // The day is padded to two digits, so 6 becomes "06" as in the stored text.
        QVERIFY(events(f.calendar).at(0).startsWith(
            QString("2026-06-04 00:00:00..2026-06-%1 12:00:00 ").arg(shownEndDay, 2, 10, QChar('0'))));
    }

    void picking_an_end_shows_date_and_time()
    {
        EventFixture f;
        QString end;
        when_open([&](ResourceCalEntryQt* d) {
            pick_days_later(d, "endField", 2, [&](ResourceCalEntryQt* d2) {
                end = field(d2, "endField")->text();
                click_bar_button(d2, "Ok");
            });
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, 0, nullptr), ZQErrC_ok);
        // 3 June plus two days is 5 June, shown with its time. The start was not picked, so it is
        // saved from its date alone, at 12:00.
        QCOMPARE(end, qs(day2026(6, 5).format("%D %T")));
        QVERIFY(events(f.calendar).at(0).startsWith("2026-06-01 12:00:00..2026-06-05 00:00:00 "));
    }

    void cancel_after_browsing_leaves_the_calendar()
    {
        EventFixture f;
        const QStringList before = events(f.calendar);
        bool browsed = false;
        when_open([&](ResourceCalEntryQt* d) {
            type_into(d, "commentField", "changed");
            pick_days_later(d, "startField", 5, [&](ResourceCalEntryQt* d2) {
                // After the picker closes, the dialog's own event already holds 6 June and the
                // typed comment, while the calendar must still hold neither.
                browsed = d2->event().date().start() == day2026(6, 6) && d2->event().comment() == "changed";
                QTest::keyClick(d2, Qt::Key_Escape);
            });
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, 0, nullptr), ZQErrC_ok);
        // Without this check the test would also pass if the picker had not come back to the
        // dialog.
        QVERIFY(browsed);
        QCOMPARE(events(f.calendar), before);
    }

    void without_day_types_the_event_keeps_none()
    {
        EventFixture f(false);
        // Starts at -1 so that the expected 0 can only come from the step.
        int count = -1;
        when_open([&](ResourceCalEntryQt* d) {
            count = d->findChild<ZQComboBoxQt*>("dayTypeCombo")->count();
            type_into(d, "startField", qs(day2026(6, 9).format("%D")));
            click_bar_button(d, "Ok");
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, -1, nullptr), ZQErrC_ok);
        QCOMPARE(count, 0);
        // The end was left empty and becomes the start. The trailing space is the separator before
        // an empty comment.
        QCOMPARE(events(f.calendar).at(1), QString("2026-06-09 12:00:00..2026-06-09 12:00:00 -1 0123456 "));
    }

    // The two unreadable rows pair the bad text with a good date, so the message must name the
    // right field. The last row leaves both empty and expects the start to be reported.
    void an_unreadable_date_is_refused_and_the_dialog_stays_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        const QString d5 = qs(day2026(6, 5).format("%D"));
        QTest::newRow("start") << "someday" << d5 << "The start date \"someday\" is not a date.";
        QTest::newRow("end") << d5 << "whenever" << "The end date \"whenever\" is not a date.";
        QTest::newRow("empty start") << "" << "" << "The event needs a start date.";
    }
    void an_unreadable_date_is_refused_and_the_dialog_stays()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        EventFixture f;
        const QStringList before = events(f.calendar);
        BoxSeen box;
        QString kept;
        when_open([&](ResourceCalEntryQt* d) {
            type_into(d, "startField", start);
            type_into(d, "endField", end);
            // Set up before Ok is clicked below, since that click brings up the box. The inner
            // step runs once the entry dialog is back.
            answer_box<ResourceCalEntryQt>(box, [&](ResourceCalEntryQt* d2) {
                kept = field(d2, "startField")->text() + "|" + field(d2, "endField")->text();
                click_bar_button(d2, "Cancel");
            });
            click_bar_button(d, "Ok");
        });
        QCOMPARE(ResourceCalEntryQt::open_dialog(&f.t.zuvor, &f.calendar, 0, nullptr), ZQErrC_ok);
        QCOMPARE(box.count, 1);
        QCOMPARE(box.title, QString("Invalid Date"));
        QCOMPARE(box.message, message);
        // The refused text stays as it was typed, so the user can correct it.
        QCOMPARE(kept, start + "|" + end);
        QCOMPARE(events(f.calendar), before);
    }
};

// The .moc include below it is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestResourceCalEntryQt)
#include "tst_resourcecalentryqt.moc"
