// Compact and a paste of cut entries apply the specs to what they changed
// only: over seeded runs of compacts of finished entries and of cuts and
// pastes of several entries, the objects and the saved text come out as
// those of a twin whose specs go over every object each time, byte for
// byte, and most steps went over few objects.
#include "tests/AppVEDariruZozod/zuvor/CompleteText.h"
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDatabase/db/ZQDBChildChoice.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionMgr.h"
#include "AppVEDariruZozod/zuvor/ZuvorActionParam.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QFile>
#include <QtTest/QtTest>

#include <algorithm>
#include <optional>
#include <random>
#include <sstream>

using namespace ZQTarvel;

namespace {

// The clipboard's cut as the window's makes it.
class CuttingBoard : public ZQDBClipboard
{
public:
    using ZQDBClipboard::ZQDBClipboard;
    void cut(const ZQIdList& ids)
    {
        m_id = ids;
        m_wereCopied = false;
    }
};

// The live objects in list order with their parents and variables by tag.
std::string objects_text(const Zuvor& zuvor)
{
    std::ostringstream out;
    for (int i = 0; i < zuvor.object_count(); ++i) {
        const ZQDBObject* o = zuvor.object_at(i);
        if (!o)
            continue;
        out << "#" << o->id() << " " << o->state() << " parent " << o->parent_id() << "\n";
        if (o->state() == 'D')
            continue;
        std::vector<std::string> values;
        for (int k = 0; k < o->variable_count(); ++k)
            values.push_back("  " + o->variable_tag_at(k) + "=" + o->variable_value_at(k) + "\n");
        std::sort(values.begin(), values.end());
        for (const std::string& v : values)
            out << v;
    }
    for (int i = 0; i < zuvor.root_entry_count(); ++i) {
        const ZuvorEntry* root = zuvor.get_root_entry(i);
        out << "root " << root->id() << " children " << root->child_count() << "\n";
    }
    return out.str();
}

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

QByteArray file_bytes(const std::string& path)
{
    QFile in(QString::fromStdString(path));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("missing");
}

} // namespace

class TestPartialSpecs : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;
    PlannerTestHome m_home;

    // A file of projects with tasks and subtasks, some of a spec with a
    // value of its own, opened twice.
    bool open_twins(Zuvor (&twins)[2], std::string (&paths)[2])
    {
        const QString path = m_home.next_path();
        {
            PlannerTestZuvor made(path);
            Zuvor& z = made.zuvor;
            z.get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
            if (made.status != 0 || error_is_failure(z.define_spec("Job", "$<Code> = init(\"J-0\");\n", true)) ||
                error_is_failure(z.resolve_specs(false)))
                return false;
            const ZQObjectSpec* job = z.find_spec_by_name("Job");
            if (!job)
                return false;
            std::vector<ZuvorEntry*> made_entries;
            for (int i = 0; i < 60; ++i) {
                // Projects of twelve: tasks under the one before, or under one a step further up.
                const int above = i - 1 - (i % 12 > 2 ? i % 3 : 0);
                ZuvorEntry* parent = i % 12 == 0 ? nullptr : made_entries[static_cast<std::size_t>(above)];
                ZuvorEntry* e = z.create_entry(parent, "", i % 4 == 1 ? job->id() : z.default_spec_id());
                if (!e)
                    return false;
                e->set_summary("Entry " + std::to_string(i));
                e->set_text("Details of " + std::to_string(i));
                e->get_due().set_duration(ZQDuration(1800 * (i % 7 + 1)));
                made_entries.push_back(e);
            }
            if (error_is_failure(z.write_session("Fill")) || error_is_failure(z.save(ZQSave::Stamp | ZQSave::Verify)))
                return false;
        }
        const QByteArray text = file_bytes(path.toStdString());
        for (int way = 0; way < 2; ++way) {
            const QString copy = m_home.next_path();
            if (!test_write_file(copy, text))
                return false;
            paths[way] = copy.toStdString();
            twins[way].get_settings().use_fixed_user_values(ZuvorSettings::UserValues());
            twins[way].set_full_spec_passes(way == 1);
            twins[way].set_full_relinks(way == 1);
            if (error_is_failure(twins[way].open(paths[way], ZQOpen::CleanLeftovers, std::string())))
                return false;
        }
        return true;
    }

    // Every entry of the subtree finished, then the entry compacted as the action does.
    [[nodiscard]] static int compact(Zuvor& z, int id)
    {
        ZuvorEntry* entry = z.find_entry(id);
        std::vector<ZuvorEntry*> subtree{entry};
        for (std::size_t i = 0; i < subtree.size(); ++i)
            for (int c = 0; c < subtree[i]->child_count(); ++c)
                subtree.push_back(subtree[i]->get_child(c));
        for (ZuvorEntry* e : subtree)
            e->get_due().set_progress(100.0);
        ZQ_CHECK(z.write_session("Finish"));
        ZuvorActionMgr mgr(z);
        ZuvorActionParam param;
        param.m_selectedId.add_id(id);
        return mgr.execute(ZuvorActionName::Compact, &param, std::string());
    }

    // The entries cut and pasted under the target.
    [[nodiscard]] static int cut_and_paste(Zuvor& z, const std::vector<int>& ids, int target)
    {
        CuttingBoard board(&z);
        ZQIdList cut;
        for (int id : ids)
            cut.add_id(id);
        board.cut(cut);
        ZQPtrArray<ZQDBObject> pasted;
        ZQDBObject* under = z.find_object(target);
        // Under the member the target's spec offers them, as the window pastes.
        const std::vector<ZQDBChildChoice> choices = board.paste_choices(under);
        if (choices.empty())
            return ZQErrC_Error;
        return board.paste(under, pasted, choices.front().m_memberTag);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.set_up("tst_partialspecs"));
        m_clock.emplace(1710061200LL); // 2024-03-10 09:00:00 UTC
        QCOMPARE(ZQParam::instance()->set_system("Hostname", "planner-host"), ZQErrC_ok);
    }
    void cleanupTestCase() { m_clock.reset(); }

    void partial_specs_match_the_whole_pass_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 3") << 3u;
        QTest::newRow("seed 11") << 11u;
        QTest::newRow("seed 29") << 29u;
    }
    void partial_specs_match_the_whole_pass()
    {
        QFETCH(unsigned, seed);
        Zuvor twins[2];
        std::string paths[2];
        QVERIFY(open_twins(twins, paths));
        Zuvor& quick = twins[0];
        Zuvor& whole = twins[1];
        std::mt19937 random(seed);
        int few = 0, steps = 0, folded = 0, moved = 0;
        for (int n = 0; n < 24; ++n) {
            const std::vector<int> ids = live_entry_ids(quick);
            QVERIFY(ids.size() > 6);
            const std::string label = "step " + std::to_string(n);
            if (random() % 2 == 0) {
                // A finished entry, often one with children, folded.
                int id = ids[random() % ids.size()];
                for (int tries = 0; tries < 8 && quick.find_entry(id)->child_count() == 0; ++tries)
                    id = ids[random() % ids.size()];
                folded += quick.find_entry(id)->child_count() > 0 ? 1 : 0;
                for (Zuvor* z : {&quick, &whole})
                    QVERIFY2(!error_is_failure(compact(*z, id)), label.c_str());
            } else {
                // A few entries, none above the target, moved under it.
                const int target = ids[random() % ids.size()];
                std::vector<int> picked;
                for (int k = 0; k < 4; ++k) {
                    const int id = ids[random() % ids.size()];
                    if (id != target && !quick.is_descendant(target, id) &&
                        std::find(picked.begin(), picked.end(), id) == picked.end())
                        picked.push_back(id);
                }
                if (picked.empty())
                    continue;
                moved += static_cast<int>(picked.size());
                for (Zuvor* z : {&quick, &whole})
                    QVERIFY2(!error_is_failure(cut_and_paste(*z, picked, target)), label.c_str());
            }
            ++steps;
            few += quick.specs_reached() < quick.object_count() / 2 ? 1 : 0;
            QCOMPARE(whole.specs_reached(), whole.object_count());
            const std::string objects = objects_text(quick);
            QVERIFY2(objects == objects_text(whole), label.c_str());
            QVERIFY2(container_text(quick) == container_text(whole), label.c_str());
            QVERIFY2(complete_text(quick) == complete_text(whole), label.c_str());
            QCOMPARE(quick.undo_label(), whole.undo_label());
        }
        QVERIFY(folded > 0);
        QVERIFY(moved > 0);
        QVERIFY2(few > steps / 2, (std::to_string(few) + " of " + std::to_string(steps)).c_str());
        // Undone and redone, the two still agree.
        for (Zuvor* z : {&quick, &whole}) {
            QCOMPARE(z->undo(), ZQErrC_ok);
            QCOMPARE(z->redo(), ZQErrC_ok);
        }
        QCOMPARE(objects_text(quick), objects_text(whole));
        for (Zuvor* z : {&quick, &whole})
            QCOMPARE(z->save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
        QCOMPARE(file_bytes(paths[0]), file_bytes(paths[1]));
    }
};

QTEST_GUILESS_MAIN(TestPartialSpecs)
#include "tst_partialspecs.moc"
