/*
 * Exercises the Zuvor object itself: what a new one holds, how it files entries, resources and
 * time types, how it is copied, and how it is written and read back. Qt Test runs the private
 * slots in the order they stand, once per row where a slot has a "_data" partner. Text tests write
 * a Zuvor into a string, cut out its own block, and look for tags in their order or compare the
 * records of its parts. Refusals are tested by catching the thrown report as a code while a
 * capture keeps its text. The fixed clock, the test home and the process-wide error object are
 * shared by all the slots.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/ResourceCalendar.h"
#include "AppVEDariruZozod/zuvor/TimeType.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorImport.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Tuesday 2024-03-12, 09:00 to 17:00 UTC.
const ZQDate kStart(2024, 2, 11, 9, 0, 0, 0, 0);
// Month and day both count from zero here, so 2 and 11 mean March 12; kStart and kEnd lie eight
// hours apart on the same day.
const ZQDate kEnd(2024, 2, 11, 17, 0, 0, 0, 0);

// Import definitions in a form no member reads: they must come back as they are.
const char* const kDefinitions = "{ZuvorImport\n@importTasks\n{ImportTasks\n!name!Weekly\n!file!a.csv\n}\n}\n";

// The failure text holds none of the tags the tests search for, so a write that fails shows up as
// a missing tag in the caller instead of an empty string that says nothing.
std::string whole_text(ZQDatabase& db)
{
    std::ostringstream out;
    return db.write_file(out, 0, false, std::string()) == ZQErrC_ok ? out.str() : std::string("<failed>");
}

template <class T>
std::string dumped(const T& o)
{
    std::ostringstream s;
    o.dump(s, 0);
    return s.str();
}

// The zuvor's own block of a whole file.
std::string zuvor_block(const std::string& text)
{
    // The line end in the search text keeps "{ZuvorImport" and similar names from matching. The
    // end of the block is looked for after "!D+UnID!", because the nested blocks before that tag
    // have closing lines of their own and the first "}" would cut the text short. With no opening,
    // the second search starts at npos and finds nothing either, so both results must be tested
    // before they are used.
    const std::size_t at = text.find("{Zuvor\n");
    const std::size_t core = text.find("!D+UnID!", at);
    if (at == std::string::npos || core == std::string::npos)
        return std::string();
    return text.substr(at, text.find("\n}\n", core) - at);
}

} // namespace

class TestZuvor : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvor"));
        // QVERIFY returns from the slot when it fails, so the clock is set only after the test
        // home is ready.
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Qt calls this after every test function and every data row. The error object is shared by
    // the whole process, and a report left in it would carry over into the next case.
    void cleanup() { ZQError::instance()->clear(); }

    void variant_names_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("name");
        QTest::newRow("zuvor") << 0 << "VEDariruZozod";
        QTest::newRow("project") << 1 << "ZQTarvelProject";
        QTest::newRow("notes") << 7 << "ZQTarvelNotes";
        // Together with the row for 7 this shows that the notes name is the fallback on both sides
        // of the known numbers, not a name tied to one value.
        QTest::newRow("negative is notes too") << -1 << "ZQTarvelNotes";
    }
    void variant_names()
    {
        QFETCH(int, variant);
        QFETCH(QString, name);
        QCOMPARE(qs(Zuvor::variant_type_name(variant)), name);
    }

    void variant_is_fixed_once_a_zuvor_exists()
    {
        // A Zuvor must exist before the variant is touched, since its existence is what fixes the
        // program-wide variant.
        Zuvor zuvor;
        QCOMPARE(zuvor.app_type(), std::string("VEDariruZozod"));
        // The variant in force may be given again; another one is refused.
        QCOMPARE(Zuvor::set_application_variant(0), 0);
        ZQErrorCapture capture;
        QVERIFY(zq_caught_code([] { (void)Zuvor::set_application_variant(1); }) !=
                0); // the report it throws is what the test looks at
        QCOMPARE(Zuvor::application_variant(), 0);
        // The name asks for a project, but the variant in force decides: the result is still a
        // Zuvor of type VEDariruZozod. The unique_ptr owns the new object from here on.
        std::unique_ptr<ZQDatabase> made(zuvor.create("ZQTarvelProject"));
        QVERIFY(dynamic_cast<Zuvor*>(made.get()));
        QCOMPARE(made->app_type(), std::string("VEDariruZozod"));
    }

    void new_zuvor()
    {
        Zuvor zuvor;

        QCOMPARE(zuvor.root_entries().count(), 0);
        QCOMPARE(zuvor.resources().count(), 0);
        QCOMPARE(zuvor.time_types().count(), 0);
        QCOMPARE(zuvor.session_id(), -1);
        QVERIFY(zuvor.has_user_data());
        QVERIFY(!zuvor.has_plans());
        QCOMPARE(zuvor.file_version(), 15);
        QVERIFY(zuvor.has_spec_children());
        QCOMPARE(dumped(zuvor.get_settings()), dumped(ZuvorSettings()));
        // The casts to void* give QCOMPARE two values of one type and make it compare addresses.
        // Each tag must lead to the very container the accessor returns, not to one with equal
        // contents.
        QCOMPARE(static_cast<void*>(zuvor.container("e")), static_cast<void*>(&zuvor.root_entries()));
        QCOMPARE(static_cast<void*>(zuvor.container("r")), static_cast<void*>(&zuvor.resources()));
        QCOMPARE(static_cast<void*>(zuvor.container("h")), static_cast<void*>(&zuvor.time_types()));
        const std::string text = dumped(zuvor);
        std::size_t last = text.find("Zuvor");
        QCOMPARE(last, text.find_first_not_of(" \n"));
        // Every search starts where the previous label was found, so the loop checks the order of
        // the members in the dump and not just their presence. A label missing after that point
        // fails with its own name as the message.
        for (const char* label : {"calendar", "ResourceCalendar", "hasPlans", "settings", "ZuvorSettings", "sessionId",
                                  "recalcMgr", "RecalculateMgr", "zuvorImport", "ZuvorImport", "Base Class",
                                  "ZQZuvor"}) {
            const std::size_t at = text.find(label, last);
            QVERIFY2(at != std::string::npos, label);
            last = at;
        }
    }

    void creating_entries()
    {
        Zuvor zuvor;
        ZuvorEntry* top = zuvor.create_entry(nullptr, "", -1);
        QVERIFY(top);
        QCOMPARE(zuvor.root_entries().count(), 1);
        QCOMPARE(zuvor.root_entries().get(0), top);
        QCOMPARE(top->container_tag(), std::string("e"));
        QVERIFY(!top->parent_entry());
        QCOMPARE(top->parent(), static_cast<ZQDBObject*>(&zuvor));
        // The slot must be set before the children are made: the first child takes over its
        // parent's slot at creation, while the second gets END_OF_TIME. Creating them earlier
        // would leave nothing to tell the two cases apart.
        top->get_time().set_time_slot(ZQDateSlot(kStart, kEnd, true));
        ZuvorEntry* first = zuvor.create_entry(top, "", -1);
        ZuvorEntry* second = zuvor.create_entry(top, "", -1);
        QVERIFY(first && second);
        QCOMPARE(top->child_count(), 2);
        QCOMPARE(zuvor.root_entries().count(), 1);
        QCOMPARE(first->parent_entry(), top);
        QVERIFY(first->time_slot() == ZQDateSlot(kStart, kEnd, true));
        QVERIFY(second->time_slot() == ZQDateSlot::END_OF_TIME);
        QVERIFY(zuvor.find_object(first->id()) == first);
        // The child of a child is again a first child.
        ZuvorEntry* grandchild = zuvor.create_entry(second, "", -1);
        QVERIFY(grandchild);
        // This one takes the slot of its direct parent, second, which is END_OF_TIME; the day set
        // on top does not reach down past it.
        QVERIFY(grandchild->time_slot() == ZQDateSlot::END_OF_TIME);
    }

    void reading_a_file_clears_the_user_data_mark()
    {
        Zuvor zuvor;
        std::string text = test_without_closing(whole_text(zuvor));
        const std::size_t at = text.find("!userData!1");
        QVERIFY2(at != std::string::npos, text.c_str());
        // Both texts are 11 characters long, so the mark is flipped from 1 to 0 and the rest of
        // the file stays as it was. A new Zuvor starts with the mark set, so a cleared one after
        // reading can only come from the file.
        text.replace(at, 11, "!userData!0");
        Zuvor back;
        std::istringstream in(text);
        QCOMPARE(back.read_file(in, ZQFlags<ZQReadFrom>()), 0);
        QVERIFY(!back.has_user_data());
        // A new entry is user data.
        QVERIFY(back.create_entry(nullptr, "", -1));
        QVERIFY(back.has_user_data());
    }

    void containers_take_their_own_class_only_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fits");
        QTest::newRow("resource under r") << "r" << "resource" << true;
        QTest::newRow("time type under h") << "h" << "timetype" << true;
        QTest::newRow("time type under r") << "r" << "timetype" << false;
        QTest::newRow("resource under e") << "e" << "resource" << false;
    }
    void containers_take_their_own_class_only()
    {
        QFETCH(QString, tag);
        QFETCH(QString, kind);
        QFETCH(bool, fits);
        Zuvor zuvor;
        std::unique_ptr<ZQDBObject> object;
        if (kind == "resource")
            object.reset(new Resource);
        else
            object.reset(new TimeType);
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] {
            (void)zuvor.add_object(object, &zuvor, tag.toStdString(), "", -1, "");
        }); // the report it throws is what the test looks at
        // Counting both containers together also catches an object that was refused under its tag
        // but filed in the other container.
        const int total = zuvor.resources().count() + zuvor.time_types().count();
        if (fits) {
            QCOMPARE(code, 0);
            QCOMPARE(total, 1);
        } else {
            QVERIFY(code != 0);
            QVERIFY2(capture.text().find("to ZQDBObject.") != std::string::npos, capture.text().c_str());
            QCOMPARE(total, 0);
        }
    }

    void copy_carries_own_data_not_entries()
    {
        Zuvor zuvor;
        zuvor.create_entry(nullptr, "", -1);
        zuvor.set_session_id(42);
        zuvor.get_settings().set_sort_order(4);
        zuvor.get_settings().set_work_hours(7.5);
        QCOMPARE(zuvor.edit_calendar().create_defaults(CalendarDefaults::ZuvorCalendar, nullptr), 0);
        // The definitions are text that no member interprets, so a copy built from known members
        // alone would lose them; the record comparison further down would show it.
        QCOMPARE(zq_read_object_text(kDefinitions, zuvor.get_zuvor_import(), 15), 0);
        zuvor.set_has_plans(true);
        zuvor.mark_for_recalculation(Recalc::Availability | Recalc::Plans);

        ZQObject* made = nullptr;
        QCOMPARE(Zuvor::create_object(&made, static_cast<ZQDBObject*>(&zuvor)), 0);
        // create_object hands back a ZQObject pointer, so the way to Zuvor goes through ZQDBObject
        // and then a checked cast. The result belongs to the test; if the cast gave null, the
        // QVERIFY below stops the slot before the copy is used.
        std::unique_ptr<Zuvor> copy(dynamic_cast<Zuvor*>(static_cast<ZQDBObject*>(made)));
        QVERIFY(copy);
        QCOMPARE(copy->session_id(), 42);
        QCOMPARE(copy->get_settings().sort_order(), 4);
        QCOMPARE(copy->get_settings().work_hours(), 7.5);
        QCOMPARE(dumped(copy->get_settings()), dumped(zuvor.get_settings()));
        QVERIFY(copy->get_calendar().day_type_count() > 0);
        QCOMPARE(planner_test_record(copy->get_calendar()), planner_test_record(zuvor.get_calendar()));
        QCOMPARE(planner_test_record(copy->get_zuvor_import()), planner_test_record(zuvor.get_zuvor_import()));
        QCOMPARE(copy->root_entries().count(), 0);
        // The source has plans and pending recalculation requests at this point. The copy has no
        // entries those could refer to, and starts without either.
        QVERIFY(!copy->has_plans());
        QVERIFY(!copy->get_recalculate_mgr().needs_time_slots());
        QCOMPARE(copy->app_type(), zuvor.app_type());
        // The copy's settings stamp the copy, not the source.
        const ZQDate before = zuvor.modify_time();
        // Without moving the clock, a stamp wrongly put on the source would carry the same time as
        // before and go unnoticed. After 60 seconds any new stamp differs.
        m_clock->advance_seconds(60);
        copy->get_settings().set_sort_order(1);
        QVERIFY(zuvor.modify_time() == before);
        QCOMPARE(zuvor.get_settings().sort_order(), 4);
    }

    void copy_from_another_class_is_refused()
    {
        ZQErrorCapture capture;
        ZQDBObject other;
        ZQObject* none = nullptr;
        QCOMPARE(zq_caught_code([&] { (void)Zuvor::create_object(&none, &other); }),
                 300000 + ZQErrC_DynamicCast); // the report it throws is what the test looks at
        // The refusal must leave the caller's pointer alone, so there is nothing half made to
        // delete.
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to Zuvor failed.") != std::string::npos);
    }

    void own_block_round_trips()
    {
        Zuvor zuvor;
        QCOMPARE(zq_read_object_text(kDefinitions, zuvor.get_zuvor_import(), 15), 0);
        zuvor.get_settings().set_sort_order(5);
        zuvor.get_settings().set_lookahead("3 months");
        QCOMPARE(zuvor.edit_calendar().create_defaults(CalendarDefaults::ZuvorCalendar, nullptr), 0);
        const std::string text = whole_text(zuvor);
        const std::string block = zuvor_block(text);
        // Settings, import list, calendar and mark before the core's part.
        std::size_t last = 0;
        for (const char* key : {"!LA!", "!FT!", "@zuvorImport", "@calendar", "!userData!1", "!D+UnID!"}) {
            // Searching from the previous hit makes the order of the keys part of the check, and a
            // key that stands too early counts as missing.
            const std::size_t at = block.find(key, last);
            QVERIFY2(at != std::string::npos, key);
            last = at;
        }
        Zuvor back;
        std::istringstream in(text);
        QCOMPARE(back.read_file(in, ZQFlags<ZQReadFrom>()), 0);
        QCOMPARE(planner_test_record(back.get_zuvor_import()), planner_test_record(zuvor.get_zuvor_import()));
        QVERIFY(planner_test_record(back.get_zuvor_import()).find("!file!a.csv") != std::string::npos);
        QCOMPARE(planner_test_record(back.get_calendar()), planner_test_record(zuvor.get_calendar()));
        QCOMPARE(back.get_settings().sort_order(), 5);
        // No features stored reads as the variant's default.
        QCOMPARE(back.get_settings().features(), ZuvorSettings::FeatureTasks | ZuvorSettings::FeatureJournal);
        QVERIFY(back.has_user_data());
        QCOMPARE(back.session_id(), -1);
        // Written again, the import list, the calendar and the mark are the same.
        const auto own_part = [](const std::string& block) {
            // The part runs from the import list up to and including the mark: 10 characters for
            // "!userData!" plus one for its digit make the 11. The settings stand before the
            // import list and are left out of this comparison; they are checked through their
            // getters above.
            const std::size_t from = block.find("@zuvorImport");
            return block.substr(from, block.find("!userData!") + 11 - from);
        };
        QCOMPARE(own_part(zuvor_block(whole_text(back))), own_part(block));
    }

    void newer_file_is_refused_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("refused");
        QTest::newRow("current") << 15 << false;
        QTest::newRow("next") << 16 << true;
        QTest::newRow("far ahead") << 40 << true;
    }
    void newer_file_is_refused()
    {
        QFETCH(int, version);
        QFETCH(bool, refused);
        const QString made = m_home.path(QString("files/made%1.zqd").arg(version));
        const QString path = m_home.path(QString("files/version%1.zqd").arg(version));
        {
            // The inner block closes and destroys the writing Zuvor before the file is read as
            // plain text and changed.
            Zuvor zuvor;
            QCOMPARE(zuvor.create_file(made.toStdString(), false), 0);
            QCOMPARE(zuvor.close(), 0);
        }
        QByteArray text = QByteArray::fromStdString(test_without_closing(test_read_file(made).toStdString()));
        // The search text ends with the line break, so a longer number starting with 15 would not
        // match. Its 7 characters are replaced as a whole, giving for example "AFV!16" and a line
        // break for the row "next".
        const int at = text.indexOf("AFV!15\n");
        QVERIFY2(at >= 0, text.constData());
        text.replace(at, 7, "AFV!" + QByteArray::number(version) + "\n");
        QVERIFY(test_write_file(path, text));
        Zuvor back;
        ZQErrorCapture capture;
        int status = 0;
        const int code = zq_caught_code([&] { status = back.open(path.toStdString(), ZQOpen::CleanLeftovers, ""); });
        if (!refused) {
            QCOMPARE(code, 0);
            QCOMPARE(status, 0);
            QCOMPARE(back.app_file_version(), version);
            QCOMPARE(back.close(), 0);
            return;
        }
        // Opening may report the refusal by throwing or by its return value, so either is
        // accepted. The message and the empty, unloaded state afterwards are required in both
        // cases.
        QVERIFY(code == 300000 + ZQErrC_NewerAppVersion || error_is_failure(status));
        QVERIFY2(capture.text().find("This file was written by a newer version of demo - Cannot load.") !=
                     std::string::npos,
                 capture.text().c_str());
        QVERIFY(!back.is_loaded());
        QCOMPARE(back.root_entries().count(), 0);
    }

    void entry_spec_has_auto_baseline()
    {
        Zuvor zuvor;
        ZQObjectSpec spec;
        QCOMPARE(zuvor.object_spec(spec), 0);
        const ZQVarSpec* v = spec.find_var_spec("Auto_Baseline");
        QVERIFY(v);
        QCOMPARE(v->constraint(), static_cast<int>('c'));
        QCOMPARE(v->constraint_param(), std::string("None,Hours,HoursDate,FollowHours,FollowHoursDate"));
        QVERIFY(v->is_sys_value());
        QVERIFY(!v->is_derived());
        QVERIFY(v->spec().empty());
        // The core's variables come first.
        QVERIFY(spec.find_var_spec("Title"));
        // A second definition of the same tag keeps the first.
        const int count = spec.var_spec_count();
        // The same spec object is filled a second time on purpose; an unchanged count shows that
        // calling object_spec again on it adds no duplicates.
        QCOMPARE(zuvor.object_spec(spec), 0);
        QCOMPARE(spec.var_spec_count(), count);
    }

    void recalculation_requests_add_up()
    {
        Zuvor zuvor;
        RecalculateMgr& m = zuvor.get_recalculate_mgr();
        QCOMPARE(m.initialise(zuvor), 0);
        // Initialising leaves a calendar request pending. Taking it answers true and clears it,
        // which is why the next line finds nothing to do; the requests made below then start from
        // a clean calendar flag.
        QVERIFY(m.take_calendar());
        QVERIFY(!m.needs_calendar());
        zuvor.mark_for_recalculation(Recalc::Availability);
        // The flags of separate calls are joined: availability, asked for one line earlier, must
        // still be pending after this call, and the calendar is needed again.
        zuvor.mark_for_recalculation(Recalc::Plans | Recalc::Immediate);
        QVERIFY(m.needs_availability());
        QVERIFY(m.needs_calendar());
        QVERIFY(!m.is_foreground());
        QVERIFY(m.is_immediate());
        // A clear flag takes nothing back.
        zuvor.mark_for_recalculation(ZQFlags<Recalc>());
        QVERIFY(m.needs_availability());
        QVERIFY(m.needs_calendar());
        QVERIFY(m.is_immediate());
        m.reset();
        QVERIFY(!m.needs_availability() && !m.needs_time_slots() && !m.needs_calendar() && !m.is_immediate());
    }
};

// The main made here runs without a GUI application. The .moc file has to be included because a
// class with Q_OBJECT stands in this source file and not in a header.
QTEST_GUILESS_MAIN(TestZuvor)
#include "tst_zuvor.moc"
