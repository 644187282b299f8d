// A complete file ends with a closing record (its number of blocks and the
// CRC-32 of the text before it): a file cut between two blocks or changed
// inside a value is refused, and the newest good backup is named.
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBPaths.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQErrDetails.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest/QtTest>
#include <memory>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

ZQDBObject* add_object(ZQDatabase& db, const std::string& memberTag)
{
    ZQDBObject* o = new ZQDBObject;
    o->set_id(db.next_unique_id(), date_now(), true);
    o->attach(&db, "", memberTag, &db);
    ZQ_EXPECT_OK(db.enter_object(o));
    return o;
}

// A small file as this version writes it: the header, the built-in specs and three objects.
std::string small_file()
{
    ZQDatabase db("Plain");
    add_object(db, "alpha");
    add_object(db, "bravo");
    add_object(db, "charlie");
    if (error_is_failure(db.load("", ZQOpen::SkipLeftoverCheck, "")))
        return "<failed>";
    std::ostringstream out;
    return db.write_file(out, 0, false, std::string()) == ZQErrC_ok ? out.str() : std::string("<failed>");
}

// The offsets just after each top-level block's closing line.
std::vector<size_t> block_ends(const std::string& text)
{
    std::vector<size_t> ends;
    int depth = 0;
    bool inBlock = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        nl = nl == std::string::npos ? text.size() : nl + 1;
        const char c = text[start];
        if (c == '@')
            inBlock = true;
        else if (inBlock && c == '{')
            ++depth;
        else if (inBlock && c == '}' && --depth == 0) {
            inBlock = false;
            ends.push_back(nl);
        }
        start = nl;
    }
    return ends;
}

bool write_text(const std::string& path, const std::string& text)
{
    return test_write_file(QString::fromStdString(path), QByteArray::fromStdString(text));
}

std::string read_text(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

template <class F>
ZQErrDetails caught_report(F&& f)
{
    try {
        f();
    } catch (const ZQErrDetails& d) {
        return d;
    }
    return ZQErrDetails();
}

// The process's peak resident size, which clear_refs sets back to the current one.
bool peak_reset()
{
    QFile refs("/proc/self/clear_refs");
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

qint64 peak_kb()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

class TestDBClosing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    int m_serial = 0;
    std::string m_small;

    std::string fresh_path() { return m_home->path(QString("files/c%1.zqd").arg(++m_serial)).toStdString(); }

    // Opening the file is refused as damaged; the report names the backup when one is given.
    void expect_refused(const std::string& path, const std::string& backup, bool readOnly = false)
    {
        ZQDatabase db("Plain");
        ZQErrorCapture capture;
        const ZQErrDetails report = caught_report([&] {
            if (readOnly)
                QCOMPARE(db.open_read_only(path, ZQSession::Keep), ZQErrC_ok);
            else
                QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        });
        QCOMPARE(report.code(), ZQErrC_CorruptDatabase);
        QVERIFY(!db.is_loaded());
        const std::string user = report.detail(1);
        QVERIFY2(user.find(path + " contains invalid data.") == 0, user.c_str());
        if (backup.empty())
            QVERIFY2(user.find("backup") == std::string::npos, user.c_str());
        else
            QVERIFY2(user.find("The newest good backup of it is " + backup + ".") != std::string::npos, user.c_str());
        QVERIFY2(report.detail(0).find("closing record") != std::string::npos, report.detail(0).c_str());
        QCOMPARE(db.close(), ZQErrC_ok);
    }

private slots:
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_dbclosing", ".zqd"));
        m_small = small_file();
        QVERIFY(m_small != "<failed>");
    }

    // A good file followed by a long tail of zeros (a disk that kept the
    // length of a write that never reached it): refused from its end, without
    // reading it whole. The peak memory of the open is looked at, not its time.
    void a_long_tail_is_refused_from_the_end_data()
    {
        QTest::addColumn<qint64>("tail");
        QTest::newRow("512 MB") << qint64(512) * 1024 * 1024;
        QTest::newRow("1 GB") << qint64(1024) * 1024 * 1024;
        QTest::newRow("100 KB") << qint64(100) * 1024;
    }
    void a_long_tail_is_refused_from_the_end()
    {
        QFETCH(qint64, tail);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, m_small));
        QFile file(QString::fromStdString(path));
        // Sparse: the zeros take no room on the disk.
        QVERIFY(file.resize(static_cast<qint64>(m_small.size()) + tail));
        QVERIFY(peak_reset());
        const qint64 before = peak_kb();
        QElapsedTimer clock;
        clock.start();
        expect_refused(path, std::string());
        qDebug("refused a %lld-byte tail in %lld ms, peak %lld KB over the start", static_cast<long long>(tail),
               static_cast<long long>(clock.elapsed()), static_cast<long long>(peak_kb() - before));
        QVERIFY2(peak_kb() - before < 50 * 1024, qPrintable(QString::number(peak_kb() - before)));
    }

    void written_file_announces_and_closes()
    {
        QVERIFY(m_small.find(std::string("ZQDatabase:7685\n!Version!0\n!ClosingRecord!1\n")) == 0);
        const size_t last = m_small.rfind("\n!Closing!");
        QVERIFY(last != std::string::npos);
        QCOMPARE(m_small.find('\n', last + 1), m_small.size() - 1);
        const int blocks = count_of(m_small, "\n@O:");
        QCOMPARE(m_small.compare(last + 10, std::to_string(blocks).size() + 1, std::to_string(blocks) + " "), 0);
    }

    void cut_between_blocks_data()
    {
        QTest::addColumn<int>("cut");
        const std::vector<size_t> ends = block_ends(m_small);
        QVERIFY(ends.size() >= 5);
        // Right after the announcement, before the first block, as well.
        QTest::newRow("before the first block") << static_cast<int>(m_small.find("@O:"));
        for (size_t i = 0; i < ends.size(); ++i)
            QTest::newRow(qPrintable(QString("after block %1 of %2").arg(i + 1).arg(ends.size())))
                << static_cast<int>(ends[i]);
    }
    void cut_between_blocks()
    {
        QFETCH(int, cut);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, m_small.substr(0, static_cast<size_t>(cut))));
        const std::string backup = zq_scratch_stem(path) + ".bk0";
        QVERIFY(write_text(backup, m_small));
        expect_refused(path, backup);
    }

    void changed_text_refused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("a byte flipped inside a value") << "bravo" << "brawo";
        QTest::newRow("the sum in the record changed") << "!Closing!" << "!Closing!1";
        QTest::newRow("a block after the record") << "" << "";
    }
    void changed_text_refused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        std::string text = m_small;
        if (from.isEmpty()) {
            const size_t ends = block_ends(text).back();
            text += text.substr(m_small.find("@O:"), ends - m_small.find("@O:"));
        } else {
            const size_t at = text.find(from.toStdString());
            QVERIFY(at != std::string::npos);
            text.replace(at, static_cast<size_t>(from.size()), to.toStdString());
        }
        const std::string path = fresh_path();
        QVERIFY(write_text(path, text));
        expect_refused(path, std::string());
    }

    // ".old" comes before the numbered backups, and a damaged backup is passed over.
    void newest_good_backup_named()
    {
        const std::string cutText = m_small.substr(0, block_ends(m_small)[2]);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, cutText));
        const std::string scratch = zq_scratch_stem(path);
        QVERIFY(write_text(scratch + ".bk0", cutText));
        QVERIFY(write_text(scratch + ".bk1", m_small));
        expect_refused(path, scratch + ".bk1");
        // A read-only open does not stop at the ".old" beside the file.
        QVERIFY(write_text(path + ".old", m_small));
        expect_refused(path, path + ".old", true);
        QVERIFY(write_text(path + ".old", cutText));
        expect_refused(path, scratch + ".bk1", true);
    }

    // A save stopped after the data file was moved aside: a cut ".old" is not put back.
    void cut_old_file_not_restored()
    {
        const std::string path = fresh_path();
        QVERIFY(write_text(path + ".old", m_small.substr(0, block_ends(m_small)[1])));
        ZQDatabase db("Plain");
        ZQErrorCapture capture;
        const int caught = zq_caught_code([&] {
            (void)db.open(path, ZQOpen::KeepSession | ZQOpen::CleanLeftovers, "");
        }); // the report it throws is what the test looks at
        QVERIFY(caught != 0 || !db.is_loaded());
        QVERIFY(!QFile::exists(QString::fromStdString(path)));
        QVERIFY(QFile::exists(QString::fromStdString(path + ".old")));
        ZQ_EXPECT_OK(db.close());

        const std::string whole = fresh_path();
        QVERIFY(write_text(whole + ".old", m_small));
        ZQDatabase restored("Plain");
        QCOMPARE(restored.open(whole, ZQOpen::KeepSession | ZQOpen::CleanLeftovers, ""), ZQErrC_ok);
        QVERIFY(restored.find_object(1) != nullptr);
    }

    // Files of earlier versions have neither the announcement nor the record, and load as before.
    void earlier_version_loads()
    {
        const std::string text = test_without_closing(m_small);
        QVERIFY(text.find("Closing") == std::string::npos);
        const std::string path = fresh_path();
        QVERIFY(write_text(path, text));
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        int found = 0;
        for (int id = 1; id <= 10; ++id)
            if (ZQDBObject* o = db.find_object(id))
                found += o->member_tag() == "alpha" || o->member_tag() == "bravo" || o->member_tag() == "charlie";
        QCOMPARE(found, 3);
    }

    // Save, load and save again: one record each time, matching, and never an object.
    void record_round_trips()
    {
        const std::string path = fresh_path();
        QVERIFY(write_text(path, m_small));
        int objects = 0;
        {
            ZQDatabase db("Plain");
            QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
            objects = db.object_count();
            QCOMPARE(db.save(ZQSave::Stamp | ZQSave::Verify), ZQErrC_ok);
            QCOMPARE(db.close(), ZQErrC_ok);
        }
        const std::string first = read_text(path);
        QCOMPARE(count_of(first, "\n!Closing!"), 1);
        QCOMPARE(count_of(first, "\n!ClosingRecord!1\n"), 1);
        ZQDatabase db("Plain");
        QCOMPARE(db.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        QCOMPARE(db.object_count(), objects);
        for (int i = 0; i < db.object_count(); ++i)
            if (ZQDBObject* o = db.object_at(i))
                QVERIFY(o->member_tag().find("Closing") == std::string::npos);
        QCOMPARE(db.save(ZQSave::Verify), ZQErrC_ok);
        const std::string second = read_text(path);
        QCOMPARE(count_of(second, "\n!Closing!"), 1);
        QCOMPARE(second.substr(0, second.rfind("\n!Closing!")).size(), first.substr(0, first.rfind("\n!Closing!")).size());
        QCOMPARE(db.close(), ZQErrC_ok);
        ZQDatabase again("Plain");
        QCOMPARE(again.open(path, ZQOpen::KeepSession, ""), ZQErrC_ok);
        QCOMPARE(again.object_count(), objects);
    }
};

QTEST_GUILESS_MAIN(TestDBClosing)
#include "tst_dbclosing.moc"
