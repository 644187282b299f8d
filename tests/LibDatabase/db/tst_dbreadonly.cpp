#include "tests/support/ZQTestHome.h"
#include "tests/LibDatabase/db/TestPlainFile.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrCode.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QtTest/QtTest>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>

using namespace ZQTarvel;

namespace {
// The memory the process holds, from the system's own count.
long resident_kb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
} // namespace

namespace {

const std::string Header = "ZQDatabase:7685\n!Version!0\n";

std::string tx(const std::string& label)
{
    return "!Transaction!" + label + "\n";
}

std::string object(int id, const std::string& member)
{
    return "@O:\n{ZQDBObject\n!I!" + std::to_string(id) + "\n!P!0\n!M!" + member + "\n}\n";
}

std::string rec(int id, int state)
{
    return "@T:\n{ZQDBTransaction\n!id!" + std::to_string(id) + "\n!st!" + std::to_string(state) + "\n!op!Op\n}\n";
}


std::string member_of(const ZQDatabase& db, int id)
{
    ZQDBObject* o = db.find_object(id);
    return o ? o->member_tag() : std::string("<none>");
}

// Every file under a folder: its path, mode and content hash. (A folder
// that a writable open makes for its working files holds none afterwards.)
std::map<QString, QString> snapshot(const QString& folder)
{
    std::map<QString, QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st;
        const bool looked = ::lstat(path.toLocal8Bit().constData(), &st) == 0;
        const int mode = looked ? int(st.st_mode) : -1;
        // A FIFO is not read (it would wait for a writer), nor a huge file.
        const bool readable = looked && S_ISREG(st.st_mode) && st.st_size < 64 * 1024 * 1024;
        const QByteArray hash =
            readable ? QCryptographicHash::hash(test_read_file(path), QCryptographicHash::Sha256).toHex()
                     : QByteArray::number(looked ? qint64(st.st_size) : -1);
        files[path] = QString::number(mode, 8) + " " + QString::fromLatin1(hash);
    }
    return files;
}

QString differences(const std::map<QString, QString>& before, const std::map<QString, QString>& after)
{
    QStringList out;
    for (const auto& f : before) {
        auto found = after.find(f.first);
        if (found == after.end())
            out << "gone: " + f.first;
        else if (found->second != f.second)
            out << "changed: " + f.first;
    }
    for (const auto& f : after)
        if (before.find(f.first) == before.end())
            out << "new: " + f.first;
    return out.join('\n');
}


} // namespace

class TestDBReadOnly : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    int m_files = 0;

    // A fresh folder of its own with the data file in it.
    std::string fresh_data_file()
    {
        const QString n = QString::number(++m_files);
        const std::string path = m_home->path("docs" + n + "/plan" + n + ".zqd").toStdString();
        return test_write_file(qs(path), QByteArray::fromStdString(test_plain_data_file())) ? path : std::string();
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        new ZQApplication(0, nullptr, "demo", "", ".zqd", "1.0", "", "", "", "", "", "", "", "", "", "", "");
    }

    // Whatever the session and journal hold, a read-only open replays in
    // memory what it can and leaves every file as it found it.
    void read_only_open_writes_nothing_data()
    {
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("journal");
        QTest::addColumn<QString>("memberAfter");
        QTest::addColumn<bool>("told");
        const std::string done = Header + tx("0:A") + object(1, "changed");
        QTest::newRow("torn session and journal")
            << qs(done + tx("1:B") + "@O:\n{ZQDBObject\n!I!1\n!P!0") << qs(rec(0, 0) + "@T:\n{ZQDBTrans")
            << "changed" << false;
        QTest::newRow("last commit without its record")
            << qs(done + tx("1:B") + object(1, "cut off")) << qs(rec(0, 0)) << "changed" << false;
        QTest::newRow("no data file") << "garbage\n" << qs(rec(0, 0)) << "disk" << true;
        QTest::newRow("unreadable") << "ZQDatabase:7685\n!Version!1\n" << qs(rec(0, 0)) << "disk" << true;
        QTest::newRow("empty") << "" << "" << "disk" << false;
    }
    void read_only_open_writes_nothing()
    {
        QFETCH(QString, session);
        QFETCH(QString, journal);
        QFETCH(QString, memberAfter);
        QFETCH(bool, told);
        const std::string path = fresh_data_file();
        QVERIFY(!path.empty());
        ZQDatabase probe;
        probe.set_file_name(path);
        QVERIFY(test_write_file(qs(probe.session_file()), session.toUtf8()));
        if (!journal.isEmpty())
            QVERIFY(test_write_file(qs(probe.index_file()), journal.toUtf8()));
        const std::map<QString, QString> before = snapshot(m_home->dir.path());

        ZQErrorCapture capture;
        ZQDatabase db("Plain");
        QCOMPARE(db.open_read_only(path, ZQSession::Keep | ZQSession::Replay), ZQErrC_ok);
        QVERIFY(db.is_read_only());
        QCOMPARE(qs(member_of(db, 1)), memberAfter);
        const std::string message = "The unsaved changes to " + path + " could not be recovered; the session file " +
                                    probe.session_file() + " was left as it is.";
        QCOMPARE(capture.text().find(message) != std::string::npos, told);
        // Work in memory is never committed, and closing deletes nothing.
        db.find_object(1)->mark_modified(ZQ_HERE, true);
        QCOMPARE(db.write_session("Edit"), ZQErrC_ok);
        QCOMPARE(db.close(), ZQErrC_ok);
        QCOMPARE(differences(before, snapshot(m_home->dir.path())), QString());
    }

    // A file the user made read-only opens read-only, with a word, and stays as it is.
    void write_protected_file_opens_read_only()
    {
        const std::string path = fresh_data_file();
        QVERIFY(!path.empty());
        QVERIFY(::chmod(path.c_str(), 0444) == 0);
        const std::map<QString, QString> before = snapshot(m_home->dir.path());
        ZQDatabase db("Plain");
        {
            ZQErrorCapture capture;
            QCOMPARE(db.open(path, ZQOpen::Replay | ZQOpen::CleanLeftovers, ""), ZQErrC_ok);
            QVERIFY(capture.text().find(path + " is write-protected; it was opened read-only.") != std::string::npos);
        }
        QVERIFY(db.is_loaded());
        QVERIFY(db.is_read_only());
        QCOMPARE(qs(member_of(db, 1)), QString("disk"));
        {
            ZQErrorCapture capture;
            QCOMPARE(test_status_of([&] { return db.save(ZQSave::Stamp); }) % 100000, ZQErrC_DatabaseReadOnly);
        }
        QCOMPARE(db.close(), ZQErrC_ok);
        QCOMPARE(differences(before, snapshot(m_home->dir.path())), QString());
        QVERIFY(!QFile::exists(qs(zq_working_stem(path) + ".dblock")));
    }

    // Files that are no data files are named for what they are; nothing is made beside them.
    void unusual_files_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << QString() << "%1 is a folder, not a data file.";
        const QString tail = "@O:\n{ZQDatabase\n!UnID!2\n}\n";
        // Read as an int, both came out as other numbers; 2^32 even as 0, a version this program takes.
        QTest::newRow("version past 64 bits")
            << "ZQDatabase:7685\n!Version!99999999999999999999\n" + tail
            << "Does not handle database version 99999999999999999999 (max version handled is 0)";
        QTest::newRow("version 2^32")
            << "ZQDatabase:7685\n!Version!4294967296\n" + tail
            << "Does not handle database version 4294967296 (max version handled is 0)";
    }
    void unusual_files()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        const QString n = QString::number(++m_files);
        const std::string path = m_home->path("odd" + n + "/plan" + n + ".zqd").toStdString();
        if (content.isEmpty())
            QVERIFY(QDir().mkpath(qs(path)));
        else
            QVERIFY(test_write_file(qs(path), content.toUtf8()));
        const std::map<QString, QString> before = snapshot(m_home->dir.path());
        ZQDatabase db("Plain");
        ZQErrorCapture capture;
        QVERIFY(error_is_failure(test_status_of(
            [&] { return db.open(path, ZQOpen::Create | ZQOpen::Replay | ZQOpen::CleanLeftovers, ""); })));
        QVERIFY(!db.is_loaded());
        QVERIFY2(capture.text().find(message.replace("%1", qs(path)).toStdString()) != std::string::npos,
                 capture.text().c_str());
        QCOMPARE(db.close(), ZQErrC_ok);
        QCOMPARE(differences(before, snapshot(m_home->dir.path())), QString());
        if (content.isEmpty()) {
            QVERIFY(QDir(qs(path)).isEmpty());
            ZQDatabase creator("Plain");
            QVERIFY(error_is_failure(test_status_of([&] { return creator.create_file(path, true); })));
            QCOMPARE(differences(before, snapshot(m_home->dir.path())), QString());
        }
    }

    // Names that no data file can be are refused before anything is read or
    // locked, each in its own words: a FIFO does not hold the open, a loop
    // of links is named as one, and a 2 GB sparse file is refused from its
    // size, at once and without its bytes coming into memory.
    void special_files_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("FIFO") << "fifo" << "%1 is not a regular file (it is a FIFO, a socket or a device)";
        QTest::newRow("loop") << "loop" << "%1 is a symbolic link that leads round in a loop";
        QTest::newRow("2 GB sparse") << "sparse" << "%1 is 2048 MB, larger than any data file can be";
    }
    void special_files()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString n = QString::number(++m_files);
        const QString path = m_home->path("special" + n + "/plan" + n + ".zqd");
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        } else if (kind == "loop") {
            QVERIFY(QFile::link(path, path));
        } else {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(std::int64_t(2) * 1024 * 1024 * 1024));
        }
        const std::map<QString, QString> before = snapshot(m_home->dir.path());
        const long residentBefore = resident_kb();
        ZQDatabase db("Plain");
        ZQErrorCapture capture;
        // An open that held on a FIFO or read the sparse file through would
        // not come back (no writer ever comes) or would show in memory.
        QVERIFY(error_is_failure(test_status_of([&] {
            return db.open(path.toStdString(), ZQOpen::KeepSession | ZQOpen::Replay | ZQOpen::CleanLeftovers, "");
        })));
        QVERIFY(resident_kb() - residentBefore < 64 * 1024);
        QVERIFY(!db.is_loaded());
        QVERIFY2(capture.text().find(message.arg(path).toStdString()) != std::string::npos, capture.text().c_str());
        QVERIFY(capture.text().find("Internal program error") == std::string::npos);
        QCOMPARE(db.close(), ZQErrC_ok);
        QCOMPARE(differences(before, snapshot(m_home->dir.path())), QString());
    }
};

QTEST_GUILESS_MAIN(TestDBReadOnly)
#include "tst_dbreadonly.moc"
