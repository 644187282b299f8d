/*
 * Shows the specs and queries of a database in one list and lets the user add, edit, clone,
 * delete, build, apply, import and export them. Most actions start from the id selected in the
 * list, look it up first as a spec and then as a query, and finish with do_update_display, which
 * rebuilds the list, the results and the details from the database. Two fields link the actions:
 * m_latestCompile holds the text for the results panel, and m_needApply records that the
 * definitions may differ from what was last applied. While m_needApply is set, closing first asks
 * whether to apply. Work that can fail runs inside zq_guarded, and its status goes through
 * error_show, whose severity decides whether the action continues.
 */
#include "LibDatabase/qt/ZQSpecListQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFileSelectQt.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQQueryEditQt.h"
#include "LibDatabase/qt/ZQSpecEditQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include "ui_ZQSpecListQt.h"

#include <QCloseEvent>
#include <QPointer>
#include <QResizeEvent>

namespace ZQTarvel {

const char* const ZQSpecListQt::ApplyTitle = "Apply Specs";
const char* const ZQSpecListQt::DeleteTitle = "Delete Spec";
const char* const ZQSpecListQt::DeleteOperation = "Delete Object Spec";

namespace {

const char* const PassedText = "Passed";
const char* const AppliedText = "Applied";
const char* const SpecAnswer = "Object Spec";
const char* const QueryAnswer = "Query";
const char* const FileFilter = "*.zqo";

} // namespace

int ZQSpecListQt::open_dialog(ZQDatabase* database, int specId, ZQSlotQt slot, QWidget* parent)
{
    if (!database)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Assertion Failed: database != nullptr");
    ZQSpecListQt* dialog = new ZQSpecListQt(database, parent);
    // The receiver is connected before the dialog is shown, so it cannot miss the closing signal.
    // If the connection fails, the dialog was never opened and is deleted here.
    const int connected = slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (error_is_failure(connected)) {
        delete dialog;
        return zq_with_context(connected, ZQ_HERE);
    }
    // This runs before the dialog is shown, so that the first display already has the spec
    // selected and its script errors in the results.
    dialog->list_script_errors(specId);
    bool closed = false;
    connect(dialog, &ZQDialogQt::finished_closing, [&closed](int) { closed = true; });
    const int shown = ZQDialogQt::open_dialog(dialog);
    // A dialog that reported its closing counts as a success whatever the inner call returned. The
    // inner status matters only when no closing was signalled.
    return closed ? ZQErrC_ok : zq_with_context(shown, ZQ_HERE);
}

ZQSpecListQt::ZQSpecListQt(ZQDatabase* database, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQSpecListQt), m_database(database)
{
    m_ui->setupUi(this);
    setup();
}

ZQSpecListQt::~ZQSpecListQt() {}

void ZQSpecListQt::setup()
{
    m_latestCompile.clear();
    m_needApply = false;
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    // Each of the others goes in at the start: the last added is leftmost.
    bar->add_close_button(this, &ZQSpecListQt::close_pressed, "Close this dialog.");
    m_applyButton = bar->add_button(":/LibGui/images/32/Tick.png", "Apply all specs to the database.",
                                    ZQButton::AtStart, this, &ZQSpecListQt::apple_pressed, "Ctrl+Shift+B");
    m_buildButton = bar->add_button(":/LibGui/images/32/Refresh.png", "Test build the spec.", ZQButton::AtStart, this,
                                    &ZQSpecListQt::build_pressed, "Ctrl+B");
    bar->add_button(":/LibGui/images/32/Export.png", "Export specs and queries to an external file.", ZQButton::AtStart,
                    this, &ZQSpecListQt::export_pressed);
    bar->add_button(":/LibGui/images/32/Import.png", "Import specs and queries from an external file.",
                    ZQButton::AtStart, this, &ZQSpecListQt::import_pressed);
    m_deleteButton =
        bar->add_button(":/LibGui/images/32/Delete.png", "Delete the selected spec/query",
                        ZQButton::AtStart | ZQButton::Separate, this, &ZQSpecListQt::delete_pressed, "Del");
    m_editButton = bar->add_button(":/LibGui/images/32/Edit.png", "Edit the selected spec/query", ZQButton::AtStart,
                                   this, &ZQSpecListQt::edit_pressed, "Ctrl+E");
    m_cloneButton = bar->add_button(":/images/32/Copy.png", "Clone the selected spec/query", ZQButton::AtStart, this,
                                    &ZQSpecListQt::clone_pressed, "Ctrl+Shift+C");
    bar->add_button(":/LibGui/images/32/Add.png", "Add a new spec/query", ZQButton::AtStart, this,
                    &ZQSpecListQt::add_pressed, "Ctrl+I");
    bar->set_help(this, "zuvor_dbschema.html",
                  "This dialog lets you change the structure of underneath the application by adding extra data or "
                  "adding queries.");

    connect(m_ui->buildCloseButton, &QPushButton::clicked, this, &ZQSpecListQt::build_close_pressed);
    connect(m_ui->specList, &ZQTreeWidgetQt::idSelected, this, &ZQSpecListQt::selection_changed);
    connect(m_ui->closeDetailsButton, &QPushButton::clicked, this, &ZQSpecListQt::details_close_pressed);
    // Escape and the window's close button emit reject_dialog instead of closing. This connection
    // brings both to close_pressed, so they meet the same apply question as the Close button.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQSpecListQt::close_pressed);
    m_ui->buildBox->hide();
}

std::ostream& ZQSpecListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSpecListQt", stream, indent);
    d.add("m_latestCompile", m_latestCompile);
    d.add_value("m_needApply", m_needApply);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQSpecListQt::selected_id() const
{
    return m_ui->specList->m_selected.first_id();
}

void ZQSpecListQt::select_only(int id)
{
    // An id the database does not know leaves the selection empty, because the clear comes before
    // the lookup.
    ZQIdList& kept = m_ui->specList->m_selected;
    kept.clear();
    if (const ZQDBObject* object = m_database->find_object(id))
        kept.add(object->make_id(-1));
}

int ZQSpecListQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->specList;
    ZQ_CHECK(list->begin_refill());
    // Specs and queries share one list without a type in the row's id. Handlers find out which one
    // they have by trying find_spec and then find_query.
    for (int i = 0; i < m_database->spec_count(); ++i)
        if (const ZQObjectSpec* spec = m_database->spec_at(i))
            list->add_item(spec->make_id(-1), "OS: " + spec->name());
    for (int i = 0; i < m_database->query_count(); ++i)
        if (const ZQQuery* query = m_database->query_at(i))
            list->add_item(query->make_id(-1), "Q: " + query->name());
    // "OS: " sorts before "Q: ": the specs come first whatever the stored order.
    list->sortItems(0, Qt::AscendingOrder);
    ZQ_CHECK(list->end_refill());
    // Build messages carry names from the definitions: never markup.
    zq_browser_set_plain_text(m_ui->resultsText, m_latestCompile);
    // The details follow the selection, so they are read after the list has been refilled.
    ZQ_CHECK(show_details());
    arrange_panels();
    return ZQErrC_ok;
}

int ZQSpecListQt::show_details()
{
    // An id that is neither a spec nor a query leaves the text empty, which clears the details
    // panel.
    const int id = selected_id();
    std::string text;
    if (const ZQObjectSpec* spec = m_database->find_spec(id))
        text = spec->definition_text();
    else if (const ZQQuery* query = m_database->find_query(id))
        text = query->text();
    zq_browser_set_plain_text(m_ui->specDetails, text);
    return ZQErrC_ok;
}

void ZQSpecListQt::arrange_panels()
{
    // A resize can arrive before setup has made the buttons; there is nothing to arrange until
    // then.
    if (!m_applyButton)
        return;
    // A wide dialog shows the list and the details together with all their buttons. A narrow one
    // shows only one side: without a selection the list with build and apply, with a selection the
    // details with clone, edit, delete and the frame that leads back. A width of exactly
    // NarrowWidth counts as narrow.
    const bool wide = width() > NarrowWidth;
    const bool selected = m_ui->specList->m_selected.size() > 0;
    const bool listShown = wide || !selected;
    const bool detailsShown = wide || selected;
    m_ui->specList->setVisible(listShown);
    m_ui->specDetails->setVisible(detailsShown);
    m_ui->closeButtonFrame->setVisible(!wide && selected);
    m_cloneButton->setVisible(detailsShown);
    m_editButton->setVisible(detailsShown);
    m_deleteButton->setVisible(detailsShown);
    m_buildButton->setVisible(listShown);
    m_applyButton->setVisible(listShown);
}

void ZQSpecListQt::resizeEvent(QResizeEvent* event)
{
    ZQDialogQt::resizeEvent(event);
    // Crossing the narrow width while open swaps the panels as a refresh would.
    if ((event->oldSize().width() > NarrowWidth) != (event->size().width() > NarrowWidth))
        arrange_panels();
}

void ZQSpecListQt::list_script_errors(int specId)
{
    const ZQObjectSpec* spec = m_database->find_spec(specId);
    if (!spec)
        return;
    // The spec is selected even when none of its scripts has an error; the results box is shown
    // only when one does.
    select_only(specId);
    for (int i = 0; i < spec->script_count(); ++i) {
        const ZQDBScript* script = spec->script_at(i);
        if (!script || script->error_text().empty())
            continue;
        m_latestCompile += "\n" + spec->name() + ": Script " + script->name() + " line "
                           + std::to_string(script->error_line()) + ": " + script->error_text();
        m_ui->buildBox->show();
    }
}

void ZQSpecListQt::selection_changed()
{
    if (error_show(zq_guarded([this] { return show_details(); }), ZQSevSerious) < ZQSevSerious)
        arrange_panels();
}

void ZQSpecListQt::details_close_pressed()
{
    // With nothing selected, a narrow dialog goes back to showing the list.
    m_ui->specList->clear_selection();
    arrange_panels();
}

void ZQSpecListQt::build_close_pressed()
{
    m_ui->buildBox->hide();
}

void ZQSpecListQt::on_specList_itemActivated(QTreeWidgetItem*)
{
    edit_pressed();
}

// Builds the specs first and then the queries, and stops at the first one that fails. An ordinary
// failure is selected in the list and its message stored in m_latestCompile; a severe one is
// returned at once with its error left for the caller to show. Callers set m_latestCompile to
// their success text beforehand, as a full pass leaves it alone.
int ZQSpecListQt::build_all()
{
    int failedId = -1;
    int status = ZQErrC_ok;
    for (int i = 0; i < m_database->spec_count() && failedId < 0; ++i) {
        ZQObjectSpec* spec = m_database->spec_at(i);
        if (!spec)
            continue;
        spec->set_source(std::string(), -1);
        int line = -1;
        status = zq_guarded([&] { return m_database->resolve_spec(spec, &line); });
        // A severe status ends the whole build without choosing a failed entry, so the results
        // text and the selection keep their earlier values.
        if (error_is_severe(status))
            return zq_with_context(status, ZQ_HERE);
        if (error_is_failure(status))
            failedId = spec->id();
    }
    // The same failedId test guards this loop, so after a failed spec no query is compiled.
    for (int i = 0; i < m_database->query_count() && failedId < 0; ++i) {
        ZQQuery* query = m_database->query_at(i);
        if (!query)
            continue;
        int line = -1;
        status = zq_guarded([&] { return query->compile(false, &line); });
        if (error_is_severe(status))
            return zq_with_context(status, ZQ_HERE);
        if (error_is_failure(status))
            failedId = query->id();
    }
    if (failedId < 0) {
        m_ui->buildBox->show();
        return ZQErrC_ok;
    }
    // The text goes to the results panel in place of an error dialog.
    ZQError* err = ZQError::instance();
    // The message must be read before pop takes the error away. The failing status is still
    // returned, and apply relies on it to hold back the changes.
    m_latestCompile = err->user_message();
    err->pop();
    select_only(failedId);
    return status;
}

void ZQSpecListQt::build_pressed()
{
    // Set before the build, because build_all replaces it with the error message when a definition
    // fails.
    m_latestCompile = PassedText;
    // The limit here is ZQSevInternal, so a definition that fails less severely goes on to the
    // refresh, which puts its message on screen.
    if (error_show(zq_guarded([this] { return build_all(); }), ZQSevInternal) >= ZQSevInternal)
        return;
    if (error_show(zq_guarded([this] { return do_update_display(); }), ZQSevInternal) >= ZQSevInternal)
        return;
    m_ui->specList->setFocus(Qt::OtherFocusReason);
    m_ui->buildBox->show();
}

int ZQSpecListQt::apply()
{
    // Raised before any work, so every early return leaves the specs marked as not applied. Only a
    // finished reapply lowers it again.
    m_needApply = true;
    m_latestCompile = AppliedText;
    const int built = build_all();
    if (error_is_severe(built))
        return built;
    // A failed build touches no stored objects: reapply_specs runs only when every spec and query
    // has built.
    if (error_is_failure(built)) {
        ZQMessageBoxQt::show_message(ApplyTitle, "There were build error - See \"Results\"", this);
    } else {
        m_database->mark_modified(ZQ_HERE, true);
        ZQ_CHECK(m_database->reapply_specs());
        m_needApply = false;
    }
    // The refresh runs after both outcomes, showing either the applied text or the build error
    // with the failed entry selected. The build's status is returned after it.
    ZQ_CHECK(do_update_display());
    return built;
}

void ZQSpecListQt::apple_pressed()
{
    if (error_show(zq_guarded([this] { return apply(); }), ZQSevSerious) >= ZQSevSerious)
        return;
    emit specs_applied();
    m_ui->buildBox->show();
}

void ZQSpecListQt::close_pressed()
{
    if (!m_needApply) {
        close_dialog(ZQErrC_ok);
        return;
    }
    // The answer arrives in answer_apply, which passes it to confirm_apply. The dialog stays open
    // until that decides.
    ZQMessageBoxQt::ask_question(this, &ZQSpecListQt::answer_apply, ApplyTitle,
                                 "Do you want to apply the spec changes?", ZQMessageBox::YES, ZQMessageBox::NO,
                                 ZQMessageBox::CANCEL, this);
}

void ZQSpecListQt::answer_apply(std::string option, ZQId)
{
    confirm_apply(option);
}

void ZQSpecListQt::confirm_apply(string option)
{
    if (option == ZQMessageBox::NO) {
        // The changes stay as they are, unapplied; the user chose so.
        close_dialog(ZQErrC_ok);
        return;
    }
    // Cancel ends here, leaving the dialog open and the changes unapplied.
    if (option != ZQMessageBox::YES)
        return;
    const int status = zq_guarded([this] { return apply(); });
    // A failed build keeps the dialog open on its results.
    if (error_show(status, ZQSevSerious) < ZQSevSerious && !m_needApply)
        close_dialog(ZQErrC_ok);
}

void ZQSpecListQt::reject()
{
    // The base class is not called, because it would close the dialog before the apply question
    // could be asked.
    emit reject_dialog();
}

void ZQSpecListQt::closeEvent(QCloseEvent* event)
{
    // The apply question decides whether the dialog goes.
    event->ignore();
    emit reject_dialog();
}

void ZQSpecListQt::add_pressed()
{
    ZQMessageBoxQt::ask_question(this, &ZQSpecListQt::answer_add, "Add", "Do you want to add a spec or a query?",
                                 SpecAnswer, QueryAnswer, ZQMessageBox::CANCEL, this);
}

void ZQSpecListQt::answer_add(std::string option, ZQId)
{
    confirm_add(option);
}

void ZQSpecListQt::confirm_add(string option)
{
    // Any other answer, such as Cancel, opens no editor.
    if (option == SpecAnswer)
        add_spec_pressed();
    else if (option == QueryAnswer)
        add_query_pressed();
}

// At most one of the two ids is given: both -1 makes a new definition, an id edits that one, and a
// source id with id -1 makes a copy.
int ZQSpecListQt::open_editor(bool spec, int id, int sourceId)
{
    // The leading 1 is the code Qt's SLOT macro puts before a slot's signature. The name and
    // argument type must match edit_completed exactly, since the connection is looked up by this
    // text at run time.
    const ZQSlotQt answer(this, "1edit_completed(int)");
    return zq_guarded([&] {
        const int status = spec ? ZQSpecEditQt::open_dialog(m_database, id, sourceId, answer, this)
                                : ZQQueryEditQt::open_dialog(m_database, id, sourceId, answer, this);
        return zq_with_context(status, ZQ_HERE);
    });
}

void ZQSpecListQt::after_editor(int status)
{
    // After a serious error the list is left as it was instead of being rebuilt.
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious);
}

void ZQSpecListQt::add_spec_pressed()
{
    // The flag goes up before the editor has answered and is not lowered by a cancel, so closing
    // the list asks about applying in that case too.
    m_needApply = true;
    after_editor(open_editor(true, -1, -1));
}

void ZQSpecListQt::add_query_pressed()
{
    m_needApply = true;
    after_editor(open_editor(false, -1, -1));
}

void ZQSpecListQt::clone_pressed()
{
    m_needApply = true;
    // Read before the selection is cleared below, after which there would be no id left to look
    // up.
    const int id = selected_id();
    // Emptied before the editor opens: its answer (edit_completed) then
    // selects the copy, and a cancelled one leaves nothing selected.
    m_ui->specList->m_selected.clear();
    int status = ZQErrC_ok;
    if (m_database->find_spec(id))
        status = open_editor(true, -1, id);
    else if (m_database->find_query(id))
        status = open_editor(false, -1, id);
    else
        ZQMessageBoxQt::show_message("Clone", "Please select a spec or query to clone", this);
    after_editor(status);
}

void ZQSpecListQt::edit_pressed()
{
    m_needApply = true;
    const int id = selected_id();
    // The selection is emptied after the id is taken, and edit_completed sets it again when the
    // editor ends with OK. In a narrow dialog it stays empty, so the user returns to the list.
    m_ui->specList->m_selected.clear();
    int status = ZQErrC_ok;
    if (m_database->find_spec(id))
        status = open_editor(true, id, -1);
    else if (m_database->find_query(id))
        status = open_editor(false, id, -1);
    after_editor(status);
}

void ZQSpecListQt::edit_completed(int id)
{
    // A negative id means the editor was cancelled: the selection is not touched and only the
    // display is refreshed.
    if (id >= 0) {
        m_ui->specList->m_selected.clear();
        // A narrow dialog with a selection would show the details in place of the list, so the
        // edited entry is selected only when both fit.
        if (width() > NarrowWidth)
            select_only(id);
    }
    error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious);
}

void ZQSpecListQt::delete_pressed()
{
    // The checks run from the firmest refusal to the mildest: required specs, then specs named by
    // other specs, then specs in use. A spec in use can still go if another has the same text, by
    // merging the two. Only a spec that passes all of these, or a query, reaches the plain delete
    // question.
    m_needApply = true;
    const int id = selected_id();
    if (m_ui->specList->m_selected.size() == 0) {
        ZQMessageBoxQt::show_message(DeleteTitle, "Please select a spec to delete.", this);
        if (error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious) < ZQSevSerious)
            m_ui->specList->m_selected.clear();
        return;
    }
    std::string question = "Are you sure you want to delete ";
    if (const ZQObjectSpec* spec = m_database->find_spec(id)) {
        const std::string name = spec->name();
        // The two that every database has come first: TopLevel refers to
        // Default, which would otherwise only ever hear of that reference.
        if (name == ZQDatabase::DefaultSpecName || name == "TopLevel") {
            ZQMessageBoxQt::show_message(
                DeleteTitle, "Cannot delete... All databases must have a \"" + name + "\" object spec.", this);
            return;
        }
        std::string referring;
        // On a match this call also fills in the name of the referring spec, which the message
        // quotes.
        if (m_database->specs_referring_to(name, referring)) {
            ZQMessageBoxQt::show_message(DeleteTitle,
                                         "Object spec \"" + name + "\" is referenced in \"" + referring
                                             + "\" and cannot be deleted.",
                                         this);
            return;
        }
        if (m_database->spec_in_use(id)) {
            // When no other spec has the same text the lookup gives no twin, and the user is told
            // how a merge could become possible.
            const ZQObjectSpec* twin = m_database->find_spec(m_database->find_spec_with_same_text(id));
            if (!twin) {
                ZQMessageBoxQt::show_message(DeleteTitle,
                                             "Object spec \"" + name + "\" is in use and cannot be deleted.\n"
                                                 "If the text of this spec is made identical to the text of another "
                                                 "spec, you will be able to merge the two.",
                                             this);
                return;
            }
            // The order matters: confirm_merge deletes the first and moves its references to the
            // second.
            ZQIdList pair;
            pair.add(spec->make_id(-1));
            pair.add(twin->make_id(-1));
            ask_with_ids("Object spec \"" + name + "\" is in use.\nWould you like to merge to spec \"" + name
                             + "\" with the spec \"" + twin->name() + "\"?",
                         pair, &ZQSpecListQt::confirm_merge);
            return;
        }
        question += "\"" + name + "\"";
    } else if (const ZQQuery* query = m_database->find_query(id)) {
        question += "\"" + query->name() + "\"";
    } else {
        // A stale id: said so, and no question about nothing.
        zq_guarded([id] {
            return error_report_and_handle(ZQErrC_NullPointer, ZQ_HERE, "Could not locate spec ID %d in the database.",
                                           id);
        });
        error_show(error_current_code(), ZQSevSerious);
        return;
    }
    question += "?";
    // The chosen ids go along with the question, so the answer does not need to read the selection
    // again.
    ask_with_ids(question, m_ui->specList->m_selected, &ZQSpecListQt::confirm_delete);
}

void ZQSpecListQt::ask_with_ids(const std::string& text, const ZQIdList& ids,
                                void (ZQSpecListQt::*answer)(string, ZQIdList))
{
    // exec runs its own event loop, during which this dialog could be destroyed. The guarded
    // pointer turns null in that case, and the answer is then not delivered.
    QPointer<ZQSpecListQt> self(this);
    std::string answered;
    // Kept apart from the text, so that a box closed without an answer is not taken for an empty
    // one, and no handler runs.
    bool pressed = false;
    {
        // The inner block destroys the box before the answer is handled, so the handler can show
        // errors of its own without the question still standing.
        ZQMessageBoxQt box(ids, std::string(), DeleteTitle, text, std::string(), ZQMessageBox::YES,
                           ZQMessageBox::NO, std::string(), std::string(),
                           ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
        connect(&box, &ZQMessageBoxQt::sig_complete_idlist, &box,
                [&answered, &pressed](const std::string& result, const ZQIdList&) {
                    answered = result;
                    pressed = true;
                });
        box.exec();
    }
    if (self && pressed)
        (this->*answer)(answered, ids);
}

// Deletes each listed spec or query and passes over ids that no longer name either. It stops at
// the first serious failure; entries deleted before that are not brought back here, and false
// tells the caller not to go on to the commit.
bool ZQSpecListQt::delete_listed(const ZQIdList& ids)
{
    for (const ZQId& entry : ids) {
        const int id = entry.m_id;
        int status = ZQErrC_ok;
        if (m_database->find_spec(id))
            status = zq_guarded([&] { return m_database->delete_spec(id); });
        else if (m_database->find_query(id))
            status = zq_guarded([&] { return m_database->delete_query(id); });
        else
            continue;
        if (error_show(zq_with_context(status, ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
            return false;
    }
    return true;
}

void ZQSpecListQt::finish_delete()
{
    // The deletions are written under one operation name before the list is refreshed. If writing
    // fails, the display is not rebuilt.
    const int written = zq_guarded([this] { return m_database->write_session(DeleteOperation); });
    if (error_show(zq_with_context(written, ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
        return;
    error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious);
}

// The ids are taken by value, since the caller may pass the list's own selection, which a refresh
// during the work could change.
void ZQSpecListQt::confirm_delete(string option, ZQIdList id)
{
    if (option == ZQMessageBox::YES) {
        if (!delete_listed(id))
            return;
        finish_delete();
        return;
    }
    // Any answer other than Yes deletes nothing and only refreshes the display.
    error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious);
}

void ZQSpecListQt::confirm_merge(string option, ZQIdList ids)
{
    // Both ids are needed, the spec to remove and the one to keep; a list of another size merges
    // nothing.
    if (option == ZQMessageBox::YES && ids.size() == 2) {
        const int from = ids.at(0).m_id;
        const int to = ids.at(1).m_id;
        // The database object's own spec is a reference too.
        const int moved = zq_guarded([&] {
            // References must move before the spec is deleted, or they would be left pointing at
            // an id that no longer exists.
            ZQ_CHECK(m_database->replace_id_everywhere(from, to));
            ZQ_CHECK(m_database->replace_id(from, to));
            return ZQErrC_ok;
        });
        // Stops before anything is deleted if the references could not all be moved.
        if (error_show(zq_with_context(moved, ZQ_HERE), ZQSevSerious) > ZQSevUser)
            return;
        // The moves are the merge's own step: the delete commits under a
        // name of its own, which would otherwise take them in.
        const int written = zq_guarded([this] { return m_database->write_session(DeleteOperation); });
        if (error_show(zq_with_context(written, ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
            return;
        // Only the first of the pair is deleted. The second now carries all the moved references
        // and must stay.
        ZQIdList first;
        first.add(ids.at(0));
        if (!delete_listed(first))
            return;
        finish_delete();
        return;
    }
    error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious);
}

void ZQSpecListQt::export_pressed()
{
    // The chosen name comes back through confirm_export, named here as text with Qt's slot code 1
    // in front. The status shown below concerns the file dialog, not the export itself.
    const int status = ZQFileSelectQt::select_save_file("Export Spec", ZQApplication::instance()->documents_dir(),
                                                        FileFilter, false,
                                                        ZQSlotQt(this, "1confirm_export(string)"), this);
    error_show(zq_with_context(status, ZQ_HERE), ZQSevSerious);
}

void ZQSpecListQt::confirm_export(string fileName)
{
    // An empty name means there is no file to write, so nothing is exported and no error is shown.
    if (fileName.empty())
        return;
    error_show(zq_guarded([&] { return zq_with_context(m_database->export_definitions(fileName), ZQ_HERE); }),
               ZQSevSerious);
}

void ZQSpecListQt::import_pressed()
{
    const int status =
        ZQFileSelectQt::select_file("Import Spec", ZQApplication::instance()->documents_dir(), FileFilter,
                                    ZQFlags<ZQFilePick>(), ZQSlotQt(this, "1confirm_import(string)"), this);
    error_show(zq_with_context(status, ZQ_HERE), ZQSevSerious);
}

void ZQSpecListQt::confirm_import(string fileName)
{
    if (fileName.empty())
        return;
    // Taken before the import, because scripts_arrived needs the earlier state to tell whether the
    // file changed the scripts.
    const std::string scriptsBefore = ZQScriptTrust::script_hash(*m_database);
    const int status = zq_guarded([&] {
        ZQ_CHECK(m_database->import_definitions(fileName));
        // Built at once, so that scripts the file brought are known as
        // theirs, never taken for the user's own edits.
        ZQ_CHECK(m_database->resolve_specs(false));
        return ZQErrC_ok;
    });
    // Called before the status is looked at, so scripts that came in before a failure are
    // accounted for as well.
    ZQScriptTrust::scripts_arrived(*m_database, scriptsBefore);
    if (error_show(zq_with_context(status, ZQ_HERE), ZQSevSerious) >= ZQSevSerious)
        return;
    // Reached only when the import and the build both went through. The new definitions are in the
    // database but not yet applied to its objects, so closing will ask.
    m_needApply = true;
    error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious);
}

} // namespace ZQTarvel
