/*
 * Edits or shows one script of a database object through the working copy m_working. OK reads the
 * fields into that copy, stores it in the object and records the change; an empty m_edited means
 * that OK adds a script instead of replacing one. m_touched keeps a refresh from overwriting what
 * the user typed, and m_filling keeps the refresh itself from counting as typing. While the
 * external editor runs, OK, Cancel, the test build and closing the window are all refused.
 */
#include "LibDatabase/qt/ZQScriptEditQt.h"

#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibCore/textstr/ZQText.h"

#include "ui_ZQScriptEditQt.h"

#include <QCloseEvent>
#include <QPalette>
#include <QPointer>
#include <QScriptEngine>
#include <QSignalBlocker>
#include <QTextDocument>

namespace ZQTarvel {

const char* const ZQScriptEditQt::AddOperation = "Add Script";
const char* const ZQScriptEditQt::EditOperation = "Edit Script";
const char* const ZQScriptEditQt::DeleteOperation = "Delete Script";

// The user flag picks both the source and the mode: true takes the object's own scripts and allows
// changes, with a negative index for a new script, while false takes a script of the object's spec
// and shows it for reading.
int ZQScriptEditQt::open_dialog(ZQDatabase* database, ZQDBObject* object, int index, bool user, QWidget* parent)
{
    if (!database || !object)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: object != nullptr");
    ZQDBScript* edited = nullptr;
    if (user) {
        if (index >= 0) {
            edited = object->script_at(index);
            if (!edited)
                return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not locate the numbered script.");
        }
    } else {
        const ZQObjectSpec* spec = database->find_spec(object->spec_id());
        if (!spec)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not locate the object spec.");
        edited = spec->script_at(index);
        if (!edited)
            return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not locate the numbered script.");
    }
    ZQScriptEditQt* dialog = new ZQScriptEditQt(database, object, edited, user, parent);
    const int shown = ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(shown))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

// The modified mark and the recorded edit come before write_session, so that the session written
// at the end covers both. For a locked object they are still made, but the writing is left to the
// edit that holds it.
int ZQScriptEditQt::record_change(ZQDatabase& database, ZQDBObject& object, const std::string& operation)
{
    object.mark_modified(ZQ_HERE, true);
    ZQ_CHECK(ZQScriptTrust::record_edit(database));
    // Under edit the change belongs to that edit: its end commits or undoes it.
    if (!object.is_locked())
        ZQ_CHECK(database.write_session(operation));
    return ZQErrC_ok;
}

ZQScriptEditQt::ZQScriptEditQt(ZQDatabase* database, ZQDBObject* object, ZQDBScript* edited, bool editable,
                               QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQScriptEditQt), m_database(database), m_object(object), m_edited(edited),
      m_editable(editable)
{
    m_ui->setupUi(this);
    // A copy, so Cancel has nothing to take back from the object. For a new script m_working stays
    // as it was constructed.
    if (m_edited)
        m_working = *m_edited;
    setup_buttons();
    for (QWidget* field : {static_cast<QWidget*>(m_ui->nameField), static_cast<QWidget*>(m_ui->shortcutField),
                           static_cast<QWidget*>(m_ui->scriptField)}) {
        field->setEnabled(m_editable);
        // A script shown for reading must stay readable: the grey field
        // says it is not for typing, the text keeps its full colour.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
        field->setPalette(palette);
    }
    m_ui->errorText->hide();
    // A few lines of error under the text, never half the dialog.
    const int margins = 2 * (m_ui->errorText->frameWidth() + int(m_ui->errorText->document()->documentMargin()));
    // Room for five lines plus frame and document margin above and below: a line spacing of 15, a
    // frame of 1 and a margin of 4 give 15 * 5 + 2 * (1 + 4) = 85 pixels.
    m_ui->errorText->setMaximumHeight(m_ui->errorText->fontMetrics().lineSpacing() * 5 + margins);
    connect(m_ui->nameField, &QLineEdit::textEdited, this, &ZQScriptEditQt::typed);
    connect(m_ui->shortcutField, &QLineEdit::textEdited, this, &ZQScriptEditQt::typed);
    // The line edits' textEdited reports the user's typing alone, but QTextEdit has just
    // textChanged, which setPlainText fires as well. That is why typed has to look at m_filling.
    connect(m_ui->scriptField, &QTextEdit::textChanged, this, &ZQScriptEditQt::typed);
}

ZQScriptEditQt::~ZQScriptEditQt() {}

void ZQScriptEditQt::setup_buttons()
{
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    if (m_editable) {
        bar->add_ok_cancel(this, &ZQScriptEditQt::ok_pressed, this, &ZQScriptEditQt::cancel_pressed);
        // Each goes in at the start: help, external editor, test build, from the left.
        bar->add_button(":/LibGui/images/32/Refresh.png", "Test build the spec.", ZQButton::AtStart, this,
                        &ZQScriptEditQt::build_pressed, "Ctrl+B");
        // Without a configured command there is no button; edit_pressed tests the command again
        // when it is called.
        if (!ZQExternalEditQt::editor_command().empty())
            bar->add_button(":/LibGui/images/32/Edit.png", "Edit using the external editor.", ZQButton::AtStart, this,
                            &ZQScriptEditQt::edit_pressed, "Ctrl+E");
    } else {
        bar->add_close_button(this, &ZQScriptEditQt::cancel_pressed, "Close this window.", true);
    }
    bar->set_help(this, "zuvor_script.html", "This dialog lets edit a Javascript script.");
    // Connected for a script shown for reading too, so ok_pressed tests m_editable itself and in
    // that case just closes.
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQScriptEditQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQScriptEditQt::cancel_pressed);
}

std::ostream& ZQScriptEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQScriptEditQt", stream, indent);
    d.add("m_name", m_working.m_name);
    d.add("m_shortcut", m_working.m_shortcut);
    d.add_value("m_errorLine", m_working.m_errorLine);
    d.add_value("m_editable", m_editable);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

void ZQScriptEditQt::typed()
{
    if (!m_filling)
        m_touched = true;
}

int ZQScriptEditQt::do_update_display()
{
    // Once the user has typed, a refresh leaves the fields and the error view alone.
    if (m_touched)
        return ZQErrC_ok;
    // Has to span the setPlainText below, since scriptField's signal is not blocked and would set
    // m_touched, after which no refresh would get through.
    m_filling = true;
    {
        const QSignalBlocker blockName(m_ui->nameField);
        const QSignalBlocker blockShortcut(m_ui->shortcutField);
        m_ui->nameField->setText(QString::fromStdString(m_working.m_name));
        m_ui->shortcutField->setText(QString::fromStdString(m_working.m_shortcut));
        m_ui->scriptField->setAcceptRichText(false);
        m_ui->scriptField->setPlainText(QString::fromStdString(m_working.m_script));
    }
    m_filling = false;
    show_error(m_working.m_errorText.empty()
                   ? std::string()
                   : "Line " + std::to_string(m_working.m_errorLine) + ", " + m_working.m_errorText);
    return ZQErrC_ok;
}

void ZQScriptEditQt::show_error(const std::string& text)
{
    // Error texts quote the script: never markup.
    zq_browser_set_plain_text(m_ui->errorText, text);
    m_ui->errorText->setVisible(!text.empty());
}

void ZQScriptEditQt::ok_pressed()
{
    if (external_edit_running())
        return;
    m_working.set_name(m_ui->nameField->text().toStdString());
    m_working.set_shortcut(m_ui->shortcutField->text().toStdString());
    m_working.set_script(m_ui->scriptField->toPlainText().toStdString());
    // The stored error belonged to the earlier text, so it must not be saved with the new one.
    m_working.clear_error();
    if (m_editable) {
        // Remembered here because m_edited is filled further down, before the operation's label is
        // chosen.
        const bool adding = !m_edited;
        if (m_edited)
            *m_edited = m_working;
        else
            (void)m_object->add_script(new ZQDBScript(m_working)); // A new script: never null.
        // Keeps the one edited pointer: a second OK (the bar and Ctrl+Return
        // in one burst) edits what the first one added.
        if (adding)
            m_edited = m_object->script_at(m_object->script_count() - 1);
        const int status = zq_guarded(
            [&] { return record_change(*m_database, *m_object, adding ? AddOperation : EditOperation); });
        // A serious failure keeps the dialog open. The script is in the object by then, so
        // pressing OK again replaces it under the label EditOperation.
        if (error_show(status, ZQSevSerious) >= ZQSevSerious)
            return;
    }
    close_dialog(ZQErrC_ok);
}

void ZQScriptEditQt::cancel_pressed()
{
    if (external_edit_running())
        return;
    // The object was not touched before OK, so dropping m_working with the dialog is all a cancel
    // needs.
    close_dialog(ZQErrC_okCancel);
}

// QDialog brings Escape here; going through cancel_pressed gives it the same result as the button.
void ZQScriptEditQt::reject()
{
    if (!external_edit_running())
        cancel_pressed();
}

void ZQScriptEditQt::closeEvent(QCloseEvent* event)
{
    if (external_edit_running()) {
        // edit_pressed is still waiting inside m_external.run, which works with this dialog, so
        // the window has to stay.
        event->ignore();
        return;
    }
    ZQDialogQt::closeEvent(event);
}

// Checks the syntax of the text in the field without running it or storing anything.
void ZQScriptEditQt::build_pressed()
{
    if (external_edit_running() || !m_editable)
        return;
    // The quotes are converted in this copy alone; the field keeps what the user typed.
    const std::string text = text_plain_quotes(m_ui->scriptField->toPlainText().toStdString());
    const QScriptSyntaxCheckResult check = QScriptEngine::checkSyntax(QString::fromStdString(text));
    // Holds off refreshes, which would replace the result of this check with the error stored in
    // m_working.
    m_touched = true;
    // Qt gives -1 as the line when it found no error.
    if (check.errorLineNumber() < 0) {
        show_error(std::string());
        return;
    }
    // The check names many faults with no message at all; a run of the same
    // text fails with this one, so the view never shows an error as clean.
    const QString message = check.errorMessage().isEmpty() ? QString("SyntaxError: Parse error") : check.errorMessage();
    show_error(message.toStdString());
}

void ZQScriptEditQt::edit_pressed()
{
    if (external_edit_running() || !m_editable || ZQExternalEditQt::editor_command().empty())
        return;
    // The dialog may be destroyed while the external editor is open. Until self has been tested,
    // the code after run may use locals such as status and text, but no member.
    QPointer<ZQScriptEditQt> self(this);
    std::string text;
    // The object's id names the file: a script has none of its own.
    const int status = zq_guarded(
        [&] { return m_external.run(*this, *m_database, m_object->id(), m_working.m_script, text); });
    if (!self)
        return;
    // A file that failed brings nothing back: the fields keep what they show.
    if (error_is_failure(status)) {
        error_show(status, ZQSevSerious);
        return;
    }
    m_working.set_script(text);
    // With the mark still set, do_update_display would return at once and the field would keep the
    // old text. The object itself gets the new text at OK.
    m_touched = false;
    error_show(do_update_display(), ZQSevSerious);
}

} // namespace ZQTarvel
