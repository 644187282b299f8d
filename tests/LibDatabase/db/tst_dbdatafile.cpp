// The data file's text on its own: what one database writes, another reads
// back to the same text; a read limited to some ids keeps only those objects
// and the database's own record; the text in kept pieces joins to the same
// bytes after a change; a text that does not match its closing record is refused.
#include "tests/LibDatabase/db/StepBudgetClock.h"
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQDBCompleteText.h"
#include "LibDatabase/db/ZQDBDataFile.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {
// A database with n nodes, the second half under the first node.
void fill(TestTreeDB& db, int n)
{
    QCOMPARE(db.open(std::string(), ZQFlags<ZQOpen>(), std::string()), ZQErrC_ok);
    int first = -1;
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<ZQDBObject> node(new TestNode);
        ZQDBObject* parent = i >= n / 2 && first >= 0 ? db.find_object(first) : static_cast<ZQDBObject*>(&db);
        ZQDBObject* raw = node.get();
        QCOMPARE(db.add_object(node, parent, "CH", "Item", -1, std::string()), ZQErrC_ok);
        if (i == 0)
            first = raw->id();
    }
}

std::vector<int> node_ids(const ZQDatabase& db)
{
    std::vector<int> ids;
    for (int i = 1; i < db.object_count(); ++i)
        if (dynamic_cast<TestNode*>(db.object_at(i)))
            ids.push_back(db.object_at(i)->id());
    return ids;
}
} // namespace

class TestDBDataFile : public QObject
{
    Q_OBJECT
    TestHome m_home;

private slots:
    void initTestCase() { QVERIFY(test_install_settings_store("tst_dbdatafile")); }

    void round_trip_and_partial_read()
    {
        TestTreeDB source("Test", "CH");
        fill(source, 30);
        std::string text;
        QCOMPARE(source.write_complete(text, 1), ZQErrC_ok);

        // Read whole by another database: the same text comes out.
        TestTreeDB whole("Test", "CH");
        {
            ZQDBDataFile file(whole);
            std::istringstream in(text);
            QCOMPARE(file.read_blocks(in, ZQFlags<ZQReadFrom>(), nullptr), ZQErrC_ok);
            QVERIFY(!file.last_closing().empty());
        }
        QCOMPARE(node_ids(whole), node_ids(source));
        std::string again;
        QCOMPARE(whole.write_complete(again, 1), ZQErrC_ok);
        QCOMPARE(again, text);

        // Limited to two ids, one of them a child: only those two, and the
        // database's own record (its next id) all the same.
        const std::vector<int> all = node_ids(source);
        const std::vector<int> wanted{all[3], all[20]};
        TestTreeDB part("Test", "CH");
        ZQDBDataFile file(part);
        file.set_only_ids(&wanted);
        std::istringstream in(text);
        QCOMPARE(file.read_blocks(in, ZQFlags<ZQReadFrom>(), nullptr), ZQErrC_ok);
        QCOMPARE(node_ids(part), wanted);
        QCOMPARE(part.unique_id(), source.unique_id());
    }

    // The pieces for another thread join to the complete text, also after a
    // change of one object (its piece written again, the others kept).
    void kept_pieces_join_to_the_text()
    {
        TestTreeDB db("Test", "CH");
        fill(db, 40);
        ZQDBCompleteText pieces;
        std::string joined;
        std::string text;
        QCOMPARE(db.write_complete_blocks(pieces, 2), ZQErrC_ok);
        QCOMPARE(pieces.join(joined), ZQErrC_ok);
        QCOMPARE(db.write_complete(text, 1), ZQErrC_ok);
        QCOMPARE(joined, text);
        const std::shared_ptr<const std::string> kept = pieces.blocks.back();
        ZQDBObject* changed = db.find_object(node_ids(db)[25]);
        QVERIFY(changed && changed != db.find_object(node_ids(db).back()));
        changed->mark_modified(ZQ_HERE, true);
        QCOMPARE(db.write_complete_blocks(pieces, 3), ZQErrC_ok);
        QCOMPARE(pieces.join(joined), ZQErrC_ok);
        QCOMPARE(db.write_complete(text, 1), ZQErrC_ok);
        QCOMPARE(joined, text);
        QVERIFY(pieces.blocks.back() == kept);
    }

    // A variable read in without a stamp into an object that held none, or
    // into one whose variables were refreshed before: the object's block is
    // written again, and the text in blocks joins to the complete text.
    void unstamped_variables_write_the_block_again_data()
    {
        QTest::addColumn<bool>("refreshed");
        QTest::newRow("no variable before") << false;
        QTest::newRow("variables refreshed before") << true;
    }
    void unstamped_variables_write_the_block_again()
    {
        QFETCH(bool, refreshed);
        TestTreeDB db("Test", "CH");
        // Enough objects for the digests to go on more than one thread.
        fill(db, 1200);
        const std::vector<int> ids = node_ids(db);
        if (refreshed) {
            for (std::size_t i = 0; i < ids.size(); i += 2)
                QCOMPARE(db.find_object(ids[i])->set_variable("Note", "n"), ZQErrC_ok);
            QCOMPARE(db.recalculate_variables(-1, false), ZQErrC_ok);
        }
        ZQDBCompleteText pieces;
        std::string joined;
        std::string text;
        QCOMPARE(db.write_complete_blocks(pieces, 2), ZQErrC_ok);
        // Leaves, with and without a variable before.
        for (const std::size_t k : {std::size_t(1001), std::size_t(1100)}) {
            ZQDBObject* o = db.find_object(ids[k]);
            QVERIFY(o && o->child_count() == 0);
            QCOMPARE(o->read_variable_line("Late#1 l" + std::to_string(k)), ZQErrC_ok);
        }
        QCOMPARE(db.write_complete_blocks(pieces, 2), ZQErrC_ok);
        QCOMPARE(pieces.join(joined), ZQErrC_ok);
        QCOMPARE(db.write_complete(text, 1), ZQErrC_ok);
        QVERIFY(text.find("Late#1 l1001") != std::string::npos);
        QVERIFY(text.find("Late#1 l1100") != std::string::npos);
        QCOMPARE(joined, text);
    }

    // Blocks written ahead a few at a time are those the complete text
    // takes; one changed after it had its block written is written again.
    // With a time limit each part ends once the budget's clock says it is
    // late, after its first batch, and the next goes on from there, round
    // the list: the parts cover every block, also one changed between two
    // parts before or after where the first one ended.
    void blocks_written_ahead_join_to_the_text_data()
    {
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("most");
        QTest::addColumn<double>("ms");
        QTest::addColumn<int>("changedBetween");
        QTest::newRow("seven a part") << 40 << 7 << 0.0 << -1;
        QTest::newRow("in time") << 2400 << 100000 << 2.0 << -1;
        QTest::newRow("in time, a block the first part wrote changed") << 2400 << 100000 << 2.0 << 3;
        QTest::newRow("in time, a block after it changed") << 2400 << 100000 << 2.0 << 1500;
    }
    void blocks_written_ahead_join_to_the_text()
    {
        QFETCH(int, nodes);
        QFETCH(int, most);
        QFETCH(double, ms);
        QFETCH(int, changedBetween);
        TestTreeDB db("Test", "CH");
        fill(db, nodes);
        const std::vector<int> ids = node_ids(db);
        int parts = 0;
        bool more = true;
        {
            // A millisecond a reading of the clock.
            std::optional<StepBudgetClock> clock;
            if (ms > 0)
                clock.emplace(1.0);
            while (more && parts < 100) {
                QCOMPARE(db.write_blocks_ahead(most, more, ms), ZQErrC_ok);
                if (++parts == 1 && changedBetween >= 0)
                    db.find_object(ids[static_cast<std::size_t>(changedBetween)])->mark_modified(ZQ_HERE, true);
            }
        }
        QVERIFY(!more);
        QVERIFY2(parts >= 3, qPrintable(QString::number(parts)));
        ZQDBObject* changed = db.find_object(ids[25]);
        QVERIFY(changed);
        changed->mark_modified(ZQ_HERE, true);
        // The kept blocks serve the text: what is left to write fits one part.
        QCOMPARE(db.write_blocks_ahead(1, more), ZQErrC_ok);
        QVERIFY(!more);
        ZQDBCompleteText pieces;
        std::string joined;
        std::string text;
        QCOMPARE(db.write_complete_blocks(pieces, 2), ZQErrC_ok);
        QCOMPARE(pieces.join(joined), ZQErrC_ok);
        QCOMPARE(db.write_complete(text, 1), ZQErrC_ok);
        QCOMPARE(joined, text);
        QCOMPARE(db.write_blocks_ahead(0, more), ZQErrC_ok);
        QVERIFY(!more);
    }

    // Seeded changes between texts, stamped and not (a variable's value read
    // in without a stamp, a block forgotten), with blocks written ahead in
    // parts of random sizes between them: every text in blocks joins to the
    // complete text, and a block of an object left alone is the one kept.
    void blocks_follow_seeded_changes_data()
    {
        QTest::addColumn<unsigned>("seed");
        for (unsigned seed : {5u, 17u, 2024u})
            QTest::newRow(qPrintable(QString("seed %1").arg(seed))) << seed;
    }
    void blocks_follow_seeded_changes()
    {
        QFETCH(unsigned, seed);
        TestTreeDB db("Test", "CH");
        // Enough objects for the digests to go on more than one thread.
        fill(db, 1200);
        const std::vector<int> ids = node_ids(db);
        for (std::size_t i = 0; i < ids.size(); i += 3)
            QCOMPARE(db.find_object(ids[i])->set_variable("Note", "n" + std::to_string(i)), ZQErrC_ok);
        QCOMPARE(db.recalculate_variables(-1, false), ZQErrC_ok);
        std::mt19937 random(seed);
        const auto any = [&random](std::size_t n) {
            return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
        };
        ZQDBCompleteText pieces;
        std::string joined;
        std::string text;
        int unstamped = 0;
        for (int round = 0; round < 30; ++round) {
            std::vector<std::shared_ptr<const std::string>> before = pieces.blocks;
            std::set<int> touched;
            const int changes = static_cast<int>(any(6));
            for (int c = 0; c < changes; ++c) {
                const int kind = static_cast<int>(any(3));
                // A value changes in an object that holds variables.
                const std::size_t k = kind == 1 ? 3 * any(ids.size() / 3) : any(ids.size());
                ZQDBObject* o = db.find_object(ids[k]);
                QVERIFY(o);
                touched.insert(ids[k]);
                switch (kind) {
                case 0:
                    o->mark_modified(ZQ_HERE, true);
                    break;
                case 1:
                    QCOMPARE(o->read_variable_line("Note#1 r" + std::to_string(round)), ZQErrC_ok);
                    ++unstamped;
                    break;
                default:
                    db.forget_written_block(o->id());
                    break;
                }
            }
            for (std::size_t ahead = any(3); ahead > 0; --ahead) {
                bool more = false;
                QCOMPARE(db.write_blocks_ahead(static_cast<int>(any(400)), more), ZQErrC_ok);
            }
            QCOMPARE(db.write_complete_blocks(pieces, 2), ZQErrC_ok);
            QCOMPARE(pieces.join(joined), ZQErrC_ok);
            QCOMPARE(db.write_complete(text, 1), ZQErrC_ok);
            QVERIFY2(joined == text, qPrintable(QString("round %1").arg(round)));
            if (before.size() != pieces.blocks.size())
                continue;
            // A parent is written every time.
            QStringList written;
            for (std::size_t b = 0; b < before.size(); ++b)
                if (const ZQDBObject* o = db.object_at(int(b) + 1))
                    if (!touched.count(o->id()) && before[b] != pieces.blocks[b] && o->child_count() == 0)
                        written << QString::number(o->id());
            QVERIFY2(written.isEmpty(), qPrintable(QString("round %1: %2").arg(round).arg(written.join(' '))));
        }
        QVERIFY(unstamped > 5);
    }

    // One byte changed inside a block, or the text cut before its closing
    // record: the read is refused as a damaged file.
    void damaged_text_is_refused_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("byte changed") << false;
        QTest::newRow("cut short") << true;
    }
    void damaged_text_is_refused()
    {
        QFETCH(bool, cut);
        TestTreeDB source("Test", "CH");
        fill(source, 5);
        std::string text;
        QCOMPARE(source.write_complete(text, 1), ZQErrC_ok);
        const std::size_t closing = text.rfind(ZQDatabase::ClosingKey);
        QVERIFY(closing != std::string::npos);
        if (cut) {
            text.resize(closing - 1);
        } else {
            const std::size_t at = text.find("TestNode");
            QVERIFY(at != std::string::npos);
            text[at] = 'B';
        }
        TestTreeDB reader("Test", "CH");
        ZQDBDataFile file(reader);
        std::istringstream in(text);
        int status = ZQErrC_ok;
        try {
            status = file.read_blocks(in, ZQFlags<ZQReadFrom>(), nullptr);
        } catch (const ZQErrDetails& caught) {
            status = caught.full_code();
        }
        QCOMPARE(status % 100000, ZQErrC_CorruptDatabase);
        ZQError::instance()->clear();
    }
};

QTEST_GUILESS_MAIN(TestDBDataFile)

#include "tst_dbdatafile.moc"
