/*
 * Checks a calendar entry class through its public interface: kinds, aspects, copying, calculated
 * values and above all the text form it is stored in. Most cases read a small hand-written block
 * into a fresh entry, look at the members, then write the entry out again and compare the text.
 * Blocks carry a data version, so the same keys can be read under old and current rules. The
 * helpers in the unnamed namespace fill an entry, build old-style blocks and give parents
 * children; a fixed clock, renewed around each test run, makes time stamps predictable.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/AppVEDariruZozod/zuvor/StoredText.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryBaseline.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {


// Month and day count from 0 while the year is plain, so this is 13 March 2024, 09:00. kEnd is
// 10:30 on the same day and kDue is 21 March, 17:00. Several tests need kStart < kEnd < kDue, so
// keep that order when changing a value.
const ZQDate kStart(2024, 2, 12, 9, 0, 0, 0, 0);
const ZQDate kEnd(2024, 2, 12, 10, 30, 0, 0, 0);
const ZQDate kDue(2024, 2, 20, 17, 0, 0, 0, 0);

// Gives a date in the form its stream operator writes. The tests for old versions paste this text
// behind a key, so their blocks follow the date format instead of repeating it by hand.
std::string key_text(const ZQDate& d)
{
    std::ostringstream s;
    s << d;
    return s.str();
}

std::string key_text(const ZQDateSlot& d)
{
    std::ostringstream s;
    s << d;
    return s.str();
}

// Position of the first line that begins with the given text, or npos. The newline in front keeps
// a key inside a value from matching. It also means the very first line is never found, which does
// no harm because a stored entry opens with its class line.
std::size_t line_at(const std::string& text, const std::string& start)
{
    return text.find("\n" + start);
}

// An entry with a value in every stored member of every aspect.
void fill(ZuvorEntry& e)
{
    e.set_id(5, kStart, true);
    e.set_summary("Write report");
    e.get_properties().set_report(true);
    e.get_due().set_due(kDue);
    e.get_due().set_auto_progress(EntryDue::ProgressFromSpent);
    e.get_baseline().set_duration(ZQDuration(7200));
    e.get_baseline().set_start_end(ZQDateSlot(kStart, kDue, true));
    e.get_baseline().set_progressive(true);
    e.get_baseline().set_auto_baseline(EntryBaseline::AutoHoursDate);
    e.get_repeat_rule().set_type(ZQDateRepeat::Days);
    e.get_repeat_rule().set_interval(2);
    e.get_spent().edit_sessions().insert(ZQDateSlot(kStart, kEnd, true), 3);
    e.get_time().set_time_slot(ZQDateSlot(kStart, kEnd, true));
    e.get_depend().add_dependency(17);
    e.get_depend().add_dependency_title("Draft[PARTIAL]");
    e.get_depend().set_prevent_others(true);
    e.get_depend().set_prevent_depend(true);
    // Three pieces with the indexes 0, 1 and 2, but two commands: the middle piece is a mark that
    // sets auto end for what follows it. The commands therefore get the tags 0 and 2, and tests
    // that count them expect 2.
    e.get_command().set_commands("Open,http://example.org;@AUTOEND;Done,reminder:check");
    // Names tag 0, so the "Open" command counts as executed.
    e.get_command().set_executed_text("0;");
    // Parsing comes last because it combines both texts set above; the command objects, with their
    // executed state, come out of this call.
    e.get_command().parse();
}

// Reads a block written for a data version into a fresh entry.
int read_block(const std::string& text, ZuvorEntry& e, int version)
{
    // The result is 0 on success, which is what the callers compare with. Note that the version
    // comes last here as well and decides which keys are understood.
    return zq_read_object_text(text, e, version);
}

// A parent with children of the given calculated kinds (ids 101 on).
struct Family {
    // Declared before the children so that it is destroyed after them. The tests with children on
    // the stack keep the same order: holder first, child second.
    ZuvorEntry parent;
    std::vector<std::unique_ptr<ZuvorEntry>> kids;
    explicit Family(const std::string& kinds)
    {
        for (char k : kinds) {
            // Each child is allocated on its own, so the address given to the parent's container
            // stays valid when the vector grows.
            kids.emplace_back(new ZuvorEntry);
            ZuvorEntry& c = *kids.back();
            c.set_id(101 + static_cast<int>(kids.size()), kStart, true);
            // Sets just the calculated kind. The parent's own calculation looks at this value in
            // its children, so no block has to be read into them.
            c.set_calc_entry_type(k);
            ZQ_EXPECT_OK(parent.children().add(&c));
        }
    }
};

// A database object that is not an entry: it fits the parameter type of create_object but must
// fail the cast inside it.
class NotAnEntry : public ZQDBObject
{
};

} // namespace

// QTestLib runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. init and cleanup surround every such run, so a clock moved forward in one
// test or row does not reach the next.
class TestZuvorEntry : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init()
    {
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
    }
    void cleanup() { m_clock.reset(); }

    void new_entry()
    {
        ZuvorEntry e;
        QCOMPARE(e.kind_letter(), 'O');
        QCOMPARE(e.get_entry_type(), 'O');
        QVERIFY(e.needs_recalculate());
        QCOMPARE(e.last_recalculate(), std::int64_t(0));
        QVERIFY(e.get_plan_start().is_end_of_time());
        QVERIFY(e.get_time_query() == ZQDuration::ZERO);
        QVERIFY(!e.get_repeat_rule().is_repeating());
        QCOMPARE(e.person(), -2);
        QCOMPARE(e.time_type(), -2);
        QVERIFY(e.get_plan().is_planned());
        QVERIFY(!e.get_spent().is_running());
        QVERIFY(!e.can_depend());
        QVERIFY(e.offers_work_days());
        QCOMPARE(e.child_count(), 0);
        QVERIFY(!e.parent_entry());
        // The aspects answer for this entry.
        QCOMPARE(e.get_due().get_parent(), &e);
        QCOMPARE(e.get_command().get_object(), static_cast<ZQDBObject*>(&e));
        QCOMPARE(e.children().tag(), std::string("e"));
        QCOMPARE(static_cast<void*>(e.container("e")), static_cast<void*>(&e.children()));
        // Only the kind is written for an entry that holds nothing.
        QCOMPARE(stored_text(e), std::string("{ZuvorEntry\n!et!O\n}\n"));
    }

    // The parent entry is whatever entry holds this one, of this class or
    // one made from it; the database above the top level is none.
    void parent_entry_of_each_holder_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("an entry") << "entry";
        QTest::newRow("an entry of a derived class") << "derived";
        QTest::newRow("the database") << "database";
    }
    void parent_entry_of_each_holder()
    {
        struct DerivedEntry : ZuvorEntry {
        };
        QFETCH(QString, holder);
        EntryDb db;
        ZuvorEntry* parent = nullptr;
        if (holder == "entry") {
            parent = db.add("P");
        } else if (holder == "derived") {
            // Held through the base class pointer because that is what add_object takes. The raw
            // entry pointer is fetched before that call, so it can be used afterwards whatever the
            // call leaves in the unique_ptr.
            std::unique_ptr<ZQDBObject> object(new DerivedEntry);
            parent = static_cast<ZuvorEntry*>(object.get());
            QCOMPARE(db.add_object(object, &db, ZuvorEntryTag, "", -1, "", -1), 0);
        }
        // In the "database" row parent is still null, so the child goes to the top level and the
        // comparison below expects a null parent entry, although the child does have a holder.
        ZuvorEntry* child = parent ? db.add("C", parent) : db.add("C");
        QVERIFY(child);
        QCOMPARE(child->parent_entry(), parent);
    }

    // Only tasks and appointments wait for other entries.
    void can_depend_by_kind_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<bool>("depends");
        QTest::newRow("task") << 'T' << true;
        QTest::newRow("appointment") << 'A' << true;
        QTest::newRow("journal entry") << 'J' << false;
        QTest::newRow("person") << 'P' << false;
        QTest::newRow("grouping entry") << 'O' << false;
    }
    void can_depend_by_kind()
    {
        QFETCH(char, kind);
        QFETCH(bool, depends);
        ZuvorEntry e;
        QCOMPARE(zq_read_object_text(std::string("{ZuvorEntry\n!et!") + kind + "\n}\n", e, 15), 0);
        QCOMPARE(e.kind_letter(), kind);
        QCOMPARE(e.can_depend(), depends);
    }

    void reset_keeps_one_child_container()
    {
        ZuvorEntry e;
        // Resetting twice must not leave a second child container behind. The child added
        // afterwards has to be counted exactly once.
        e.reset(true);
        e.reset(true);
        ZuvorEntry child;
        child.set_id(3, kStart, true);
        ZQ_EXPECT_OK(e.children().add(&child));
        QCOMPARE(e.count_children(std::string()), 1);
    }

    // An entered kind other than 'O' stands whatever the children are. For 'O' the children
    // decide: when they agree, their common kind is taken, otherwise it stays 'O'. "PPPL" shows
    // that the last child counts as much as the first.
    void calculated_kind_data()
    {
        QTest::addColumn<char>("entered");
        QTest::addColumn<QString>("children");
        QTest::addColumn<char>("expected");
        QTest::newRow("grouping without children") << 'O' << "" << 'O';
        QTest::newRow("children all tasks") << 'O' << "TT" << 'T';
        QTest::newRow("task and appointment") << 'O' << "TA" << 'O';
        QTest::newRow("one journal child") << 'O' << "J" << 'J';
        QTest::newRow("a later child differs") << 'O' << "PPPL" << 'O';
        QTest::newRow("entered task whatever the children") << 'T' << "AJ" << 'T';
        QTest::newRow("entered appointment, no children") << 'A' << "" << 'A';
    }
    void calculated_kind()
    {
        QFETCH(char, entered);
        QFETCH(QString, children);
        QFETCH(char, expected);
        Family f(children.toStdString());
        std::string block = std::string("{ZuvorEntry\n!et!") + entered + "\n}\n";
        // The children are already attached when the block is read. Reading sets the parent's
        // entered kind and leaves the children in place, as the count below confirms.
        QCOMPARE(read_block(block, f.parent, 15), 0);
        QCOMPARE(f.parent.kind_letter(), entered);
        QCOMPARE(f.parent.calc_entry_type(), expected);
        QCOMPARE(f.parent.child_count(), children.size());
        if (children.size() > 0)
            QCOMPARE(f.parent.get_child(0), f.kids[0].get());
    }

    // Of the kinds listed, the two with a non-zero capability value, task with 3 and appointment
    // with 2, are also the schedulable ones. The blocks hold no rule, yet the entry's repeat rule
    // must report the same value.
    void capabilities_by_kind_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("caps");
        QTest::addColumn<bool>("schedulable");
        QTest::newRow("task") << 'T' << 3 << true;
        QTest::newRow("appointment") << 'A' << 2 << true;
        QTest::newRow("journal") << 'J' << 0 << false;
        QTest::newRow("person") << 'P' << 0 << false;
        QTest::newRow("address") << 'D' << 0 << false;
        QTest::newRow("place") << 'L' << 0 << false;
        QTest::newRow("grouping") << 'O' << 0 << false;
    }
    void capabilities_by_kind()
    {
        QFETCH(char, kind);
        QFETCH(int, caps);
        QFETCH(bool, schedulable);
        ZuvorEntry e;
        QCOMPARE(read_block(std::string("{ZuvorEntry\n!et!") + kind + "\n}\n", e, 15), 0);
        QCOMPARE(e.capabilities(), caps);
        QCOMPARE(e.is_schedulable(), schedulable);
        // A rule read with the entry takes the entry's capabilities.
        QCOMPARE(e.get_repeat_rule().capabilities(), caps);
    }

    void create_object_from_another_class_fails()
    {
        ZQErrorCapture capture;
        NotAnEntry other;
        ZQObject* made = nullptr;
        // The lambda drops the return value, so the code compared below is the one zq_caught_code
        // picks up from the failing call. The output pointer must still be null then, which leaves
        // the caller nothing to delete.
        const int code = zq_caught_code([&] { ZuvorEntry::create_object(&made, &other); });
        QCOMPARE(code, 300000 + ZQErrC_DynamicCast);
        QVERIFY(!made);
        QVERIFY(capture.text().find("Dynamic cast to ZuvorEntry failed.") != std::string::npos);
    }

    void create_object_copies_data_not_children()
    {
        ZuvorEntry source;
        fill(source);
        ZuvorEntry child;
        child.set_id(9, kStart, true);
        ZQ_EXPECT_OK(source.children().add(&child));
        // Recalculation marks are set away from their defaults so that the checks can tell copying
        // from starting afresh: the copy must show true and 0, not false and 44. Planned start and
        // queried time, by contrast, are carried over.
        source.set_needs_recalculate(false);
        source.set_last_recalculate(44);
        source.set_plan_start(kDue);
        source.set_time_query(ZQDuration(600));

        ZQObject* made = nullptr;
        QCOMPARE(ZuvorEntry::create_object(&made, &source), 0);
        // create_object hands back a new object through a base pointer; the unique_ptr takes it
        // over, so it is freed even when a later check ends the test early.
        std::unique_ptr<ZuvorEntry> copy(dynamic_cast<ZuvorEntry*>(made));
        QVERIFY(copy);
        QCOMPARE(copy->child_count(), 0);
        QVERIFY(copy->needs_recalculate());
        QCOMPARE(copy->last_recalculate(), std::int64_t(0));
        QVERIFY(copy->get_plan_start() == kDue);
        QVERIFY(copy->get_time_query() == ZQDuration(600));
        QCOMPARE(copy->class_id(), source.class_id());
        // The copy's aspects are its own, bound to the copy.
        QCOMPARE(copy->get_depend().get_parent(), copy.get());
        // Everything stored is the same.
        QCOMPARE(stored_text(*copy), stored_text(source));
        // The copy must hold parsed commands as well as their text: two of them, since the
        // @AUTOEND piece in fill() is a mark.
        QCOMPARE(copy->get_command().get_commands().count(), 2);
    }

    void assignment_keeps_own_children_and_marks()
    {
        ZuvorEntry source;
        fill(source);
        source.set_needs_recalculate(false);
        source.set_last_recalculate(12);
        ZuvorEntry target;
        ZuvorEntry kid;
        kid.set_id(30, kStart, true);
        ZQ_EXPECT_OK(target.children().add(&kid));
        // Different from the source's 12, so the check for 3 proves that assignment leaves the
        // target's own value alone. A new object made by create_object starts at 0 instead.
        target.set_last_recalculate(3);
        target = source;
        QCOMPARE(target.child_count(), 1);
        QVERIFY(target.needs_recalculate());
        QCOMPARE(target.last_recalculate(), std::int64_t(3));
        QCOMPARE(stored_text(target), stored_text(source));
        QCOMPARE(target.get_spent().get_parent(), &target);
        // Assigning an entry to itself changes nothing.
        const std::string before = stored_text(target);
        // Going through a reference tests self-assignment without writing "target = target", which
        // some compilers warn about. Aspects that cleared themselves before copying would show up
        // as a changed text.
        ZuvorEntry& same = target;
        target = same;
        QCOMPARE(stored_text(target), before);
    }

    void stored_form_order()
    {
        ZuvorEntry e;
        fill(e);
        const std::string text = stored_text(e);
        // Every stored member of every aspect, in the aspects' fixed order, then the dated-entry part.
        const char* order[] = {"!et!", "!Re!", "!rz!", "!ap!", "!bd!", "!st!", "!pg!", "!ab!", "@se",
                               "!cl!", "@pl", "!dp!17", "!dt!", "!dpo!", "!dpd!", "!cd!", "!ex!", "!D+s!"};
        std::size_t last = 0;
        for (const char* key : order) {
            // The conversion to std::string is needed: comparing two const char pointers would
            // compare addresses, not characters.
            if (std::string(key) == "!cl!" || std::string(key) == "@pl")
                continue; // not set in this entry
            const std::size_t at = line_at(text, key);
            QVERIFY2(at != std::string::npos, key);
            // Each search starts at the top of the text, so this compares first occurrences. A key
            // written too early gives a smaller position than the key before it and fails here,
            // with its name in the message.
            QVERIFY2(at >= last, key);
            last = at;
        }
        // Keys of older files are not written.
        for (const char* key : {"!t!", "!e!", "!bm!", "!ps!", "!re!", "!tt!", "!sa!", "!du!", "!dr!", "!Jd!",
                                "!pr!", "!rp!", "!rr!"})
            QVERIFY2(!has_line_start(text, key), key);
    }

    void stored_form_round_trip()
    {
        ZuvorEntry e;
        fill(e);
        // A second session, on another day and with tag 4, shows that a set of several sessions
        // survives. The one from fill() is the earlier and stays entry 0 with tag 3.
        e.get_spent().edit_sessions().insert(ZQDateSlot(kDue, kDue + ZQDuration(1800), true), 4);
        const std::string text = stored_text(e);
        ZuvorEntry back;
        QCOMPARE(read_block(text, back, 15), 0);
        // Equal text alone would not notice a member lost both in writing and in reading, so the
        // members are checked one by one below.
        QCOMPARE(stored_text(back), text);
        QCOMPARE(back.kind_letter(), 'O');
        QCOMPARE(back.id(), 5);
        QCOMPARE(back.summary(), std::string("Write report"));
        QVERIFY(back.get_properties().get_report());
        QVERIFY(back.get_due().get_due() == kDue);
        // Compared with the plain number, not the enumerator: ProgressFromSpent is 1 and, further
        // down, AutoHoursDate is 2. Renumbering either enum fails here instead of silently
        // changing the meaning of stored data.
        QCOMPARE(back.get_due().get_auto_progress(), 1);
        QVERIFY(back.get_baseline().get_duration_orig() == ZQDuration(7200));
        QVERIFY(back.get_baseline().is_progressive());
        QCOMPARE(back.get_baseline().get_auto_baseline(), 2);
        QVERIFY(back.get_repeat_rule().is_repeating());
        QCOMPARE(back.get_repeat_rule().interval(), 2);
        QCOMPARE(back.get_spent().get_sessions().count(), 2);
        QCOMPARE(back.get_spent().get_sessions().entry(0)->tag(), 3);
        QVERIFY(back.get_time().get_time_slot() == ZQDateSlot(kStart, kEnd, true));
        QVERIFY(back.get_time().get_calc_time_slot() == ZQDateSlot(kStart, kEnd, true));
        QCOMPARE(back.get_depend().get_dependency_id(0), 17);
        QCOMPARE(back.get_depend().get_dependency_title(0), std::string("Draft[PARTIAL]"));
        QVERIFY(back.get_depend().get_prevent_depend() && back.get_depend().get_prevent_others());
        // The command list is parsed on reading.
        QCOMPARE(back.get_command().get_commands().count(), 2);
        QVERIFY(back.get_command().get_commands().get(0)->is_executed());
        QVERIFY(back.get_command().get_commands().get(1)->is_auto_end());
    }

    void planned_sessions_round_trip_and_clear()
    {
        // Planned sessions are stored; a block without them leaves none behind.
        ZuvorEntry e;
        ZQDateSet planned;
        planned.insert(ZQDateSlot(kStart, kEnd, true), 7);
        // The key "@pl" stands on a line of its own and the planned set follows as a nested block,
        // written by the set's own class.
        const std::string block = "{ZuvorEntry\n!et!T\n@pl\n" + stored_text(planned) + "}\n";
        QCOMPARE(read_block(block, e, 15), 0);
        QCOMPARE(e.get_plan().get_planned().count(), 1);
        QCOMPARE(e.get_plan().get_planned().entry(0)->tag(), 7);
        // A copy carries the planned sessions (an edit's backup is such a copy).
        ZuvorEntry copy(e);
        QCOMPARE(copy.get_plan().get_planned().count(), 1);
        const std::string written = stored_text(e);
        QVERIFY(has_line_start(written, "@pl"));
        // Reads into the same entry on purpose: it still holds one planned session, and reading a
        // block without "@pl" has to remove it.
        QCOMPARE(read_block("{ZuvorEntry\n!et!T\n}\n", e, 15), 0);
        QCOMPARE(e.get_plan().get_planned().count(), 0);
        QVERIFY(!has_line_start(stored_text(e), "@pl"));
    }

    void kind_and_rule_defaults_when_absent()
    {
        ZuvorEntry e;
        // Gives the entry a repeating rule first, so the test shows that a missing rule key resets
        // the rule and does not merely leave a new entry's default.
        e.get_repeat_rule().set_type(ZQDateRepeat::Weeks);
        QCOMPARE(read_block("{ZuvorEntry\n}\n", e, 15), 0);
        QCOMPARE(e.kind_letter(), 'O');
        QVERIFY(!e.get_repeat_rule().is_repeating());
        // The kind is always written, a non-repeating rule never.
        const std::string text = stored_text(e);
        QVERIFY(has_line_start(text, "!et!O"));
        QVERIFY(!has_line_start(text, "!Re!"));
    }

    // Keys the entry does not know are kept on reading and written back unchanged, both plain ones
    // and those with the "D+" prefix of the dated-entry part. Data from a version with more keys
    // thus survives being loaded and saved here.
    void unknown_entries_round_trip()
    {
        ZuvorEntry e;
        const std::string block = "{ZuvorEntry\n!et!T\n!zz!kept value\n!D+zq!more\n}\n";
        QCOMPARE(read_block(block, e, 15), 0);
        const std::string text = stored_text(e);
        QVERIFY(has_line_start(text, "!zz!kept value"));
        QVERIFY(has_line_start(text, "!D+zq!more"));
    }

    void version_nine_block()
    {
        ZQDBObject parent;
        ZuvorEntry old;
        // Attached under the tag "E"; after the version 9 block is read, the container tag is
        // expected to be "e".
        old.attach(&parent, "E", "", nullptr);
        // The stored-object part as version 9 wrote it, then the entry's own old keys.
        std::string block = stored_text(old, 9);
        // Cuts off the closing "}" and its newline, two characters, so that more keys can be
        // appended to the still open block.
        block.erase(block.size() - 2);
        // Must come before the replacement: with the line missing, find() returns npos and
        // replace() would throw. The line is six characters long including its newline, and it is
        // removed because the block gets its own "!et!T" below.
        QVERIFY(block.find("!et!O\n") != std::string::npos);
        block.replace(block.find("!et!O\n"), 6, "");
        ZuvorEntry e;
        const ZQDateSlot slot(kStart, kEnd, true);
        block += "!et!T\n!t!Old title\n!e!Old details\n!bm!1\n!ps!1\n"
                                  "!c!" + key_text(kStart) + "\n!m!" + key_text(kEnd) + "\n!sr!gone\n"
                                  "!re!4\n!tt!6\n!sa!" + key_text(kStart) + "\n!du!" + key_text(kDue) +
                 "\n!Jd!" + key_text(slot) + "\n!pr!35.5\n!rz!1\n}\n";
        QCOMPARE(read_block(block, e, 9), 0);
        QCOMPARE(e.summary(), std::string("Old title"));
        QCOMPARE(e.text(), std::string("Old details"));
        QVERIFY(e.bookmark() && e.preserve());
        QCOMPARE(e.person(), 4);
        // The old files held one person value. Reading has to put it into the calculated half of
        // the pair too, and the start date is treated the same way.
        QCOMPARE(e.person_pair().calc, 4);
        QCOMPARE(e.time_type(), 6);
        QVERIFY(e.start() == kStart && e.start_pair().calc == kStart);
        QVERIFY(e.due() == kDue);
        QVERIFY(e.time_slot() == slot);
        QCOMPARE(e.priority(), 35.5);
        QVERIFY(e.get_properties().get_report());
        QCOMPARE(e.container_tag(), std::string("e"));
        // Everything was taken into members: the current form carries none of the old keys.
        const std::string text = stored_text(e);
        for (const char* key : {"!t!", "!e!", "!c!", "!m!", "!sr!", "!re!", "!tt!", "!sa!", "!du!", "!Jd!",
                                "!pr!"})
            QVERIFY2(!has_line_start(text, key), key);
        QVERIFY(has_line_start(text, "!D+s!Old title"));
        QVERIFY(has_line_start(text, "!D+P!4"));
    }

    void version_ten_block_keeps_entry_level_texts()
    {
        // From version 10 the texts are the dated-entry part's: a bare "t" is not a title.
        ZuvorEntry e;
        const std::string block = "{ZuvorEntry\n!et!T\n!t!stray\n!D+s!Title\n!sa!" + key_text(kStart) +
                                  "\n!dr!" + "\n}\n";
        // Version 10 lies between two changes: "t" is no longer the title, but "sa" is still read
        // as the start date. The unclaimed "t" line is kept as an unknown key and written back,
        // while the title comes from "!D+s!".
        QCOMPARE(read_block(block, e, 10), 0);
        QCOMPARE(e.summary(), std::string("Title"));
        QVERIFY(e.start() == kStart);
        QVERIFY(has_line_start(stored_text(e), "!t!stray"));
        // From version 11 "sa" is no longer the aspect's.
        ZuvorEntry later;
        QCOMPARE(read_block("{ZuvorEntry\n!et!T\n!sa!" + key_text(kStart) + "\n}\n", later, 11), 0);
        QVERIFY(later.start().is_end_of_time());
    }

    // Up to version 14 a rule was spread over several keys: "rp" switches it on, "rs" and "rd"
    // hold two date expressions and "rr" the range. Version 15 does not interpret them, so there
    // they are kept like unknown keys.
    void legacy_repeat_keys_data()
    {
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("repeats");
        QTest::newRow("task, version 14") << 'T' << 14 << true;
        QTest::newRow("appointment, version 12") << 'A' << 12 << true;
        QTest::newRow("version 15 ignores them") << 'T' << 15 << false;
    }
    void legacy_repeat_keys()
    {
        QFETCH(char, kind);
        QFETCH(int, version);
        QFETCH(bool, repeats);
        // Month 6 and day 30 count from 0, so the range ends on 31 July 2024.
        const ZQDate last(2024, 6, 30, 0, 0, 0, 0, 0);
        const std::string block = std::string("{ZuvorEntry\n!et!") + kind +
                                  "\n!rp!1\n!rs!TODAY\n!rd!NEXT_MONDAY\n!rr!" +
                                  key_text(ZQDateSlot(kStart, last, true)) + "\n}\n";
        ZuvorEntry e;
        QCOMPARE(read_block(block, e, version), 0);
        const ZQDateRepeat& rule = e.get_repeat_rule();
        QCOMPARE(rule.is_repeating(), repeats);
        if (!repeats) {
            QVERIFY(has_line_start(stored_text(e), "!rp!1")); // not this version's: kept as it stood
            return;
        }
        QVERIFY(rule.is_expression());
        // The kind decides which key becomes the main expression. A task takes "rd" (NEXT_MONDAY)
        // as expression and "rs" (TODAY) as offset; an appointment takes them the other way round.
        // This makes the kind part of the conversion, so it has to be known by the time the old
        // keys are turned into a rule.
        QCOMPARE(rule.expression(), std::string(kind == ZQKindTask ? "NEXT_MONDAY" : "TODAY"));
        QCOMPARE(rule.offset_expression(), std::string(kind == ZQKindTask ? "TODAY" : "NEXT_MONDAY"));
        QVERIFY(rule.begin() == kStart);
        QVERIFY(rule.end() == last);
        // The current form stores the rule under its own key only.
        const std::string text = stored_text(e);
        QVERIFY(has_line_start(text, "!Re!"));
        QVERIFY(!has_line_start(text, "!rp!"));
        QVERIFY(!has_line_start(text, "!rr!"));
    }

    void legacy_repeat_off_reads_nothing()
    {
        ZuvorEntry e;
        // Without "rp" the rule stays off, but the version still recognises "rs" and uses it up.
        // It is therefore not written back, unlike the old keys read as version 15.
        QCOMPARE(read_block("{ZuvorEntry\n!et!T\n!rs!TODAY\n}\n", e, 12), 0);
        QVERIFY(!e.get_repeat_rule().is_repeating());
        QVERIFY(!has_line_start(stored_text(e), "!rs!"));
    }

    void work_days_outside_a_zuvor()
    {
        ZuvorEntry e;
        const ZQDate monday(2024, 2, 10, 12, 0, 0, 0, 0); // Monday 11 March (month and day count from 0)
        for (int day = 0; day < 7; ++day) {
            const ZQDate date = monday + ZQDuration(day, 0, 0);
            // Days 0 to 4 are Monday to Friday and give true; 5 and 6 are the weekend. This is the
            // default when no zuvor supplies a calendar.
            QCOMPARE(e.is_work_day(ZQDateDetails(date, ZONE_KEEP), std::string()), day < 5);
        }
        // An excluded day is no work day.
        ZQDateRepeat& rule = e.get_repeat_rule();
        rule.set_type(ZQDateRepeat::Days);
        // Excludes Tuesday, 12 March, which the loop above found to be a work day. Monday is
        // checked again afterwards to show that the exclusion covers the one day.
        rule.exclude_day(monday + ZQDuration(1, 0, 0));
        QVERIFY(!e.is_work_day(ZQDateDetails(monday + ZQDuration(1, 0, 0), ZONE_KEEP), std::string()));
        QVERIFY(e.is_work_day(ZQDateDetails(monday, ZONE_KEEP), std::string()));
    }

    void calendar_names_outside_a_zuvor()
    {
        ZuvorEntry e;
        const ZQIdString names = e.calendar_names();
        QCOMPARE(names.count(), 1);
        QCOMPARE(names.name_at(0), std::string("<Default> (Own Work Time)"));
        QVERIFY(names.id_at(0) == ZQId(-1, -1, -1));
    }

    void inherited_sources()
    {
        ZuvorEntry e;
        // Four different numbers, so a field name that looks at the wrong pair returns a wrong id.
        // "End_Time" is answered from the time pair, and a name without a source, such as
        // "Remaining", gives -1.
        e.priority_pair().id = 1;
        e.due_pair().id = 2;
        e.start_pair().id = 3;
        e.time_pair().id = 4;
        QCOMPARE(e.inherited_from("Priority"), 1);
        QCOMPARE(e.inherited_from("Due_Date"), 2);
        QCOMPARE(e.inherited_from("Start_After"), 3);
        QCOMPARE(e.inherited_from("End_Time"), 4);
        QCOMPARE(e.inherited_from("Remaining"), -1);
    }

    // A sub-item id is the character code times 100000 plus the index: 'p' is 112, so index 3
    // gives 11200003. Index 99999 is the largest that fits, as one more would run into the next
    // character code. The kind 'T' returns the bare index, and the code 'x' gives 0.
    void sub_item_ids_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<char>("code");
        QTest::addColumn<int>("id");
        QTest::newRow("entry kind") << 7 << 'T' << 7;
        QTest::newRow("planned") << 3 << 'p' << 11200003;
        QTest::newRow("predicted") << 0 << 'r' << 11400000;
        QTest::newRow("recorded") << 99999 << 's' << 11599999;
        QTest::newRow("other code") << 5 << 'x' << 0;
    }
    void sub_item_ids()
    {
        QFETCH(int, index);
        QFETCH(char, code);
        QFETCH(int, id);
        QCOMPARE(zuvor_sub_item_id(index, code), id);
        // Ids from 100000 on carry a character code and can be split again: 11200003 / 100000 is
        // 112 and the remainder is 3. Smaller results have no code to recover.
        if (id >= 100000) {
            QCOMPARE(zuvor_sub_item_kind(id), static_cast<int>(code));
            QCOMPARE(zuvor_sub_item_index(id), index);
        }
    }

    void setters_stamp_only_on_change()
    {
        ZuvorEntry e;
        e.set_id(8, kStart, true);
        const ZQDate before = e.modify_time();
        // Moves time on so that a stamp made by mistake would differ from the earlier one; with
        // the clock standing still it could go unnoticed.
        m_clock->advance_seconds(60);
        // This and the following setters pass the value a new entry already holds, so none may
        // touch the modify time. The priority of 40 further down is a real change: it stamps the
        // entry and also updates the calculated value.
        e.get_properties().set_report(false);
        e.get_due().set_due(ZQDate::END_OF_TIME);
        e.get_due().set_auto_progress(0);
        e.get_baseline().set_duration(ZQDuration::ZERO);
        e.get_priority().set_priority(0.0);
        e.get_time().set_time_slot(ZQDateSlot::END_OF_TIME);
        e.get_command().set_commands("");
        QVERIFY(e.modify_time() == before);
        e.get_priority().set_priority(40.0);
        QVERIFY(e.modify_time() != before);
        QCOMPARE(e.priority_pair().calc, 40.0);
    }

    void time_slot_with_open_end()
    {
        ZuvorEntry e;
        e.set_id(8, kStart, true);
        e.get_time().set_time_slot(ZQDateSlot(kStart, ZQDate::END_OF_TIME, false));
        // An open end is replaced by the start, giving a slot of no length from 09:00 to 09:00.
        QVERIFY(e.time_slot() == ZQDateSlot(kStart, kStart, false));
        QVERIFY(e.get_time().get_calc_time_slot() == e.time_slot());
        const ZQDate stamped = e.modify_time();
        m_clock->advance_seconds(60);
        // Passing the same open slot again must count as no change. That works only if the end is
        // replaced before comparing, because the stored slot no longer has the open end that is
        // passed in.
        e.get_time().set_time_slot(ZQDateSlot(kStart, ZQDate::END_OF_TIME, false));
        QVERIFY(e.modify_time() == stamped);
    }

    void resource_and_time_type_rules()
    {
        ZuvorEntry parent;
        ZuvorEntry child;
        child.attach(&parent, "e", "", nullptr);
        parent.person_pair().calc = 5;
        // -2 is the value a new entry holds. Setting it again is no change, so nothing is looked
        // up and the parent's 5 is not taken over yet.
        child.get_properties().set_resource_id(-2);
        QCOMPARE(child.person_pair().calc, -2); // unchanged: -2 is what it held
        child.get_properties().set_resource_id(3);
        QCOMPARE(child.get_properties().get_resource_id(), 3);
        // Now -2 replaces 3, which is a change: the calculated id is taken from the parent and
        // becomes 5. With -2 entered, an id handed to inherit_resource_id() comes straight back.
        child.get_properties().set_resource_id(-2);
        QCOMPARE(child.get_properties().get_resource_id(), 5);
        QCOMPARE(child.get_properties().inherit_resource_id(9), 9);
        // The kind rule for time types.
        child.get_properties().adjust_time_type_for_kind(ZQKindEvent);
        QCOMPARE(child.time_type(), -4);
        child.get_properties().adjust_time_type_for_kind(ZQKindTask);
        QCOMPARE(child.time_type(), -2);
        std::vector<int> ids;
        parent.set_id(1, kStart, true);
        child.set_id(2, kStart, true);
        // The list begins with the entry itself and goes upwards, so 2 comes before 1.
        EntryProperties::get_ancestor_ids(child, ids);
        QCOMPARE(ids, (std::vector<int>{2, 1}));
    }

    void baseline_mode_names()
    {
        QCOMPARE(EntryBaseline::auto_baseline_choices(), std::string("None,Hours,HoursDate,FollowHours,FollowHoursDate"));
        // A number outside the list gets the name "None" rather than an error.
        QCOMPARE(EntryBaseline::auto_baseline_name(9), std::string("None"));
        QCOMPARE(EntryBaseline::auto_baseline_name(3), std::string("FollowHours"));
        QCOMPARE(EntryBaseline::parse_auto_baseline("FollowHoursDate"), 4);
        // Text that is no known name is read as a number from its leading digits, so "7x" gives 7
        // without a range check. Names are case-sensitive: "hours" matches none, has no digits and
        // ends up as 0.
        QCOMPARE(EntryBaseline::parse_auto_baseline("7x"), 7);
        QCOMPARE(EntryBaseline::parse_auto_baseline("hours"), 0);
    }

    void commands_parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("executed");
        // Each command: tag|title|command|executed|autostart|autoend, separated by "/".
        QTest::addColumn<QString>("expected");
        // Tags come from the position among all pieces, not from the count of commands. In "a;;b"
        // the empty piece uses index 1, so b gets tag 2. A piece with a single part serves as both
        // title and command.
        QTest::newRow("empty piece uses up its index") << "a;;b" << "" << "0|a|a|0|0|0/2|b|b|0|0|0";
        QTest::newRow("trailing separator") << "a;b;" << "" << "0|a|a|0|0|0/1|b|b|0|0|0";
        QTest::newRow("empty text") << "" << "" << "";
        QTest::newRow("blanks and tabs") << " a\t b " << "" << "0|a b|a b|0|0|0";
        // A mark applies to the commands after it until it is changed: x starts automatically, and
        // "=0" switches this off for y. Marks use up indexes too, hence the tags 1 and 3.
        QTest::newRow("marks") << "@AUTOSTART;x;@AUTOSTART=0;y" << "" << "1|x|x|0|1|0/3|y|y|0|0|0";
        QTest::newRow("mark value without number") << "@AUTOSTART=yes;x" << "" << "1|x|x|0|0|0";
        // Pieces that resemble a mark without matching it exactly set nothing, but they do not
        // become commands either; they still use the indexes 0 and 1.
        QTest::newRow("marks are exact") << "@autostart;@ AUTOSTART;x" << "" << "2|x|x|0|0|0";
        QTest::newRow("end mark at the end") << "x;@AUTOEND" << "" << "0|x|x|0|0|0";
        QTest::newRow("title keeps the blank") << "Title, address" << "" << "0|Title| address|0|0|0";
        // Indexes: 0 start mark, 1 First, 2 empty, 3 Second, 4 end mark, 5 Third. With three parts
        // the first is the tag, so the last command is "C" and not "5". Executed "1;C;" marks
        // First and Third; auto start covers all three commands, auto end just Third.
        QTest::newRow("example") << "@AUTOSTART;First,A;;Second,B;@AUTOEND;C,Third,D" << "1;C;"
                                 << "1|First|A|1|1|0/3|Second|B|0|1|0/C|Third|D|1|1|1";
        QTest::newRow("further parts ignored") << "t,n,c,extra" << "" << "t|n|c|0|0|0";
    }
    void commands_parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, executed);
        QFETCH(QString, expected);
        ZuvorEntry e;
        e.get_command().set_commands(text.toStdString());
        e.get_command().set_executed_text(executed.toStdString());
        QCOMPARE(e.get_command().parse(), 0);
        QStringList got;
        // Flags print as 1 or 0. The expected texts use "|" and "/" as separators, so a new row
        // should keep both out of its titles and commands.
        for (const ZuvorCommand* c : e.get_command().get_commands())
            got << QString("%1|%2|%3|%4|%5|%6")
                       .arg(qs(c->get_tag()), qs(c->get_title()), qs(c->get_command()))
                       .arg(c->is_executed())
                       .arg(c->is_auto_start())
                       .arg(c->is_auto_end());
        QCOMPARE(got.join("/"), expected);
    }

    void dump_lists_the_record_in_order()
    {
        ZuvorEntry e;
        fill(e);
        std::ostringstream s;
        e.dump(s, 0);
        const std::string text = s.str();
        std::size_t last = 0;
        // The dump writes its labels without the "impl->" and "m_" marks.
        for (const char* label : {"ZuvorEntry", "entryType.orig", "entryType.calc", " props", " due",
                                  " baseline", " repeat", " oldRepeat", " priority", " spent", " time",
                                  " plan", " depend", " command", "needRecalculate", "lastRecalculate",
                                  "timeQuery", "planStart", "Base Class", "ZQDEntry"}) {
            // Searches from the previous hit onwards, so a label counts only if it follows the one
            // before it. The leading blank in labels such as " time" keeps them from matching the
            // middle of a longer name.
            const std::size_t at = text.find(label, last);
            QVERIFY2(at != std::string::npos, label);
            last = at;
        }
        // The dump includes the parsed command objects, which exist here because fill() ends with
        // parse().
        QVERIFY(text.find("ZuvorCommand") != std::string::npos);
    }
};

// Provides main() with a QCoreApplication, so the tests run without a display. The moc output is
// included after it because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestZuvorEntry)
#include "tst_zuvorentry.moc"
