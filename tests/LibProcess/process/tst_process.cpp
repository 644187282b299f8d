/*
 * Runs ZQProcess on small shell scripts written to a temporary folder, and also checks how command
 * lines are split and built. A run goes from execute through the parsing of its output, where
 * lines with keys such as Progress and Error are picked out, to the process_ended hook and the
 * ended and done signals. Recorder keeps what the hooks were given and Listener keeps the order of
 * the signals. How a run went is read from process_status, since execute can return ok for a
 * command that failed. The Terminal setting is shared by the tests, so those that depend on it set
 * it first.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibProcess/process/ZQProcess.h"
#include "LibProcess/process/ZQProcessMgr.h"
#include "LibProcess/process/ZQProcessQt.h"

#include <QLineEdit>
#include <QtTest/QtTest>
#include <ctime>
#include <memory>
#include <sys/resource.h>

using namespace ZQTarvel;

namespace {

// Keeps what the hooks and signals saw.
class Recorder : public ZQProcess
{
public:
    std::vector<int> ended;
    int alerts = 0;
    // The value process_ended returns. With 0 the done signal follows the ended signal, while
    // ZQErrC_okCancel holds it back.
    int hookAnswer = 0;
    int progressCalls = 0;
    std::string lastProgress;
    int process_ended(int status) override
    {
        ended.push_back(status);
        return hookAnswer;
    }
    // Counts the call and still hands over to the base class, so the prompt behaves as it would
    // without the recorder.
    std::string prompt_alert() override
    {
        ++alerts;
        return ZQProcess::prompt_alert();
    }
    int show_progress(double percent, std::int64_t, const std::string& parsed) override
    {
        ++progressCalls;
        // The percentage is cut to a whole number and joined to the text by a bar, so 30 percent
        // with one parsed line gives "30|step" and a line feed. Later calls overwrite earlier
        // ones.
        lastProgress = std::to_string(static_cast<int>(percent)) + "|" + parsed;
        return ZQErrC_ok;
    }
};

// Both callbacks below add to the same list, so it shows the order of the signals as well as their
// number.
struct Listener : ZQObject {
    std::vector<std::string> heard;
};
int on_ended(ZQObject* r, void*)
{
    static_cast<Listener*>(r)->heard.push_back("ended");
    return ZQErrC_ok;
}
int on_done(ZQObject* r, void*)
{
    static_cast<Listener*>(r)->heard.push_back("done");
    return ZQErrC_ok;
}

// Adds the user and system time of this process alone. Child processes are not counted, so the
// difference of two calls shows what waiting for a child costs the parent.
double cpu_seconds()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QStringList qlist(const std::vector<std::string>& v)
{
    QStringList l;
    for (const std::string& s : v)
        l << qs(s);
    return l;
}

} // namespace

class TestProcess : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // The folder and the scripts in it are removed when the test object is destroyed.
    QTemporaryDir m_dir;

    // Writes an executable shell script and returns its path, or an empty string if the file
    // cannot be opened. A script of the same name is overwritten.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString path = m_dir.path() + "/" + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write("#!/bin/sh\n" + body);
        // The file must be closed before it is run: the text may still be buffered until then, and
        // Linux refuses to execute a file that is open for writing.
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A store with a user configuration file, so the "Terminal" setting can be set.
        QVERIFY(test_install_settings_store("tst_process") != nullptr);
    }

    void init() { ZQError::instance()->clear(); }

    void protocol_lines_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("percent");
        // Lines with a known key go to their own field and leave nothing here. Other lines stay as
        // they are, line feed included.
        QTest::addColumn<QString>("parsed");
        QTest::addColumn<QString>("errors");
        QTest::newRow("progress and a line") << QByteArray("Progress: 42\nhello\n") << 42 << "hello\n" << "";
        // Blanks around an error text are removed, and several errors are joined by line feeds
        // with none after the last.
        QTest::newRow("two errors") << QByteArray("Error: first \nError:second\n") << 0 << "" << "first\nsecond";
        // A key counts only in the first column and in its exact case. In this row and the next
        // the line stays ordinary output and the percentage stays 0.
        QTest::newRow("key not at line start") << QByteArray(" Progress: 42\n") << 0 << " Progress: 42\n" << "";
        QTest::newRow("lower-case key") << QByteArray("progress: 42\n") << 0 << "progress: 42\n" << "";
        // Both lines are taken as progress, so neither reaches the parsed output. The second has
        // no digits and reads as 0, and it does not need a line feed to be recognised.
        QTest::newRow("atoi reading") << QByteArray("Progress: -7x\nProgress:abc") << 0 << "" << "";
        QTest::newRow("last line without end") << QByteArray("a\nb") << 0 << "a\nb" << "";
        QTest::newRow("key without colon") << QByteArray("Progress 5\n") << 0 << "Progress 5\n" << "";
    }

    void protocol_lines()
    {
        QFETCH(QByteArray, output);
        QFETCH(int, percent);
        QFETCH(QString, parsed);
        QFETCH(QString, errors);
        Recorder p;
        // Single quotes and the %s format let the shell print the bytes unchanged, real line feeds
        // included. A row must therefore not contain a single quote, which would end the quoting.
        const QString path = script("out.sh", "printf '%s' '" + output + "'\n");
        // The test reads the process's result from its status below.
        (void)p.execute(path.toStdString(), {}, ZQProcess::USER_BLOCKING, false);
        QCOMPARE(p.process_status(), int(ZQProcess::Finished));
        QCOMPARE(int(p.percent()), percent);
        QCOMPARE(qs(p.parsed_output()), parsed);
        QCOMPARE(qs(p.process_error()), errors);
        // The raw output keeps the key lines that parsing takes out.
        QCOMPARE(qs(p.output()), QString::fromUtf8(output));
    }

    void exit_code_sets_status_and_error_text()
    {
        Recorder p;
        Listener l;
        // Set-up between live test objects: it cannot fail here.
        (void)p.ZQObject::connect(&ZQProcess::signal_ended, &l, &on_ended);
        (void)p.ZQObject::connect(&ZQProcess::signal_done, &l, &on_done);
        const QString path = script("fail.sh", "echo 'Error: disk full'\necho 'Error: gave up'\necho plain\nexit 3\n");
        // The script exits with 3, yet execute returns ok, because the command did start. The
        // failure shows in the status and the return value.
        QCOMPARE(p.execute(path.toStdString(), {}, ZQProcess::USER_BLOCKING, false), ZQErrC_ok);
        QCOMPARE(p.process_status(), int(ZQProcess::Failed));
        QCOMPARE(p.return_value(), 3);
        // For a failed run the error text is made from the Error lines, and the plain line is not
        // part of it.
        QCOMPARE(qs(p.error_text()), QString("disk full\ngave up"));
        QCOMPARE(qs(p.parsed_output()), QString("plain\n"));
        QCOMPARE(p.ended, std::vector<int>{3});
        // The ended signal goes out before the done signal, and code that listens to both can
        // count on that order.
        QCOMPARE(l.heard, (std::vector<std::string>{"ended", "done"}));
        QCOMPARE(qs(p.process_name()), path);
        QCOMPARE(qs(p.full_command()), path);

        // A hook that does not agree holds back the done signal; a new run starts afresh.
        l.heard.clear();
        p.hookAnswer = ZQErrC_okCancel;
        const QString ok = script("ok.sh", "echo fine\n");
        // The test reads the process's result from its status below.
        (void)p.execute(ok.toStdString(), {}, ZQProcess::USER_BLOCKING, false);
        QCOMPARE(p.process_status(), int(ZQProcess::Finished));
        QCOMPARE(p.return_value(), 0);
        QCOMPARE(qs(p.error_text()), QString());
        QCOMPARE(l.heard, std::vector<std::string>{"ended"});
        QCOMPARE(qs(p.full_command()), path);
        QCOMPARE(qs(p.process_name()), ok);
    }

    void prompt_cycle_with_two_options()
    {
        Recorder p;
        // Asks once, then echoes the answer it read and stops.
        const QString path = script("ask.sh", "printf 'Prompt: Which one?\\nOption: red\\nOption: blue\\nDoPrompt: \\n'\n"
                                              "read answer\n"
                                              "echo \"got $answer\"\n");
        // The test reads the process's result from its status below.
        (void)p.execute(path.toStdString(), {}, ZQProcess::NON_BLOCKING, false);
        // The script waits in read for an answer, so the run must not block: execute has to return
        // before the test can give one.
        QCOMPARE(p.process_status(), int(ZQProcess::Running));
        // The output arrives through the event loop, which this macro keeps running while it
        // waits.
        QTRY_VERIFY(p.is_prompting());
        QCOMPARE(p.alerts, 1);
        // The request to prompt has been used up once the prompt is open, so the user is alerted
        // once and not again for the same request.
        QVERIFY(!p.do_prompt());
        QCOMPARE(qs(p.prompt()), QString("Which one?"));
        QCOMPARE(qlist(p.prompt_options()), QStringList({"red", "blue"}));

        // The answer goes to the script's input and the prompt is cleared at once, without waiting
        // for the script to react. The second option is blue, which the script echoes.
        p.prompt_result(qs(p.prompt_options()[1]));
        QVERIFY(!p.is_prompting());
        QVERIFY(p.prompt().empty());
        QVERIFY(p.prompt_options().empty());
        QTRY_COMPARE(p.process_status(), int(ZQProcess::Finished));
        // Only the end is compared, since the script's echo comes after whatever the prompt left
        // in the parsed output.
        QVERIFY(qs(p.parsed_output()).endsWith("got blue\n"));
        // The answer marker keeps a fresh parse of the whole output from reviving the prompt.
        p.parse_output();
        QVERIFY(p.prompt().empty());
        QVERIFY(p.prompt_options().empty());
        QVERIFY(!p.do_prompt());
        QCOMPARE(p.alerts, 1);
    }

    void progress_reported_while_running()
    {
        Recorder p;
        // The sleep keeps the script alive after its output, so there is time to report progress
        // before the run ends.
        const QString path = script("prog.sh", "echo 'Progress: 30'\necho step\nsleep 0.3\n");
        // The test reads the process's result from its status below.
        (void)p.execute(path.toStdString(), {}, ZQProcess::USER_BLOCKING, false);
        QVERIFY(p.progressCalls >= 1);
        QCOMPARE(qs(p.lastProgress), QString("30|step\n"));
    }

    void command_not_found()
    {
        Recorder p;
        Listener l;
        // Set-up between live test objects: it cannot fail here.
        (void)p.ZQObject::connect(&ZQProcess::signal_ended, &l, &on_ended);
        (void)p.ZQObject::connect(&ZQProcess::signal_done, &l, &on_done);
        const std::string missing = (m_dir.path() + "/no-such-program").toStdString();
        // A command that cannot be started is no error of execute. The caller learns of it from
        // the status, the hook and the signals, just as for a command that fails.
        QCOMPARE(p.execute(missing, {}, ZQProcess::USER_BLOCKING, false), ZQErrC_ok);
        QCOMPARE(p.process_status(), int(ZQProcess::Failed));
        QCOMPARE(p.return_value(), -1);
        QCOMPARE(qs(p.error_text()), "Could not execute " + qs(missing));
        // The hook receives 3 although the return value is -1, so a hook must not take its
        // argument for the return value.
        QCOMPARE(p.ended, std::vector<int>{3});
        QCOMPARE(l.heard, (std::vector<std::string>{"ended", "done"}));
        // Cancelling a failed run keeps it failed.
        l.heard.clear();
        // Cancelling here sends both signals again, so a listener has to cope with hearing of the
        // same run twice.
        QCOMPARE(p.cancel(), ZQErrC_ok);
        QCOMPARE(p.process_status(), int(ZQProcess::Failed));
        QCOMPARE(l.heard, (std::vector<std::string>{"ended", "done"}));
    }

    void cancel_running_command()
    {
        Recorder p;
        // The script would sleep far longer than the check below waits, so the process is gone in
        // time only if cancel ends it.
        const QString path = script("long.sh", "sleep 30\n");
        // The test reads the process's result from its status below.
        (void)p.execute(path.toStdString(), {}, ZQProcess::NON_BLOCKING, false);
        QCOMPARE(p.process_status(), int(ZQProcess::Running));
        QCOMPARE(p.cancel(), ZQErrC_ok);
        // The status changes within cancel itself, before the platform process is known to have
        // stopped.
        QCOMPARE(p.process_status(), int(ZQProcess::Cancelled));
        // The platform's late end is ignored: its end signal goes out with
        // the state change, straight to the process object.
        QTRY_COMPARE(p.platform_process()->state(), QProcess::NotRunning);
        QCOMPARE(p.process_status(), int(ZQProcess::Cancelled));
        // The process_ended hook is not run for a cancelled command, neither by cancel nor by the
        // late end of the process.
        QVERIFY(p.ended.empty());
    }

    void editor_wait_uses_no_cpu()
    {
        // The editors wait for the editor to close; the wait must sleep, not spin.
        Recorder p;
        // The editor works for about a second before it changes the file. That gives the time
        // measurement something to measure, and the file's content shows whether the wait lasted
        // to the end.
        const QString editor = script("editor.sh", "sleep 1\necho \"edited\" >> \"$1\"\n");
        const QString file = m_dir.path() + "/query.txt";
        const double before = cpu_seconds();
        // The test reads the process's result from its status below.
        (void)p.execute(editor.toStdString(), {file.toStdString()}, ZQProcess::USER_BLOCKING, false);
        const double used = cpu_seconds() - before;
        // It came back after the editor's last step, so it waited for the editor's end.
        QCOMPARE(p.process_status(), int(ZQProcess::Finished));
        QCOMPARE(test_read_file(file), QByteArray("edited\n"));
        // The run takes at least one second. A wait that spins would use nearly all of it as
        // processor time, while one that sleeps stays well below 0.3 seconds.
        QVERIFY2(used < 0.3, qPrintable(QString::number(used)));
    }

    void program_folder_last_on_path()
    {
        Recorder p;
        const QString path = script("path.sh", "echo \"$PATH\"\n");
        // The test reads the process's result from its status below.
        (void)p.execute(path.toStdString(), {}, ZQProcess::USER_BLOCKING, false);
        // The program's own folder comes after the inherited path, so a program of the same name
        // elsewhere on the path is found first. The line feed comes from echo.
        const QString expected = QString::fromLocal8Bit(qgetenv("PATH")) + ":" +
                                 QCoreApplication::applicationDirPath() + "\n";
        QCOMPARE(qs(p.parsed_output()), expected);
    }

    void detached_start()
    {
        Recorder p;
        Listener l;
        // Set-up between live test objects: it cannot fail here.
        (void)p.ZQObject::connect(&ZQProcess::signal_done, &l, &on_done);
        const QString out = m_dir.path() + "/pwd.txt";
        // The script writes to a temporary name and then renames it, so the file exists under its
        // final name only when it is complete. Without this the test could find it and read it
        // while still empty.
        const QString path = script("pwd.sh", "pwd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
        QCOMPARE(p.execute(path.toStdString(), {out.toStdString()}, ZQProcess::DETACHED, false), ZQErrC_ok);
        // A detached run counts as finished, with return value 0, once it has been started. These
        // values say nothing about how the script itself ends.
        QCOMPARE(p.process_status(), int(ZQProcess::Finished));
        QCOMPARE(p.return_value(), 0);
        QCOMPARE(l.heard, std::vector<std::string>{"done"});
        // The script may still be running here, so the test has to wait for its file.
        QTRY_VERIFY(QFile::exists(out));
        // The detached script inherits the current folder of the test.
        QCOMPARE(QString::fromLocal8Bit(test_read_file(out)).trimmed(), QDir::currentPath());

        l.heard.clear();
        const std::string missing = (m_dir.path() + "/absent").toStdString();
        // A detached command that cannot be started is still noticed, and the done signal is sent
        // for it as well.
        QCOMPARE(p.execute(missing, {}, ZQProcess::DETACHED, false), ZQErrC_ok);
        QCOMPARE(p.process_status(), int(ZQProcess::Failed));
        QCOMPARE(qs(p.error_text()), "Could not execute " + qs(missing));
        QCOMPARE(l.heard, std::vector<std::string>{"done"});
    }

    void split_words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("quoted title") << "term -T \"my title\"" << QStringList({"term", "-T", "my title"});
        QTest::newRow("runs of blanks") << "  a   b  " << QStringList({"a", "b"});
        // A double quote also ends the word before it, so this gives three words. split_command
        // treats a quote inside a word differently and keeps the parts together.
        QTest::newRow("quote ends a word") << "ab\"c d\"e" << QStringList({"ab", "c d", "e"});
        // An escaped quote opens no quoted part, and its backslash stays in the word. The blank
        // after b therefore still separates.
        QTest::newRow("escaped quote kept") << "a\\\"b c" << QStringList({"a\\\"b", "c"});
        QTest::newRow("only blanks") << "   " << QStringList();
    }

    void split_words()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QCOMPARE(qlist(ZQProcess::split_words(text.toStdString())), words);
    }

    void split_command_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("single quotes") << "vim -R 'two words'" << "vim" << QStringList({"-R", "two words"});
        // Blanks inside quotes do not split, quotes of one kind protect those of the other, and a
        // tab separates words as a blank does.
        QTest::newRow("double quotes and tab") << "\"/opt/my ed\"\t-n \"a 'b'\"" << "/opt/my ed"
                                               << QStringList({"-n", "a 'b'"});
        // Quotes inside a word are removed but do not end it: the blank between x and y is kept,
        // and the z after the closing quote still belongs to the same word.
        QTest::newRow("quote inside a word") << "ed --file='x y'z" << "ed" << QStringList({"--file=x yz"});
        // Empty quotes give an empty argument, which must not be dropped, or the arguments after
        // it would move up by one.
        QTest::newRow("empty quoted word") << "ed ''" << "ed" << QStringList({""});
        // Without any word both the line and the list stay as they were. The list is filled
        // beforehand for this row, so that the check can tell untouched from emptied.
        QTest::newRow("no words") << "  \t " << "  \t " << QStringList({"kept"});
    }

    void split_command()
    {
        QFETCH(QString, line);
        QFETCH(QString, command);
        QFETCH(QStringList, args);
        // The string is input and output at once: it goes in as the whole line and comes back as
        // the command alone, while the other words go to the list.
        std::string text = line.toStdString();
        std::vector<std::string> list;
        if (QString(QTest::currentDataTag()) == "no words")
            list.push_back("kept");
        QCOMPARE(ZQProcess::split_command(text, list), ZQErrC_ok);
        QCOMPARE(qs(text), command);
        QCOMPARE(qlist(list), args);
    }

    void build_command_data()
    {
        QTest::addColumn<QString>("terminal");
        QTest::addColumn<bool>("inTerminal");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        // The launcher script is expected next to the running program.
        const QString zq = QCoreApplication::applicationDirPath() + "/zqterm.sh";
        // Outside a terminal the setting plays no part, and the command and its arguments pass
        // through unchanged.
        QTest::newRow("not in terminal") << "term -e" << false << "vi" << QStringList({"a b.txt"});
        // With an empty setting the launcher takes the place of the terminal and gets the command
        // as its first argument.
        QTest::newRow("setting unset") << "" << true << zq << QStringList({"vi", "a b.txt"});
        // A setting without placeholders gets the command and its arguments added at the end.
        QTest::newRow("quoted title") << "term -T \"my title\"" << true << "term"
                                      << QStringList({"-T", "my title", "vi", "a b.txt"});
        // A placeholder that is a whole word is replaced without quotes, because its value is
        // already one argument: the folder keeps its blank and is not split. The arguments follow
        // at the end.
        QTest::newRow("placeholders as words") << "term --cd $dir -e $cmd" << true << "term"
                                               << QStringList({"--cd", "/w d", "-e", "vi", "a b.txt"});
        // The launcher path replaces the placeholder, and since the setting does not name the
        // command, command and arguments are added after it.
        QTest::newRow("launcher inside a terminal") << "term -e $zqterm" << true << "term"
                                                    << QStringList({"-e", zq, "vi", "a b.txt"});
        // Inside a longer word the substitution goes into a shell line: it is quoted.
        QTest::newRow("placeholders in a shell line") << "term -e \"sh -c 'cd $dir; $cmd'\"" << true << "term"
                                                      << QStringList({"-e", "sh -c 'cd '/w d'; 'vi''", "a b.txt"});
    }

    void build_command()
    {
        QFETCH(QString, terminal);
        QFETCH(bool, inTerminal);
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        // Set for each row, including the rows that ignore it, so that no row depends on the one
        // before.
        QCOMPARE(ZQParam::instance()->set_system("Terminal", terminal.toStdString()), ZQErrC_ok);
        std::string prog;
        std::vector<std::string> out;
        QCOMPARE(ZQProcess::build_command("vi", {"a b.txt"}, "/w d", inTerminal, prog, out), ZQErrC_ok);
        QCOMPARE(qs(prog), program);
        QCOMPARE(qlist(out), args);
    }

    void given_arguments_are_never_substituted_data()
    {
        QTest::addColumn<bool>("inTerminal");
        QTest::newRow("not in terminal") << false;
        QTest::newRow("in terminal") << true;
    }

    void given_arguments_are_never_substituted()
    {
        QFETCH(bool, inTerminal);
        QCOMPARE(ZQParam::instance()->set_system("Terminal", "term -e $cmd"), ZQErrC_ok);
        std::string prog;
        std::vector<std::string> out;
        // File names may look like placeholders. They are data, and replacing anything in them
        // would open a different file from the one asked for.
        const std::vector<std::string> given{"/tmp/$cmd plans $dir.zqd", "$zqterm"};
        QCOMPARE(ZQProcess::build_command("vi", given, "/w d", inTerminal, prog, out), ZQErrC_ok);
        // Guards the two lookups from the end below. Counting from the end works in both rows,
        // because the words a terminal puts in front differ while the arguments come last.
        QVERIFY(out.size() >= 2);
        QCOMPARE(qs(out[out.size() - 2]), QString("/tmp/$cmd plans $dir.zqd"));
        QCOMPARE(qs(out.back()), QString("$zqterm"));
    }

    void quoted_substitution_is_inert()
    {
        // A command whose name holds shell syntax reaches the shell as one quoted word.
        const QString marker = m_dir.path() + "/injected";
        QCOMPARE(ZQParam::instance()->set_system("Terminal", "/bin/sh -c \"exec $cmd\""), ZQErrC_ok);
        std::string prog;
        std::vector<std::string> out;
        // The command holds a semicolon and single quotes of its own. Put into the shell line as
        // it is, it would run touch and create the marker. Quoted as one word, it is only the name
        // of a program that does not exist.
        const std::string cmd = "echo x; touch '" + marker.toStdString() + "'";
        QCOMPARE(ZQProcess::build_command(cmd, {}, "", true, prog, out), ZQErrC_ok);
        QProcess sh;
        sh.start(qs(prog), qlist(out));
        // Only the end of the shell is checked and not its exit code, since exec is expected to
        // fail here.
        QVERIFY(sh.waitForFinished(10000));
        QVERIFY(!QFile::exists(marker));
    }

    void blank_terminal_setting_fails()
    {
        // Blanks alone are not the same as an empty setting: they do not select the launcher, and
        // they hold no word that could name a terminal, so the command cannot be built.
        QCOMPARE(ZQParam::instance()->set_system("Terminal", "   "), ZQErrC_ok);
        Recorder p;
        ZQErrorCapture capture;
        const int status = p.execute("vi", {}, ZQProcess::USER_BLOCKING, true);
        QVERIFY(error_is_failure(status));
        QCOMPARE(p.process_status(), int(ZQProcess::Failed));
        QCOMPARE(qs(p.error_text()), QString("Could not execute vi"));
        // Puts the setting back to empty, so that later runs in a terminal would use the launcher
        // again.
        QCOMPARE(ZQParam::instance()->set_system("Terminal", ""), ZQErrC_ok);
    }

    void launcher_runs_the_command_in_a_terminal()
    {
        // Outside a terminal the shipped launcher looks for an emulator; one named by
        // TERMINAL runs it again with the command.
        const QString launcher = qs(ZQProcess::terminal_script());
        QVERIFY(QFileInfo(launcher).isExecutable());
        const QString fakeTerm = script("faketerm.sh", "shift\necho \"term: $*\"\n");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TERMINAL", fakeTerm);
        p.setProcessEnvironment(env);
        p.start(launcher, {"vi", "a b"});
        // Gives the launcher an end of input, so that nothing it starts can wait for keys.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardOutput()), "term: " + launcher + " vi a b\n");
    }

    void dump_lists_fields()
    {
        Recorder p;
        const QString path = script("dump.sh", "printf 'Option: one\\nOption: two\\n'\n");
        // The test reads the process's result from its status below.
        (void)p.execute(path.toStdString(), {}, ZQProcess::USER_BLOCKING, false);
        std::ostringstream s;
        // The object has more than one base with a dump function, and the cast picks one. The same
        // call through the window base below has to give the same text.
        static_cast<const ZQObject&>(p).dump(s, 0);
        const QString text = qs(s.str());
        QVERIFY(text.contains("ZQProcess"));
        QVERIFY(text.contains("processStatus"));
        QVERIFY(text.contains("one"));
        QVERIFY(text.contains("two"));
        std::ostringstream w;
        static_cast<const ZQWindowQt&>(p).dump(w, 0);
        QCOMPARE(qs(w.str()), text);

        ZQProcessMgr mgr;
        mgr.active().append(new ZQProcess);
        mgr.to_delete().append(new ZQProcess);
        std::ostringstream m;
        mgr.dump(m, 0);
        // The manager numbers the entries of its two lists separately, so both start at 0.
        QVERIFY(qs(m.str()).contains("active[0]"));
        QVERIFY(qs(m.str()).contains("toDelete[0]"));
        QVERIFY(qs(m.str()).contains("Base Class"));
    }

    void window_defaults()
    {
        ZQProcess p;
        // Through the window base, the update functions of a process that has not run do nothing
        // and return ok.
        ZQWindowQt& w = p;
        QVERIFY(w.needs_update());
        QCOMPARE(w.update_data(true), ZQErrC_ok);
        QCOMPARE(w.update_display(false), ZQErrC_ok);
        QCOMPARE(w.update_level3(true), ZQErrC_ok);
        QCOMPARE(w.do_update_display(), ZQErrC_ok);
        QCOMPARE(p.blocking(), int(ZQProcess::USER_BLOCKING));
        QCOMPARE(p.process_status(), int(ZQProcess::NotStarted));
        // Before a run the start time holds the end-of-time mark, so it must not be used to work
        // out a duration.
        QVERIFY(p.start_time().is_end_of_time());
    }

    void front_end_input_and_cancel()
    {
        ZQProcessQt p;
        // The object name becomes the first part of the key under which the window size is stored,
        // here runner.width.
        p.setObjectName("runner");
        // The script answers one line and then sleeps, so it is still running when the cancel
        // button is pressed.
        const QString path = script("echoer.sh", "read line\necho \"read $line\"\nsleep 30\n");
        // The test reads the process's result from its status below.
        (void)p.execute(path.toStdString(), {}, ZQProcess::NON_BLOCKING, false);
        p.input_field()->setText("hello");
        // Return sends the field's text to the command and empties the field. The script's read
        // gets a complete line, as its echo shows.
        p.on_inputField_returnPressed();
        QVERIFY(p.input_field()->text().isEmpty());
        QTRY_VERIFY(qs(p.parsed_output()).contains("read hello"));

        // The spies are set up after the start, so they count only what the cancel button causes.
        QSignalSpy state(&p, &ZQProcessQt::processState);
        QSignalSpy closed(&p, &ZQProcessQt::processClosed);
        // Asks for the geometry to be saved. Cancelling stores the width and clears the flag.
        p.set_save_geometry(true);
        p.show();
        p.on_cancelButton_pressed();
        QCOMPARE(p.process_status(), int(ZQProcess::Cancelled));
        QCOMPARE(state.count(), 1);
        QCOMPARE(closed.count(), 0);
        QVERIFY(!p.isVisible());
        QVERIFY(!p.save_geometry_flag());
        QCOMPARE(qs(ZQParam::instance()->get_system("runner.width", "")), QString::number(p.width()));

        p.set_close_on_cancel(true);
        // The process is already cancelled here. With close on cancel set, this second press sends
        // the closed signal, which the first one did not.
        p.on_cancelButton_pressed();
        QCOMPARE(closed.count(), 1);
        p.sliderPressed();
        QVERIFY(p.slider_pressed());
    }
};

// This test creates widgets, so it needs the full application object.
QTEST_MAIN(TestProcess)
#include "tst_process.moc"
