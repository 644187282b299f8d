/*
 * Exercises the ZQDMeal record, first as a loose object and later inside a real zuvor. The loose
 * tests write it with record, compare the member lines and read it back, in the current and older
 * key forms, and watch its integer stamp to see which calls count as a change. The later ones add
 * slots and targets to a database, look up kind names through it, and save and reopen it. m_start
 * is shared by the tests: it supplies the clock, set to noon before each run, and the paths of the
 * databases.
 */
#include "tests/LibZuvor/zuvor/cal/CalTestZuvor.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDMeal.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// The record's lines without those of the stored-object part under the prefix.
QStringList member_lines(const std::string& text, const QString& basePrefix)
{
    QStringList kept;
    // The plus sign belongs to the test: with prefix D a line such as !D+MT! is dropped. The
    // closing brace goes too, while the opening class line stays and is compared with the members.
    for (const QString& l : qs(text).split('\n', Qt::SkipEmptyParts))
        if (!l.startsWith("!" + basePrefix + "+") && l != "}")
            kept << l;
    return kept;
}

std::unique_ptr<ZQDMeal> stored_meal(int id = 30)
{
    std::unique_ptr<ZQDMeal> m(new ZQDMeal());
    m->set_id(id, date_now(), true);
    return m;
}

void fill(ZQDMeal& m)
{
    m.set_name("Lunch");
    // 12:30 is 45000 seconds and the reminder's 13:00 is 46800; the expected records below spell
    // the same moments as these sums.
    m.set_time(ZQDuration(12 * 3600 + 30 * 60));
    m.set_reminder(ZQDuration(13 * 3600));
    m.set_measurement_id(ZQDMeal::MealSlot);
    m.set_check(true);
    m.set_time_now(true);
    m.set_category("Mains");
    // Two values have similar names: this sets the date returned by last_update_date, while
    // last_update() is the integer stamp the tests compare before and after a call.
    m.set_last_update(at(2024, 2, 9, 23, 59, 59));
}

// Calls one setter by its table name, with the value the slot already holds or with a different
// one. For the flags, change != flag does both: with check at true, change false passes true again
// and change true passes false. An unknown name fails the test, though QFAIL returns only from
// this helper.
void call_setter(ZQDMeal& m, const QString& setter, bool change)
{
    if (setter == "name")
        m.set_name(change ? m.name() + "x" : m.name());
    else if (setter == "time")
        m.set_time(change ? m.time() + ZQDuration(60) : m.time());
    else if (setter == "reminder")
        m.set_reminder(change ? m.reminder() + ZQDuration(60) : m.reminder());
    else if (setter == "measurement id")
        m.set_measurement_id(m.measurement_id() + (change ? 1 : 0));
    else if (setter == "check")
        m.set_check(change != m.check());
    else if (setter == "time now")
        m.set_time_now(change != m.time_now());
    else if (setter == "category")
        m.set_category(change ? m.category() + "x" : m.category());
    else if (setter == "last update") {
        ZQDate when = m.last_update_date();
        if (change)
            when.add(1, 0, 0);
        m.set_last_update(when);
    } else
        QFAIL(qPrintable("No setter " + setter));
}

} // namespace

class TestMeal : public QObject
{
    Q_OBJECT
    CalTestStart m_start;

private slots:
    void initTestCase() { QVERIFY(m_start.start("tst_meal")); }
    void cleanupTestCase() { m_start.clock.reset(); }
    // Every test and row begins at the same instant, so stamps and the look ahead of is_in_future
    // do not depend on the real time or on an earlier row.
    void init() { m_start.clock->set(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    // The reminder's stored default differs from a new slot's, so a new slot writes it.
    void new_slot_writes_its_reminder_and_resolves_its_kind()
    {
        ZQDMeal m;
        QCOMPARE(m.measurement_id(), -1);
        QVERIFY(m.reminder() == ZQDuration(100000));
        QVERIFY(m.last_update_date().is_end_of_time());
        const std::string text = record(m, 15);
        // The empty name, the kind and both flags are written even at their starting values, but a
        // new slot has no lines for time, category or last date. The filled slot in
        // short_keys_round_trip has all of them.
        QCOMPARE(member_lines(text, "D"),
                 QStringList({"{ZQDMeal", "!n!", qs("!r!" + stored_text(ZQDuration(100000))), "!m!1", "!e!-1",
                              "!c!0", "!w!0"}));
        // Written as read, resolved in memory right after.
        QCOMPARE(m.measurement_id(), -2);
        QVERIFY(m.is_meal_slot());

        std::unique_ptr<ZQDMeal> back = read_record<ZQDMeal>("{ZQDMeal\n!n!Lunch\n!e!-2\n}\n", 15);
        QVERIFY(back);
        // A missing reminder line reads as zero, not as the 100000 of a new slot. Were the value
        // left out when writing, a round trip would turn 100000 into 0.
        QVERIFY(back->reminder() == ZQDuration());
        QVERIFY(back->time() == ZQDuration());
        QVERIFY(back->last_update_date().is_end_of_time());
    }

    void short_keys_round_trip()
    {
        ZQDMeal m;
        fill(m);
        const std::string text = record(m, 15);
        QCOMPARE(member_lines(text, "D"),
                 QStringList({"{ZQDMeal", "!n!Lunch", qs("!t!" + stored_text(ZQDuration(45000))),
                              qs("!r!" + stored_text(ZQDuration(46800))), "!m!1", "!e!-2", "!c!1", "!w!1",
                              "!a!Mains", qs("!l!" + stored_text(at(2024, 2, 9, 23, 59, 59)))}));
        QVERIFY(has_tag(text, "D+MT"));
        std::unique_ptr<ZQDMeal> back = read_record<ZQDMeal>(text, 15);
        QVERIFY(back);
        QCOMPARE(qs(record(*back, 15)), qs(text));
        QCOMPARE(back->category(), std::string("Mains"));
        QVERIFY(back->time_now());
        QCOMPARE(back->entry_count(), 0);
    }

    void long_keys_round_trip()
    {
        ZQDMeal m;
        fill(m);
        m.set_measurement_id(ZQDMeal::ExerciseSlot);
        const std::string text = record(m, 0);
        // Version 0 has no line for the kind, time now, category or last date, and the reminder
        // keeps its short key even among the long ones. The eating flag is 1 although the kind was
        // set to ExerciseSlot, so the slot comes back as kind -2.
        QCOMPARE(member_lines(text, "ZQDBObject"),
                 QStringList({"{ZQDMeal", "!Name!Lunch", qs("!Time!" + stored_text(ZQDuration(45000))),
                              qs("!r!" + stored_text(ZQDuration(46800))), "!Meal!1", "!Check!1"}));
        QVERIFY(has_tag(text, "ZQDBObject+MT"));
        std::unique_ptr<ZQDMeal> back = read_record<ZQDMeal>(text, 0);
        QVERIFY(back);
        QCOMPARE(back->name(), std::string("Lunch"));
        QVERIFY(back->time() == ZQDuration(45000));
        QVERIFY(back->check());
        // No kind value in this form: the eating flag decides.
        QCOMPARE(back->measurement_id(), -2);
        QVERIFY(!back->time_now());
        QCOMPARE(back->entry_count(), 0);
    }

    void kind_and_container_of_older_blocks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("kind");
        // Container tags from before version 10 are turned into m: the version 9 row has M and
        // expects m, the version 10 row has M and expects M.
        QTest::addColumn<QString>("tag");
        QTest::newRow("version 0, eating") << "{Meal\n!Name!A\n!Meal!1\n!ZQDBObject+C!M\n}\n" << 0 << -2 << "m";
        QTest::newRow("version 0, not eating") << "{Meal\n!Name!A\n!Meal!0\n!ZQDBObject+C!M\n}\n" << 0 << -3 << "m";
        QTest::newRow("no kind, eating") << "{ZQDMeal\n!n!A\n!m!1\n!D+C!M\n}\n" << 9 << -2 << "m";
        QTest::newRow("no kind, not eating") << "{ZQDMeal\n!n!A\n!m!0\n!D+C!m\n}\n" << 15 << -3 << "m";
        // Without a kind and without a flag the slot counts as eating, the same as with a flag of
        // 1.
        QTest::newRow("no kind, no flag") << "{ZQDMeal\n!n!A\n}\n" << 15 << -2 << "";
        QTest::newRow("kind wins over the flag") << "{ZQDMeal\n!n!A\n!m!1\n!e!-3\n}\n" << 15 << -3 << "";
        QTest::newRow("measured target") << "{ZQDMeal\n!n!A\n!m!0\n!e!14\n}\n" << 15 << 14 << "";
        QTest::newRow("tag kept from version 10") << "{ZQDMeal\n!n!A\n!e!-2\n!D+C!M\n}\n" << 10 << -2 << "M";
    }
    void kind_and_container_of_older_blocks()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(int, kind);
        QFETCH(QString, tag);
        std::unique_ptr<ZQDMeal> m = read_record<ZQDMeal>(text.toStdString(), version);
        QVERIFY(m);
        QCOMPARE(m->name(), std::string("A"));
        QCOMPARE(m->measurement_id(), kind);
        // The three questions split the kinds: -2 is eating, -3 exercise, and 0 or more is the id
        // of a measured target. For 14 only is_measurement_slot is true.
        QCOMPARE(m->is_meal_slot(), kind == -2);
        QCOMPARE(m->is_exercise_slot(), kind == -3);
        QCOMPARE(m->is_measurement_slot(), kind >= 0);
        QCOMPARE(qs(m->container_tag()), tag);
        QCOMPARE(m->entry_count(), 0);
    }

    void advance_last_update_data()
    {
        QTest::addColumn<QDateTime>("current"); // invalid: end of time
        QTest::addColumn<int>("given");         // 0 a real date, 1 end of time, 2 unset
        QTest::addColumn<int>("offsetDays");    // of the real date from the current one
        QTest::addColumn<bool>("moves");
        const QDateTime day(QDate(2024, 2, 8), QTime(23, 59, 59), Qt::UTC);
        QTest::newRow("never filled takes the date") << QDateTime() << 0 << 0 << true;
        QTest::newRow("equal date") << day << 0 << 0 << false;
        QTest::newRow("earlier date") << day << 0 << -1 << false;
        QTest::newRow("later date") << day << 0 << 1 << true;
        QTest::newRow("end of time replaces a real date") << day << 1 << 0 << true;
        QTest::newRow("unset replaces a real date") << day << 2 << 0 << true;
        // The date stays what it was, yet the slot is stamped: end of time counts as a move even
        // when it is already there.
        QTest::newRow("end of time again") << QDateTime() << 1 << 0 << true;
    }
    void advance_last_update()
    {
        QFETCH(QDateTime, current);
        QFETCH(int, given);
        QFETCH(int, offsetDays);
        QFETCH(bool, moves);
        std::unique_ptr<ZQDMeal> m = stored_meal();
        const ZQDate base = at(2024, 2, 8, 23, 59, 59);
        // Only whether current is valid matters here; its own value is not used, and base repeats
        // the same moment. A new day in the table has to be changed in base as well.
        if (current.isValid())
            m->set_last_update(base);
        ZQDate when = base;
        when.add(offsetDays, 0, 0);
        if (given == 1)
            when = ZQDate::END_OF_TIME;
        else if (given == 2)
            when = ZQDate::UNSET;
        const ZQDate before = m->last_update_date();
        const std::int64_t stamp = m->last_update();
        m->advance_last_update(when);
        QVERIFY(m->last_update_date() == (moves ? when : before));
        QCOMPARE(m->last_update() > stamp, moves);
    }

    void setters_mark_only_a_change_and_clear_the_suppression_data()
    {
        QTest::addColumn<QString>("setter");
        // Each name must match a branch of call_setter exactly; any other ends in its QFAIL.
        for (const char* s : {"name", "time", "reminder", "measurement id", "check", "time now", "category",
                              "last update"})
            QTest::newRow(s) << QString(s);
    }
    void setters_mark_only_a_change_and_clear_the_suppression()
    {
        QFETCH(QString, setter);
        std::unique_ptr<ZQDMeal> m = stored_meal();
        fill(*m);
        std::int64_t stamp = m->last_update();

        // The flag is set ahead of a call that changes nothing, and the setter must still clear
        // it. If it stayed, it would swallow the mark of the next real change.
        m->set_suppress_mark(true);
        call_setter(*m, setter, false);
        QVERIFY(!m->suppress_mark());
        QCOMPARE(m->last_update(), stamp);

        call_setter(*m, setter, true);
        QVERIFY(m->last_update() > stamp);

        // A suppressed mark is skipped once, and the flag is gone after the setter.
        stamp = m->last_update();
        m->set_suppress_mark(true);
        call_setter(*m, setter, true);
        QCOMPARE(m->last_update(), stamp);
        QVERIFY(!m->suppress_mark());
    }

    void is_in_future_data()
    {
        QTest::addColumn<int>("dayOffset");
        QTest::addColumn<int>("slotSeconds");
        QTest::addColumn<bool>("future");
        // Now is 12:00.
        QTest::newRow("exactly four hours ahead") << 0 << 16 * 3600 << true;
        // The limit is four hours from now and includes its edge: 16:00 counts as future at noon,
        // 15:59:59 does not.
        QTest::newRow("a second short") << 0 << 16 * 3600 - 1 << false;
        QTest::newRow("this morning") << 0 << 8 * 3600 << false;
        QTest::newRow("tomorrow morning") << 1 << 8 * 3600 << true;
        QTest::newRow("yesterday evening") << -1 << 23 * 3600 << false;
    }
    void is_in_future()
    {
        QFETCH(int, dayOffset);
        QFETCH(int, slotSeconds);
        QFETCH(bool, future);
        ZQDMeal m;
        m.set_time(ZQDuration(slotSeconds));
        // The 9:15 of this date must not count, only its day: added to a slot time of 15:59:59 it
        // would reach into the next day and turn the second row to true.
        ZQDate day = at(2024, 2, 10, 9, 15);
        day.add(dayOffset, 0, 0);
        QCOMPARE(m.is_in_future(day), future);
    }

    void slots_sort_by_time_of_day()
    {
        ZQDMeal breakfast, lunch, dinner;
        breakfast.set_time(ZQDuration(7 * 3600));
        lunch.set_time(ZQDuration(12 * 3600));
        dinner.set_time(ZQDuration(18 * 3600));
        // The slots live on the stack, so the array must not delete its elements, and that has to
        // be settled before the first add, because a filled array refuses the change.
        ZQPtrArray<ZQDMeal> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        list.add(&lunch);
        list.add(&dinner);
        list.add(&breakfast);
        QCOMPARE(list.sort(&ZQDMeal::time_after), ZQErrC_ok);
        QCOMPARE(list.get(0), &breakfast);
        QCOMPARE(list.get(1), &lunch);
        QCOMPARE(list.get(2), &dinner);
        QCOMPARE(ZQDMeal::time_after(&lunch, &lunch), 0);
    }

    void replace_id_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("oldId");
        QTest::addColumn<int>("newId");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("measured target renumbered") << 14 << 14 << 40 << 40 << true;
        QTest::newRow("another id") << 14 << 15 << 40 << 14 << false;
        // A new id of -1 stands for a deleted target. The slot keeps the old id without a stamp,
        // and slot_kind_name then finds no name for it.
        QTest::newRow("measured target deleted") << 14 << 14 << -1 << 14 << false;
        // Negative kinds are not ids: even a matching old value of -2 leaves the slot as it was.
        QTest::newRow("eating slot") << -2 << -2 << 40 << -2 << false;
    }
    void replace_id()
    {
        QFETCH(int, kind);
        QFETCH(int, oldId);
        QFETCH(int, newId);
        QFETCH(int, after);
        QFETCH(bool, stamped);
        std::unique_ptr<ZQDMeal> m = stored_meal();
        m->set_measurement_id(kind);
        const auto stamp = m->last_update();
        QCOMPARE(m->replace_id(oldId, newId), ZQErrC_ok);
        QCOMPARE(m->measurement_id(), after);
        QCOMPARE(m->last_update() > stamp, stamped);
    }

    // Through a zuvor: the holder's container takes the slots, and kinds are named by the manager.
    void kind_names_come_from_the_targets_of_the_zuvor()
    {
        ZuvorTestDb s;
        QVERIFY(s.open(m_start.path("names")));
        std::unique_ptr<ZQDBObject> t(new ZQDCalTarget());
        // The typed pointer is taken before add_object, which hands the target over to the
        // database: weight is still used after t has been reset to the next object.
        ZQDCalTarget* weight = static_cast<ZQDCalTarget*>(t.get());
        QCOMPARE(s.db->add_object(t, s.db.get(), "q", "", -1, "Add target"), ZQErrC_ok);
        weight->set_name("Weight");
        t.reset(new ZQDCalTarget());
        ZQDCalTarget* gone = static_cast<ZQDCalTarget*>(t.get());
        QCOMPARE(s.db->add_object(t, s.db.get(), "q", "", -1, "Add target"), ZQErrC_ok);
        gone->set_name("Steps");
        std::unique_ptr<ZQDBObject> o(new ZQDMeal());
        ZQDMeal* slot = static_cast<ZQDMeal*>(o.get());
        QCOMPARE(s.db->add_object(o, s.db.get(), "m", "", -1, "Add meal"), ZQErrC_ok);
        slot->set_measurement_id(weight->id());
        // Behind the two whole-day slots of the defaults.
        QCOMPARE(s.db->cal_data().meals().count(), 3);
        QCOMPARE(s.db->cal_data().meals().lookup(slot->id()), slot);

        const int goneId = gone->id();
        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, goneId), std::string("Steps"));
        QCOMPARE(s.db->delete_object(goneId, "Delete target"), ZQErrC_ok);

        ZQCalMgr& mgr = s.db->cal_mgr();
        QCOMPARE(mgr.find_target(weight->id()), weight);
        // find_target answers only for targets: the slot's id is in use in the same database but
        // yields null, like the deleted id and 9999.
        QVERIFY(!mgr.find_target(slot->id()));
        QVERIFY(!mgr.find_target(goneId));
        QVERIFY(!mgr.find_target(9999));

        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, slot->measurement_id()), std::string("Weight"));
        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, -2), std::string("Meal"));
        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, -3), std::string("Exercise"));
        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, -1), std::string());
        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, -4), std::string());
        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, goneId), std::string());
        QCOMPARE(ZQDMeal::slot_kind_name(*s.db, slot->id()), std::string());
        QCOMPARE(s.db->close(), ZQErrC_ok);
    }

    // Through the real file set: a slot and a measurement come back into the holder's containers.
    void slots_and_measurements_survive_save_and_reopen()
    {
        const std::string path = m_start.path("plan");
        // The ids leave the inner scope, the objects do not: the first database is closed and
        // destroyed before its files are opened again.
        int slotId = -1, measurementId = -1;
        {
            ZuvorTestDb s;
            QVERIFY(s.open(path));
            std::unique_ptr<ZQDBObject> o(new ZQDMeal());
            ZQDMeal* slot = static_cast<ZQDMeal*>(o.get());
            QCOMPARE(s.db->add_object(o, s.db.get(), "m", "", -1, "Add meal"), ZQErrC_ok);
            fill(*slot);
            o.reset(new ZQDMeasurement());
            ZQDMeasurement* weight = static_cast<ZQDMeasurement*>(o.get());
            QCOMPARE(s.db->add_object(o, s.db.get(), "v", "", -1, "Add measurement"), ZQErrC_ok);
            weight->set_target_id(3);
            weight->set_value(72.3456789);
            weight->set_time_slot(ZQDateSlot(at(2024, 2, 10, 7)));
            slotId = slot->id();
            measurementId = weight->id();
            QCOMPARE(s.db->write_session("Edit"), ZQErrC_ok);
            s.db->mark_modified(ZQ_HERE, true);
            QCOMPARE(s.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(s.db->close(), ZQErrC_ok);
        }
        // A second, empty database object reads the files, so what is found below can only come
        // from disk.
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        const ZQDMeal* slot = back.cal_data().meals().lookup(slotId);
        QVERIFY(slot);
        // Two whole-day default slots plus the added one; a count of 5 would mean that the
        // defaults were created again on opening.
        QCOMPARE(back.cal_data().meals().count(), 3);
        QCOMPARE(slot->name(), std::string("Lunch"));
        QCOMPARE(slot->category(), std::string("Mains"));
        QVERIFY(slot->last_update_date() == at(2024, 2, 9, 23, 59, 59));
        const ZQDMeasurement* weight = back.cal_data().measurements().lookup(measurementId);
        QVERIFY(weight);
        QCOMPARE(back.cal_data().measurements().count(), 1);
        QCOMPARE(weight->target_id(), 3);
        // The text form holds six significant digits, so 72.3456789 comes back as 72.3457 and the
        // rest is lost.
        QCOMPARE(weight->value(), 72.3457);
        QVERIFY(weight->time_slot() == ZQDateSlot(at(2024, 2, 10, 7)));
        QCOMPARE(back.close(), ZQErrC_ok);
    }

    void create_copies_slots_and_refuses_other_classes()
    {
        ZQObject* made = nullptr;
        QCOMPARE(ZQDMeal::create(&made, nullptr), ZQErrC_ok);
        std::unique_ptr<ZQObject> fresh(made);
        QVERIFY(dynamic_cast<ZQDMeal*>(made));
        QCOMPARE(dynamic_cast<ZQDMeal*>(made)->measurement_id(), -1);

        std::unique_ptr<ZQDMeal> source = stored_meal(41);
        fill(*source);
        ZQObject* copy = nullptr;
        // The source goes in as a base pointer, so create has to find out the real class by its
        // own dynamic cast.
        QCOMPARE(ZQDMeal::create(&copy, static_cast<ZQDBObject*>(source.get())), ZQErrC_ok);
        std::unique_ptr<ZQObject> ownedCopy(copy);
        ZQDMeal* typed = dynamic_cast<ZQDMeal*>(copy);
        QVERIFY(typed);
        QCOMPARE(typed->id(), 41);
        QCOMPARE(qs(record(*typed, 15)), qs(record(*source, 15)));

        ZQErrorCapture capture;
        OtherObject wrong;
        ZQObject* none = nullptr;
        QCOMPARE(zq_caught_code([&] { ZQDMeal::create(&none, &wrong); }) % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDMeal failed.") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestMeal)
#include "tst_meal.moc"
