/*
 * Checks the defaults of a prayer type, its stored form in the short and the long format, its list
 * of shortcut ids, its change stamps, and when a review or reminder applies. Most tests start from
 * stored_type, set members, and then compare either the getters or the whole written record.
 * Stamps are read through last_update, where a real change must raise the number and a call
 * without effect must leave it. The clock is renewed before each test, which matters because the
 * review test moves it.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"

#include <QtTest/QtTest>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Writes a value with its stream operator, so the older record below can hold dates and durations
// in the text form that their own classes produce.
template <class V>
std::string key(const V& value)
{
    std::ostringstream s;
    s << value;
    return s.str();
}

// A type with an id, so that its changes stamp.
std::unique_ptr<ZQDPrayerType> stored_type()
{
    std::unique_ptr<ZQDPrayerType> t(new ZQDPrayerType());
    t->set_id(3, at(2027, 1, 1), true);
    return t;
}

} // namespace

class TestPrayerType : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init() { m_clock.emplace(at(2027, 3, 10, 14, 30)); }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void reset_type_writes_name_schedule_and_base_only()
    {
        std::unique_ptr<ZQDPrayerType> t = stored_type();
        t->set_name("Family");
        t->set_review_count(2);
        t->add_shortcut(4);
        t->schedule_for_edit().set_urgency(2.0);
        // reset brings the members back to their defaults but keeps the id, which is still 3
        // afterwards.
        t->reset(false);
        QCOMPARE(t->id(), 3);
        QCOMPARE(t->prayer_count(), 5);
        QCOMPARE(t->max_score(), 20.0);
        QCOMPARE(t->pray_per_day(), 1);
        QVERIFY(!t->focus());
        QVERIFY(t->shortcuts().empty());
        // 100000 seconds are more than the 86400 of a day, so this default is no time of day and
        // stands for no reminder.
        QCOMPARE(t->reminder(), ZQDuration(100000));

        const std::string text = record(*t, 15);
        const std::string head = "{ZQDPrayerType\n!n!\n@s\n{ZQDPrayerSchedule\n!u!5\n}\n";
        QVERIFY2(text.compare(0, head.size(), head) == 0, text.c_str());
        std::istringstream rest(text.substr(head.size()));
        std::string line;
        int baseLines = 0;
        while (std::getline(rest, line) && line != "}") {
            QVERIFY2(line.compare(0, 3, "!D+") == 0, line.c_str());
            ++baseLines;
        }
        // Without this count the loop would also pass when no base line is written at all.
        QVERIFY(baseLines > 0);
    }

    void round_trip_in_short_keys()
    {
        std::unique_ptr<ZQDPrayerType> t = stored_type();
        t->set_name("Missions");
        t->schedule_for_edit().set_urgency(3.5);
        t->set_review_count(2);
        t->mark_reviewed();
        // Zero differs from the default of 5, so it has to be written. If it were left out as an
        // empty value, it would read back as 5.
        t->set_prayer_count(0);
        t->set_max_score(30.0);
        t->set_pray_per_day(-2);
        t->set_focus(true);
        // The ids go in as 8 and then 6, out of numerical order, so a list that was sorted on the
        // way would be noticed.
        t->add_shortcut(8);
        t->add_shortcut(6);
        t->set_reminder(ZQDuration(8 * 3600));
        const std::string text = record(*t, 15);
        for (const char* tag : {"n", "rc", "lr", "pc", "ms", "pp", "fc", "sc", "rm", "D+I"})
            QVERIFY2(has_tag(text, tag), tag);
        QVERIFY(text.find("\n@s\n") != std::string::npos);

        std::unique_ptr<ZQDPrayerType> back = read_record<ZQDPrayerType>(text, 15);
        QVERIFY(back);
        QCOMPARE(back->name(), std::string("Missions"));
        QCOMPARE(back->schedule().urgency(), 3.5);
        QCOMPARE(back->review_count(), 2);
        // mark_reviewed took the time of the test clock, so after reading the date still equals
        // the present moment.
        QCOMPARE(back->last_review(), date_now());
        QCOMPARE(back->prayer_count(), 0);
        QCOMPARE(back->max_score(), 30.0);
        QCOMPARE(back->pray_per_day(), -2);
        QVERIFY(back->focus());
        QCOMPARE(back->shortcuts(), std::vector<int>({8, 6}));
        QCOMPARE(back->reminder(), ZQDuration(8 * 3600));
        QCOMPARE(back->id(), 3);
        QCOMPARE(back->retained_entries().count(), 0);
        // The second writing must match to the letter, which also covers entries without a getter
        // check above.
        QCOMPARE(record(*back, 15), text);
    }

    // Older files: long keys, no selection count and no focus, and the types'
    // container tag "T" becomes "z".
    void older_file_reads_long_keys()
    {
        // Each shortcut id has an entry of its own under a repeated key, and the order of the
        // entries is the order of the list. The base keys here begin with ZQDBObject+.
        const std::string text = "{PrayerType\n!Name!Friends\n@schedule\n{PrayerSchedule\n!urgency!3\n}\n"
                                 "!reviewCount!1\n!lastReview!" + key(at(2027, 2, 1, 9)) + "\n!prayerCount!7\n"
                                 "!maxScore!12.5\n!shortcut!21\n!shortcut!22\n!reminder!" + key(ZQDuration(3600)) +
                                 "\n!ZQDBObject+I!12\n!ZQDBObject+C!T\n}\n";
        ZQDPrayerType t;
        // Both members have no entry in format 9. They are set beforehand so that the values 1 and
        // false below can come only from the reader and not from the new object.
        t.set_pray_per_day(4);
        t.set_focus(true);
        QCOMPARE(zq_read_object_text(text, t, 9), ZQErrC_ok);
        QCOMPARE(t.name(), std::string("Friends"));
        QCOMPARE(t.schedule().urgency(), 3.0);
        QCOMPARE(t.review_count(), 1);
        QCOMPARE(t.last_review(), at(2027, 2, 1, 9));
        QCOMPARE(t.prayer_count(), 7);
        QCOMPARE(t.max_score(), 12.5);
        QCOMPARE(t.pray_per_day(), 1);
        QVERIFY(!t.focus());
        QCOMPARE(t.shortcuts(), std::vector<int>({21, 22}));
        QCOMPARE(t.reminder(), ZQDuration(3600));
        QCOMPARE(t.id(), 12);
        QCOMPARE(t.container_tag(), std::string("z"));
        QCOMPARE(t.retained_entries().count(), 0);

        // What it writes now reads back the same.
        std::unique_ptr<ZQDPrayerType> back = read_record<ZQDPrayerType>(record(t, 15), 15);
        QVERIFY(back);
        // The older record is now written in format 15 and read again; equal texts show that
        // nothing changes in the move to the short keys.
        QCOMPARE(record(*back, 15), record(t, 15));
    }

    void missing_entries_read_as_defaults()
    {
        ZQDPrayerType t;
        // The members get values away from the defaults first, as the reader must put the defaults
        // back for entries that are absent.
        t.set_name("Old");
        t.set_prayer_count(1);
        t.set_max_score(2.0);
        t.add_shortcut(5);
        t.set_reminder(ZQDuration(60));
        t.schedule_for_edit().set_urgency(1.0);
        QCOMPARE(zq_read_object_text("{ZQDPrayerType\n}\n", t, 15), ZQErrC_ok);
        QCOMPARE(t.schedule().urgency(), 5.0);
        QCOMPARE(t.name(), std::string());
        QCOMPARE(t.prayer_count(), 5);
        QCOMPARE(t.max_score(), 20.0);
        QVERIFY(t.shortcuts().empty());
        QCOMPARE(t.reminder(), ZQDuration(100000));
    }

    void shortcut_list_changes_stamp_only_when_they_change()
    {
        std::unique_ptr<ZQDPrayerType> t = stored_type();
        std::int64_t stamp = t->last_update();
        t->add_shortcut(5);
        QVERIFY(t->last_update() > stamp);
        stamp = t->last_update();
        // A second add of the same id is ignored: the list stays at one entry and the stamp does
        // not move. Removing the absent id 9 further down is just as quiet.
        t->add_shortcut(5);
        QCOMPARE(t->last_update(), stamp);
        QCOMPARE(t->shortcuts(), std::vector<int>({5}));
        t->remove_shortcut(9);
        QCOMPARE(t->last_update(), stamp);

        // A list read with a repeat loses every copy at once.
        std::unique_ptr<ZQDPrayerType> twice =
            read_record<ZQDPrayerType>("{ZQDPrayerType\n!sc!5\n!sc!6\n!sc!5\n!D+I!4\n}\n", 15);
        QVERIFY(twice);
        // Reading keeps the repeat, while add_shortcut would refuse it. So remove_shortcut cannot
        // stop at the first match: from 5, 6, 5 it has to leave only 6.
        QCOMPARE(twice->shortcuts(), std::vector<int>({5, 6, 5}));
        stamp = twice->last_update();
        twice->remove_shortcut(5);
        QCOMPARE(twice->shortcuts(), std::vector<int>({6}));
        QVERIFY(twice->last_update() > stamp);
    }

    void renumbering_keeps_the_order()
    {
        std::unique_ptr<ZQDPrayerType> t = stored_type();
        for (int id : {4, 7, 9})
            t->add_shortcut(id);
        // The new id takes the place of the old one, so 4, 7, 9 becomes 4, 12, 9. An id that is
        // not in the list changes nothing and still gives ok.
        QCOMPARE(t->replace_id(7, 12), ZQErrC_ok);
        QCOMPARE(t->shortcuts(), std::vector<int>({4, 12, 9}));
        QCOMPARE(t->replace_id(30, 31), ZQErrC_ok);
        QCOMPARE(t->shortcuts(), std::vector<int>({4, 12, 9}));
    }

    void setters_stamp_only_on_a_change()
    {
        using Step = std::pair<const char*, std::function<void(ZQDPrayerType&)>>;
        // The values must differ from the defaults, for example 8 prayers against 5 and a score of
        // 25 against 20, or the first call would have nothing to stamp.
        const std::vector<Step> steps = {
            {"name", [](ZQDPrayerType& t) { t.set_name("Church"); }},
            {"review count", [](ZQDPrayerType& t) { t.set_review_count(3); }},
            {"prayer count", [](ZQDPrayerType& t) { t.set_prayer_count(8); }},
            {"maximum score", [](ZQDPrayerType& t) { t.set_max_score(25.0); }},
            {"prayers per selection", [](ZQDPrayerType& t) { t.set_pray_per_day(2); }},
            {"focus", [](ZQDPrayerType& t) { t.set_focus(true); }},
            {"reminder", [](ZQDPrayerType& t) { t.set_reminder(ZQDuration(7 * 3600)); }},
        };
        for (const Step& step : steps) {
            // The stamp depends on the id that stored_type sets, so a plain new type would not do
            // here.
            std::unique_ptr<ZQDPrayerType> t = stored_type();
            const std::int64_t start = t->last_update();
            step.second(*t);
            QVERIFY2(t->last_update() > start, step.first);
            const std::int64_t changed = t->last_update();
            step.second(*t);
            QVERIFY2(t->last_update() == changed, step.first);
        }

        // A stored NaN equals nothing: setting it again still counts as a change.
        std::unique_ptr<ZQDPrayerType> t = stored_type();
        t->set_max_score(std::nan(""));
        const std::int64_t first = t->last_update();
        t->set_max_score(std::nan(""));
        QVERIFY(t->last_update() > first);
        // A usual score must be able to replace the NaN. A setter that looked for a change with
        // less-than and greater-than would find neither true and keep the NaN for good.
        t->set_max_score(20.0);
        QCOMPARE(t->max_score(), 20.0);

        const std::int64_t before = t->last_update();
        // The stamp rises through the call alone, although the returned schedule is not touched.
        t->schedule_for_edit();
        QVERIFY(t->last_update() > before);
    }

    void review_due_data()
    {
        QTest::addColumn<int>("reviewCount");
        QTest::addColumn<int>("reviewedDaysAgo"); // -1: never
        QTest::addColumn<bool>("due");
        // A count of 0 turns reviews off, so even a type that was never reviewed is not due.
        QTest::newRow("no reviews") << 0 << -1 << false;
        QTest::newRow("never reviewed") << 2 << -1 << true;
        // The review lies at 00:05 and the question at 23:50, 23 hours and 45 minutes later. It is
        // not due yet, so a count of 2 does not mean two reviews within a day.
        QTest::newRow("reviewed today") << 2 << 0 << false;
        // From 9 March 00:05 to 10 March 23:50 a new day has begun, and the review is due again.
        QTest::newRow("reviewed yesterday") << 2 << 1 << true;
    }
    void review_due()
    {
        QFETCH(int, reviewCount);
        QFETCH(int, reviewedDaysAgo);
        QFETCH(bool, due);
        ZQDPrayerType t;
        t.set_review_count(reviewCount);
        // For -1 mark_reviewed is not called, which leaves the type without a review date.
        if (reviewedDaysAgo >= 0) {
            // Reviewed early in the day; asked late in the day.
            m_clock->set(at(2027, 3, 10 - reviewedDaysAgo, 0, 5));
            t.mark_reviewed();
        }
        // The clock has to move on to the evening after the review is marked, since both
        // mark_reviewed and review_due go by the present time.
        m_clock->set(at(2027, 3, 10, 23, 50));
        QCOMPARE(t.review_due(), due);
    }

    void reminder_is_a_time_of_day()
    {
        ZQDPrayerType t;
        QVERIFY(t.reminder() >= ZQDuration(86400)); // no reminder
        t.set_reminder(ZQDuration(8 * 3600));
        // A reminder is counted from the start of the day: 8 * 3600 = 28800 seconds after midnight
        // is 08:00.
        QCOMPARE(date_start_of_day(date_now()) + t.reminder(), at(2027, 3, 10, 8));
        QVERIFY(has_tag(record(t, 15), "rm"));
        // The default of no reminder leaves no entry, so a record without rm reads back as no
        // reminder.
        QVERIFY(!has_tag(record(ZQDPrayerType(), 15), "rm"));
    }

    void create_copies_types_and_refuses_other_classes()
    {
        std::unique_ptr<ZQDPrayerType> t = stored_type();
        t->set_name("Work");
        t->add_shortcut(11);
        t->set_focus(true);
        // The change sits inside the nested schedule, so the comparison of records below also
        // shows that the copy takes the schedule along.
        t->schedule_for_edit().set_decrement(0.5);
        ZQObject* made = nullptr;
        QCOMPARE(ZQDPrayerType::create(&made, t.get()), ZQErrC_ok);
        std::unique_ptr<ZQObject> owned(made);
        ZQDPrayerType* copy = dynamic_cast<ZQDPrayerType*>(made);
        QVERIFY(copy);
        QCOMPARE(record(*copy, 15), record(*t, 15));

        ZQErrorCapture capture;
        // An object of another class must end in an error and not in a half-made copy, so the call
        // runs inside a wrapper that returns the code.
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDPrayerType::create(&none, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQDPrayerType failed.") != std::string::npos);

        std::ostringstream dump;
        t->dump(dump, 0);
        // The dump starts with the class name without its ZQD prefix. The name has ten letters and
        // the line break makes eleven characters.
        QCOMPARE(dump.str().substr(0, 11), std::string("PrayerType\n"));
    }
};

QTEST_GUILESS_MAIN(TestPrayerType)
#include "tst_prayertype.moc"
