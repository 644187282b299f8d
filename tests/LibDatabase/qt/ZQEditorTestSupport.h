#pragma once
// Fixtures of the definition editors' tests: a data file with specs and a
// query, a settings store whose "Editor" the test chooses, a stand-in editor
// script, a recording error dialog, and helpers that drive modal dialogs.
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"
#include "LibCore/param/ZQParamOption.h"
#include "LibCore/param/ZQParamOptionGroup.h"
#include "LibCore/param/ZQParamValue.h"
#include "LibCore/param/ZQParamValueGroup.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QtTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZQTarvel {

// Installs a settings store whose "Editor" holds the command (no value when
// empty), with the user configuration file that the trust of scripts uses.
inline bool install_editor_setting(const QString& command)
{
    static std::vector<std::unique_ptr<TestArgs>> kept;
    QStringList words{"demo"};
    if (!command.isEmpty())
        words << "--Editor" << command;
    kept.emplace_back(new TestArgs(words));
    TestArgs& args = *kept.back();
    ZQParam* store = new ZQParam(args.argc(), args.argv(), "demo", "1", "", "", "", "", "", "");
    ZQParamCmdLine cmd;
    cmd.add_help_options();
    ZQParamValueGroup plain("", "Specify the file to load");
    ZQParamOptionGroup db("DB", "Options for standard database mode.");
    db.add_option(ZQParamOption("Editor", "External editor", ZQParamUse::TakesValue));
    plain.add_option_group(db);
    plain.add_value(ZQParamValue("file", "Name of the file.", nullptr, false));
    cmd.add_value_group(plain);
    store->set_command_line(cmd);
    ZQParamFile file(store->user_config_path(), true);
    file.add_value_group(ZQParamValueGroup("", "User settings"));
    store->add_file(file);
    if (store->parse(nullptr) != ZQErrC_ok) {
        delete store;
        return false;
    }
    ZQParam::replace_instance(store);
    return true;
}

// The error dialog's stand-in: counts the reports shown and keeps the newest text.
struct ShownErrors {
    static int& count()
    {
        static int n = 0;
        return n;
    }
    static std::string& last()
    {
        static std::string text;
        return text;
    }
    static int record(const ZQErrDetails& report, int)
    {
        ++count();
        last() = report.detail(1);
        return ZQErrC_ok;
    }
    static void install()
    {
        count() = 0;
        last().clear();
        ZQErrorGuiHooks hooks;
        hooks.open_error_dialog = record;
        ZQError::set_gui_hooks(hooks);
    }
};

// A data file "Plans.zqd" (in a folder of its own) holding the spec Task, the
// spec Other that refers to Task, and the query Overdue.
struct EditorData {
    static const char* taskText() { return "$<Title> = init(\"\");\n$<Due> = init(\"today\");"; }
    static const char* otherText() { return "inherits Task;\n$[kids] = ${Task};\n"; }
    static const char* overdueText()
    {
        return "Prompt: Title=Who, Value=Ann;\nField: Title=Name, From=e, Value=Title;\n"
               "Condition: From=e, Value=Title, Text=$<Who>;\n";
    }

    std::unique_ptr<ZQDatabase> db;
    std::string path;

    // Answers false when the file could not be made.
    bool make(const QString& folder)
    {
        QDir().mkpath(folder);
        path = (folder + "/Plans.zqd").toStdString();
        db.reset(new ZQDatabase("Edit"));
        if (db->create_file(path, true) != ZQErrC_ok)
            return false;
        if (!add_spec("Task", taskText()) || !add_spec("Other", otherText()))
            return false;
        std::unique_ptr<ZQQuery> query(db->new_query());
        query->set_name("Overdue");
        query->set_text(overdueText());
        ZQQuery* added = query.get();
        if (db->add_query(query) != ZQErrC_ok || added->compile(false) != ZQErrC_ok)
            return false;
        return db->write_session("Fixture") == ZQErrC_ok;
    }
    bool add_spec(const std::string& name, const std::string& text)
    {
        std::unique_ptr<ZQObjectSpec> spec(new ZQObjectSpec(name));
        spec->set_definition_text(text);
        ZQObjectSpec* added = spec.get();
        return db->add_spec(spec) == ZQErrC_ok && db->resolve_spec(added, nullptr) == ZQErrC_ok;
    }
    ZQObjectSpec* spec(const std::string& name) const { return db->find_spec_by_name(name); }
    ZQQuery* query(const std::string& name) const { return db->find_query_by_name(name); }
    int spec_id(const std::string& name) const { return spec(name) ? spec(name)->id() : -1; }
    int query_id(const std::string& name) const { return query(name) ? query(name)->id() : -1; }
};

// The file chooser's standard dialog: keeps what it was asked and answers
// the path the test gives.
struct ChooserStandIn {
    std::vector<ZQFileSelectQt::StandardRequest> asked;
    std::string answer;
    void install()
    {
        ZQFileSelectQt::set_standard_dialog([this](const ZQFileSelectQt::StandardRequest& request) {
            asked.push_back(request);
            return answer;
        });
    }
};

// Makes a folder of the home the user's documents folder (as the desktop
// names it in "user-dirs.dirs"); answers its path, empty when it failed.
inline QString use_documents_folder(TestHome& home)
{
    const QString documents = home.path("Dokumente");
    if (!QDir().mkpath(documents)
        || !test_write_file(home.path("config/user-dirs.dirs"),
                            ("XDG_DOCUMENTS_DIR=\"" + documents + "\"\n").toUtf8()))
        return QString();
    return documents;
}

// The stand-in editor: a script that logs each argument on a line of its
// own, then the mode and text of the file it was given (its last argument),
// and then does what the body says with "$f" as that file.
inline QString write_editor_script(const QString& folder, const QString& body)
{
    const QString script = folder + "/editor.sh";
    const QString log = folder + "/editor.log";
    const QString text = "#!/bin/sh\n"
                         "for f; do :; done\n"
                         "{ for a; do printf 'arg:%s\\n' \"$a\"; done\n"
                         "  printf 'mode:%s\\n' \"$(stat -c %a \"$f\")\"\n"
                         "  printf 'text:'; cat \"$f\"; printf '\\n--\\n'; } >> '"
                         + log + "'\n" + body + "\n";
    test_write_file(script, text.toUtf8());
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(log);
    return script;
}

inline QString editor_log(const QString& folder)
{
    QFile f(folder + "/editor.log");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The owner of the timers that drive dialogs: a test's leftover timers end
// with it (end_driving in cleanup), so none reaches the next test.
inline QObject*& driving_context()
{
    static QObject* context = new QObject;
    return context;
}
inline void end_driving()
{
    delete driving_context();
    driving_context() = new QObject;
}

// Runs the step on the active modal widget of class T once one is up; gives
// up after a bounded number of looks. It does not wait for the dialog to
// settle: a dialog may open another over itself as it settles.
template <class T>
void when_modal(std::function<void(T*)> step, int looks = 400)
{
    QTimer::singleShot(looks == 400 ? 0 : 5, driving_context(), [step, looks] {
        if (T* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Shortcuts reach the active window only.
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w);
            step(w);
            return;
        }
        if (looks > 0)
            when_modal<T>(step, looks - 1);
    });
}

// Lets events run until the condition holds (a shortcut clicks its button
// from a timer); false when it never did within the bound, a minute unless
// told (a loaded machine can take seconds to get there).
inline bool wait_for(const std::function<bool()>& condition, int looks = 12000)
{
    return QTest::qWaitFor(condition, looks * 5);
}

// The question box that is up: its title and message, and a click on the
// button whose label is given.
struct QuestionSeen {
    bool asked = false;
    QString title;
    QString text;
};

inline void answer_question(QuestionSeen& seen, const QString& label)
{
    when_modal<ZQMessageBoxQt>([&seen, label](ZQMessageBoxQt* box) {
        seen.asked = true;
        seen.title = box->windowTitle();
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text().contains("?") || l->text().contains("("))
                seen.text = l->text();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible() && b->text().remove('&') == label) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        box->reject();
    });
}

// The bar's button whose tool tip begins with the text, or none.
inline QPushButton* bar_button(QWidget* dialog, const QString& tipStart)
{
    ZQButtonBoxQt* bar = dialog->findChild<ZQButtonBoxQt*>("buttonBox");
    if (!bar)
        return nullptr;
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        if (b->toolTip().startsWith(tipStart))
            return b;
    return nullptr;
}

// Types the text as keys: each line feed is a Return, a character beyond
// ASCII a key event that carries just its text.
inline void type_text(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c == '\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the whole text of a field by typing.
inline void retype(QWidget* widget, const QString& text)
{
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    type_text(widget, text);
}

// Where the pictures of the screens go; a run at another scale names its own.
inline QString screen_name(const QString& name)
{
    return name + QString::fromLocal8Bit(qgetenv("ZQ_SCREEN_SUFFIX"));
}

// Takes the results the dialogs close with (each test includes this
// header's moc output).
class EditorClosings : public QObject
{
    Q_OBJECT
public:
    std::vector<int> results;
public Q_SLOTS:
    void closed(int result) { results.push_back(result); }
};

// What every editor test has: a home, a fresh data file per test function
// (in a folder of its own), the recorder of closings and the error dialog's
// stand-in.
struct EditorFixture {
    TestHome home;
    EditorData data;
    EditorClosings closings;
    QString folder;
    int fileNo = 0;

    bool start(const char* program)
    {
        return home.is_valid() && test_install_settings_store(program) && install_editor_setting(QString());
    }
    bool next()
    {
        ShownErrors::install();
        closings.results.clear();
        folder = home.path(QString("data/%1").arg(++fileNo));
        return data.make(folder);
    }
    void end()
    {
        end_driving();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
    }
    ZQSlotQt receiver() { return ZQSlotQt(&closings, "1closed(int)"); }
    // Opens the editor and runs the step on it while it is up; the step must
    // close it. Answers the opener's status.
    template <class Editor>
    [[nodiscard]] int run(int id, int sourceId, std::function<void(Editor*)> step)
    {
        when_modal<Editor>(step);
        return Editor::open_dialog(data.db.get(), id, sourceId, receiver(), nullptr);
    }
    // The editor at its designed size with the typed text added at the end
    // and test-built, and an editor set so that its button shows too;
    // answers whether the picture was saved and the dialog closed with -1.
    template <class Editor>
    bool picture(int id, const QString& typed, const QString& name)
    {
        if (!install_editor_setting("true"))
            return false;
        bool saved = false;
        ZQ_EXPECT_OK(run<Editor>(id, -1, [&](Editor* d) {
            d->resize(601, 668);
            text_box(d)->moveCursor(QTextCursor::End);
            type_text(text_box(d), typed);
            QTest::keyClick(text_box(d), Qt::Key_B, Qt::ControlModifier);
            wait_for([&] { return results_panel(d)->isVisible() && !results_text(d).isEmpty(); });
            saved = zq_save_screen(d, screen_name(name));
            cancel_yes(d);
        }));
        return install_editor_setting(QString()) && saved && closings.results == std::vector<int>{-1};
    }
};

// The parts of an editor's form.
inline ZQTextEditQt* text_box(QWidget* d) { return d->findChild<ZQTextEditQt*>(); }
inline ZQLineEditQt* name_box(QWidget* d) { return d->findChild<ZQLineEditQt*>(); }
inline QGroupBox* results_panel(QWidget* d) { return d->findChild<QGroupBox*>("buildBox"); }
inline QString results_text(QWidget* d) { return d->findChild<QTextBrowser*>("buildText")->toPlainText(); }

// Cancel, answering Yes when asked; whether it asked.
inline bool cancel_yes(QWidget* d)
{
    static QuestionSeen seen;
    seen = QuestionSeen();
    answer_question(seen, "Yes");
    QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
    return seen.asked;
}

// Runs one test function of this program again under QT_SCALE_FACTOR 1.25,
// its pictures named with "-1.25"; answers its exit code (-1: it never ended).
inline int run_at_scale_125(const QString& function)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_SCALE_FACTOR", "1.25");
    env.insert("ZQ_SCREEN_SUFFIX", "-1.25");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(), {function});
    if (!child.waitForFinished(120000))
        return -1;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

} // namespace ZQTarvel
