// Folders made and synced into their parents, files the user named read
// only as regular files within a bound, and the leftover temporaries of
// interrupted whole-file writes.
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQDirSyncRecorder.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZQTarvel;


class TestFileNamed : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_no = 0;
    QString fresh(const char* name) { return m_dir.path() + QString("/%1%2").arg(name).arg(++m_no); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup()
    {
        file_set_dir_sync_hook(nullptr);
        ZQError::instance()->clear();
    }

    // Every folder made is synced into its parent; private ones are the user's alone.
    void made_folders_are_synced_into_their_parents_data()
    {
        QTest::addColumn<bool>("privateFolders");
        QTest::newRow("shared") << false;
        QTest::newRow("private") << true;
    }
    void made_folders_are_synced_into_their_parents()
    {
        QFETCH(bool, privateFolders);
        const QString top = fresh("made");
        const QString deep = top + "/a/b";
        test_start_recording_folder_syncs();
        QCOMPARE(file_make_dir(deep.toStdString(),
                               ZQMakeDir::ExistingIsFine | zq_flag_if(privateFolders, ZQMakeDir::Private)),
                 ZQErrC_ok);
        file_set_dir_sync_hook(nullptr);
        QVERIFY(QFileInfo(deep).isDir());
        QCOMPARE(test_synced_folders(), QStringList() << m_dir.path() << top << top + "/a");
        if (privateFolders)
            QCOMPARE(QFileInfo(top + "/a").permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
        // Nothing is made, nor synced, when it is there.
        test_start_recording_folder_syncs();
        QCOMPARE(file_make_dir(deep.toStdString(),
                               ZQMakeDir::ExistingIsFine | zq_flag_if(privateFolders, ZQMakeDir::Private)),
                 ZQErrC_ok);
        QVERIFY(test_synced_folders().isEmpty());
    }

    // A file in the way, and a failing sync, fail the call in words for the user.
    void folder_that_cannot_be_made()
    {
        const QString file = fresh("plain");
        QVERIFY(test_write_file(file, "x"));
        QCOMPARE(zq_caught_code([&] { (void)file_make_dir((file + "/sub").toStdString(), ZQMakeDir::ExistingIsFine); }),
                 300000 + ZQErrC_FileCreate);
        QVERIFY(ZQError::instance()->user_message().find("Could not create the folder " + file.toStdString() +
                                                         "/sub (error 20") != std::string::npos);
        ZQError::instance()->clear();
        // The sync of the parent is the second call of the layer: its failure fails the call.
        file_fault_arm(2, EIO);
        QCOMPARE(zq_caught_code(
                     [&] { (void)file_make_dir((fresh("synced") + "/x").toStdString(), ZQMakeDir::ExistingIsFine); }),
                 300000 + ZQErrC_FileCreate);
        file_fault_arm(0, 0);
    }

    // Names that are no regular file are refused at once, each in its own
    // words; a huge file is refused from its size, before it is read.
    void named_read_refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("missing") << "missing" << "does not exist";
        QTest::newRow("FIFO") << "fifo" << "is not a regular file (it is a FIFO";
        QTest::newRow("folder") << "folder" << "is a folder, not a file";
        QTest::newRow("loop") << "loop" << "is a symbolic link that leads round in a loop";
        QTest::newRow("too large") << "sparse" << "MB, larger than any file the program writes";
        QTest::newRow("no permission") << "unreadable" << "You have no permission to read";
    }
    void named_read_refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        const QString name = fresh("named");
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.toLocal8Bit().constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(name));
        else if (kind == "loop")
            QVERIFY(QFile::link(name, name));
        else if (kind == "sparse") {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(std::int64_t(3) * 1024 * 1024 * 1024));
        } else if (kind == "unreadable") {
            QVERIFY(test_write_file(name, "secret"));
            QVERIFY(QFile::setPermissions(name, QFileDevice::WriteOwner));
            if (::geteuid() == 0)
                QSKIP("root reads every file");
        }
        std::string bytes = "stale";
        const int status = file_read_named(name.toStdString(), bytes, std::int64_t(1) << 20, nullptr);
        QVERIFY(error_is_failure(status));
        QCOMPARE(status / 100000, 1);
        QVERIFY(bytes.empty());
        const QString said = QString::fromStdString(ZQError::instance()->user_message());
        QVERIFY2(said.contains(name + " ") || said.contains(name + "."), qPrintable(said));
        QVERIFY2(said.contains(words), qPrintable(said));
    }

    // The head is judged from the first line before the rest is read; a
    // link to a regular file is followed.
    void named_read_judges_the_head()
    {
        const QString name = fresh("head");
        QVERIFY(test_write_file(name, "first line\r\n" + QByteArray(100000, 'x')));
        const QString link = fresh("link");
        QVERIFY(QFile::link(name, link));
        std::string seen;
        std::string bytes;
        QCOMPARE(file_read_named(link.toStdString(), bytes, std::int64_t(1) << 20,
                                 [&seen](const std::string& head) {
                                     seen = head;
                                     return ZQErrC_ok;
                                 }),
                 ZQErrC_ok);
        QCOMPARE(seen, std::string("first line\r"));
        QCOMPARE(bytes.size(), size_t(12 + 100000));
        const int refused = file_read_named(name.toStdString(), bytes, std::int64_t(1) << 20, [](const std::string&) {
            return error_push_report(ZQErrC_FileNotRegular, ZQSevUser, ZQ_HERE, "no");
        });
        QCOMPARE(refused % 100000, ZQErrC_FileNotRegular);
        QVERIFY(bytes.empty());
    }

    // Hidden temporaries named as whole-file writes name them go; other
    // names, and temporaries of other files, stay.
    void leftover_temporaries()
    {
        const QString folder = fresh("temps");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/plan.zqd.new";
        QVERIFY(file_write_whole(target.toStdString(), "whole") == ZQErrC_ok);
        const QStringList strays = {".plan.zqd.new.a1B2c3", ".plan.zqd.new.ZZZZZZ"};
        const QStringList kept = {".plan.zqd.new.a1B2c", ".plan.zqd.new.a1B2c3d", ".plan.zqd.new.a1-2c3",
                                  ".other.zqd.new.a1B2c3", "plan.zqd.new"};
        for (const QString& n : strays)
            QVERIFY(test_write_file(folder + "/" + n, "copy"));
        for (const QString& n : kept.mid(0, 4))
            QVERIFY(test_write_file(folder + "/" + n, "keep"));
        QVERIFY(QDir(folder).mkdir(".plan.zqd.new.dirdir"));
        int removed = 0;
        QCOMPARE(file_remove_temporaries(target.toStdString(), removed), ZQErrC_ok);
        QCOMPARE(removed, 2);
        for (const QString& n : strays)
            QVERIFY(!QFile::exists(folder + "/" + n));
        for (const QString& n : kept)
            QVERIFY2(QFile::exists(folder + "/" + n), qPrintable(n));
        QVERIFY(QFileInfo(folder + "/.plan.zqd.new.dirdir").isDir());
        QCOMPARE(test_read_file(target), QByteArray("whole"));
    }
};

QTEST_GUILESS_MAIN(TestFileNamed)

#include "tst_filenamed.moc"
