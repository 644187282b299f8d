// Undo and redo read again only the objects of the transaction that changed
// state: over a seeded run of commits of every kind, with undos, redos and
// saves among them, the files and the objects come out as those of the
// whole rebuild (a twin that reads every object again after each step),
// byte for byte; the specs go again over what a step read, where no other
// object reads its values. The base file's blocks are read by their places
// while the file is the one they were taken of. The blocks kept for the
// recalculation's text stay those of the objects a step left alone.
#include "tests/AppVEDariruZozod/zuvor/CompleteText.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQDBBaseBlocks.h"
#include "LibDatabase/db/ZQDBCompleteText.h"
#include "LibDatabase/db/ZQUpdateCounter.h"
#include "LibDatabase/db/ZQVariable.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryProperties.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QFile>
#include <QtTest/QtTest>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <map>
#include <set>
#include <sstream>

using namespace ZQTarvel;

namespace {

const ZQDate kMonday(2024, 2, 11, 9, 0, 0, 0, 0);

// The objects in list order with their links, and the variables of the live
// ones by tag: an object the step did not touch keeps its variables in the
// order its edits made them, and a deleted one keeps those it had.
std::string objects_text(const Zuvor& zuvor)
{
    std::ostringstream out;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        if (!o)
            continue;
        out << "#" << o->id() << " " << o->state() << " parent " << o->parent_id() << " spec " << o->spec_id()
            << "\n";
        if (o->state() == 'D')
            continue;
        std::vector<std::string> values;
        for (int k = 0; k < o->variable_count(); ++k)
            values.push_back("  " + o->variable_tag_at(k) + "=" + o->variable_value_at(k) + "\n");
        std::sort(values.begin(), values.end());
        for (const std::string& v : values)
            out << v;
    }
    for (int i = 0; i < zuvor.root_entry_count(); ++i)
        out << "root " << zuvor.get_root_entry(i)->id() << "\n";
    return out.str();
}

// A seeded action on two live entries: a change of a kind (0 to 8), an
// undo (9), a redo (10) or a save (11).
struct SeededAction {
    int action = 0;
    int a = 0;
    int b = 0;
};
SeededAction seeded_action(std::mt19937& random, const std::vector<int>& ids)
{
    SeededAction next;
    const int pick = static_cast<int>(random() % 16);
    next.action = pick < 9 ? pick : pick < 13 ? 9 : pick < 15 ? 10 : 11;
    next.a = ids[random() % ids.size()];
    next.b = ids[random() % ids.size()];
    return next;
}

// The objects of a text in blocks (each block at its object's place) by id:
// the object, its stamp and its block.
struct HeldBlock {
    const ZQDBObject* object = nullptr;
    std::int64_t stamp = 0;
    std::shared_ptr<const std::string> text;
};
std::map<int, HeldBlock> blocks_by_id(const Zuvor& zuvor, const ZQDBCompleteText& pieces)
{
    std::map<int, HeldBlock> held;
    if (pieces.blocks.size() + 1 != static_cast<std::size_t>(zuvor.object_count()))
        return held;
    for (std::size_t b = 0; b < pieces.blocks.size(); ++b) {
        const ZQDBObject* o = zuvor.object_at(static_cast<int>(b) + 1);
        held[o->id()] = HeldBlock{o, o->last_update(), pieces.blocks[b]};
    }
    return held;
}

// The first line where the two texts part, with a few lines of each after it.
std::string first_difference(const std::string& a, const std::string& b)
{
    std::istringstream x(a), y(b);
    std::string l, r;
    int line = 0;
    while (true) {
        const bool more = static_cast<bool>(std::getline(x, l));
        const bool other = static_cast<bool>(std::getline(y, r));
        ++line;
        if (!more && !other)
            return std::string();
        if (more != other || l != r)
            break;
    }
    std::string out = "line " + std::to_string(line) + ":\n< " + l + "\n> " + r;
    for (int i = 0; i < 4 && std::getline(x, l); ++i)
        out += "\n< " + l;
    for (int i = 0; i < 4 && std::getline(y, r); ++i)
        out += "\n> " + r;
    return out;
}

QByteArray file_bytes(const std::string& path)
{
    QFile in(QString::fromStdString(path));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("missing");
}

// Live entries of the zuvor, by id, in list order.
std::vector<int> live_entry_ids(const Zuvor& zuvor)
{
    std::vector<int> ids;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        if (o && o->state() != 'D' && dynamic_cast<const ZuvorEntry*>(o))
            ids.push_back(o->id());
    }
    return ids;
}

// The ids of the objects stamped after the counter, in list order.
std::string newer_ids(const Zuvor& zuvor, std::int64_t counter)
{
    std::string ids;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (const ZQDBObject* o = zuvor.object_at(i))
            if (o->is_newer_than(counter))
                ids += " " + std::to_string(o->id());
    return ids;
}

std::map<int, std::int64_t> stamps_by_id(const Zuvor& zuvor)
{
    std::map<int, std::int64_t> stamps;
    for (int i = 0; i < zuvor.object_count(); ++i)
        if (const ZQDBObject* o = zuvor.object_at(i))
            stamps[o->id()] = o->last_update();
    return stamps;
}

// The objects there before whose stamps are neither the ones they had nor
// the step's own.
std::string stamps_lost(const Zuvor& zuvor, const std::map<int, std::int64_t>& before, std::int64_t counter)
{
    std::string ids;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        const auto found = o ? before.find(o->id()) : before.end();
        if (found != before.end() && o->last_update() != found->second && !o->is_newer_than(counter))
            ids += " " + std::to_string(o->id());
    }
    return ids;
}

} // namespace

class TestZuvorUndo : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

    PlannerTestHome m_home;

    // The same starting file opened twice: one steps the partial way, the
    // other reads every object again after each step.
    struct Twins {
        std::unique_ptr<PlannerTestZuvor> made;
        Zuvor ways[2];
        std::string paths[2];
    };

    bool fill(Zuvor& zuvor)
    {
        const int spec = zuvor.default_spec_id();
        if (error_is_failure(zuvor.define_spec("Job", "$<Code> = init(\"J-0\");\n", true)) ||
            error_is_failure(zuvor.resolve_specs(false)))
            return false;
        ZuvorEntry* project = nullptr;
        for (int i = 0; i < 30; ++i) {
            ZuvorEntry* e = zuvor.create_entry(i % 6 == 0 ? nullptr : project, "", spec);
            if (!e)
                return false;
            e->set_summary("Entry " + std::to_string(i));
            e->set_text("Details of " + std::to_string(i) + "\nwith \\ and ! and {braces}");
            if (i % 6 == 0)
                project = e;
            else
                e->get_due().set_duration(ZQDuration(1800 * i));
        }
        return !error_is_failure(zuvor.write_session("Fill"));
    }

    bool open_twins(Twins& t)
    {
        const QString path = m_home.next_path();
        t.made.reset(new PlannerTestZuvor(path));
        t.made->zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
        if (t.made->status != 0 || !fill(t.made->zuvor) ||
            error_is_failure(t.made->zuvor.save(ZQSave::Stamp | ZQSave::Verify)))
            return false;
        const QByteArray text = file_bytes(path.toStdString());
        t.made.reset();
        for (int way = 0; way < 2; ++way) {
            const QString copy = m_home.next_path();
            if (!test_write_file(copy, text))
                return false;
            t.paths[way] = copy.toStdString();
            Zuvor& z = t.ways[way];
            z.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
            if (error_is_failure(z.open(t.paths[way], ZQOpen::CleanLeftovers, std::string())))
                return false;
        }
        return true;
    }

    // One change of the given kind, the same in both, committed under its
    // name. Unstamped: it changed references to an id in other objects
    // without stamping them (deleting, merging, renumbering).
    [[nodiscard]] static int change(Zuvor& z, int kind, int a, int b, int n, bool& unstamped)
    {
        ZuvorEntry* first = z.find_entry(a);
        ZuvorEntry* second = z.find_entry(b);
        const std::string name = "Change " + std::to_string(n);
        switch (kind) {
        case 0: // edit through the store's transaction
            ZQ_CHECK(z.begin_edit(a, false, -1));
            first->set_summary("Edited " + std::to_string(n));
            first->get_due().set_due(kMonday + ZQDuration(n, 0, 0));
            return z.finish_edit(a, name);
        case 1: // fields set and committed
            first->set_text("Text " + std::to_string(n));
            first->get_properties().set_report(n % 2 == 0);
            second->get_depend().add_dependency(a);
            return z.write_session(name);
        case 2: { // an entry added
            ZuvorEntry* e = z.create_entry(n % 3 == 0 ? nullptr : first, "", z.default_spec_id());
            if (!e)
                return ZQErrC_Error;
            e->set_summary("Added " + std::to_string(n));
            return z.write_session(name);
        }
        case 3: // deleted with its subtree
            unstamped = true;
            return z.delete_object(a, name);
        case 4: // moved under another entry
            if (z.is_descendant(b, a) || a == b)
                return ZQErrC_ok;
            ZQ_CHECK(z.reparent_object(first, second, ZuvorEntryTag));
            return z.write_session(name);
        case 5: // two merged
            if (a == b || z.is_descendant(b, a) || z.is_descendant(a, b))
                return ZQErrC_ok;
            unstamped = true;
            ZQ_CHECK(z.merge_objects(a, b));
            return z.write_session(name);
        case 6: { // a value of the entry's spec and a new spec
            ZQ_CHECK(z.define_spec("Spec_" + std::to_string(n), "$<Size> = init(\"1\");\n", true));
            ZQ_CHECK(z.resolve_specs(false));
            ZQ_CHECK(first->set_variable("Code", "C-" + std::to_string(n)));
            return z.write_session(name);
        }
        case 7: { // a resource
            std::unique_ptr<ZQDBObject> object(new Resource);
            static_cast<Resource*>(object.get())->set_user_name("user" + std::to_string(n));
            return z.add_object(object, &z, ZuvorResourceTag, "", -1, name);
        }
        default: // renumbered
            unstamped = true;
            ZQ_CHECK(z.renumber_object(first, 90000 + n));
            return z.write_session(name);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_zuvorundo"));
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
        QCOMPARE(ZQParam::instance()->set_system("Hostname", "planner-host"), ZQErrC_ok);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void partial_rebuild_matches_the_whole_one_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 1") << 1u;
        QTest::newRow("seed 7") << 7u;
        QTest::newRow("seed 42") << 42u;
        // Runs where an entry made in memory, left alone by a step, gets a
        // field changed unstamped afterwards.
        for (unsigned seed : {211u, 233u, 257u, 264u, 275u, 304u, 306u, 315u, 319u, 329u, 356u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void partial_rebuild_matches_the_whole_one()
    {
        QFETCH(unsigned, seed);
        Twins t;
        QVERIFY(open_twins(t));
        Zuvor& quick = t.ways[0];
        Zuvor& whole = t.ways[1];
        QCOMPARE(complete_text(quick), complete_text(whole));
        std::mt19937 random(seed);
        int steps = 0;
        int settled = 0;
        int placed = 0;
        // After a change that leaves memory unlike the files, the next step
        // reads every object again.
        bool unstamped = false;
        // The kept list of stamped objects, from before the last action on:
        // where it still tells after a step, it tells what the stamps do.
        std::int64_t keptFrom = zq_change_counter(false);
        quick.keep_stamps_from_now();
        int listed = 0;
        for (int n = 0; n < 90; ++n) {
            const std::vector<int> ids = live_entry_ids(quick);
            QVERIFY(ids.size() > 3);
            // Changes, undos, redos and saves.
            const auto [action, a, b] = seeded_action(random, ids);
            const std::string label = "step " + std::to_string(n) + " action " + std::to_string(action);
            if (action < 9) {
                for (Zuvor* z : {&quick, &whole})
                    QVERIFY2(!error_is_failure(change(*z, action, a, b, n, unstamped)), label.c_str());
            } else if (action == 11) {
                for (Zuvor* z : {&quick, &whole})
                    QVERIFY2(!error_is_failure(z->save(ZQSave::Stamp | ZQSave::Verify)), label.c_str());
            } else {
                const bool back = action == 9;
                const bool possible = back ? quick.can_undo() : quick.can_redo();
                QCOMPARE(possible, back ? whole.can_undo() : whole.can_redo());
                QCOMPARE(quick.undo_label(), whole.undo_label());
                // A partial step keeps the objects it did not read again.
                std::map<int, const ZQDBObject*> before;
                for (int i = 0; i < quick.object_count(); ++i)
                    before[quick.object_at(i)->id()] = quick.object_at(i);
                // Most steps read the base's blocks by their places, the
                // others pass over the whole base.
                if (random() % 4 != 0)
                    placed += quick.wait_history_ready() ? 1 : 0;
                // The objects the step read again get the stamps they had
                // back; what it stamped itself is the same in both ways.
                std::string stamped[2];
                for (int way = 0; way < 2; ++way) {
                    Zuvor& z = t.ways[way];
                    const std::map<int, std::int64_t> stamps = stamps_by_id(z);
                    const std::int64_t counter = zq_change_counter(true);
                    QVERIFY2(!error_is_failure(back ? z.undo() : z.redo()), label.c_str());
                    stamped[way] = newer_ids(z, counter);
                    const std::string lost = stamps_lost(z, stamps, counter);
                    QVERIFY2(lost.empty(), (label + ": stamps not set back:" + lost).c_str());
                }
                QVERIFY2(stamped[0] == stamped[1], (label + ": " + stamped[0] + " / " + stamped[1]).c_str());
                // The database's own record is no object of the list.
                std::vector<ZQDBObject*> changed;
                if (possible && quick.objects_changed_since(keptFrom, changed)) {
                    std::string ids, walked;
                    for (const ZQDBObject* o : changed)
                        ids += " " + std::to_string(o->id());
                    for (int i = 0; i < quick.object_count(); ++i)
                        if (const ZQDBObject* o = quick.object_at(i); o != &quick && o->is_newer_than(keptFrom))
                            walked += " " + std::to_string(o->id());
                    QVERIFY2(ids == walked, (label + ": listed" + ids + ", stamped" + walked).c_str());
                    ++listed;
                }
                if (possible) {
                    QCOMPARE(whole.discard_changes(), ZQErrC_ok);
                    int kept = 0;
                    for (int i = 0; i < quick.object_count(); ++i)
                        kept += before[quick.object_at(i)->id()] == quick.object_at(i) ? 1 : 0;
                    QVERIFY2((kept > quick.object_count() / 2) == !unstamped, label.c_str());
                    steps += unstamped ? 0 : 1;
                    // The specs went over the objects read again, not over every one.
                    settled += quick.specs_reached() < quick.object_count() / 2 ? 1 : 0;
                    QVERIFY(whole.specs_reached() == whole.object_count());
                    unstamped = false;
                }
            }
            const std::string saved = first_difference(complete_text(quick), complete_text(whole));
            QVERIFY2(saved.empty(), (label + ": " + saved).c_str());
            const std::string objects = first_difference(objects_text(quick), objects_text(whole));
            QVERIFY2(objects.empty(), (label + ": " + objects).c_str());
            const std::string links = first_difference(container_text(quick), container_text(whole));
            QVERIFY2(links.empty(), (label + ": " + links).c_str());
            QCOMPARE(quick.can_redo(), whole.can_redo());
            keptFrom = zq_change_counter(false);
            quick.keep_stamps_from_now();
        }
        QVERIFY2(listed > 2, std::to_string(listed).c_str());
        QVERIFY(steps > 5);
        QVERIFY2(settled > 2, std::to_string(settled).c_str());
        QVERIFY2(placed > 2, std::to_string(placed).c_str());
        qInfo("%d of %d steps applied the specs to the objects read again only", settled, steps);
        // No pointer into a database is left to an object it no longer holds.
        std::set<const ZQDBObject*> held;
        for (int i = 0; i < quick.object_count(); ++i)
            held.insert(quick.object_at(i));
        for (int i = 0; i < quick.object_count(); ++i) {
            const ZQDBObject* o = quick.object_at(i);
            QVERIFY(!o->database() || o->database() == &quick);
            QVERIFY(!o->parent() || held.count(o->parent()));
            if (o->state() != 'D')
                QVERIFY(!o->parent() || o->parent() == &quick || quick.find_object(o->parent_id()) == o->parent());
        }
        // The working files hold the same, and so does a save.
        for (Zuvor* z : {&quick, &whole})
            QCOMPARE(z->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        QCOMPARE(file_bytes(t.paths[0]), file_bytes(t.paths[1]));
    }

    // The blocks kept for the recalculation's text follow the steps: over a
    // seeded run of commits of every kind, undos, redos and saves, with
    // blocks written ahead in parts between them and texts in blocks made
    // after some actions only, each text in blocks joins to the text written
    // anew. A step that read only the objects of its transaction again
    // writes no block again of an object it left alone at its stamp.
    void blocks_kept_through_steps_join_to_the_text_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 3") << 3u;
        QTest::newRow("seed 11") << 11u;
        QTest::newRow("seed 2024") << 2024u;
    }
    void blocks_kept_through_steps_join_to_the_text()
    {
        QFETCH(unsigned, seed);
        Twins t;
        QVERIFY(open_twins(t));
        Zuvor& z = t.ways[0];
        std::mt19937 random(seed);
        ZQDBCompleteText pieces;
        std::string joined;
        std::string text;
        bool unstamped = false;
        int partial = 0;
        int kept = 0;
        int texts = 0;
        for (int n = 0; n < 120; ++n) {
            const std::vector<int> ids = live_entry_ids(z);
            QVERIFY(ids.size() > 3);
            const auto [action, a, b] = seeded_action(random, ids);
            const std::string label = "step " + std::to_string(n) + " action " + std::to_string(action);
            if (action < 9) {
                QVERIFY2(!error_is_failure(change(z, action, a, b, n, unstamped)), label.c_str());
            } else if (action == 11) {
                QVERIFY2(!error_is_failure(z.save(ZQSave::Stamp | ZQSave::Verify)), label.c_str());
            } else {
                const bool back = action == 9;
                const bool possible = back ? z.can_undo() : z.can_redo();
                // Two texts in a row before some steps: a block the second
                // took from the first is one kept while its object is alone.
                std::map<int, HeldBlock> before;
                const bool looked = possible && !unstamped && random() % 3 != 0;
                if (looked) {
                    QCOMPARE(z.write_complete_blocks(pieces, 2), ZQErrC_ok);
                    const std::map<int, HeldBlock> first = blocks_by_id(z, pieces);
                    QCOMPARE(z.write_complete_blocks(pieces, 2), ZQErrC_ok);
                    for (const auto& held : blocks_by_id(z, pieces)) {
                        const auto found = first.find(held.first);
                        if (found != first.end() && found->second.text == held.second.text)
                            before.insert(held);
                    }
                    QVERIFY2(!before.empty(), label.c_str());
                }
                QVERIFY2(!error_is_failure(back ? z.undo() : z.redo()), label.c_str());
                if (looked) {
                    QCOMPARE(z.write_complete_blocks(pieces, 2), ZQErrC_ok);
                    const std::map<int, HeldBlock> after = blocks_by_id(z, pieces);
                    QVERIFY2(!after.empty(), label.c_str());
                    QStringList written;
                    for (const auto& held : after) {
                        const auto found = before.find(held.first);
                        if (found == before.end() || found->second.object != held.second.object ||
                            found->second.stamp != held.second.stamp)
                            continue;
                        if (found->second.text == held.second.text)
                            ++kept;
                        else
                            written << QString::number(held.first);
                    }
                    QVERIFY2(written.isEmpty(), qPrintable(QString::fromStdString(label) + ": " + written.join(' ')));
                    ++partial;
                }
                if (possible)
                    unstamped = false;
            }
            for (std::size_t ahead = random() % 3; ahead > 0; --ahead) {
                bool more = false;
                QCOMPARE(z.write_blocks_ahead(static_cast<int>(random() % 40), more), ZQErrC_ok);
            }
            // Not after every action: steps in a row keep what one before them left.
            if (random() % 2 != 0)
                continue;
            QCOMPARE(z.write_complete_blocks(pieces, 2), ZQErrC_ok);
            QCOMPARE(pieces.join(joined), ZQErrC_ok);
            QCOMPARE(z.write_complete(text, 1), ZQErrC_ok);
            const std::string parted = first_difference(joined, text);
            QVERIFY2(parted.empty(), (label + ": " + parted).c_str());
            ++texts;
        }
        QVERIFY2(partial > 5, std::to_string(partial).c_str());
        QVERIFY2(kept > 20 * partial, std::to_string(kept).c_str());
        QVERIFY(texts > 30);
    }

    // Steps in a row with no text in blocks between them, each reading one
    // entry again that two commits renamed (one of them adding an entry
    // too, which enters every object again): the object in memory may
    // stand where one that the kept block was written of stood, at the
    // same stamp; the text in blocks after them is still the text anew.
    void steps_in_a_row_write_the_blocks_they_read_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("adding");
        for (const char* steps : {"UU", "UR", "URUR", "UURR", "UURU"}) {
            QTest::newRow(qPrintable(QString("%1, renamed").arg(steps))) << QString(steps) << false;
            QTest::newRow(qPrintable(QString("%1, renamed and added").arg(steps))) << QString(steps) << true;
        }
    }
    void steps_in_a_row_write_the_blocks_they_read()
    {
        QFETCH(QString, steps);
        QFETCH(bool, adding);
        Twins t;
        QVERIFY(open_twins(t));
        Zuvor& z = t.ways[0];
        const std::vector<int> ids = live_entry_ids(z);
        ZuvorEntry* renamed = z.find_entry(ids[2]);
        QVERIFY(renamed && renamed->child_count() == 0);
        for (const char* name : {"First", "Second"}) {
            renamed->set_summary(name);
            if (adding)
                QVERIFY(z.create_entry(z.find_entry(ids[0]), "", z.default_spec_id()));
            QCOMPARE(z.write_session(name), ZQErrC_ok);
        }
        ZQDBCompleteText pieces;
        std::string joined;
        std::string text;
        QCOMPARE(z.write_complete_blocks(pieces, 2), ZQErrC_ok);
        for (const QChar step : steps)
            QCOMPARE(step == 'U' ? z.undo() : z.redo(), ZQErrC_ok);
        QCOMPARE(z.write_complete_blocks(pieces, 2), ZQErrC_ok);
        QCOMPARE(pieces.join(joined), ZQErrC_ok);
        QCOMPARE(z.write_complete(text, 1), ZQErrC_ok);
        const std::string parted = first_difference(joined, text);
        QVERIFY2(parted.empty(), parted.c_str());
    }

    // An entry made in memory holds its given system values as variable
    // objects with the text of their last refresh; one read from its record
    // reads them from its fields. An undo that leaves the entry alone gives
    // it the form the whole rebuild reads, without reading it again: the
    // child moved under it next counts at once, as in the whole rebuild.
    void an_entry_left_alone_reads_its_fields_after_the_step()
    {
        Twins t;
        QVERIFY(open_twins(t));
        Zuvor& quick = t.ways[0];
        Zuvor& whole = t.ways[1];
        const int child = live_entry_ids(quick)[3];
        int made = -1;
        for (Zuvor* z : {&quick, &whole}) {
            ZuvorEntry* e = z->create_entry(nullptr, "", z->default_spec_id());
            QVERIFY(e);
            e->set_summary("Made in memory");
            QCOMPARE(z->write_session("Add"), ZQErrC_ok);
            QVERIFY(made < 0 || made == e->id());
            made = e->id();
            bool unstamped = false;
            QCOMPARE(change(*z, 0, child, child, 1, unstamped), ZQErrC_ok);
        }
        const ZQDBObject* before = quick.find_object(made);
        const auto children_supplied = [&] {
            for (int i = 0; i < before->variable_count(); ++i)
                if (before->variable_tag_at(i) == "Children")
                    return before->is_supplied_variable(i);
            return false;
        };
        QVERIFY(!children_supplied());
        for (Zuvor* z : {&quick, &whole})
            QCOMPARE(z->undo(), ZQErrC_ok);
        QCOMPARE(whole.discard_changes(), ZQErrC_ok);
        // Left alone, and not counted among the objects read again.
        QCOMPARE(quick.find_object(made), before);
        QVERIFY(quick.specs_reached() < quick.object_count() / 2);
        std::string children;
        for (Zuvor* z : {&quick, &whole}) {
            QCOMPARE(z->reparent_object(z->find_entry(child), z->find_entry(made), ZuvorEntryTag), ZQErrC_ok);
            QCOMPARE(z->write_session("Move"), ZQErrC_ok);
            QVERIFY(z->find_object(made)->variable_value("Children", children));
            QCOMPARE(QString::fromStdString(children), QString("1"));
        }
        QCOMPARE(first_difference(objects_text(quick), objects_text(whole)), std::string());
        QVERIFY(children_supplied());
    }

    // The places of the base's blocks give those blocks alone, and only of
    // the file they were taken of; a file that does not check has none.
    void base_places_follow_the_file()
    {
        const QString path = m_home.next_path();
        PlannerTestZuvor made(path);
        made.zuvor.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
        QCOMPARE(made.status, 0);
        QVERIFY(fill(made.zuvor));
        QCOMPARE(made.zuvor.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        const std::vector<int> ids = live_entry_ids(made.zuvor);
        QVERIFY(ids.size() > 10);
        const std::string file = path.toStdString();
        const int own = made.zuvor.ZQDBObject::id();
        std::vector<int> asked = {ids[3], ids[7], 999999};
        std::sort(asked.begin(), asked.end());

        ZQDBBaseBlocks places;
        std::string text;
        std::vector<int> held;
        QVERIFY(places.wait_ready(file));
        QVERIFY(places.text_for(file, own, asked, text, held));
        QCOMPARE(held, (std::vector<int>{ids[3], ids[7]}));
        // The header without the closing record's announcement, the
        // database's own record and the two blocks, as the file has them.
        const auto summary_line = [&](int id) { return "\n!D+s!" + made.zuvor.find_entry(id)->summary() + "\n"; };
        QCOMPARE(text.compare(0, std::strlen(ZQDatabase::MagicLine), ZQDatabase::MagicLine), 0);
        QVERIFY(text.find(ZQDatabase::ClosingAnnounceKey) == std::string::npos);
        QCOMPARE(std::count(text.begin(), text.end(), '@') > 0, true);
        for (int id : {ids[3], ids[7]})
            QVERIFY2(text.find(summary_line(id)) != std::string::npos, summary_line(id).c_str());
        for (int id : {ids[2], ids[4], ids[8]})
            QVERIFY(text.find(summary_line(id)) == std::string::npos);
        // Each block whole, from its entry line to its end.
        std::istringstream read(text);
        std::string line;
        int blocks = 0, depth = 0;
        while (std::getline(read, line)) {
            blocks += line == "@O:" ? 1 : 0;
            depth += !line.empty() && line[0] == '{' ? 1 : !line.empty() && line[0] == '}' ? -1 : 0;
        }
        QCOMPARE(blocks, 3);
        QCOMPARE(depth, 0);

        // Another file under the name: the old places are not read.
        made.zuvor.find_entry(ids[3])->set_summary("Saved again");
        QCOMPARE(made.zuvor.write_session("Rename"), ZQErrC_ok);
        QCOMPARE(made.zuvor.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        QVERIFY(!places.text_for(file, own, asked, text, held));
        QVERIFY(held.empty());
        QVERIFY(places.wait_ready(file));
        QVERIFY(places.text_for(file, own, asked, text, held));
        QVERIFY(text.find("Saved again") != std::string::npos);

        // A byte changed inside a block: the sum of the file does not match.
        QByteArray damaged = file_bytes(file);
        const int at = damaged.indexOf("Saved again");
        QVERIFY(at > 0);
        damaged[at] = 'X';
        const QString copy = m_home.next_path();
        QVERIFY(test_write_file(copy, damaged));
        QVERIFY(!places.wait_ready(copy.toStdString()));
        QVERIFY(!places.text_for(copy.toStdString(), own, asked, text, held));
        // A file that is not there has none either.
        QVERIFY(!places.wait_ready(file + ".missing"));
    }
};

QTEST_GUILESS_MAIN(TestZuvorUndo)
#include "tst_zuvorundo.moc"
