#pragma once
// Runs an external command: detached, or attached with its merged output
// polled every 100 ms for the line protocol ("Progress:", "Error:", "Option:",
// "Prompt:", "DoPrompt:", "PromptDone:"), prompts answered on its input, and
// listeners told when it ended. A dialog so that front ends can show it; the
// base itself has no widgets.
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSignalObject.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QDialog>
#include <QProcess>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDate;

class ZQProcess : public QDialog, public ZQObject, public ZQWindowQt
{
    Q_OBJECT
public:
    enum Mode { DETACHED = 0, NON_BLOCKING = 1, USER_BLOCKING = 2, BLOCKING = 3 };
    enum Status { NotStarted = 0, Running = 1, Finished = 2, Failed = 3, Cancelled = 4 };

    // Emitted with the object part as the argument.
    static ZQSignalObject signal_ended;
    static ZQSignalObject signal_done;
    static ZQSignalObject signal_destroyed;

    explicit ZQProcess(QWidget* parent = nullptr);
    ~ZQProcess() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;

    void init();
    [[nodiscard]] int execute(const std::string& command, const std::vector<std::string>& arguments, int mode,
                              bool inTerminal);
    [[nodiscard]] int cancel();
    int write_input(const std::string& text);
    // Takes m_output apart into the protocol fields and m_parsedOutput.
    void parse_output();

    // The first word replaces the line, the others are appended to arguments.
    static int split_command(std::string& commandLine, std::vector<std::string>& arguments);
    // The words of the "Terminal" setting.
    static std::vector<std::string> split_words(const std::string& text);
    // The program and arguments that run command (in a terminal when asked).
    [[nodiscard]] static int build_command(const std::string& command, const std::vector<std::string>& arguments,
                                           const std::string& workDir, bool inTerminal, std::string& program,
                                           std::vector<std::string>& programArguments);
    // The shipped terminal launcher in the program's folder.
    static std::string terminal_script();

    virtual int wait_while_running();
    virtual int show_progress(double percent, std::int64_t elapsedSeconds, const std::string& parsedOutput);
    virtual int process_ended(int status);
    virtual std::string prompt_alert();

    // What the run left behind.
    int process_status() const;
    int return_value() const;
    int blocking() const;
    double percent() const;
    const std::string& error_text() const;
    const std::string& process_error() const;
    const std::string& output() const;
    const std::string& parsed_output() const;
    const std::string& full_command() const;
    const std::string& process_name() const;
    const std::string& prompt() const;
    const std::vector<std::string>& prompt_options() const;
    bool do_prompt() const;
    bool is_prompting() const;
    const ZQDate& start_time() const;
    QProcess* platform_process() const;

public Q_SLOTS:
    void qt_timeout();
    void qt_finished(int exitCode, QProcess::ExitStatus exitStatus);
    void qt_error(QProcess::ProcessError error);
    void prompt_result(const QString& answer);

private:
    void end_chain(int endStatus);
    void report_progress();

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace ZQTarvel
