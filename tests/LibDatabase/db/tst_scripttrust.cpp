/*
 * Puts scripts into database files and checks that they are held back until the file is trusted.
 * The scripts throw known words, so a test sees from the error text whether one ran: the word
 * after a run, an empty text when it was stopped. Trust comes from ZQScriptTrust::trust or from an
 * asker that answers yes, and the settings keep it as a hash of the scripts under a key made from
 * the canonical path. reset_run_state plays the part of a new program start, so whatever still
 * holds after it must come from the settings.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/db/ZQTextExpansion.h"
#include "LibCore/log/ZQLog.h"
#include "LibCore/param/ZQParam.h"

#include <QThread>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Plays the user: gives one fixed answer and keeps the questions and notices in the order they
// came, so a test can count them. Left at its default, it declines.
class RecordingAsker : public ZQScriptTrustAsker
{
public:
    bool answer = false;
    std::vector<std::string> questions;
    std::vector<std::string> notices;
    bool ask_trust(const std::string& path, bool changed) override
    {
        // The suffix puts the changed flag into the recorded string, so one comparison checks both
        // the path and the reason for asking.
        questions.push_back(path + (changed ? "|changed" : "|new"));
        return answer;
    }
    void show_notice(const std::string& text) override { notices.push_back(text); }
};

// Removes the asker again when the scope ends, also when a failed QCOMPARE or QVERIFY returns
// early from the test. Declare it after the asker: locals are destroyed in reverse order, so the
// asker is uninstalled before it dies.
struct AskerScope {
    explicit AskerScope(ZQScriptTrustAsker* asker) { ZQScriptTrust::install_asker(asker); }
    ~AskerScope() { ZQScriptTrust::install_asker(nullptr); }
};

// A data file with a database-wide "startup" trigger and one object holding
// an "on_create" trigger and a script for the menu. Each script throws its
// own name, so a run shows in the error text.
struct DataFile {
    ZQDatabase db;
    ZQDBObject* item = nullptr;
    std::string path;
    DataFile(const QString& file, bool withScripts = true)
    {
        path = file.toStdString();
        // The scripts are not read from this file, they are added in memory below. A second
        // DataFile on the same path therefore starts with the same three scripts again, whatever
        // was edited in the first one.
        test_write_file(file, "data");
        db.set_file_name(path);
        item = new ZQDBObject;
        item->set_id(db.next_unique_id(), date_now(), true);
        item->attach(&db, "", "", &db);
        ZQ_EXPECT_OK(db.enter_object(item));
        if (withScripts) {
            ZQ_EXPECT_OK(db.add_script(new ZQDBScript("on_startup", "throw 'startup';")));
            ZQ_EXPECT_OK(item->add_script(new ZQDBScript("on_create", "throw 'create';")));
            ZQ_EXPECT_OK(item->add_script(new ZQDBScript("menu", "throw 'menu';")));
        }
    }
    // The error text of the menu script's run ("menu" when it ran) and its status.
    std::pair<int, std::string> run_menu()
    {
        ZQDBScript* s = item->find_script("menu");
        const int status = s->run(*item, false);
        return {status, s->error_text()};
    }
};

// Counts the places where the text occurs in the trust log, not line breaks. The search goes on
// one character after each hit, so overlapping hits count too.
int log_lines(const std::string& text)
{
    const std::string log = ZQLog::instance()->read(ZQScriptTrust::LogName);
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

} // namespace

class TestScriptTrust : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;
    // Raised before use, so the first file is files/data1.zqdb. It is not set back between tests
    // or data rows.
    int m_fileNumber = 0;

    // A new data file path for each test, so settings of one do not serve another.
    QString next_path() { return m_home->path(QString("files/data%1.zqdb").arg(++m_fileNumber)); }

private slots:
    // Qt Test calls this once before the tests and runs none of them if a check here fails. The
    // home comes first because next_path builds its paths from it.
    void initTestCase()
    {
        m_home.reset(new TestHome);
        QVERIFY(m_home->is_valid());
        QVERIFY(test_install_settings_store("tst_scripttrust"));
    }

    // Qt Test calls this before each test and each data row. It does not replace the new file
    // paths, since trust kept in the settings outlasts it.
    void init() { ZQScriptTrust::reset_run_state(); }

    void without_asker_nothing_runs()
    {
        DataFile f(next_path());
        const auto first = f.run_menu();
        QCOMPARE(first.first, ZQErrC_okScriptsNotTrusted);
        QCOMPARE(first.second, std::string());
        // Being held back is an ok status, so callers that only look for failures carry on.
        QVERIFY(!error_is_failure(first.first));
        QCOMPARE(f.run_menu().first, ZQErrC_okScriptsNotTrusted);
        // One notice for the file in this run.
        QCOMPARE(log_lines(ZQScriptTrust::notice_text(f.path, false)), 1);
    }

    void accepted_file_is_trusted_in_later_runs()
    {
        const QString path = next_path();
        {
            RecordingAsker asker;
            asker.answer = true;
            AskerScope scope(&asker);
            DataFile f(path);
            // A script that throws ends with okCancel, so this status belongs to a script that
            // really ran.
            QCOMPARE(f.run_menu(), std::make_pair(ZQErrC_okCancel, std::string("menu")));
            QCOMPARE(f.run_menu().second, std::string("menu"));
            QCOMPARE(asker.questions.size(), size_t(1));
            QCOMPARE(asker.questions[0], f.path + "|new");
            QVERIFY(asker.notices.empty());
        }
        // A later run with the same file and no asker: the settings hold the trust.
        ZQScriptTrust::reset_run_state();
        DataFile again(path);
        const std::string key = ZQScriptTrust::setting_key(ZQScriptTrust::canonical_path(again.path));
        // The hash worked out from a newly built database equals the one stored by the first, so
        // it follows the scripts and not the database instance.
        QCOMPARE(ZQParam::instance()->get_system(key, ""), ZQScriptTrust::script_hash(again.db));
        QCOMPARE(again.run_menu().second, std::string("menu"));
    }

    void declined_file_is_asked_once()
    {
        RecordingAsker asker;
        AskerScope scope(&asker);
        DataFile f(next_path());
        QCOMPARE(f.run_menu().first, ZQErrC_okScriptsNotTrusted);
        // The trigger is named without its prefix: "create" runs the script "on_create". It is a
        // second way in, and the refusal given for the menu script holds here without another
        // question.
        QCOMPARE(f.item->run_trigger_script("create"), ZQErrC_okScriptsNotTrusted);
        QCOMPARE(f.run_menu().second, std::string());
        QCOMPARE(asker.questions.size(), size_t(1));
        QCOMPARE(asker.notices.size(), size_t(1));
        QCOMPARE(asker.notices[0], ZQScriptTrust::notice_text(f.path, false));
        QVERIFY(asker.notices[0].find(f.path) != std::string::npos);
    }

    void scripts_changed_elsewhere_ask_again()
    {
        const QString path = next_path();
        {
            DataFile f(path);
            QCOMPARE(ZQScriptTrust::trust(f.db), 0);
            QCOMPARE(f.run_menu().second, std::string("menu"));
        }
        // The same file in a later run, one script edited outside the program.
        ZQScriptTrust::reset_run_state();
        RecordingAsker asker;
        AskerScope scope(&asker);
        DataFile f(path);
        // Setting the text without a call to record_edit is what makes this count as an edit from
        // outside: the scripts no longer match the stored hash.
        f.item->find_script("menu")->set_script("throw 'other';");
        QCOMPARE(f.run_menu().first, ZQErrC_okScriptsNotTrusted);
        QCOMPARE(asker.questions, std::vector<std::string>{f.path + "|changed"});
        QCOMPARE(asker.notices, std::vector<std::string>{ZQScriptTrust::notice_text(f.path, true)});
        // With the trusted scripts back, no question; a script added by an
        // import is a change again.
        f.item->find_script("menu")->set_script("throw 'menu';");
        // The refusal was for the other script text. The hash now equals the stored one again, so
        // the script runs at once.
        QCOMPARE(f.run_menu().second, std::string("menu"));
        QCOMPARE(asker.questions.size(), size_t(1));
        QCOMPARE(f.item->add_script(new ZQDBScript("imported", "1")), ZQErrC_ok);
        QCOMPARE(f.run_menu().first, ZQErrC_okScriptsNotTrusted);
        QCOMPARE(asker.questions.size(), size_t(2));
        QCOMPARE(asker.questions[1], f.path + "|changed");
    }

    void edits_inside_the_program_keep_the_trust()
    {
        const QString path = next_path();
        {
            DataFile f(path);
            QCOMPARE(ZQScriptTrust::trust(f.db), 0);
            f.item->find_script("menu")->set_script("throw 'edited';");
            // Moves the trust on to the edited scripts. No asker is installed, so the run below
            // could not gain it by a question.
            QCOMPARE(ZQScriptTrust::record_edit(f.db), 0);
            QCOMPARE(f.run_menu().second, std::string("edited"));
        }
        ZQScriptTrust::reset_run_state();
        DataFile f(path);
        // The new DataFile has the first menu text again, so the edit is repeated to match what
        // was recorded.
        f.item->find_script("menu")->set_script("throw 'edited';");
        QCOMPARE(f.run_menu().second, std::string("edited"));

        // An edit in a file that is not trusted does not make it trusted.
        DataFile other(next_path());
        QCOMPARE(other.run_menu().first, ZQErrC_okScriptsNotTrusted);
        // Answers 0 for an untrusted file as well, so the status does not tell whether any trust
        // was recorded.
        QCOMPARE(ZQScriptTrust::record_edit(other.db), 0);
        QCOMPARE(other.run_menu().first, ZQErrC_okScriptsNotTrusted);
    }

    void files_without_scripts_need_no_trust()
    {
        // No asker: nothing could be trusted that needs it.
        DataFile plain(next_path(), false);
        std::string text = "$=(1+2) items";
        QCOMPARE(zq_expand_text(*plain.item, text, false, nullptr), ZQErrC_okFinished);
        QCOMPARE(text, std::string("3 items"));
        // A script the user then adds in the program keeps that trust.
        QCOMPARE(plain.item->add_script(new ZQDBScript("menu", "throw 'menu';")), ZQErrC_ok);
        // trust() was never called for this file. Having had no scripts is enough for record_edit
        // to cover the first one.
        QCOMPARE(ZQScriptTrust::record_edit(plain.db), 0);
        QCOMPARE(plain.run_menu().second, std::string("menu"));

        // A database with no file has only what was made in this run.
        ZQDatabase scratch;
        ZQDBScript s("s", "throw 'ran';");
        // The script belongs to no object here; the database itself is passed as the object to run
        // on.
        QCOMPARE(s.run(scratch, false), ZQErrC_okCancel);
        QCOMPARE(s.error_text(), std::string("ran"));
    }

    // The entry word picks the branch in the test and, except for "call", is also the text
    // expected from a trusted run.
    void every_entry_is_gated_data()
    {
        QTest::addColumn<std::string>("entry");
        QTest::newRow("object trigger") << std::string("create");
        QTest::newRow("database trigger") << std::string("startup");
        QTest::newRow("script menu") << std::string("menu");
        QTest::newRow("inline expression") << std::string("inline");
        QTest::newRow("calling function") << std::string("call");
    }

    void every_entry_is_gated()
    {
        QFETCH(std::string, entry);
        for (const bool trusted : {false, true}) {
            ZQScriptTrust::reset_run_state();
            DataFile f(next_path());
            // Must be added before trust() below, so that the trusted hash covers it. Added later,
            // it would be a change and the trusted case would be held back.
            QCOMPARE(f.item->add_script(new ZQDBScript("caller", "ZQCallSelf('menu');")), ZQErrC_ok);
            if (trusted)
                QCOMPARE(ZQScriptTrust::trust(f.db), 0);
            int status = 0;
            std::string ran;
            if (entry == "create" || entry == "startup") {
                // The startup trigger sits on the database, which is itself a ZQDBObject, while
                // the create trigger sits on the item.
                ZQDBObject& target = entry == "create" ? *f.item : static_cast<ZQDBObject&>(f.db);
                status = target.run_trigger_script(entry);
                ran = target.find_script("on_" + entry)->error_text();
            } else if (entry == "menu") {
                std::tie(status, ran) = f.run_menu();
            } else if (entry == "inline") {
                // The word "inline" does not occur in the source text, only its two halves, so
                // finding it proves that the expression was worked out.
                std::string text = "$=('in'+'line')";
                status = zq_expand_text(*f.item, text, false, nullptr);
                ran = text == "inline" ? "inline" : "";
            } else {
                status = f.item->find_script("caller")->run(*f.item, false);
                // Reads the error text of the called script, not of the caller, which is why a
                // trusted "call" row expects "menu".
                ran = f.item->find_script("menu")->error_text();
            }
            QVERIFY(!error_is_failure(status));
            if (trusted) {
                // The status of a trusted run differs between entries, so the check is only that
                // it was not held back.
                QVERIFY2(status != ZQErrC_okScriptsNotTrusted, entry.c_str());
                QCOMPARE(ran, entry == "call" ? std::string("menu") : entry);
            } else {
                QCOMPARE(status, ZQErrC_okScriptsNotTrusted);
                QCOMPARE(ran, std::string());
            }
        }
    }

    void same_file_by_another_path()
    {
        DataFile f(next_path());
        QCOMPARE(ZQScriptTrust::trust(f.db), 0);
        ZQScriptTrust::reset_run_state();
        const QString dir = QFileInfo(QString::fromStdString(f.path)).absolutePath();
        const QString link = m_home->path("link.zqdb");
        QVERIFY(QFile::link(QString::fromStdString(f.path), link));
        DataFile viaLink(link);
        QCOMPARE(ZQScriptTrust::canonical_path(viaLink.path), ZQScriptTrust::canonical_path(f.path));
        QCOMPARE(viaLink.run_menu().second, std::string("menu"));
        // The folder is left and entered again, as in files/../files/, so the text of the path
        // differs while the canonical path is the same. No asker is installed, so only the stored
        // trust can let the script run.
        DataFile viaDots((dir + "/../files/" + QFileInfo(QString::fromStdString(f.path)).fileName()));
        QCOMPARE(viaDots.run_menu().second, std::string("menu"));
    }

    void no_question_off_the_gui_thread()
    {
        RecordingAsker asker;
        // A question, if put, would be accepted. The untrusted status from the worker thus shows
        // that none was put.
        asker.answer = true;
        AskerScope scope(&asker);
        DataFile f(next_path());
        int status = 0;
        std::unique_ptr<QThread> worker(QThread::create([&] { status = ZQScriptTrust::check(f.db); }));
        worker->start();
        // The status is written by the worker and may be read only after it has finished, which
        // wait confirms by answering true within ten seconds.
        QVERIFY(worker->wait(10000));
        QCOMPARE(status, ZQErrC_okScriptsNotTrusted);
        QVERIFY(asker.questions.empty());
        QVERIFY(asker.notices.empty());
        // Back on the GUI thread the question is put.
        QCOMPARE(f.run_menu().second, std::string("menu"));
        // The worker's result was not kept as a refusal: the file is still asked about, and just
        // once in all.
        QCOMPARE(asker.questions.size(), size_t(1));
    }
};

// Makes an application object without a GUI. The main thread, where the tests run, counts as the
// GUI thread here.
QTEST_GUILESS_MAIN(TestScriptTrust)
#include "tst_scripttrust.moc"
