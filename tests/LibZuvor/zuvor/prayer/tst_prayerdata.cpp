/*
 * Checks how the prayer settings are saved, loaded, reset and copied, and how a prayer works with
 * its journals and events in a database. The file tests save to a temporary folder, look at the
 * text on disk and open it again with a new zuvor. SettingKeys, without_settings() and
 * check_defaults() serve these tests together, so they must agree on the same settings. The
 * upgrade and event tests add a prayer to a test database first, as its child objects are created
 * there. The clock is set once for the whole class and is not moved.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/LibZuvor/zuvor/prayer/PrayerFileText.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerData.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". Callers put a line break before the key to count only lines that begin with it.
int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The value lines of the settings, by key. A setting missing here would not be counted by the save
// tests and would stay in the text made by without_settings().
const char* const SettingKeys[] = {"delay", "default", "focusDays", "showPrayer", "combineFocus", "eventContact",
                                   "initialUpdate"};

// The text without the value lines of the prayer settings.
std::string without_settings(const std::string& text)
{
    // getline() drops the line ends and each kept line gets one back, so the result ends in a line
    // break even if the text did not.
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line)) {
        bool setting = false;
        // rfind() from position 0 can match only at the start of the line. The closing "!" makes
        // it the whole key: "!delay!9" goes, while "!delayed!9" would stay.
        for (const char* key : SettingKeys)
            setting = setting || line.rfind(std::string("!") + key + "!", 0) == 0;
        if (!setting)
            out += line + "\n";
    }
    return out;
}

// The default type is a parameter because it depends on the prayer types: 0 where none has been
// picked, or the id of the first type after reset_settings().
void check_defaults(const ZQPrayerData& d, int defaultType)
{
    QCOMPARE(d.delay(), 0);
    QCOMPARE(d.default_type(), defaultType);
    QCOMPARE(d.focus_days(), 1);
    QCOMPARE(d.show_prayer(), false);
    QCOMPARE(d.combine_focus(), false);
    QCOMPARE(d.event_contact(), true);
    QCOMPARE(d.initial_update(), false);
}

} // namespace

// One clock serves the whole class, unlike in the tests of the single prayer. Tests here that need
// another day give their events other dates and leave the clock as it is.
class TestPrayerData : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void initTestCase() { m_clock.emplace(at(2027, 3, 10, 14, 30)); }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void every_save_holds_the_seven_settings_once()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("settings.zuv").toStdString();
        {
            // The block ends the life of the test database before its file is read as text.
            ZuvorTestDb t;
            QVERIFY(t.open(path));
            check_defaults(t.db->prayer_data(), 0);
            t.db->mark_modified(ZQ_HERE, true);
            QCOMPARE(t.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(t.db->close(), ZQErrC_ok);
        }
        const std::string text = read_whole(path);
        for (const char* key : SettingKeys)
            QVERIFY2(occurrences(text, std::string("\n!") + key + "!") == 1, key);
        // These two defaults are not zero, so they show that a default is written out with its
        // real value and not left off.
        QVERIFY(text.find("\n!eventContact!1\n") != std::string::npos);
        QVERIFY(text.find("\n!focusDays!1\n") != std::string::npos);

        // Changed settings come back, and a second save writes each key once.
        {
            ZQZuvor back(ZQZuvor::TypeName);
            QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
            // Each value set below differs from its default, so a setting that failed to be saved
            // or loaded would show up after the next opening.
            ZQPrayerData& d = back.prayer_data();
            d.set_delay(30);
            d.set_focus_days(4);
            d.set_show_prayer(true);
            d.set_combine_focus(true);
            d.set_event_contact(false);
            d.set_initial_update(true);
            d.set_default_type(77);
            back.mark_modified(ZQ_HERE, true);
            QCOMPARE(back.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(back.close(), ZQErrC_ok);
        }
        ZQZuvor again(ZQZuvor::TypeName);
        QCOMPARE(again.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        const ZQPrayerData& d = again.prayer_data();
        QCOMPARE(d.delay(), 30);
        // The database holds no type with id 77, yet the number comes back as it was saved:
        // loading does not correct it.
        QCOMPARE(d.default_type(), 77);
        QCOMPARE(d.focus_days(), 4);
        QCOMPARE(d.show_prayer(), true);
        QCOMPARE(d.combine_focus(), true);
        QCOMPARE(d.event_contact(), false);
        QCOMPARE(d.initial_update(), true);
        again.mark_modified(ZQ_HERE, true);
        QCOMPARE(again.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        QCOMPARE(again.close(), ZQErrC_ok);
        // This save starts from settings that were themselves read from a file, where a line kept
        // as read and also written anew would appear twice.
        const std::string resaved = read_whole(path);
        for (const char* key : SettingKeys)
            QVERIFY2(occurrences(resaved, std::string("\n!") + key + "!") == 1, key);
    }

    // Saves settings that differ from the defaults, takes their lines out of the file and opens it
    // again. The defaults found then can come neither from the file nor from the earlier object.
    void a_file_without_settings_loads_the_defaults()
    {
        QTemporaryDir dir;
        const std::string path = dir.filePath("bare.zuv").toStdString();
        int typeId = -1;
        {
            ZuvorTestDb t;
            QVERIFY(t.open(path));
            std::unique_ptr<ZQDBObject> type(new ZQDPrayerType());
            // The typed pointer is taken before the unique_ptr is passed to add_object(), so
            // reading the id afterwards does not depend on what is left in it.
            ZQDPrayerType* family = static_cast<ZQDPrayerType*>(type.get());
            QCOMPARE(t.db->add_object(type, t.db.get(), "z", "z", -1, "Add type"), ZQErrC_ok);
            typeId = family->id();
            t.db->prayer_data().set_delay(9);
            t.db->prayer_data().set_event_contact(false);
            t.db->mark_modified(ZQ_HERE, true);
            QCOMPARE(t.db->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(t.db->close(), ZQErrC_ok);
        }
        const std::string text = read_whole(path);
        // Makes sure the delay really was written; otherwise taking the lines out would change
        // nothing and prove nothing.
        QVERIFY(text.find("\n!delay!9\n") != std::string::npos);
        write_whole(path, test_without_closing(without_settings(text)));
        ZQZuvor back(ZQZuvor::TypeName);
        QCOMPARE(back.open(path, ZQOpen::CleanLeftovers, std::string()), ZQErrC_ok);
        QCOMPARE(back.prayer_data().types().count(), 1);
        // The zuvor resets its settings before its objects load; the prayer
        // manager's refresh points the default at an existing type.
        check_defaults(back.prayer_data(), 0);
        // With a type now loaded, a reset picks its id as the default, where the reset made before
        // loading had found no types and left 0.
        back.prayer_data().reset_settings();
        check_defaults(back.prayer_data(), typeId);
    }

    // The build before this one kept the settings as read, after the
    // database part: they load and go back to their own place, once each.
    void settings_kept_by_the_earlier_build_load_and_are_written_once()
    {
        ZQZuvor source(ZQZuvor::TypeName);
        const std::string bare = without_settings(record(source, ZQZuvor::DataVersion));
        // The closing brace and its line break are cut off here and put back after the settings,
        // which makes them the last lines of the record.
        QVERIFY(bare.size() > 2 && bare.compare(bare.size() - 2, 2, "}\n") == 0);
        const std::string kept = "!delay!12\n!default!5\n!focusDays!3\n!showPrayer!1\n!combineFocus!1\n"
                                 "!eventContact!0\n!initialUpdate!1\n";
        const std::string text = bare.substr(0, bare.size() - 2) + kept + "}\n";
        // Confirms that the text built has the order this test is about, with the database part
        // before the settings.
        QVERIFY(text.find("!D+") < text.find("!delay!"));
        ZQZuvor back(std::string{});
        QCOMPARE(zq_read_object_text(text, back, ZQZuvor::DataVersion), ZQErrC_ok);
        const ZQPrayerData& d = back.prayer_data();
        QCOMPARE(d.delay(), 12);
        QCOMPARE(d.default_type(), 5);
        QCOMPARE(d.focus_days(), 3);
        QCOMPARE(d.show_prayer(), true);
        QCOMPARE(d.combine_focus(), true);
        QCOMPARE(d.event_contact(), false);
        QCOMPARE(d.initial_update(), true);
        // The settings must be taken as known members. If they were also retained as unread
        // entries, the next write would put them out a second time.
        QCOMPARE(back.retained_entries().count(), 0);
        const std::string written = record(back, ZQZuvor::DataVersion);
        for (const char* key : SettingKeys)
            QVERIFY2(occurrences(written, std::string("\n!") + key + "!") == 1, key);
        // The kept lines have the same order and form as the written ones, so the whole block can
        // be searched for at its place right after contactURL.
        QVERIFY(written.find("\n!contactURL!\n" + kept) != std::string::npos);
    }

    void settings_reset_and_copy()
    {
        ZQPrayerData d;
        check_defaults(d, 0);
        ZQDPrayerType first, second;
        first.set_id(12, at(2027, 1, 1), true);
        second.set_id(13, at(2027, 1, 1), true);
        QCOMPARE(d.types().add(&first), ZQErrC_ok);
        QCOMPARE(d.types().add(&second), ZQErrC_ok);
        d.set_focus_days(5);
        // The reset puts focus days back to 1 and picks the first type added, 12 and not 13.
        d.reset_settings();
        check_defaults(d, 12);

        ZQPrayerData other;
        other.set_delay(3);
        other.set_initial_update(true);
        other.set_event_contact(false);
        // The copy takes over the other object's default type as well, so 12 becomes 0 even though
        // the types are still there.
        d.assign_settings(other);
        QCOMPARE(d.delay(), 3);
        QCOMPARE(d.initial_update(), true);
        QCOMPARE(d.event_contact(), false);
        QCOMPARE(d.default_type(), 0);
        QCOMPARE(d.types().count(), 2); // the objects are the zuvor's, never copied
        // Assigning the settings to themselves must leave them as they were.
        d.assign_settings(d);
        QCOMPARE(d.delay(), 3);
    }

    // The container takes pointers to other kinds of database object at compile time, so the kind
    // is checked when adding. A wrong one gives an internal error and the container stays empty.
    void the_prayer_container_refuses_a_prayer_type()
    {
        ZQPrayerData d;
        ZQDPrayerType type;
        type.set_id(21, at(2027, 1, 1), true);
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] { (void)d.prayers().add(&type); });
        // The last five digits of the code hold the error number; the severity is read from the
        // same code.
        QCOMPARE(code % 100000, int(ZQErrC_DynamicCast));
        QCOMPARE(error_severity(code), ZQSevInternal);
        QVERIFY2(capture.text().find("Could not cast object ID 21 to ZQDBObject.") != std::string::npos,
                 capture.text().c_str());
        QCOMPARE(d.prayers().count(), 0);
    }

    // Updates embedded in an old record become journal children of the
    // prayer; one that the database refuses stays for the next load.
    void embedded_updates_become_journal_children()
    {
        ZQDJournal update;
        update.set_summary("Got the job");
        // Two identical updates are nested in a version 9 record, so a later count of 2 shows that
        // equal ones are not merged.
        const std::string text = "{ZQDPrayer\n!summary!Tom\n@update\n" + record(update, 9) + "@update\n" +
                                 record(update, 9) + "!ZQDBObject+C!P\n}\n";
        std::unique_ptr<ZQDPrayer> old = read_record<ZQDPrayer>(text, 9);
        QVERIFY(old);
        QCOMPARE(old->embedded_updates().count(), 2);

        QTemporaryDir dir;
        ZuvorTestDb t;
        QVERIFY(t.open(dir.filePath("upgrade.zuv").toStdString()));
        // Not in the database yet: nothing can be added under it.
        {
            ZQErrorCapture capture;
            // The upgrade must fail without losing anything: both updates are still embedded
            // afterwards, and the same object is used for the successful attempt below.
            const int code = zq_caught_code([&] { return old->upgrade_updates(9, *t.db); });
            QVERIFY(error_is_failure(code));
            QCOMPARE(old->embedded_updates().count(), 2);
            ZQError::instance()->clear();
        }
        std::unique_ptr<ZQDBObject> o(old.release());
        ZQDPrayer* p = static_cast<ZQDPrayer*>(o.get());
        QCOMPARE(t.db->add_object(o, t.db.get(), "y", "y", -1, "Add prayer"), ZQErrC_ok);
        // Version 10 is past the format with nested updates, so the call succeeds and moves
        // nothing. Only the next call, with version 9, does the work.
        QCOMPARE(p->upgrade_updates(10, *t.db), ZQErrC_ok);
        QCOMPARE(p->embedded_updates().count(), 2);
        QCOMPARE(p->upgrade_updates(9, *t.db), ZQErrC_ok);
        QCOMPARE(p->embedded_updates().count(), 0);
        QCOMPARE(p->journals().count(), 2);
        for (int i = 0; i < 2; ++i) {
            // The old summary line becomes the text of the journal, under the fixed summary
            // "Update". The parent id and the tag j make it a child of the prayer.
            const ZQDJournal* j = p->journals().get(i);
            QCOMPARE(j->summary(), std::string("Update"));
            QCOMPARE(j->text(), std::string("Got the job"));
            QCOMPARE(j->parent_id(), p->id());
            QCOMPARE(j->container_tag(), std::string("j"));
        }
        ZQPtrArray<ZQDJournal> list;
        p->updates(list);
        QCOMPARE(list.count(), 2);
        // A reset clears the prayer's own members but leaves the journals under it.
        p->reset(false);
        QCOMPARE(p->count_children("j"), 2);
    }

    // The prayer's text moves into a new journal under the same summary. The prayer keeps its
    // summary and loses the text, so the words are not held twice.
    void details_become_an_update()
    {
        QTemporaryDir dir;
        ZuvorTestDb t;
        QVERIFY(t.open(dir.filePath("details.zuv").toStdString()));
        std::unique_ptr<ZQDBObject> o(new ZQDPrayer());
        ZQDPrayer* p = static_cast<ZQDPrayer*>(o.get());
        QCOMPARE(t.db->add_object(o, t.db.get(), "y", "y", -1, "Add prayer"), ZQErrC_ok);
        p->set_summary("Tom");
        p->set_text("Looking for work");
        // With no update recorded yet, the end of time stands in for a date.
        QVERIFY(p->last_details().is_end_of_time());
        QCOMPARE(p->details_to_update(*t.db), ZQErrC_ok);
        QCOMPARE(p->journals().count(), 1);
        const ZQDJournal* j = p->journals().get(0);
        QCOMPARE(j->summary(), std::string("Tom"));
        QCOMPARE(j->text(), std::string("Looking for work"));
        // The entry is dated to the creation of the prayer and not to the time of the call; start
        // and end are equal, so it has no length.
        QCOMPARE(j->time_slot().start(), p->create_time());
        QCOMPARE(j->time_slot().end(), p->create_time());
        QVERIFY(p->text().empty());
        QCOMPARE(p->summary(), std::string("Tom"));
    }

    void events_of_a_prayer()
    {
        QTemporaryDir dir;
        ZuvorTestDb t;
        QVERIFY(t.open(dir.filePath("events.zuv").toStdString()));
        std::unique_ptr<ZQDBObject> o(new ZQDPrayer());
        ZQDPrayer* p = static_cast<ZQDPrayer*>(o.get());
        QCOMPARE(t.db->add_object(o, t.db.get(), "y", "y", -1, "Add prayer"), ZQErrC_ok);
        p->set_person(6);
        ZQDEvent* later = nullptr;
        ZQDEvent* tonight = nullptr;
        QCOMPARE(t.events().create_event(p, later), ZQErrC_ok);
        // Five days ahead is not soon, so this event alone does not make the prayer due.
        later->set_time_slot(ZQDateSlot(at(2027, 3, 15, 10), at(2027, 3, 15, 11), true));
        QVERIFY(!p->has_event_soon());
        QVERIFY(!p->is_due(true));
        QCOMPARE(t.events().create_event(p, tonight), ZQErrC_ok);
        tonight->set_time_slot(ZQDateSlot(at(2027, 3, 10, 20), at(2027, 3, 10, 21), true));
        QVERIFY(p->has_event_soon());
        // The event starts five and a half hours after the clock's time. It makes the prayer due
        // only when events are asked for, as the next line shows.
        QVERIFY(p->is_due(true));
        QVERIFY(!p->is_due(false));

        ZQPtrArray<ZQDEvent> list;
        p->events(list, true);
        QCOMPARE(list.count(), 2);
        // Tonight's event was created second but comes first, so the list goes by time and not by
        // order of creation.
        QCOMPARE(list.get(0), tonight);
        QCOMPARE(list.get(1), later);

        // The event that ends first plans the schedule; every event takes the person.
        ZQDPrayerType type;
        type.set_max_score(20.0);
        p->schedule_for_edit().set_event(true);
        p->schedule_for_edit().set_urgency(2.0);
        // Both plans are worked out on copies, which leaves the prayer's own schedule untouched
        // until refresh().
        ZQDPrayerSchedule first = p->schedule();
        ZQDPrayerSchedule last = p->schedule();
        QCOMPARE(first.plan_for_event(tonight->time_slot().end(), 20.0), ZQErrC_ok);
        QCOMPARE(last.plan_for_event(later->time_slot().end(), 20.0), ZQErrC_ok);
        // If both events gave the same urgency, the comparison after refresh() could not tell
        // which of them had been used.
        QVERIFY(first.urgency() != last.urgency());
        QCOMPARE(p->refresh(&type), ZQErrC_ok);
        QCOMPARE(p->schedule().urgency(), first.urgency());
        QCOMPARE(later->person(), 6);
        QCOMPARE(tonight->person(), 6);
    }
};

// No display is needed for these tests. As in the other test source, the .moc include must follow
// because the Q_OBJECT class is defined here and not in a header.
QTEST_GUILESS_MAIN(TestPrayerData)
#include "tst_prayerdata.moc"
