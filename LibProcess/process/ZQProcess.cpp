/*
 * Starts an external command through QProcess and follows it to its end with a poll timer and the
 * process's own signals. execute() builds the command line and starts it; each poll appends new
 * output to m_output, takes the whole text apart again and reports progress or raises a prompt.
 * The end arrives in qt_finished, qt_error or cancel(), which set the status, stop the timer, wake
 * a waiting execute() and tell the listeners. The status drives all of this: the two end slots act
 * only while it is Running, so one run is not ended twice.
 */
#include "LibProcess/process/ZQProcess.h"

#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>

namespace ZQTarvel {

// Shared by all process objects; a listener tells them apart by the object passed as the argument.
ZQSignalObject ZQProcess::signal_ended;
ZQSignalObject ZQProcess::signal_done;
ZQSignalObject ZQProcess::signal_destroyed;

namespace {

const int PollMs = 100;
// Also limits how long the destructor waits for a killed command.
const int StartWaitMs = 30000;

QStringList to_qt(const std::vector<std::string>& list)
{
    QStringList out;
    for (const std::string& s : list)
        out << QString::fromStdString(s);
    return out;
}

// One word for a POSIX shell, whatever it holds.
std::string shell_quote(const std::string& text)
{
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    return "'" + text_replace_all(text, "'", "'\\''") + "'";
}

// atoi's reading: optional sign and leading digits, 0 without any; clamped.
int read_whole_number(const std::string& text)
{
    errno = 0;
    // Reading stops at the first character that is no digit: "45%" gives 45 and "abc" gives 0.
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

std::string date_text(const ZQDate& d)
{
    // END_OF_TIME stands for a time that is not set.
    return d.is_end_of_time() ? std::string("end of time") : d.utc_text();
}

} // namespace

// The state of one dialog and its current run. The process and timer are children of the dialog,
// so Qt deletes them and these are plain pointers.
struct ZQProcess::Impl {
    QProcess* m_process = nullptr;
    QTimer* m_timer = nullptr;
    // Points at a loop on the stack of wait_while_running and is null when nobody waits there.
    QEventLoop* m_waitLoop = nullptr;
    // Not cleared by reset_run: execute fills it only when empty, so it keeps its text over later
    // runs until init().
    std::string m_fullCommand;
    std::string m_processName;
    std::string m_workDir;
    int m_id = -1;
    int m_ownerId = -1;
    int m_blocking = USER_BLOCKING;
    int m_processStatus = NotStarted;
    std::string m_output;
    std::string m_parsedOutput;
    bool m_dumpOutput = false;
    ZQDate m_startTime = ZQDate::END_OF_TIME;
    ZQDate m_lastTime = ZQDate::END_OF_TIME;
    double m_percent = 0;
    double m_lastPercent = 0;
    int m_returnValue = -1;
    std::string m_errorText;
    // Built anew by each parse_output; the end slots copy it into m_errorText.
    std::string m_processError;
    std::string m_prompt;
    std::vector<std::string> m_promptOption;
    // Set when the command asks for an answer, and cleared once qt_timeout has raised the prompt.
    bool m_doPrompt = false;
    // True from the raising of a prompt until prompt_result, so that the same request is not
    // raised twice.
    bool m_isPrompting = false;

    // Clears what one run leaves behind.
    void reset_run()
    {
        // The command line, working folder, ids, blocking mode and status are left alone; execute
        // sets the mode and status itself.
        m_output.clear();
        m_parsedOutput.clear();
        m_startTime = ZQDate::END_OF_TIME;
        m_percent = 0;
        m_lastPercent = 0;
        m_processName.clear();
        m_returnValue = -1;
        m_errorText.clear();
        m_processError.clear();
        m_prompt.clear();
        m_promptOption.clear();
        m_doPrompt = false;
        m_isPrompting = false;
    }

    void stop_waiting()
    {
        // The waiting loop tests the status again after it wakes, so the status has to leave
        // Running before this is called.
        if (m_waitLoop)
            m_waitLoop->quit();
    }
};

ZQProcess::ZQProcess(QWidget* parent) : QDialog(parent), impl(new Impl)
{
    impl->m_process = new QProcess(this);
    impl->m_timer = new QTimer(this);
    init();
}

ZQProcess::~ZQProcess()
{
    try {
        // A destructor cannot pass a status on.
        (void)emit_signal(&signal_destroyed, static_cast<ZQObject*>(this));
    } catch (const ZQErrDetails&) {
        // A destructor cannot pass the report on; it stays pending for the caller.
    }
    // A command still running is ended here, without its end reaching a half-destroyed window.
    impl->m_timer->stop();
    impl->m_process->disconnect(this);
    if (impl->m_process->state() != QProcess::NotRunning) {
        impl->m_process->kill();
        // The process object goes away with the dialog, so the killed command is given time to end
        // first.
        impl->m_process->waitForFinished(StartWaitMs);
    }
}

void ZQProcess::init()
{
    impl->m_processStatus = NotStarted;
    impl->m_fullCommand.clear();
    impl->m_workDir.clear();
    impl->m_id = -1;
    impl->m_ownerId = -1;
    impl->m_blocking = USER_BLOCKING;
    impl->m_dumpOutput = false;
    impl->m_lastTime = ZQDate::END_OF_TIME;
    impl->reset_run();

    // init() can be called again on a used object; without the disconnect each slot would then run
    // twice per signal.
    impl->m_process->disconnect(this);
    impl->m_timer->disconnect(this);
    QObject::connect(impl->m_process, &QProcess::errorOccurred, this, &ZQProcess::qt_error);
    QObject::connect(impl->m_process, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &ZQProcess::qt_finished);
    QObject::connect(impl->m_timer, &QTimer::timeout, this, &ZQProcess::qt_timeout);
}

std::ostream& ZQProcess::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQProcess", stream, indent);
    d.add("impl->m_fullCommand", impl->m_fullCommand);
    d.add("impl->m_processName", impl->m_processName);
    d.add("impl->m_workDir", impl->m_workDir);
    d.add_value("impl->m_id", impl->m_id);
    d.add_value("impl->m_ownerId", impl->m_ownerId);
    d.add_value("impl->m_blocking", impl->m_blocking);
    d.add_value("impl->m_processStatus", impl->m_processStatus);
    d.add("impl->m_output", impl->m_output);
    d.add("impl->m_parsedOutput", impl->m_parsedOutput);
    d.add("impl->m_dumpOutput", text_bool(impl->m_dumpOutput));
    d.add("impl->m_startTime", date_text(impl->m_startTime));
    d.add("impl->m_lastTime", date_text(impl->m_lastTime));
    d.add_value("impl->m_returnValue", impl->m_returnValue);
    d.add("impl->m_errorText", impl->m_errorText);
    d.add("impl->m_processError", impl->m_processError);
    d.add("impl->m_prompt", impl->m_prompt);
    for (size_t i = 0; i < impl->m_promptOption.size(); ++i)
        d.add("impl->m_promptOption", impl->m_promptOption[i], static_cast<int>(i));
    d.add("impl->m_doPrompt", text_bool(impl->m_doPrompt));
    d.add("impl->m_isPrompting", text_bool(impl->m_isPrompting));
    return stream;
}

int ZQProcess::serialise(std::istream*, std::ostream*, const std::string&, int)
{
    // Nothing is stored for a process, so both directions succeed without touching the streams.
    return ZQErrC_ok;
}

std::string ZQProcess::terminal_script()
{
    // Worked out once, on the first call, which therefore has to come after the application object
    // exists.
    static const std::string path = QCoreApplication::applicationDirPath().toStdString() + "/zqterm.sh";
    return path;
}

// Splits at spaces outside double quotes. A quote also ends the word before it: a"b c" gives the
// two words a and b c, unlike split_command, which joins them. Words left empty by the trim are
// dropped, so "" adds nothing.
std::vector<std::string> ZQProcess::split_words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    char previous = ' ';
    auto end_word = [&]() {
        (void)text_trim(word, ZQTrim::Tabs | ZQTrim::LineEnds | ZQTrim::Leading |
                                  ZQTrim::Trailing); // It fails only on a null text.
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (char c : text) {
        // A quote right after a backslash is an ordinary character, and the backslash stays in the
        // word too.
        if (c == '"' && previous != '\\') {
            quoted = !quoted;
            end_word();
        } else if (c == ' ' && !quoted) {
            end_word();
        } else {
            word += c;
        }
        previous = c;
    }
    end_word();
    return words;
}

// Splits at spaces and tabs outside single or double quotes, joining quoted and plain pieces: prog
// 'a b' c"d" gives prog, with the arguments a b and cd. A backslash has no special meaning, and a
// quote left open runs to the end of the line.
int ZQProcess::split_command(std::string& commandLine, std::vector<std::string>& arguments)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : commandLine) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            // An opening quote already starts a word, so '' yields an empty argument.
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    // A blank line leaves both parameters as they were.
    if (words.empty())
        return ZQErrC_ok;
    commandLine = words[0];
    // Added behind what the caller already has in arguments.
    arguments.insert(arguments.end(), words.begin() + 1, words.end());
    return ZQErrC_ok;
}

int ZQProcess::build_command(const std::string& command, const std::vector<std::string>& arguments,
                             const std::string& workDir, bool inTerminal, std::string& program,
                             std::vector<std::string>& programArguments)
{
    const std::string script = terminal_script();
    auto replace_plain = [&](std::string s) {
        s = text_replace_all(s, "$cmd", command);
        s = text_replace_all(s, "$dir", workDir);
        return text_replace_all(s, "$zqterm", script);
    };
    programArguments.clear();
    if (!inTerminal) {
        // With the working folder /tmp, the command $dir/run becomes /tmp/run.
        program = replace_plain(command);
        // The given arguments are file names and texts from the data: one that
        // happens to hold "$dir" must reach the program as it is.
        programArguments = arguments;
        return ZQErrC_ok;
    }

    std::string terminal = ZQParam::instance()->get_system("Terminal", "");
    if (terminal.empty())
        terminal = "$zqterm";
    const std::vector<std::string> words = split_words(terminal);
    if (words.empty())
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "The Terminal setting holds no command.");

    // A word that is a placeholder is one argument of its own; a placeholder
    // inside a longer word is part of a shell line, so it goes in quoted.
    bool commandPlaced = false;
    std::vector<std::string> built;
    for (const std::string& w : words) {
        if (w == "$cmd") {
            built.push_back(command);
            commandPlaced = true;
        } else if (w == "$dir") {
            built.push_back(workDir);
        } else if (w == "$zqterm") {
            built.push_back(script);
        } else {
            if (w.find("$cmd") != std::string::npos)
                commandPlaced = true;
            // For the word cd $dir; $cmd with the folder /tmp and the command /opt/my tool, this
            // builds cd '/tmp'; '/opt/my tool'.
            std::string s = text_replace_all(w, "$cmd", shell_quote(command));
            s = text_replace_all(s, "$dir", shell_quote(workDir));
            built.push_back(text_replace_all(s, "$zqterm", shell_quote(script)));
        }
    }
    // There is one built entry per word and at least one word, so built[0] exists. The setting
    // xterm -e $cmd, the command ls and the argument -l give the program xterm with -e, ls, -l;
    // the setting xterm -e gives the same, as the command is then appended.
    program = built[0];
    programArguments.assign(built.begin() + 1, built.end());
    // The setting that names the command's place has it there, not twice.
    if (!commandPlaced)
        programArguments.push_back(command);
    programArguments.insert(programArguments.end(), arguments.begin(), arguments.end());
    return ZQErrC_ok;
}

// Starts a run and forgets the results of the previous one. An ok return does not mean that the
// command worked: a failed start or a non-zero exit shows in process_status(), return_value() and
// error_text().
int ZQProcess::execute(const std::string& command, const std::vector<std::string>& arguments, int mode,
                       bool inTerminal)
{
    impl->m_processStatus = NotStarted;
    impl->m_blocking = mode;
    impl->reset_run();

    std::string program;
    std::vector<std::string> programArguments;
    int built = build_command(command, arguments, impl->m_workDir, inTerminal, program, programArguments);
    if (error_is_failure(built)) {
        impl->m_errorText = "Could not execute " + command;
        impl->m_processStatus = Failed;
        return error_add_context(ZQ_HERE);
    }

    if (mode == DETACHED) {
        const bool started = QProcess::startDetached(QString::fromStdString(program), to_qt(programArguments),
                                                     QString::fromStdString(impl->m_workDir));
        if (started) {
            impl->m_processStatus = Finished;
            // Tells only that the start succeeded; the exit code of a detached command is not
            // followed.
            impl->m_returnValue = 0;
        } else {
            impl->m_errorText = "Could not execute " + command;
            impl->m_processStatus = Failed;
        }
        // No process signal arrives for a detached command, so the hook and signal_done are run
        // from here.
        const int hook = process_ended(impl->m_processStatus);
        if (error_is_failure(hook))
            return error_add_context(ZQ_HERE);
        // As in end_chain, a hook result other than ok holds signal_done back even when it is no
        // failure.
        if (hook == ZQErrC_ok)
            ZQ_CHECK(emit_signal(&signal_done, static_cast<ZQObject*>(this)));
        return ZQErrC_ok;
    }

    // The program's own folder is searched last, after the user's path.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys()) {
        if (key.compare(QLatin1String("PATH"), Qt::CaseInsensitive) == 0) {
            env.insert(key, env.value(key) + ":" + QCoreApplication::applicationDirPath());
            break;
        }
    }

    // Has to be set before the start: qt_error and qt_finished ignore what arrives in any other
    // status, so a failed start would go unnoticed.
    impl->m_processStatus = Running;
    impl->m_startTime = date_now();
    impl->m_processName = command;
    if (impl->m_fullCommand.empty())
        impl->m_fullCommand = command;

    QProcess* p = impl->m_process;
    p->setProcessEnvironment(env);
    // Standard error joins standard output, so protocol lines are found on either.
    p->setProcessChannelMode(QProcess::MergedChannels);
    p->setWorkingDirectory(QString::fromStdString(impl->m_workDir));
    p->setProgram(QString::fromStdString(program));
    p->setArguments(to_qt(programArguments));
    p->start(QIODevice::ReadWrite);
    // A failed start arrives through qt_error.
    p->waitForStarted(StartWaitMs);
    // The start may already have failed, or the command ended, during the wait above; polling
    // would then have nothing left to follow.
    if (impl->m_processStatus == Running)
        impl->m_timer->start(PollMs);

    // Only USER_BLOCKING waits here; in the other attached modes execute returns while the command
    // may still be running.
    if (mode == USER_BLOCKING && impl->m_processStatus == Running)
        ZQ_CHECK(wait_while_running());
    return ZQErrC_ok;
}

int ZQProcess::wait_while_running()
{
    // Sleeps in the event loop until the command's end (or a cancel) quits
    // it; the window and the poll keep running meanwhile.
    while (impl->m_processStatus == Running) {
        QEventLoop loop;
        impl->m_waitLoop = &loop;
        loop.exec();
        // The loop dies at the end of this pass, so stop_waiting must not find its address any
        // more.
        impl->m_waitLoop = nullptr;
    }
    // Handles events still queued when the wait ended, before the caller goes on.
    QCoreApplication::processEvents();
    return ZQErrC_ok;
}

// Called on each report while the command runs. An override can show the values elsewhere, the
// elapsed seconds included, which this one leaves out.
int ZQProcess::show_progress(double percent, std::int64_t, const std::string& parsedOutput)
{
    std::cout << "[" << percent << "%] " << parsedOutput;
    return ZQErrC_ok;
}

// Hook between signal_ended and signal_done. Returning anything but ok keeps signal_done from
// being emitted.
int ZQProcess::process_ended(int)
{
    return ZQErrC_ok;
}

std::string ZQProcess::prompt_alert()
{
    return "Beep";
}

int ZQProcess::write_input(const std::string& text)
{
    // Cuts the text at its first zero byte, so "ab", a zero byte and "cd" send just ab.
    const std::string upToNul(text.c_str());
    impl->m_process->write(upToNul.data(), static_cast<qint64>(upToNul.size()));
    return ZQErrC_ok;
}

// Reads the whole of m_output again on each call, not just the new part. A line cut in two by a
// poll is thus seen complete the next time: "Progress: 4" followed by "5" and a line end gives 45
// percent in the end.
void ZQProcess::parse_output()
{
    Impl& d = *impl;
    d.m_parsedOutput.clear();
    d.m_processError.clear();
    size_t pos = 0;
    const std::string& out = d.m_output;
    while (true) {
        const size_t nl = out.find('\n', pos);
        // The line keeps its line end, so that m_parsedOutput repeats plain lines unchanged. Text
        // after the last line end is treated as a line as well.
        const size_t end = nl == std::string::npos ? out.size() : nl + 1;
        const std::string line = out.substr(pos, end - pos);

        std::string value;
        auto key_is = [&](const char* key) {
            // The colon is part of the match, so "PromptDone:" is not taken for "Prompt:". The key
            // has to stand at the very start of the line.
            const std::string k = std::string(key) + ":";
            if (line.compare(0, k.size(), k) != 0)
                return false;
            value = line.substr(k.size());
            (void)text_trim(value,
                            ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing); // It fails only on a null text.
            return true;
        };
        if (key_is("Progress")) {
            d.m_percent = read_whole_number(value);
        } else if (key_is("Error")) {
            // Several error lines are joined with line ends between them, in the order they came.
            if (!d.m_processError.empty())
                d.m_processError += "\n";
            d.m_processError += value;
        } else if (!d.m_isPrompting && key_is("Option")) {
            d.m_promptOption.push_back(value);
        } else if (!d.m_isPrompting && key_is("Prompt")) {
            d.m_prompt = value;
        } else if (!d.m_isPrompting && key_is("DoPrompt")) {
            d.m_doPrompt = true;
        } else if (key_is("PromptDone")) {
            // Ends the prompt that the lines before it described, so that reading them again does
            // not raise it once more.
            d.m_doPrompt = false;
            d.m_prompt.clear();
            d.m_promptOption.clear();
        } else {
            d.m_parsedOutput += line;
        }
        // Output that ends in a line end gets one last pass with an empty line, which adds
        // nothing.
        if (nl == std::string::npos)
            break;
        pos = end;
    }
}

void ZQProcess::report_progress()
{
    const ZQDate now = date_now();
    // The end slots call qt_timeout before they change the status, so the last output is still
    // reported.
    if (impl->m_processStatus == Running) {
        std::int64_t days = 0, seconds = 0, micro = 0;
        if (impl->m_startTime.is_valid())
            now.difference(impl->m_startTime, days, seconds, micro);
        // Whole days are turned into seconds: one day and 5 seconds give 86405.
        show_progress(impl->m_percent, days * 86400 + seconds, impl->m_parsedOutput);
    }
    // Remembered so that a poll without new output can tell whether there is anything to report.
    impl->m_lastTime = now;
    impl->m_lastPercent = impl->m_percent;
}

void ZQProcess::qt_timeout()
{
    QByteArray data = impl->m_process->readAll();
    const int nul = data.indexOf('\0');
    // Of each chunk, only what comes before its first zero byte is kept.
    if (nul >= 0)
        data.truncate(nul);
    if (!data.isEmpty()) {
        impl->m_output.append(data.constData(), static_cast<size_t>(data.size()));
        parse_output();
        report_progress();
    } else if (impl->m_lastTime != date_now() || impl->m_percent != impl->m_lastPercent) {
        // Without new output, a clock or percentage that moved on still refreshes the display, so
        // the elapsed time advances for a silent command.
        report_progress();
    }
    if (impl->m_doPrompt && !impl->m_isPrompting) {
        // The flags change before the alert: if an override opens a dialog with its own event
        // loop, the timer goes on firing and must not raise the prompt again.
        impl->m_isPrompting = true;
        impl->m_doPrompt = false;
        prompt_alert();
    }
}

// Takes the user's answer, closes the prompt and sends the answer to the command as one line.
void ZQProcess::prompt_result(const QString& answer)
{
    impl->m_isPrompting = false;
    impl->m_prompt.clear();
    impl->m_promptOption.clear();
    // The marker goes into m_output itself because parse_output starts from the beginning each
    // time and meets the answered prompt's lines again.
    impl->m_output += "PromptDone";
    impl->m_output += ": \n";
    write_input(answer.toStdString() + "\n");
}

// Tells listeners about the end in a fixed order: signal_ended, the process_ended hook, then
// signal_done. The slots that call it have no status to return, so failures are shown here.
void ZQProcess::end_chain(int endStatus)
{
    // Each step's failure is shown; one of severity 2 or more ends the chain.
    auto step = [](auto&& body) {
        int status;
        try {
            status = body();
        } catch (const ZQErrDetails&) {
            // A thrown report is turned into its code, so that it is handled like a returned
            // failure and does not leave the Qt slot.
            status = error_current_code();
        }
        if (error_is_failure(status))
            status = error_add_context(ZQ_HERE);
        return error_show(status, ZQSevSerious);
    };
    ZQObject* self = this;
    if (step([&] { return emit_signal(&signal_ended, self); }) >= 2)
        return;
    int hook = ZQErrC_ok;
    // If the hook throws, the variable stays ok and the severity alone decides whether signal_done
    // follows.
    if (step([&] { return hook = process_ended(endStatus); }) >= 2 || hook != ZQErrC_ok)
        return;
    step([&] { return emit_signal(&signal_done, self); });
}

void ZQProcess::qt_finished(int exitCode, QProcess::ExitStatus)
{
    // After a crash Qt reports an error and then the finish, and a kill by cancel() brings a
    // finish too; the run is already closed by then.
    if (impl->m_processStatus != Running)
        return;
    // Fetches the output written since the last poll. It comes before the status change, as
    // progress is reported only while Running.
    qt_timeout();
    // Only exit code 0 counts as success: a code of 3 gives Failed, with 3 as the return value.
    impl->m_processStatus = exitCode == 0 ? Finished : Failed;
    impl->m_returnValue = exitCode;
    impl->m_timer->stop();
    // Taken after the last poll, which may have brought further error lines.
    impl->m_errorText = impl->m_processError;
    if (impl->m_dumpOutput) {
        std::cout << impl->m_parsedOutput;
        impl->m_dumpOutput = false;
    }
    // Quitting takes effect once this slot returns to the loop, so the listeners below run before
    // a waiting execute() goes on.
    impl->stop_waiting();
    end_chain(impl->m_processStatus);
}

void ZQProcess::qt_error(QProcess::ProcessError error)
{
    if (impl->m_processStatus != Running)
        return;
    // Picks up the last output first, so that an error line in it can serve as the error text
    // below.
    qt_timeout();
    impl->m_processStatus = Failed;
    impl->m_timer->stop();
    if (error == QProcess::FailedToStart)
        impl->m_errorText = "Could not execute " + impl->m_processName;
    else if (!impl->m_processError.empty())
        impl->m_errorText = impl->m_processError + impl->m_processName;
    else
        impl->m_errorText = "An error occurred in " + impl->m_processName;
    // There is no exit code to pass on, so the value is the same as before a run.
    impl->m_returnValue = -1;
    impl->stop_waiting();
    end_chain(Failed);
}

// Ends the run at the user's wish and emits both signals itself, without calling process_ended.
int ZQProcess::cancel()
{
    // Set before the kill, so that the error and finish signals it causes are ignored by the
    // slots. A run that has already failed keeps that status.
    if (impl->m_processStatus != Failed)
        impl->m_processStatus = Cancelled;
    impl->m_process->kill();
    impl->m_timer->stop();
    impl->stop_waiting();
    ZQ_CHECK(emit_signal(&signal_ended, static_cast<ZQObject*>(this)));
    ZQ_CHECK(emit_signal(&signal_done, static_cast<ZQObject*>(this)));
    return ZQErrC_ok;
}

int ZQProcess::process_status() const { return impl->m_processStatus; }
int ZQProcess::return_value() const { return impl->m_returnValue; }
int ZQProcess::blocking() const { return impl->m_blocking; }
double ZQProcess::percent() const { return impl->m_percent; }
// The text accessors return references into the live state, which a poll or the next execute can
// change; copy a value that has to last.
const std::string& ZQProcess::error_text() const { return impl->m_errorText; }
const std::string& ZQProcess::process_error() const { return impl->m_processError; }
const std::string& ZQProcess::output() const { return impl->m_output; }
const std::string& ZQProcess::parsed_output() const { return impl->m_parsedOutput; }
const std::string& ZQProcess::full_command() const { return impl->m_fullCommand; }
const std::string& ZQProcess::process_name() const
{
    return impl->m_processName;
}
const std::string& ZQProcess::prompt() const { return impl->m_prompt; }
const std::vector<std::string>& ZQProcess::prompt_options() const { return impl->m_promptOption; }
bool ZQProcess::do_prompt() const { return impl->m_doPrompt; }
bool ZQProcess::is_prompting() const { return impl->m_isPrompting; }
const ZQDate& ZQProcess::start_time() const { return impl->m_startTime; }
// Still owned by the dialog; the pointer is good only as long as the dialog lives.
QProcess* ZQProcess::platform_process() const { return impl->m_process; }

} // namespace ZQTarvel
