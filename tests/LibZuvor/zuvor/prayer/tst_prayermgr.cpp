/*
 * Checks the prayer manager: repair of the default type, the daily selection, marking for review,
 * creating prayers, deleting shortcuts, upgrading a version 9 file and copying settings. Each test
 * builds its own PrayerMgrFixture, adds types and prayers through it, calls the manager and reads
 * the result from the objects. Tests that depend on time move the fixture's clock before the call.
 * The active group and the error list lie outside the fixture, so cleanup resets them between
 * tests.
 */
#include "tests/LibZuvor/zuvor/prayer/PrayerFileText.h"
#include "tests/LibZuvor/zuvor/prayer/PrayerMgrFixture.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibZuvor/zuvor/ZQDGroup.h"

#include <QtTest/QtTest>
#include <memory>
#include <vector>

using namespace ZQTarvel;

namespace {

// A linked copy whose cloud file has not been read yet.
class StartingLink : public ZQExternalDB
{
public:
    // A link that reports state 0 is what makes refresh hold back the selection below.
    int state() const override { return 0; }
};

// The positions of the automatically selected prayers, as "0,1,2".
QString auto_selected(const std::vector<ZQDPrayer*>& prayers)
{
    // Positions are used because the data rows can name them without knowing any ids. With the
    // third and fourth prayers selected the result is "2,3", and with none it is the empty string
    // that the zero row expects.
    QStringList out;
    for (std::size_t i = 0; i < prayers.size(); ++i)
        if (prayers[i]->auto_selected())
            out << QString::number(i);
    return out.join(",");
}

} // namespace

class TestPrayerMgr : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // A group set as active would otherwise stay set after its database is gone, and
        // new_prayer takes the type from the active group.
        prayer_set_active_group(-1);
        ZQError::instance()->clear();
    }

    void refresh_mends_the_default_type()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        f.data().set_default_type(77);
        // Noted before the clock moves to eleven, so a change stamped by refresh would show up as
        // a different time.
        const ZQDate stamped = f.t.db->modify_time();
        f.clock->set(prayer_today(11));
        QCOMPARE(f.mgr().refresh(0), ZQErrC_ok);
        // With no types to fall back on, the unknown id 77 becomes 0, and this does not count as a
        // modification of the database.
        QCOMPARE(f.data().default_type(), 0);
        QCOMPARE(f.t.db->modify_time(), stamped);

        ZQDPrayerType* first = f.add_type("Family", 1);
        ZQDPrayerType* second = f.add_type("Church", 1);
        QVERIFY(first && second);
        // The second type is chosen so that keeping a valid default can be told apart from falling
        // back to the first type.
        f.data().set_default_type(second->id());
        QCOMPARE(f.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(f.data().default_type(), second->id());
        // An id that no longer names a prayer type.
        f.data().set_default_type(second->id() + 100);
        // The clock moves again so that the repair can be seen in the modify time. This time there
        // is a type to fall back on: the first one becomes the default and the database is stamped
        // with twelve o'clock.
        f.clock->set(prayer_today(12));
        QCOMPARE(f.mgr().refresh(0), ZQErrC_ok);
        QCOMPARE(f.data().default_type(), first->id());
        QCOMPARE(f.t.db->modify_time(), prayer_today(12));
    }

    void refresh_selects_only_once_linked_copies_are_read()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* type = f.add_type("Family", 1);
        QVERIFY(type);
        // The type has a target of one and this is its sole prayer, so nothing but the link can
        // keep it from being selected.
        ZQDPrayer* p = f.add_prayer(*type, 5);
        QVERIFY(p);
        QCOMPARE(f.t.db->adopt_external(new StartingLink), ZQErrC_ok);
        QCOMPARE(f.mgr().refresh(0), ZQErrC_ok);
        QVERIFY(!p->auto_selected());
        // With the link gone the same call selects the prayer, which shows that the first refresh
        // was waiting and had not rejected it.
        QCOMPARE(f.t.db->remove_external(-1), ZQErrC_ok);
        QCOMPARE(f.mgr().refresh(0), ZQErrC_ok);
        QVERIFY(p->auto_selected());
    }

    // Each prayer is its days since the last prayer, with "r" when it repeats
    // daily (and so is due), "R" when it repeats monthly (not due), "x" when
    // it is not to be prayed today.
    void daily_selection_data()
    {
        QTest::addColumn<int>("prayerCount");
        QTest::addColumn<QString>("prayers");
        QTest::addColumn<QString>("selected");
        // With equal settings a longer wait scores higher, so the target of five takes the prayers
        // of 12 down to 8 days.
        QTest::newRow("the five best of ten below the maximum")
            << 5 << "12,11,10,9,8,7,6,5,4,3" << "0,1,2,3,4";
        // The seven prayers from 30 down to 24 days are all taken although the target is five, and
        // the next one, at 5 days, is not.
        QTest::newRow("scores at the maximum go on after the fifth")
            << 5 << "30,29,28,27,26,25,24,5,4,3" << "0,1,2,3,4,5,6";
        // The seven due prayers already exceed the target of five. One more is still taken by
        // score, the 9 at position 7, which makes eight.
        QTest::newRow("more due than the target adds one by score")
            << 5 << "5r,5r,5r,5r,5r,5r,5r,9,8,7" << "0,1,2,3,4,5,6,7";
        // Zero switches off the due prayers as well: 5r is left out here, while the negative count
        // in the next row selects such prayers.
        QTest::newRow("a count of zero selects nothing") << 0 << "9,8,5r" << "";
        QTest::newRow("a negative count selects only the due") << -1 << "9,8,5r,5r" << "2,3";
        // The prayer with the longest wait is barred for today, so the single place goes to the 8
        // at position 1.
        QTest::newRow("not today is never selected") << 1 << "9x,8,7" << "1";
        // A monthly repeat is not due after 25 days, and its long wait does not let it compete by
        // score, so the 8 is taken instead.
        QTest::newRow("a repeat is never selected by score") << 1 << "25R,8,7" << "1";
    }
    void daily_selection()
    {
        QFETCH(int, prayerCount);
        QFETCH(QString, prayers);
        QFETCH(QString, selected);
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* type = f.add_type("Family", prayerCount);
        QVERIFY(type);
        std::vector<ZQDPrayer*> made;
        // The item is a copy because its suffix is cut off below.
        for (QString item : prayers.split(',')) {
            int choice = ZQDPrayer::Automatic;
            std::string rule;
            if (item.endsWith('r'))
                rule = "T=2@N=1;";
            else if (item.endsWith('R'))
                rule = "T=2@N=30;";
            else if (item.endsWith('x'))
                choice = ZQDPrayer::DontPrayToday;
            // The suffix has to go before the conversion, since toInt gives 0 for text such as
            // "5r".
            if (!item.back().isDigit())
                item.chop(1);
            ZQDPrayer* p = f.add_prayer(*type, item.toInt(), choice, rule);
            QVERIFY(p);
            if (choice == ZQDPrayer::DontPrayToday)
                p->mark_reviewed(); // keeps today's choice through the start of the day
            made.push_back(p);
        }
        QCOMPARE(f.mgr().select_daily(), ZQErrC_ok);
        QCOMPARE(auto_selected(made), selected);
        // In the row that uses "x" the barred prayer comes first, hence made[0]. The selection
        // must leave the user's choice for today as it was.
        if (prayers.contains('x'))
            QCOMPARE(made[0]->manual_selection(), int(ZQDPrayer::DontPrayToday));
    }

    void a_review_target_marks_the_best_for_review()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        // The count for praying is zero, so this type has a target for review alone.
        ZQDPrayerType* type = f.add_type("Family", 0);
        QVERIFY(type);
        type->set_review_count(2);
        std::vector<ZQDPrayer*> made;
        for (int days : {3, 9, 6, 4}) {
            made.push_back(f.add_prayer(*type, days));
            QVERIFY(made.back());
            // The clock is set back by the prayer's own number of days while it is marked as
            // reviewed, so the four reviews lie 3, 9, 6 and 4 days in the past.
            ZQDate reviewed = prayer_today(9);
            reviewed.add(-days, 0, 0);
            f.clock->set(reviewed);
            made.back()->mark_reviewed();
        }
        // The clock must return to today before the selection, or the waits would be measured from
        // the last date set in the loop.
        f.clock->set(prayer_today());
        QCOMPARE(f.mgr().select_daily(), ZQErrC_ok);
        // With a target of two, the waits of 9 and 6 days win, which are positions 1 and 2.
        QVERIFY(made[1]->needs_review() && made[2]->needs_review());
        QVERIFY(!made[0]->needs_review() && !made[3]->needs_review());
        ZQIdList ids = f.mgr().prayers_to_review(type->id());
        QCOMPARE(ids.size(), 2);
        // The list starts with the prayer that has waited longest for its review.
        QCOMPARE(ids.begin()->m_id, made[1]->id());
        QVERIFY(f.mgr().type_needs_review(type->id()));
        // The id of a prayer names no type, so the answer is false and not an error.
        QVERIFY(!f.mgr().type_needs_review(made[0]->id()));
    }

    void a_new_prayer_needs_a_type_data()
    {
        QTest::addColumn<bool>("withType");
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QString>("message");
        // The two rows fail in different ways: -1 asks for the default type when there is none,
        // while 9999 is a definite id that finds nothing.
        QTest::newRow("no prayer types") << false << -1 << "There are no prayer types.";
        QTest::newRow("an id that names no type") << true << 9999 << "Assertion Failed: pType != nullptr";
    }
    void a_new_prayer_needs_a_type()
    {
        QFETCH(bool, withType);
        QFETCH(int, typeId);
        QFETCH(QString, message);
        PrayerMgrFixture f;
        QVERIFY(f.open());
        if (withType)
            QVERIFY(f.add_type("Family", 1));
        // A value that is not null, and is not to be dereferenced, shows that new_prayer itself
        // clears the pointer when it fails.
        ZQDPrayer* p = reinterpret_cast<ZQDPrayer*>(1);
        int status = ZQErrC_ok;
        ZQErrorCapture capture;
        // The failure may arrive as an exception or as a returned status, and the check below
        // accepts either. The capture is created first so that the message is caught in both
        // cases.
        const int thrown = zq_caught_code([&] { return status = f.mgr().new_prayer(p, typeId); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY2(capture.text().find(message.toStdString()) != std::string::npos, capture.text().c_str());
        QVERIFY(!p);
        // A failed call must not leave a half-made prayer in the database.
        QCOMPARE(f.mgr().prayer_count(), 0);
    }

    void a_new_prayer_takes_the_default_type_and_the_active_group()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* family = f.add_type("Family", 1);
        ZQDPrayerType* church = f.add_type("Church", 1);
        QVERIFY(family && church);
        // An urgency unlike that of the other type makes it visible later that the new prayer took
        // over this type's schedule.
        church->schedule_for_edit().set_urgency(4.0);
        f.data().set_default_type(family->id());
        ZQDPrayer* p = nullptr;
        // An id of -1 leaves the choice to the default type, as no group is active yet.
        QCOMPARE(f.mgr().new_prayer(p, -1), ZQErrC_ok);
        QCOMPARE(p->type_id(), family->id());
        QCOMPARE(p->manual_selection(), int(ZQDPrayer::PrayToday));
        QCOMPARE(p->last_prayer(), p->create_time());
        QCOMPARE(f.mgr().prayer_at(0), p);
        QCOMPARE(f.mgr().find_prayer(p->id()), p);
        // An id that belongs to another kind of object gives null.
        QVERIFY(!f.mgr().find_prayer(family->id()));

        ZQDGroup* group = new ZQDGroup();
        std::unique_ptr<ZQDBObject> holder(group);
        QCOMPARE(f.t.db->add_object(holder, f.t.db.get(), "g", "g", -1, std::string(), -1), ZQErrC_ok);
        group->set_prayer_type(church->id());
        prayer_set_active_group(group->id());
        // The active group's type wins over the one passed in: Family is asked for, but the prayer
        // becomes a Church prayer with its urgency of 4.0.
        QCOMPARE(f.mgr().new_prayer(p, family->id()), ZQErrC_ok);
        QCOMPARE(p->type_id(), church->id());
        QCOMPARE(p->schedule().urgency(), 4.0);
        QCOMPARE(p->prayer_group(), group->id());
        QCOMPARE(f.mgr().type_prayer_count(church->id()), 1);
        ZQPtrArray<ZQDPrayer> all;
        (void)all.set_manage_deletion(true); // A new array: only a filled one refuses.
        // The prayers belong to the database, so collect_prayers has to turn off deletion by the
        // array. If it stayed on, the array would delete them as well when it goes out of scope.
        // An id of -1 collects across types, here one Family and one Church prayer.
        QCOMPARE(f.mgr().collect_prayers(-1, all), ZQErrC_ok);
        QCOMPARE(all.count(), 2);
        QVERIFY(!all.manage_deletion());
    }

    void a_shortcut_stays_while_a_type_lists_it()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZQDPrayerType* a = f.add_type("Family", 1);
        ZQDPrayerType* b = f.add_type("Church", 1);
        ZQDPrayerShortcut* s = nullptr;
        QCOMPARE(f.mgr().new_shortcut(s), ZQErrC_ok);
        const int id = s->id();
        a->add_shortcut(id);
        b->add_shortcut(id);
        // The first call takes the shortcut off one type's list and keeps the object, because the
        // other type still lists it. Removing the last listing also deletes the object, whose
        // state turns from 'N' to 'D'.
        QCOMPARE(f.mgr().delete_shortcut(id, a->id()), ZQErrC_ok);
        QVERIFY(a->shortcuts().empty());
        QCOMPARE(f.mgr().find_shortcut(id), s);
        QCOMPARE(s->state(), 'N');
        QCOMPARE(f.mgr().delete_shortcut(id, b->id()), ZQErrC_ok);
        QCOMPARE(s->state(), 'D');
        QCOMPARE(f.t.db->undo_label(), std::string("Delete Shortcut"));
    }

    void a_current_file_runs_no_upgrade()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        // The precondition of the test: a new file must already be at version 10 or later. The
        // DefaultPrayer spec, which the upgrade of an older file adds, must be absent both before
        // and after the step.
        QVERIFY(f.t.db->app_file_version() >= 10);
        const int specs = f.t.db->spec_count();
        QVERIFY(!f.t.db->find_spec_by_name("DefaultPrayer"));
        QCOMPARE(f.mgr().upgrade_step(), ZQErrC_ok);
        QCOMPARE(f.t.db->spec_count(), specs);
        QVERIFY(!f.t.db->find_spec_by_name("DefaultPrayer"));
    }

    void a_version_9_file_gets_its_updates_as_entries()
    {
        PrayerMgrFixture f;
        // The fixture is not opened here, so its clock is started by hand. Apart from that the
        // test uses just its temporary directory.
        f.clock.emplace(prayer_today());
        ZQDJournal update;
        update.set_summary("Got the job");
        const std::string o = "!ZQDBObject+";
        // A hand-written file whose !AFV!9 gives the version that calls for the upgrade. Its one
        // prayer has id 8 and holds the same journal twice as an embedded @update block.
        const std::string text = "ZQDatabase:7685\n!Version!0\n"
                                 "@O:\n{ZQZuvor\n!contactURL!\n!UnID!20\n!AppType!VEDariruZozod\n!AFV!9\n!I!0\n}\n"
                                 "@O:\n{ZQDPrayer\n!summary!Tom\n@update\n" +
                                 record(update, 9) + "@update\n" + record(update, 9) + o + "I!8\n" + o + "P!0\n" + o +
                                 "C!y\n" + o + "M!y\n}\n";
        const std::string path = f.dir.filePath("old.zuv").toStdString();
        write_whole(path, text);
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QCOMPARE(zuvor.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        ZQDPrayer* p = zuvor.prayer_mgr().find_prayer(8);
        QVERIFY(p);
        // The upgrade moves the embedded updates out of the prayer: none remain inside it and two
        // journals take their place. The journal was given a summary alone, and that now comes
        // back as its text.
        QCOMPARE(p->embedded_updates().count(), 0);
        QCOMPARE(p->journals().count(), 2);
        QCOMPARE(p->journals().get(0)->text(), std::string("Got the job"));
        QVERIFY(zuvor.find_spec_by_name("DefaultPrayer"));
        QCOMPARE(zuvor.close(), ZQErrC_ok);
    }

    void copying_settings_leaves_the_initial_update()
    {
        PrayerMgrFixture f;
        QVERIFY(f.open());
        ZuvorTestDb other;
        // The second database lies in the same temporary directory, under a file name of its own.
        QVERIFY(other.open(f.dir.filePath("other.zuv").toStdString()));
        ZQPrayerData& from = other.db->prayer_data();
        from.set_delay(30);
        // No type was added to either database, yet the id must be copied as it stands.
        from.set_default_type(12);
        from.set_focus_days(7);
        from.set_show_prayer(true);
        from.set_combine_focus(true);
        from.set_event_contact(false);
        from.set_initial_update(true);
        QCOMPARE(f.mgr().copy_settings(*other.db), ZQErrC_ok);
        QCOMPARE(f.mgr().delay(), 30);
        QCOMPARE(f.data().default_type(), 12);
        QCOMPARE(f.data().focus_days(), 7);
        QVERIFY(f.data().show_prayer() && f.data().combine_focus() && !f.data().event_contact());
        // The source has this setting switched on, so finding it off here shows that it was left
        // out of the copy.
        QVERIFY(!f.mgr().initial_update());
    }
};

QTEST_GUILESS_MAIN(TestPrayerMgr)
#include "tst_prayermgr.moc"
