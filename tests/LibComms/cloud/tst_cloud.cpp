/*
 * Tests the exchange of files through a shared folder: each host writes its own copy, named
 * host@file, and lists it in a common index from which other hosts find it. The services are
 * shared instances, so their records, the chosen folder and the Hostname parameter outlive a test
 * function; use_share gives a test a new folder and a service without records. The tests play the
 * other hosts by writing index blocks and copies straight into the folder. The local service works
 * inside the calls made to it, while the iCloud service is polled by a thread of its own.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibComms/cloud/ZQCFile.h"
#include "LibComms/cloud/ZQCloudFile.h"
#include "LibComms/cloud/ZQLocalFile.h"
#include "LibComms/cloud/ZQLocalService.h"
#include "LibComms/cloud/ZQTextFile.h"
#include "LibComms/cloud/ZQiCloudService.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibComms/thread/ZQMutexLocker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

using namespace ZQTarvel;

namespace {

// Must match the name the local service builds, because the tests write and read the index without
// going through the service.
const char* const Index = "demo-Local-index.txt";

std::string date_text(const ZQDate& d)
{
    std::ostringstream s;
    s << d;
    return s.str();
}

// One index block as another host writes it.
std::string block(const std::string& file, const std::string& host, const std::string& extra = std::string())
{
    // Write and expiry date are the same fixed second, and a record read from such a block starts
    // out inactive. An asterisk in records_of therefore shows that a later call marked it.
    ZQDate written;
    written.set_from_time_t(1772445600, 0);
    return "{ZQCFile\n!f!" + file + "\n!h!" + host + "\n!w!" + date_text(written) + "\n!e!" +
           date_text(written) + "\n" + extra + "}\n";
}

// Writes the bytes unchanged, without text mode, so that "\r\n" reaches the reader under test as
// it stands. A failing check returns from this helper only; the calling test records the failure
// but goes on.
void put(const QString& path, const std::string& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), static_cast<qint64>(text.size()));
}

// Gives the file a modification time, so tests need not wait for the clock.
void stamp(const QString& path, qint64 secondsSinceEpoch)
{
    // Opened without truncation, because the content has to stay and setFileTime needs an open
    // file.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch), QFileDevice::FileModificationTime));
}

// A missing file and an empty one both give an empty string, so a test that must tell them apart
// also asks QFile::exists.
std::string read_all(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::string();
    return f.readAll().toStdString();
}

// Shows the records in the order the service holds them, so comparing the result checks sorting as
// well. An active record ends in an asterisk, as in "alpha/plan.zqd*|beta/other.zqd".
std::string records_of(const ZQCloudService& s)
{
    std::string out;
    for (const ZQCFile* f : s.records())
        out += (out.empty() ? "" : "|") + f->host() + "/" + f->file_name() + (f->is_active() ? "*" : "");
    return out;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : "|") + n;
    return out;
}

} // namespace

// Test functions run in the order of declaration against the same service instances, so each one
// either sets up its own share or resets the service it uses.
class TestCloud : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Replacing the pointer deletes the previous folder from disk, so no copy from an earlier
    // share can be found in the new one.
    std::unique_ptr<QTemporaryDir> m_share;

    QString share_file(const QString& name) const { return m_share->path() + "/" + name; }

    // A fresh shared folder for this host ("alpha", or another host name).
    void use_share(const std::string& host = "alpha")
    {
        // Host and folder are set before the reset, so the service starts again with both in place
        // and none of the records from the folder before.
        m_share.reset(new QTemporaryDir());
        QVERIFY(m_share->isValid());
        QCOMPARE(ZQParam::instance()->set_system("Hostname", host), ZQErrC_ok);
        QCOMPARE(ZQLocalService::instance()->set_share_folder(m_share->path().toStdString()), ZQErrC_ok);
        ZQLocalService::instance()->reset();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZQParam* store = test_install_settings_store("tst_cloud");
        QVERIFY(store != nullptr);
        QCOMPARE(store->set_system("Hostname", "alpha"), ZQErrC_ok);
    }

    void cleanupTestCase()
    {
        // A failing check leaves its test function at once and skips the stop at its end, so the
        // thread may still be running here.
        if (ZQiCloudService::instance()->isRunning())
            ZQiCloudService::instance()->stop();
    }

    // The reader turns "\r\n" into "\n" and ends the last line if it has no line end:
    // "a\r\nb\n\nc" becomes "a\nb\n\nc\n". An empty file stays empty and gets no line end.
    void text_files()
    {
        QTemporaryDir dir;
        const QString one = dir.path() + "/one.txt";
        put(one, "only line");
        std::string text = "old";
        QCOMPARE(zq_read_text_file(one.toStdString(), text, false), ZQErrC_ok);
        QCOMPARE(qs(text), QString("only line\n"));
        put(one, "a\r\nb\n\nc");
        QCOMPARE(zq_read_text_file(one.toStdString(), text, false), ZQErrC_ok);
        QCOMPARE(qs(text), QString("a\nb\n\nc\n"));
        put(one, "");
        QCOMPARE(zq_read_text_file(one.toStdString(), text, false), ZQErrC_ok);
        QVERIFY(text.empty());

        ZQErrorCapture capture;
        const std::string missing = (dir.path() + "/missing.txt").toStdString();
        // The old text must be gone even though the read fails, or a caller could take it for the
        // content of the file. With true as the last argument a missing file gives a bare code and
        // no report.
        text = "old";
        QCOMPARE(zq_read_text_file(missing, text, true), ZQErrC_FileOpen);
        QVERIFY(text.empty());
        QVERIFY(capture.text().empty());
        const int loud = zq_read_text_file(missing, text, false);
        // The loud form reports the failure and adds 200000 to the code. The code itself differs
        // too: FileCreate here, FileOpen in the quiet form.
        QCOMPARE(loud, 200000 + ZQErrC_FileCreate);
        QVERIFY(qs(capture.text()).contains("Could not read the file"));
        const int unwritable = zq_write_text_file((dir.path() + "/no/such/dir/x").toStdString(), "x");
        QCOMPARE(unwritable, 200000 + ZQErrC_FileWrite);
        QVERIFY(qs(capture.text()).contains("Could not write the file"));
    }

    void copies_are_replaced_whole()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/alpha@plan.zqd";
        QCOMPARE(zq_write_text_file(path.toStdString(), "first version\n"), ZQErrC_ok);
        // A reader that opened the old copy keeps reading the old copy whole:
        // the new one is a new file renamed over it, never the old one rewritten.
        std::ifstream reader(path.toStdString());
        QCOMPARE(zq_write_text_file(path.toStdString(), "second\n"), ZQErrC_ok);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
        QCOMPARE(qs(seen), QString("first version\n"));
        QCOMPARE(qs(read_all(path)), QString("second\n"));
        // The new copy is built under another name first; the listing shows that no visible
        // temporary file stays behind in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"alpha@plan.zqd"});
    }

    void record_order_and_form()
    {
        // Added out of order on purpose. Records sort by host and then by file name, comparing
        // bytes, so capital Z (0x5a) comes before small z (0x7a).
        ZQPtrArray<ZQCFile> list;
        list.add(new ZQCFile("b.zqd", "beta"));
        list.add(new ZQCFile("a.zqd", "beta"));
        list.add(new ZQCFile("zeta.zqd", "alpha"));
        list.add(new ZQCFile("Zeta.zqd", "alpha"));
        QCOMPARE(list.sort(&zq_cfile_after), ZQErrC_ok);
        std::string order;
        for (const ZQCFile* f : list)
            order += f->host() + "/" + f->file_name() + " ";
        QCOMPARE(qs(order), QString("alpha/Zeta.zqd alpha/zeta.zqd beta/a.zqd beta/b.zqd "));

        ZQCFile mine("plan.zqd", "alpha");
        QCOMPARE(qs(mine.host_file()), QString("alpha@plan.zqd"));
        QVERIFY(mine.is_active());
        // A new record expires one week after its write date: 7 * 24 * 3600 = 604800 seconds.
        QCOMPARE(mine.expire().to_time_t() - mine.last_write().to_time_t(), std::int64_t(604800));
        // The directories are cut off before the host is put in front, so a copy's name does not
        // reveal where the file lies on its host.
        QCOMPARE(qs(zq_cloud_host_file("/home/u/data\\old/plan.zqd", "beta")), QString("beta@plan.zqd"));

        // Empty texts are written as the bare tag and read back empty.
        ZQCFile blank;
        std::string text;
        QCOMPARE(zq_object_to_text(blank, text, 0), ZQErrC_ok);
        QVERIFY(qs(text).startsWith("{ZQCFile\n!f!\n!h!\n!w!"));
        ZQObject* back = nullptr;
        // The !x! line stands for an entry this class does not know. It is kept with the record
        // and written back before the closing brace, so rewriting an index does not lose what
        // another writer put there.
        QCOMPARE(zq_read_new_object_text(block("", "", "!x!kept\n"), back, 0), ZQErrC_ok);
        // Takes over the object the reader allocated, so it is freed even if a check below ends
        // the test early.
        std::unique_ptr<ZQObject> owner(back);
        ZQCFile* read = dynamic_cast<ZQCFile*>(back);
        QVERIFY(read);
        QVERIFY(read->file_name().empty());
        QCOMPARE(qs(read->host_file()), QString("@"));
        QVERIFY(!read->is_active());
        QCOMPARE(zq_object_to_text(*read, text, 0), ZQErrC_ok);
        QVERIFY(qs(text).contains("!x!kept\n}"));

        ZQErrorCapture capture;
        ZQObject* made = nullptr;
        // create copies the ZQCFile it is given. With a plain ZQObject as the pattern it throws
        // 300000 plus the cast code and leaves the result pointer null.
        QCOMPARE(ZQCFile::create(&made, &mine), ZQErrC_ok);
        std::unique_ptr<ZQObject> copy(made);
        QCOMPARE(qs(dynamic_cast<ZQCFile&>(*made).host_file()), QString("alpha@plan.zqd"));
        made = nullptr;
        ZQObject plain;
        QCOMPARE(zq_caught_code([&] { ZQCFile::create(&made, &plain); }), 300000 + ZQErrC_DynamicCast);
        QVERIFY(!made);
        QVERIFY(qs(capture.text()).contains("Dynamic cast to ZQCFile failed."));
    }

    void plain_names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("plain");
        QTest::newRow("file") << "plan.zqd" << false << true;
        QTest::newRow("host") << "office-pc" << true << true;
        QTest::newRow("at in file name") << "me@home.zqd" << false << true;
        QTest::newRow("at in host") << "a@b" << true << false;
        QTest::newRow("slash") << "sub/plan.zqd" << false << false;
        QTest::newRow("backslash") << "sub\\plan.zqd" << false << false;
        QTest::newRow("dot dot") << ".." << false << false;
        // Two dots in a row are refused inside a name as well, not just as the whole name.
        QTest::newRow("dot dot inside") << "a..b" << true << false;
        QTest::newRow("control") << "pl\tan" << false << false;
        QTest::newRow("delete char") << "plan\x7f" << false << false;
        // The letter is stored as the bytes c3 a4, which are negative where char is signed. A
        // check for control characters must not mistake them for values below the space.
        QTest::newRow("utf-8") << QString::fromUtf8("pl\xc3\xa4n.zqd") << false << true;
    }

    void plain_names()
    {
        QFETCH(QString, name);
        QFETCH(bool, host);
        QFETCH(bool, plain);
        QCOMPARE(zq_cloud_plain_name(name.toStdString(), host), plain);
    }

    // A record remembers the modification time of the copy it last read and compares that time,
    // not the text. take_content hands the text over once and leaves the time in place, so the
    // same version is not delivered twice.
    void read_if_changed()
    {
        QTemporaryDir dir;
        const QString copy = dir.path() + "/beta@plan.zqd";
        put(copy, "v1");
        // Has to follow put, because writing sets the modification time to the present.
        stamp(copy, 1772445600);
        ZQCFile record;
        QCOMPARE(record.read_if_changed(copy.toStdString()), ZQErrC_ok);
        QVERIFY(record.has_content());
        QCOMPARE(record.last_modified().to_time_t(), std::int64_t(1772445600));
        QCOMPARE(qs(record.take_content()), QString("v1\n"));
        // A record made without a host or file name becomes active through the read alone.
        QVERIFY(record.is_active());
        QVERIFY(!record.has_content());

        // Changed text under an equal modification time is not read again.
        put(copy, "v2");
        stamp(copy, 1772445600);
        QCOMPARE(record.read_if_changed(copy.toStdString()), ZQErrC_ok);
        QVERIFY(!record.has_content());
        // After forgetting, it is read whatever its time.
        record.forget_read();
        // An unset time is what makes the next read go ahead although the file's time has not
        // moved.
        QVERIFY(record.last_modified().is_unset());
        QCOMPARE(record.read_if_changed(copy.toStdString()), ZQErrC_ok);
        QCOMPARE(qs(record.take_content()), QString("v2\n"));
        // A later time is read.
        put(copy, "v3");
        // One second more is enough to count as changed.
        stamp(copy, 1772445601);
        QCOMPARE(record.read_if_changed(copy.toStdString()), ZQErrC_ok);
        QCOMPARE(qs(record.take_content()), QString("v3\n"));

        // A missing copy: nothing read, nothing reported, the dates stay.
        ZQErrorCapture capture;
        QFile::remove(copy);
        QCOMPARE(record.read_if_changed(copy.toStdString()), ZQErrC_ok);
        QVERIFY(!record.has_content());
        QCOMPARE(record.last_modified().to_time_t(), std::int64_t(1772445601));
        QVERIFY(capture.text().empty());
    }

    void services_without_an_index()
    {
        // The base service has no folder: nothing to refresh, list or hand out.
        ZQCloudService plain;
        QVERIFY(plain.index_file().empty());
        QCOMPARE(plain.update(), ZQErrC_ok);
        QCOMPARE(plain.poll(), ZQErrC_ok);
        QVERIFY(plain.file_names().empty());
        // The text starts as "stale" so that an answer of "no text" can be told from an output
        // left untouched.
        std::string text = "stale";
        QCOMPARE(plain.read_file("plan.zqd", text), ZQErrC_ok);
        QVERIFY(text.empty());
        QVERIFY(!plain.has_update("plan.zqd"));
        QVERIFY(plain.status_text().empty());
        // Without a folder the path comes back unchanged. The local service differs: with no share
        // chosen it returns an empty path.
        QCOMPARE(qs(plain.host_file_path("/a/plan.zqd")), QString("/a/plan.zqd"));

        // A folder without an index gets one, empty while no record is held.
        use_share();
        QVERIFY(!QFile::exists(share_file(Index)));
        // Asking for the names is what brings the index into being; the check before it shows that
        // choosing the folder and resetting did not.
        QVERIFY(ZQLocalService::instance()->file_names().empty());
        QVERIFY(QFile::exists(share_file(Index)));
        QCOMPARE(qs(read_all(share_file(Index))), QString());
    }

    void failing_poll_ends_the_thread()
    {
        QTemporaryDir root;
        ZQErrorCapture capture;
        // A folder that is not there: the first poll cannot create the index.
        ZQiCloudService::set_container_root((root.path() + "/gone").toStdString());
        ZQiCloudService* s = ZQiCloudService::instance();
        // A thread still polling would see the reset in the middle of its work, so it is stopped
        // first.
        if (s->isRunning())
            QCOMPARE(s->stop(), ZQErrC_ok);
        s->reset();
        QCOMPARE(zq_cloud_start_thread(s), ZQErrC_ok);
        // Nobody calls stop here. The wait succeeds because the failed poll ends the thread by
        // itself, and its error stays readable through status.
        QVERIFY(s->wait(3000));
        // The remainder drops the hundred-thousands, leaving the plain code: 200000 +
        // ZQErrC_FileWrite, for example, gives ZQErrC_FileWrite.
        QCOMPARE(s->status() % 100000, ZQErrC_FileWrite);
        QVERIFY(error_is_failure(s->status()));
        // The container root is shared by the whole program and root is deleted at the end of this
        // function, so the service must not keep pointing into it.
        ZQiCloudService::set_container_root(std::string());
        s->reset();
    }

    void index_read_merges_and_skips()
    {
        use_share();
        ZQLocalService* s = ZQLocalService::instance();
        QCOMPARE(qs(s->index_file()), share_file(Index));
        (void)ZQLog::instance()->write("cloud",
                                       "start of index test"); // A log line is a help, not part of the operation.
        // Nine blocks go in and four records come out. ZQDateSet is not a file record,
        // "../../outside" and "sub/z.zqd" are not plain file names, and "../up" and "mallory@beta"
        // are not plain host names. The good blocks stand unsorted so that the result also proves
        // the sorting.
        put(share_file(Index), block("b.zqd", "beta", "!future!kept for later\n") + block("a.zqd", "gamma") +
                                   "{ZQDateSet\n}\n" + block("Zeta.zqd", "beta") + block("a.zqd", "beta") +
                                   block("../../outside", "beta") + block("x.zqd", "../up") +
                                   block("y.zqd", "mallory@beta") + block("sub/z.zqd", "beta"));
        // Both beta and gamma have a.zqd, yet the list names it once; the records below keep the
        // two apart.
        QVERIFY(joined(s->file_names()) == "Zeta.zqd|a.zqd|b.zqd");
        QCOMPARE(qs(records_of(*s)), QString("beta/Zeta.zqd|beta/a.zqd|beta/b.zqd|gamma/a.zqd"));
        QVERIFY(s->index_read().is_valid());
        QVERIFY(qs(ZQLog::instance()->read("cloud")).contains("Skipped an index record"));

        // An index without blocks merges nothing; records the index no longer lists stay.
        put(share_file(Index), "");
        // put may have rewritten the index within the same tick as the read before it. A time ten
        // seconds ahead makes sure that the service sees a change.
        stamp(share_file(Index), QDateTime::currentSecsSinceEpoch() + 10);
        QCOMPARE(s->update(), ZQErrC_ok);
        QCOMPARE(s->records().count(), 4);

        // The unknown entry travels with its record and is written back.
        QCOMPARE(s->record_write("b.zqd"), ZQErrC_ok);
        const QString written = qs(read_all(share_file(Index)));
        QVERIFY(written.contains("!f!b.zqd\n!h!beta\n"));
        QVERIFY(written.contains("!future!kept for later\n}"));
        QVERIFY(!written.contains("outside"));
        QVERIFY(!written.contains("ZQDateSet"));
        // Four merged records plus the new one of alpha for b.zqd make five.
        QCOMPARE(written.count("{ZQCFile"), 5);
    }

    void index_read_failure_merges_nothing()
    {
        use_share();
        ZQLocalService* s = ZQLocalService::instance();
        // The good block comes first, so a reader that merged as it went would already hold a
        // record when it reached the unknown class.
        put(share_file(Index), block("a.zqd", "beta") + "{NoSuchClass\n}\n");
        ZQErrorCapture capture;
        int status = 0;
        // The failure may be thrown or returned, and the check below takes whichever of the two is
        // set.
        const int thrown = zq_caught_code([&] { status = s->update(); });
        QVERIFY(error_is_failure(thrown ? thrown : status));
        QCOMPARE(s->records().count(), 0);
        // The read time stays unset too, so the damaged index does not count as read.
        QVERIFY(s->index_read().is_unset());
    }

    void recorded_write()
    {
        use_share();
        ZQLocalService* s = ZQLocalService::instance();
        put(share_file(Index), block("plan.zqd", "beta") + block("plan.zqd", "gamma") + block("other.zqd", "beta"));
        QCOMPARE(qs(joined(s->file_names())), QString("other.zqd|plan.zqd"));
        QCOMPARE(qs(records_of(*s)), QString("beta/other.zqd|beta/plan.zqd|gamma/plan.zqd"));

        // The caller passes a path; only its last component names the file.
        QCOMPARE(s->write_file("/home/someone/Documents/plan.zqd", "my data\n"), ZQErrC_ok);
        // The write adds alpha's record, which sorts to the front, and marks the records of that
        // file as active for every host. The record of other.zqd stays inactive.
        QCOMPARE(qs(records_of(*s)), QString("alpha/plan.zqd*|beta/other.zqd|beta/plan.zqd*|gamma/plan.zqd*"));
        QCOMPARE(qs(read_all(share_file("alpha@plan.zqd"))), QString("my data\n"));
        const QString index = qs(read_all(share_file(Index)));
        QCOMPARE(index.count("{ZQCFile"), 4);
        QVERIFY(index.indexOf("!h!alpha") < index.indexOf("!h!beta"));

        // A second write marks the same record again.
        QCOMPARE(s->write_file("plan.zqd", "my data 2\n"), ZQErrC_ok);
        QCOMPARE(s->records().count(), 4);
        QCOMPARE(qs(read_all(share_file("alpha@plan.zqd"))), QString("my data 2\n"));

        // Another host in the same folder writes its own copy, never alpha's.
        use_share("beta");
        QCOMPARE(qs(s->host()), QString("beta"));
        QCOMPARE(s->write_file("plan.zqd", "beta data\n"), ZQErrC_ok);
        QCOMPARE(qs(read_all(share_file("beta@plan.zqd"))), QString("beta data\n"));
        // use_share made a new folder as well, so alpha's earlier copy is not in it and the write
        // by beta must not create one.
        QVERIFY(!QFile::exists(share_file("alpha@plan.zqd")));
        // The host name belongs to the whole program, so it is put back for the tests that follow.
        QCOMPARE(ZQParam::instance()->set_system("Hostname", "alpha"), ZQErrC_ok);
    }

    void read_file_hands_out_one_copy_at_a_time()
    {
        use_share();
        ZQLocalService* s = ZQLocalService::instance();
        // gamma stands first in the index and its copy is an hour newer, yet beta's text is handed
        // out first below: the order comes from the sorted records, not from the index or the
        // dates.
        put(share_file(Index), block("plan.zqd", "gamma") + block("plan.zqd", "beta"));
        put(share_file("beta@plan.zqd"), "from beta");
        put(share_file("gamma@plan.zqd"), "from gamma");
        stamp(share_file("beta@plan.zqd"), 1772445600);
        stamp(share_file("gamma@plan.zqd"), 1772449200);

        // The first ask follows the records; their copies are read from then on.
        std::string text = "stale";
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        QVERIFY(text.empty());
        const std::string before = s->status_text();
        QCOMPARE(qs(before), QString("File plan.zqd from beta has not been read yet.\n"
                                     "File plan.zqd from gamma has not been read yet.\n"));
        // This ask reads both followed copies. Each read_file then hands out one of them, and an
        // empty text tells the caller that nothing is left.
        QVERIFY(s->has_update("plan.zqd"));
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        QCOMPARE(qs(text), QString("from beta\n"));
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        QCOMPARE(qs(text), QString("from gamma\n"));
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        QVERIFY(text.empty());
        QVERIFY(!s->has_update("plan.zqd"));

        QCOMPARE(s->write_file("plan.zqd", "mine"), ZQErrC_ok);
        // The times are formatted from the files themselves, so the expected text does not depend
        // on the time zone. alpha sorts first, hence get(0) for its record, but the status puts
        // the host's own write after the copies it reads.
        const std::string expected =
            "Reading plan.zqd from beta, last changed at " +
            file_modified_time(share_file("beta@plan.zqd").toStdString()).format("%C") + ".\n" +
            "Reading plan.zqd from gamma, last changed at " +
            file_modified_time(share_file("gamma@plan.zqd").toStdString()).format("%C") + ".\n" + "Wrote plan.zqd at " +
            s->records().get(0)->last_modified().format("%C") + ".\n";
        QCOMPARE(qs(s->status_text()), qs(expected));

        // Forgetting reads every followed copy again; this host's own one is read back too.
        QCOMPARE(zq_cloud_forget_reads(), ZQErrC_ok);
        QVERIFY(qs(s->status_text()).contains("Have not written to plan.zqd yet.\n"));
        QVERIFY(s->has_update("plan.zqd"));
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        // alpha's record comes first, so its own copy is the first one handed out. The file holds
        // "mine" and the reader adds the line end.
        QCOMPARE(qs(text), QString("mine\n"));
    }

    void busy_service_answers_as_empty()
    {
        use_share();
        ZQLocalService* s = ZQLocalService::instance();
        put(share_file(Index), block("plan.zqd", "beta"));
        put(share_file("beta@plan.zqd"), "from beta");
        // The first ask follows the file and the second reads beta's copy, so a text is waiting
        // before the lock is taken.
        QVERIFY(!s->has_update("plan.zqd"));
        QVERIFY(s->has_update("plan.zqd"));

        // The lock is held until the calls are done (a minute at most, should they wait for it).
        std::atomic<bool> held{false};
        // Becomes true if the holder was released by done, and stays false if the minute ran out.
        // A call that waited for the lock would otherwise return in the end and could pass
        // unnoticed.
        std::atomic<bool> heldToTheEnd{false};
        std::promise<void> done;
        std::future<void> doneSeen = done.get_future();
        std::thread holder([&] {
            ZQMutexLocker lock(s->service_mutex());
            held = true;
            heldToTheEnd = doneSeen.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
        });
        // Without this wait the calls below could run before the holder has the lock, and the test
        // would prove nothing.
        while (!held)
            QThread::msleep(1);
        // Results are stored here and checked after the join. A failing check would return at
        // once, and destroying a std::thread that is not joined ends the program.
        const bool updated = s->has_update("plan.zqd");
        std::string text = "stale";
        const int read = s->read_file("plan.zqd", text);
        // Must come before the join, which would otherwise wait for the holder's full minute.
        done.set_value();
        holder.join();
        QVERIFY(heldToTheEnd);
        QVERIFY(!updated);
        QCOMPARE(read, int(ZQErrC_ok));
        QVERIFY(text.empty());
        // The text was kept for a later call.
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        QCOMPARE(qs(text), QString("from beta\n"));
    }

    void choosing_the_share()
    {
        QTemporaryDir dir;
        ZQLocalService* s = ZQLocalService::instance();
        const std::string folder = dir.path().toStdString();
        put(dir.path() + "/plan.zqd", "x");
        // Given the path of a file, the service takes the folder that contains it, both for its
        // own use and for the stored parameter.
        QCOMPARE(s->set_share_folder(folder + "/plan.zqd"), ZQErrC_ok);
        QCOMPARE(qs(zq_share_dir), dir.path());
        QCOMPARE(qs(ZQParam::instance()->get_system("CloudShareDir", "")), dir.path());
        QCOMPARE(qs(s->index_file()), dir.path() + "/" + Index);

        QTemporaryDir other;
        QCOMPARE(s->set_share_folder(other.path().toStdString()), ZQErrC_ok);
        QCOMPARE(qs(zq_share_dir), other.path());
        QCOMPARE(qs(s->share_path("beta@plan.zqd")), other.path() + "/beta@plan.zqd");
        // A name that is not plain gives an empty path, so it cannot lead out of the share.
        QVERIFY(s->share_path("../plan.zqd").empty());

        // A folder that other users can write is refused; the choice stays as it was.
        QTemporaryDir open;
        for (QFile::Permissions extra : {QFile::WriteOther, QFile::WriteGroup}) {
            // The owner keeps full rights in both rounds, so the one extra write permission is the
            // sole cause of the refusal.
            QVERIFY(QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | extra));
            ZQErrorCapture capture;
            const int status = s->set_share_folder(open.path().toStdString());
            QCOMPARE(status, 100000 + ZQErrC_CloudShareUnsafe);
            QVERIFY(qs(capture.text()).contains("can be changed by other users"));
            QCOMPARE(qs(zq_share_dir), other.path());
            QCOMPARE(qs(ZQParam::instance()->get_system("CloudShareDir", "")), other.path());
        }
        // A folder that became writable by others after it was chosen is not used.
        QVERIFY(QFile::setPermissions(other.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::WriteOther));
        ZQErrorCapture capture;
        // The folder's permissions are looked at again on use, not just when it is chosen. The
        // write stops before it creates a copy, and update gives the same code.
        QCOMPARE(s->write_file("plan.zqd", "x"), 100000 + ZQErrC_CloudShareUnsafe);
        QVERIFY(!QFile::exists(other.path() + "/alpha@plan.zqd"));
        QCOMPARE(s->update(), 100000 + ZQErrC_CloudShareUnsafe);
    }

    void no_share_no_paths()
    {
        // Cleared directly, because the test needs the state in which no folder has been chosen;
        // the reset then drops the records of the share used before.
        zq_share_dir.clear();
        ZQLocalService* s = ZQLocalService::instance();
        s->reset();
        QVERIFY(s->index_file().empty());
        QVERIFY(s->index_path().empty());
        QVERIFY(s->host_file_path("plan.zqd").empty());
        QVERIFY(s->file_names().empty());
        std::string text = "stale";
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        QVERIFY(text.empty());
        ZQErrorCapture capture;
        // Reading without a share is answered as empty, but a write fails with a code, since the
        // caller would otherwise believe the data had been shared.
        QCOMPARE(s->write_file("plan.zqd", "data"), 100000 + ZQErrC_CloudNoShare);
        QVERIFY(s->records().empty());
        // An empty folder joined to the copy's name could give a path in the current directory or,
        // with a slash between them, in the root directory. Neither may receive a file.
        QVERIFY(!QFile::exists(QDir::current().filePath("alpha@plan.zqd")));
        QVERIFY(!QFile::exists("/alpha@plan.zqd"));
    }

    void cloud_files()
    {
        ZQCloudFile none;
        // Backslashes separate directories here on every platform, since the path may come from
        // another system.
        none.set_file_name("C:\\data\\plan.zqd");
        QCOMPARE(qs(none.file_name()), QString("plan.zqd"));
        QCOMPARE(qs(none.description()), QString("???"));
        QCOMPARE(qs(none.status_text()), QString("???"));
        QCOMPARE(none.state(), 4);
        QVERIFY(!none.has_update());
        // With no service behind it the object accepts the text and drops it, so the read that
        // follows returns nothing.
        QCOMPARE(none.write("text"), ZQErrC_ok);
        QVERIFY(none.read().empty());

        use_share();
        ZQLocalFile file("/home/someone/Documents/plan.zqd");
        QCOMPARE(qs(file.file_name()), QString("plan.zqd"));
        QCOMPARE(qs(file.description()), QString("File: plan.zqd"));
        QCOMPARE(file.state(), 4);
        QCOMPARE(file.write("shared text"), ZQErrC_ok);
        // Written exactly as passed, with no line end added; beta's text below gains one because
        // the reader adds it.
        QCOMPARE(qs(read_all(share_file("alpha@plan.zqd"))), QString("shared text"));
        QVERIFY(qs(file.status_text()).startsWith("Wrote plan.zqd at "));

        // The old index is read in full before put opens the file and truncates it, so beta's
        // block is added to what the service wrote.
        put(share_file(Index), read_all(share_file(Index)) + block("plan.zqd", "beta"));
        put(share_file("beta@plan.zqd"), "beta text");
        stamp(share_file(Index), QDateTime::currentSecsSinceEpoch() + 5);
        // The first ask takes in the changed index and starts to follow beta's copy, and the
        // second one reads it.
        QVERIFY(!file.has_update());
        QVERIFY(file.has_update());
        QCOMPARE(qs(file.read()), QString("beta text\n"));
        QVERIFY(!file.has_update());

        std::ostringstream s;
        file.dump(s, 0);
        QVERIFY(qs(s.str()).startsWith("ZQLocalFile"));
        QVERIFY(qs(s.str()).contains("Base Class"));
    }

    void synchronised_folder_thread()
    {
        QTemporaryDir root;
        ZQiCloudService::set_container_root(root.path().toStdString());
        const QString index = root.path() + "/demo-iCloud-index.txt";
        put(index, block("plan.zqd", "beta"));
        put(root.path() + "/beta@plan.zqd", "synced text");
        ZQiCloudService* s = ZQiCloudService::instance();
        // An earlier test may have left the thread ended after a failed poll, in which case it is
        // started again.
        if (!s->isRunning())
            QCOMPARE(zq_cloud_start_thread(s), ZQErrC_ok);
        s->reset();
        // Asks the thread to poll now, so the wait below need not last for its normal interval.
        s->wake();
        // The thread works on its own schedule, so the condition is tried repeatedly for up to a
        // minute before it counts as failed.
        QTRY_VERIFY_WITH_TIMEOUT(!s->file_names().empty(), 60000);
        QCOMPARE(qs(joined(s->file_names())), QString("plan.zqd"));
        // Asking follows the file; the next poll reads beta's copy.
        QVERIFY(!s->has_update("plan.zqd"));
        s->wake();
        QTRY_VERIFY_WITH_TIMEOUT(s->has_update("plan.zqd"), 60000);
        std::string text;
        QCOMPARE(s->read_file("plan.zqd", text), ZQErrC_ok);
        QCOMPARE(qs(text), QString("synced text\n"));

        QCOMPARE(s->write_file("plan.zqd", "from alpha"), ZQErrC_ok);
        QCOMPARE(qs(read_all(root.path() + "/alpha@plan.zqd")), QString("from alpha"));
        QVERIFY(qs(read_all(index)).contains("!h!alpha"));

        // Stopped before the root is cleared, so the thread does not meet the change in the middle
        // of a poll.
        QCOMPARE(s->stop(), ZQErrC_ok);
        QVERIFY(!s->isRunning());
        ZQiCloudService::set_container_root(std::string());
        s->reset();
        QVERIFY(s->index_file().empty());
        ZQErrorCapture capture;
        // With the root cleared there is no folder to write to, and the write must report that
        // instead of succeeding silently.
        QVERIFY(error_is_failure(s->write_file("plan.zqd", "x")));
    }
};

QTEST_GUILESS_MAIN(TestCloud)
#include "tst_cloud.moc"
