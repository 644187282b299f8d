/*
 * Checks the stored form of a prayer shortcut, its copying, its change stamps, its choice tables
 * and how a database adds it. fill moves the members away from their defaults and check_filled
 * looks for the same values, so the two must be changed together; the round trip, the older format
 * and the assignment all lean on this pair. Records are written and read with a format number,
 * where 15 goes with short keys and 9 with long ones. The database test stands apart and uses a
 * store in a temporary directory.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerShortcut.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"

#include <QtTest/QtTest>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Gives the shortcut an id, which the tests of change stamps rely on. The id 5 also shows up again
// after a round trip.
std::unique_ptr<ZQDPrayerShortcut> stored_shortcut()
{
    std::unique_ptr<ZQDPrayerShortcut> s(new ZQDPrayerShortcut());
    s->set_id(5, at(2027, 1, 1), true);
    return s;
}

// Every member away from its default.
void fill(ZQDPrayerShortcut& s)
{
    s.set_name("Answered");
    s.set_new_type(7);
    // SetUrgency is stored as 30 and DontPrayToday below as 2, the plain numbers that check_filled
    // and the older record use.
    s.set_mod_function(ZQDPrayerShortcut::SetUrgency);
    s.schedule_for_edit().set_urgency(12.0);
    s.set_manual_prayer(ZQDPrayerShortcut::DontPrayToday);
    s.set_edit_details(true);
    s.set_add_update(true);
    s.set_go_next(true);
    s.set_prayer_count(3);
    // The focus days are set to 4 because a focus of one day is the default and would not be
    // written.
    s.set_focus(true);
    s.set_focus_days(4);
    s.set_contact(true);
    s.set_contact_once(true);
    s.set_description("Thank them");
}

// A failed QCOMPARE returns from this helper only. The failure is recorded, but the calling test
// runs on. Pass false for withPrayerCount when the source has no prayer count, which then must
// read as 0.
void check_filled(const ZQDPrayerShortcut& s, bool withPrayerCount)
{
    QCOMPARE(s.name(), std::string("Answered"));
    QCOMPARE(s.new_type(), 7);
    QCOMPARE(s.mod_function(), 30);
    QCOMPARE(s.schedule().urgency(), 12.0);
    QCOMPARE(s.manual_prayer(), 2);
    QVERIFY(s.edit_details());
    QVERIFY(s.add_update());
    QVERIFY(s.go_next());
    QCOMPARE(s.prayer_count(), withPrayerCount ? 3 : 0);
    QVERIFY(s.focus());
    QCOMPARE(s.focus_days(), 4);
    QVERIFY(s.contact());
    QVERIFY(s.contact_once());
    QCOMPARE(s.description(), std::string("Thank them"));
}

// Turns each entry into one line of id, sequence, group and name, so a whole table can be compared
// with a list of strings.
QStringList table_rows(const ZQIdString& table)
{
    QStringList rows;
    for (int i = 0; i < table.count(); ++i)
        rows << QString("%1 %2 %3 %4")
                    .arg(table.id_at(i).m_id)
                    .arg(table.id_at(i).m_seq)
                    .arg(table.id_at(i).m_group)
                    .arg(QString::fromStdString(table.name_at(i)));
    return rows;
}

} // namespace

class TestPrayerShortcut : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    // One clock serves all the tests here, since none of them moves it; it is made once and not
    // before each test.
    void initTestCase() { m_clock.emplace(ZuvorTestSeconds); }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    void new_shortcut_writes_name_schedule_description_and_base()
    {
        std::unique_ptr<ZQDPrayerShortcut> s = stored_shortcut();
        const std::string text = record(*s, 15);
        // The name and the description are written even when empty, and the schedule always has
        // its own block. Other members at their defaults leave no line between these.
        const std::string head = "{ZQDPrayerShortcut\n!n!\n@s\n{ZQDPrayerSchedule\n!u!5\n}\n!d!\n";
        QVERIFY2(text.compare(0, head.size(), head) == 0, text.c_str());
        std::istringstream rest(text.substr(head.size()));
        std::string line;
        // The closing brace of the schedule is already part of head, so the first lone brace met
        // here ends the shortcut itself. Lines before it must belong to the base part, marked by
        // D+.
        while (std::getline(rest, line) && line != "}")
            QVERIFY2(line.compare(0, 3, "!D+") == 0, line.c_str());
    }

    void focus_of_one_day_writes_no_days()
    {
        ZQDPrayerShortcut s;
        s.set_focus(true);
        const std::string text = record(s, 15);
        QVERIFY(has_tag(text, "fo"));
        QVERIFY(!has_tag(text, "fd"));
        std::unique_ptr<ZQDPrayerShortcut> back = read_record<ZQDPrayerShortcut>(text, 15);
        QVERIFY(back);
        QVERIFY(back->focus());
        // The missing days entry reads as 1, so leaving it out loses nothing.
        QCOMPARE(back->focus_days(), 1);
    }

    void round_trip_in_short_keys()
    {
        std::unique_ptr<ZQDPrayerShortcut> s = stored_shortcut();
        fill(*s);
        const std::string text = record(*s, 15);
        // The tag is also the failure message, which tells which entry is missing.
        for (const char* tag : {"n", "t", "f", "mp", "ed", "au", "gn", "pc", "fo", "fd", "c", "co", "d"})
            QVERIFY2(has_tag(text, tag), tag);
        std::unique_ptr<ZQDPrayerShortcut> back = read_record<ZQDPrayerShortcut>(text, 15);
        QVERIFY(back);
        check_filled(*back, true);
        QCOMPARE(back->id(), 5);
        QCOMPARE(back->retained_entries().count(), 0);
        // Writing the record again compares the whole text, including base entries that
        // check_filled does not look at.
        QCOMPARE(record(*back, 15), text);

        // Missing entries read as the defaults, not as what the object held.
        QCOMPARE(zq_read_object_text("{ZQDPrayerShortcut\n}\n", *back, 15), ZQErrC_ok);
        QCOMPARE(QString::fromStdString(record(*back, 15)), QString::fromStdString(record(ZQDPrayerShortcut(), 15)));
    }

    // Older files: long keys, no prayer count, the base part under "ZQObject"
    // and the container tag "S" that becomes "s".
    void older_file_reads_long_keys()
    {
        const std::string text =
            "{PrayerShortcut\n!name!Answered\n!newType!7\n!function!30\n@schedule\n{PrayerSchedule\n!urgency!12\n}\n"
            "!manualPrayer!2\n!editDetails!1\n!addUpdate!1\n!goNext!1\n!focus!1\n!focusDays!4\n!contact!1\n"
            "!contactOnce!1\n!description!Thank them\n!ZQObject+I!14\n!ZQObject+C!S\n}\n";
        ZQDPrayerShortcut s;
        // Format 9 has no prayer count. The 6 set here must be replaced by 0, which shows that the
        // reader resets the member and does not leave it alone.
        s.set_prayer_count(6);
        QCOMPARE(zq_read_object_text(text, s, 9), ZQErrC_ok);
        check_filled(s, false);
        QCOMPARE(s.id(), 14);
        QCOMPARE(s.container_tag(), std::string("s"));
        QCOMPARE(s.retained_entries().count(), 0);

        // A sparse record shows the defaults of the older format: without entries the new type is
        // -1, meaning none is stored, and the focus lasts 1 day. Function 20 is SubtractUrgency.
        std::unique_ptr<ZQDPrayerShortcut> subtract = read_record<ZQDPrayerShortcut>(
            "{PrayerShortcut\n!name!Less\n!function!20\n!ZQObject+I!15\n!ZQObject+C!S\n}\n", 9);
        QVERIFY(subtract);
        QCOMPARE(subtract->mod_function(), int(ZQDPrayerShortcut::SubtractUrgency));
        QCOMPARE(subtract->container_tag(), std::string("s"));
        QCOMPARE(subtract->new_type(), -1);
        QCOMPARE(subtract->focus_days(), 1);
    }

    void copy_keeps_type_and_function()
    {
        std::unique_ptr<ZQDPrayerShortcut> s = stored_shortcut();
        s->set_new_type(7);
        s->set_mod_function(ZQDPrayerShortcut::AddUrgency);
        ZQObject* made = nullptr;
        // create works from a base class pointer and returns the copy through made; the cast below
        // checks that the copy has the right class.
        QCOMPARE(ZQDPrayerShortcut::create(&made, s.get()), ZQErrC_ok);
        std::unique_ptr<ZQObject> owned(made);
        ZQDPrayerShortcut* copy = dynamic_cast<ZQDPrayerShortcut*>(made);
        QVERIFY(copy);
        QCOMPARE(copy->new_type(), 7);
        QCOMPARE(copy->mod_function(), 10);

        fill(*s);
        ZQDPrayerShortcut assigned;
        assigned = *s;
        check_filled(assigned, true);
        // Equal records mean that the assignment also carries the written base entries, the id
        // among them.
        QCOMPARE(record(assigned, 15), record(*s, 15));

        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDPrayerShortcut::create(&none, &other); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQDPrayerShortcut failed.") != std::string::npos);
    }

    void renumbering_the_type()
    {
        std::unique_ptr<ZQDPrayerShortcut> s = stored_shortcut();
        s->set_new_type(7);
        QCOMPARE(s->replace_id(7, 12), ZQErrC_ok);
        QCOMPARE(s->new_type(), 12);
        // The type is 12 by now, so replacing 7 finds nothing to change. That is not an error: the
        // call still returns ok.
        QCOMPARE(s->replace_id(7, 13), ZQErrC_ok);
        QCOMPARE(s->new_type(), 12);
    }

    void setters_stamp_only_on_a_change()
    {
        using Step = std::pair<const char*, std::function<void(ZQDPrayerShortcut&)>>;
        // Each step sets a value that differs from the default, such as focus days 0 against 1. A
        // step that set the default would not stamp and would fail the first check. The numbers 99
        // and -3 lie outside the choice tables on purpose, as the setters accept them.
        const std::vector<Step> steps = {
            {"name", [](ZQDPrayerShortcut& s) { s.set_name("Thanks"); }},
            {"new type", [](ZQDPrayerShortcut& s) { s.set_new_type(4); }},
            {"function", [](ZQDPrayerShortcut& s) { s.set_mod_function(99); }},
            {"manual prayer", [](ZQDPrayerShortcut& s) { s.set_manual_prayer(-3); }},
            {"edit details", [](ZQDPrayerShortcut& s) { s.set_edit_details(true); }},
            {"add update", [](ZQDPrayerShortcut& s) { s.set_add_update(true); }},
            {"go next", [](ZQDPrayerShortcut& s) { s.set_go_next(true); }},
            {"prayer count", [](ZQDPrayerShortcut& s) { s.set_prayer_count(2); }},
            {"focus", [](ZQDPrayerShortcut& s) { s.set_focus(true); }},
            {"focus days", [](ZQDPrayerShortcut& s) { s.set_focus_days(0); }},
            {"contact", [](ZQDPrayerShortcut& s) { s.set_contact(true); }},
            {"contact once", [](ZQDPrayerShortcut& s) { s.set_contact_once(true); }},
            {"description", [](ZQDPrayerShortcut& s) { s.set_description("Ask"); }},
        };
        for (const Step& step : steps) {
            // A new shortcut for each step keeps one setter's stamp from hiding that another
            // setter did not stamp.
            std::unique_ptr<ZQDPrayerShortcut> s = stored_shortcut();
            const std::int64_t start = s->last_update();
            step.second(*s);
            QVERIFY2(s->last_update() > start, step.first);
            const std::int64_t changed = s->last_update();
            // The same call again leaves the value as it is, so the stamp must stay exactly where
            // it was.
            step.second(*s);
            QVERIFY2(s->last_update() == changed, step.first);
        }
        // No ranges are checked.
        std::unique_ptr<ZQDPrayerShortcut> s = stored_shortcut();
        s->set_mod_function(99);
        s->set_focus_days(-5);
        QCOMPARE(s->mod_function(), 99);
        QCOMPARE(s->focus_days(), -5);
        const std::int64_t before = s->last_update();
        // Asking for the editable schedule stamps at once, before anything in it is changed. Code
        // that just reads should call schedule instead.
        s->schedule_for_edit();
        QVERIFY(s->last_update() > before);
    }

    void choice_tables()
    {
        // The ids are the numbers stored in a shortcut, in steps of ten for the functions.
        // Renumbering them would change the meaning of existing records.
        QCOMPARE(table_rows(ZQDPrayerShortcut::urgency_functions()),
                 QStringList({"0 -1 -1 No change", "10 -1 -1 Add urgency", "20 -1 -1 Subtract urgency",
                              "30 -1 -1 Set urgency"}));
        QCOMPARE(table_rows(ZQDPrayerShortcut::manual_choices()),
                 QStringList({"0 -1 -1 Leave Automatic", "1 -1 -1 Pray Today", "2 -1 -1 Don't Pray Today"}));
        // Filled once: a second call gives the same table.
        QCOMPARE(&ZQDPrayerShortcut::manual_choices(), &ZQDPrayerShortcut::manual_choices());
    }

    void shortcut_never_takes_an_object_spec()
    {
        // The directory is declared before the database. Locals are destroyed in reverse order, so
        // the database goes first and its file is no longer in use when the directory is removed.
        QTemporaryDir dir;
        ZuvorTestDb t;
        QVERIFY(t.open(dir.filePath("specs.zuv").toStdString()));
        QCOMPARE(t.db->write_entry_type_scripts(), ZQErrC_ok);
        const ZQObjectSpec* spec = t.db->find_spec_by_name("DefaultPrayer");
        QVERIFY(spec);

        std::unique_ptr<ZQDBObject> type(new ZQDPrayerType());
        // The raw pointer is taken before the call because add_object receives the unique_ptr by
        // reference and may empty it. The object is then reached through this pointer.
        ZQDBObject* addedType = type.get();
        QCOMPARE(t.db->add_object(type, t.db.get(), "z", "z", spec->id(), "Add type"), ZQErrC_ok);
        QCOMPARE(addedType->spec_id(), spec->id());

        std::unique_ptr<ZQDBObject> shortcut(new ZQDPrayerShortcut());
        ZQDBObject* addedShortcut = shortcut.get();
        QCOMPARE(t.db->add_object(shortcut, t.db.get(), "s", "s", spec->id(), "Add shortcut"), ZQErrC_ok);
        // The prayer type above took the same spec id through the same call, so the -1 comes from
        // the shortcut's class and not from a missing spec.
        QCOMPARE(addedShortcut->spec_id(), -1);
    }
};

QTEST_GUILESS_MAIN(TestPrayerShortcut)
#include "tst_prayershortcut.moc"
