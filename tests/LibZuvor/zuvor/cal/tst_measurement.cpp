/*
 * Checks the ZQDMeasurement record, which joins a target id, a value and a time slot, on loose
 * objects without a database. Much of the care goes to the text form: the time stands in a t line
 * of its own in old versions and in the entry's part from version 10 on, so reading and writing
 * are tried on both sides of that change. Other tests watch the integer stamp, the time order used
 * for sorting, and create. One test clock serves the whole class and is set to noon before each
 * run.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"

#include <QtTest/QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// The record's lines that belong to neither the entry part nor the stored-object part.
QStringList member_lines(const std::string& text)
{
    QStringList kept;
    // What D+ holds depends on the version: the entry's time as D+T in version 15, the container
    // tag as D+C in the version 3 block below. All three prefixes are dropped, so one filter
    // serves both forms.
    for (const QString& l : qs(text).split('\n', Qt::SkipEmptyParts))
        if (!l.startsWith("!D+") && !l.startsWith("!d+") && !l.startsWith("!ZQDBObject+") && l != "}")
            kept << l;
    return kept;
}

std::unique_ptr<ZQDMeasurement> stored_measurement(int id = 50)
{
    std::unique_ptr<ZQDMeasurement> m(new ZQDMeasurement());
    m->set_id(id, date_now(), true);
    return m;
}

} // namespace

class TestMeasurement : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    // The optional is filled here and emptied in cleanupTestCase, so the clock exists only while
    // the tests run; init uses it and relies on this having come first.
    void initTestCase() { m_clock.emplace(ZuvorTestSeconds); }
    void cleanupTestCase() { m_clock.reset(); }
    void init() { m_clock->set(at(2024, 2, 10, 12)); }
    void cleanup() { ZQError::instance()->clear(); }

    void target_and_value_are_always_written_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("defaults") << -1 << 0.0 << "0";
        QTest::newRow("six digits") << 4 << 72.3456789 << "72.3457";
        // Six significant digits are not enough for seven: 1234567 is written as 1.23457e+06,
        // which stands for 1234570.
        QTest::newRow("large") << 180 << 1234567.0 << "1.23457e+06";
        QTest::newRow("negative") << 2 << -0.5 << "-0.5";
    }
    void target_and_value_are_always_written()
    {
        QFETCH(int, target);
        QFETCH(double, value);
        QFETCH(QString, text);
        ZQDMeasurement m;
        m.set_target_id(target);
        m.set_value(value);
        QCOMPARE(member_lines(record(m, 15)),
                 QStringList({"{ZQDMeasurement", "!i!" + QString::number(target), "!v!" + text}));
        // Version 3 adds the time as a third member line. No slot was set, so it is end of time;
        // the version 15 record above has no such member line.
        QCOMPARE(member_lines(record(m, 3)),
                 QStringList({"{ZQDMeasurement", "!i!" + QString::number(target), "!v!" + text,
                              qs("!t!" + stored_text(ZQDate::END_OF_TIME))}));
    }

    void current_form_round_trip()
    {
        ZQDMeasurement m;
        m.set_target_id(7);
        m.set_value(72.5);
        const ZQDate when = at(2024, 2, 10, 7, 30);
        m.set_time_slot(ZQDateSlot(when));
        const std::string text = record(m, 15);
        QVERIFY(!has_tag(text, "t"));
        QVERIFY(has_tag(text, "D+T"));
        // The entry's own stored-object part stands under "d".
        QVERIFY2(has_tag(text, "d+MT"), text.c_str());
        std::unique_ptr<ZQDMeasurement> back = read_record<ZQDMeasurement>(text, 15);
        QVERIFY(back);
        QCOMPARE(back->target_id(), 7);
        QCOMPARE(back->value(), 72.5);
        QVERIFY(back->time_slot() == ZQDateSlot(when));
        QCOMPARE(back->kind_letter(), 'M');
        QCOMPARE(back->entry_count(), 0);
        QCOMPARE(qs(record(*back, 15)), qs(text));
    }

    // Before version 10 the moment was one date of its own; later it is only the entry's.
    void where_the_time_is_read_from_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<QString>("tag");
        const QString t = qs(stored_text(at(2024, 1, 5, 8)));
        // The two texts are not interchangeable: the old t line takes a plain date, the entry's
        // D+T line a date slot.
        const QString slot = qs(stored_text(ZQDateSlot(at(2024, 1, 5, 8))));
        QTest::newRow("version 3 with t") << "{Measurement\n!i!4\n!v!70.5\n!t!" + t + "\n!D+C!E\n}\n" << 3 << true
                                          << "v";
        QTest::newRow("long keys") << "{ZQDMeasurement\n!targetId!4\n!value!70.5\n!time!" + t +
                                          "\n!ZQDBObject+C!E\n}\n"
                                   << 0 << true << "v";
        // From version 10 a t line no longer sets the time, so it stays at end of time. The
        // container tag E is also kept, where the older rows turn it into v.
        QTest::newRow("version 10 ignores t") << "{ZQDMeasurement\n!i!4\n!v!70.5\n!t!" + t + "\n!d+C!E\n}\n" << 10
                                              << false << "E";
        QTest::newRow("version 11 entry time") << "{ZQDMeasurement\n!i!4\n!v!70.5\n!D+T!" + slot + "\n}\n" << 11
                                               << true << "";
    }
    void where_the_time_is_read_from()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        QFETCH(bool, timed);
        QFETCH(QString, tag);
        std::unique_ptr<ZQDMeasurement> m = read_record<ZQDMeasurement>(text.toStdString(), version);
        QVERIFY(m);
        QCOMPARE(m->target_id(), 4);
        QCOMPARE(m->value(), 70.5);
        const ZQDateSlot expected = timed ? ZQDateSlot(at(2024, 1, 5, 8)) : ZQDateSlot(ZQDate::END_OF_TIME);
        QVERIFY2(m->time_slot() == expected, stored_text(m->time_slot()).c_str());
        QCOMPARE(qs(m->container_tag()), tag);
        // A "t" of the current form is no member's and is kept as read.
        QCOMPARE(m->entry_count(), version >= 10 && text.contains("!t!") ? 1 : 0);
    }

    void old_block_without_a_time_keeps_the_start_as_both_ends()
    {
        ZQDMeasurement m;
        m.set_time_slot(ZQDateSlot(at(2024, 1, 5, 8), at(2024, 1, 5, 9), true));
        // Reads into the object set up above instead of a new one. The block has no t line, so the
        // start already held is used for both ends: 8:00 to 9:00 becomes 8:00 to 8:00.
        QCOMPARE(zq_read_object_text("{ZQDMeasurement\n!i!4\n!v!1\n}\n", m, 3), ZQErrC_ok);
        QVERIFY(m.time_slot() == ZQDateSlot(at(2024, 1, 5, 8)));
        QCOMPARE(m.target_id(), 4);
    }

    void target_id_always_stamps_and_value_only_a_change()
    {
        std::unique_ptr<ZQDMeasurement> m = stored_measurement();
        m->set_target_id(3);
        m->set_value(80);
        std::int64_t stamp = m->last_update();
        // The id is 3 already, yet this stamps again; set_value with an equal 80 does not. Callers
        // that want no mark have to set the suppression first.
        m->set_target_id(3);
        QVERIFY(m->last_update() > stamp);

        stamp = m->last_update();
        m->set_suppress_mark(true);
        m->set_value(80);
        QCOMPARE(m->last_update(), stamp);
        QVERIFY(!m->suppress_mark());
        m->set_value(80.5);
        QVERIFY(m->last_update() > stamp);

        // A suppressed mark is skipped once, and the flag is gone after the setter.
        stamp = m->last_update();
        m->set_suppress_mark(true);
        m->set_target_id(3);
        QCOMPARE(m->last_update(), stamp);
        QVERIFY(!m->suppress_mark());

        const double nan = std::numeric_limits<double>::quiet_NaN();
        m->set_value(nan);
        stamp = m->last_update();
        // NaN is unequal to itself, so setting it again counts as a change and stamps, unlike an
        // equal ordinary number.
        m->set_value(nan);
        QVERIFY(m->last_update() > stamp);
        QVERIFY(std::isnan(m->value()));
    }

    // A changed target is stamped, so that the session file holds it.
    void replace_id_stamps_only_a_changed_target()
    {
        std::unique_ptr<ZQDMeasurement> m = stored_measurement();
        m->set_target_id(12);
        const std::int64_t stamp = m->last_update();
        QCOMPARE(m->replace_id(11, 30), ZQErrC_ok);
        QCOMPARE(m->target_id(), 12);
        QCOMPARE(m->last_update(), stamp);
        QCOMPARE(m->replace_id(12, 30), ZQErrC_ok);
        QCOMPARE(m->target_id(), 30);
        QVERIFY(m->last_update() > stamp);
    }

    void time_order_data()
    {
        QTest::addColumn<QDateTime>("aStart");
        QTest::addColumn<QDateTime>("aEnd");
        QTest::addColumn<QDateTime>("bStart");
        QTest::addColumn<QDateTime>("bEnd");
        // Both directions are listed because 0 only says not after: it comes back for equal slots
        // and for an earlier one alike.
        QTest::addColumn<int>("aAfterB");
        QTest::addColumn<int>("bAfterA");
        const QDateTime seven(QDate(2024, 2, 10), QTime(7, 0), Qt::UTC);
        const QDateTime eight(QDate(2024, 2, 10), QTime(8, 0), Qt::UTC);
        const QDateTime nine(QDate(2024, 2, 10), QTime(9, 0), Qt::UTC);
        QTest::newRow("equal slots") << seven << seven << seven << seven << 0 << 0;
        // The start decides alone when it differs: a runs from 8:00 and b from 7:00, so a is after
        // b although b ends later, at 9:00.
        QTest::newRow("later start") << eight << eight << seven << nine << 1 << 0;
        QTest::newRow("same start, later end") << seven << nine << seven << eight << 1 << 0;
    }
    void time_order()
    {
        QFETCH(QDateTime, aStart);
        QFETCH(QDateTime, aEnd);
        QFETCH(QDateTime, bStart);
        QFETCH(QDateTime, bEnd);
        QFETCH(int, aAfterB);
        QFETCH(int, bAfterA);
        // QtTest stores QDateTime columns without further registration; this turns them into the
        // dates of the record, down to the minute, and drops the seconds.
        auto date_of = [](const QDateTime& d) {
            return at(d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute());
        };
        ZQDMeasurement a, b;
        a.set_time_slot(ZQDateSlot(date_of(aStart), date_of(aEnd), false));
        b.set_time_slot(ZQDateSlot(date_of(bStart), date_of(bEnd), false));
        QCOMPARE(ZQDMeasurement::time_after(&a, &b), aAfterB);
        QCOMPARE(ZQDMeasurement::time_after(&b, &a), bAfterA);
    }

    void lists_sort_in_ascending_time()
    {
        ZQDMeasurement first, second, third;
        first.set_time_slot(ZQDateSlot(at(2024, 1, 1, 7)));
        second.set_time_slot(ZQDateSlot(at(2024, 1, 2, 7)));
        third.set_time_slot(ZQDateSlot(at(2024, 1, 3, 7)));
        ZQPtrArray<ZQDMeasurement> list;
        // Set before the first add: the three measurements live on the stack and must not be
        // deleted by the array.
        list.set_manage_deletion(false);
        list.add(&third);
        list.add(&first);
        list.add(&second);
        // Returning 1 for the later one makes time_after sort in ascending order; it is a template
        // here, so the element type is named.
        QCOMPARE(list.sort(&ZQDMeasurement::time_after<ZQDMeasurement>), ZQErrC_ok);
        QCOMPARE(list.get(0), &first);
        QCOMPARE(list.get(1), &second);
        QCOMPARE(list.get(2), &third);
    }

    void create_copies_measurements_and_refuses_other_classes()
    {
        ZQObject* made = nullptr;
        QCOMPARE(ZQDMeasurement::create(&made, nullptr), ZQErrC_ok);
        std::unique_ptr<ZQObject> fresh(made);
        ZQDMeasurement* typed = dynamic_cast<ZQDMeasurement*>(made);
        QVERIFY(typed);
        QCOMPARE(typed->target_id(), -1);
        QCOMPARE(typed->value(), 0.0);

        std::unique_ptr<ZQDMeasurement> source = stored_measurement(61);
        source->set_target_id(5);
        source->set_value(64.2);
        source->set_time_slot(ZQDateSlot(at(2024, 2, 1, 6)));
        ZQObject* copy = nullptr;
        QCOMPARE(ZQDMeasurement::create(&copy, static_cast<ZQDBObject*>(source.get())), ZQErrC_ok);
        std::unique_ptr<ZQObject> ownedCopy(copy);
        // typed moves on to the copy; the first object still belongs to fresh.
        typed = dynamic_cast<ZQDMeasurement*>(copy);
        QVERIFY(typed);
        QCOMPARE(typed->id(), 61);
        QCOMPARE(qs(record(*typed, 15)), qs(record(*source, 15)));

        ZQErrorCapture capture;
        OtherObject wrong;
        ZQObject* none = nullptr;
        // The wrong class is refused by a thrown error and not by a return code, and the pointer
        // stays null, so nothing has to be freed.
        QCOMPARE(zq_caught_code([&] { ZQDMeasurement::create(&none, &wrong); }) % 100000, ZQErrC_DynamicCast);
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDMeasurement failed.") != std::string::npos);
    }
};

QTEST_GUILESS_MAIN(TestMeasurement)
#include "tst_measurement.moc"
