/*
 * Checks the two kinds of value a ZuvorSettings holds: those kept in its owner's stored text as
 * "!KEY!value" lines, and user values that come from the ZQParam store. Tests fill the store with
 * init_user_value(), then call load_user_parameters() or read a block, and only then look at the
 * getters, because a change in the store does not reach an object by itself. Round trips go from
 * stored_text() to zq_read_object_text() through a SettingsOwner, which also carries the update
 * stamp. The store and the locale's hours per day outlive a test, so init() resets both.
 */
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/SettingsOwner.h"
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/param/ZQParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QFile>
#include <functional>
#include <QtTest/QtTest>
#include <optional>
#include <sstream>

using namespace ZQTarvel;

namespace {

// Wednesday 2025-01-15 10:00:00 UTC.
const std::int64_t kNow = 1736935200LL;

// Takes calendar numbers and shifts them, since ZQDate counts month and day from 0: utc(2025, 1,
// 13) passes 0 and 12.
ZQDate utc(int year, int month, int mday, int hour = 0, int minute = 0, int second = 0)
{
    return ZQDate(year, month - 1, mday - 1, hour, minute, second, 0, 0);
}

std::string dump_of(const ZuvorSettings& s)
{
    std::ostringstream out;
    s.dump(out, 0);
    return out.str();
}

// The value of one "label: value" line of a dump.
std::string dump_value(const std::string& text, const std::string& label)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(' ');
        // The npos test comes first because compare() throws for a position past the end, as a
        // blank line would give. With the colon included, a label that is only the beginning of a
        // longer one does not match.
        if (first == std::string::npos || line.compare(first, label.size() + 1, label + ":") != 0)
            continue;
        // For "  planDays: 7" the label starts at 2, the search at 2 + 8 + 1 = 11, and the value
        // is found at 12. A label with nothing after it gives "", which a test can tell from
        // "<missing>".
        const size_t value = line.find_first_not_of(' ', first + label.size() + 1);
        return value == std::string::npos ? std::string() : line.substr(value);
    }
    return "<missing>";
}

std::string user(const char* key)
{
    return ZQParam::instance()->get_system(key, "<none>");
}

} // namespace

class TestZuvorSettings : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("settingstest")); }
    void init()
    {
        m_clock.emplace(kNow);
        ZQParam* store = ZQParam::instance();
        // Empty text is itself a value with a meaning: once loaded it turns the plan days to 0 and
        // the flags off. A new object keeps its own defaults until it loads.
        for (const char* key : {"ReminderTime", "PlanDays", "EditPasteAs", "DisplayAllSlots", "DisplayPlanTime",
                                "FutureWarnings", "RecalcActivity", "RecalcIdle"})
            (void)store->set_system(key, ""); // Set-up: what the test checks follows.
        // Setting or reading work hours changes this value for the whole process, so it has to go
        // back to 24 here.
        ZQLocale::instance()->set_hours_per_day(24.0);
    }
    void cleanup() { m_clock.reset(); }

    // Nothing is loaded, so these are the values of a new object: plan days are 7 and the reminder
    // time 15, although the store holds empty text for both.
    void defaults_and_dump()
    {
        ZuvorSettings s;
        QCOMPARE(s.work_hours(), 24.0);
        QCOMPARE(s.sort_order(), 0);
        QCOMPARE(s.summary_sort_order(), 0);
        QCOMPARE(s.edit_paste_as(), true);
        QVERIFY(!s.display_slots() && !s.display_plans() && !s.future_warnings() && !s.is_set_up());
        QCOMPARE(s.features(), 0u);
        // 00:00 of the first day of the current week.
        const ZQDate week = date_start_of_week(date_now());
        QVERIFY(s.plan_date() == week);
        QVERIFY(date_start_of_day(s.plan_date()) == s.plan_date());
        // Holds whichever weekday the week starts on: the date is not after now and lies less than
        // a week back.
        QVERIFY(s.plan_date() <= date_now() && date_now() - s.plan_date() < ZQDuration(7, 0, 0));

        const std::string text = dump_of(s);
        QVERIFY2(text.find("ZuvorSettings") != std::string::npos, text.c_str());
        QCOMPARE(dump_value(text, "daySortOrder"), std::string("2"));
        QCOMPARE(dump_value(text, "reminderTime"), std::string("15"));
        QCOMPARE(dump_value(text, "planDays"), std::string("7"));
        QCOMPARE(dump_value(text, "recalcActivity"), std::string("300"));
        QCOMPARE(dump_value(text, "recalcIdle"), std::string("1800"));
        QCOMPARE(dump_value(text, "lookahead"), std::string(""));
        QCOMPARE(dump_value(text, "features"), std::string("0"));
        std::ostringstream key;
        key << s.plan_date();
        QCOMPARE(dump_value(text, "planDate"), key.str());
        QVERIFY(text.find("Base Class") == std::string::npos);
    }

    void lookahead_window_data()
    {
        QTest::addColumn<QString>("period");
        QTest::addColumn<bool>("fromNow");
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        const ZQDate now = utc(2025, 1, 15, 10);
        // The period is counted by the calendar and not as a fixed number of days: from 15 January
        // 2025 it is 366 days back to 2024, a leap year, and 365 days ahead to 2026.
        QTest::newRow("empty: a year either side") << "" << false << utc(2024, 1, 15, 10) << utc(2026, 1, 15, 10);
        QTest::newRow("empty from now") << "" << true << now << utc(2026, 1, 15, 10);
        QTest::newRow("two weeks") << "2 weeks" << false << utc(2025, 1, 1, 10) << utc(2025, 1, 29, 10);
        QTest::newRow("two weeks from now") << "2 weeks" << true << now << utc(2025, 1, 29, 10);
        // A backwards period still gives an ordered window.
        QTest::newRow("negative period") << "-3 days" << true << utc(2025, 1, 12, 10) << now;
    }
    void lookahead_window()
    {
        QFETCH(QString, period);
        QFETCH(bool, fromNow);
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        ZuvorSettings s;
        s.set_lookahead(period.toStdString());
        ZQDateSlot slot;
        s.get_lookahead_slot(slot, fromNow);
        QCOMPARE(qs(slot.start().utc_text()), qs(start.utc_text()));
        QCOMPARE(qs(slot.end().utc_text()), qs(end.utc_text()));
    }

    void plan_window_data()
    {
        QTest::addColumn<ZQDate>("planDate");
        QTest::addColumn<int>("days");
        QTest::addColumn<ZQDate>("end");
        const ZQDate monday = utc(2025, 1, 13);
        // The first day counts, and the window ends on the last second of the last day: 13 + 7 - 1
        // = 19, so Sunday the 19th at 23:59:59 and not midnight of the 20th.
        QTest::newRow("a week from Monday") << monday << 7 << utc(2025, 1, 19, 23, 59, 59);
        QTest::newRow("one day") << monday << 1 << utc(2025, 1, 13, 23, 59, 59);
        QTest::newRow("plan date set mid-day") << utc(2025, 1, 13, 15, 30) << 7 << utc(2025, 1, 19, 23, 59, 59);
    }
    void plan_window()
    {
        QFETCH(ZQDate, planDate);
        QFETCH(int, days);
        QFETCH(ZQDate, end);
        init_user_value("PlanDays", std::to_string(days));
        ZuvorSettings s;
        s.set_plan_date(planDate);
        // Has to follow the store write above, or the slot would still span the default 7 days.
        // Loading leaves the plan date just set as it is.
        QCOMPARE(s.load_user_parameters(), 0);
        QCOMPARE(s.plan_days(), days);
        const ZQDateSlot slot = s.plan_slot();
        QCOMPARE(qs(slot.start().utc_text()), qs(date_start_of_day(planDate).utc_text()));
        QCOMPARE(qs(slot.end().utc_text()), qs(end.utc_text()));
    }

    void stored_form_round_trip()
    {
        SettingsOwner a;
        a.set_id(4, utc(2025, 1, 1), true);
        ZuvorSettings& s = a.m_settings;
        s.set_lookahead("3 months");
        s.set_work_hours(7.5);
        s.set_sort_order(4);
        s.set_day_sort_order(0);
        s.set_summary_sort_order(5);
        // The 09:00 is there to be dropped: the date read back below is 00:00 of the same day.
        s.set_plan_date(utc(2025, 2, 3, 9));
        s.set_is_set_up(true);
        // Features are bits of one number; these two together are stored as 5.
        s.set_feature(ZuvorSettings::FeatureTasks | ZuvorSettings::FeatureMultiplePeople, true);
        init_user_value("PlanDays", "14");
        init_user_value("EditPasteAs", "0");
        init_user_value("DisplayAllSlots", "1");
        init_user_value("DisplayPlanTime", "1");
        init_user_value("FutureWarnings", "1");
        // These values have no setter call here; they must be in the object before it is written,
        // or the text would carry its defaults, such as 7 plan days instead of 14.
        s.load_user_parameters();

        const std::string text = stored_text(a);
        for (const char* key : {"!LA!3 months", "!WH!7.5", "!S!4", "!DS!0", "!SS!5", "!PD!", "!PY!14", "!EP!0",
                                "!CS!1", "!DP!1", "!FW!1", "!SU!1", "!FT!5"})
            QVERIFY2(has_line_start(text, key), (std::string(key) + " in\n" + text).c_str());
        QVERIFY(has_line_start(text, "!D+I!4"));

        // set_work_hours() above already changed the locale to 7.5. Going back to 24 proves that
        // reading the block sets it again.
        ZQLocale::instance()->set_hours_per_day(24.0);
        SettingsOwner b;
        QCOMPARE(zq_read_object_text(text, b, 15), 0);
        const ZuvorSettings& r = b.m_settings;
        QCOMPARE(ZQLocale::instance()->hours_per_day(), 7.5);
        QCOMPARE(r.work_hours(), 7.5);
        QCOMPARE(r.sort_order(), 4);
        QCOMPARE(r.day_sort_order(), 0);
        QCOMPARE(r.summary_sort_order(), 5);
        QCOMPARE(qs(r.plan_date().utc_text()), qs(utc(2025, 2, 3).utc_text()));
        // The UTC text above compares the moment; this also gives the expected date the default
        // zone, which a plan date has after reading.
        ZQDate shown = utc(2025, 2, 3);
        shown.set_zone(ZQLocale::instance()->default_zone());
        QVERIFY(r.plan_date() == shown);
        QCOMPARE(r.plan_days(), 14);
        QCOMPARE(r.edit_paste_as(), false);
        QVERIFY(r.display_slots() && r.display_plans() && r.future_warnings() && r.is_set_up());
        QCOMPARE(r.features(), 5u);
        QCOMPARE(b.id(), 4);
        // Read once more, the block stays as it is (the plan date now in the default zone).
        SettingsOwner c;
        QCOMPARE(zq_read_object_text(stored_text(b), c, 15), 0);
        QCOMPARE(stored_text(c), stored_text(b));
        ZQDateSlot window;
        r.get_lookahead_slot(window, true);
        // Three months from 15 January is 15 April; only the date part is compared.
        QCOMPARE(qs(window.end().utc_text()).left(10), QString("2025-04-15"));
    }

    // Values equal to the defaults are written too, and an empty lookahead still gets its key.
    void default_settings_write_every_key()
    {
        SettingsOwner a;
        const std::string text = stored_text(a);
        for (const char* key : {"!LA!", "!WH!24", "!S!0", "!DS!2", "!SS!0", "!PD!", "!PY!7", "!EP!1", "!CS!0",
                                "!DP!0", "!FW!0", "!SU!0", "!FT!0"})
            QVERIFY2(has_line_start(text, key), (std::string(key) + " in\n" + text).c_str());
    }

    // A new object has features 0, but reading a block without the key, or with 0, gives 3. A
    // stored 0 therefore does not survive a read, while another value such as 4 is kept.
    void missing_keys_keep_members_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<unsigned>("features");
        QTest::newRow("no keys at all") << "{SettingsOwner\n}\n" << 3u;
        QTest::newRow("features 0") << "{SettingsOwner\n!FT!0\n}\n" << 3u;
        QTest::newRow("features stored") << "{SettingsOwner\n!FT!4\n}\n" << 4u;
    }
    void missing_keys_keep_members()
    {
        QFETCH(QString, block);
        QFETCH(unsigned, features);
        SettingsOwner o;
        QCOMPARE(zq_read_object_text(block.toStdString(), o, 15), 0);
        const ZuvorSettings& s = o.m_settings;
        QCOMPARE(s.features(), std::uint32_t(features));
        QCOMPARE(s.day_sort_order(), 2);
        QCOMPARE(s.work_hours(), 24.0);
        QCOMPARE(s.recalc_activity(), 300);
        QCOMPARE(s.recalc_idle(), 1800);
    }

    void recalc_limits_read_data()
    {
        QTest::addColumn<QString>("activity");
        QTest::addColumn<QString>("idle");
        QTest::addColumn<int>("activityValue");
        QTest::addColumn<int>("idleValue");
        QTest::newRow("empty gives the defaults") << "" << "" << 300 << 1800;
        // Text that is no number counts as 0 and does not fall back to the default; only empty
        // text does that.
        QTest::newRow("letters give 0") << "abc" << "x" << 0 << 0;
        QTest::newRow("numbers") << "120" << "900" << 120 << 900;
    }
    void recalc_limits_read()
    {
        QFETCH(QString, activity);
        QFETCH(QString, idle);
        QFETCH(int, activityValue);
        QFETCH(int, idleValue);
        init_user_value("RecalcActivity", activity.toStdString());
        init_user_value("RecalcIdle", idle.toStdString());
        SettingsOwner o;
        // The block says nothing of the limits: reading it fetches them from the store as well,
        // with no call to load_user_parameters() by the test.
        QCOMPARE(zq_read_object_text("{SettingsOwner\n!FT!3\n}\n", o, 15), 0);
        QCOMPARE(o.m_settings.recalc_activity(), activityValue);
        QCOMPARE(o.m_settings.recalc_idle(), idleValue);
        ZuvorSettings fresh;
        QCOMPARE(fresh.load_user_parameters(), 0);
        QCOMPARE(fresh.recalc_activity(), activityValue);
        QCOMPARE(fresh.recalc_idle(), idleValue);
    }

    void recalc_limits_written_only_when_changed()
    {
        SettingsOwner o;
        // The call matters for its side effect: writing the owner also puts the limits the store
        // lacks into the store.
        QVERIFY(stored_text(o) != "write failed");
        QCOMPARE(user("RecalcActivity"), std::string("300"));
        QCOMPARE(user("RecalcIdle"), std::string("1800"));

        // The store already holds these values: a second write leaves the file alone.
        const QString path = QString::fromStdString(ZQParam::instance()->user_config_path());
        QVERIFY(QFile::exists(path));
        // With the file gone, its return would show that the store had been saved again.
        QVERIFY(QFile::remove(path));
        QVERIFY(stored_text(o) != "write failed");
        QVERIFY(!QFile::exists(path));

        // A value the store does not hold is written.
        init_user_value("RecalcIdle", "");
        // init_user_value() has just made the file again, so it must be removed once more for the
        // next write to prove anything.
        QVERIFY(QFile::remove(path));
        QVERIFY(stored_text(o) != "write failed");
        QVERIFY(QFile::exists(path));
        QCOMPARE(user("RecalcIdle"), std::string("1800"));

        // A value stored after this one was read (the preferences dialog) is
        // newer: a write before the owner reloads keeps it.
        init_user_value("RecalcActivity", "45");
        QVERIFY(stored_text(o) != "write failed");
        // The object still holds 300 here. An empty stored value is filled in on writing, as
        // RecalcIdle was, but a newer one such as 45 stays and reaches the object only by the load
        // below.
        QCOMPARE(user("RecalcActivity"), std::string("45"));
        QCOMPARE(o.m_settings.load_user_parameters(), 0);
        QCOMPARE(o.m_settings.recalc_activity(), 45);
    }

    void user_parameters_data()
    {
        QTest::addColumn<QString>("reminder");
        QTest::addColumn<QString>("planDays");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<int>("reminderValue");
        QTest::addColumn<int>("planDaysValue");
        QTest::addColumn<bool>("flagValue");
        // Loading empty text replaces the defaults of 15, 7 and true by 0, 0 and false, unlike the
        // recalculation limits, which fall back to theirs.
        QTest::newRow("all empty") << "" << "" << "" << 0 << 0 << false;
        QTest::newRow("numbers") << "30" << "14" << "1" << 30 << 14 << true;
        // Flags are read as numbers: "yes" counts as 0 and is off, while "2" in the next row is
        // on.
        QTest::newRow("not numbers") << "soon" << "x" << "yes" << 0 << 0 << false;
        QTest::newRow("any number is on") << "5" << "3" << "2" << 5 << 3 << true;
    }
    void user_parameters()
    {
        QFETCH(QString, reminder);
        QFETCH(QString, planDays);
        QFETCH(QString, flag);
        QFETCH(int, reminderValue);
        QFETCH(int, planDaysValue);
        QFETCH(bool, flagValue);
        init_user_value("ReminderTime", reminder.toStdString());
        init_user_value("PlanDays", planDays.toStdString());
        for (const char* key : {"EditPasteAs", "DisplayAllSlots", "DisplayPlanTime", "FutureWarnings"})
            init_user_value(key, flag.toStdString());
        ZuvorSettings s;
        QCOMPARE(s.load_user_parameters(), 0);
        QCOMPARE(s.reminder_time(), reminderValue);
        QCOMPARE(s.plan_days(), planDaysValue);
        QCOMPARE(s.edit_paste_as(), flagValue);
        QCOMPARE(s.display_slots(), flagValue);
        QCOMPARE(s.display_plans(), flagValue);
        QCOMPARE(s.future_warnings(), flagValue);
    }

    void setters_stamp_only_on_change()
    {
        SettingsOwner o;
        o.set_id(9, utc(2025, 1, 1), true);
        ZuvorSettings& s = o.m_settings;
        // The order matters: "feature off" is a change only because the row before it switched the
        // feature on. The other rows pick values that differ from the defaults, such as day sort
        // order 0 against 2, or their first call would not count as a change.
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"lookahead", [&] { s.set_lookahead("2 weeks"); }},
            {"work hours", [&] { s.set_work_hours(8.0); }},
            {"sort order", [&] { s.set_sort_order(2); }},
            {"day sort order", [&] { s.set_day_sort_order(0); }},
            {"summary sort order", [&] { s.set_summary_sort_order(5); }},
            {"plan date", [&] { s.set_plan_date(utc(2025, 3, 3)); }},
            {"set up", [&] { s.set_is_set_up(true); }},
            {"feature", [&] { s.set_feature(ZuvorSettings::FeatureMultiplePeople, true); }},
            {"feature off", [&] { s.set_feature(ZuvorSettings::FeatureMultiplePeople, false); }},
        };
        for (const auto& change : changes) {
            const std::int64_t before = o.last_update();
            change.second();
            const std::int64_t after = o.last_update();
            // The test does not move the clock between rows, yet each change must give a later
            // stamp than the one before.
            QVERIFY2(after > before, change.first);
            // The same call again sets an equal value, so the stamp must stay.
            change.second();
            QVERIFY2(o.last_update() == after, change.first);
        }
        // The stored values also count as unchanged.
        const std::int64_t stamp = o.last_update();
        s.set_sort_order(2);
        s.set_day_sort_order(0);
        s.set_work_hours(8.0);
        QCOMPARE(o.last_update(), stamp);
        QCOMPARE(ZQLocale::instance()->hours_per_day(), 8.0);
        QVERIFY(s.plan_date() == utc(2025, 3, 3));
    }

    void features()
    {
        SettingsOwner o;
        o.set_id(3, utc(2025, 1, 1), true);
        ZuvorSettings& s = o.m_settings;
        QVERIFY(!s.has_multiple_people());
        const std::int64_t before = o.last_update();
        s.set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        QVERIFY(s.has_multiple_people());
        // A mask of several bits is true when at least one of them is set: Tasks alone is off, as
        // the next line shows.
        QVERIFY(s.has_feature(ZuvorSettings::FeatureMultiplePeople | ZuvorSettings::FeatureTasks));
        QVERIFY(!s.has_feature(ZuvorSettings::FeatureTasks));
        // A change of features is a change of the file.
        QVERIFY(o.last_update() > before);
        // Written and read back, the feature is kept.
        SettingsOwner back;
        QCOMPARE(zq_read_object_text(stored_text(o), back, 15), 0);
        QVERIFY(back.m_settings.has_multiple_people());
        // Exactly this bit comes back, so the 3 used for a stored 0 is not mixed in.
        QCOMPARE(back.m_settings.features(), ZuvorSettings::FeatureMultiplePeople);
    }

    // The setters work with no owner to stamp, but serialising without one raises an error, and it
    // does so before the first character is written, so no half block is left.
    void settings_without_owner()
    {
        ZuvorSettings s;
        s.set_sort_order(5);
        s.set_feature(ZuvorSettings::FeatureTasks, true);
        QCOMPARE(s.sort_order(), 5);
        std::ostringstream out;
        ZQErrorCapture capture;
        QVERIFY(zq_caught_code([&] { (void)s.serialise(nullptr, &out, "", 15); }) != 0);
        QVERIFY(out.str().empty());
    }

    void copy_keeps_settings_not_owner()
    {
        SettingsOwner a;
        a.set_id(2, utc(2025, 1, 1), true);
        a.m_settings.set_sort_order(5);
        a.m_settings.set_lookahead("1 month");
        SettingsOwner b;
        b.set_id(7, utc(2025, 1, 1), true);
        const std::int64_t before = b.last_update();
        // Assignment takes over the values but leaves b tied to its own owner, and it does not
        // stamp that owner as changed. A caller who wants the change noted has to see to it.
        b.m_settings = a.m_settings;
        QCOMPARE(b.m_settings.sort_order(), 5);
        QVERIFY(b.m_settings.get_object() == &b);
        QCOMPARE(b.last_update(), before);
        QCOMPARE(stored_text(b).find("!LA!1 month") != std::string::npos, true);
    }

    // A copy for the recalculation thread works from the values it was handed.
    void fixed_user_values()
    {
        init_user_value("RecalcActivity", "120");
        init_user_value("ReminderTime", "45");
        ZuvorSettings live;
        // Has to come before user_values(), which hands out what the object holds and not what the
        // store holds.
        live.load_user_parameters();
        ZuvorSettings::UserValues values = live.user_values();
        QCOMPARE(values.recalcActivity, 120);
        QCOMPARE(values.reminderTime, 45);

        SettingsOwner copy;
        copy.m_settings.use_fixed_user_values(values);
        QVERIFY(!copy.m_settings.uses_parameter_store());
        QVERIFY(live.uses_parameter_store());
        // The main thread changes the preferences meanwhile.
        init_user_value("RecalcActivity", "5");
        init_user_value("ReminderTime", "1");
        QCOMPARE(zq_read_object_text("{SettingsOwner\n!FT!3\n}\n", copy, 15), 0);
        // Reading a block normally takes the limit from the store, which says 5 by now; the fixed
        // value 120 must win.
        QCOMPARE(copy.m_settings.recalc_activity(), 120);
        QCOMPARE(copy.m_settings.load_user_parameters(), 0);
        QCOMPARE(copy.m_settings.reminder_time(), 45);
        QCOMPARE(copy.m_settings.recalc_idle(), 1800);
        // Writing the copy leaves the store alone.
        QVERIFY(stored_text(copy) != "write failed");
        QCOMPARE(user("RecalcActivity"), std::string("5"));
        // With an object that uses the store, this write would have filled the empty limit with
        // 1800.
        QCOMPARE(user("RecalcIdle"), std::string(""));
    }

private:
    // Not a slot, so Qt Test does not run it as a test. A failed QCOMPARE returns from this helper
    // only: the test is marked as failed but carries on after the call.
    void init_user_value(const char* key, const std::string& value)
    {
        QCOMPARE(ZQParam::instance()->set_system(key, value), 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// there because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestZuvorSettings)
#include "tst_zuvorsettings.moc"
