/*
 * Tests how the application keeps its lists of recent files and session files, in memory and in
 * the ZQParam system entries LastFile, LastSession and NumLastFiles. Each test starts with a new
 * home, arguments and application, and init() sets up the parameters so that changes can be
 * stored. Tests then either fill the lists directly and look at what is stored, or store text and
 * look at what load_recent_files() makes of it. The parameter store and the error list are
 * singletons shared between tests, not members of the application.
 */
#include "tests/LibCore/application/ZQAppTestSupport.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"

#include <QCryptographicHash>
#include <QtTest/QtTest>

using namespace ZQTarvel;

namespace {

std::vector<std::string> to_list(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// The lists are compared as QStringList because QCOMPARE can then report where two of them differ.
QStringList from_list(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& s : list)
        out << qs(s);
    return out;
}

} // namespace

class TestRecentFiles : public QObject
{
    Q_OBJECT

    TestHome* m_home = nullptr;
    TestArgs* m_args = nullptr;
    TestApp* m_app = nullptr;

    QString cfg() const { return m_home->path("config/demo.cfg"); }
    // The fallback is a text that no test stores, so a missing entry cannot pass for one stored as
    // empty, which is what save_session(0, true) must leave.
    QString stored(const char* key) const { return qs(ZQParam::instance()->get_system(key, "<none>")); }

private Q_SLOTS:
    void init()
    {
        m_home = new TestHome;
        QVERIFY(m_home->dir.isValid());
        m_args = new TestArgs({"demo"});
        m_app = new TestApp(*m_args);
        CoutCapture out;
        QCOMPARE(m_app->setup_parameters(), ZQErrC_ok);
    }

    // Takes things down in the reverse order of init(): the application was built from the
    // arguments, and its configuration lies in the home. The error list outlives all three, so it
    // is emptied here to keep one test's errors out of the next.
    void cleanup()
    {
        delete m_app;
        m_app = nullptr;
        delete m_args;
        m_args = nullptr;
        delete m_home;
        m_home = nullptr;
        ZQError::instance()->clear();
    }

    void insert_positions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("-1 goes first") << -1 << QStringList{"/n", "/a", "/b", "/c"};
        // With three entries, positions 0 to 3 are valid. 4 is out of range and is treated like
        // -1, so the path goes to the front and not to the end.
        QTest::newRow("beyond the length goes first") << 4 << QStringList{"/n", "/a", "/b", "/c"};
        QTest::newRow("0 goes first") << 0 << QStringList{"/n", "/a", "/b", "/c"};
        QTest::newRow("inside") << 1 << QStringList{"/a", "/n", "/b", "/c"};
        QTest::newRow("the length appends") << 3 << QStringList{"/a", "/b", "/c", "/n"};
    }

    void insert_positions()
    {
        QFETCH(int, position);
        QFETCH(QStringList, expected);
        m_app->m_recentFile = to_list({"/a", "/b", "/c"});
        QCOMPARE(m_app->add_recent_file("/n", position), ZQErrC_ok);
        QCOMPARE(from_list(m_app->m_recentFile), expected);
        // The stored form has a semicolon after each path, the last one included, while join()
        // only puts them between. Position 1 gives "/a;/n;/b;/c;".
        QCOMPARE(stored("LastFile"), expected.join(";") + ";");
    }

    void path_already_first_changes_nothing()
    {
        m_app->m_recentFile = to_list({"/a", "/b"});
        QCOMPARE(m_app->add_recent_file("/a", -1), ZQErrC_ok);
        QCOMPARE(from_list(m_app->m_recentFile), QStringList({"/a", "/b"}));
        // Adding the path that is already first must return before it stores anything: no
        // configuration file has come into being.
        QVERIFY(!QFile::exists(cfg()));
    }

    void file_already_third_moves_to_the_front()
    {
        m_app->m_recentFile = to_list({"/a", "/b", "/c"});
        QCOMPARE(m_app->add_recent_file("/c", -1), ZQErrC_ok);
        QCOMPARE(from_list(m_app->m_recentFile), QStringList({"/c", "/a", "/b"}));
        // Compares the whole file, so the move must leave a single LastFile line, with "/c" in it
        // once.
        QCOMPARE(test_read_file(cfg()), QByteArray("System=LastFile=/c;/a;/b;\n"));
    }

    void only_the_first_ten_are_stored()
    {
        QStringList all;
        for (int i = 1; i <= 12; ++i) {
            // Builds the expected order alongside: position -1 puts each new path in front, so the
            // list ends as /f12 down to /f1.
            all.prepend(QString("/f%1.zqd").arg(i));
            QCOMPARE(m_app->add_recent_file(all.first().toStdString(), -1), ZQErrC_ok);
        }
        QCOMPARE(from_list(m_app->m_recentFile), all);
        // The limit applies to storing only. Memory keeps all twelve, while the entry holds /f12
        // to /f3, so /f2 and /f1 would not come back from it.
        QCOMPARE(stored("LastFile"), all.mid(0, 10).join(";") + ";");
    }

    void load_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two paths") << "/a;/b;" << QStringList{"/a", "/b"};
        // An empty entry between two semicolons is kept, so later paths keep their positions. The
        // final semicolon is optional and adds no entry of its own.
        QTest::newRow("empty entry between") << "/a;;/b" << QStringList{"/a", "", "/b"};
        QTest::newRow("empty") << "" << QStringList{};
        // Trimming is done on the whole text before it is split; otherwise the tab after the last
        // semicolon would become a third entry.
        QTest::newRow("ends trimmed") << "  /a;/b;\t" << QStringList{"/a", "/b"};
        QTest::newRow("inner blanks of a path kept") << "/my  notes.zqd;" << QStringList{"/my  notes.zqd"};
    }

    void load()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        ZQParam* store = ZQParam::instance();
        QCOMPARE(store->set_system("LastFile", text.toStdString()), ZQErrC_ok);
        // Both entries get the same text because both lists must be read by the same rules.
        QCOMPARE(store->set_system("LastSession", text.toStdString()), ZQErrC_ok);
        QCOMPARE(m_app->load_recent_files(), ZQErrC_ok);
        QCOMPARE(from_list(m_app->m_recentFile), expected);
        QCOMPARE(from_list(m_app->m_session), expected);
    }

    void open_window_count()
    {
        QCOMPARE(m_app->load_recent_files(), ZQErrC_ok);
        // NumLastFiles has not been stored yet, so this is the default count.
        QCOMPARE(m_app->m_recentWindows, 1);
        QCOMPARE(ZQParam::instance()->set_system("NumLastFiles", "3"), ZQErrC_ok);
        QCOMPARE(m_app->load_recent_files(), ZQErrC_ok);
        QCOMPARE(m_app->m_recentWindows, 3);
    }

    void save_session()
    {
        m_app->m_recentFile = to_list({"/a", "/b", "/c"});
        // The session is taken from the front of the recent list: a count of 2 out of three files
        // stores "/a;/b;" and sets m_session to match.
        m_app->save_session(2, true);
        QCOMPARE(stored("LastSession"), QString("/a;/b;"));
        QCOMPARE(stored("NumLastFiles"), QString("2"));
        QCOMPARE(from_list(m_app->m_session), QStringList({"/a", "/b"}));

        // Without the flag only the count changes.
        m_app->save_session(5, false);
        QCOMPARE(stored("LastSession"), QString("/a;/b;"));
        QCOMPARE(stored("NumLastFiles"), QString("5"));

        m_app->save_session(0, true);
        QCOMPARE(stored("LastSession"), QString());
        QCOMPARE(stored("NumLastFiles"), QString("0"));
        QVERIFY(m_app->m_session.empty());
        // An empty session is written as an entry with no value, not dropped from the file, so it
        // replaces the earlier "/a;/b;".
        QVERIFY(test_read_file(cfg()).contains("System=LastSession=\n"));

        // A count above the length of the list is no error; all three files are taken.
        m_app->save_session(9, true);
        QCOMPARE(stored("LastSession"), QString("/a;/b;/c;"));
        m_app->clear_session();
        QCOMPARE(stored("LastSession"), QString());
    }

    void last_file()
    {
        // The first session file wins over the first recent file, and with both lists empty the
        // answer is an empty string.
        QCOMPARE(qs(m_app->last_file()), QString());
        m_app->m_recentFile = to_list({"/r1", "/r2"});
        QCOMPARE(qs(m_app->last_file()), QString("/r1"));
        m_app->m_session = to_list({"/s1"});
        QCOMPARE(qs(m_app->last_file()), QString("/s1"));
    }

    void survives_a_restart()
    {
        QCOMPARE(m_app->add_recent_file("/home/u/plan.zqd", -1), ZQErrC_ok);
        QCOMPARE(m_app->add_recent_file("/home/u/old.zqd", -1), ZQErrC_ok);
        // The path added last stands first, so a session of one file holds old.zqd and not
        // plan.zqd.
        m_app->save_session(1, true);
        delete m_app;
        m_app = new TestApp(*m_args);
        CoutCapture out;
        QCOMPARE(m_app->setup_parameters(), ZQErrC_ok);
        QCOMPARE(m_app->load_recent_files(), ZQErrC_ok);
        QCOMPARE(from_list(m_app->m_recentFile), QStringList({"/home/u/old.zqd", "/home/u/plan.zqd"}));
        QCOMPARE(from_list(m_app->m_session), QStringList({"/home/u/old.zqd"}));
        QCOMPARE(m_app->m_recentWindows, 1);
    }

    void bookmark_key()
    {
        const QString path = "/home/u/plan.zqd";
        const QString md5 = QCryptographicHash::hash(path.toLatin1(), QCryptographicHash::Md5).toHex();
        QCOMPARE(qs(ZQApplication::bookmark_key(path.toStdString())), "RecentBookmark" + md5);
        // The key is 14 letters of prefix and 32 hex digits for the 16 bytes of MD5. Its length
        // does not depend on the path, and no '=' or ';' from a path can get into it.
        QCOMPARE(qs(ZQApplication::bookmark_key(path.toStdString())).size(), 14 + 32);
    }

    void without_a_configuration_file_still_ok()
    {
        // Before the parameter set-up: the store reports, the list goes on.
        delete m_app;
        // init() has already given the shared store its configuration file, and a new application
        // alone would find that store again. Destroying it makes the next use start with none.
        ZQSingleton<ZQParam>::destroy_instance();
        m_app = new TestApp(*m_args);
        ZQErrorCapture capture;
        // Failing to store must not fail the call: the path is in the list in memory, and the
        // problem shows only in the captured errors.
        QCOMPARE(m_app->add_recent_file("/a", -1), ZQErrC_ok);
        QCOMPARE(from_list(m_app->m_recentFile), QStringList{"/a"});
        QVERIFY(qs(capture.text()).contains("No user config file set."));
    }
};

QTEST_GUILESS_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
