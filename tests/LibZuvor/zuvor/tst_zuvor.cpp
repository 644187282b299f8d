/*
 * Exercises a zuvor database at three levels: in memory, through the text records written and read
 * per format version, and through data files saved, closed and reopened. The tests share one
 * temporary home, one test clock and a file counter, which initTestCase sets up before the other
 * slots run. Each test builds its own databases, and those that need a file ask for a new path.
 * The file tests write with one object, let it go out of scope, then read with a second, so
 * whatever the second one shows came from disk.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/ZQDGroup.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/ZQEventData.h"
#include "LibZuvor/zuvor/ZQJournalData.h"
#include "LibZuvor/zuvor/ZQPersonData.h"
#include "LibZuvor/zuvor/ZQPersonMgr.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

#include <QFile>
#include <QtTest/QtTest>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The container tags in the order the zuvor's object part lists them.
QStringList container_tags(const ZQZuvor& zuvor)
{
    std::ostringstream out;
    zuvor.dump(out, 0);
    QStringList tags;
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line)) {
        // Only lines whose first non-blank text is "containers[" count. In "  containers[0]: p"
        // both searches give 2 and the line is kept; with other text in front they differ and it
        // is skipped.
        const size_t at = line.find("containers[");
        if (at == std::string::npos || line.find_first_not_of(' ') != at)
            continue;
        // Cutting at the first colon after the match keeps tags that hold a colon themselves:
        // "containers[6]: DB:j" gives "DB:j". A line without a colon adds an empty tag, so the
        // list still has one item per container line.
        const size_t colon = line.find(':', at);
        QString tag = QString::fromStdString(colon == std::string::npos ? std::string() : line.substr(colon + 1)).trimmed();
        tags << tag;
    }
    return tags;
}

} // namespace

class TestZuvor : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    // Declared after the clock, so on destruction it would go first; cleanupTestCase resets the
    // clock explicitly, while the home still exists.
    std::unique_ptr<TestHome> m_home;
    int m_fileNo = 0;

    // The counter is raised before use, so the first call gives z1/plan.zqd and the next
    // z2/plan.zqd. Needs m_home, so it can't be called before initTestCase.
    std::string fresh_path() { return m_home->path(QString("z%1/plan.zqd").arg(++m_fileNo)).toStdString(); }

private slots:
    void initTestCase()
    {
        // A failed QVERIFY returns from the slot at once, and Qt Test then runs none of the test
        // functions, so they can rely on the home, the settings store and the clock.
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_zuvor", ".zqd"));
        m_clock.emplace(ZuvorTestSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Qt Test calls this after each test function and each data row. The error object is shared by
    // the whole process, so an error left in it would otherwise carry over into the next test.
    void cleanup() { ZQError::instance()->clear(); }

    void new_zuvor_is_empty_with_its_containers_in_order()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QCOMPARE(zuvor.file_version(), 15);
        QCOMPARE(zuvor.app_type(), std::string("VEDariruZozod"));
        QCOMPARE(zuvor.person_data().contact_url(), std::string());
        QCOMPARE(zuvor.person_data().people().count(), 0);
        QCOMPARE(zuvor.journal_data().m_allJournals.count(), 0);
        QCOMPARE(zuvor.event_data().m_allEvents.count(), 0);
        QVERIFY(!zuvor.has_user_data());
        const QStringList tags = container_tags(zuvor);
        const QStringList own = {"p", "g", "y", "z", "s", "j", "DB:j", "a", "DB:a",
                                 "c", "b", "n", "q", "m", "i", "x", "v"};
        // The size check keeps the start position below from going negative. Only the tail is
        // compared, so other containers may come first: with 20 tags and these 17, the comparison
        // starts at index 3.
        QVERIFY2(tags.size() >= own.size(), qPrintable(tags.join(",")));
        QCOMPARE(tags.mid(tags.size() - own.size()), own);
        for (const QString& t : own)
            QVERIFY(zuvor.container(t.toStdString()));
        // The tail comparison would not notice a second "p" among the earlier tags, so the whole
        // list is counted.
        QCOMPARE(tags.count("p"), 1);
    }

    void copies_take_the_contact_template_and_keep_their_own_containers()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        zuvor.person_data().set_contact_url("mailto:$<Email>");
        ZQZuvor copy(zuvor);
        QCOMPARE(copy.person_data().contact_url(), std::string("mailto:$<Email>"));
        QCOMPARE(copy.app_type(), std::string("VEDariruZozod"));
        // Compares addresses, not contents. Had the copy taken over the source's container
        // pointers, a lookup by tag would reach into the source's people and dangle once the
        // source is gone.
        QVERIFY(copy.container("p") == &copy.person_data().people());
        QCOMPARE(container_tags(copy), container_tags(zuvor));

        ZQZuvor other("Other");
        // Assignment goes to an object that already has its own containers, so the tag must still
        // lead to them afterwards.
        other = zuvor;
        QCOMPARE(other.person_data().contact_url(), std::string("mailto:$<Email>"));
        QVERIFY(other.container("p") == &other.person_data().people());
    }

    void registry_creates_zuvors_and_refuses_other_classes()
    {
        ZQObject* made = nullptr;
        QCOMPARE(ZQZuvor::create_from(&made, nullptr), ZQErrC_ok);
        // create_from hands the new object back through a raw pointer, and the caller must own it.
        // It is wrapped before the checks, because a failing check returns early.
        std::unique_ptr<ZQObject> owned(made);
        ZQZuvor* fresh = dynamic_cast<ZQZuvor*>(made);
        QVERIFY(fresh);
        QCOMPARE(fresh->app_type(), std::string());

        ZQZuvor source(ZQZuvor::TypeName);
        source.person_data().set_contact_url("tel:1");
        ZQObject* copy = nullptr;
        QCOMPARE(ZQZuvor::create_from(&copy, static_cast<ZQDBObject*>(&source)), ZQErrC_ok);
        std::unique_ptr<ZQObject> ownedCopy(copy);
        QCOMPARE(dynamic_cast<ZQZuvor*>(copy)->person_data().contact_url(), std::string("tel:1"));

        std::unique_ptr<ZQDatabase> created(source.create(std::string()));
        QVERIFY(dynamic_cast<ZQZuvor*>(created.get()));
        QCOMPARE(created->app_type(), std::string("VEDariruZozod"));

        // The capture must exist before the failing call so that the report's text can be read
        // from it below.
        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code(
            [&] { (void)ZQZuvor::create_from(&none, &other); }); // the report it throws is what the test looks at
        // Only the last five decimal digits are compared, so a code such as 300042 would count as
        // 42.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        // A refused source must leave the output pointer as it was, so there is nothing to delete.
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQZuvor failed.") != std::string::npos);
    }

    // From version 12 on the database's own members carry the prefix "D".
    void block_prefix_follows_the_version_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("prefixed");
        // Rows 11 and 12 sit on either side of the change; 15 is the version a new zuvor reports.
        QTest::newRow("11") << 11 << false;
        QTest::newRow("12") << 12 << true;
        QTest::newRow("15") << 15 << true;
    }
    void block_prefix_follows_the_version()
    {
        QFETCH(int, version);
        QFETCH(bool, prefixed);
        ZQZuvor zuvor(ZQZuvor::TypeName);
        zuvor.person_data().set_contact_url("https://example.org/$<FullName>");
        const std::string text = record(zuvor, version);
        QVERIFY2(has_tag(text, prefixed ? "D+AppType" : "AppType"), text.c_str());
        // Checks that the other spelling is absent. From 12 on "AppType" must not be found
        // although "D+AppType" contains it, so has_tag has to match whole tags. "contactURL" stays
        // unprefixed in every row.
        QVERIFY2(!has_tag(text, prefixed ? "AppType" : "D+AppType"), text.c_str());
        QVERIFY(has_tag(text, "contactURL"));

        // The braces matter: with std::string() the line would declare a function. The object
        // starts without the type name, so the app type checked below has to come from the text.
        ZQZuvor back(std::string{});
        QCOMPARE(zq_read_object_text(text, back, version), ZQErrC_ok);
        QCOMPARE(back.app_type(), std::string("VEDariruZozod"));
        QCOMPARE(back.person_data().contact_url(), std::string("https://example.org/$<FullName>"));
        QCOMPARE(back.retained_entries().count(), 0);
    }

    void empty_template_is_written_and_a_missing_key_keeps_the_template()
    {
        ZQZuvor zuvor(ZQZuvor::TypeName);
        QVERIFY(has_tag(record(zuvor, 15), "contactURL"));

        ZQZuvor bare(ZQZuvor::TypeName);
        // A value set beforehand tells a template left alone from one reset by the read.
        bare.person_data().set_contact_url("keep");
        ZQZuvor source(ZQZuvor::TypeName);
        std::string text = record(source, 15);
        const size_t at = text.find("contactURL");
        QVERIFY(at != std::string::npos);
        // Removes everything from the key through its line break: with the key at 40 and the break
        // at 61, 22 characters go. Without a break the length wraps to a huge value, and erase
        // stops at the end of the text.
        text.erase(at, text.find('\n', at) + 1 - at);
        QCOMPARE(zq_read_object_text(text, bare, 15), ZQErrC_ok);
        QCOMPARE(bare.person_data().contact_url(), std::string("keep"));
    }

    void people_and_groups_survive_save_and_reopen()
    {
        const std::string path = fresh_path();
        {
            ZQZuvor zuvor(ZQZuvor::TypeName);
            QCOMPARE(zuvor.create_file(path, false), ZQErrC_ok);
            zuvor.person_data().set_contact_url("mailto:$<Email>");
            ZQDPerson* person = nullptr;
            QCOMPARE(zuvor.person_mgr().add_person(person, "Ann Marie Smith"), ZQErrC_ok);
            QVERIFY(person);
            std::unique_ptr<ZQDBObject> group(new ZQDGroup());
            static_cast<ZQDGroup*>(group.get())->set_summary("Home group");
            QCOMPARE(zuvor.add_object(group, &zuvor, "g", "g", -1, "Add group"), ZQErrC_ok);
            // add_object takes the unique_ptr itself by reference, so the local one may no longer
            // own the group; the id is read from the stored object instead.
            const int groupId = zuvor.person_data().groups().get(0)->id();
            // The person refers to the group by id, so in_group after the reopen holds only if
            // both sides come back with matching ids.
            person->add_group(groupId);
            person->set_email("ann@example.org");
            QCOMPARE(zuvor.write_session("Edit person"), ZQErrC_ok);
            QVERIFY(zuvor.has_user_data());
            zuvor.mark_modified(ZQ_HERE, true);
            QCOMPARE(zuvor.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(zuvor.close(), ZQErrC_ok);
        }
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QCOMPARE(back.app_file_version(), 15);
        QCOMPARE(back.person_data().contact_url(), std::string("mailto:$<Email>"));
        QCOMPARE(back.person_data().people().count(), 1);
        QCOMPARE(back.person_data().groups().count(), 1);
        const ZQDPerson* person = back.person_data().people().get(0);
        // The last word of the name becomes the surname and all words before it the first name.
        QCOMPARE(person->first_name(), std::string("Ann Marie"));
        QCOMPARE(person->surname(), std::string("Smith"));
        QCOMPARE(person->email(), std::string("ann@example.org"));
        const ZQDGroup* group = back.person_data().groups().get(0);
        QCOMPARE(group->summary(), std::string("Home group"));
        QVERIFY(person->in_group(group->id()));
        QVERIFY(back.has_user_data());
        QCOMPARE(back.close(), ZQErrC_ok);
    }

    // A new data file through the real file set: people, events and journal
    // entries are there after a save and a reopen, each stored record equal.
    void a_new_data_file_keeps_people_events_and_journals()
    {
        const std::string path = fresh_path();
        // Maps entry id to record text. Declared outside the block, like lessonId, because both
        // must outlive the first database.
        std::map<int, std::string> stored;
        int lessonId = -1;
        {
            ZuvorTestDb s;
            QVERIFY(s.open(path));
            ZQDPerson* ann = nullptr;
            ZQDPerson* bob = nullptr;
            QCOMPARE(s.people().add_person(ann, "Ann Marie Smith"), ZQErrC_ok);
            QCOMPARE(s.people().add_person(bob, "Bob Jones"), ZQErrC_ok);
            ann->set_email("ann@example.org");

            ZQDEvent* lesson = s.add_event(ZQDateSlot(at(2024, 3, 11, 9), at(2024, 3, 11, 10), false), "Lesson");
            QVERIFY(lesson);
            lesson->set_text("Chapter 3");
            ZQDateRepeat weekly;
            // An empty rule always prepares.
            (void)weekly.set_config(lesson);
            QCOMPARE(weekly.parse("T=3@N=1@D=1@A=32400;"), ZQErrC_ok);
            // The rule is parsed on a local object and then copied into the event, so the event
            // receives only a finished rule.
            lesson->repeat() = weekly;
            lessonId = lesson->id();
            QVERIFY(s.add_event(ZQDateSlot(at(2024, 4, 2, 14), at(2024, 4, 2, 15), false), "Dentist"));

            ZQDJournal* notes = nullptr;
            // Asking for the lesson's journal adds one, which together with the diary makes the
            // two journals counted after the reopen.
            QCOMPARE(s.journals().journal_for_event(lessonId, &notes), ZQErrC_ok);
            ZQDJournal* diary = nullptr;
            QCOMPARE(s.journals().create_journal(s.db.get(), diary), ZQErrC_ok);
            diary->set_summary("Met Ann");
            diary->set_time_slot(ZQDateSlot(at(2024, 3, 12, 18)));

            QCOMPARE(s.db->write_session("Add people and events"), ZQErrC_ok);
            QCOMPARE(s.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            // Records are taken after the save, so they include anything saving changes in an
            // entry, and before the close, while the objects can still be reached. The cast skips
            // objects that are not entries.
            for (int i = 1; i < s.db->object_count(); ++i)
                if (ZQDEntry* e = dynamic_cast<ZQDEntry*>(s.db->object_at(i)))
                    stored[e->id()] = record(*e, ZQZuvor::DataVersion);
            QCOMPARE(s.db->close(), ZQErrC_ok);
        }
        // Two people, two events and two journals. The cast to int gives QCOMPARE the same type on
        // both sides.
        QCOMPARE(int(stored.size()), 6);
        QVERIFY(QFile::exists(qs(path)));

        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QCOMPARE(back.person_data().people().count(), 2);
        QCOMPARE(back.event_data().m_events.count(), 2);
        QCOMPARE(back.event_data().m_allEvents.count(), 2);
        QCOMPARE(back.journal_data().m_journals.count(), 2);
        QCOMPARE(back.journal_data().m_allJournals.count(), 2);
        for (const auto& entry : stored) {
            // Looking up by the old id shows that ids survive the reopen. Both records are written
            // at the same version, so a difference in text means a difference in data.
            const ZQDEntry* e = back.find_dentry(entry.first);
            QVERIFY2(e, qPrintable(QString::number(entry.first)));
            QCOMPARE(qs(record(*e, ZQZuvor::DataVersion)), qs(entry.second));
        }
        const ZQDEvent* lesson = back.event_mgr().find_event(lessonId);
        QVERIFY(lesson);
        QCOMPARE(lesson->summary(), std::string("Lesson"));
        QVERIFY(lesson->repeat().is_repeating());
        QVERIFY(lesson->time_slot() == ZQDateSlot(at(2024, 3, 11, 9), at(2024, 3, 11, 10), false));
        const ZQDPerson* ann = back.person_mgr().find_person_by_name("Ann Marie Smith");
        QVERIFY(ann);
        QCOMPARE(ann->email(), std::string("ann@example.org"));
        QVERIFY(back.has_user_data());
        QCOMPARE(back.close(), ZQErrC_ok);
    }
};

// Builds a main without a GUI application, so no display is needed. The moc output is included
// last because the class is defined in this source file and the generated code needs its full
// definition.
QTEST_GUILESS_MAIN(TestZuvor)
#include "tst_zuvor.moc"
