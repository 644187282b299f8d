// Appends that are synced or undone, probes that tell "absent" from "could
// not look", and copies and renames that fail whole, under the fault seam.
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <cerrno>
#include <string>
#include <vector>

using namespace ZQTarvel;

namespace {

std::vector<std::string> s_synced;

std::string text_of(const std::string& path)
{
    return test_read_file(qs(path)).toStdString();
}

} // namespace

class TestFileFaults : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_no = 0;
    std::string fresh(const char* name) { return (m_dir.path() + QString("/%1%2").arg(name).arg(++m_no)).toStdString(); }

private slots:
    void cleanup() { file_fault_arm(0, 0); }

    void probe()
    {
        ZQErrorCapture capture;
        const std::string path = fresh("p");
        bool exists = true;
        QCOMPARE(file_probe(path, exists), ZQErrC_ok);
        QVERIFY(!exists);
        QCOMPARE(file_probe(path + "/below", exists), ZQErrC_ok);
        QVERIFY(!exists);
        std::int64_t before = -1;
        QCOMPARE(file_append(path, "x", before), ZQErrC_ok);
        QCOMPARE(file_probe(path, exists), ZQErrC_ok);
        QVERIFY(exists);
        // A look that fails is no answer: neither there nor absent.
        file_fault_arm(1, EIO);
        QVERIFY(error_is_failure(file_probe(path, exists)));
        QVERIFY(!exists);
        QCOMPARE(file_fault_calls(), 1);
        QVERIFY(capture.text().find("Could not look for " + path) != std::string::npos);
    }

    // A delete whose look fails neither deletes nor answers "not there".
    void delete_that_could_not_look_data()
    {
        QTest::addColumn<bool>("mustExist");
        QTest::newRow("may be missing") << false;
        QTest::newRow("must exist") << true;
    }
    void delete_that_could_not_look()
    {
        QFETCH(bool, mustExist);
        ZQErrorCapture capture;
        const std::string path = fresh("d");
        std::int64_t before = 0;
        QCOMPARE(file_append(path, "kept\n", before), ZQErrC_ok);
        file_fault_arm(1, EIO);
        int status = ZQErrC_ok;
        try {
            status = file_delete(path, mustExist);
        } catch (const ZQErrDetails& caught) {
            status = caught.full_code();
        }
        file_fault_arm(0, 0);
        QVERIFY(error_is_failure(status));
        QCOMPARE(text_of(path), std::string("kept\n"));
        QVERIFY(capture.text().find("Could not look for " + path) != std::string::npos);
        QCOMPARE(file_delete(path, mustExist), ZQErrC_ok);
        QVERIFY(!QFile::exists(qs(path)));
    }

    // The first call of an append is its write, the second its sync (and,
    // for a file it made, the third the sync of its folder): a failure of
    // any leaves the file as it was.
    void append_data()
    {
        QTest::addColumn<int>("failing");
        QTest::addColumn<bool>("synced");
        QTest::newRow("write") << 1 << true;
        QTest::newRow("sync") << 2 << true;
        QTest::newRow("write, unsynced") << 1 << false;
    }
    void append()
    {
        QFETCH(int, failing);
        QFETCH(bool, synced);
        const ZQAppendSync sync = synced ? ZQAppendSynced : ZQAppendUnsynced;
        ZQErrorCapture capture;
        const std::string path = fresh("a");
        std::int64_t before = -1;
        QCOMPARE(file_append(path, "one\n", before), ZQErrC_ok);
        QCOMPARE(before, std::int64_t(0));
        QCOMPARE(file_append(path, "two\n", before), ZQErrC_ok);
        QCOMPARE(before, std::int64_t(4));
        file_fault_arm(failing, ENOSPC);
        QVERIFY(error_is_failure(file_append(path, "three\n", before, sync)));
        QCOMPARE(before, std::int64_t(8));
        QCOMPARE(text_of(path), std::string("one\ntwo\n"));
        QVERIFY(capture.text().find("Failed write of " + path) != std::string::npos);
        // The seam fails once.
        QCOMPARE(file_append(path, "three\n", before, sync), ZQErrC_ok);
        QCOMPARE(text_of(path), std::string("one\ntwo\nthree\n"));
        QCOMPARE(file_truncate(path, 4), ZQErrC_ok);
        QCOMPARE(text_of(path), std::string("one\n"));
    }

    // A file that an append makes lasts only with its name: a failing sync
    // of its folder fails the append and the file goes, so the next append
    // makes it again and syncs the folder (a file left there would be taken
    // for one whose name is on the disk). The same for a folder made.
    void append_to_a_new_file()
    {
        ZQErrorCapture capture;
        const std::string path = fresh("n");
        std::int64_t before = -1;
        file_fault_arm(3, EIO);
        QVERIFY(error_is_failure(file_append(path, "first\n", before)));
        QCOMPARE(file_fault_calls(), 3);
        QVERIFY(!QFile::exists(qs(path)));
        s_synced.clear();
        file_set_dir_sync_hook([](const std::string& folder) { s_synced.push_back(folder); });
        QCOMPARE(file_append(path, "first\n", before), ZQErrC_ok);
        file_set_dir_sync_hook(nullptr);
        QCOMPARE(text_of(path), std::string("first\n"));
        QCOMPARE(s_synced, std::vector<std::string>{file_directory(path)});
    }
    void a_folder_made_is_synced_again_after_a_failure()
    {
        ZQErrorCapture capture;
        const std::string folder = fresh("f");
        file_fault_arm(1, EIO);
        int made = ZQErrC_ok;
        try {
            made = file_make_dir(folder, ZQMakeDir::ExistingIsFine);
        } catch (const ZQErrDetails& caught) {
            made = caught.full_code();
        }
        QVERIFY(error_is_failure(made));
        QCOMPARE(file_fault_calls(), 1);
        s_synced.clear();
        file_set_dir_sync_hook([](const std::string& f) { s_synced.push_back(f); });
        QCOMPARE(file_make_dir(folder, ZQMakeDir::ExistingIsFine), ZQErrC_ok);
        file_set_dir_sync_hook(nullptr);
        QVERIFY(QFileInfo(qs(folder)).isDir());
        QCOMPARE(s_synced, std::vector<std::string>{file_directory(folder)});
    }

    // Every call of a copy over an existing target and of a rename: each
    // failure is reported and leaves the target whole, old or new.
    void copy_and_rename()
    {
        ZQErrorCapture capture;
        int failures = 0;
        for (int n = 1; n < 50; ++n) {
            const std::string source = fresh("s");
            const std::string target = fresh("t");
            std::int64_t before = 0;
            QCOMPARE(file_append(source, "new text\n", before), ZQErrC_ok);
            QCOMPARE(file_append(target, "old\n", before), ZQErrC_ok);
            file_fault_arm(n, EIO);
            const int copied = file_copy(source, target, ZQFilePut::Overwrite);
            const int calls = file_fault_calls();
            file_fault_arm(0, 0);
            if (calls < n) {
                QCOMPARE(copied, ZQErrC_ok);
                QCOMPARE(text_of(target), std::string("new text\n"));
                QVERIFY(n > 3);
                break;
            }
            ++failures;
            QVERIFY(error_is_failure(copied));
            const std::string now = text_of(target);
            QVERIFY2(now == "old\n" || now == "new text\n", now.c_str());
        }
        QVERIFY(failures >= 4);
        for (int n = 1; n <= 3; ++n) {
            const std::string source = fresh("r");
            const std::string target = fresh("q");
            std::int64_t before = 0;
            QCOMPARE(file_append(source, "moved\n", before), ZQErrC_ok);
            file_fault_arm(n, EIO);
            int renamed = ZQErrC_ok;
            try {
                renamed = file_rename(source, target, ZQFilePut::Overwrite);
            } catch (const ZQErrDetails& caught) {
                renamed = caught.full_code();
            }
            file_fault_arm(0, 0);
            // The look at the target, the rename itself, then the sync of its folder.
            QVERIFY(error_is_failure(renamed));
            QCOMPARE(text_of(n < 3 ? source : target), std::string("moved\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TestFileFaults)

#include "tst_filefaults.moc"
