// Pass 2's dates and pass 4's ends along the dependencies against the pushes
// that follow each date as it comes and hand it on at once (kept here as the
// reference): on seeded random trees with chains, diamonds, fans, cycles and
// links to projects, across projects and inside one, among complete,
// repeating and appointment entries, every entry's start-after, due date,
// calculated end, their sources and its active-dependency state come out the
// same.
#include "tests/AppVEDariruZozod/zuvor/EntryTestDb.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "AppVEDariruZozod/zuvor/EntryDepend.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryDuePass.h"
#include "AppVEDariruZozod/zuvor/EntryEndPass.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QtTest/QtTest>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

// The recursive pushes: a date taken is handed on at once along the
// receiver's list, as deep as the chains go.
namespace reference {

const int MaxDepth = 10000;
std::int64_t g_pushes = 0;
// The repeating entries that refused a date their own entered dates
// contradict, by the way it came: due dates, start-afters.
std::set<int> g_refusedDue, g_refusedStart;

ZuvorEntry* find(ZQDatabase& db, int id)
{
    return dynamic_cast<ZuvorEntry*>(db.find_object(id));
}

bool repeats(const ZuvorEntry& e)
{
    return e.get_repeat_rule().is_repeating();
}

ZQDuration chain_length(const ZuvorEntry& e)
{
    const ZQDateSlot& slot = e.time_pair().orig;
    if (e.kind_letter() == ZQKindEvent)
        return slot.is_valid() ? slot.end() - slot.start() : ZQDuration::ZERO;
    return e.get_due().get_remaining_calc();
}

void push_due(ZuvorEntry& e, const ZQDate& date, ZQDatabase& db, int source, int depth)
{
    ++g_pushes;
    ZQCalcPair<ZQDate>& due = e.due_pair();
    const ZQDate& enteredStart = e.start_pair().orig;
    if (date.is_end_of_time() || !(date < due.calc || due.calc.is_end_of_time()))
        return;
    if (repeats(e) && !enteredStart.is_end_of_time() && date < enteredStart) {
        g_refusedDue.insert(e.id());
        return;
    }
    due.calc = date;
    due.id = source;
    const std::vector<int>& list = e.get_depend().get_full_depend();
    if (!list.empty() && !e.is_complete() && depth < MaxDepth) {
        const ZQDate handed = due.calc - chain_length(e);
        for (int id : list)
            if (ZuvorEntry* other = find(db, id))
                push_due(*other, handed, db, source, depth + 1);
    }
}

void push_start(ZuvorEntry& e, const ZQDate& date, ZQDatabase& db, int source, int depth)
{
    ++g_pushes;
    ZQCalcPair<ZQDate>& start = e.start_pair();
    const ZQDate& enteredDue = e.due_pair().orig;
    if (date.is_end_of_time() || !(start.calc < date || start.calc.is_end_of_time()))
        return;
    if (repeats(e) && !enteredDue.is_end_of_time() && enteredDue < date) {
        g_refusedStart.insert(e.id());
        return;
    }
    start.calc = date;
    start.id = source;
    const std::vector<int>& list = e.get_depend().get_depend_on_this();
    if (!list.empty() && !e.is_complete() && depth < MaxDepth) {
        const ZQDate handed = start.calc + chain_length(e);
        for (int id : list)
            if (ZuvorEntry* other = find(db, id))
                push_start(*other, handed, db, source, depth + 1);
    }
}

// One open leaf's pushes in its place in the walk.
void push_leaf(ZuvorEntry& e, ZQDatabase& db)
{
    const EntryDepend& depend = e.get_depend();
    const ZQDateSlot& slot = e.time_pair().orig;
    const ZQDuration length = e.kinds_are(ZQKindEvent) ? slot.end() - slot.start() : e.get_due().get_remaining_calc();
    const ZQDate startAfter = e.start_pair().calc;
    if (!depend.get_depend_on_this().empty() && !startAfter.is_end_of_time())
        for (int id : depend.get_depend_on_this()) {
            ZuvorEntry* other = zuvor_held_entry(db, id);
            if (other && other->duration_pair().orig.percent() < 100.0)
                push_start(*other, startAfter + length, db, e.start_pair().id, 0);
        }
    const ZQDate due = e.due_pair().calc;
    if (!depend.get_full_depend().empty() && !due.is_end_of_time())
        for (int id : depend.get_full_depend()) {
            ZuvorEntry* other = zuvor_held_entry(db, id);
            if (other && other->duration_pair().orig.percent() < 100.0)
                push_due(*other, due - length, db, e.due_pair().id, 0);
        }
}

// Whether anything the entry waits for is active, recursively, each entry
// once; zero first so that a cycle back to the entry ends there.
void work_out_active(ZuvorEntry& e, ZQDatabase& db, int depth)
{
    e.get_depend().set_active_depends(0);
    for (int id : e.get_depend().get_full_depend()) {
        ZuvorEntry* other = zuvor_held_entry(db, id);
        if (!other)
            continue;
        if (other->get_depend().get_active_depends() == -1 && depth < MaxDepth)
            work_out_active(*other, db, depth + 1);
        if (other->is_startable() || other->get_depend().get_active_depends() > 0) {
            e.get_depend().set_active_depends(1);
            break;
        }
    }
}

// One entry's calculated end pushed to what waits for it and to its parent,
// recursively: a task takes a later end; each entry passes one push on once.
// A task that a push gave its end takes it from a lower id in that push too.
struct EndPushes {
    std::map<const ZuvorEntry*, std::uint64_t> last;
    std::map<const ZuvorEntry*, std::uint64_t> taken;
};

void push_end(ZuvorEntry& e, const ZQDate& date, ZQDatabase& db, int source, bool force, int depth, std::uint64_t push,
              EndPushes& done)
{
    ++g_pushes;
    if (!date.is_valid() || e.is_complete())
        return;
    ZQCalcPair<ZQDateSlot>& pair = e.time_pair();
    bool changed = false;
    if (date > pair.calc.end() || !pair.calc.end().is_valid()) {
        if (e.kind_letter() == ZQKindTask) {
            pair.calc.set_end(date);
            pair.id = source;
            done.taken[&e] = push;
        }
        changed = true;
    } else if (!force && date == pair.calc.end() && done.taken[&e] == push && source < pair.id) {
        pair.id = source;
    }
    if ((!changed && !force) || depth >= MaxDepth || done.last[&e] == push)
        return;
    done.last[&e] = push;
    for (int id : e.get_depend().get_depend_on_this())
        if (ZuvorEntry* other = find(db, id))
            push_end(*other, date, db, e.id(), false, depth + 1, push, done);
    if (ZuvorEntry* parent = e.parent_entry())
        push_end(*parent, date, db, e.id(), false, depth + 1, push, done);
}

// Pass 4 as the walk made it: each entry's active state and its end's push.
void pass4(EntryDb& db)
{
    EndPushes done;
    std::uint64_t push = 0;
    db.each_pre_order([&](ZuvorEntry& e) {
        work_out_active(e, db, 0);
        push_end(e, e.time_pair().calc.end(), db, e.id(), true, 0, ++push, done);
    });
}

void pass2(EntryDb& db)
{
    db.each_post_order([&](ZuvorEntry& e) {
        if (e.child_count() == 0 && e.duration_pair().orig.percent() < 100.0)
            push_leaf(e, db);
    });
}

} // namespace reference

ZQDate day(int offset, int hour)
{
    return ZQDate(2026, 5, 7, 0, 0, 0, 0, 0) + ZQDuration(static_cast<std::int64_t>(offset) * 86400 + hour * 3600);
}

struct Shape
{
    unsigned seed;
    int projects;
    int tasks;
    int links;
    // Shares in percent of the links made by each kind of piece.
    int chains, diamonds, fans, cycles, toProjects;
    // Percent of the pieces that stay inside one project.
    int inside;
};

// A forest of projects with groups of tasks, appointments among them, some
// complete, some repeating with entered dates; then the links, piece by
// piece. Built twice from one shape, the ids agree.
bool build(EntryDb& db, const Shape& s, int& made)
{
    std::mt19937 random(s.seed);
    const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    std::vector<std::vector<ZuvorEntry*>> leaves(static_cast<std::size_t>(s.projects));
    std::vector<ZuvorEntry*> parents;
    int n = 0;
    for (int p = 0; p < s.projects; ++p) {
        ZuvorEntry* project = db.add("Project " + std::to_string(p));
        if (!project)
            return false;
        parents.push_back(project);
        ZuvorEntry* group = nullptr;
        for (int t = 0; t < s.tasks; ++t) {
            if (t % 7 == 0) {
                group = db.add("Group " + std::to_string(p) + "." + std::to_string(t), project);
                if (!group)
                    return false;
                parents.push_back(group);
                if (chance(30))
                    group->get_due().set_due(day(static_cast<int>(random() % 30), 17));
            }
            const bool appointment = chance(8);
            ZuvorEntry* e = db.add("Task " + std::to_string(n++), chance(80) ? group : project, chance(8),
                                   appointment ? 'A' : 'T');
            if (!e)
                return false;
            if (appointment) {
                const int d = static_cast<int>(random() % 20);
                e->set_time_slot(ZQDateSlot(day(d, 9), day(d, 10 + static_cast<int>(random() % 3)), true));
            } else {
                e->duration_pair().orig.set_duration(ZQDuration(3600 * static_cast<int>(random() % 6)));
                if (!e->is_complete() && chance(20))
                    e->duration_pair().orig.set_percent(50.0);
                if (chance(55))
                    e->get_due().set_due(day(static_cast<int>(random() % 40), 17));
                if (chance(40))
                    e->get_due().set_start_after(day(static_cast<int>(random() % 25) - 5, 9));
                if (chance(10)) {
                    e->get_repeat_rule().set_type(ZQDateRepeat::Days);
                    e->get_repeat_rule().set_interval(1);
                }
                // A recorded session gives a task an end of its own, often
                // the same as another's.
                if (chance(35)) {
                    const int d = static_cast<int>(random() % 20);
                    e->get_spent().edit_sessions().add_bulk(
                        ZQDateSlot(day(d, 9), day(d, 10 + static_cast<int>(random() % 3)), true), 0);
                }
            }
            leaves[static_cast<std::size_t>(p)].push_back(e);
        }
    }
    const auto pick = [&](int project) {
        const auto& list = leaves[static_cast<std::size_t>(project)];
        return list[random() % list.size()];
    };
    // Entries for one piece: all in one project, or each from another.
    const auto entries = [&](int count, bool inside) {
        std::vector<ZuvorEntry*> out;
        const int home = static_cast<int>(random() % static_cast<unsigned>(s.projects));
        for (int i = 0; i < count; ++i)
            out.push_back(pick(inside ? home : static_cast<int>(random() % static_cast<unsigned>(s.projects))));
        return out;
    };
    const auto link = [&](ZuvorEntry* waits, ZuvorEntry* on) {
        if (waits != on) {
            waits->get_depend().add_dependency(on->id());
            ++made;
        }
    };
    made = 0;
    while (made < s.links) {
        const int kind = static_cast<int>(random() % 100);
        const bool inside = chance(s.inside);
        int bound = s.chains;
        if (kind < bound) {
            const std::vector<ZuvorEntry*> chain = entries(2 + static_cast<int>(random() % 11), inside);
            for (std::size_t i = 1; i < chain.size(); ++i)
                link(chain[i], chain[i - 1]);
            continue;
        }
        if (kind < (bound += s.diamonds)) {
            const std::vector<ZuvorEntry*> d = entries(4, inside);
            link(d[1], d[0]);
            link(d[2], d[0]);
            link(d[3], d[1]);
            link(d[3], d[2]);
            continue;
        }
        if (kind < (bound += s.fans)) {
            // Fifty waiting for one, or one waiting for fifty.
            const std::vector<ZuvorEntry*> fan = entries(51, inside);
            const bool in = chance(50);
            for (std::size_t i = 1; i < fan.size(); ++i)
                in ? link(fan[i], fan[0]) : link(fan[0], fan[i]);
            continue;
        }
        if (kind < (bound += s.cycles)) {
            const std::vector<ZuvorEntry*> cycle = entries(2 + static_cast<int>(random() % 5), inside);
            for (std::size_t i = 1; i < cycle.size(); ++i)
                link(cycle[i], cycle[i - 1]);
            link(cycle[0], cycle.back());
            continue;
        }
        if (kind < (bound += s.toProjects)) {
            // A task waiting for a group or project, or a group waiting for a task.
            ZuvorEntry* parent = parents[random() % parents.size()];
            ZuvorEntry* task = entries(1, false)[0];
            chance(50) ? link(task, parent) : link(parent, task);
            continue;
        }
    }
    return EntryDepend::run_pass(db) == 0;
}

struct Seen
{
    int id;
    ZQDate start, due, end;
    int startId, dueId, active, endId;
};

std::vector<Seen> dates(EntryDb& db)
{
    std::vector<Seen> out;
    db.each_pre_order([&](ZuvorEntry& e) {
        out.push_back(Seen{e.id(), e.start_pair().calc, e.due_pair().calc, e.time_pair().calc.end(),
                           e.start_pair().id, e.due_pair().id, e.get_depend().get_active_depends(), e.time_pair().id});
    });
    return out;
}

void run_pass(EntryDb& db, int pass, int generation)
{
    const ZQDBContainer<ZuvorEntry>* roots = zuvor_root_entries(db);
    for (int i = 0; i < roots->count(); ++i)
        (void)roots->get(i)->recalculate(pass, db, generation);
}

// How pass 4 runs: the reference's walk, the passes' walk of each top-level
// entry with its subtree's ends, or the walks and then the ends of all.
enum Pass4 { Recursive, EachRoot, AllRoots };

// The passes up to 4, pass 2 and pass 4 by the reference or by the passes;
// the dates after pass 1 and pass 2, and the active-dependency states and
// ends after pass 4.
void passes(EntryDb& db, bool ordered, std::vector<Seen>& before, std::vector<Seen>& afterDates,
            std::vector<Seen>& afterActive, Pass4 how)
{
    run_pass(db, 0, 7);
    run_pass(db, 1, 7);
    before = dates(db);
    if (ordered) {
        std::vector<int> all;
        for (int i = 0; i < zuvor_root_entries(db)->count(); ++i)
            all.push_back(i);
        QCOMPARE(EntryDuePass::run_roots(db, all), 0);
    } else {
        reference::pass2(db);
    }
    afterDates = dates(db);
    run_pass(db, 3, 7);
    if (how == EachRoot) {
        run_pass(db, 4, 7);
    } else if (how == AllRoots) {
        const EntryEndPass::Apart apart;
        run_pass(db, 4, 7);
        std::vector<int> all;
        for (int i = 0; i < zuvor_root_entries(db)->count(); ++i)
            all.push_back(i);
        EntryEndPass::run_roots(db, all, {}, nullptr, nullptr);
    } else {
        reference::pass4(db);
    }
    afterActive = dates(db);
}

QString describe(EntryDb& db, std::size_t at, const Seen& want, const Seen& got)
{
    std::size_t i = 0;
    QString name;
    db.each_pre_order([&](ZuvorEntry& e) {
        if (i++ == at)
            name = QString::fromStdString(e.summary() + " (" + std::to_string(e.id()) + ")");
    });
    return name + QString(": start %1 from %2 / %3 from %4, due %5 from %6 / %7 from %8, active %9 / %10")
                      .arg(QString::fromStdString(want.start.utc_text()))
                      .arg(want.startId)
                      .arg(QString::fromStdString(got.start.utc_text()))
                      .arg(got.startId)
                      .arg(QString::fromStdString(want.due.utc_text()))
                      .arg(want.dueId)
                      .arg(QString::fromStdString(got.due.utc_text()))
                      .arg(got.dueId)
                      .arg(want.active)
                      .arg(got.active) +
           QString(", end %1 from %2 / %3 from %4")
               .arg(QString::fromStdString(want.end.utc_text()))
               .arg(want.endId)
               .arg(QString::fromStdString(got.end.utc_text()))
               .arg(got.endId);
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class TestDependDates : public QObject
{
    Q_OBJECT

private slots:
    void ordered_pass_gives_the_recursive_dates_data()
    {
        QTest::addColumn<Shape>("shape");
        // seed, projects, tasks each, links; chains, diamonds, fans, cycles, to projects; inside.
        QTest::newRow("one link") << Shape{1, 3, 5, 1, 100, 0, 0, 0, 0, 0};
        QTest::newRow("chains across") << Shape{2, 12, 10, 40, 100, 0, 0, 0, 0, 0};
        QTest::newRow("chains inside") << Shape{3, 4, 30, 60, 100, 0, 0, 0, 0, 100};
        QTest::newRow("diamonds") << Shape{4, 10, 14, 80, 0, 100, 0, 0, 0, 40};
        QTest::newRow("fans of fifty") << Shape{5, 8, 40, 200, 0, 0, 100, 0, 0, 30};
        QTest::newRow("cycles") << Shape{6, 10, 14, 80, 0, 0, 0, 100, 0, 40};
        QTest::newRow("links to projects") << Shape{7, 10, 14, 60, 30, 0, 0, 0, 70, 30};
        QTest::newRow("mixed, 500 links") << Shape{8, 30, 30, 500, 40, 20, 15, 15, 10, 40};
        QTest::newRow("mixed, 500 links, seed 9") << Shape{9, 30, 30, 500, 40, 20, 15, 15, 10, 40};
        QTest::newRow("mixed, 5000 links") << Shape{10, 120, 40, 5000, 45, 20, 10, 15, 10, 50};
    }
    void ordered_pass_gives_the_recursive_dates()
    {
        QFETCH(Shape, shape);
        // One moment for both, so that startable states agree.
        const ZQDateNowScope now;
        EntryDb recursive, ordered;
        int links = 0, again = 0;
        QVERIFY(build(recursive, shape, links));
        QVERIFY(build(ordered, shape, again));
        QCOMPARE(again, links);
        std::vector<Seen> before, wantDates, wantActive, gotDates, gotActive;
        reference::g_pushes = 0;
        reference::g_refusedDue.clear();
        reference::g_refusedStart.clear();
        passes(recursive, false, before, wantDates, wantActive, Recursive);
        const std::int64_t recursivePushes = reference::g_pushes;
        passes(ordered, true, before, gotDates, gotActive, EachRoot);
        QCOMPARE(gotDates.size(), wantDates.size());
        // Where a repeating entry refuses a date, the pushes that follow each
        // date as it comes may have handed it one its predecessor held for a
        // while and then moved past, which depends on the order of the walk;
        // the ordered pass hands on the dates the predecessors end with. An
        // entry that came out otherwise for that, and what it hands to, are
        // left out of the comparison; everything else agrees exactly.
        std::set<int> otherDue, otherStart;
        for (std::size_t i = 0; i < wantDates.size(); ++i) {
            const Seen& w = wantDates[i];
            const Seen& g = gotDates[i];
            if (reference::g_refusedDue.count(w.id) && (w.due != g.due || w.dueId != g.dueId))
                otherDue.insert(w.id);
            if (reference::g_refusedStart.count(w.id) && (w.start != g.start || w.startId != g.startId))
                otherStart.insert(w.id);
        }
        const auto onwards = [&](std::set<int>& ids, bool due) {
            std::vector<int> queue(ids.begin(), ids.end());
            for (std::size_t q = 0; q < queue.size(); ++q) {
                const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(recursive.find_object(queue[q]));
                for (int id : due ? e->get_depend().get_full_depend() : e->get_depend().get_depend_on_this())
                    if (ids.insert(id).second)
                        queue.push_back(id);
            }
        };
        onwards(otherDue, true);
        onwards(otherStart, false);
        int moved = 0, active = 0;
        for (std::size_t i = 0; i < wantDates.size(); ++i) {
            const Seen& w = wantDates[i];
            const Seen& g = gotDates[i];
            if (!otherStart.count(w.id))
                QVERIFY2(w.start == g.start && w.startId == g.startId, qPrintable(describe(recursive, i, w, g)));
            if (!otherDue.count(w.id))
                QVERIFY2(w.due == g.due && w.dueId == g.dueId, qPrintable(describe(recursive, i, w, g)));
            // Whether an entry is active reads the start-afters of what it waits for.
            bool readsOther = otherStart.count(w.id) > 0;
            const ZuvorEntry* e = dynamic_cast<const ZuvorEntry*>(recursive.find_object(w.id));
            for (int id : e->get_depend().get_full_depend())
                readsOther = readsOther || otherStart.count(id) > 0;
            if (!readsOther)
                QVERIFY2(wantActive[i].active == gotActive[i].active,
                         qPrintable(describe(recursive, i, wantActive[i], gotActive[i])));
            active += gotActive[i].active > 0 ? 1 : 0;
            // The dates moved along the links: the comparison is not of untouched entries.
            moved += before[i].start != g.start || before[i].due != g.due ? 1 : 0;
        }
        // Those left out are a small part of what the links moved.
        const int left = static_cast<int>(otherDue.size() + otherStart.size());
        QVERIFY2(left * 3 <= moved, qPrintable(QString("%1 of %2").arg(left).arg(moved)));
        QVERIFY(links >= shape.links);
        QVERIFY2(links < 10 || moved > 0, qPrintable(QString::number(moved)));
        // Pass 4's ends (no pass 2 date reaches them), by each top-level
        // entry's walk and by the ends of all at once: the same ends from
        // the same sources as the recursion.
        EntryDb all;
        int thrice = 0;
        QVERIFY(build(all, shape, thrice));
        std::vector<Seen> allDates, allActive;
        passes(all, true, before, allDates, allActive, AllRoots);
        int pushedEnds = 0;
        for (std::size_t i = 0; i < wantActive.size(); ++i) {
            const Seen& w = wantActive[i];
            for (const Seen* g : {&gotActive[i], &allActive[i]})
                QVERIFY2(w.end == g->end && w.endId == g->endId, qPrintable(describe(recursive, i, w, *g)));
            pushedEnds += w.end.is_valid() && w.endId != w.id ? 1 : 0;
        }
        QVERIFY2(links < 10 || pushedEnds > 0, qPrintable(QString::number(pushedEnds)));
        qDebug("%d links, %lld recursive pushes, %d entries with a date from elsewhere, %d with an active "
               "dependency, %d left out, %d ends pushed",
               links, static_cast<long long>(recursivePushes), moved, active, left, pushedEnds);
    }
};

QTEST_GUILESS_MAIN(TestDependDates)
#include "tst_dependdates.moc"
