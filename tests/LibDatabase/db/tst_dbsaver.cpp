// What an interrupted save leaves, on its own: while the data file is
// missing, a ".new" or ".old" that reads whole is put in place (".new"
// first), one that does not is never overwritten, and the newest good backup
// is the ".old" or the first numbered backup that reads whole.
#include "tests/LibDatabase/db/TestTreeDb.h"
#include "tests/support/ZQTestHome.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDBSaver.h"
#include "LibCore/fileutils/ZQFileUtils.h"

#include <QDir>
#include <QFile>
#include <QtTest/QtTest>
#include <string>

using namespace ZQTarvel;

class TestDBSaver : public QObject
{
    Q_OBJECT
    TestHome m_home;
    // The text of one complete database, written once in initTestCase. It serves as the content
    // that reads whole, and parts cut from it as content that does not.
    std::string m_whole;
    int m_case = 0;

    std::string fresh_path()
    {
        const QString dir = m_home.path(QString("case%1").arg(++m_case));
        QDir().mkpath(dir);
        return (dir + "/plan.zqd").toStdString();
    }
    static void put(const std::string& path, const std::string& text)
    {
        // A failing QVERIFY only leaves this helper; the calling test goes on and then fails on
        // what it finds on disk.
        QVERIFY(test_write_file(QString::fromStdString(path), QByteArray::fromStdString(text)));
    }
    static std::string read(const std::string& path)
    {
        return test_read_file(QString::fromStdString(path)).toStdString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(test_install_settings_store("tst_dbsaver"));
        TestTreeDB db;
        QCOMPARE(db.open(std::string(), ZQFlags<ZQOpen>(), std::string()), ZQErrC_ok);
        QCOMPARE(db.write_complete(m_whole, 1), ZQErrC_ok);
    }

    void recovers_what_a_save_left_data()
    {
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("expected"); // "new", "old" or "refused"
        QTest::newRow("whole .new") << "whole"
                                    << ""
                                    << "new";
        QTest::newRow("whole .new before whole .old") << "whole"
                                                      << "whole"
                                                      << "new";
        QTest::newRow("cut .new, whole .old") << "cut"
                                              << "whole"
                                              << "old";
        QTest::newRow("cut .new alone") << "cut"
                                        << ""
                                        << "refused";
    }
    void recovers_what_a_save_left()
    {
        QFETCH(QString, newText);
        QFETCH(QString, oldText);
        QFETCH(QString, expected);
        const std::string path = fresh_path();
        // The first half of the text, so it starts like a real file but has no proper end.
        const std::string cut = m_whole.substr(0, m_whole.size() / 2);
        // An empty entry in the table means that the file is not made at all.
        if (!newText.isEmpty())
            put(path + ".new", newText == "whole" ? m_whole : cut);
        if (!oldText.isEmpty())
            put(path + ".old", m_whole);
        int status = ZQErrC_ok;
        try {
            // A refusal may be returned or thrown, so both ways end in status.
            status = ZQDBSaver::recover_interrupted_save(path);
        } catch (const ZQErrDetails& caught) {
            status = caught.full_code();
        }
        if (expected == "refused") {
            // Takes the multiple of 100000 off a full code and leaves a plain code as it is, so
            // the check holds for a returned and for a thrown error.
            QCOMPARE(status % 100000, ZQErrC_Intermediate);
            // Removes the pending report of the expected refusal, so that it does not linger into
            // the next row.
            ZQError::instance()->clear();
            QVERIFY(!QFile::exists(QString::fromStdString(path)));
            QCOMPARE(read(path + ".new"), cut); // the only copy stays
            return;
        }
        QCOMPARE(status, ZQErrC_ok);
        QCOMPARE(read(path), m_whole);
        // The file that was used is moved and not copied, so it must be gone under its old name.
        QCOMPARE(QFile::exists(QString::fromStdString(path + "." + expected.toStdString())), false);
        // With the data file back nothing else moves.
        QCOMPARE(ZQDBSaver::recover_interrupted_save(path), ZQErrC_ok);
    }

    void newest_good_backup()
    {
        const std::string path = fresh_path();
        const std::string stem = zq_scratch_stem(path);
        // The backups are named by the scratch stem, whose folder need not exist yet; put could
        // not write there without it.
        QDir().mkpath(QString::fromStdString(file_directory(stem)));
        // With nothing to choose from the result is an empty path and not an error.
        QCOMPARE(ZQDBSaver::newest_good_backup(path), std::string());
        // Ten characters do not read whole, so the newer .bk0 is passed over for the older .bk1.
        put(stem + ".bk0", m_whole.substr(0, 10));
        put(stem + ".bk1", m_whole);
        QCOMPARE(ZQDBSaver::newest_good_backup(path), stem + ".bk1");
        // A whole ".old" goes before the numbered backups, even though .bk1 is still there and
        // good.
        put(path + ".old", m_whole);
        QCOMPARE(ZQDBSaver::newest_good_backup(path), path + ".old");
    }
};

QTEST_GUILESS_MAIN(TestDBSaver)

#include "tst_dbsaver.moc"
