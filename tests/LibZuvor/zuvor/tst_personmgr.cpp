/*
 * Tests the manager of people and groups on a real file, with a new zuvor for every test function
 * and data row. People are added through the manager itself, groups and prayers through the
 * zuvor's general add_object; the manager's lookups, lists, counts and deletions are then checked
 * against them. Prayers link the two kinds: each is given a person and can record the group it was
 * picked in, which decides what is counted and what may be deleted.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// A refusal at severity 2 with the code.
int serious(int code)
{
    // Builds the full status, so a comparison checks severity and code together: a code of 17
    // would give 200017.
    return 2 * 100000 + code;
}

} // namespace

class TestPersonMgr : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    // Made once and kept for the whole run, while the zuvor below is replaced for each test; the
    // files of all tests lie under it.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<ZQZuvor> m_zuvor;
    int m_fileNo = 0;

    // Valid between init and cleanup only, and so are the object pointers the helpers below
    // return.
    ZQPersonMgr& mgr() { return m_zuvor->person_mgr(); }

    // Turns a failed addition into null, so that a test can check it with one QVERIFY.
    ZQDPerson* person(const std::string& name)
    {
        ZQDPerson* p = nullptr;
        if (mgr().add_person(p, name) != ZQErrC_ok)
            return nullptr;
        return p;
    }
    ZQDGroup* group(const std::string& name)
    {
        std::unique_ptr<ZQDBObject> g(new ZQDGroup());
        // Taken before the call, because add_object receives the owning pointer by reference and
        // may leave it empty.
        ZQDGroup* added = static_cast<ZQDGroup*>(g.get());
        added->set_summary(name);
        if (m_zuvor->add_object(g, m_zuvor.get(), "g", "g", -1, "Add group") != ZQErrC_ok)
            return nullptr;
        return added;
    }
    // The active group is shared state outside the prayer, so it is set just around the selection.
    // Pass -1 as the group for a prayer picked outside any group.
    ZQDPrayer* prayer(int personId, int groupId)
    {
        std::unique_ptr<ZQDBObject> o(new ZQDPrayer());
        ZQDPrayer* added = static_cast<ZQDPrayer*>(o.get());
        added->set_person(personId);
        // A prayer picked while its group is prayed through records the group.
        prayer_set_active_group(groupId);
        added->set_manual_selection(ZQDPrayer::PrayToday, 1, false);
        // Put back before the addition, so that neither a failed addition nor a later prayer finds
        // this group still active.
        prayer_set_active_group(-1);
        if (m_zuvor->add_object(o, m_zuvor.get(), "y", "y", -1, "Add prayer") != ZQErrC_ok)
            return nullptr;
        return added;
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(test_install_settings_store("tst_personmgr", ".zqd"));
        m_clock.emplace(ZuvorTestSeconds);
    }
    // Ends the test clock while the run is still in order, instead of leaving it to the
    // destruction of the test object.
    void cleanupTestCase() { m_clock.reset(); }
    void init()
    {
        m_zuvor.reset(new ZQZuvor(ZQZuvor::TypeName));
        // Each zuvor gets a folder of its own, f1, f2 and so on, so the counts in a test start
        // from nothing.
        const std::string path = m_home->path(QString("f%1/people.zqd").arg(++m_fileNo)).toStdString();
        QCOMPARE(m_zuvor->create_file(path, false), ZQErrC_ok);
    }
    void cleanup()
    {
        if (m_zuvor)
            QCOMPARE(m_zuvor->close(), ZQErrC_ok);
        m_zuvor.reset();
        // Comes last, so that errors reported while closing are cleared as well.
        ZQError::instance()->clear();
    }

    // The last word becomes the surname and the words before it the first name, with extra blanks
    // dropped. A single word is a first name, and an empty text still makes a person, with both
    // names empty.
    void add_person_splits_the_name_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("three words") << "Ann Marie Smith" << "Ann Marie" << "Smith";
        QTest::newRow("two words") << "Ann Smith" << "Ann" << "Smith";
        QTest::newRow("one word") << "Ann" << "Ann" << "";
        QTest::newRow("extra blanks") << "  Ann   Smith " << "Ann" << "Smith";
        QTest::newRow("nothing") << "" << "" << "";
    }
    void add_person_splits_the_name()
    {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(QString, last);
        ZQDPerson* p = person(typed.toStdString());
        QVERIFY(p);
        QCOMPARE(qs(p->first_name()), first);
        QCOMPARE(qs(p->surname()), last);
        QCOMPARE(p->member_tag(), std::string("p"));
        QCOMPARE(p->container_tag(), std::string("p"));
        QCOMPARE(p->parent_id(), m_zuvor->id());
        // Exactly one, since every data row starts with a new file.
        QCOMPARE(m_zuvor->person_data().people().count(), 1);
        QVERIFY(mgr().find_person(p->id()) == p);
    }

    void new_people_take_the_default_person_spec()
    {
        // Has to run before the person is added: the spec named "DefaultPerson" must be there for
        // the new person to take it.
        QCOMPARE(m_zuvor->write_entry_type_scripts(), ZQErrC_ok);
        ZQDPerson* p = person("Ann Smith");
        QVERIFY(p);
        QCOMPARE(p->spec_id(), m_zuvor->find_spec_by_name("DefaultPerson")->id());
    }

    void finding_and_naming()
    {
        ZQDPerson* ann = person("Ann Smith");
        ZQDGroup* home = group("Home");
        QVERIFY(ann && home);
        QVERIFY(mgr().find_person_by_name("Ann Smith") == ann);
        // The lookup by name minds case, unlike the filter of people_list.
        QVERIFY(!mgr().find_person_by_name("ann smith"));
        // The id exists but belongs to the other kind, so the lookup by id checks the kind as
        // well.
        QVERIFY(!mgr().find_person(home->id()));
        QVERIFY(!mgr().find_group(ann->id()));
        QVERIFY(mgr().find_group(home->id()) == home);
        QCOMPARE(mgr().person_name(ann->id()), std::string("Ann Smith"));
        // An id of the wrong kind, or one that no object has, gives an empty name instead of an
        // error.
        QCOMPARE(mgr().person_name(home->id()), std::string());
        QCOMPARE(mgr().group_name(home->id()), std::string("Home"));
        QCOMPARE(mgr().group_name(9999), std::string());
    }

    void people_list_filters_without_case_and_sorts()
    {
        for (const char* name : {"Zoe Adams", "bob Brown", "Anna Clark", "Ben Annis"})
            QVERIFY(person(name));
        // An empty filter lets everybody through.
        const ZQIdString all = mgr().people_list("");
        QCOMPARE(all.count(), 4);
        QCOMPARE(all.name_at(0), std::string("Anna Clark"));
        QCOMPARE(all.name_at(1), std::string("Ben Annis"));
        QCOMPARE(all.name_at(2), std::string("Zoe Adams"));
        // The order goes by character code, where capitals come before small letters: "bob" lands
        // after "Zoe", although the filter ignores case.
        QCOMPARE(all.name_at(3), std::string("bob Brown"));
        const ZQIdString ann = mgr().people_list("ANN");
        QCOMPARE(ann.count(), 2);
        QCOMPARE(ann.name_at(0), std::string("Anna Clark"));
        // The filter matches anywhere in the name, here at the start of the surname.
        QCOMPARE(ann.name_at(1), std::string("Ben Annis"));
        // The ids have to move with the names when the list is sorted.
        QCOMPARE(ann.id_at(0).m_id, mgr().find_person_by_name("Anna Clark")->id());
    }

    void group_list_in_container_order()
    {
        // The operands of && are evaluated from left to right, so the groups are added in this
        // order, which differs from the alphabetical one.
        QVERIFY(group("Zeta") && group("Alpha") && group("Mid"));
        const ZQIdString plain = mgr().group_list(false);
        QCOMPARE(plain.count(), 3);
        QCOMPARE(plain.name_at(0), std::string("Zeta"));
        QCOMPARE(plain.name_at(2), std::string("Mid"));
        const ZQIdString withNone = mgr().group_list(true);
        QCOMPARE(withNone.count(), 4);
        // The entry for no group follows the real ones, at index 3 after three groups, and carries
        // the id -1.
        QCOMPARE(withNone.name_at(3), std::string("---"));
        QCOMPARE(withNone.id_at(3).m_id, -1);
    }

    void group_members_count_their_prayers_in_the_group()
    {
        ZQDGroup* home = group("Home");
        ZQDGroup* work = group("Work");
        ZQDPerson* ann = person("Ann Smith");
        ZQDPerson* bob = person("Bob Jones");
        ZQDPerson* cy = person("Cy Young");
        QVERIFY(home && work && ann && bob && cy);
        // Membership is set on the person; the prayers below add to the counts but make nobody a
        // member.
        ann->add_group(home->id());
        bob->add_group(home->id());
        cy->add_group(work->id());
        QVERIFY(prayer(ann->id(), home->id()));
        QVERIFY(prayer(ann->id(), home->id()));
        QVERIFY(prayer(ann->id(), work->id()));
        QVERIFY(prayer(bob->id(), -1));
        const ZQIdString members = mgr().group_members(home->id());
        QCOMPARE(members.count(), 2);
        // Two of Ann's three prayers were picked in this group, so the number is 2. Bob's one
        // prayer has no group, and a count of zero is left out of the label.
        QCOMPARE(members.name_at(0), std::string("Ann Smith (2)"));
        QCOMPARE(members.name_at(1), std::string("Bob Jones"));
        QCOMPARE(mgr().group_member_count(home->id()), 2);
        QCOMPARE(mgr().group_member_count(work->id()), 1);
        // Counts the person's prayers whatever their group: two in Home and one in Work.
        QCOMPARE(mgr().prayer_count(ann->id()), 3);
        QCOMPARE(mgr().prayer_count(cy->id()), 0);
    }

    void person_with_a_prayer_is_in_use()
    {
        ZQDPerson* ann = person("Ann Smith");
        ZQDPrayer* p = prayer(ann->id(), -1);
        QVERIFY(ann && p);
        {
            ZQErrorCapture capture;
            const int status = mgr().delete_person(*ann);
            QCOMPARE(status, serious(ZQErrC_InvalidValue));
            QVERIFY(capture.text().find("Person is in use.") != std::string::npos);
        }
        // The refused deletion must leave the person's state and the list of people as they were.
        QCOMPARE(ann->state(), 'N');
        QCOMPARE(m_zuvor->person_data().people().count(), 1);
        // Once the only prayer that names her is gone, the same call succeeds.
        QCOMPARE(m_zuvor->delete_object(p->id(), "Delete prayer"), ZQErrC_ok);
        QCOMPARE(mgr().delete_person(*ann), ZQErrC_ok);
        QCOMPARE(m_zuvor->undo_label(), std::string("Delete Person"));
        QCOMPARE(m_zuvor->person_data().people().count(), 0);
    }

    void group_named_by_a_person_is_in_use()
    {
        ZQDGroup* home = group("Home");
        ZQDGroup* prayed = group("Prayed in only");
        ZQDPerson* ann = person("Ann Smith");
        QVERIFY(home && prayed && ann);
        // This membership alone keeps the group; the other group is named by nothing but a prayer.
        ann->add_group(home->id());
        QVERIFY(prayer(ann->id(), prayed->id()));
        {
            ZQErrorCapture capture;
            QCOMPARE(mgr().delete_group(home->id()), serious(ZQErrC_InvalidValue));
            QVERIFY(capture.text().find("Group is in use.") != std::string::npos);
        }
        QCOMPARE(home->state(), 'N');
        // A prayer chosen in a group does not keep it.
        QCOMPARE(mgr().delete_group(prayed->id()), ZQErrC_ok);
        QCOMPARE(m_zuvor->undo_label(), std::string("Delete Group"));
        QCOMPARE(m_zuvor->person_data().groups().count(), 1);
    }

    void copy_settings_takes_the_contact_template_only()
    {
        // Never given a file: its person data is all that the copying needs.
        ZQZuvor other(ZQZuvor::TypeName);
        other.person_data().set_contact_url("mailto:$<Email>");
        QVERIFY(person("Ann Smith"));
        QCOMPARE(mgr().copy_settings(other), ZQErrC_ok);
        QCOMPARE(m_zuvor->person_data().contact_url(), std::string("mailto:$<Email>"));
        QCOMPARE(m_zuvor->person_data().people().count(), 1);
        QCOMPARE(other.person_data().people().count(), 0);
        // Copying from itself must leave the template as it is and not empty it.
        QCOMPARE(mgr().copy_settings(*m_zuvor), ZQErrC_ok);
        QCOMPARE(m_zuvor->person_data().contact_url(), std::string("mailto:$<Email>"));
    }

    void contact_url_uses_the_zuvor_template()
    {
        ZQDPerson* ann = person("Ann Smith");
        // The values put in for the placeholders are percent-encoded, while the template's own
        // characters stay. So "@" becomes %40 and the "&" in the details %26, which keeps it from
        // starting another field of the query.
        m_zuvor->person_data().set_contact_url("mailto:$<Email>?subject=$<Details>");
        ann->set_email("ann@example.org");
        QCOMPARE(mgr().contact_url(*ann, "Hi & bye"),
                 std::string("mailto:ann%40example.org?subject=Hi%20%26%20bye"));
    }
};

QTEST_GUILESS_MAIN(TestPersonMgr)
#include "tst_personmgr.moc"
