#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "LibCore/log/ZQErrCodes.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QtTest/QtTest>

using namespace ZQTarvel;

// A new file's commits before its first save are written in the older form;
// the save moves the file on to the current one. Commits after it must still
// come back from the journal (undo, redo and recovery rebuild from it).
class TestSessionVersion : public QObject
{
    Q_OBJECT
    PlannerTestHome m_home;

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_sessionversion")); }

    void a_commit_after_the_first_save_survives_a_rebuild_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("marked and committed") << false;
        QTest::newRow("inside an edit") << true;
    }

    void a_commit_after_the_first_save_survives_a_rebuild()
    {
        QFETCH(bool, edit);
        PlannerTestZuvor db;
        QVERIFY(db.open_file());
        Resource* owner = db.zuvor.get_resource(0);
        QVERIFY(owner);
        const int id = owner->id();
        if (edit) {
            QCOMPARE(db.zuvor.begin_edit(id, false, 0), int(ZQErrC_ok));
            owner->set_user_name("Ann");
            QCOMPARE(db.zuvor.finish_edit(id, "Owner Name"), int(ZQErrC_ok));
        } else {
            owner->set_user_name("Ann");
            owner->mark_modified(ZQ_HERE, true);
            QCOMPARE(db.zuvor.write_session("Owner Name"), int(ZQErrC_ok));
        }
        QCOMPARE(db.zuvor.reload_from_journal(), int(ZQErrC_ok));
        QCOMPARE(db.zuvor.resource_count(), 1);
        QCOMPARE(db.zuvor.get_resource(0)->id(), id);
        QCOMPARE(QString::fromStdString(db.zuvor.get_resource(0)->user_name()), QString("Ann"));

        // And a later commit under the same version still does.
        db.zuvor.get_resource(0)->set_user_name("Bea");
        db.zuvor.get_resource(0)->mark_modified(ZQ_HERE, true);
        QCOMPARE(db.zuvor.write_session("Owner Name"), int(ZQErrC_ok));
        QCOMPARE(db.zuvor.reload_from_journal(), int(ZQErrC_ok));
        QCOMPARE(QString::fromStdString(db.zuvor.get_resource(0)->user_name()), QString("Bea"));
    }
};

QTEST_GUILESS_MAIN(TestSessionVersion)
#include "tst_sessionversion.moc"
