/*
 * Tests the notification list, its items and its schemes against a clock and a tray answer that
 * the tests control. A cycle runs from begin_update through post or repost to
 * update_notifications, after which take_new and take_removed hand out the differences from the
 * cycle before. Hand-written cases pin single rules, and long random or scripted runs compare the
 * list with ReferenceList, a slow model of the same rules. The parameter store, the temporary home
 * and the clock are set up once in initTestCase and shared by the tests; init resets clock and
 * tray answer before each run.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibObject/container/ZQIdString.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The answer the schemes get when they ask whether the tray can show messages. Set it before
// making a scheme or calling set_response, since both may change the response according to it.
bool g_trayMessages = false;
// A plain function, because its address is what set_tray_messages_check is given.
bool tray_answer()
{
    return g_trayMessages;
}

// 2026-03-02 10:00:00 UTC
const std::int64_t Base = 1772445600;

// Seconds relative to Base, in zone 0; negative offsets lie in the past while the clock stands at
// Base.
ZQDate at(std::int64_t offset)
{
    ZQDate d;
    d.set_from_time_t(Base + offset, 0);
    return d;
}

// The defaults give undated notifications for one object and one scheme, so two calls with the
// same message make equal items whatever their priority.
ZQNotifyItem item(const std::string& message, double priority = 0, int scheme = 200,
                  const ZQDate& when = ZQDate::END_OF_TIME, const ZQId& id = ZQId(7, 1, 2))
{
    return ZQNotifyItem(message, id, scheme, priority, when);
}

// Joins in list order, so one comparison checks both content and order. An empty list gives an
// empty string.
std::string messages(const ZQPtrArray<ZQNotifyItem>& list)
{
    std::string out;
    for (const ZQNotifyItem* n : list)
        out += (out.empty() ? "" : "|") + n->message();
    return out;
}

// Drains what a presentation layer would take.
std::string take_all_new(ZQNotifyList& list)
{
    std::string out;
    // Taking removes the entry from the list, so a second call right after this one returns an
    // empty string.
    while (const auto n = list.take_new())
        out += (out.empty() ? "" : "|") + n->message();
    return out;
}

// The counterpart for notifications that have gone; it empties that part of the list in the same
// way.
std::string take_all_removed(ZQNotifyList& list)
{
    std::string out;
    while (const auto n = list.take_removed())
        out += (out.empty() ? "" : "|") + n->message();
    return out;
}

std::string dump_text(const ZQNotifyList& list)
{
    std::ostringstream s;
    list.dump(s, 0);
    return s.str();
}

// Reading every array makes the list bring each into order at once, as
// after each post; the cycle's end must look the same either way.
void read_all(const ZQNotifyList& list)
{
    (void)list.notifications().count();
    (void)list.new_notifications().count();
    (void)list.removed().count();
}

// The list as a plain model: every lookup a scan, a sort after each post
// (future-dated notifications are left out, the tests' schemes keep none).
struct ReferenceList {
    // current is kept sorted by priority, while fresh stays in order of posting. removed starts
    // each cycle as a copy of the last one's notifications and shrinks as they are posted again.
    std::vector<ZQNotifyItem> current, previous, fresh, removed, snoozes;
    // Equality leaves out the priority, so a notification posted with another priority is still
    // found.
    static int find(const std::vector<ZQNotifyItem>& v, const ZQNotifyItem& n)
    {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == n)
                return static_cast<int>(i);
        return -1;
    }
    // The strict comparison lets a snooze that ends exactly now still hold. The loop runs
    // backwards, so that erasing does not move an entry it has yet to visit.
    void drop_expired()
    {
        for (int i = static_cast<int>(snoozes.size()) - 1; i >= 0; --i)
            if (snoozes[static_cast<size_t>(i)].schedule() < date_now())
                snoozes.erase(snoozes.begin() + i);
    }
    // Differences nobody took are overwritten here and not carried on. Snoozes are left alone, as
    // they outlast a cycle.
    void begin()
    {
        previous = current;
        removed = current;
        current.clear();
        fresh.clear();
    }
    // The order of the checks matters: a snoozed subject is turned away before anything else is
    // looked at, and a repeat returns before the push, which is why the first priority stays.
    void post(const ZQNotifyItem& n)
    {
        drop_expired();
        for (const ZQNotifyItem& s : snoozes)
            if (s.same_subject(n.message(), n.object_id()))
                return;
        // The is_valid test lets undated notifications through; without it END_OF_TIME could count
        // as a date in the future.
        if ((n.schedule().is_valid() && n.schedule() > date_now()) || find(current, n) >= 0)
            return;
        current.push_back(n);
        if (find(previous, n) < 0)
            fresh.push_back(n);
        // A notification still standing is no longer gone. What remains here at the end of the
        // cycle was not posted again, or was snoozed.
        const int gone = find(removed, n);
        if (gone >= 0)
            removed.erase(removed.begin() + gone);
        // The sort must be stable, as equal priorities keep their order of posting: A 5, B 9, C 5
        // becomes B, A, C.
        std::stable_sort(current.begin(), current.end(),
                         [](const ZQNotifyItem& a, const ZQNotifyItem& b) { return a.priority() > b.priority(); });
    }
    // Takes off whatever shares message and object, whatever the scheme. Walking backwards puts
    // several matches into removed in reverse of their listed order. fresh is not touched, so a
    // new notification that was snoozed can still be taken as new.
    void snooze(const std::string& message, const ZQId& id, const ZQDate& until)
    {
        snoozes.emplace_back(message, id, 0, 0, until);
        for (int i = static_cast<int>(current.size()) - 1; i >= 0; --i)
            if (current[static_cast<size_t>(i)].same_subject(message, id)) {
                removed.push_back(current[static_cast<size_t>(i)]);
                current.erase(current.begin() + i);
            }
        // Runs last, so a snooze whose end has already passed still clears what is listed now, but
        // holds back no later post.
        drop_expired();
    }
    // Takes from the front, in the order the list hands its differences out. With nothing left,
    // out keeps its old value.
    static bool pop(std::vector<ZQNotifyItem>& v, ZQNotifyItem& out)
    {
        if (v.empty())
            return false;
        out = v.front();
        v.erase(v.begin());
        return true;
    }
};

// The priority is written out because item equality would not notice a difference in it. The
// scheme is not part of the text; highest covers it in part.
std::string listed(const std::vector<ZQNotifyItem>& v)
{
    std::string out;
    for (const ZQNotifyItem& n : v)
        out += n.message() + "/" + n.object_id().to_text() + "/" + std::to_string(n.priority()) + "|";
    return out;
}

// Copies into the model's container, so both sides are formatted by the same code.
std::string listed(const ZQPtrArray<ZQNotifyItem>& list)
{
    std::vector<ZQNotifyItem> v;
    for (const ZQNotifyItem* n : list)
        v.push_back(*n);
    return listed(v);
}

// The highest scheme listed, as the tray picks its picture; -1 for none.
int highest(const std::vector<ZQNotifyItem>& v)
{
    int out = -1;
    for (const ZQNotifyItem& n : v)
        out = std::max(out, n.scheme());
    return out;
}

// Turns the list's "none" answer into -1, the value the model's overload gives for an empty list.
int highest(const ZQNotifyList& list)
{
    int scheme = -1;
    return list.highest_scheme(scheme) ? scheme : -1;
}

// Writes number and text in the order offered, such as "100:Show an alert dialog|20:Don't show a
// warning", so order is checked along with content.
std::string choice_text(const ZQIdString& c)
{
    std::string out;
    for (int i = 0; i < c.count(); ++i)
        out += (i ? "|" : "") + std::to_string(c.id_at(i).m_id) + ":" + c.name_at(i);
    return out;
}

// A presentation layer: counts its runs and can fail.
class CountingList : public ZQNotifyList
{
public:
    // Counts a run even when fail makes it end in an error, since the base class has done its part
    // by then.
    int runs = 0;
    bool fail = false;
    [[nodiscard]] int update_notifications() override
    {
        ZQ_CHECK(ZQNotifyList::update_notifications());
        ++runs;
        if (fail)
            return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "tray went away");
        return ZQErrC_ok;
    }
};

} // namespace

// Qt Test calls initTestCase once before the tests and init before each test and each data row.
// Only the clock, the temporary home and the parameter store live on between tests; the lists are
// local to each one.
class TestNotify : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    // Holds the configuration, cache and data directories for this run; the directory is deleted
    // along with the test object.
    QTemporaryDir m_home;
    // m_argv points into the characters of these strings, so neither the strings nor the vector
    // may change once initTestCase has filled it.
    std::vector<std::string> m_argText{"tst_notify"};
    std::vector<char*> m_argv;

    // A parameter store over a user configuration file in the temporary home;
    // a new store reads back what an earlier one wrote, like a later run.
    void new_store()
    {
        ZQParam* store = new ZQParam(1, m_argv.data(), "notifytest", "1", "", "", "", "", "", "");
        ZQParamCmdLine cmd;
        cmd.add_help_options();
        ZQParamValueGroup plain("", "Specify the file to load");
        plain.add_value(ZQParamValue("file", "Name of the file.", nullptr, false));
        cmd.add_value_group(plain);
        store->set_command_line(cmd);
        // The path comes from the store itself, so the store has to exist before the file can be
        // described and added to it.
        ZQParamFile file(store->user_config_path(), true);
        file.add_value_group(ZQParamValueGroup("", "User settings"));
        store->add_file(file);
        // Parsing comes before the store is put in place. If it fails, QCOMPARE returns from this
        // helper and ZQParam::instance() keeps giving the earlier store.
        QCOMPARE(store->parse(nullptr), ZQErrC_ok);
        ZQParam::replace_instance(store);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The directories have to be redirected before the application and the store are created,
        // or paths worked out from them could lie in the real home directory.
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (m_home.path() + "/cache").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toLocal8Bit());
        new ZQApplication(0, nullptr, "notifytest", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        for (std::string& t : m_argText)
            m_argv.push_back(&t[0]);
        // An argument vector ends with a null pointer by C convention. new_store passes a count of
        // 1, which leaves it out.
        m_argv.push_back(nullptr);
        new_store();
        ZQNotifyScheme::set_tray_messages_check(&tray_answer);
        m_clock.emplace(Base);
    }

    // Some tests move the clock or turn the tray on; resetting both here keeps them from depending
    // on the order of running.
    void init()
    {
        g_trayMessages = false;
        m_clock->set(Base);
    }

    // Clears the check again, so that no pointer to this file's function stays registered after
    // the tests.
    void cleanupTestCase()
    {
        m_clock.reset();
        ZQNotifyScheme::set_tray_messages_check(nullptr);
    }

    // Two items are equal when message, object, scheme and schedule agree. The priority does not
    // count: 1.5 and 99 still compare equal. Case matters in the message.
    void item_defaults_and_equality()
    {
        ZQNotifyItem blank;
        QCOMPARE(blank.object_id(), ZQId(-1, -1, -1));
        QCOMPARE(blank.scheme(), -1);
        QCOMPARE(blank.priority(), 0.0);
        QVERIFY(blank.schedule().is_end_of_time());

        const ZQNotifyItem a("Late", ZQId(3, 4, 5), 200, 1.5, at(0));
        QVERIFY(a == ZQNotifyItem("Late", ZQId(3, 4, 5), 200, 99, at(0)));
        QVERIFY(a != ZQNotifyItem("late", ZQId(3, 4, 5), 200, 1.5, at(0)));
        QVERIFY(a != ZQNotifyItem("Late", ZQId(3, 4, 6), 200, 1.5, at(0)));
        QVERIFY(a != ZQNotifyItem("Late", ZQId(3, 4, 5), 300, 1.5, at(0)));
        QVERIFY(a != ZQNotifyItem("Late", ZQId(3, 4, 5), 200, 1.5, at(1)));
        ZQDate otherZone = at(0);
        // Only the zone differs here, and that alone makes the schedules unequal.
        otherZone.set_zone(3600);
        QVERIFY(a != ZQNotifyItem("Late", ZQId(3, 4, 5), 200, 1.5, otherZone));

        std::ostringstream s;
        a.dump(s, 0);
        const QString text = qs(s.str());
        QVERIFY(text.startsWith("ZQNotifyItem"));
        QVERIFY(text.contains("message: "));
        QVERIFY(text.contains("Late"));
        QVERIFY(text.contains("3/4/5/"));
        QVERIFY(text.contains("ZQId"));
        QVERIFY(text.contains("2026"));
    }

    // A response that cannot be shown falls back to the next quieter one: 80 without a tray
    // becomes 40, or 20 if the scheme has no list either. 60 falls back in the same way even with
    // a tray, while 0 and 70 are kept as they are.
    void scheme_normalises_response_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<bool>("popup");
        QTest::addColumn<bool>("inList");
        QTest::newRow("alert with list") << 100 << true << false << 100 << true << false << true;
        QTest::newRow("alert without list") << 100 << false << false << 100 << true << false << false;
        QTest::newRow("tray message") << 80 << true << true << 80 << false << true << true;
        QTest::newRow("tray message, no tray, list") << 80 << true << false << 40 << false << false << true;
        QTest::newRow("tray message, no tray, no list") << 80 << false << false << 20 << false << false << false;
        QTest::newRow("60 with list") << 60 << true << true << 40 << false << false << true;
        QTest::newRow("60 without list") << 60 << false << true << 20 << false << false << false;
        QTest::newRow("list without list") << 40 << false << true << 20 << false << false << false;
        QTest::newRow("no warning") << 20 << true << true << 20 << false << false << false;
        QTest::newRow("zero kept") << 0 << true << true << 0 << false << false << false;
        QTest::newRow("70 kept") << 70 << true << true << 70 << false << false << true;
    }

    void scheme_normalises_response()
    {
        QFETCH(int, requested);
        QFETCH(bool, hasList);
        QFETCH(bool, tray);
        QFETCH(int, stored);
        QFETCH(bool, alert);
        QFETCH(bool, popup);
        QFETCH(bool, inList);
        // Must precede the constructor, which already fits the response to what the tray can do.
        g_trayMessages = tray;
        ZQNotifyScheme made(300, "Clash", requested, "", hasList, ZQColour(10, 20, 30));
        QCOMPARE(made.response(), stored);
        QCOMPARE(made.shows_alert(), alert);
        QCOMPARE(made.pops_up_message(), popup);
        QCOMPARE(made.shows_in_list(), inList);

        // Starts from 100, which is kept with or without a list, and so shows that set_response
        // applies the same rules as the constructor.
        ZQNotifyScheme changed(300, "Clash", 100, "", hasList, ZQColour());
        changed.set_response(requested);
        QCOMPARE(changed.response(), stored);
    }

    // The response is only fitted when it is set. If the tray goes away later, the stored 80
    // stays, but pops_up_message asks again and answers no.
    void tray_is_asked_each_time()
    {
        g_trayMessages = true;
        ZQNotifyScheme s(400, "Reminder", 80, "bell", true, ZQColour());
        QVERIFY(s.pops_up_message());
        g_trayMessages = false;
        QCOMPARE(s.response(), 80);
        QVERIFY(!s.pops_up_message());
        QVERIFY(s.shows_in_list());
    }

    // 80 is offered only with a tray and 40 only with a list; 100 and 20 are offered in each of
    // the four combinations, with the loudest first.
    void response_choices_data()
    {
        QTest::addColumn<bool>("hasList");
        QTest::addColumn<bool>("tray");
        QTest::addColumn<QString>("choices");
        QTest::newRow("all") << true << true
                             << "100:Show an alert dialog|80:Pop up a warning message|"
                                "40:Show in the notification list|20:Don't show a warning";
        QTest::newRow("no tray") << true << false
                                 << "100:Show an alert dialog|40:Show in the notification list|"
                                    "20:Don't show a warning";
        QTest::newRow("no list") << false << true
                                 << "100:Show an alert dialog|80:Pop up a warning message|20:Don't show a warning";
        QTest::newRow("neither") << false << false << "100:Show an alert dialog|20:Don't show a warning";
    }

    void response_choices()
    {
        QFETCH(bool, hasList);
        QFETCH(bool, tray);
        QFETCH(QString, choices);
        g_trayMessages = tray;
        ZQNotifyScheme s(500, "Urgent", 20, "", hasList, ZQColour());
        // The caller owns the returned object, hence the unique_ptr.
        std::unique_ptr<ZQIdString> c(s.response_choices());
        QCOMPARE(qs(choice_text(*c)), choices);
        for (int i = 0; i < c->count(); ++i) {
            // Only the first part of the id carries the response; the other two stay at -1.
            QCOMPARE(c->id_at(i).m_seq, -1);
            QCOMPARE(c->id_at(i).m_group, -1);
        }
    }

    // The key is the scheme's number after a fixed prefix, with the minus sign kept for negative
    // numbers. Saved responses are found by this key, so changing its form would lose them.
    void scheme_key_and_dump()
    {
        ZQNotifyScheme s(1001, "Database error", 100, "warn", true, ZQColour(100, 0, 0));
        QCOMPARE(qs(s.settings_key()), QString("NotifyScheme1001"));
        QCOMPARE(qs(ZQNotifyScheme(-5, "", 20, "", false, ZQColour()).settings_key()), QString("NotifyScheme-5"));
        std::ostringstream out;
        s.dump(out, 0);
        const QString text = qs(out.str());
        QVERIFY(text.startsWith("ZQNotifyScheme"));
        QVERIFY(text.contains("Database error"));
        QVERIFY(text.contains("ZQColour"));
        QVERIFY(text.contains("response: 100"));
    }

    // The second and third post of A for object 7/1/2 are repeats and change nothing, not even the
    // priority. That leaves B with 9, A and C with 5 in order of posting, and A for object 8 with
    // 1.
    void posting_keeps_one_copy_in_priority_order()
    {
        ZQNotifyList list;
        list.begin_update();
        // Kept in a variable so that its address can be compared with that of the listed item
        // below.
        ZQNotifyItem first = item("A", 5);
        list.post(first);
        list.post(item("B", 9));
        list.post(item("C", 5));
        // Equal but for the priority: the same notification, the first priority stays.
        list.post(item("A", 50));
        list.post(item("A", 5));
        // Another object is another notification.
        list.post(item("A", 1, 200, ZQDate::END_OF_TIME, ZQId(8, 1, 2)));
        QCOMPARE(list.update_notifications(), ZQErrC_ok);
        QCOMPARE(qs(messages(list.notifications())), QString("B|A|C|A"));
        QCOMPARE(list.notifications().get(1)->priority(), 5.0);
        QCOMPARE(list.notifications().get(3)->object_id(), ZQId(8, 1, 2));
        // The list keeps copies, never the caller's object.
        QVERIFY(list.notifications().get(1) != &first);
        // New notifications are handed out in order of posting, unlike the list itself, which goes
        // by priority.
        QCOMPARE(qs(messages(list.new_notifications())), QString("A|B|C|A"));
        QCOMPARE(list.notifications().count(), 4);
    }

    // New means absent from the last cycle and removed means not posted again in this one, so
    // Clash, posted in both, appears in neither.
    void cycles_find_new_and_removed()
    {
        ZQNotifyList list;
        list.begin_update();
        list.post(item("Overdue"));
        list.post(item("Clash"));
        list.update_notifications();
        QCOMPARE(qs(take_all_new(list)), QString("Overdue|Clash"));
        QCOMPARE(qs(take_all_removed(list)), QString());
        QVERIFY(!list.take_new());
        QVERIFY(!list.take_removed());

        list.begin_update();
        QCOMPARE(qs(messages(list.previous())), QString("Overdue|Clash"));
        // Right after begin_update all earlier notifications count as removed; each post of the
        // same one takes it out again. Reading this before the posts are made would report too
        // much.
        QCOMPARE(qs(messages(list.removed())), QString("Overdue|Clash"));
        QVERIFY(list.notifications().empty());
        list.post(item("Clash"));
        list.post(item("Reminder"));
        list.update_notifications();
        QCOMPARE(qs(take_all_new(list)), QString("Reminder"));
        QCOMPARE(qs(take_all_removed(list)), QString("Overdue"));
        QCOMPARE(qs(messages(list.notifications())), QString("Clash|Reminder"));

        // Untaken differences do not pile up over cycles.
        list.begin_update();
        // This empty cycle makes Clash and Reminder removed, and nobody takes them. The next cycle
        // starts from an empty previous list, so Clash is new again and nothing is removed.
        list.update_notifications();
        list.begin_update();
        list.post(item("Clash"));
        list.update_notifications();
        QCOMPARE(qs(take_all_new(list)), QString("Clash"));
        QCOMPARE(qs(take_all_removed(list)), QString());
    }

    // The ratio of subjects to posts sets how often a post repeats: 8 subjects for 60 posts gives
    // mostly repeats, 5000 for 800 hardly any. A cycle makes between half and one and a half times
    // the given number of posts.
    void bulk_posts_match_one_by_one_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("subjects");
        QTest::newRow("few subjects, many repeats") << 11u << 60 << 8;
        QTest::newRow("mid-sized") << 29u << 400 << 150;
        QTest::newRow("mostly distinct") << 47u << 800 << 5000;
        QTest::newRow("thousands") << 83u << 1500 << 1200;
    }

    // Cycles of random posts (ties in priority, repeats, future and past
    // dates, snoozes, partly taken differences): the list read only at the
    // end of a cycle ends as the list read after every post, and both hold
    // what a plain model of the rules holds.
    void bulk_posts_match_one_by_one()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, posts);
        QFETCH(int, subjects);
        g_trayMessages = true;
        std::mt19937 random(seed);
        // Takes the remainder of the raw engine value. The C++ standard fixes the output of
        // mt19937 but not that of its distributions, so a seed gives the same numbers everywhere.
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        ZQNotifyList bulk;
        ZQNotifyList each;
        ReferenceList model;
        // The lists do not share a scheme: a new one is made for each. At response 80 with the
        // tray on, a post of scheme 300 dated ahead may be kept in scheduled(), which the model
        // does not hold.
        for (ZQNotifyList* list : {&bulk, &each})
            ZQ_EXPECT_OK(list->add_scheme(new ZQNotifyScheme(300, "Tray", 80, "", true, ZQColour())));
        for (int cycle = 0; cycle < 6; ++cycle) {
            bulk.begin_update();
            each.begin_update();
            model.begin();
            const int count = posts / 2 + pick(posts);
            for (int i = 0; i < count; ++i) {
                const int subject = pick(subjects);
                const int when = pick(10);
                // A tenth of the posts lie 600 to 840 seconds ahead and never fall due, as the
                // clock reaches at most 200. Another tenth are a minute old, and the rest are
                // undated.
                const ZQDate schedule = when == 0 ? at(600 + pick(5) * 60) : when == 1 ? at(-60) : ZQDate::END_OF_TIME;
                // Subjects 5 and 102 both give message M5 but objects 0 and 1, so a mix-up of
                // either part would show. The scheme depends on the subject alone, and four
                // possible priorities make ties common.
                const ZQNotifyItem n("M" + std::to_string(subject % 97), ZQId(subject / 97, 1, 2),
                                     subject % 3 ? 200 : 300, pick(4) * 2.5, schedule);
                QCOMPARE(bulk.post(n), ZQErrC_ok);
                QCOMPARE(each.post(n), ZQErrC_ok);
                model.post(n);
                read_all(each);
                if (pick(posts) == 0) {
                    const int s = pick(subjects);
                    // After the first cycle a dated snooze has already run out, 30 seconds a cycle
                    // against the clock's 40, so it clears the list without blocking later posts.
                    // The undated one holds to the end.
                    const ZQDate until = pick(2) ? at(cycle * 30) : ZQDate::END_OF_TIME;
                    for (ZQNotifyList* list : {&bulk, &each})
                        QCOMPARE(list->snooze("M" + std::to_string(s % 97), ZQId(s / 97, 1, 2), until), ZQErrC_ok);
                    model.snooze("M" + std::to_string(s % 97), ZQId(s / 97, 1, 2), until);
                    read_all(each);
                }
            }
            QCOMPARE(bulk.update_notifications(), ZQErrC_ok);
            QCOMPARE(each.update_notifications(), ZQErrC_ok);
            model.drop_expired();
            QCOMPARE(qs(listed(bulk.notifications())), qs(listed(model.current)));
            QCOMPARE(qs(listed(bulk.previous())), qs(listed(model.previous)));
            QCOMPARE(qs(listed(bulk.new_notifications())), qs(listed(model.fresh)));
            QCOMPARE(qs(listed(bulk.removed())), qs(listed(model.removed)));
            QCOMPARE(highest(bulk), highest(model.current));
            // Some cycles leave part of the differences untaken.
            const int takes = cycle % 2 ? count : pick(5);
            // Odd cycles try as many takes as there were posts, even ones at most four. Going on
            // after the end is intended, as both lists and the model must then all be empty.
            for (int i = 0; i < takes; ++i) {
                ZQNotifyItem expected;
                const auto a = bulk.take_new();
                const auto b = each.take_new();
                // Compares whether there is an item before any is looked into; the contents are
                // only read if all have one.
                QCOMPARE(!a, !b);
                QCOMPARE(!a, !ReferenceList::pop(model.fresh, expected));
                // The priority has its own check because equality ignores it.
                if (a)
                    QVERIFY(*a == *b && a->priority() == b->priority() && *a == expected);
                const auto c = bulk.take_removed();
                const auto d = each.take_removed();
                QCOMPARE(!c, !d);
                QCOMPARE(!c, !ReferenceList::pop(model.removed, expected));
                if (c)
                    QVERIFY(*c == *d && c->priority() == d->priority() && *c == expected);
            }
            // Compared after the takes, so the dumps also have to agree on what is left of the
            // differences.
            QCOMPARE(qs(dump_text(bulk)), qs(dump_text(each)));
            // Guards against a run that lists nothing, where all the comparisons would pass
            // without testing much.
            QVERIFY(!bulk.notifications().empty());
            m_clock->set(Base + (cycle + 1) * 40);
        }
    }

    // The second row also reads the arrays between posts, so that the list has to put itself in
    // order while a cycle is still open.
    void reposts_match_the_model_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<bool>("readMidCycle");
        QTest::newRow("read at the end") << 7u << false;
        QTest::newRow("read while posting") << 23u << true;
        QTest::newRow("another seed") << 59u << false;
    }

    // Posters that post the same as in the last cycle hand it over with
    // repost; the others post one by one. Groups change, vanish, appear and
    // trade places, hold dated posts that fall due as the clock goes on, and
    // now and then a snooze comes in: every cycle ends as the model's.
    void reposts_match_the_model()
    {
        QFETCH(unsigned, seed);
        QFETCH(bool, readMidCycle);
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::int64_t now = 0;
        // A third of the posts are dated 40 seconds back, now, or 40 or 80 ahead. The clock moves
        // 40 a cycle, so those ahead fall due one or two cycles later in a group that has not
        // changed.
        const auto make = [&](int subject) {
            const ZQDate when = pick(3) == 0 ? at(now + 40 * (pick(4) - 1)) : ZQDate::END_OF_TIME;
            return ZQNotifyItem("M" + std::to_string(subject % 37), ZQId(subject / 37, -1, -1),
                                subject % 29 ? 200 : 300, pick(4) * 2.5, when);
        };
        // from and count describe where the group's posts stood in the last cycle. changed starts
        // as true because a new group has no such place yet and must be posted one by one.
        struct Group {
            std::vector<ZQNotifyItem> posts;
            bool changed = true;
            ZQNotifyList::Mark from{};
            std::size_t count = 0;
        };
        std::vector<Group> groups(40);
        for (Group& g : groups)
            for (int i = pick(4); i > 0; --i)
                g.posts.push_back(make(pick(400)));
        ZQNotifyList list;
        ReferenceList model;
        // Counts the successful reposts, to show at the end that the short way was really taken.
        int reposted = 0;
        for (int cycle = 0; cycle < 30; ++cycle) {
            // Every third cycle has no edits, so whole cycles can be handed over unchanged.
            const int edits = cycle % 3 == 0 ? 0 : 1 + pick(3);
            for (int e = 0; e < edits; ++e) {
                const size_t where = static_cast<size_t>(pick(static_cast<int>(groups.size())));
                switch (pick(5)) {
                case 0:
                    groups[where].posts.push_back(make(pick(400)));
                    groups[where].changed = true;
                    break;
                case 1:
                    if (!groups[where].posts.empty())
                        groups[where].posts.erase(groups[where].posts.begin());
                    groups[where].changed = true;
                    break;
                case 2: {
                    // Two groups trade places: each now stands where the other stood.
                    const size_t other = static_cast<size_t>(pick(static_cast<int>(groups.size())));
                    // changed is left as it was: the groups may still be handed over, only now in
                    // another order than in the last cycle, which the list has to cope with.
                    std::swap(groups[where], groups[other]);
                    break;
                }
                case 3:
                    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(where));
                    break;
                default:
                    groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(where), Group{{make(pick(400))}});
                }
            }
            list.begin_update();
            model.begin();
            for (size_t k = 0; k < groups.size(); ++k) {
                Group& g = groups[k];
                // Taken before the group posts anything, so it marks the group's first post. The
                // next cycle passes it to repost together with the count.
                const ZQNotifyList::Mark mark = list.mark();
                // A false from repost means nothing was handed over, and the group is then posted
                // in full. A changed group never tries, since its old posts no longer match.
                if (!g.changed && list.repost(g.from, g.count)) {
                    ++reposted;
                } else {
                    for (const ZQNotifyItem& n : g.posts)
                        QCOMPARE(list.post(n), ZQErrC_ok);
                }
                // The model always gets single posts, so a repost has to end exactly as posting
                // the group again would.
                for (const ZQNotifyItem& n : g.posts)
                    model.post(n);
                // Renewed each cycle, as a mark is good only for the cycle that follows. The count
                // is of posts made, including those that were repeats, snoozed or not yet due.
                g.from = mark;
                g.count = g.posts.size();
                g.changed = false;
                if (readMidCycle && pick(8) == 0)
                    read_all(list);
                if (cycle % 7 == 5 && k == groups.size() / 2 && !g.posts.empty()) {
                    // Halfway through a cycle, 50 seconds cover the next cycle at 40 but not the
                    // one after at 80, so the snooze holds once and then expires.
                    QCOMPARE(list.snooze(g.posts[0].message(), g.posts[0].object_id(), at(now + 50)), ZQErrC_ok);
                    model.snooze(g.posts[0].message(), g.posts[0].object_id(), at(now + 50));
                }
            }
            QCOMPARE(list.update_notifications(), ZQErrC_ok);
            model.drop_expired();
            QCOMPARE(qs(listed(list.notifications())), qs(listed(model.current)));
            QCOMPARE(qs(listed(list.previous())), qs(listed(model.previous)));
            QCOMPARE(qs(listed(list.new_notifications())), qs(listed(model.fresh)));
            QCOMPARE(qs(listed(list.removed())), qs(listed(model.removed)));
            QCOMPARE(highest(list), highest(model.current));
            if (cycle % 4 != 3) {
                while (const auto n = list.take_new()) {
                }
                while (const auto n = list.take_removed()) {
                }
            }
            now += 40;
            m_clock->set(Base + now);
        }
        // Without this the test could pass with repost refusing each time, since posting one by
        // one gives the same result.
        QVERIFY(reposted > 200);
        // A mark holds only for the next cycle of its own list.
        const ZQNotifyItem same("M", ZQId(1, -1, -1), 200, 1.0);
        list.begin_update();
        const ZQNotifyList::Mark mark = list.mark();
        QCOMPARE(list.post(same), ZQErrC_ok);
        ZQNotifyList other;
        // Brings the second list to the same cycle number, so the refusal below cannot come from
        // the number alone: the mark also has to belong to this list.
        while (other.mark().cycle < mark.cycle)
            other.begin_update();
        QCOMPARE(other.post(same), ZQErrC_ok);
        other.begin_update();
        QVERIFY(!other.repost(mark, 1));
        list.begin_update();
        QCOMPARE(list.post(same), ZQErrC_ok);
        // The mark is now two cycles old and must be refused, even though the same post was made
        // in the cycle between.
        list.begin_update();
        QVERIFY(!list.repost(mark, 1));
        // A refused repost leaves the list as it was, so the caller can go on to post without
        // getting half a group twice.
        QVERIFY(list.notifications().empty());
        // A dated post in the place of an undated one, handed over as it falls due.
        ZQNotifyList dated;
        dated.begin_update();
        QCOMPARE(dated.post(same), ZQErrC_ok);
        dated.begin_update();
        const ZQNotifyList::Mark before = dated.mark();
        const ZQNotifyItem due("M", ZQId(2, -1, -1), 200, 1.0, at(now + 40));
        QCOMPARE(dated.post(due), ZQErrC_ok);
        // Not due yet, so it is not listed, but it still takes up a place among the cycle's posts.
        QVERIFY(dated.notifications().empty());
        m_clock->set(Base + now + 40);
        dated.begin_update();
        // repost hands over posts and not listed results: the one held back in the last cycle is
        // judged again by the present clock and now appears.
        QVERIFY(dated.repost(before, 1));
        QCOMPARE(dated.notifications().count(), 1);
    }

    // The sizes reach from 40 to 2000 posts; two rows also read the list while posts are still
    // coming in.
    void repeated_cycles_match_the_model_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("readMidCycle");
        QTest::newRow("small, read at the end") << 5u << 40 << false;
        QTest::newRow("small, read while posting") << 17u << 40 << true;
        QTest::newRow("thousands, read at the end") << 61u << 2000 << false;
        QTest::newRow("hundreds, read while posting") << 73u << 300 << true;
    }

    // A cycle mostly posts what the last one did: cycles that repeat it
    // exactly, or with a few posts changed, dropped, added or moved, with
    // dated posts, snoozes that expire as the clock goes on and differences
    // partly taken, end as the model of the rules ends after every cycle.
    void repeated_cycles_match_the_model()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, posts);
        QFETCH(bool, readMidCycle);
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        // Fixed scheme for each subject but a random priority, so making the same subject again
        // often gives an equal item with another priority.
        const auto make = [&](int subject, const ZQDate& schedule = ZQDate::END_OF_TIME) {
            return ZQNotifyItem("M" + std::to_string(subject % 89), ZQId(subject / 89, -1, -1), subject % 3 ? 200 : 300,
                                pick(4) * 2.5, schedule);
        };
        ZQNotifyList list;
        ReferenceList model;
        std::vector<ZQNotifyItem> sequence;
        // Drawing from twice as many subjects as posts leaves some repeats within the sequence
        // itself.
        for (int i = 0; i < posts; ++i)
            sequence.push_back(make(pick(posts * 2)));
        std::int64_t now = 0;
        // A revision that stood still promises the same notifications as before.
        std::uint64_t lastRevision = 0;
        // The contents shown at the last revision, with priorities, so a change of priority or
        // order alone must also raise the revision.
        std::string lastShown;
        for (int cycle = 0; cycle < 24; ++cycle) {
            // Every third and fourth cycle repeats the last exactly; the others change a few posts.
            const int edits = cycle % 3 == 0 || cycle % 4 == 0 ? 0 : 1 + pick(4);
            // Stops once the sequence is empty, because pick(0) would divide by zero.
            for (int e = 0; e < edits && !sequence.empty(); ++e) {
                const size_t where = static_cast<size_t>(pick(static_cast<int>(sequence.size())));
                // A copy, since the branches below overwrite or erase the element.
                const ZQNotifyItem was = sequence[where];
                switch (pick(5)) {
                case 0: // the same notification with another priority
                    // Equal to the old item in the eyes of ==, so the list must look at the
                    // priority too before taking it for a plain repeat of the last cycle.
                    sequence[where] = ZQNotifyItem(was.message(), was.object_id(), was.scheme(), was.priority() + 1.0,
                                                   was.schedule());
                    break;
                case 1:
                    sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(where));
                    break;
                case 2:
                    sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(where), make(pick(posts * 2)));
                    break;
                case 3:
                    std::swap(sequence[where], sequence[static_cast<size_t>(pick(static_cast<int>(sequence.size())))]);
                    break;
                default:
                    sequence[where] = make(pick(posts * 2));
                }
            }
            // The last cycle's trailing posts are not all made again.
            if (edits > 0 && cycle % 5 == 4 && !sequence.empty())
                sequence.pop_back();
            list.begin_update();
            model.begin();
            // Now and then a cycle has a post dated in the past among the others.
            const size_t dated =
                cycle % 6 == 5 ? static_cast<size_t>(pick(static_cast<int>(sequence.size()) + 1)) : ~size_t(0);
            for (size_t i = 0; i < sequence.size(); ++i) {
                // The largest size_t stands for no dated post and is never reached by i. The same
                // goes for a pick equal to the sequence's size.
                if (i == dated) {
                    // Already past, so it is listed at once like an undated one. It pushes the
                    // later posts one place on from where they stood in the last cycle.
                    const ZQNotifyItem past = make(pick(posts * 2), at(now - 60));
                    QCOMPARE(list.post(past), ZQErrC_ok);
                    model.post(past);
                }
                QCOMPARE(list.post(sequence[i]), ZQErrC_ok);
                model.post(sequence[i]);
                if (readMidCycle && pick(posts / 4 + 1) == 0)
                    read_all(list);
                if (cycle % 11 == 3 && i == sequence.size() / 2) {
                    // Picks among the posts already made in this cycle, so the snooze usually has
                    // something to take off. Ending 90 seconds ahead, it covers the cycles at 40
                    // and 80 and is gone at 120.
                    const ZQNotifyItem& s = sequence[static_cast<size_t>(pick(static_cast<int>(i + 1)))];
                    QCOMPARE(list.snooze(s.message(), s.object_id(), at(now + 90)), ZQErrC_ok);
                    model.snooze(s.message(), s.object_id(), at(now + 90));
                }
            }
            QCOMPARE(list.update_notifications(), ZQErrC_ok);
            model.drop_expired();
            QCOMPARE(qs(listed(list.notifications())), qs(listed(model.current)));
            QCOMPARE(qs(listed(list.previous())), qs(listed(model.previous)));
            QCOMPARE(qs(listed(list.new_notifications())), qs(listed(model.fresh)));
            QCOMPARE(qs(listed(list.removed())), qs(listed(model.removed)));
            QCOMPARE(highest(list), highest(model.current));
            // Nothing here is dated ahead, so nothing may be waiting.
            QVERIFY(list.scheduled().empty());
            const std::uint64_t revision = list.list_revision();
            // The promise goes one way: an unchanged revision means unchanged contents, while a
            // new one may go with the same contents and is not checked.
            if (cycle > 0 && revision == lastRevision)
                QCOMPARE(qs(listed(model.current)), qs(lastShown));
            lastRevision = revision;
            lastShown = listed(model.current);
            // Some cycles leave the differences untaken.
            if (cycle % 4 != 3) {
                ZQNotifyItem expected;
                while (const auto n = list.take_new()) {
                    QVERIFY(ReferenceList::pop(model.fresh, expected));
                    QVERIFY(*n == expected && n->priority() == expected.priority());
                }
                // The loop ends when the list has no more, so anything left in the model would be
                // a difference the list failed to report.
                QVERIFY(model.fresh.empty());
                while (const auto n = list.take_removed()) {
                    QVERIFY(ReferenceList::pop(model.removed, expected));
                    QVERIFY(*n == expected && n->priority() == expected.priority());
                }
                QVERIFY(model.removed.empty());
            }
            now += 40;
            m_clock->set(Base + now);
        }
    }

    void kept_cycles_match_the_model_data()
    {
        // Cycles apart by ';', the groups of a cycle by '|'. A group posts its
        // notifications one by one (message, priority, '!' for the tray's
        // higher scheme) or, as "=k", hands over group k of the last cycle.
        QTest::addColumn<QString>("cycles");
        // The notifications after the last cycle as message/priority, in listed order. The cycles
        // before are checked against the model only.
        QTest::addColumn<QString>("expected");
        // X9 repeats X1 in the first cycle and is dropped there. Handing over only the second
        // group leaves out X1, so X9 now counts as the first post and brings its own priority, 9.
        QTest::newRow("a repeat stands in for its first post") << "X1 | Y5 X9 ; =1"
                                                               << "X/9 Y/5";
        // In the second cycle X7 is a repeat of the X1 handed over before it. Group 1 then means
        // the X7 group, so the third cycle has to show 7 and not the 1 that was listed.
        QTest::newRow("a kept notification's post moved") << "W0 | X1 ; =1 | X7 ; =1"
                                                          << "X/7";
        // With equal priorities the order of handing over decides, not the order of the last
        // cycle.
        QTest::newRow("runs handed over out of their order") << "X1 | Y1 ; =1 | =0"
                                                             << "Y/1 X/1";
        // All four have priority 2, so they must be listed just as they came, whether posted anew
        // or handed over.
        QTest::newRow("fresh and kept meet at equal priority") << "X2 | Y2 ; Z2 | =0 | W2 | =1"
                                                               << "Z/2 X/2 W/2 Y/2";
        // X carried scheme 300 and is not posted again, so the highest scheme has to fall back to
        // 200.
        QTest::newRow("the only higher scheme goes") << "X1! | Y1 ; =1"
                                                     << "Y/1";
        QTest::newRow("the higher scheme comes with a fresh post") << "X1 | Y1 ; =0 | Z3!"
                                                                   << "Z/3 X/1";
        // X is missing for one cycle, so its return is a new notification and must not be taken
        // for one that was kept.
        QTest::newRow("back after a cycle away") << "X1 | Y2 ; =1 ; X1 | =0"
                                                 << "Y/2 X/1";
        QTest::newRow("a fresh post listed before a kept one") << "X1 | Y4 ; Y4 | =0"
                                                               << "Y/4 X/1";
        QTest::newRow("the same posted again, one by one") << "X1 | Y1 | Z3 ; X1 | Y1 Z3"
                                                           << "Z/3 X/1 Y/1";
        QTest::newRow("singles handed over out of their order") << "X1 | Y1 ; Y1 X1"
                                                                << "Y/1 X/1";
        QTest::newRow("a run before a kept single") << "X1 | Y1 | Z1 ; Z1 | =0"
                                                    << "Z/1 X/1";
        // X is known from the last cycle but now has priority 3, which moves it ahead of Y.
        QTest::newRow("a single again with another priority") << "X1 | Y2 ; X3 | =1"
                                                              << "X/3 Y/2";
        QTest::newRow("singles posted alike, handed over next") << "X1 | Y2 | Z3 ; Y2 X1 | Z3 ; =1 | =0"
                                                                << "Z/3 Y/2 X/1";
        // V0 has the lowest priority but was posted before X1. The handover must keep the posts in
        // their order and still list X ahead of V.
        QTest::newRow("singles alike among others, handed over next") << "X1 Y2 ; W4 Y2 V0 X1 ; =0"
                                                                      << "W/4 Y/2 X/1 V/0";
        QTest::newRow("again with another priority, then handed over") << "X1 | Y2 ; X3 | =1 ; =0 | =1"
                                                                       << "X/3 Y/2";
        // Group 2 of the second cycle is a repeat of X with the old priority 1. The third cycle
        // leaves it out, and X must stay at 3.
        QTest::newRow("again with another priority, then runs out of order") << "X1 | Y2 ; X3 | =1 | =0 ; =0 | =1"
                                                                             << "X/3 Y/2";
        QTest::newRow("again with another priority, then posted again") << "X1 | Y2 ; X3 | =1 ; Z1 | X3 | =1"
                                                                        << "X/3 Y/2 Z/1";
        // X5 comes after X3 in the same cycle and is dropped as a repeat, so 3 is what the next
        // cycle hands on.
        QTest::newRow("again with another priority, twice") << "X1 | Y2 ; X3 | =1 | X5 ; =0 | =1"
                                                            << "X/3 Y/2";
    }

    // Hand-made cycles for the ways a kept cycle can go wrong: every cycle
    // ends as the model's, the tray's scheme too.
    void kept_cycles_match_the_model()
    {
        QFETCH(QString, cycles);
        QFETCH(QString, expected);
        ZQNotifyList list;
        ReferenceList model;
        // Group k of the last cycle and its mark share an index; the group is kept because repost
        // needs to know how many posts it had.
        std::vector<std::vector<ZQNotifyItem>> lastGroups;
        std::vector<ZQNotifyList::Mark> lastMarks;
        for (const QString& cycle : cycles.split(';')) {
            list.begin_update();
            model.begin();
            std::vector<std::vector<ZQNotifyItem>> groups;
            std::vector<ZQNotifyList::Mark> marks;
            for (const QString& group : cycle.split('|')) {
                const QString text = group.trimmed();
                // Every group gets a mark, also one that is handed over, or the indexes behind
                // "=k" would shift.
                marks.push_back(list.mark());
                if (text.startsWith('=')) {
                    const size_t k = text.mid(1).toUInt();
                    // There is no falling back to single posts here: a refused repost fails the
                    // test.
                    QVERIFY(list.repost(lastMarks.at(k), lastGroups.at(k).size()));
                    groups.push_back(lastGroups.at(k));
                } else {
                    groups.emplace_back();
                    for (const QString& token : text.split(' ', Qt::SkipEmptyParts)) {
                        const bool higher = token.endsWith('!');
                        // "X1!" gives message X, scheme 300 and priority 1: the length passed to
                        // mid leaves out the letter and, where present, the mark at the end.
                        const ZQNotifyItem n(token.left(1).toStdString(), ZQId(1, -1, -1), higher ? 300 : 200,
                                             token.mid(1, token.size() - (higher ? 2 : 1)).toDouble());
                        QCOMPARE(list.post(n), ZQErrC_ok);
                        groups.back().push_back(n);
                    }
                }
                // For a group handed over this is the copy from the last cycle, which the model
                // posts one by one.
                for (const ZQNotifyItem& n : groups.back())
                    model.post(n);
            }
            QCOMPARE(list.update_notifications(), ZQErrC_ok);
            QCOMPARE(qs(listed(list.notifications())), qs(listed(model.current)));
            QCOMPARE(qs(listed(list.new_notifications())), qs(listed(model.fresh)));
            QCOMPARE(qs(listed(list.removed())), qs(listed(model.removed)));
            QCOMPARE(qs(listed(list.previous())), qs(listed(model.previous)));
            QCOMPARE(highest(list), highest(model.current));
            while (const auto n = list.take_new()) {
            }
            while (const auto n = list.take_removed()) {
            }
            // What was built in this cycle becomes the reference for "=k" in the next; the old
            // groups go out of scope with the loop body.
            lastGroups.swap(groups);
            lastMarks.swap(marks);
        }
        QString shown;
        for (const ZQNotifyItem* n : list.notifications())
            shown += (shown.isEmpty() ? "" : " ") + QString::fromStdString(n->message()) + "/" +
                     QString::number(n->priority());
        QCOMPARE(shown, expected);
    }

    void snoozes()
    {
        CountingList list;
        list.begin_update();
        list.post(item("Overdue", 3));
        // Another scheme makes this a second notification beside the one above, though both have
        // the same message and object.
        list.post(item("Overdue", 3, 300));
        list.post(item("Other", 1));
        ZQ_EXPECT_OK(list.update_notifications());
        take_all_new(list);
        const int before = list.runs;

        // Until one hour ahead: every notification of that message and object goes, whatever its scheme.
        QCOMPARE(list.snooze("Overdue", ZQId(7, 1, 2), at(3600)), ZQErrC_ok);
        // snooze runs the presentation itself, exactly once, so a caller need not update the list
        // afterwards.
        QCOMPARE(list.runs, before + 1);
        QCOMPARE(qs(messages(list.notifications())), QString("Other"));
        QCOMPARE(qs(take_all_removed(list)), QString("Overdue|Overdue"));

        // One time within the hour and one exactly at its end. The post differs from the snoozed
        // ones in priority, scheme and date, none of which lets it past the snooze.
        for (std::int64_t t : {60, 3600}) {
            m_clock->set(Base + t);
            list.begin_update();
            list.post(item("Overdue", 99, 900, at(-5)));
            list.post(item("Other", 1));
            ZQ_EXPECT_OK(list.update_notifications());
            QCOMPARE(qs(messages(list.notifications())), QString("Other"));
        }
        // Dated exactly now it still held; a second later it has expired.
        m_clock->set(Base + 3601);
        list.begin_update();
        list.post(item("Overdue", 3));
        ZQ_EXPECT_OK(list.update_notifications());
        QCOMPARE(qs(messages(list.notifications())), QString("Overdue"));
        // The expired snooze is not just ignored but dropped from the list.
        QVERIFY(list.snoozes().empty());
        // Another object is not snoozed.
        QCOMPARE(list.snooze("Overdue", ZQId(7, 1, 3), at(999999)), ZQErrC_ok);
        QCOMPARE(qs(messages(list.notifications())), QString("Overdue"));
    }

    void snooze_until_end_of_time_never_expires_data()
    {
        QTest::addColumn<bool>("endOfTime");
        QTest::newRow("end of time") << true;
        QTest::newRow("unset") << false;
    }

    void snooze_until_end_of_time_never_expires()
    {
        QFETCH(bool, endOfTime);
        ZQNotifyList list;
        // An unset date counts as no end, just like END_OF_TIME. The snooze is made before the
        // first begin_update and has to outlast it.
        QCOMPARE(list.snooze("Clash", ZQId(1), endOfTime ? ZQDate::END_OF_TIME : ZQDate::UNSET), ZQErrC_ok);
        // More than 200 years on. The LL keeps the product in 64 bits: 6,324,480,000 does not fit
        // into a 32-bit int.
        m_clock->set(Base + 200LL * 366 * 86400);
        list.begin_update();
        list.post(item("Clash", 1, 200, ZQDate::END_OF_TIME, ZQId(1)));
        list.update_notifications();
        QVERIFY(list.notifications().empty());
        QCOMPARE(list.snoozes().count(), 1);
    }

    void failing_presentation_is_passed_up()
    {
        // Collects the error that the failing presentation reports during this test.
        ZQErrorCapture capture;
        CountingList list;
        list.begin_update();
        list.post(item("Overdue"));
        ZQ_EXPECT_OK(list.update_notifications());
        list.fail = true;
        const int status = list.snooze("Overdue", ZQId(7, 1, 2), at(60));
        QVERIFY(error_is_failure(status));
        // The status carries its severity in the digits above 100000; the remainder is the plain
        // error code.
        QCOMPARE(status % 100000, ZQErrC_FileWrite);
        // The snooze stays in effect.
        QCOMPARE(list.snoozes().count(), 1);
        QVERIFY(list.notifications().empty());
        // The notification had already moved to the removed ones when the presentation failed, so
        // a later run can still take it from there.
        QCOMPARE(list.removed().count(), 1);
    }

    // A notification dated ahead is kept for later only if its scheme is registered and pops up a
    // tray message. Alerts and list entries rely on being posted again once they are due.
    void future_dated_data()
    {
        QTest::addColumn<int>("response");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<bool>("kept");
        QTest::newRow("tray message") << 80 << true << true;
        QTest::newRow("alert") << 100 << true << false;
        QTest::newRow("list") << 40 << true << false;
        QTest::newRow("unregistered") << 80 << false << false;
    }

    void future_dated()
    {
        QFETCH(int, response);
        QFETCH(bool, registered);
        QFETCH(bool, kept);
        g_trayMessages = true;
        ZQNotifyList list;
        QCOMPARE(
            list.add_scheme(new ZQNotifyScheme(registered ? 600 : 601, "Reminder", response, "", true, ZQColour())),
            ZQErrC_ok);
        list.begin_update();
        list.post(item("Now", 1, 600, at(0)));
        list.post(item("Later", 1, 600, at(60)));
        list.update_notifications();
        // Due exactly now: shown at once. A minute ahead: not shown in this cycle.
        QCOMPARE(qs(messages(list.notifications())), QString("Now"));
        QCOMPARE(qs(take_all_new(list)), QString("Now"));
        QCOMPARE(qs(messages(list.scheduled())), kept ? QString("Later") : QString());

        // A future-dated notification that was current counts as gone.
        m_clock->set(Base - 1);
        list.begin_update();
        list.post(item("Now", 1, 600, at(0)));
        list.update_notifications();
        QVERIFY(list.notifications().empty());
        QCOMPARE(qs(take_all_removed(list)), QString("Now"));
    }

    // One notification at most waits in scheduled(). First at 120 replaces Second at 600; Same has
    // an equal date and comes too late, and Third at 900 is later still.
    void only_the_earliest_is_scheduled()
    {
        g_trayMessages = true;
        ZQNotifyList list;
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(700, "Reminder", 80, "", false, ZQColour())), ZQErrC_ok);
        list.begin_update();
        list.post(item("Second", 1, 700, at(600)));
        list.post(item("First", 1, 700, at(120)));
        list.post(item("Same", 1, 700, at(120)));
        list.post(item("Third", 1, 700, at(900)));
        QCOMPARE(qs(messages(list.scheduled())), QString("First"));
        // Waiting is not the same as being new: nothing may be handed out before it is due.
        QVERIFY(list.new_notifications().empty());
        // A new cycle forgets it.
        list.begin_update();
        QVERIFY(list.scheduled().empty());
        // Once the tray cannot show messages, the kind pops up nothing and nothing is kept.
        g_trayMessages = false;
        list.post(item("Fourth", 1, 700, at(60)));
        QVERIFY(list.scheduled().empty());
    }

    void settings_round_trip()
    {
        g_trayMessages = true;
        {
            ZQNotifyList list;
            // Nothing has been saved yet, so the tray setting takes its default, which is on.
            QCOMPARE(list.load_settings(), ZQErrC_ok);
            QVERIFY(list.use_tray());
            QCOMPARE(list.add_scheme(new ZQNotifyScheme(200, "Item overdue", 100, "", true, ZQColour())), ZQErrC_ok);
            QCOMPARE(list.add_scheme(new ZQNotifyScheme(300, "Clash", 20, "", false, ZQColour())), ZQErrC_ok);
            QCOMPARE(list.add_scheme(new ZQNotifyScheme(400, "Reminder", 20, "", true, ZQColour())), ZQErrC_ok);
            // The responses are changed after add_scheme, as a user would, so what is saved
            // differs from what the constructors were given.
            list.find_scheme(200)->set_response(80);
            list.find_scheme(300)->set_response(80);
            list.scheme_at(2)->set_response(40);
            list.set_use_tray(false);
            QCOMPARE(list.save_settings(), ZQErrC_ok);
        }
        // A fresh store knows only what reached the file, so the checks below prove the writing
        // and not just the values in memory.
        new_store();
        ZQParam* store = ZQParam::instance();
        QCOMPARE(qs(store->get_system("NotifyScheme200", "")), QString("80"));
        QCOMPARE(qs(store->get_system("NotifyScheme400", "")), QString("40"));
        QCOMPARE(qs(store->get_system("UseSystemTray", "")), QString("0"));

        // A later run on a desktop whose tray shows no messages.
        g_trayMessages = false;
        ZQNotifyList list;
        list.load_settings();
        QVERIFY(!list.use_tray());
        // add_scheme puts the saved response in place of the constructor's 100. The saved 80 is
        // fitted to the missing tray at once: 40 for scheme 200, which has a list, and 20 for 300,
        // which has none.
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(200, "Item overdue", 100, "", true, ZQColour())), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(300, "Clash", 100, "", false, ZQColour())), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(400, "Reminder", 100, "", true, ZQColour())), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(900, "Never saved", 100, "", true, ZQColour())), ZQErrC_ok);
        QCOMPARE(list.find_scheme(200)->response(), 40);
        QCOMPARE(list.find_scheme(300)->response(), 20);
        QCOMPARE(list.find_scheme(400)->response(), 40);
        // Nothing was saved under this scheme's key, so it keeps the response it was made with.
        QCOMPARE(list.find_scheme(900)->response(), 100);

        // An unreadable response presents nothing; the tray setting reads as a number.
        QCOMPARE(store->set_system("NotifyScheme901", "often"), ZQErrC_ok);
        QCOMPARE(store->set_system("UseSystemTray", "2"), ZQErrC_ok);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(901, "Odd", 100, "", true, ZQColour())), ZQErrC_ok);
        // Text that is no number reads as 0, a response that shows neither an alert nor a message
        // nor a list entry.
        QCOMPARE(list.find_scheme(901)->response(), 0);
        QVERIFY(!list.find_scheme(901)->shows_in_list());
        // Reads the tray setting again: 2 is not zero, so it counts as on.
        list.load_settings();
        QVERIFY(list.use_tray());
    }

    void list_housekeeping()
    {
        ZQNotifyList list;
        QVERIFY(!list.has_icon());
        QCOMPARE(list.scheme_count(), 0);
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(200, "Item overdue", 100, "", true, ZQColour())), ZQErrC_ok);
        // A scheme without an icon does not count; one scheme that names an icon is enough for the
        // list to have one.
        QVERIFY(!list.has_icon());
        QCOMPARE(list.add_scheme(new ZQNotifyScheme(300, "Clash", 100, "clash.png", true, ZQColour())), ZQErrC_ok);
        QVERIFY(list.has_icon());
        QCOMPARE(list.scheme_count(), 2);
        QCOMPARE(list.scheme_at(1)->id(), 300);
        // An index past the end or below zero gives null, and so does an unknown scheme number
        // below.
        QVERIFY(!list.scheme_at(2));
        QVERIFY(!list.scheme_at(-1));
        QVERIFY(!list.find_scheme(301));
        {
            ZQErrorCapture capture;
            // A null scheme is refused with an assertion that arrives as an exception; 300000 is
            // the severity part of its code. The count checked afterwards shows that nothing was
            // added.
            QCOMPARE(zq_caught_code([&] { (void)list.add_scheme(nullptr); }),
                     300000 + ZQErrC_Assert); // the report it throws is what the test looks at
            QVERIFY(qs(capture.text()).contains("Assertion Failed: nentry != nullptr"));
        }
        QCOMPARE(list.scheme_count(), 2);

        list.begin_update();
        list.post(item("Overdue"));
        // This subject is not listed, so the snooze takes nothing off and Overdue is still there
        // for the dump.
        QCOMPARE(list.snooze("Other", ZQId(1), at(60)), ZQErrC_ok);
        list.set_use_tray(false);
        list.set_tray_icon("tray.png");
        std::ostringstream s;
        list.dump(s, 0);
        const QString text = qs(s.str());
        QVERIFY(text.startsWith("ZQNotifyList"));
        for (const char* label : {"notification[0]", "new[0]", "scheme[1]", "snooze[0]", "trayIcon", "useTray"})
            QVERIFY2(text.contains(label), label);

        // Everything goes back to the state of a new list: no schemes, notifications, snoozes or
        // icon, and use_tray returns to on although it was switched off above.
        list.clear();
        QCOMPARE(list.scheme_count(), 0);
        QVERIFY(list.notifications().empty());
        QVERIFY(list.snoozes().empty());
        QVERIFY(list.use_tray());
        QVERIFY(list.tray_icon().empty());
        QVERIFY(!list.take_new());
    }
};

// Builds a main with a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestNotify)
#include "tst_notify.moc"
