#include "tests/LibDatabase/qt/ZQDBManagerTestSupport.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"


using namespace ZQTarvel;

// The window's cut and copy: its refusals, the cut marks, and the delete.
class TestDBClipboardQt : public QObject
{
    Q_OBJECT
    ManagerData m_data;
    std::unique_ptr<ZQDBClipboardQt> m_clip;
    QTemporaryDir m_dir;
    int m_fileNo = 0;

    ZQIdList list(const std::vector<int>& ids)
    {
        ZQIdList l;
        for (int id : ids)
            l.add_id(id);
        return l;
    }
    QStringList operations() const
    {
        QStringList names;
        for (int i = 0; i < m_data.db->journal().count(); ++i)
            names << qs(m_data.db->journal().transaction_at(i)->operation());
        return names;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(start_manager_tests("tst_dbclipboardqt")); }
    void init()
    {
        QVERIFY(m_data.make(m_dir.path() + QString("/clip%1.zqd").arg(++m_fileNo)));
        m_clip.reset(new ZQDBClipboardQt(m_data.db.get()));
        zq_cut_list().clear();
    }
    void cleanup()
    {
        m_clip.reset();
        m_data.db.reset();
        zq_cut_list().clear();
        ZQError::instance()->clear();
    }

    // A refused cut says why in a box and changes nothing, not even for the
    // ids before the refused one.
    void refusals_data()
    {
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing selected") << "" << "You must select and entry to remove.";
        QTest::newRow("unknown id") << "a,987654" << "You must select and entry to remove.";
        QTest::newRow("one required child") << "lead" << "That object is mandatory and cannot be removed.";
        QTest::newRow("third of three required") << "a,b,lead" << "Object %1 is mandatory and cannot be removed.";
    }
    void refusals()
    {
        QFETCH(QString, ids);
        QFETCH(QString, message);
        std::vector<int> chosen;
        for (const QString& name : ids.split(',', Qt::SkipEmptyParts))
            chosen.push_back(name == "a" ? m_data.a : name == "b" ? m_data.b : name == "lead" ? m_data.lead
                                                                                             : name.toInt());
        QCOMPARE(m_clip->copy(list({m_data.t})), ZQErrC_ok);
        const int before = m_data.db->journal().count();
        for (bool removeNow : {false, true}) {
            MessageLog log;
            log.answer_boxes(1);
            QCOMPARE(m_clip->cut(list(chosen), removeNow), ZQErrC_ok);
            QCOMPARE(log.titles, QStringList("Cut Object"));
            QCOMPARE(log.texts, QStringList(message.contains("%1") ? message.arg(m_data.lead) : message));
            QVERIFY(m_clip->were_copied());
            QCOMPARE(m_clip->ids().ids(), std::vector<int>{m_data.t});
            QVERIFY(!m_clip->has_cut());
            QVERIFY(m_data.alive(m_data.a) && m_data.alive(m_data.b) && m_data.alive(m_data.lead));
            QCOMPARE(m_data.db->journal().count(), before);
        }
    }

    // Cut twice is the window's Cut pressed twice: the second clears; a copy
    // drops the cut marks.
    void cut_marks()
    {
        QCOMPARE(m_clip->cut(list({m_data.a, m_data.b}), false), ZQErrC_ok);
        QVERIFY(m_clip->has_cut());
        QVERIFY(ZQDBClipboard::is_cut(m_data.a) && ZQDBClipboard::is_cut(m_data.b));
        QVERIFY(!m_clip->were_copied());
        QCOMPARE(m_clip->ids().ids(), (std::vector<int>{m_data.a, m_data.b}));
        // The window's Cut: a pending cut is cleared rather than cut again.
        if (m_clip->has_cut())
            QCOMPARE(m_clip->clear(), ZQErrC_ok);
        QVERIFY(!m_clip->has_cut());
        QCOMPARE(m_clip->ids().size(), 0);

        QCOMPARE(m_clip->cut(list({m_data.a}), false), ZQErrC_ok);
        QCOMPARE(m_clip->copy(list({m_data.b})), ZQErrC_ok);
        QVERIFY(!m_clip->has_cut());
        QVERIFY(!ZQDBClipboard::is_cut(m_data.a));
        QVERIFY(m_clip->were_copied());
        QCOMPARE(m_clip->ids().ids(), std::vector<int>{m_data.b});
        // Both required Leads may be copied: only removing is refused.
        QCOMPARE(m_clip->copy(list({m_data.lead})), ZQErrC_ok);
        QCOMPARE(m_clip->ids().ids(), std::vector<int>{m_data.lead});
    }

    // A delete of two objects (one listed after its parent) is one
    // transaction, and leaves nothing to paste or to show as cut.
    void delete_is_one_transaction()
    {
        QCOMPARE(m_clip->cut(list({m_data.b}), false), ZQErrC_ok);
        const int before = m_data.db->journal().count();
        QCOMPARE(m_clip->cut(list({m_data.a, m_data.a1, m_data.b}), true), ZQErrC_ok);
        QVERIFY(!m_data.alive(m_data.a) && !m_data.alive(m_data.a1) && !m_data.alive(m_data.b));
        QVERIFY(m_data.alive(m_data.t));
        QCOMPARE(m_data.db->journal().count(), before + 1);
        QCOMPARE(operations().last(), QString("Delete Objects"));
        QCOMPARE(qs(m_data.db->undo_label()), QString("Delete Objects"));
        QVERIFY(!m_clip->has_cut());
        QCOMPARE(m_clip->ids().size(), 0);
        QVERIFY(!m_clip->has_objects());
        // One undo brings both back.
        QCOMPARE(m_data.db->undo(), ZQErrC_ok);
        QVERIFY(m_data.alive(m_data.a) && m_data.alive(m_data.a1) && m_data.alive(m_data.b));
    }

    // A commit that fails reaches the caller, and nothing counts as cut.
    void failed_delete_is_returned()
    {
        QCOMPARE(m_clip->copy(list({m_data.t})), ZQErrC_ok);
        // A folder where the session file should be: the commit cannot append.
        const QString session = qs(m_data.db->session_file());
        QFile::remove(session);
        QVERIFY(QDir().mkpath(session));
        ZQErrorCapture capture;
        int status = ZQErrC_ok;
        // An internal failure may come as a thrown report.
        const int thrown = zq_caught_code([&] { status = m_clip->cut(list({m_data.b}), true); });
        QVERIFY(thrown != 0 || error_is_failure(status));
        QVERIFY(!m_clip->has_cut());
        QVERIFY(!ZQDBClipboard::is_cut(m_data.b));
        QCOMPARE(m_clip->ids().ids(), std::vector<int>{m_data.t});
        QVERIFY(m_clip->were_copied());
        QDir(session).removeRecursively();
    }

    void picture()
    {
        TestWindow window(m_data.db.get());
        window.setWindowTitle("Planner");
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool saved = false;
        zq_when_modal_shown<ZQMessageBoxQt>([&](ZQMessageBoxQt* box) {
            saved = save_box_over(&window, box, "dbclipboardqt_cut_refused");
            box->close();
        });
        QCOMPARE(window.clipboard()->cut(list({m_data.lead}), false), ZQErrC_ok);
        QVERIFY(saved);
    }
};

QTEST_MAIN(TestDBClipboardQt)
#include "tst_dbclipboardqt.moc"
