/*
 * Gives editors of a stored text definition their shared behaviour: a working copy in m_text, a
 * test build with a results panel, and the ways out by OK, Cancel or an external editor. An edit
 * is opened in the database before the dialog exists and ends with finish_edit() or cancel_edit().
 * Text goes from the box to m_text, and from there through store_text() before a build, because
 * the build reads the stored text. set_parts() must come before setup_bar(), which already uses
 * the panel.
 */
#include "LibDatabase/qt/ZQDefinitionEditQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibCore/textstr/ZQText.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>

namespace ZQTarvel {

// The answer is compared with the complete string, default and shortcut marks included.
const char* const ZQDefinitionEditQt::YesAnswer = "Yes#Default#Shortcut:y";
const char* const ZQDefinitionEditQt::NoAnswer = "No#Escape#Shortcut:n";
const char* const ZQDefinitionEditQt::CancelTitle = "Cancel Edit";
const char* const ZQDefinitionEditQt::CancelText =
    "If you Cancel, you will lose your changes. Are you sure you want to cancel?";
const char* const ZQDefinitionEditQt::PassedText = "Passed";

namespace {

// The question box hands its answer with an id to a receiver's member; the
// editors' slots take the answer alone.
class CancelAnswer : public QObject
{
public:
    CancelAnswer(QObject* parent, std::function<void(const std::string&)> deliver)
        : QObject(parent), m_deliver(std::move(deliver))
    {
    }
    void answered(std::string option, ZQId)
    {
        // Moved to the stack first, because delivering the answer may close the dialog and destroy
        // this child object while the callable is still running.
        std::function<void(const std::string&)> deliver = std::move(m_deliver);
        deleteLater();
        if (deliver)
            deliver(option);
    }

private:
    std::function<void(const std::string&)> m_deliver;
};

} // namespace

ZQDefinitionEditQt::ZQDefinitionEditQt(ZQDatabase* database, int objectId, QWidget* parent)
    : ZQDialogQt(parent), m_database(database), m_objectId(objectId)
{
}

ZQDefinitionEditQt::~ZQDefinitionEditQt() {}

std::ostream& ZQDefinitionEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDefinitionEditQt", stream, indent);
    d.add_value("m_objectId", m_objectId);
    d.add("m_text", m_text);
    d.add_value("m_modified", m_modified);
    d.add_value("external_edit_running()", external_edit_running());
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// begin_edit() comes first, so a refused edit never builds a dialog. The receiver is connected
// before the dialog opens, so it cannot miss a close that happens while open_dialog() runs.
int ZQDefinitionEditQt::edit_in_dialog(ZQDatabase& database, int objectId, bool creating, const ZQSlotQt& receiver,
                                       const std::function<ZQDefinitionEditQt*()>& make)
{
    ZQ_CHECK(database.begin_edit(objectId, creating, -1));
    ZQDefinitionEditQt* dialog = make();
    ZQ_CHECK(receiver.connect(dialog, SIGNAL(finished_closing(int))));
    bool closed = false;
    connect(dialog, &ZQDialogQt::finished_closing, [&closed](int) { closed = true; });
    const int shown = ZQDialogQt::open_dialog(dialog);
    // Once the dialog has reported its closing, the result is success, whatever open_dialog()
    // returned. Its own status counts only when no closing was seen.
    return closed ? ZQErrC_ok : shown;
}

void ZQDefinitionEditQt::set_parts(QTextEdit* textBox, QTextEdit* resultsView, QGroupBox* resultsPanel)
{
    m_textBox = textBox;
    m_resultsView = resultsView;
    m_resultsPanel = resultsPanel;
}

// Resets the state of an earlier edit, fills the button bar and loads m_text. The external
// editor's button appears only when an editor command is set. The dialog's own accept and reject
// signals lead to the same slots as the bar's buttons, so both routes behave alike.
void ZQDefinitionEditQt::setup_bar(ZQButtonBoxQt* bar, ZQButtonBoxQt* alternate, const std::string& helpPage,
                                   const std::string& intro, QPushButton* resultsClose)
{
    m_testResults.clear();
    m_modified = false;
    bar->set_alternate_box(alternate);
    bar->add_ok_cancel(this, &ZQDefinitionEditQt::ok_pressed, this, &ZQDefinitionEditQt::cancel_pressed);
    // Each goes in at the start: editor, test build, help, from the left.
    bar->set_help(this, helpPage, intro);
    bar->add_button(":/LibGui/images/32/Refresh.png", "Test build the spec.", ZQButton::AtStart, this,
                    &ZQDefinitionEditQt::build_pressed, "Ctrl+B");
    if (!ZQExternalEditQt::editor_command().empty())
        bar->add_button(":/LibGui/images/32/Edit.png", "Edit using the external editor.", ZQButton::AtStart, this,
                        &ZQDefinitionEditQt::edit_pressed, "Ctrl+E");
    connect(resultsClose, &QPushButton::clicked, this, &ZQDefinitionEditQt::build_close_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDefinitionEditQt::cancel_pressed);
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQDefinitionEditQt::ok_pressed);
    show_panel(false);
    m_text = stored_text();
}

// The quotes may be changed on the way, so m_text can differ from what the box shows until
// show_working_text() evens them out.
void ZQDefinitionEditQt::take_box_text()
{
    m_text = text_plain_quotes(m_textBox->toPlainText().toStdString());
    m_modified = true;
}

void ZQDefinitionEditQt::show_working_text()
{
    const QString text = QString::fromStdString(m_text);
    // Refilling the box would move the cursor to the start and clear the undo history, so equal
    // text is left alone.
    if (m_textBox->toPlainText() == text)
        return;
    // Without this, filling the box would emit textChanged as if the user had typed.
    const QSignalBlocker block(m_textBox);
    m_textBox->setAcceptRichText(false);
    m_textBox->setPlainText(text);
}

// Separates two kinds of failure. A severe one is returned untouched for the caller to show. A
// lesser one is an error in the user's text: its message becomes the results text and the cursor
// goes to the faulty line.
int ZQDefinitionEditQt::test_build()
{
    int errorLine = -1;
    const int status = build_stored(&errorLine);
    if (error_is_severe(status))
        return status;
    if (error_is_failure(status)) {
        // The message has to be read before pop() takes the error away.
        m_testResults = ZQError::instance()->user_message();
        ZQError::instance()->pop();
        m_textBox->setFocus(Qt::OtherFocusReason);
        // From the top, errorLine 4 means three steps down, to row 4. If the build reports no
        // line, errorLine stays -1 and the cursor remains at the start.
        m_textBox->moveCursor(QTextCursor::Start);
        // Displayed rows: a wrapped line above the error counts once per row.
        for (int row = 1; row < errorLine; ++row)
            m_textBox->moveCursor(QTextCursor::Down);
        return status;
    }
    m_testResults = PassedText;
    return ZQErrC_ok;
}

int ZQDefinitionEditQt::show_results()
{
    // The outcome can carry names and symbols from the text: never markup.
    zq_browser_set_plain_text(m_resultsView, m_testResults);
    return ZQErrC_ok;
}

void ZQDefinitionEditQt::show_panel(bool on)
{
    m_resultsPanel->setVisible(on);
}

void ZQDefinitionEditQt::build_close_pressed()
{
    show_panel(false);
}

// With panelFirst the panel is open before the build starts and stays open if that fails badly.
// Without it, the panel opens only once there are results to show. Nothing runs while the external
// editor has the text.
void ZQDefinitionEditQt::run_test_build(bool panelFirst)
{
    if (external_edit_running())
        return;
    store_text(m_text);
    if (panelFirst)
        show_panel(true);
    const int status = guarded([this] { return test_build(); });
    if (error_show(status, ZQSevInternal) >= ZQSevInternal)
        return;
    if (error_show(show_results(), ZQSevInternal) < ZQSevInternal && !panelFirst)
        show_panel(true);
}

// True only for a build that passed, so the caller may go on to finish the edit. A failure in the
// text opens the results panel and shows failureText; one of ZQSevInternal or above is shown as an
// error and leaves the panel as it was.
bool ZQDefinitionEditQt::build_for_ok(const std::string& failureText)
{
    store_text(m_text);
    const int status = guarded([this] { return test_build(); });
    if (error_show(status, ZQSevInternal) >= ZQSevInternal)
        return false;
    if (error_is_failure(status)) {
        show_panel(true);
        error_show(show_results(), ZQSevInternal);
        ZQMessageBoxQt::show_message("Build Error", failureText, this);
        return false;
    }
    return true;
}

// The dialog stays open after a serious failure, so the user's text is not lost. On success it
// closes with the object's id, where a cancelled edit closes with -1.
void ZQDefinitionEditQt::finish_and_close(const std::string& operation)
{
    const int status = guarded([&] { return m_database->finish_edit(m_objectId, operation); });
    if (error_show(status, ZQSevSerious) < ZQSevSerious)
        close_dialog(m_objectId);
}

// Returns at once; the answer goes to deliver later, through a relay that removes itself after
// use.
void ZQDefinitionEditQt::ask_cancel(std::function<void(const std::string&)> deliver)
{
    // A child of the dialog: gone with it, so a late answer reaches nothing.
    CancelAnswer* relay = new CancelAnswer(this, std::move(deliver));
    ZQMessageBoxQt::ask_question(relay, &CancelAnswer::answered, CancelTitle, CancelText, YesAnswer, NoAnswer, this);
}

void ZQDefinitionEditQt::answer_cancel(const std::string& option)
{
    if (option == YesAnswer)
        cancel_and_close();
}

void ZQDefinitionEditQt::cancel_and_close()
{
    if (external_edit_running())
        return;
    const int status = guarded([this] { return m_database->cancel_edit(m_objectId); });
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    // The database has already dropped the edit, so a failure here is shown but does not keep the
    // dialog open.
    error_show(guarded([this] { return restore_after_cancel(); }), ZQSevSerious);
    close_dialog(-1);
}

// The event is refused so that Qt does not close the window by itself; cancel_pressed() decides.
// While the external editor runs, closing does nothing.
void ZQDefinitionEditQt::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (!external_edit_running())
        cancel_pressed();
}

// QDialog calls this for the Escape key, which must take the same route as Cancel and not end the
// dialog with the edit still open.
void ZQDefinitionEditQt::reject()
{
    if (!external_edit_running())
        cancel_pressed();
}

void ZQDefinitionEditQt::edit_pressed()
{
    if (external_edit_running() || ZQExternalEditQt::editor_command().empty())
        return;
    // The dialog may be destroyed while the external editor runs. If so, no member may be touched
    // afterwards, hence the check straight after run().
    QPointer<ZQDefinitionEditQt> self(this);
    std::string text;
    const int status =
        guarded([&] { return m_external.run(*this, *m_database, m_objectId, stored_text(), text); });
    if (!self)
        return;
    if (error_is_failure(status)) {
        error_show(status, ZQSevSerious);
        return;
    }
    store_text(text);
    m_text = text;
    {
        // Signals are blocked while the box is filled, so m_modified has to be set by hand below.
        const QSignalBlocker block(m_textBox);
        m_textBox->setAcceptRichText(false);
        m_textBox->setPlainText(QString::fromStdString(text));
    }
    m_modified = true;
}

} // namespace ZQTarvel
