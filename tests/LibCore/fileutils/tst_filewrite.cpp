/*
 * Checks what whole-file writes, copies and reads do with permissions, links, FIFOs and folders.
 * The tests share one temporary folder, which init() empties before each test and each data row,
 * so names() can prove that nothing extra was left behind. The umask is fixed for the whole run,
 * because the expected modes would otherwise depend on the machine. Helpers that inspect a name
 * use lstat and so see a link itself, while text_of() reads through it.
 */
#include "tests/support/ZQTestSupport.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <future>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ZQTarvel;

namespace {

// The marker text keeps a file that cannot be opened distinct from an empty one.
std::string text_of(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll().toStdString();
}

// A failed check in here ends only this helper, not the calling test, though the test is still
// marked as failed.
void put(const std::string& path, const std::string& text, mode_t mode = 0644)
{
    QFile f(QString::fromStdString(path));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
    f.close();
    // The mode is set by chmod because creation is subject to the umask: under 022 a wanted 0660
    // would become 0640.
    QCOMPARE(::chmod(path.c_str(), mode), 0);
}

// Only the permission bits are kept, without the file type. A name that cannot be examined gives
// 07777, which no test expects, so a missing file cannot pass.
mode_t mode_of(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}

bool is_link(const std::string& path)
{
    // lstat is needed here; stat would follow the link and describe its target instead.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Runs a read that must not wait for a FIFO's writer; should it wait after
// all, a writer comes and ends it, and the test fails instead of hanging.
template <class F>
int without_waiting_on(const std::string& fifo, F&& read)
{
    // The read needs a thread of its own, since a deferred call would run only when its result is
    // fetched and the time limit could not work.
    auto done = std::async(std::launch::async, read);
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // A reader stuck in opening the FIFO is released once the other end is opened for writing.
        const int unblock = ::open(fifo.c_str(), O_WRONLY);
        done.wait();
        ::close(unblock);
        // No caller expects -1, so a read that had to be released always fails its comparison.
        return -1;
    }
    return done.get();
}

} // namespace

class TestFileWrite : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The umask found at the start, put back at the end because it belongs to the whole process.
    mode_t m_umask = 0;

    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    // Hidden names are included to catch leftover temporaries, and system entries because FIFOs
    // and dangling links are listed only with them.
    QStringList names() const { return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }

private Q_SLOTS:
    // The usual umask, under which plain creation gives 0644.
    void initTestCase() { m_umask = ::umask(022); }
    void cleanupTestCase() { ::umask(m_umask); }
    void init()
    {
        // remove() takes files and links, and deletes a link without touching its target. It fails
        // on a folder, which is then removed with its content.
        QDir dir(m_dir.path());
        for (const QString& name : names())
            QVERIFY(dir.remove(name) || QDir(dir.filePath(name)).removeRecursively());
    }

    void whole_writes_make_owner_only_files_and_keep_modes()
    {
        const std::string fresh = path("fresh.txt");
        QCOMPARE(file_write_whole(fresh, "one\n"), ZQErrC_ok);
        QCOMPARE(text_of(fresh), std::string("one\n"));
        // Plain creation under umask 022 would give 0644, so 0600 shows that the write chooses the
        // mode itself.
        QCOMPARE(mode_of(fresh), mode_t(0600));

        // The user gave the file a mode: a rewrite keeps it.
        QCOMPARE(::chmod(fresh.c_str(), 0640), 0);
        QCOMPARE(file_write_whole(fresh, "two\n"), ZQErrC_ok);
        QCOMPARE(text_of(fresh), std::string("two\n"));
        QCOMPARE(mode_of(fresh), mode_t(0640));
        // Nothing is left beside it.
        QCOMPARE(names(), QStringList{"fresh.txt"});
    }

    void copies_are_owner_only_and_keep_the_target_mode()
    {
        const std::string source = path("source.txt");
        // The source is readable by everyone on purpose: the new copy must still be 0600, so the
        // source's mode is not passed on.
        put(source, "data", 0644);
        const std::string copy = path("copy.txt");
        QCOMPARE(file_copy(source, copy, ZQFlags<ZQFilePut>()), ZQErrC_ok);
        QCOMPARE(text_of(copy), std::string("data"));
        QCOMPARE(mode_of(copy), mode_t(0600));

        // Source 0644 and target 0640 differ, so the result tells which one the overwrite keeps.
        put(copy, "old", 0640);
        QCOMPARE(file_copy(source, copy, ZQFilePut::Overwrite), ZQErrC_ok);
        QCOMPARE(text_of(copy), std::string("data"));
        QCOMPARE(mode_of(copy), mode_t(0640));

        // A link the user made to keep the file elsewhere is followed: the
        // file it names is replaced, the link stays.
        const std::string real = path("real.txt");
        put(real, "old", 0600);
        const std::string link = path("link.txt");
        QCOMPARE(::symlink(real.c_str(), link.c_str()), 0);
        QCOMPARE(file_copy(source, link, ZQFilePut::Overwrite), ZQErrC_ok);
        QVERIFY(is_link(link));
        QCOMPARE(text_of(real), std::string("data"));
    }

    void folder_group_copies_are_never_for_everyone()
    {
        const std::string open = path("open");
        const std::string closed = path("closed");
        // The group may read this folder but not the closed one; that difference decides the mode
        // of the files written below.
        QCOMPARE(::mkdir(open.c_str(), 0750), 0);
        QCOMPARE(::mkdir(closed.c_str(), 0700), 0);
        struct stat folder;
        QCOMPARE(::stat(open.c_str(), &folder), 0);

        const std::string shared = open + "/alpha@plan.zqd";
        QCOMPARE(file_write_whole(shared, "x", ZQFileFolderGroup), ZQErrC_ok);
        struct stat st;
        QCOMPARE(::stat(shared.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        // The file takes the folder's group, which need not be the process's own; group read
        // access would otherwise reach the wrong group.
        QCOMPARE(st.st_gid, folder.st_gid);
        // A copy that someone made readable by everyone loses that bit.
        QCOMPARE(::chmod(shared.c_str(), 0644), 0);
        // Here an existing mode is not simply kept, unlike in a private write: 0644 comes back as
        // 0640.
        QCOMPARE(file_write_whole(shared, "y", ZQFileFolderGroup), ZQErrC_ok);
        QCOMPARE(mode_of(shared), mode_t(0640));

        // A folder its group cannot read gets owner-only copies.
        QCOMPARE(file_write_whole(closed + "/alpha@plan.zqd", "x", ZQFileFolderGroup), ZQErrC_ok);
        QCOMPARE(mode_of(closed + "/alpha@plan.zqd"), mode_t(0600));
    }

    void names_that_are_no_plain_file_are_not_written_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a file outside") << "link";
        QTest::newRow("dangling link") << "dangling";
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
    }
    void names_that_are_no_plain_file_are_not_written()
    {
        QFETCH(QString, kind);
        // The link targets lie in a second folder, so names() lists only the tested name and a
        // write through the link would show up outside.
        QTemporaryDir outside;
        const std::string target = outside.path().toStdString() + "/private.txt";
        put(target, "private", 0600);
        const std::string name = path("alpha@plan.zqd");
        if (kind == "link")
            QCOMPARE(::symlink(target.c_str(), name.c_str()), 0);
        else if (kind == "dangling")
            QCOMPARE(::symlink((outside.path().toStdString() + "/new.txt").c_str(), name.c_str()), 0);
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(name.c_str(), 0600), 0);
        else
            QCOMPARE(::mkdir(name.c_str(), 0700), 0);

        ZQErrorCapture capture;
        // The refusal must not depend on the sharing mode. The last argument supplies the word
        // "copy" in the expected message.
        for (ZQFileSharing sharing : {ZQFilePrivate, ZQFileFolderGroup}) {
            QCOMPARE(file_write_whole(name, "pushed", sharing, "copy"), 200000 + ZQErrC_FileNotRegular);
            const ZQErrDetails* top = ZQError::instance()->top();
            QVERIFY(top);
            QCOMPARE(qs(top->detail(0)), qs("Could not write the copy " + name +
                                            ": it is not a regular file of yours (a link or a special file may "
                                            "have been put in its place), so it was left as it is."));
            QCOMPARE(ZQError::instance()->pending_count(), 1);
            // Cleared so that the second round again counts exactly one report.
            ZQError::instance()->clear();
        }
        // Whatever was there is there still; nothing went through it.
        QCOMPARE(text_of(target), std::string("private"));
        // Writing through the dangling link would have created this file.
        QVERIFY(!QFile::exists(outside.path() + "/new.txt"));
        // The single name also shows that the refused write left no temporary.
        QCOMPARE(names(), QStringList{"alpha@plan.zqd"});
        if (kind == "link" || kind == "dangling")
            QVERIFY(is_link(name));
    }

    void reads_take_only_regular_files()
    {
        QTemporaryDir outside;
        const std::string secret = outside.path().toStdString() + "/secret.txt";
        put(secret, "private", 0600);
        const std::string link = path("beta@plan.zqd");
        QCOMPARE(::symlink(secret.c_str(), link.c_str()), 0);
        const std::string fifo = path("gamma@plan.zqd");
        QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string plain = path("delta@plan.zqd");
        put(plain, "0123456789");

        // Filled beforehand to prove that a refused read empties the buffer, so old content cannot
        // pass for the file's.
        std::string bytes = "stale";
        // With the last argument true the bare code is returned; with false, further down, 200000
        // is added and a report is made.
        QCOMPARE(file_read_regular(link, bytes, ZQ_FILE_READ_LIMIT, true), ZQErrC_FileNotRegular);
        QVERIFY(bytes.empty());
        // Opening a FIFO for reading normally waits for a writer, so the read has to recognise it
        // without waiting.
        QCOMPARE(without_waiting_on(fifo, [&] { return file_read_regular(fifo, bytes, ZQ_FILE_READ_LIMIT, true); }),
                 ZQErrC_FileNotRegular);
        // A FIFO counts as existing and has a valid time even though reading it is refused, so
        // file_exists() does not promise a readable file.
        QCOMPARE(without_waiting_on(fifo, [&] { return int(file_exists(fifo)); }), 1);
        QCOMPARE(without_waiting_on(fifo, [&] { return int(file_modified_time(fifo).is_valid()); }), 1);
        QCOMPARE(file_read_regular(path("none"), bytes, ZQ_FILE_READ_LIMIT, true), ZQErrC_FileNotExist);

        // The limit is inclusive: 10 bytes pass a limit of 10 and are refused at 9, with nothing
        // handed over in part.
        QCOMPARE(file_read_regular(plain, bytes, 10, true), ZQErrC_ok);
        QCOMPARE(bytes, std::string("0123456789"));
        QCOMPARE(file_read_regular(plain, bytes, 9, true), ZQErrC_FileTooLarge);
        QVERIFY(bytes.empty());

        // Aloud, each refusal is one report that says why.
        ZQErrorCapture capture;
        QCOMPARE(file_read_regular(link, bytes, ZQ_FILE_READ_LIMIT, false), 200000 + ZQErrC_FileNotRegular);
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)),
                 qs("Did not read " + link + ": it is not a regular file (a link, a FIFO or a device)."));
        QCOMPARE(file_read_regular(plain, bytes, 9, false), 200000 + ZQErrC_FileTooLarge);
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)),
                 qs("Did not read " + plain + ": it is larger than 9 bytes."));
        QCOMPARE(ZQError::instance()->pending_count(), 2);
    }
};

// No window system is needed for these tests, so only a core application is started.
QTEST_GUILESS_MAIN(TestFileWrite)
#include "tst_filewrite.moc"
