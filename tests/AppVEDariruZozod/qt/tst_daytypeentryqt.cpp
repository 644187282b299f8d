/*
 * Drives the dialog that edits one time slice of a day type, through its fields and buttons, and
 * checks what ends up in the DayType behind it. A test that runs the dialog registers a step with
 * when_entry_shown and then calls open_dialog, which returns after the step has closed the dialog.
 * The step types, clicks and copies field texts into locals, and the comparisons follow the call.
 * Where Ok is expected to raise a message box, answer_box has to be armed before the click. Two
 * tests build the dialog directly instead and look at it without running it.
 */
#include "tests/AppVEDariruZozod/qt/DayTypeDialogTest.h"
#include "tests/support/ZQTestSupport.h"
#include "AppVEDariruZozod/qt/DayTypeEntryQt.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "AppVEDariruZozod/zuvor/DayType.h"

#include <QtTest/QtTest>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The step runs once the entry dialog has done its opening fill: typing
// before it would be written over.
void when_entry_shown(std::function<void(DayTypeEntryQt*)> step)
{
    // A failing QVERIFY returns from this lambda only: the step is then skipped, while the test
    // function itself goes on to its own comparisons.
    zq_when_modal_shown<DayTypeEntryQt>([step](DayTypeEntryQt* d) {
        QVERIFY(zq_dialog_settled(d));
        step(d);
    });
}

// A single day type with one slice, 09:00-12:00 of Work, at index 0. The day is not put into a
// calendar, so a test sees just what the dialog does to it.
struct EntryFixture
{
    EntryFixture() : t(false)
    {
        work = t.time_type("Work");
        admin = t.time_type("Admin");
        day.set_name("Weekday");
        // Slice times are seconds since midnight: 9 * 3600 is 32400, shown as 09:00.
        ZQ_EXPECT_OK(day.add_entry(new DayTypeEntry(9 * 3600, 12 * 3600, work->id(), "morning")));
    }
    // As the first member it is built before the day and destroyed after it. The two time type
    // pointers below are borrowed from it and not deleted here.
    ScreenTestZuvor t;
    TimeType* work = nullptr;
    TimeType* admin = nullptr;
    DayType day;
};

// Lists the slices in stored order, so a comparison checks the sorting as well as the contents.
// With a type id of 5 the fixture's slice reads "09:00-12:00 5 morning".
QStringList slices(const DayType& day)
{
    QStringList out;
    for (int i = 0; i < day.entry_count(); ++i) {
        const DayTypeEntry* e = day.get_entry(i);
        out << QString("%1-%2 %3 %4")
                   .arg(qs(DayTypeEntry::time_text(e->start())), qs(DayTypeEntry::time_text(e->end())))
                   .arg(e->time_type())
                   .arg(qs(e->comment()));
    }
    return out;
}

} // namespace

class TestDayTypeEntryQt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { start_calendar_dialog_tests("tst_daytypeentryqt"); }

    void form_has_the_named_parts()
    {
        EntryFixture f;
        DayTypeEntryQt dialog(&f.t.zuvor, &f.day, -1, nullptr);
        QCOMPARE(dialog.objectName(), QString("DayTypeEntryQt"));
        QCOMPARE(dialog.windowTitle(), QString("Day Type Entry"));
        for (const char* name : {"commentField", "startField", "endField"})
            QVERIFY2(dialog.findChild<ZQLineEditQt*>(name), name);
        ZQComboBoxQt* combo = dialog.findChild<ZQComboBoxQt*>("timeTypeCombo");
        QVERIFY(combo);
        QCOMPARE(combo->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(dialog.findChild<QWidget*>("startField")->toolTip(), QString("The time of day this entry starts."));
        // The dialog is not shown here, and isVisible is false for the children of a hidden
        // window. isVisibleTo asks whether the box would show once the dialog does.
        QVERIFY(!dialog.findChild<QWidget*>("mButtonBox")->isVisibleTo(&dialog));
        QVERIFY(zq_button_texts(&dialog).contains("Ok") && zq_button_texts(&dialog).contains("Cancel"));
        std::ostringstream dump;
        dialog.dump(dump, 0);
        QVERIFY(qs(dump.str()).startsWith("DayTypeEntryQt"));
        QVERIFY(qs(dump.str()).contains("Base Class"));
    }

    // Index -1 asks for a new slice. Both of its times start at second 0, so start equals end and
    // an untouched new slice is refused.
    void a_new_slice_shows_midnight_twice_and_cannot_be_kept()
    {
        EntryFixture f;
        QString start, end, type;
        BoxSeen box;
        when_entry_shown([&](DayTypeEntryQt* d) {
            start = field_text(d, "startField");
            end = field_text(d, "endField");
            type = d->findChild<ZQComboBoxQt*>("timeTypeCombo")->currentText();
            // Armed before the Ok click because that click brings up the message box. The inner
            // step then cancels the dialog, which is still open after the refusal; without it
            // open_dialog would not return.
            answer_box<DayTypeEntryQt>(box, [](DayTypeEntryQt* d2) { click_bar_button(d2, "Cancel"); });
            click_bar_button(d, "Ok");
        });
        // Cancelling gives ZQErrC_ok too, so the return code does not tell Ok from Cancel. The
        // unchanged slice list below does.
        QCOMPARE(DayTypeEntryQt::open_dialog(&f.t.zuvor, &f.day, -1, nullptr), ZQErrC_ok);
        QCOMPARE(start, QString("00:00"));
        QCOMPARE(end, QString("00:00"));
        QCOMPARE(type, QString("Admin"));
        QCOMPARE(box.title, QString("Time Range"));
        QCOMPARE(box.message, QString("The start time is equal to or after the end time."));
        QCOMPARE(slices(f.day), QStringList{QString("09:00-12:00 %1 morning").arg(f.work->id())});
    }

    void times_out_of_order_are_refused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("shownStart");
        QTest::addColumn<QString>("shownEnd");
        QTest::newRow("reversed") << "17:00" << "9:00" << "17:00" << "09:00";
        // 0:00 is read as second 0 of the same day and not as its end, so 8:00 (28800) lies after
        // it and the range counts as reversed.
        QTest::newRow("end at midnight") << "8:00" << "0:00" << "08:00" << "00:00";
        QTest::newRow("equal") << "10:15" << "10:15" << "10:15" << "10:15";
    }
    void times_out_of_order_are_refused()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, shownStart);
        QFETCH(QString, shownEnd);
        EntryFixture f;
        BoxSeen box;
        QString afterStart, afterEnd;
        when_entry_shown([&](DayTypeEntryQt* d) {
            type_into(d, "startField", start);
            type_into(d, "endField", end);
            // Read after the refusal: the fields then hold the times as parsed and formatted
            // again, so a typed "9:00" has become "09:00" although nothing was stored.
            answer_box<DayTypeEntryQt>(box, [&](DayTypeEntryQt* d2) {
                afterStart = field_text(d2, "startField");
                afterEnd = field_text(d2, "endField");
                click_bar_button(d2, "Cancel");
            });
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeEntryQt::open_dialog(&f.t.zuvor, &f.day, -1, nullptr), ZQErrC_ok);
        QCOMPARE(box.title, QString("Time Range"));
        QCOMPARE(afterStart, shownStart);
        QCOMPARE(afterEnd, shownEnd);
        QCOMPARE(f.day.entry_count(), 1);
    }

    void an_unreadable_time_is_refused_and_the_dialog_stays()
    {
        EntryFixture f;
        BoxSeen box;
        bool stillOpen = false;
        when_entry_shown([&](DayTypeEntryQt* d) {
            type_into(d, "startField", "soonish");
            type_into(d, "endField", "17:00");
            answer_box<DayTypeEntryQt>(box, [&](DayTypeEntryQt* d2) {
                // Text that cannot be parsed stays as it was typed, unlike a readable time in the
                // wrong order, so the user can correct it.
                stillOpen = field_text(d2, "startField") == "soonish";
                click_bar_button(d2, "Cancel");
            });
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeEntryQt::open_dialog(&f.t.zuvor, &f.day, -1, nullptr), ZQErrC_ok);
        QCOMPARE(box.title, QString("Invalid Time"));
        QVERIFY(box.message.contains("soonish"));
        QVERIFY(stillOpen);
        QCOMPARE(f.day.entry_count(), 1);
    }

    void seconds_show_only_when_set_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("shown");
        // 32430 seconds has a remainder of 30 and shows as 09:00:30. The next row, 32460, is a
        // whole minute and shows as 09:01.
        QTest::newRow("with seconds") << 9 * 3600 + 30 << "09:00:30";
        QTest::newRow("whole minute") << 9 * 3600 + 60 << "09:01";
    }
    void seconds_show_only_when_set()
    {
        QFETCH(int, start);
        QFETCH(QString, shown);
        EntryFixture f;
        f.day.get_entry(0)->set_start(start);
        DayTypeEntryQt dialog(&f.t.zuvor, &f.day, 0, nullptr);
        // The dialog is not run here, so its fields are filled by this direct call. Index 0
        // selects the existing slice.
        dialog.do_update_display();
        QCOMPARE(field_text(&dialog, "startField"), shown);
        QCOMPARE(field_text(&dialog, "endField"), QString("12:00"));
        QCOMPARE(field_text(&dialog, "commentField"), QString("morning"));
    }

    void a_gone_time_type_becomes_the_first_by_name()
    {
        EntryFixture f;
        // No time type has this id, so the combo has nothing to match and falls back to its first
        // name, Admin. Ok then writes that type into the slice although the user chose nothing.
        f.day.get_entry(0)->set_time_type(9999);
        QString shown;
        when_entry_shown([&](DayTypeEntryQt* d) {
            shown = d->findChild<ZQComboBoxQt*>("timeTypeCombo")->currentText();
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeEntryQt::open_dialog(&f.t.zuvor, &f.day, 0, nullptr), ZQErrC_ok);
        QCOMPARE(shown, QString("Admin"));
        QCOMPARE(f.day.get_entry(0)->time_type(), f.admin->id());
    }

    void ok_adds_in_start_order_and_edits_in_place()
    {
        EntryFixture f;
        when_entry_shown([&](DayTypeEntryQt* d) {
            type_into(d, "commentField", "early");
            type_into(d, "startField", "7:00");
            type_into(d, "endField", "8:30");
            ZQComboBoxQt* combo = d->findChild<ZQComboBoxQt*>("timeTypeCombo");
            // A new slice starts on Admin, so Work has to be picked. findText gives -1 for a
            // missing name, which would clear the combo.
            combo->setCurrentIndex(combo->findText("Work"));
            save_screen(d, "daytypeentry");
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeEntryQt::open_dialog(&f.t.zuvor, &f.day, -1, nullptr), ZQErrC_ok);
        const int w = f.work->id();
        QCOMPARE(slices(f.day),
                 (QStringList{QString("07:00-08:30 %1 early").arg(w), QString("09:00-12:00 %1 morning").arg(w)}));
        // The new 07:00 slice went in front, so "morning" is now at index 1. Moving its start to
        // 6:00 sorts it to the front again, and the result overlaps 07:00-08:30: this dialog
        // accepts overlapping slices.
        when_entry_shown([&](DayTypeEntryQt* d) {
            type_into(d, "startField", "6:00");
            click_bar_button(d, "Ok");
        });
        QCOMPARE(DayTypeEntryQt::open_dialog(&f.t.zuvor, &f.day, 1, nullptr), ZQErrC_ok);
        QCOMPARE(slices(f.day),
                 (QStringList{QString("06:00-12:00 %1 morning").arg(w), QString("07:00-08:30 %1 early").arg(w)}));
    }

    void cancel_leaves_the_day_type_alone()
    {
        EntryFixture f;
        when_entry_shown([&](DayTypeEntryQt* d) {
            type_into(d, "startField", "10:00");
            // Escape has to count as Cancel: the typed 10:00 is dropped and the stored start stays
            // at 09:00.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QCOMPARE(DayTypeEntryQt::open_dialog(&f.t.zuvor, &f.day, 0, nullptr), ZQErrC_ok);
        QCOMPARE(slices(f.day), QStringList{QString("09:00-12:00 %1 morning").arg(f.work->id())});
    }
};

// Supplies main with a QApplication and runs the private slots. A slot ending in _data fills the
// rows for the slot of the same name, which then runs once for each row.
QTEST_MAIN(TestDayTypeEntryQt)
#include "tst_daytypeentryqt.moc"
