/*
 * Checks the log class against real files in a temporary cache folder: what a write puts in a
 * file, when an old file is shortened, how a file is read back and which codes failures give. The
 * cache variable and the test clock are set once, before the first test, while the log folder is
 * deleted before each test. Tests therefore construct a ZQLog before they place files by hand,
 * since its constructor makes the folder. The clock is not set back between tests, so times count
 * from the creation of a test's own log.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQLog.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <optional>

using namespace ZQTarvel;

namespace {

// An absent file gives the one line "<missing>" and an empty file gives one empty line, so a size
// of 1 says little without a look at the text.
QStringList file_lines(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return {"<missing>"};
    QString all = QString::fromUtf8(f.readAll());
    // One final line end goes first: "a\nb\n" would otherwise split into three parts, the last one
    // empty.
    if (all.endsWith('\n'))
        all.chop(1);
    return all.split('\n');
}

// Needs the log folder to exist. A failing QVERIFY in here returns from this helper, not from the
// test that called it.
void write_numbered(const std::string& name, int count)
{
    QFile f(QString::fromStdString(ZQLog::path(name)));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 1; i <= count; ++i)
        f.write(QByteArray("old ") + QByteArray::number(i) + "\n");
}

// What stands before the time is left open because the date form follows the locale. The greedy
// start takes the last "hh:mm:ss: " of a line as the end of the stamp.
const QRegularExpression kStamped("^\\S.*\\d\\d:\\d\\d:\\d\\d: (.*)$");

QString text_of(const QString& line)
{
    QRegularExpressionMatch m = kStamped.match(line);
    // The marker makes a comparison fail on an unstamped line and shows that line in the failure
    // message.
    return m.hasMatch() ? m.captured(1) : "<no stamp> " + line;
}

} // namespace

class TestLog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_cache;
    std::optional<ZQTestClock> m_clock;

    void advance_seconds(int seconds) { m_clock->advance_seconds(seconds); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_cache.isValid());
        // Has to come before init() first asks for the log folder, which follows this variable;
        // otherwise the removal there would work on the real cache of the user running the tests.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        m_clock.emplace(1700000000);
    }
    void cleanupTestCase() { m_clock.reset(); }
    void init()
    {
        QDir(QString::fromStdString(ZQLog::folder())).removeRecursively();
    }

    void folder_and_first_write()
    {
        ZQLog log;
        const std::string folder = ZQLog::folder();
        QVERIFY(dir_exists(folder));
        QVERIFY(qs(folder).startsWith(m_cache.path() + "/"));
        QVERIFY(qs(folder).endsWith("/logs"));
        QCOMPARE(qs(ZQLog::path("cloud")), qs(folder + "/cloud.log"));
        // The mask 0x0077 covers the read, write and execute bits of group and others.
        QCOMPARE(QFile::permissions(qs(folder)) & 0x0077, QFileDevice::Permissions());

        QCOMPARE(log.write("cloud", "synchronised 3 files"), ZQErrC_ok);
        const QStringList lines = file_lines(ZQLog::path("cloud"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(text_of(lines[0]), QString("synchronised 3 files"));
        // The stamp is the date's own full day and time form, in the user's locale.
        QCOMPARE(lines[0], qs(date_now().format("%D %T") + ": synchronised 3 files"));
        // Logs are readable by the user only.
        QCOMPARE(QFile::permissions(qs(ZQLog::path("cloud"))) & 0x0077, QFileDevice::Permissions());

        std::ostringstream o;
        log.dump(o, 0);
        QCOMPARE(qs(o.str()), QString("ZQLog\n"));
        QVERIFY(ZQLog::instance() != nullptr);
    }

    void cut_once_per_window()
    {
        ZQLog log;
        write_numbered("cloud", 1200);
        // The cut comes before the append: of 1200 old lines the last 1000 stay, 201 to 1200, and
        // the new line makes 1001.
        QCOMPARE(log.write("cloud", "first"), ZQErrC_ok);
        QStringList lines = file_lines(ZQLog::path("cloud"));
        QCOMPARE(lines.size(), 1001);
        QCOMPARE(lines.first(), QString("old 201"));
        QCOMPARE(text_of(lines.last()), QString("first"));

        advance_seconds(600);
        // Still inside the window, so the file grows to 1002 lines although that is more than a
        // cut would leave.
        QCOMPARE(log.write("cloud", "second"), ZQErrC_ok);
        lines = file_lines(ZQLog::path("cloud"));
        QCOMPARE(lines.size(), 1002);
        QCOMPARE(lines.first(), QString("old 201"));

        // Just past the window that began at the log's creation: cut again.
        advance_seconds(1201);
        // Now 600 + 1201 = 1801 seconds after creation. The cut drops the oldest two of 1002
        // lines, so 203 leads; the 998 old lines left fill indexes 0 to 997 and "first" follows at
        // 998.
        QCOMPARE(log.write("cloud", "third"), ZQErrC_ok);
        lines = file_lines(ZQLog::path("cloud"));
        QCOMPARE(lines.size(), 1001);
        QCOMPARE(lines.first(), QString("old 203"));
        QCOMPARE(text_of(lines[998]), QString("first"));
        QCOMPARE(text_of(lines.last()), QString("third"));
    }

    // A file of exactly 1000 lines loses nothing, and the cut is remembered by name: a write to
    // "full" does not use up the one due for "other".
    void full_log_and_two_logs()
    {
        ZQLog log;
        write_numbered("full", 1000);
        write_numbered("other", 1200);
        QCOMPARE(log.write("full", "a"), ZQErrC_ok);
        QCOMPARE(log.write("other", "b"), ZQErrC_ok);
        QCOMPARE(file_lines(ZQLog::path("full")).size(), 1001);
        QCOMPARE(file_lines(ZQLog::path("full")).first(), QString("old 1"));
        QCOMPARE(file_lines(ZQLog::path("other")).size(), 1001);
        QCOMPARE(log.write("full", "c"), ZQErrC_ok);
        QCOMPARE(log.write("other", "d"), ZQErrC_ok);
        QCOMPARE(file_lines(ZQLog::path("full")).size(), 1002);
        QCOMPARE(file_lines(ZQLog::path("other")).size(), 1002);
    }

    void line_breaks_in_the_text()
    {
        ZQLog log;
        QCOMPARE(log.write("multi", "one\ntwo\nthree"), ZQErrC_ok);
        const QStringList lines = file_lines(ZQLog::path("multi"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(text_of(lines[0]), QString("one"));
        QCOMPARE(lines[1], QString("two"));
        QCOMPARE(lines[2], QString("three"));
    }

    // Reading reverses the lines, drops the CR and gives the last line an end even where the file
    // has none.
    void read_newest_first()
    {
        ZQLog log;
        QCOMPARE(qs(log.read("missing")), QString());
        QFile f(qs(ZQLog::path("two")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("first\nsecond\n");
        f.close();
        QCOMPARE(qs(log.read("two")), QString("second\nfirst\n"));
        // Written elsewhere: CR LF ends and no final line end.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("a\r\nb\r\nc");
        f.close();
        QCOMPARE(qs(log.read("two")), QString("c\nb\na\n"));
    }

    void failures()
    {
        ZQErrorCapture cap;
        ZQLog log;
        // A folder where the log file should be: the cut cannot write it.
        const std::string blocked = ZQLog::path("blocked");
        QVERIFY(QDir().mkpath(qs(blocked)));
        QCOMPARE(log.write("blocked", "x"), 100000 + ZQErrC_FileCreate);
        QCOMPARE(qs(ZQError::instance()->top()->detail(0)), qs("Could not open the log file " + blocked));
        // The name was not recorded as cut, so the next write cuts first.
        QVERIFY(QDir().rmdir(qs(blocked)));
        // Without a cut the count below would be 1101 rather than 1001.
        write_numbered("blocked", 1100);
        QCOMPARE(log.write("blocked", "y"), ZQErrC_ok);
        QCOMPARE(file_lines(blocked).size(), 1001);

        // A name cannot lead out of the log folder.
        QCOMPARE(log.write("../escape", "x"), 200000 + ZQErrC_FileName);
        QVERIFY(!QFile::exists(m_cache.path() + "/escape.log"));
        QVERIFY(!QFile::exists(qs(ZQLog::folder() + "/../escape.log")));
        QCOMPARE(qs(log.read("../escape")), QString());
    }

    void folder_cannot_be_made()
    {
        ZQErrorCapture cap;
        QFile blocker(m_cache.path() + "/plainfile");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_CACHE_HOME", (m_cache.path() + "/plainfile").toUtf8());
        const int code = zq_caught_code([] { ZQLog log; });
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the variable pointing at a plain file.
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
        QCOMPARE(code, 300000 + ZQErrC_FileCreate);
    }
};

// The guiless main needs no display. The moc file has to be included below because the Q_OBJECT
// class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"
