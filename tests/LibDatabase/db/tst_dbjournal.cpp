/*
 * Checks the journal of transactions by setting what it holds in memory against what its file
 * holds. Most tests take a fresh path, act on a ZQDBIndex or feed it text built by record() and
 * save_record(), then flatten the result with states() into one string to compare. The state
 * numbers run through all of it: 0 is done, 1 is undone, 2 is undone and then discarded by a later
 * commit. The last tests go through ZQDatabase instead, to see that session writes and journal
 * entries go together. The tests share one temporary home, but each path lies in a numbered folder
 * of its own.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCode.h"

#include <QtTest/QtTest>
#include <memory>
#include <sstream>

using namespace ZQTarvel;

namespace {

// One journal record as the file holds it: tag line, class line, three values and a closing brace.
// The brace matters, since a record without it is dropped by a read. For example, record(3, 1,
// "Move") is the undone transaction 3.
std::string record(int id, int state, const std::string& op)
{
    return "@T:\n{ZQDBTransaction\n!id!" + std::to_string(id) + "\n!st!" + std::to_string(state) + "\n!op!" + op +
           "\n}\n";
}

// The number is a position, not an id: it counts the transactions known at the save, so 2 means
// that ids 0 and 1 came before it.
std::string save_record(int lastSave)
{
    return "@I:\n{ZQDBIndex\n!lastSave!" + std::to_string(lastSave) + "\n}\n";
}

// "id:state:name" of every transaction, joined by "|".
std::string states(const ZQDBIndex& journal)
{
    // An entry is never empty text, even for a placeholder without a name ("1:0:"), so testing the
    // text for emptiness is enough to place the separators.
    std::string text;
    for (int i = 0; i < journal.count(); ++i) {
        const ZQDBTransaction* t = journal.transaction_at(i);
        if (!text.empty())
            text += "|";
        text += std::to_string(t->id()) + ":" + std::to_string(t->status()) + ":" + t->operation();
    }
    return text;
}

} // namespace

class TestDBJournal : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    int m_fileNo = 0;

    std::string fresh_path(const char* stem)
    {
        // The counter gives each call its own folder, such as j1/read.zqdbindex and then
        // j2/read.zqdbindex, so rows that use the same stem never read each other's records.
        return m_home->path(QString("j%1/%2.zqdbindex").arg(++m_fileNo).arg(stem)).toStdString();
    }

private slots:
    void initTestCase()
    {
        // The paths of the later tests come from this home. A failure here keeps QtTest from
        // running them at all.
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbjournal"));
    }

    void reading_data()
    {
        // The expected text has the form that states() gives, and lastSave is -1 where the file
        // has no save record.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("lastSave");
        // The second record of id 1 changes the entry in place: three transaction records give two
        // entries, and the save position 2 stays.
        QTest::newRow("states and a save") << qs(record(0, 0, "Add note") + record(1, 0, "Paste objects") +
                                                 save_record(2) + record(1, 1, "Paste objects"))
                                           << "0:0:Add note|1:1:Paste objects" << 2;
        // An id is also the index in the journal, so the jump from 0 to 3 has to be filled with
        // entries 1 and 2, which count as done and have no name.
        QTest::newRow("gap filled with done placeholders")
            << qs(record(0, 0, "Add note") + record(3, 1, "Move")) << "0:0:Add note|1:0:|2:0:|3:1:Move" << -1;
        QTest::newRow("last record of an id wins")
            << qs(record(0, 0, "A") + record(1, 0, "B") + record(1, 1, "B") + record(1, 0, "B")) << "0:0:A|1:0:B"
            << -1;
        QTest::newRow("last save record wins")
            << qs(record(0, 0, "A") + save_record(1) + record(1, 0, "B") + save_record(2)) << "0:0:A|1:0:B" << 2;
        // The tag decides, not the class: the block under @X holds a well-formed transaction 5 and
        // still adds nothing. Had it been read, placeholders up to id 5 would show in the result.
        QTest::newRow("other tags and values passed over")
            << qs("!Stray!1\n@X:\n{ZQDBTransaction\n!id!5\n}\n" + record(0, 2, "Gone")) << "0:2:Gone" << -1;
        QTest::newRow("empty file") << QString() << "" << -1;
        QTest::newRow("record cut off by a crash")
            << qs(record(0, 0, "A") + "@T:\n{ZQDBTransaction\n!id!1\n!st!0\n!op!B") << "0:0:A" << -1;
        QTest::newRow("line ends of another system")
            << qs(record(0, 0, "A")).replace("\n", "\r\n") << "0:0:A" << -1;
    }
    void reading()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        QFETCH(int, lastSave);
        const std::string path = fresh_path("read");
        QVERIFY(test_write_file(qs(path), file.toUtf8()));
        // The transaction is recorded before the file name is set, so it stays in memory and does
        // not reach the prepared file. The read must then replace it, even when the file is empty.
        ZQDBIndex journal;
        std::string label;
        QCOMPARE(journal.record_transaction("Replaced by the read", label, 0), ZQErrC_ok);
        journal.set_file_name(path);
        QCOMPARE(journal.read(), ZQErrC_ok);
        QCOMPARE(qs(states(journal)), expected);
        QCOMPARE(journal.last_save(), lastSave);
        // What follows a read is appended after whole records only.
        QCOMPARE(journal.undo_one(), ZQErrC_ok);
        // A second reader shows where the undo record went. After the cut-off record, memory holds
        // "0:1:A"; an undo appended behind the torn text would be lost in it, and this journal
        // would still read "0:0:A".
        ZQDBIndex again;
        again.set_file_name(path);
        QCOMPARE(again.read(), ZQErrC_ok);
        QCOMPARE(qs(states(again)), qs(states(journal)));
    }

    void damaged_files_data()
    {
        // A record whose tag and class disagree, or whose class is unknown, makes the read throw.
        // The entries read before it stay in memory, which is what readSoFar holds.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("readSoFar");
        QTest::newRow("save record as a transaction")
            << qs(record(0, 0, "A") + "@T:\n{ZQDBIndex\n!lastSave!1\n}\n") << "Could not cast to a ZQDBTransaction."
            << "0:0:A";
        QTest::newRow("transaction as a save record")
            << qs(record(0, 0, "A") + "@I:\n{ZQDBTransaction\n!id!0\n}\n") << "Could not cast to a ZQDBIndex."
            << "0:0:A";
        QTest::newRow("unknown class") << qs("@T:\n{NoSuchClass\n}\n") << "NoSuchClass" << "";
    }
    void damaged_files()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(QString, readSoFar);
        const std::string path = fresh_path("damaged");
        QVERIFY(test_write_file(qs(path), file.toUtf8()));
        ZQDBIndex journal;
        journal.set_file_name(path);
        // The capture has to exist before the read, because the message is looked for in the text
        // reported while it is alive.
        ZQErrorCapture capture;
        const int caught =
            zq_caught_code([&] { (void)journal.read(); }); // the report it throws is what the test looks at
        QCOMPARE(error_severity(caught), ZQSevInternal);
        QVERIFY2(capture.text().find(message.toStdString()) != std::string::npos, capture.text().c_str());
        QCOMPARE(qs(states(journal)), readSoFar);
    }

    // Recording makes the file, so it has to be removed afterwards to get a named journal without
    // one. Reading then succeeds and leaves memory alone, unlike the read of an empty file, which
    // clears it.
    void missing_file_keeps_memory()
    {
        ZQDBIndex journal;
        journal.set_file_name(fresh_path("missing"));
        std::string label;
        QCOMPARE(journal.record_transaction("Add note", label, 0), ZQErrC_ok);
        QFile::remove(qs(journal.file_name()));
        QCOMPARE(journal.read(), ZQErrC_ok);
        QCOMPARE(qs(states(journal)), QString("0:0:Add note"));
    }

    // Without a file name the same calls succeed and work on memory only. The save position is 2
    // although transaction 1 is undone, because the position counts undone transactions too.
    void memory_only_journal()
    {
        ZQDBIndex journal;
        std::string label;
        QCOMPARE(journal.record_transaction("Add note", label, 0), ZQErrC_ok);
        QCOMPARE(journal.record_transaction("Paste objects", label, 0), ZQErrC_ok);
        QCOMPARE(journal.undo_one(), ZQErrC_ok);
        QCOMPARE(journal.mark_saved(), ZQErrC_ok);
        QCOMPARE(journal.append_save_record(), ZQErrC_ok);
        QCOMPARE(journal.read(), ZQErrC_ok);
        QCOMPARE(qs(states(journal)), QString("0:0:Add note|1:1:Paste objects"));
        QCOMPARE(journal.last_save(), 2);
    }

    // Two commits, undo, undo, redo, then a commit: every step is in memory
    // and appended to the file, and the file reads back as memory stands.
    void undo_redo_and_discard()
    {
        const std::string path = fresh_path("steps");
        ZQDBIndex journal;
        journal.set_file_name(path);
        QVERIFY(!journal.has_done());
        QVERIFY(journal.undo_label().empty());
        std::string label;
        // The label comes back as id and name joined by a colon, and the last argument is what
        // file_version() answers afterwards.
        QCOMPARE(journal.record_transaction("Add note", label, 7), ZQErrC_ok);
        QCOMPARE(qs(label), QString("0:Add note"));
        QCOMPARE(journal.file_version(), 7);
        QCOMPARE(journal.record_transaction("Paste objects", label, 7), ZQErrC_ok);
        QCOMPARE(qs(label), QString("1:Paste objects"));
        QCOMPARE(qs(journal.undo_label()), QString("Paste objects"));

        // Undo goes from the newest done transaction down (1, then 0), while redo takes the oldest
        // undone one first, so the next redo is "Add note" and not "Paste objects".
        QCOMPARE(journal.undo_one(), ZQErrC_ok);
        QCOMPARE(journal.undo_one(), ZQErrC_ok);
        QVERIFY(!journal.has_done());
        QVERIFY(journal.has_undone());
        QCOMPARE(journal.undo_one(), ZQErrC_ok); // nothing left: no change, no record
        QCOMPARE(qs(journal.redo_label()), QString("Add note"));
        QCOMPARE(journal.redo_one(), ZQErrC_ok);
        QCOMPARE(qs(states(journal)), QString("0:0:Add note|1:1:Paste objects"));
        QCOMPARE(qs(journal.undo_label()), QString("Add note"));
        QCOMPARE(qs(journal.redo_label()), QString("Paste objects"));

        // A commit while transaction 1 is undone discards it: its state goes from 1 to 2 and its
        // id is not used again, so "Move" becomes 2.
        QCOMPARE(journal.record_transaction("Move", label, 7), ZQErrC_ok);
        QCOMPARE(qs(states(journal)), QString("0:0:Add note|1:2:Paste objects|2:0:Move"));
        QVERIFY(!journal.has_undone());
        QVERIFY(journal.redo_label().empty());
        QCOMPARE(journal.redo_one(), ZQErrC_ok);
        QCOMPARE(journal.state_at(1), 2);
        // An index outside the journal, here -1 and 3 with three entries, answers 0, the same as a
        // done transaction.
        QCOMPARE(journal.state_at(-1), 0);
        QCOMPARE(journal.state_at(3), 0);

        const QByteArray file = test_read_file(qs(path));
        // Two records, two undos, one redo, the third record and the discard.
        QCOMPARE(file.count("@T:\n"), 7);
        QVERIFY(file.endsWith("@T:\n{ZQDBTransaction\n!id!1\n!st!2\n!op!Paste objects\n}\n"));
        ZQDBIndex back;
        back.set_file_name(path);
        QCOMPARE(back.read(), ZQErrC_ok);
        QCOMPARE(qs(states(back)), qs(states(journal)));
    }

    void save_records()
    {
        const std::string path = fresh_path("saves");
        ZQDBIndex journal;
        journal.set_file_name(path);
        // A save record makes a missing folder, as a transaction record does:
        // a save without its marker would be replayed over at a recovery.
        QCOMPARE(journal.mark_saved(), ZQErrC_ok);
        // Position 0 is a save before any transaction and differs from -1, which means that no
        // save is known.
        QCOMPARE(journal.last_save(), 0);
        QVERIFY(test_read_file(qs(path)).endsWith("@I:\n{ZQDBIndex\n!lastSave!0\n}\n"));
        std::string label;
        QCOMPARE(journal.record_transaction("Add note", label, 0), ZQErrC_ok);
        QCOMPARE(journal.mark_saved(), ZQErrC_ok);
        QCOMPARE(journal.last_save(), 1);
        QVERIFY(test_read_file(qs(path)).endsWith("@I:\n{ZQDBIndex\n!lastSave!1\n}\n"));
        QVERIFY(journal.in_saved_file(0));
        QVERIFY(!journal.in_saved_file(1));
    }

    // What the saved file holds: the transactions that were done at the save.
    void saved_file_contents_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("inSavedFile");
        QTest::newRow("no save") << qs(record(0, 0, "A")) << "0";
        QTest::newRow("saved, then one more") << qs(record(0, 0, "A") + save_record(1) + record(1, 0, "B")) << "10";
        // What counts is the state at the save: B was undone then, so it is not in the saved file
        // although its redo makes it done now.
        QTest::newRow("undone at the save, redone after")
            << qs(record(0, 0, "A") + record(1, 0, "B") + record(1, 1, "B") + save_record(2) + record(1, 0, "B"))
            << "10";
        // The save record comes before any transaction record, so no states are known for it. Both
        // ids below position 2 then count as saved, even id 1, which has no entry.
        QTest::newRow("journal that knows only the position") << qs(save_record(2) + record(0, 0, "A")) << "11";
    }
    void saved_file_contents()
    {
        QFETCH(QString, file);
        QFETCH(QString, inSavedFile);
        const std::string path = fresh_path("saved");
        QVERIFY(test_write_file(qs(path), file.toUtf8()));
        ZQDBIndex journal;
        journal.set_file_name(path);
        QCOMPARE(journal.read(), ZQErrC_ok);
        QString got;
        for (int i = 0; i < inSavedFile.size(); ++i)
            got += journal.in_saved_file(i) ? "1" : "0";
        QCOMPARE(got, inSavedFile);
    }

    void copies_and_reset()
    {
        ZQDBIndex journal;
        journal.set_file_name(fresh_path("copy"));
        std::string label;
        QCOMPARE(journal.record_transaction("A", label, 3), ZQErrC_ok);
        QCOMPARE(journal.mark_saved(), ZQErrC_ok);
        // A copy takes the name, the entries and the save position, but its file version starts at
        // 0 instead of 3. The entries are objects of its own, not shared pointers.
        ZQDBIndex copy(journal);
        QCOMPARE(qs(copy.file_name()), qs(journal.file_name()));
        QCOMPARE(qs(states(copy)), QString("0:0:A"));
        QCOMPARE(copy.last_save(), 1);
        QCOMPARE(copy.file_version(), 0);
        QVERIFY(copy.transaction_at(0) != journal.transaction_at(0));

        // clear() empties the journal but keeps its file name, so it can go on with the same file;
        // reset(true) drops the name as well.
        QCOMPARE(journal.clear(), ZQErrC_ok);
        QCOMPARE(journal.count(), 0);
        QCOMPARE(journal.last_save(), -1);
        QVERIFY(!journal.file_name().empty());
        journal.reset(true);
        QVERIFY(journal.file_name().empty());
        QCOMPARE(journal.file_version(), 0);
    }

    void held_records_wait()
    {
        const std::string path = fresh_path("held");
        ZQDBIndex journal;
        journal.set_file_name(path);
        // While records are held, the file is not even made. The release writes what was gathered,
        // and later records such as the undo go straight to the file.
        journal.hold_records();
        std::string label;
        QCOMPARE(journal.record_transaction("A", label, 0), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(path)));
        QCOMPARE(journal.release_records(), ZQErrC_ok);
        QCOMPARE(test_read_file(qs(path)), QByteArray(record(0, 0, "A").c_str()));
        QCOMPARE(journal.undo_one(), ZQErrC_ok);
        QCOMPARE(test_read_file(qs(path)).count("@T:\n"), 2);
    }

    // The transaction part of a session write: the label goes to the session
    // text (cut to 511 characters), the whole name to the journal.
    void transaction_entry_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("since");
        QTest::addColumn<QString>("entry");
        QTest::newRow("named") << "Add note" << 5 << "!Transaction!0:Add note";
        QTest::newRow("no name") << "" << 5 << "";
        QTest::newRow("complete file") << "Add note" << 0 << "";
        // The limit of 511 covers the id and colon too: "0:" takes two characters, which leaves
        // 509 of the 600.
        QTest::newRow("long name") << QString(600, 'x') << 5 << "!Transaction!0:" + QString(509, 'x');
    }
    void transaction_entry()
    {
        QFETCH(QString, operation);
        QFETCH(int, since);
        QFETCH(QString, entry);
        ZQDatabase db;
        std::ostringstream out;
        // A session text with a named operation carries the entry. With no name, or with since at
        // 0 for a complete file, there is neither a line in the text nor a transaction in the
        // journal.
        QCOMPARE(db.write_file(out, since, false, operation.toStdString()), ZQErrC_ok);
        std::istringstream lines(out.str());
        QString found;
        for (std::string l; std::getline(lines, l);)
            if (l.compare(0, 13, "!Transaction!") == 0)
                found = qs(l);
        QCOMPARE(found, entry);
        QCOMPARE(db.journal().count(), entry.isEmpty() ? 0 : 1);
        if (!entry.isEmpty())
            QCOMPARE(qs(db.journal().transaction_at(0)->operation()), operation);
    }

    // Setting the database's file name is enough to name the journal; nothing is opened here.
    void journal_named_with_the_file()
    {
        ZQDatabase db;
        db.set_file_name("/data/plans/zuvor.zqd");
        QCOMPARE(qs(db.journal().file_name()), qs(db.index_file()));
        QCOMPARE(qs(db.index_file()), qs(zq_working_stem("/data/plans/zuvor.zqd") + ".zqdbindex"));
        QVERIFY(db.index_file().find("/zuvor.zqd-") != std::string::npos);
    }

    void commit_needs_a_file()
    {
        ZQDatabase db;
        db.set_file_name(m_home->path("none/plan.zqd").toStdString());
        ZQErrorCapture capture;
        // A name alone does not make a database ready for commits. The refusal is thrown, and it
        // comes before the journal takes the transaction, so the count stays 0.
        const int caught = zq_caught_code([&] { (void)db.write_session("Add note"); });
        // The caught value carries more than the error number, which is found in its last five
        // decimal digits.
        QCOMPARE(caught % 100000, ZQErrC_DatabaseNotLoaded);
        QVERIFY(capture.text().find("Database file " + db.file_name() + " not loaded.") != std::string::npos);
        QCOMPARE(db.journal().count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDBJournal)
#include "tst_dbjournal.moc"
