/*
 * Tests how EntryDepend turns stored dependency records, which are ids or title references, into
 * calculated lists of what waits for what. Most tests build a small entry tree in an EntryDb,
 * store records on a few entries, run one pass over the whole database and compare the derived
 * lists with hand-worked ones. Loops do not make the pass fail but leave findings in the
 * database's checker, which are read back as text. Other tests go without a pass and exercise the
 * resolving of a single name, the editing of records and their stored text form.
 */
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBCheckItem.h"
#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibObject/object/ZQSerialisation.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The circular findings, each as "title: message".
std::vector<std::string> findings(EntryDb& db)
{
    std::vector<std::string> out;
    for (int i = 0; i < db.checker().item_count(); ++i) {
        const ZQDBCheckItem* item = db.checker().item_at(i);
        // Findings of other kinds are passed over. The item's id has to belong to an object still
        // in db, because the looked-up object is used at once for its title.
        if (item && item->error_code() == ZQErrC_CircularDependancy)
            out.push_back(db.find_object(item->id())->summary() + ": " + item->message());
    }
    return out;
}

// A result other than 0 means the pass failed, and nodiscard makes the compiler warn where a test
// drops it. Loops are not failures: they give 0 and a finding.
[[nodiscard]] int run_pass(EntryDb& db)
{
    return EntryDepend::run_pass(db);
}

using Ids = std::vector<int>;

// What e has to wait for after a pass, as leaves and with the indirect ones included. If A depends
// on B and B on C, full(A) holds B and C.
const Ids& full(ZuvorEntry* e) { return e->get_depend().get_full_depend(); }
// The other direction: the open entries that wait for e, directly or through others. It is not a
// plain mirror of full(), since a complete entry keeps its own full list but does not show up
// here.
const Ids& waiting(ZuvorEntry* e) { return e->get_depend().get_depend_on_this(); }

// Home: Shared, Holder (with Inner), Box (with Deep and Odd); Shared and Far (with Hidden) at the top.
struct NameTree {
    EntryDb db;
    NameTree()
    {
        ZuvorEntry* home = db.add("Home");
        db.add("Shared", home);
        // Contains "hared" as well, so the partial search has two candidates under Home and must
        // settle on the first.
        db.add("Shared Two", home);
        ZuvorEntry* holder = db.add("Holder", home);
        db.add("Inner", holder);
        ZuvorEntry* box = db.add("Box", home);
        db.add("Deep", box);
        // A second entry titled Shared, this time without a parent. It shows whether a search
        // prefers the holder's siblings, and it is where a search at the top level has to end.
        db.add("Shared", nullptr);
        ZuvorEntry* far = db.add("Far");
        db.add("Hidden", far);
        // Odd and Odd Top serve the test of the unclosed marker, which gives both the same title.
        db.add("Odd", box);
        db.add("Odd Top");
    }
};

} // namespace

// Holds no members, so the tests share no state and each builds its own database. QtTest calls the
// private slots by itself; a new test only needs a slot here and its body below.
class TestEntryDepend : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs a slot ending in _data before the slot of the same name without the suffix, then
    // calls that one once per row.
    void resolves_names_data();
    void resolves_names();
    void id_marker_without_bracket_keeps_the_name();
    void pass_finds_names_in_tree_order_data();
    void pass_finds_names_in_tree_order();
    void editing_the_records();
    void dependants_on_both_sides();
    void project_targets_stand_for_their_leaves();
    void project_dependencies_are_inherited();
    void prevent_flags_keep_subtrees_out();
    void mutual_dependency_gives_two_findings();
    void longer_cycle_is_cut_once();
    void complete_entries_are_passed_through();
    void name_references_and_blocks();
    void second_pass_gives_the_same_lists();
    void trace_fills_for_one_pass();
    void title_lists_and_tree_queries();
    void stored_form();
};

void TestEntryDepend::resolves_names_data()
{
    // Column names and types have to agree with the QFETCH lines of the test, which look them up
    // by name at run time.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("block");
    QTest::addColumn<QString>("expected"); // the parent's title / own title, empty for none

    // In all rows the search starts from Holder, whose siblings are Shared, Shared Two and Box.
    QTest::newRow("sibling before the top level") << "Shared" << false << "Home/Shared";
    QTest::newRow("blanks around") << "  Shared \t\r\n" << false << "Home/Shared";
    QTest::newRow("partial: first sibling containing") << "[PARTIAL]hared" << false << "Home/Shared";
    QTest::newRow("partial is case-sensitive") << "[PARTIAL]shared" << false << "";
    QTest::newRow("deep search into a sibling") << "Deep" << false << "Box/Deep";
    QTest::newRow("level only: no deeper search") << "Deep[LEVEL]" << false << "";
    QTest::newRow("level only finds a sibling") << "[LEVEL]Box" << false << "Home/Box";
    QTest::newRow("deep search elsewhere") << "Hidden" << false << "Far/Hidden";
    // Inner lies under Holder itself. An entry waiting for its own child would wait for itself, so
    // the search skips that subtree.
    QTest::newRow("never a descendant") << "Inner" << false << "";
    QTest::newRow("never itself") << "Holder" << false << "";
    QTest::newRow("never an ancestor") << "Home" << false << "";
    // Marker and mode have to agree: a [BLOCK] reference is found only in block mode and a plain
    // one only outside it. Each reference therefore counts in one direction and not in both.
    QTest::newRow("a block reference in normal mode") << "[BLOCK]Shared" << false << "";
    QTest::newRow("a block reference in block mode") << "Shared [BLOCK]" << true << "Home/Shared";
    QTest::newRow("a plain reference in block mode") << "Shared" << true << "";
    // Nothing is left once the marker is taken off. An empty text is contained in every title, so
    // without a check of its own this would match the first sibling.
    QTest::newRow("empty name") << "[PARTIAL]" << false << "";
}

void TestEntryDepend::resolves_names()
{
    QFETCH(QString, name);
    QFETCH(bool, block);
    QFETCH(QString, expected);
    NameTree t;
    ZuvorEntry* holder = t.db["Holder"];
    const int id = EntryDepend::resolve_name(name.toStdString(), t.db, *holder, block);
    if (expected.isEmpty()) {
        // -1 stands for "nothing found". The early return keeps the lookup below from running on
        // it.
        QCOMPARE(id, -1);
        return;
    }
    ZuvorEntry* found = dynamic_cast<ZuvorEntry*>(t.db.find_object(id));
    QVERIFY(found);
    // The parent's title tells entries of the same name apart: a hit on the top level Shared would
    // read "/Shared" and fail against "Home/Shared".
    const std::string parentTitle = found->parent_entry() ? found->parent_entry()->summary() : std::string();
    QCOMPARE(QString::fromStdString(parentTitle + "/" + found->summary()), expected);
}

void TestEntryDepend::id_marker_without_bracket_keeps_the_name()
{
    NameTree t;
    ZuvorEntry* holder = t.db["Holder"];
    const std::string box = std::to_string(t.db["Box"]->id());
    // An entry below Box and one at the top carry the unclosed marker in their titles.
    t.db["Odd"]->set_summary("Odd[ID=" + box);
    // Without the closing bracket the marker is ordinary text, so a title has to carry the same
    // characters to match. Both entries now do, and the one under Box has to win over the one at
    // the top.
    t.db["Odd Top"]->set_summary("Odd[ID=" + box);
    // The lookup in t.db still uses the title given when the entry was added, although its summary
    // has changed since.
    QCOMPARE(EntryDepend::resolve_name("Odd[ID=" + box, t.db, *holder, false), t.db["Odd"]->id());
    // Closed, the scope moves and the marker goes.
    QCOMPARE(EntryDepend::resolve_name("Deep[ID=" + box + "]", t.db, *holder, false), t.db["Deep"]->id());
    // The scope opens the holder's own subtree.
    const std::string own = std::to_string(holder->id());
    // Without the marker, "Inner" finds nothing from Holder because descendants are skipped.
    QCOMPARE(EntryDepend::resolve_name("[ID=" + own + "]Inner", t.db, *holder, false), t.db["Inner"]->id());
    // A scope that names no entry searches the top level.
    ZuvorEntry* topShared = t.db["Shared"];
    // Two entries were added as Shared. This makes sure that the lookup gave the top level one, or
    // the next comparison would prove nothing.
    QVERIFY(!topShared->parent_entry());
    // The id only has to be one the small tree does not use. Had the unknown scope simply been
    // ignored, the sibling Home/Shared would have come first.
    QCOMPARE(EntryDepend::resolve_name("Shared[ID=99999]", t.db, *holder, false), topShared->id());
}

// The pass looks names up once for all entries; it must find what the
// search of one name finds: the first in tree order, passing over deleted
// subtrees, the holder's own subtree and its ancestors.
void TestEntryDepend::pass_finds_names_in_tree_order_data()
{
    QTest::addColumn<QString>("name");
    // A title and not an id, because ids exist only once the test has built its tree.
    QTest::addColumn<QString>("scope"); // the title whose id an [ID=n] marker names
    QTest::addColumn<QString>("expected"); // the parent's title / own title, empty for none

    QTest::newRow("sibling") << "Shared" << "" << "Home/Shared";
    QTest::newRow("deep in a sibling") << "Deep" << "" << "Box/Deep";
    // Box is added before Shelf, so its Twin comes first in tree order.
    QTest::newRow("first of two in tree order") << "Twin" << "" << "Box/Twin";
    QTest::newRow("the second by its scope") << "Twin" << "Shelf" << "Shelf/Twin";
    // Buried exists twice, under the deleted Gone and under Far. The first in tree order has to be
    // passed over, not end the search.
    QTest::newRow("not under a deleted entry") << "Buried" << "" << "Far/Buried";
    QTest::newRow("a deleted entry itself") << "Gone" << "" << "";
    QTest::newRow("elsewhere at the top") << "Hidden" << "" << "Far/Hidden";
    QTest::newRow("never a descendant") << "Inner" << "" << "";
    QTest::newRow("a descendant by its scope") << "Inner" << "Holder" << "Holder/Inner";
    QTest::newRow("never an ancestor") << "Home" << "" << "";
    QTest::newRow("never itself") << "Holder" << "" << "";
    // The two Twins lie one level below Holder's siblings, which is too deep for a level search.
    QTest::newRow("level only") << "[LEVEL]Twin" << "" << "";
    QTest::newRow("partial") << "[PARTIAL]win" << "" << "Box/Twin";
    QTest::newRow("no such title") << "Nowhere" << "" << "";
}

void TestEntryDepend::pass_finds_names_in_tree_order()
{
    QFETCH(QString, name);
    QFETCH(QString, scope);
    QFETCH(QString, expected);
    EntryDb db;
    ZuvorEntry* home = db.add("Home");
    db.add("Shared", home);
    ZuvorEntry* holder = db.add("Holder", home);
    db.add("Inner", holder);
    ZuvorEntry* box = db.add("Box", home);
    db.add("Deep", box);
    ZuvorEntry* gone = db.add("Gone", box);
    ZuvorEntry* buriedDeleted = db.add("Buried", gone);
    db.add("Twin", box);
    ZuvorEntry* shelf = db.add("Shelf", home);
    db.add("Twin", shelf);
    ZuvorEntry* far = db.add("Far");
    db.add("Hidden", far);
    db.add("Buried", far);
    db.add("Shared");
    // The state is set on Gone alone, not on the Buried below it, so the child has to be left out
    // on account of its parent. It must be set before the pass, which reads the tree as it stands.
    gone->set_state('D');

    std::string reference = name.toStdString();
    if (!scope.isEmpty())
        reference += "[ID=" + std::to_string(db[scope.toStdString()]->id()) + "]";
    // Only the text is stored here; the pass is what turns it into an id in the base list.
    holder->get_depend().add_dependency_title(reference);
    QCOMPARE(run_pass(db), 0);
    const Ids& found = holder->get_depend().get_base_depend();
    // The search of the one name answers the same.
    const int alone = EntryDepend::resolve_name(reference, db, *holder, false);
    if (expected.isEmpty()) {
        QCOMPARE(found, Ids{});
        QCOMPARE(alone, -1);
        return;
    }
    // A failed QCOMPARE returns from the test, so front() below is never called on an empty list.
    QCOMPARE(int(found.size()), 1);
    QCOMPARE(alone, found.front());
    ZuvorEntry* entry = dynamic_cast<ZuvorEntry*>(db.find_object(found.front()));
    QVERIFY(entry);
    QVERIFY(entry != buriedDeleted);
    const std::string parentTitle = entry->parent_entry() ? entry->parent_entry()->summary() : std::string();
    QCOMPARE(QString::fromStdString(parentTitle + "/" + entry->summary()), expected);
}

void TestEntryDepend::editing_the_records()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    EntryDepend& d = a->get_depend();
    const auto before = a->last_update();
    d.add_dependency(7);
    d.add_dependency(9);
    const auto once = a->last_update();
    // The comparison is strict, so edits in quick succession still need different stamps.
    QVERIFY(once > before);
    d.add_dependency(7);
    // Adding 7 again leaves the list at two ids but still counts as an edit and moves the stamp.
    QVERIFY(a->last_update() > once);
    QCOMPARE(d.dependency_count(), 2);
    QCOMPARE(d.get_dependency_id(0), 7);
    // An index past either end gives -1, and for titles an empty string, so callers may probe
    // without checking the count first.
    QCOMPARE(d.get_dependency_id(2), -1);
    QCOMPARE(d.get_dependency_id(-1), -1);
    d.add_dependency(9);
    d.remove_dependency(7);
    // Adding 9 a second time made no copy and 7 is gone, so only 9 is left.
    QCOMPARE(d.dependency_count(), 1);

    d.add_dependency_title("Shop");
    d.add_dependency_title("Shop");
    d.add_dependency_title("Cook");
    QCOMPARE(d.title_count(), 2);
    QCOMPARE(d.get_dependency_title(1), std::string("Cook"));
    QCOMPARE(d.get_dependency_title(2), std::string());
    d.remove_dependency_title("Shop");
    QCOMPARE(d.get_dependency_title(0), std::string("Cook"));

    d.replace_id(9, 19);
    // The new id takes the place of the old one; the count and the position stay.
    QCOMPARE(d.get_dependency_id(0), 19);
}

void TestEntryDepend::dependants_on_both_sides()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* b = db.add("B");
    // Writes to two entries: B gets a dependency on A, and A notes B in its stored reverse list.
    // That is why the database is passed in. The repeated call must not double either side.
    a->get_depend().add_dependant(b->id(), db);
    a->get_depend().add_dependant(b->id(), db);
    QCOMPARE(b->get_depend().dependency_count(), 1);
    QCOMPARE(b->get_depend().get_dependency_id(0), a->id());
    QCOMPARE(a->get_depend().get_id_block(), Ids{b->id()});
    // Before a pass the calculated list is empty and the stored one shows.
    const auto shown = a->get_depend().get_block_titles(db, true, 7);
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].title, std::string("B"));
    // An id the database does not hold changes nothing of the lists.
    a->get_depend().add_dependant(4242, db);
    QCOMPARE(a->get_depend().get_id_block(), Ids{b->id()});

    // Undoes both sides; clearing just one would leave the two entries contradicting each other.
    a->get_depend().remove_dependant(b->id(), db);
    QCOMPARE(b->get_depend().dependency_count(), 0);
    QVERIFY(a->get_depend().get_id_block().empty());
}

void TestEntryDepend::project_targets_stand_for_their_leaves()
{
    EntryDb db;
    ZuvorEntry* p = db.add("P");
    ZuvorEntry* p1 = db.add("P1", p);
    ZuvorEntry* sub = db.add("Sub", p);
    ZuvorEntry* s1 = db.add("S1", sub);
    // The last argument makes the entry complete. Nobody needs to wait for it, so it is missing
    // from B's full list below.
    db.add("Done", p, true);
    ZuvorEntry* b = db.add("B");
    b->get_depend().add_dependency(p->id());
    QCOMPARE(run_pass(db), 0);

    // The base list keeps the project's own id; only the full list replaces it with leaves. P
    // gives P1 and, through Sub, S1.
    QCOMPARE(b->get_depend().get_base_depend(), Ids{p->id()});
    QCOMPARE(full(b), db.ids({"P1", "S1"}));
    QCOMPARE(waiting(p1), Ids{b->id()});
    QCOMPARE(waiting(s1), Ids{b->id()});
    // Projects themselves neither wait nor are waited for in the leaf lists, while the base and
    // stored reverse lists still name them.
    QVERIFY(waiting(p).empty());
    QVERIFY(full(p).empty());
    QCOMPARE(p->get_depend().get_base_block(), Ids{b->id()});
    QCOMPARE(p->get_depend().get_id_block(), Ids{b->id()});
    QVERIFY(findings(db).empty());
}

void TestEntryDepend::project_dependencies_are_inherited()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* p = db.add("P");
    ZuvorEntry* p1 = db.add("P1", p);
    ZuvorEntry* sub = db.add("Sub", p);
    ZuvorEntry* s1 = db.add("S1", sub);
    p->get_depend().add_dependency(a->id());
    QCOMPARE(run_pass(db), 0);

    QCOMPARE(p1->get_depend().get_base_depend(), Ids{a->id()});
    // S1 inherits through two levels, from P by way of Sub, which has no dependency of its own.
    QCOMPARE(s1->get_depend().get_base_depend(), Ids{a->id()});
    QCOMPARE(full(p1), Ids{a->id()});
    QCOMPARE(full(s1), Ids{a->id()});
    QVERIFY(full(p).empty());
    QCOMPARE(waiting(a), db.ids({"P1", "S1"}));
    // Inherited dependencies are not counted as blocking.
    QCOMPARE(a->get_depend().get_base_block(), Ids{p->id()});
}

void TestEntryDepend::prevent_flags_keep_subtrees_out()
{
    {
        EntryDb db;
        ZuvorEntry* p = db.add("P");
        ZuvorEntry* p1 = db.add("P1", p);
        ZuvorEntry* b = db.add("B");
        ZuvorEntry* c = db.add("C");
        // Nobody may wait for anything under P. That covers B, which names P, as well as C, which
        // names the leaf P1 directly.
        p->get_depend().set_prevent_others(true);
        b->get_depend().add_dependency(p->id());
        c->get_depend().add_dependency(p1->id());
        QCOMPARE(run_pass(db), 0);
        QVERIFY(full(b).empty());
        QVERIFY(full(c).empty());
        QVERIFY(waiting(p1).empty());
    }
    {
        EntryDb db;
        ZuvorEntry* a = db.add("A");
        ZuvorEntry* p = db.add("P");
        ZuvorEntry* p1 = db.add("P1", p);
        ZuvorEntry* p2 = db.add("P2", p);
        p->get_depend().add_dependency(a->id());
        p2->get_depend().add_dependency(a->id());
        // The opposite flag: nothing under P may wait for others. It cuts what P hands down to P1
        // and also the dependency P2 holds itself.
        p->get_depend().set_prevent_depend(true);
        QCOMPARE(run_pass(db), 0);
        QVERIFY(full(p1).empty());
        QVERIFY(full(p2).empty());
        QVERIFY(waiting(a).empty());
        // The stored records of P and P2 still name A, yet the pass leaves them out of A's stored
        // reverse list too.
        QVERIFY(a->get_depend().get_id_block().empty());
    }
}

void TestEntryDepend::mutual_dependency_gives_two_findings()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* b = db.add("B");
    a->get_depend().add_dependency(b->id());
    b->get_depend().add_dependency(a->id());
    QCOMPARE(run_pass(db), 0);
    const std::vector<std::string> expected{
        "A: This depends on B (ID " + std::to_string(b->id()) + "), which depends back on this.",
        "B: This depends on A (ID " + std::to_string(a->id()) + "), which depends back on this."};
    // With two entries each side gets its own finding, in the order of the entries, and both
    // dependencies are dropped from the full lists.
    QCOMPARE(findings(db), expected);
    QVERIFY(full(a).empty());
    QVERIFY(full(b).empty());
    QCOMPARE(db.checker().item_at(0)->short_message(), std::string("Circular Dependancy"));
}

void TestEntryDepend::longer_cycle_is_cut_once()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* b = db.add("B");
    ZuvorEntry* c = db.add("C");
    a->get_depend().add_dependency(b->id());
    b->get_depend().add_dependency(c->id());
    c->get_depend().add_dependency(a->id());
    // An old finding of another kind stays; the previous pass's findings go.
    db.checker().add_item(*a, ZQErrC_Assert, "Other", "Other");
    QCOMPARE(run_pass(db), 0);
    // Run twice on purpose: if a pass did not first remove its own findings, the one below would
    // appear double.
    QCOMPARE(run_pass(db), 0);
    // Following A to B to C, the step from C back to A closes the loop. Only that one is cut, so B
    // still waits for C, and A for both.
    QCOMPARE(findings(db), std::vector<std::string>{"C: This depends on A (ID " + std::to_string(a->id()) +
                                                      "), which depends back on this."});
    // The unrelated finding added above plus the one for the loop.
    QCOMPARE(db.checker().item_count(), 2);
    QVERIFY(full(c).empty());
    QCOMPARE(full(b), Ids{c->id()});
    QCOMPARE(full(a), db.ids({"B", "C"}));
    QCOMPARE(waiting(c), db.ids({"A", "B"}));
}

void TestEntryDepend::complete_entries_are_passed_through()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* b = db.add("B", nullptr, true);
    ZuvorEntry* c = db.add("C");
    a->get_depend().add_dependency(b->id());
    b->get_depend().add_dependency(c->id());
    QCOMPARE(run_pass(db), 0);
    // B is done and drops out of A's list, but what B depends on is still open, so C takes its
    // place.
    QCOMPARE(full(a), Ids{c->id()});
    QCOMPARE(full(b), Ids{c->id()});
    // A complete leaf waits for nobody in the reverse lists.
    QCOMPARE(waiting(c), Ids{a->id()});
}

void TestEntryDepend::name_references_and_blocks()
{
    EntryDb db;
    ZuvorEntry* x = db.add("X");
    ZuvorEntry* y = db.add("Y");
    ZuvorEntry* z = db.add("Z");
    // A block reference is turned round: X blocks Y, so the pass gives Y a dependency on X and
    // leaves X's own base list alone.
    x->get_depend().add_dependency_title("[BLOCK]Y");
    x->get_depend().add_dependency_title("Z");
    // A title that matches nothing is skipped; the pass still returns 0 and adds no id for it.
    x->get_depend().add_dependency_title("Nobody");
    QCOMPARE(run_pass(db), 0);
    QCOMPARE(x->get_depend().get_base_depend(), Ids{z->id()});
    QCOMPARE(y->get_depend().get_base_depend(), Ids{x->id()});
    // X comes from the block reference and Z follows through X, so reversed dependencies are
    // carried on like ordinary ones.
    QCOMPARE(full(y), db.ids({"X", "Z"}));
    QCOMPARE(full(x), Ids{z->id()});
    QCOMPARE(x->get_depend().get_base_block(), Ids{y->id()});
    // Only ids count for the stored reverse list.
    QVERIFY(x->get_depend().get_id_block().empty());
}

void TestEntryDepend::second_pass_gives_the_same_lists()
{
    EntryDb db;
    ZuvorEntry* p = db.add("P");
    db.add("P1", p);
    db.add("P2", p);
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* b = db.add("B");
    ZuvorEntry* c = db.add("C");
    a->get_depend().add_dependency(p->id());
    b->get_depend().add_dependency(a->id());
    b->get_depend().add_dependency_title("C");
    c->get_depend().add_dependency(a->id());
    // Closes a loop through a project: A waits for P, P for C and C for A. The second pass must
    // therefore cut at the same place as the first as well as rebuild the same lists.
    p->get_depend().add_dependency(c->id());
    // Copies the lists by value, in the order of the database, so the first result stays as it was
    // while the second pass rebuilds the originals.
    auto snapshot = [&] {
        std::vector<Ids> lists;
        for (int i = 0; i < db.object_count(); ++i)
            if (ZuvorEntry* e = dynamic_cast<ZuvorEntry*>(db.object_at(i))) {
                const EntryDepend& d = e->get_depend();
                lists.push_back(d.get_base_depend());
                lists.push_back(d.get_full_depend());
                lists.push_back(d.get_depend_on_this());
                lists.push_back(d.get_id_block());
                lists.push_back(d.get_base_block());
            }
        return lists;
    };
    QCOMPARE(run_pass(db), 0);
    const auto first = snapshot();
    const auto before = findings(db);
    QCOMPARE(run_pass(db), 0);
    QCOMPARE(snapshot(), first);
    QCOMPARE(findings(db), before);
}

void TestEntryDepend::trace_fills_for_one_pass()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* b = db.add("B");
    a->get_depend().add_dependency(b->id());
    a->get_depend().set_debug();
    QCOMPARE(run_pass(db), 0);
    // The headings are written even when nothing stands below them: A has no parent to inherit
    // from and nobody depends on it.
    QCOMPARE(a->get_depend().get_debug_info(), std::string("Direct Dependencies\n- B\n\n"
                                                           "From Parent\n\n"
                                                           "Direct Leaf Nodes\n- B\n\n"
                                                           "Full Dependancy List\n- B\n\n"
                                                           "Depends on this...\n\n"));
    // The pass switches the flag off again, and the next pass clears the text, so a trace has to
    // be asked for anew each time.
    QVERIFY(!a->get_depend().get_debug());
    QVERIFY(b->get_depend().get_debug_info().empty());
    QCOMPARE(run_pass(db), 0);
    QVERIFY(a->get_depend().get_debug_info().empty());
}

void TestEntryDepend::title_lists_and_tree_queries()
{
    EntryDb db;
    ZuvorEntry* p = db.add("P");
    ZuvorEntry* p1 = db.add("P1", p);
    ZuvorEntry* p2 = db.add("P2", p);
    ZuvorEntry* a = db.add("A");
    ZuvorEntry* b = db.add("B");
    ZuvorEntry* top = db.add("Top");
    p1->get_depend().add_dependency(a->id());
    p2->get_depend().add_dependency(p1->id());
    // No object has this id. The record is stored all the same, and it is the readers of the list
    // that have to cope with it.
    p2->get_depend().add_dependency(4242);
    b->get_depend().add_dependency(p->id());
    p->get_depend().add_dependency(top->id());
    QCOMPARE(run_pass(db), 0);

    auto titles = [](const std::vector<EntryDepend::id_title>& list) {
        std::vector<std::string> out;
        for (const auto& t : list)
            out.push_back(t.title);
        return out;
    };
    // The stored list keeps its order and leaves out what the database lacks.
    QCOMPARE(titles(p2->get_depend().get_depend_titles(db, false, 7)), std::vector<std::string>{"P1"});
    // The calculated list holds the inherited dependency too.
    QCOMPARE(titles(p2->get_depend().get_depend_titles(db, true, 7)), (std::vector<std::string>{"P1", "Top"}));
    // The flag picks the list: true reads the calculated one, false the stored one.
    QCOMPARE(titles(p->get_depend().get_block_titles(db, true, 7)), std::vector<std::string>{"B"});
    QCOMPARE(titles(a->get_depend().get_block_titles(db, false, 7)), std::vector<std::string>{"P1"});
    // P1 and P2 inherit the dependency on Top, but only P, which holds the record, is named as
    // blocked.
    QCOMPARE(titles(top->get_depend().get_block_titles(db, true, 7)), std::vector<std::string>{"P"});

    Ids leaves;
    EntryDepend::collect_leaf_ids(*p, leaves);
    QCOMPARE(leaves, (Ids{p1->id(), p2->id()}));
    // A comes from P1 and Top from P itself. P2's dependency on P1 stays inside the project and is
    // left out.
    QCOMPARE(p->get_depend().get_external_dependencies(db), db.ids({"A", "Top"}));

    Ids banned;
    EntryDepend::collect_dependency_ids(*p1, banned);
    std::sort(banned.begin(), banned.end());
    // These are the entries P1 could not depend on without a loop: itself, its parent P, P2 which
    // depends on it, and B which depends on P. The sort is needed because db.ids gives its ids in
    // ascending order.
    QCOMPARE(banned, db.ids({"P1", "P", "P2", "B"}));
}

void TestEntryDepend::stored_form()
{
    EntryDb db;
    ZuvorEntry* a = db.add("A");
    a->get_depend().add_dependency(12);
    a->get_depend().add_dependency(5);
    a->get_depend().add_dependency_title("Shop [PARTIAL]");
    std::string text;
    QCOMPARE(zq_object_to_text(*a, text, 15), 0);
    QVERIFY(text.find("!dp!12\n") != std::string::npos);
    // The ids keep the order in which they were added, 12 before 5, and come before the titles.
    QVERIFY(text.find("!dp!5\n") < text.find("!dt!") && text.find("!dp!12\n") < text.find("!dp!5\n"));
    // A flag that is not set is not written at all, so reading text without it has to leave the
    // flag off.
    QVERIFY(text.find("!dpo!") == std::string::npos);
    QVERIFY(text.find("!dpd!") == std::string::npos);

    a->get_depend().set_prevent_others(true);
    a->get_depend().set_prevent_depend(true);
    QCOMPARE(zq_object_to_text(*a, text, 15), 0);
    // Starts from a blank entry, so whatever it holds afterwards came from the text, including the
    // order of the ids and both flags.
    ZuvorEntry back;
    QCOMPARE(zq_read_object_text(text, back, 15), 0);
    QCOMPARE(back.get_depend().dependency_count(), 2);
    QCOMPARE(back.get_depend().get_dependency_id(1), 5);
    QCOMPARE(back.get_depend().get_dependency_title(0), std::string("Shop [PARTIAL]"));
    QVERIFY(back.get_depend().get_prevent_others());
    QVERIFY(back.get_depend().get_prevent_depend());
}

// Supplies main() with a core application only, so the tests run without a display. The moc file
// included after it is needed because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestEntryDepend)
#include "tst_entrydepend.moc"
