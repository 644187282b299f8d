/*
 * Checks a prayer group object from the outside: its fresh state, its record text in both
 * directions, its update stamp and its factory. The storage tests write a group with record at
 * version 15 or start from literal record text, read it through read_group and compare the
 * getters. The tests share one clock, set up before the first of them, and the error instance is
 * cleared after each so that its state does not carry over.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQDGroup.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

std::unique_ptr<ZQDGroup> read_group(const std::string& text, int version)
{
    return read_record<ZQDGroup>(text, version);
}

} // namespace

class TestDGroup : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void initTestCase() { m_clock.emplace(ZuvorTestSeconds); }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void new_group_is_a_prayer_group()
    {
        ZQDGroup g;
        QCOMPARE(g.kind_letter(), 'D');
        QVERIFY(g.prayer_group());
        QCOMPARE(g.prayer_type(), -1);
        QVERIFY(g.use_schedule());
        QCOMPARE(g.schedule().urgency(), 5.0);
        std::ostringstream dump;
        g.dump(dump, 0);
        QCOMPARE(dump.str().substr(0, 12), std::string("PrayerGroup\n"));

        // The record names the class ZQDGroup although the dump above starts with PrayerGroup.
        // Only the pg key is expected: a new group has it on while an absent key reads as off, so
        // leaving it out would lose the value. Prayer type -1 and use_schedule true equal what
        // absent keys give, so both are omitted.
        const std::string text = record(g, 15);
        QVERIFY2(text.compare(0, 9, "{ZQDGroup") == 0, text.c_str());
        QVERIFY(has_tag(text, "pg"));
        QVERIFY(!has_tag(text, "pt"));
        QVERIFY(!has_tag(text, "us"));
        std::unique_ptr<ZQDGroup> back = read_group(text, 15);
        QVERIFY(back);
        QVERIFY(back->prayer_group());
        QCOMPARE(back->prayer_type(), -1);
        QVERIFY(back->use_schedule());
    }

    // An absent key gives the stored default, not the value of a new group.
    void stored_defaults_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("prayerGroup");
        QTest::addColumn<bool>("useSchedule");
        QTest::addColumn<int>("prayerType");
        QTest::newRow("bare") << "{ZQDGroup\n!D+s!Friends\n}\n" << false << true << -1;
        QTest::newRow("all set") << "{ZQDGroup\n!pg!1\n!pt!4\n!us!0\n}\n" << true << false << 4;
    }
    void stored_defaults()
    {
        QFETCH(QString, record);
        QFETCH(bool, prayerGroup);
        QFETCH(bool, useSchedule);
        QFETCH(int, prayerType);
        std::unique_ptr<ZQDGroup> g = read_group(record.toStdString(), 15);
        QVERIFY(g);
        QCOMPARE(g->prayer_group(), prayerGroup);
        QCOMPARE(g->use_schedule(), useSchedule);
        QCOMPARE(g->prayer_type(), prayerType);
    }

    void full_round_trip()
    {
        // The flag and the prayer type are set away from their stored defaults, because a default
        // value writes no key and the has_tag checks would then fail.
        ZQDGroup g;
        g.set_summary("Home group");
        g.set_use_schedule(false);
        g.set_prayer_type(3);
        g.set_email({4, 5});
        g.edit_schedule().set_urgency(2.5);
        g.edit_schedule().set_decrement(0.5);
        const std::string text = record(g, 15);
        QVERIFY(has_tag(text, "us"));
        QVERIFY(has_tag(text, "pt"));
        // The schedule is stored as a nested block opened by its own @sc line, not as a key and
        // value pair.
        QVERIFY(text.find("\n@sc\n") != std::string::npos);
        std::unique_ptr<ZQDGroup> back = read_group(text, 15);
        QVERIFY(back);
        QCOMPARE(back->summary(), std::string("Home group"));
        QVERIFY(!back->use_schedule());
        QCOMPARE(back->prayer_type(), 3);
        QCOMPARE(back->email(), std::vector<int>({4, 5}));
        QCOMPARE(back->schedule().urgency(), 2.5);
        QCOMPARE(back->schedule().decrement(), 0.5);
        // Writing the copy again must give identical text, which also covers written fields that
        // have no comparison of their own above.
        QCOMPARE(record(*back, 15), text);
    }

    void older_record_reads_into_the_group_container()
    {
        // The version 9 form uses another class name and long keys, yet must fill the same fields
        // as the short ones. Its container letter G has to come back as the lower-case g.
        const std::string text = "{PrayerGroup\n!Name!Friends\n!PG!1\n!prayerType!2\n!useSchedule!0\n"
                                 "!email!7\n!ZQDBObject+I!11\n!ZQDBObject+C!G\n}\n";
        std::unique_ptr<ZQDGroup> g = read_group(text, 9);
        QVERIFY(g);
        QCOMPARE(g->summary(), std::string("Friends"));
        QVERIFY(g->prayer_group());
        QCOMPARE(g->prayer_type(), 2);
        QVERIFY(!g->use_schedule());
        QCOMPARE(g->email(), std::vector<int>({7}));
        QCOMPARE(g->id(), 11);
        QCOMPARE(g->container_tag(), std::string("g"));
        QCOMPARE(g->retained_entries().count(), 0);
    }

    void stamps()
    {
        ZQDGroup g;
        g.set_id(3, ZQDate(2027, 1, 1, 0, 0, 0, 0, 0), true);
        const std::int64_t start = g.last_update();
        // Neither of these two calls may move the stamp: the flag already is true, and a prayer
        // type does not stamp even when it changes, here from -1 to 8.
        g.set_use_schedule(true);
        g.set_prayer_type(8);
        QCOMPARE(g.last_update(), start);
        QCOMPARE(g.prayer_type(), 8);
        g.set_use_schedule(false);
        const std::int64_t afterFlag = g.last_update();
        QVERIFY(afterFlag > start);
        // Asking for the editable schedule stamps the group by itself, with nothing changed
        // through it. Code that only reads should therefore call schedule().
        g.edit_schedule();
        QVERIFY(g.last_update() > afterFlag);
        const std::int64_t afterEdit = g.last_update();
        g.set_email({1});
        QVERIFY(g.last_update() > afterEdit);
    }

    void create_copies_groups_and_refuses_other_classes()
    {
        ZQDGroup g;
        g.set_summary("Team");
        g.set_use_schedule(false);
        g.edit_schedule().set_urgency(1.0);
        ZQObject* made = nullptr;
        QCOMPARE(ZQDGroup::create(&made, &g), ZQErrC_ok);
        // The caller owns what create hands back. Wrapping it before the first check frees it even
        // when a failed check returns early.
        std::unique_ptr<ZQObject> owned(made);
        ZQDGroup* copy = dynamic_cast<ZQDGroup*>(made);
        QVERIFY(copy);
        QCOMPARE(copy->summary(), std::string("Team"));
        QVERIFY(!copy->use_schedule());
        QCOMPARE(copy->schedule().urgency(), 1.0);

        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDGroup::create(&none, &other); });
        // The remainder keeps the last five digits of the caught code, so whatever is added above
        // them does not affect the comparison.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQDGroup failed.") != std::string::npos);
    }
};

// The generated main runs without a GUI application. The moc output is included below it because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDGroup)
#include "tst_dgroup.moc"
