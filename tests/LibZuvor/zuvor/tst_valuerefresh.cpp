// The refresh of variable values after an edit goes over what changed and
// what reads more than itself; the values it leaves equal those of a refresh
// of every object, checked on two zuvors given the same seeded edits, one
// refreshing every object each time.
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestValues.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibZuvor/zuvor/ZQDPerson.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerType.h"
#include "LibZuvor/zuvor/prayer/ZQPrayerMgr.h"

#include <QtTest/QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The events' spec, given before the defaults come in a value derived from
// the title and one from a variable of the zuvor above them (a value that
// reads more than the object).
const char* const EventSpec = "DefaultEvent";
// A spec of some prayers, renamed by the edits: their "Spec" reads its
// name. Its duration, written into the prayer, changes the time remaining.
const char* const PrayerSpec = "Spare";

// Ids of the objects of a kind, in list order.
template <class T>
std::vector<int> ids_of(const ZQZuvor& db)
{
    std::vector<int> ids;
    for (int i = 1; i < db.object_count(); ++i)
        if (const T* o = dynamic_cast<const T*>(db.object_at(i)))
            if (o->state() != 'D')
                ids.push_back(o->id());
    return ids;
}

} // namespace

class TestValueRefresh : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::optional<ZQTestClock> m_clock;
    int m_files = 0;

    // A zuvor of people, prayers and events; saved and opened again, so that
    // their values come supplied from the records, then more made in the
    // session.
    std::unique_ptr<ZQZuvor> make_zuvor(bool fullRefreshes)
    {
        const std::string path = m_home->path(QString("f%1/plan.zqd").arg(++m_files)).toStdString();
        {
            ZQZuvor db(ZQZuvor::TypeName);
            if (error_is_failure(db.create_file(path, false)) || !populate(db, 12) ||
                error_is_failure(db.write_session("Fill")) ||
                error_is_failure(db.save(ZQSave::Stamp | ZQSave::Verify)) || error_is_failure(db.close()))
                return nullptr;
        }
        std::unique_ptr<ZQZuvor> db(new ZQZuvor(ZQZuvor::TypeName));
        if (error_is_failure(db->open(path, ZQOpen::CleanLeftovers, std::string())))
            return nullptr;
        db->set_full_value_refreshes(fullRefreshes);
        if (!populate(*db, 6))
            return nullptr;
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(PrayerSpec));
        spec->set_definition_text("$<Duration> = eval(\"2:00\");\n");
        ZQObjectSpec* spare = spec.get();
        if (error_is_failure(db->add_spec(spec)) || error_is_failure(db->resolve_spec(spare, nullptr)))
            return nullptr;
        const std::vector<int> prayers = ids_of<ZQDPrayer>(*db);
        for (std::size_t i = 1; i < prayers.size(); i += 2)
            if (error_is_failure(db->apply_spec(db->find_object(prayers[i]), spare->id(), false)))
                return nullptr;
        if (error_is_failure(db->write_session("More")))
            return nullptr;
        return db;
    }

    static bool populate(ZQZuvor& db, int count)
    {
        if (!db.find_spec_by_name(EventSpec)) {
            if (error_is_failure(db.set_variable("Motto", "First")))
                return false;
            std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(EventSpec));
            spec->set_definition_text("$<Label> = eval(\"[$<Title>]\");\n$<Heading> = eval(\"$<Motto>\");\n");
            ZQObjectSpec* added = spec.get();
            if (error_is_failure(db.add_spec(spec)) || error_is_failure(db.resolve_spec(added, nullptr)) ||
                error_is_failure(db.write_entry_type_scripts()))
                return false;
        }
        ZQPrayerMgr& prayers = db.prayer_mgr();
        const std::vector<int> types = ids_of<ZQDPrayerType>(db);
        ZQDPrayerType* type = types.empty() ? nullptr : prayers.find_prayer_type(types.front());
        if (!type && (error_is_failure(prayers.new_prayer_type(type)) || !type))
            return false;
        type->set_name("Family");
        for (int i = 0; i < count; ++i) {
            ZQDPerson* person = nullptr;
            if (error_is_failure(db.person_mgr().add_person(person, "Person " + std::to_string(i))))
                return false;
            ZQDPrayer* prayer = nullptr;
            if (error_is_failure(prayers.new_prayer(prayer, type->id())))
                return false;
            prayer->set_summary("Prayer " + std::to_string(i));
            prayer->set_person(person->id());
            ZQDEvent* event = nullptr;
            if (error_is_failure(db.event_mgr().create_event(&db, event)))
                return false;
            event->set_summary("Event " + std::to_string(i));
            event->set_time_slot(ZQDateSlot(at(2027, 1, 10 + i, 9), at(2027, 1, 10 + i, 10), true));
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(test_install_settings_store("tst_valuerefresh", ".zqd"));
        m_clock.emplace(ZuvorTestSeconds);
    }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup()
    {
        ZQLocale::instance()->set_date_time_format(std::string());
        ZQError::instance()->clear();
    }

    // Seeded random edits of the kinds a session makes, each given to both
    // zuvors; after each the values of every object agree.
    void values_equal_those_of_a_whole_refresh_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {1u, 7u, 42u, 1234u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void values_equal_those_of_a_whole_refresh()
    {
        QFETCH(unsigned, seed);
        std::unique_ptr<ZQZuvor> partial = make_zuvor(false);
        std::unique_ptr<ZQZuvor> whole = make_zuvor(true);
        QVERIFY(partial && whole);
        QCOMPARE(zq_test_values_of(*partial), zq_test_values_of(*whole));
        std::mt19937 random(seed);
        const auto pick = [&random](const std::vector<int>& ids) {
            return ids.empty() ? -1 : ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)];
        };
        // An edit of an object through the edit cycle.
        const auto edit = [](ZQZuvor& db, int id, const std::function<void(ZQDBObject&)>& change) {
            ZQDBObject* o = db.find_object(id);
            if (!o)
                return int(ZQErrC_ObjectIdNotFound);
            ZQ_CHECK(db.begin_edit(id, false, -1));
            change(*o);
            return db.finish_edit(id, "Edit");
        };
        QStringList steps;
        for (int step = 0; step < 120; ++step) {
            const int kind = std::uniform_int_distribution<int>(0, 11)(random);
            const int prayerId = pick(ids_of<ZQDPrayer>(*partial));
            const int eventId = pick(ids_of<ZQDEvent>(*partial));
            const int personId = pick(ids_of<ZQDPerson>(*partial));
            const std::string text = "t" + std::to_string(step);
            steps << QString("%1:%2").arg(step).arg(kind);
            for (ZQZuvor* db : {partial.get(), whole.get()}) {
                int status = ZQErrC_ok;
                switch (kind) {
                case 0: // a prayer's title
                    status = edit(*db, prayerId, [&](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).set_summary(text); });
                    break;
                case 1: // prayed, as a session counts it
                    status = edit(*db, prayerId, [](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).mark_prayed(10); });
                    break;
                case 2: // an event's time and details (one of them derives a value from its title)
                    status = edit(*db, eventId, [&](ZQDBObject& o) {
                        ZQDEvent& e = static_cast<ZQDEvent&>(o);
                        e.set_text(text);
                        e.set_summary("Event " + text);
                        e.set_time_slot(
                            ZQDateSlot(at(2027, 2, 1 + step % 27, 8), at(2027, 2, 1 + step % 27, 11), true));
                    });
                    break;
                case 3: // changed outside an edit and committed: noted for the next refresh
                    if (ZQDEntry* e = dynamic_cast<ZQDEntry*>(db->find_object(eventId))) {
                        e->set_bookmark(!e->bookmark());
                        e->set_summary("Marked " + text);
                    }
                    status = db->write_session("Bookmark");
                    break;
                case 4: // a person's name
                    status = edit(*db, personId, [&](ZQDBObject& o) { static_cast<ZQDPerson&>(o).set_summary(text); });
                    break;
                case 5: { // a new event, then an edit of another object
                    ZQDEvent* added = nullptr;
                    status = db->event_mgr().create_event(db, added);
                    if (added)
                        added->set_summary("New " + text);
                    if (!error_is_failure(status))
                        status = edit(*db, prayerId, [&](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).set_text(text); });
                    break;
                }
                case 6: // a deletion
                    status = db->delete_object(eventId, "Delete Event");
                    if (!error_is_failure(status))
                        status = edit(*db, prayerId, [&](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).set_text(text); });
                    break;
                case 7: { // the prayers' spec renamed
                    ZQObjectSpec* spec = db->find_spec_by_name(PrayerSpec);
                    if (!spec)
                        spec = db->find_spec_by_name(std::string(PrayerSpec) + "2");
                    const std::string name =
                        spec && spec->name() == PrayerSpec ? std::string(PrayerSpec) + "2" : PrayerSpec;
                    if (spec)
                        status =
                            edit(*db, spec->id(), [&](ZQDBObject& o) { static_cast<ZQObjectSpec&>(o).set_name(name); });
                    break;
                }
                case 8: // the locale's date form (and at times relative to today, below)
                    if (db == partial.get())
                        ZQLocale::instance()->set_date_time_format(step % 2 ? "%Y-%m-%d %H:%M" : std::string());
                    status = edit(*db, prayerId, [&](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).set_text(text); });
                    break;
                case 9: // a variable of the object's own, set and committed
                    if (ZQDBObject* o = db->find_object(eventId))
                        status = o->set_variable("Note", text);
                    if (!error_is_failure(status))
                        status = db->write_session("Note");
                    break;
                case 10: // the zuvor's own variable, which the events read
                    status = db->set_variable("Motto", text);
                    if (!error_is_failure(status))
                        status = db->write_session("Motto");
                    if (!error_is_failure(status))
                        status = edit(*db, prayerId, [&](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).set_text(text); });
                    break;
                default: // undo of the last step
                    if (db->can_undo())
                        status = db->undo();
                    break;
                }
                QVERIFY2(!error_is_failure(status), qPrintable(steps.join(' ')));
            }
            if (kind == 8 && step % 3 == 0) {
                // One edit while dates are shown relative to today.
                ZQLocale::instance()->set_date_time_format("%C");
                for (ZQZuvor* db : {partial.get(), whole.get()})
                    QCOMPARE(
                        edit(*db, prayerId, [&](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).set_text(text + "c"); }),
                        ZQErrC_ok);
                QCOMPARE(zq_test_values_of(*partial), zq_test_values_of(*whole));
                // A day on, the same dates read otherwise.
                m_clock->advance_days(1);
                for (ZQZuvor* db : {partial.get(), whole.get()})
                    QCOMPARE(
                        edit(*db, personId, [&](ZQDBObject& o) { static_cast<ZQDPerson&>(o).set_text(text + "d"); }),
                        ZQErrC_ok);
                QCOMPARE(zq_test_values_of(*partial), zq_test_values_of(*whole));
                ZQLocale::instance()->set_date_time_format(std::string());
            }
            // The clock runs on between the steps, not within one.
            m_clock->advance_seconds(37 * 60);
            const QStringList a = zq_test_values_of(*partial);
            const QStringList b = zq_test_values_of(*whole);
            QVERIFY2(a == b, qPrintable(steps.join(' ') + ": " + zq_test_first_difference(a, b)));
        }
        // After one more edit the derived value follows its title.
        const int last = pick(ids_of<ZQDPrayer>(*partial));
        for (ZQZuvor* db : {partial.get(), whole.get()})
            QCOMPARE(edit(*db, last, [](ZQDBObject& o) { static_cast<ZQDPrayer&>(o).set_text("last"); }), ZQErrC_ok);
        QCOMPARE(zq_test_values_of(*partial), zq_test_values_of(*whole));
        bool labelled = false;
        for (int id : ids_of<ZQDEvent>(*partial)) {
            const ZQDBObject* o = partial->find_object(id);
            std::string label;
            if (o && o->variable_value("Label", label)) {
                QCOMPARE(label, "[" + o->summary() + "]");
                labelled = true;
            }
        }
        QVERIFY(labelled);
        QCOMPARE(partial->close(), ZQErrC_ok);
        QCOMPARE(whole->close(), ZQErrC_ok);
    }

    // The refresh of every object in slices, with the clock moving on (dates
    // shown relative to today in one run in three), times changed without a
    // stamp, and seeded edits between the slices: where a run
    // ends, and after each edit until the next run, every value equals that
    // of a twin given the same edits that refreshed every object at once
    // where the run ended. Between the slices a time changes without a stamp
    // only where the values read more than the object, as the planner's
    // passes and its running session change its entries; an object reading
    // only itself changes through its setters, which stamp it.
    void sliced_refresh_equals_one_at_once_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("forms");
        // The later seeds change times on objects a run has passed already.
        for (unsigned seed : {3u,   11u,  99u,  8u,   13u,  19u,  33u,  37u,  39u,  47u,  56u,  61u,  63u,  67u,  68u,
                              78u,  81u,  97u,  104u, 121u, 122u, 127u, 136u, 140u, 145u, 162u, 164u, 168u, 171u, 183u,
                              192u, 205u, 208u, 211u, 214u, 227u, 233u, 245u, 252u, 269u, 270u, 277u, 281u, 285u, 288u,
                              292u, 294u, 299u, 311u, 334u, 343u, 345u, 354u, 355u, 357u, 370u, 375u, 380u, 398u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed << false;
        // The locale's date form set anew while a run goes on.
        for (unsigned seed : {17u, 21u, 36u, 41u})
            QTest::newRow(qPrintable(QString("seed %1, date form changed").arg(seed))) << seed << true;
    }
    void sliced_refresh_equals_one_at_once()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, forms);
        std::unique_ptr<ZQZuvor> sliced = make_zuvor(false);
        std::unique_ptr<ZQZuvor> atOnce = make_zuvor(false);
        QVERIFY(sliced && atOnce);
        const auto hours_on = [](int hours) {
            ZQDate d = date_now();
            d.add(0, std::int64_t(hours) * 3600, 0);
            return d;
        };
        for (ZQZuvor* db : {sliced.get(), atOnce.get()}) {
            // Half the prayers with a value reading only their own title: the
            // edits' refreshes leave them alone.
            std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec("Titled"));
            spec->set_definition_text("$<Label> = eval(\"<$<Title>>\");\n");
            ZQObjectSpec* titled = spec.get();
            QCOMPARE(db->add_spec(spec), ZQErrC_ok);
            QCOMPARE(db->resolve_spec(titled, nullptr), ZQErrC_ok);
            const std::vector<int> prayers = ids_of<ZQDPrayer>(*db);
            for (std::size_t i = 0; i < prayers.size(); i += 2)
                QCOMPARE(db->apply_spec(db->find_object(prayers[i]), titled->id(), false), ZQErrC_ok);
            // Prayers and events about today, so that a day on reads otherwise.
            for (std::size_t i = 0; i < prayers.size(); ++i)
                if (ZQDPrayer* p = dynamic_cast<ZQDPrayer*>(db->find_object(prayers[i])))
                    p->set_time_slot(ZQDateSlot(hours_on(int(i)), hours_on(int(i)), true));
            const std::vector<int> events = ids_of<ZQDEvent>(*db);
            for (std::size_t i = 0; i < events.size(); ++i)
                if (ZQDEvent* e = dynamic_cast<ZQDEvent*>(db->find_object(events[i])))
                    e->set_time_slot(ZQDateSlot(hours_on(2 * int(i)), hours_on(2 * int(i) + 1), true));
            QCOMPARE(db->write_session("Today"), ZQErrC_ok);
            QCOMPARE(db->recalculate_variables(-1, true), ZQErrC_ok);
        }
        QCOMPARE(zq_test_values_of(*sliced), zq_test_values_of(*atOnce));
        sliced->set_value_slice(5);
        std::mt19937 random(seed);
        const auto pick = [&random](const std::vector<int>& ids) {
            return ids.empty() ? -1 : ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random)];
        };
        int runs = 0;
        int slices = 0;
        int changedByRun = 0;
        QStringList before;
        bool relative = false;
        int started = 0;
        int endedAfterEdit = 0;
        for (int step = 0; step < 120; ++step) {
            const bool begin = step % 15 == 0;
            if (begin && !sliced->values_under_way()) {
                // One run in three with dates relative to today (nothing kept
                // between refreshes), the others with a fixed form.
                relative = ++started % 3 == 2;
                ZQLocale::instance()->set_date_time_format(relative ? "%C" : "%Y-%m-%d %H:%M");
                // The day turns before some runs and during others.
                m_clock->advance_seconds(std::uniform_int_distribution<int>(6, 30)(random) * 3600);
                // Times changed without a stamp: only the refresh of every
                // object takes them in.
                for (ZQZuvor* db : {sliced.get(), atOnce.get()})
                    for (int id : ids_of<ZQDEntry>(*db))
                        if (ZQDEntry* e = dynamic_cast<ZQDEntry*>(db->find_object(id)))
                            if ((id / 3 + step / 15) % 3 == 0)
                                e->time_pair().orig = ZQDateSlot(hours_on(id % 40), hours_on(id % 40 + 1), true);
            }
            const int kind = std::uniform_int_distribution<int>(0, 6)(random);
            const int prayerId = pick(ids_of<ZQDPrayer>(*sliced));
            const int eventId = pick(ids_of<ZQDEvent>(*sliced));
            const std::string text = "s" + std::to_string(step);
            const bool edited = !begin && sliced->values_under_way() && kind <= 4;
            if (!begin && sliced->values_under_way()) {
                for (ZQZuvor* db : {sliced.get(), atOnce.get()}) {
                    int status = ZQErrC_ok;
                    switch (kind) {
                    case 0: // a prayer's title, through the edit cycle
                        status = db->begin_edit(prayerId, false, -1);
                        if (!error_is_failure(status)) {
                            static_cast<ZQDPrayer*>(db->find_object(prayerId))->set_summary(text);
                            status = db->finish_edit(prayerId, "Edit");
                        }
                        break;
                    case 1: // the zuvor's own variable, which the events read
                        status = db->set_variable("Motto", text);
                        if (!error_is_failure(status))
                            status = db->write_session("Motto");
                        break;
                    case 2: // an event's title outside an edit, committed
                        if (ZQDEntry* e = dynamic_cast<ZQDEntry*>(db->find_object(eventId)))
                            e->set_summary("Marked " + text);
                        status = db->write_session("Mark");
                        break;
                    case 3: // the clock, with nothing changed
                        if (db == sliced.get())
                            m_clock->advance_seconds(5 * 3600);
                        break;
                    case 4: // times changed, without a stamp where the values read more than the object
                        if (ZQDEntry* e = dynamic_cast<ZQDEntry*>(db->find_object(eventId))) {
                            QVERIFY(!e->values_follow_self());
                            e->time_pair().orig = ZQDateSlot(hours_on(step + 1), hours_on(step + 3), true);
                        }
                        if (ZQDEntry* e = dynamic_cast<ZQDEntry*>(db->find_object(prayerId)))
                            e->set_time_slot(ZQDateSlot(hours_on(step), hours_on(step + 2), true));
                        status = db->write_session("Time");
                        break;
                    default: // nothing between these slices, or the locale's date form changed
                        // In every other run, as the settings set it.
                        if (forms && kind == 5 && started % 2 == 0 && db == sliced.get())
                            ZQLocale::instance()->set_date_time_format(step % 2 ? "%d.%m.%Y %H:%M" : "%Y-%m-%d %H:%M");
                        break;
                    }
                    QVERIFY(!error_is_failure(status));
                }
            }
            const bool was = sliced->values_under_way();
            if (begin && !was)
                before = zq_test_values_of(*sliced);
            QCOMPARE(sliced->refresh_every_variable(begin), ZQErrC_ok);
            if (sliced->values_under_way()) {
                ++slices;
                continue;
            }
            if (was || begin) {
                ++runs;
                // The call that ends a run refreshes the open and noted
                // objects: an edit landed just before it.
                endedAfterEdit += edited ? 1 : 0;
                QCOMPARE(atOnce->recalculate_variables(-1, true), ZQErrC_ok);
                if (before != zq_test_values_of(*sliced))
                    ++changedByRun;
            }
            const QStringList a = zq_test_values_of(*sliced);
            const QStringList b = zq_test_values_of(*atOnce);
            QVERIFY2(a == b, qPrintable(QString("step %1: ").arg(step) + zq_test_first_difference(a, b)));
        }
        ZQLocale::instance()->set_date_time_format(std::string());
        // Every run went in slices, and some changed values only the clock moved.
        QVERIFY2(runs >= 5 && slices >= 30 && changedByRun > 0 && endedAfterEdit > 0,
                 qPrintable(QString("%1 runs, %2 slices, %3 changed, %4 ended after an edit")
                                .arg(runs)
                                .arg(slices)
                                .arg(changedByRun)
                                .arg(endedAfterEdit)));
        QCOMPARE(sliced->close(), ZQErrC_ok);
        QCOMPARE(atOnce->close(), ZQErrC_ok);
    }

    // An undo or redo of a commit that changed many objects reads every
    // object again; a paste brings objects. One landing while a run goes in
    // slices: the run starts over in slices instead of refreshing every
    // object in that step, and ends with the values a refresh of every
    // object gives; a second one lands in the run started over, which then
    // ends at once.
    void a_run_starts_over_in_slices_once_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("after a rebuild") << false;
        QTest::newRow("after objects came") << true;
    }
    void a_run_starts_over_in_slices_once()
    {
        QFETCH(bool, adding);
        std::unique_ptr<ZQZuvor> sliced = make_zuvor(false);
        std::unique_ptr<ZQZuvor> atOnce = make_zuvor(false);
        QVERIFY(sliced && atOnce);
        for (ZQZuvor* db : {sliced.get(), atOnce.get()}) {
            for (int id : ids_of<ZQDEntry>(*db))
                if (ZQDEntry* e = dynamic_cast<ZQDEntry*>(db->find_object(id)))
                    e->set_summary("Renamed " + std::to_string(id));
            QCOMPARE(db->write_session("Rename many"), ZQErrC_ok);
        }
        sliced->set_value_slice(5);
        const auto same_values = [&]() {
            if (atOnce->recalculate_variables(-1, true) != ZQErrC_ok)
                return QString("the refresh of every object failed");
            const QStringList a = zq_test_values_of(*sliced);
            const QStringList b = zq_test_values_of(*atOnce);
            return a == b ? QString() : zq_test_first_difference(a, b);
        };
        // An undo or a new event, first and third; a redo or another event second.
        int disturbed = 0;
        const auto disturb = [&](ZQZuvor& db) {
            if (!adding)
                return disturbed % 2 == 0 ? db.undo() : db.redo();
            ZQDEvent* added = nullptr;
            const int status = db.event_mgr().create_event(&db, added);
            if (added)
                added->set_summary("New " + std::to_string(disturbed));
            return error_is_failure(status) ? status : db.write_session("New Event");
        };
        const auto both = [&] {
            const int one = disturb(*sliced);
            const int two = disturb(*atOnce);
            ++disturbed;
            return one == ZQErrC_ok && two == ZQErrC_ok;
        };
        // The first, then the run to its end in slices.
        QCOMPARE(sliced->refresh_every_variable(true), ZQErrC_ok);
        QCOMPARE(sliced->refresh_every_variable(false), ZQErrC_ok);
        QVERIFY(sliced->values_under_way());
        QVERIFY(both());
        QCOMPARE(sliced->refresh_every_variable(false), ZQErrC_ok);
        int slices = 0;
        for (; sliced->values_under_way() && slices < 1000; ++slices)
            QCOMPARE(sliced->refresh_every_variable(false), ZQErrC_ok);
        QVERIFY2(slices > 2, qPrintable(QString::number(slices)));
        QCOMPARE(same_values(), QString());
        // The second, then the third in the run started over: that one ends at once.
        QCOMPARE(sliced->refresh_every_variable(true), ZQErrC_ok);
        QCOMPARE(sliced->refresh_every_variable(false), ZQErrC_ok);
        QVERIFY(both());
        QCOMPARE(sliced->refresh_every_variable(false), ZQErrC_ok);
        QVERIFY(sliced->values_under_way());
        QVERIFY(both());
        QCOMPARE(sliced->refresh_every_variable(false), ZQErrC_ok);
        QVERIFY(!sliced->values_under_way());
        QCOMPARE(same_values(), QString());
        QCOMPARE(sliced->close(), ZQErrC_ok);
        QCOMPARE(atOnce->close(), ZQErrC_ok);
    }

    // Dates shown relative to today read otherwise a day on, with nothing
    // changed in their entries.
    void relative_dates_follow_the_clock()
    {
        std::unique_ptr<ZQZuvor> partial = make_zuvor(false);
        std::unique_ptr<ZQZuvor> whole = make_zuvor(true);
        QVERIFY(partial && whole);
        ZQLocale::instance()->set_date_time_format("%C");
        const ZQDate now = date_now();
        std::vector<int> people;
        for (ZQZuvor* db : {partial.get(), whole.get()}) {
            // A prayer: the events read the zuvor's variable and are refreshed every time.
            ZQDPrayer* today = nullptr;
            QCOMPARE(db->prayer_mgr().new_prayer(today, ids_of<ZQDPrayerType>(*db).front()), ZQErrC_ok);
            today->set_summary("Today");
            today->set_time_slot(ZQDateSlot(now, now, true));
            QCOMPARE(db->write_session("Today"), ZQErrC_ok);
            people = ids_of<ZQDPerson>(*db);
            // Twice: the new prayer settles in the first refresh.
            for (int id : {people.front(), people.at(1)}) {
                QCOMPARE(db->begin_edit(id, false, -1), ZQErrC_ok);
                QCOMPARE(db->finish_edit(id, "Edit"), ZQErrC_ok);
            }
        }
        QCOMPARE(zq_test_values_of(*partial), zq_test_values_of(*whole));
        m_clock->advance_days(1);
        for (ZQZuvor* db : {partial.get(), whole.get()}) {
            QCOMPARE(db->begin_edit(people.back(), false, -1), ZQErrC_ok);
            QCOMPARE(db->finish_edit(people.back(), "Edit"), ZQErrC_ok);
        }
        const QStringList a = zq_test_values_of(*partial);
        const QStringList b = zq_test_values_of(*whole);
        QVERIFY2(a == b, qPrintable(zq_test_first_difference(a, b)));
        QCOMPARE(partial->close(), ZQErrC_ok);
        QCOMPARE(whole->close(), ZQErrC_ok);
    }
};

QTEST_MAIN(TestValueRefresh)
#include "tst_valuerefresh.moc"
