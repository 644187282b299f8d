/*
 * Plays several hosts in one process and checks how their data files come together through copies
 * in a shared folder. become() switches the host name, a save with the Stamp flag pushes the file
 * into the folder as host@name, and sync() on another host's database then takes that copy in. The
 * tests read the outcome from sync_result(): 1 when nothing was taken, 2 when the copy replaced
 * the database, 3 when the two were merged. Host name, cloud service, log and clock are shared by
 * all databases of the process, so a test has to call become() before it saves or syncs for a
 * host.
 */
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibComms/cloud/ZQCloudService.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBObjectLink.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// Base of the test clock. Each test starts at its own offset from here, so times from one test
// stay apart from those of the next.
const std::int64_t StartSeconds = 1800000000;

const char* const Copy = "plan.zqd";

// Looks at the first link alone. Null and an object without links both give -2, which no expected
// id equals, so a lost object shows up as a failed comparison and not as a crash.
int link_target(const ZQDBObject* o)
{
    return o && !o->links().empty() ? o->links().front().m_id.m_id : -2;
}

// The object that was created at the time, wherever it lives now.
ZQDBObject* created_at(const ZQDatabase& db, const ZQDate& created)
{
    // A merge may give an object a new id, but its creation time stays, so this finds it again. It
    // relies on add_object() giving each object a second of its own; with equal times the first in
    // list order would win.
    for (int i = 0; i < db.object_count(); ++i)
        if (ZQDBObject* o = db.object_at(i))
            if (o->create_time() == created)
                return o;
    return nullptr;
}

// Returns the whole log as one text, so the tests search it for the reason behind a replace or a
// merge, which sync_result() does not tell.
std::string cloud_log() { return ZQLog::instance()->read(ZQDatabase::CloudLog); }

int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// QtTest runs initTestCase() once, then init() before each test function and again before each
// data row, so every row gets a new share and a new file number.
class TestDBSync : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;
    // Counts from StartSeconds, while advance() counts from the present time. Both need the clock
    // that initTestCase() puts in place.
    void set_seconds(std::int64_t seconds) { m_clock->set(StartSeconds + seconds); }
    void advance(std::int64_t seconds) { m_clock->advance_seconds(seconds); }

    // A plain stored object under the database, with a reference to another when given.
    ZQDBObject* add_object(ZQDatabase& db, int refersTo = -1)
    {
        // One second per object keeps creation times distinct, across hosts as well, because they
        // all read this clock.
        advance(1);
        ZQDBObject* o = new ZQDBObject;
        o->set_id(db.next_unique_id(), date_now(), true);
        o->attach(&db, "", "", &db);
        // Ids from 0 up make a link; the default of -1 leaves the object without any.
        if (refersTo >= 0)
            o->add_link(refersTo, "ref");
        // QCOMPARE and QVERIFY leave the function with a bare return, so they cannot be used where
        // a value must be returned.
        ZQ_EXPECT_OK(db.enter_object(o));
        o->mark_modified(ZQ_HERE, true);
        return o;
    }

    // The home lasts for the whole run, while the share is replaced before each test.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<QTemporaryDir> m_share;
    int m_fileNo = 0;

    // Each host's data file has a name of its own: working files go by the name.
    std::string host_path(const std::string& host)
    {
        return m_home->path(QString("files%1/%2%1.zqd").arg(m_fileNo).arg(qs(host))).toStdString();
    }

    // This machine is now the host: the cloud service reads the shared folder afresh.
    void become(const std::string& host)
    {
        QCOMPARE(ZQParam::instance()->set_system("Hostname", host), ZQErrC_ok);
        // Open databases are not touched: alpha and beta stay in memory side by side, and what
        // changes is the host in whose name the next save or sync is done. The name is set before
        // the reset so that the service starts again under the new one.
        ZQLocalService::instance()->reset();
    }

    // A new data file of the host with one shared-folder link.
    std::unique_ptr<ZQDatabase> open_host(const std::string& host)
    {
        // The new host stays current on return, so a test that opens beta and then alpha can save
        // alpha without another become().
        become(host);
        std::unique_ptr<ZQDatabase> db(new ZQDatabase("Plain"));
        if (db->create_file(host_path(host), false) != ZQErrC_ok)
            return nullptr;
        // Saving right after linking leaves no unsaved changes, which a later whole replacement
        // depends on. Failure of any step gives null, and the callers check for it.
        if (!add_link(*db, new ZQExternalDB('l', Copy)) || db->save(ZQFlags<ZQSave>()) != ZQErrC_ok)
            return nullptr;
        return db;
    }

    // A link is part of the header: committed, so that undo keeps it.
    static bool add_link(ZQDatabase& db, ZQExternalDB* link)
    {
        if (db.adopt_external(link) != ZQErrC_ok)
            return false;
        // The qualified name calls the base class's version without virtual dispatch, marking the
        // database as an object in its own right; write_session() then commits that mark.
        db.ZQDBObject::mark_modified(ZQ_HERE, true);
        return db.write_session("Link") == ZQErrC_ok;
    }

    // Needs at least one link, as the pointer is not checked. The tests ask again after a sync
    // instead of holding the reference, because a replacement brings in the links of the copy.
    ZQExternalDB& link(ZQDatabase& db) { return *db.external_at(0); }

    // The update step's order: asking for news first lets the service follow the copies.
    [[nodiscard]] int sync(ZQDatabase& db, bool allowReplace = true)
    {
        // Called for its effect on the service; the answer is dropped because the sync decides for
        // itself what to take.
        link(db).has_update();
        // ZQErrC_ok does not mean that something was taken: a read-only database and an unreadable
        // copy give it too, so tests check sync_result() next.
        return db.sync_linked_databases(allowReplace);
    }

    QString share_file(const std::string& name) const { return m_share->path() + "/" + qs(name); }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbsync"));
        // Has to exist before the first init(), which sets the time through it.
        m_clock.emplace(StartSeconds);
    }
    void cleanupTestCase()
    {
        // The service outlives the tests, so it must let go of the folder, which is deleted
        // together with the test object.
        QCOMPARE(ZQLocalService::instance()->set_share_folder(std::string()), ZQErrC_ok);
        m_clock.reset();
    }
    void init()
    {
        ++m_fileNo;
        // The first test starts at 100000 seconds past the base, the second at 200000. Tests
        // advance by a few hundred seconds at most, so time never runs backwards between them.
        set_seconds(100000 * m_fileNo);
        // The new folder is made while the old one still exists, so their paths differ and no copy
        // from an earlier test can be met again.
        m_share.reset(new QTemporaryDir);
        QVERIFY(m_share->isValid());
        QCOMPARE(ZQLocalService::instance()->set_share_folder(m_share->path().toStdString()), ZQErrC_ok);
        // Errors left by an earlier test would otherwise still be pending in this one.
        ZQError::instance()->clear();
    }

    // A link that never pushed, on a database without changes, takes the
    // other host's copy whole; the copy's links come along and are marked.
    void unchanged_database_is_replaced()
    {
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        // The gap makes alpha's file clearly younger than beta's.
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        ZQDBObject* firstObject = add_object(*alpha);
        const ZQDate firstCreated = firstObject->create_time();
        const int firstId = firstObject->id();
        const int secondId = add_object(*alpha, firstId)->id();
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);
        const ZQDate alphaWrite = alpha->write_time();
        QVERIFY(QFile::exists(share_file("alpha@plan.zqd")));

        advance(60);
        become("beta");
        // The case depends on this: with unsaved changes the same sync would merge and give 3.
        QVERIFY(!beta->has_unsaved_changes());
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 2);
        QCOMPARE(beta->object_count(), alpha->object_count());
        QVERIFY(created_at(*beta, firstCreated));
        // The second object was made with a reference to the first, so this shows that ids and
        // links arrived unchanged.
        QCOMPARE(link_target(beta->find_object(secondId)), firstId);
        // The content now counts as written by alpha, although the file keeps its own name and
        // place.
        QCOMPARE(qs(beta->write_host()), QString("alpha"));
        QVERIFY(beta->newest_write_time() == alphaWrite);
        // The file on disk holds what memory holds; nothing is left to undo.
        QCOMPARE(qs(beta->file_name()), qs(host_path("beta")));
        QVERIFY(!beta->has_unsaved_changes());
        QCOMPARE(beta->journal().count(), 0);
        QVERIFY(!beta->can_undo());
        // A second database object reads the file from disk, which shows that the sync also saved
        // what it took.
        ZQDatabase reread("Plain");
        QCOMPARE(reread.open_read_only(host_path("beta"), ZQFlags<ZQSession>()), ZQErrC_ok);
        QCOMPARE(reread.object_count(), alpha->object_count());

        QCOMPARE(beta->external_count(), 1);
        ZQExternalDB& taken = link(*beta);
        QCOMPARE(qs(taken.m_details), "Loaded new data file written at " + qs(alphaWrite.format("%C")) + ".\n");
        QVERIFY(taken.last_replace_time().is_valid());
        QVERIFY(taken.merged_write_time("alpha") == alphaWrite);
        const std::string log = cloud_log();
        QVERIFY2(log.find("Replacing... We have not written yet.") != std::string::npos, log.c_str());

        // The same copy again is nothing new: its write time is the one the link pushed.
        QCOMPARE(zq_cloud_forget_reads(), ZQErrC_ok);
        become("beta");
        link(*beta).has_update();
        std::string report;
        // Asked for one link directly, the call returns that link's own code, which sync() does
        // not pass on.
        QCOMPARE(beta->sync_linked_database(&link(*beta), true, report), ZQErrC_okFileNotChanged);
        QVERIFY(report.empty());
        QCOMPARE(beta->journal().count(), 0);
    }

    // A change since the last full write turns the replace into a merge.
    void changed_database_merges()
    {
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        ZQDBObject* theirObject = add_object(*alpha);
        const ZQDate theirs = theirObject->create_time();
        const int theirId = theirObject->id();
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);
        const ZQDate alphaWrite = alpha->write_time();

        become("beta");
        // Beta's own object lands on an id the copy does not use.
        beta->next_unique_id();
        // Both files number their objects alike. If alpha's object got id n, the call above used
        // up n here and ours gets n+1, so the merge has no collision to solve.
        const int ourId = add_object(*beta)->id();
        QVERIFY(beta->has_unsaved_changes());
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 3);
        QVERIFY(beta->find_object(theirId)->create_time() == theirs);
        QVERIFY(beta->find_object(ourId));
        QCOMPARE(qs(link(*beta).m_details),
                 "Merged my data with data written at " + qs(alphaWrite.format("%D %T")) + ".\n");
        QVERIFY(link(*beta).merged_write_time("alpha") == alphaWrite);
        QVERIFY(beta->newest_write_time() == alphaWrite);
        // The merged state is already saved and the journal emptied, so undo cannot lead back to
        // the time before the merge.
        QVERIFY(!beta->has_unsaved_changes());
        QCOMPARE(beta->journal().count(), 0);
        QVERIFY(!beta->can_undo());
        const std::string log = cloud_log();
        QVERIFY2(log.find("Another DB was written more recently at ") != std::string::npos, log.c_str());
        // The line end belongs to the search: without it, a count of 10 or 12 would match as well.
        QVERIFY2(log.find("New Entries: 1\n") != std::string::npos, log.c_str());
    }

    // Both hosts used the same ids after they parted. The copy's objects keep
    // theirs; ours move, and our references follow them, while references
    // inside the copy keep meaning the copy's objects, whatever their order.
    void collisions_renumber_our_objects()
    {
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        // Beta takes this empty copy whole, so both files go on numbering from the same point and
        // their next objects get the same ids.
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);
        become("beta");
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 2);

        // Alpha: the first object comes before the second in the list and refers to it.
        become("alpha");
        ZQDBObject* first = add_object(*alpha);
        ZQDBObject* second = add_object(*alpha);
        first->add_link(second->id(), "ref");
        // add_object() marked the object before it had the link, so the later change needs a mark
        // of its own.
        first->mark_modified(ZQ_HERE, true);
        const int firstId = first->id();
        const int secondId = second->id();
        const ZQDate firstCreated = first->create_time();
        const ZQDate secondCreated = second->create_time();
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);

        // Beta: two objects of its own on the same ids, and a third referring to the second.
        become("beta");
        ZQDBObject* ownFirst = add_object(*beta);
        ZQDBObject* ownSecond = add_object(*beta);
        ZQDBObject* pointer = add_object(*beta, ownSecond->id());
        // Makes sure the ids really collide; otherwise the checks below would prove nothing.
        QCOMPARE(ownFirst->id(), firstId);
        QCOMPARE(ownSecond->id(), secondId);
        // Times and ids are kept as values, because after the merge an old id leads to alpha's
        // object and ours must be found by creation time.
        const ZQDate ownFirstCreated = ownFirst->create_time();
        const ZQDate ownSecondCreated = ownSecond->create_time();
        const int pointerId = pointer->id();

        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 3);
        QVERIFY(beta->find_object(firstId)->create_time() == firstCreated);
        QVERIFY(beta->find_object(secondId)->create_time() == secondCreated);
        // Beta had an object on secondId too, so a link followed to the wrong side would show
        // here.
        QCOMPARE(link_target(beta->find_object(firstId)), secondId);
        ZQDBObject* movedFirst = created_at(*beta, ownFirstCreated);
        ZQDBObject* movedSecond = created_at(*beta, ownSecondCreated);
        QVERIFY(movedFirst && movedSecond);
        QVERIFY(movedFirst->id() != firstId && movedSecond->id() != secondId);
        QVERIFY(movedFirst->id() != movedSecond->id());
        // The new id lies at or beyond the point alpha's numbering has reached, so it cannot meet
        // another object of the copy.
        QVERIFY(movedSecond->id() >= alpha->unique_id());
        // Ours keep their first ids, so a later merge still knows them.
        QCOMPARE(movedSecond->first_id(), secondId);
        // The third object had no counterpart in the copy and kept its id, but its link had to
        // change from secondId to the new id of our second object.
        QCOMPARE(link_target(beta->find_object(pointerId)), movedSecond->id());
        const std::string log = cloud_log();
        QVERIFY2(log.find("Collisions: 2\n") != std::string::npos, log.c_str());
    }

    // The same object on both sides: the later change wins.
    void same_object_takes_the_later_change_data()
    {
        QTest::addColumn<bool>("theirsLater");
        QTest::newRow("copy changed later") << true;
        QTest::newRow("ours changed later") << false;
    }
    void same_object_takes_the_later_change()
    {
        QFETCH(bool, theirsLater);
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        const int id = add_object(*alpha)->id();
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);
        become("beta");
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 2);

        become("alpha");
        advance(10);
        // The link is there to carry the tag. The object was made without links, so the tag added
        // here is the first one, which the check below reads.
        auto change = [](ZQDatabase& db, int id, const char* tag) {
            db.find_object(id)->add_link(0, tag);
            db.find_object(id)->mark_modified(ZQ_HERE, true);
        };
        // Both sides change in either row and just the order differs, 100 seconds apart.
        if (theirsLater) {
            change(*beta, id, "ours");
            advance(100);
            change(*alpha, id, "theirs");
        } else {
            change(*alpha, id, "theirs");
            advance(100);
            change(*beta, id, "ours");
        }
        // Alpha saves after both changes, so the copy's write time is never earlier than ours.
        // When our change is kept, the times of the objects must have decided, not those of the
        // files.
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);

        become("beta");
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 3);
        ZQDBObject* now = beta->find_object(id);
        QVERIFY(now);
        QCOMPARE(qs(now->links().front().m_tag), theirsLater ? QString("theirs") : QString("ours"));
        QVERIFY(now->create_time() == alpha->find_object(id)->create_time());
        // Equal counts show that the two versions were matched as one object and not kept side by
        // side.
        QCOMPARE(beta->object_count(), alpha->object_count());
        const std::string log = cloud_log();
        // Counts objects taken from the copy, so it is 0 when ours stays.
        QVERIFY2(log.find(theirsLater ? "Updated Entries: 1\n" : "Updated Entries: 0\n") != std::string::npos,
                 log.c_str());
    }

    // Round trip: alpha's write came back inside beta's copy, so alpha,
    // unchanged since, takes beta's copy whole.
    void they_got_our_most_recent_write()
    {
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        add_object(*alpha);
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);
        become("beta");
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 2);
        // Made after beta took alpha's copy, so the copy beta saves next holds alpha's write and
        // one object more.
        const ZQDate betaNew = add_object(*beta)->create_time();
        advance(60);
        QCOMPARE(beta->save(ZQSave::Stamp), ZQErrC_ok);
        QVERIFY(QFile::exists(share_file("beta@plan.zqd")));

        become("alpha");
        QVERIFY(!alpha->has_unsaved_changes());
        QCOMPARE(sync(*alpha), ZQErrC_ok);
        // Alpha has pushed before, unlike the host in the first replacement test, so the log must
        // give a different reason for the same result.
        QCOMPARE(alpha->sync_result(), 2);
        QVERIFY(created_at(*alpha, betaNew));
        const std::string log = cloud_log();
        QVERIFY2(log.find("Replacing... They got our most recent write.") != std::string::npos, log.c_str());
    }

    // A database opened read-only could not keep what it took in: it takes nothing.
    void read_only_database_takes_nothing()
    {
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        add_object(*alpha);
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);

        become("beta");
        // Opens the same file that beta still holds, so it has the link but may not save.
        ZQDatabase viewer("Plain");
        QCOMPARE(viewer.open_read_only(host_path("beta"), ZQFlags<ZQSession>()), ZQErrC_ok);
        // sync() reaches for the first link without a check, so it must be there.
        QCOMPARE(viewer.external_count(), 1);
        const int before = viewer.object_count();
        QCOMPARE(sync(viewer), ZQErrC_ok);
        QCOMPARE(viewer.sync_result(), 1);
        QCOMPARE(viewer.object_count(), before);
        QVERIFY(viewer.is_loaded());
    }

    // A copy from a newer release is left alone and never overwritten by this one.
    void newer_release_changes_nothing_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("result");
        QTest::newRow("newer") << "9.1" << 1;
        // The control row: its copy goes through the same rewriting with nothing inserted, so a
        // refusal in the other row can come from the release alone.
        QTest::newRow("same") << "" << 2;
    }
    void newer_release_changes_nothing()
    {
        QFETCH(QString, release);
        QFETCH(int, result);
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        add_object(*alpha);
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);
        const QString copy = share_file("alpha@plan.zqd");
        QByteArray text = QByteArray::fromStdString(test_without_closing(test_read_file(copy).toStdString()));
        QVERIFY(text.contains("!AppRelease!\n") || text.contains("!AppRelease!"));
        // Puts the release directly behind its tag; with the empty text of the control row the
        // replacement changes nothing.
        text.replace("!AppRelease!", ("!AppRelease!" + release).toUtf8());
        QVERIFY(test_write_file(copy, text));

        become("beta");
        const int before = beta->object_count();
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), result);
        QCOMPARE(link(*beta).warning(), result == 1);
        // Refusing to write keeps this release from putting its own data over what the newer one
        // wrote.
        QCOMPARE(link(*beta).can_write(), result != 1);
        if (result == 1)
            QCOMPARE(beta->object_count(), before);
    }

    // A copy that does not load is shown once and tried again only once it changed.
    void bad_copy_is_passed_over_until_it_changes()
    {
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        add_object(*alpha);
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);
        const QString copy = share_file("alpha@plan.zqd");
        // Kept so that the very same content can be put back at the end.
        const QByteArray good = test_read_file(copy);
        QVERIFY(test_write_file(copy, "ZQDatabase:7685\n!Version!0\n{ZQDatabase\n!UnID!x"));

        become("beta");
        ZQErrorCapture capture;
        const int before = beta->object_count();
        // The failure has to appear in the link's details and must not add a pending error, so the
        // number is compared before and after the sync.
        const int pending = ZQError::instance()->pending_count();
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 1);
        QCOMPARE(beta->object_count(), before);
        QCOMPARE(ZQError::instance()->pending_count(), pending);
        const QString details = qs(link(*beta).m_details);
        QVERIFY2(details.startsWith("Could not read the copy of plan.zqd from alpha changed at "), qPrintable(details));
        QVERIFY(qs(link(*beta).status_text()).contains("Could not read the copy of plan.zqd from alpha"));
        // Taken as a baseline after the first attempt, so earlier entries in the log do not
        // matter; another attempt to load would raise it.
        const int tries = occurrences(cloud_log(), "plan.zqd has data.");

        // Read again, unchanged: not loaded a second time.
        QCOMPARE(zq_cloud_forget_reads(), ZQErrC_ok);
        // Several passes, since a copy given up once must stay given up on each later round as
        // well.
        for (int pass = 0; pass < 3; ++pass)
            QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(occurrences(cloud_log(), "plan.zqd has data."), tries);
        QCOMPARE(beta->sync_result(), 1);
        QCOMPARE(qs(link(*beta).m_details), details);

        // Once the copy is whole again it is taken.
        QVERIFY(test_write_file(copy, good));
        {
            QFile file(copy);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The service has to see that the copy changed, and two writes in quick succession may
            // carry the same file time. Moving it 5 seconds ahead rules that out. It uses the real
            // clock because the system stamps files by that one; the block closes the file before
            // the sync.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        }
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 2);
        QVERIFY(qs(link(*beta).m_details).startsWith("Loaded new data file written at "));
    }

    // Scripts that came with another host's copy are not covered by the
    // trust the file had, not even after an edit inside the program.
    void arrived_scripts_need_trust_again()
    {
        ZQScriptTrust::install_asker(nullptr);
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        advance(60);
        std::unique_ptr<ZQDatabase> alpha = open_host("alpha");
        QVERIFY(alpha);
        ZQDBObject* scripted = add_object(*alpha);
        QCOMPARE(scripted->add_script(new ZQDBScript("edit", "1")), ZQErrC_ok);
        QCOMPARE(alpha->save(ZQSave::Stamp), ZQErrC_ok);

        become("beta");
        // Trust is given before the copy arrives, so it covers the file as it was without alpha's
        // script.
        QCOMPARE(ZQScriptTrust::trust(*beta), ZQErrC_ok);
        QCOMPARE(ZQScriptTrust::check(*beta), ZQErrC_ok);
        // A change of our own forces a merge, so the script comes into a file that was trusted and
        // goes on existing.
        add_object(*beta);
        QCOMPARE(sync(*beta), ZQErrC_ok);
        QCOMPARE(beta->sync_result(), 3);
        QVERIFY(!ZQScriptTrust::script_hash(*beta).empty());
        // Recording an edit succeeds, yet it must not extend the old trust to a script that came
        // from elsewhere.
        QCOMPARE(ZQScriptTrust::record_edit(*beta), ZQErrC_ok);
        QCOMPARE(ZQScriptTrust::check(*beta), ZQErrC_okScriptsNotTrusted);
        // Asking once more after the reset shows that the refusal does not hang on state kept for
        // this run.
        ZQScriptTrust::reset_run_state();
        QCOMPARE(ZQScriptTrust::check(*beta), ZQErrC_okScriptsNotTrusted);
    }

    // Undo and redo write every link, also the manual one and one that a
    // save would refuse; a push without the manual flag leaves the manual one out.
    void undo_and_redo_write_every_link()
    {
        become("alpha");
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(host_path("alpha"), false), ZQErrC_ok);
        ZQExternalDB* manual = new ZQExternalDB('l', "manual.zqd");
        manual->set_manual(true);
        ZQExternalDB* warned = new ZQExternalDB('l', "warned.zqd");
        // Stands for a link that a normal save passes over, as the checks after the save show.
        warned->m_dbWarning = true;
        QVERIFY(db.adopt_external(new ZQExternalDB('l', "auto.zqd")) == ZQErrC_ok && db.adopt_external(manual) == ZQErrC_ok);
        // The first two links were adopted without a commit, so this one commit of the header
        // takes in all three.
        QVERIFY(add_link(db, warned));
        const QStringList copies = {"alpha@auto.zqd", "alpha@manual.zqd", "alpha@warned.zqd"};

        add_object(db);
        // Committed as a step of its own, so that undo removes the object and leaves the links.
        QCOMPARE(db.write_session("Add"), ZQErrC_ok);
        QCOMPARE(db.save(ZQSave::Stamp), ZQErrC_ok);
        QVERIFY(QFile::exists(share_file("alpha@auto.zqd")));
        QVERIFY(!QFile::exists(share_file("alpha@manual.zqd")));
        QVERIFY(!QFile::exists(share_file("alpha@warned.zqd")));

        QVERIFY(db.can_undo());
        QCOMPARE(db.undo(), ZQErrC_ok);
        for (const QString& name : copies) {
            QVERIFY2(QFile::exists(share_file(name.toStdString())), qPrintable(name));
            // With its one object undone, each copy must be written without any; redo then brings
            // the count back to 1.
            QCOMPARE(test_read_file(share_file(name.toStdString())).count("{ZQDBObject"), 0);
        }
        QCOMPARE(db.redo(), ZQErrC_ok);
        for (const QString& name : copies)
            QCOMPARE(test_read_file(share_file(name.toStdString())).count("{ZQDBObject"), 1);
    }

    // An import rewrites every link, the manual one too.
    void an_import_writes_every_link()
    {
        become("alpha");
        const std::string other = host_path("alpha") + ".other.zqd";
        {
            // The block ends the source database before its file is imported.
            ZQDatabase source("Plain");
            QCOMPARE(source.create_file(other, false), ZQErrC_ok);
            add_object(source);
            QCOMPARE(source.save(ZQSave::Stamp), ZQErrC_ok);
        }
        ZQDatabase db("Plain");
        QCOMPARE(db.create_file(host_path("alpha"), false), ZQErrC_ok);
        ZQExternalDB* manual = new ZQExternalDB('l', "manual.zqd");
        manual->set_manual(true);
        QCOMPARE(db.adopt_external(manual), ZQErrC_ok);
        // Adopting a manual link writes nothing by itself, so the copy found later must come from
        // the import.
        QVERIFY(!QFile::exists(share_file("alpha@manual.zqd")));
        QCOMPARE(db.import_file(other, nullptr), ZQErrC_ok);
        QCOMPARE(test_read_file(share_file("alpha@manual.zqd")).count("{ZQDBObject"), 1);
    }

    // A copy added with mode 0 gets the file; with mode 1 an empty file
    // takes the copy another host wrote, even when it was saved later.
    void added_copy_writes_or_takes()
    {
        std::unique_ptr<ZQDatabase> beta = open_host("beta");
        QVERIFY(beta);
        add_object(*beta);
        add_object(*beta);
        QCOMPARE(beta->save(ZQSave::Stamp), ZQErrC_ok);
        QVERIFY(QFile::exists(share_file("beta@plan.zqd")));

        advance(60);
        become("alpha");
        ZQDatabase alpha("Plain");
        QCOMPARE(alpha.create_file(host_path("alpha"), false), ZQErrC_ok);
        QCOMPARE(alpha.save(ZQSave::Stamp), ZQErrC_ok);
        // By write time alone alpha would be the newer one, so taking beta's copy must follow from
        // the mode and from alpha being empty.
        QVERIFY(beta->write_time() < alpha.newest_write_time());
        ZQExternalDB* added = nullptr;
        QCOMPARE(alpha.add_linked_database('l', Copy, 1, &added), ZQErrC_ok);
        // The pointer handed back is the link the database itself holds, not a separate one.
        QVERIFY(added && added == alpha.find_external('l'));
        QCOMPARE(alpha.sync_result(), 2);
        QCOMPARE(alpha.object_count(), beta->object_count());
        // Unlike a sync, adding a link leaves the result unsaved, and alpha's own copy is not
        // written yet.
        QVERIFY(alpha.has_unsaved_changes());
        QVERIFY(!QFile::exists(share_file("alpha@plan.zqd")));

        std::unique_ptr<ZQDatabase> gamma(new ZQDatabase("Plain"));
        become("gamma");
        QCOMPARE(gamma->create_file(host_path("gamma"), false), ZQErrC_ok);
        add_object(*gamma);
        QCOMPARE(gamma->save(ZQSave::Stamp), ZQErrC_ok);
        QCOMPARE(gamma->add_linked_database('l', Copy, 0, &added), ZQErrC_ok);
        QCOMPARE(gamma->external_count(), 1);
        // Mode 0 pushes at once, although beta's copy is already in the share and gamma itself
        // still has unsaved changes.
        QVERIFY(QFile::exists(share_file("gamma@plan.zqd")));
        QVERIFY(gamma->has_unsaved_changes());
    }
};

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestDBSync)
#include "tst_dbsync.moc"
