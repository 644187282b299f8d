/*
 * Leads the user from a place to a type of entry and then creates, pastes or pastes as that type.
 * select is the centre: it skips a question that has a single answer by calling itself with it,
 * and once place, spec and child are known it does the work. The follow-up runs through
 * edit_completed, which is entered again after an editor or question ends and works off
 * m_editList, m_plannedList and m_spentList in that order. When all three are empty,
 * refresh_values brings the values up to date and closes the dialog. The dialog can therefore live
 * through the whole job without being shown.
 */
#include "AppVEDariruZozod/qt/CreateEntryQt.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDatabase/db/ZQDBClipboard.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDatabase/qt/ZQDBClipboardQt.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "AppVEDariruZozod/qt/ZuvorWindowWaitQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "ui_CreateEntryQt.h"
#include "AppVEDariruZozod/zuvor/EntryPlan.h"
#include "AppVEDariruZozod/zuvor/EntrySpent.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"
#include "LibZuvor/zuvor/ZQDEntryKind.h"

#include <QHeaderView>
#include <QIcon>
#include <QTimer>
#include <QTreeWidgetItem>

namespace ZQTarvel {

// The confirm slots compare the answer with these whole strings, so questions must offer the
// constants themselves and not a plain "Yes" or "No".
const char* const CreateEntryQt::YesOption = "Yes#Default#Shortcut:y";
const char* const CreateEntryQt::NoOption = "No#Escape#Shortcut:n";

namespace {

constexpr int PlaceRowHeight = 30;

// Planned sessions that overlap the span, and empty ones, out of the entry's plan.
void drop_planned(ZuvorEntry& entry, const ZQDateSlot& span)
{
    // A first pass that only reads: edit_planned is not called for an entry that has nothing to
    // drop.
    const ZQDateSet& planned = entry.get_plan().get_planned();
    bool any = false;
    for (int i = 0; i < planned.count() && !any; ++i) {
        const ZQDateSlot& slot = planned.entry(i)->slot();
        any = slot.overlaps(span) || slot.start() == slot.end();
    }
    if (!any)
        return;
    ZQDateSet& set = entry.get_plan().edit_planned();
    // Backwards, because a removal moves the later sessions down: going forward, removing index 1
    // would bring the old index 2 to 1 and the loop would step over it.
    for (int i = set.count() - 1; i >= 0; --i) {
        const ZQDateSlot& slot = set.entry(i)->slot();
        if (slot.overlaps(span) || slot.start() == slot.end())
            // The index is within the set: checked just above.
            (void)set.remove_at(i);
    }
}

// Stops at the first planned session found, looking at the entry before its descendants. An id
// that no longer resolves is passed over.
bool tree_has_planned(const Zuvor& db, const ZuvorEntry& entry)
{
    if (entry.get_plan().get_planned().count() > 0)
        return true;
    for (int id : entry.descendant_ids(true)) {
        const ZuvorEntry* below = db.find_entry(id);
        if (below && below->get_plan().get_planned().count() > 0)
            return true;
    }
    return false;
}

} // namespace

// The type is kept as m_kind, where zero or less means that no kind was asked for; the two paste
// entries pass -1. The request decides which branch of select does the work.
CreateEntryQt::CreateEntryQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                             int type, int request, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::CreateEntryQt), m_db(db), m_qtData(qtData), m_display(display),
      m_clipboard(clipboard), m_request(request), m_kind(type)
{
    m_ui->setupUi(this);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    ZQButtonQt* close = bar->add_close_button(this, &CreateEntryQt::close_pressed, "Close this dialog");
    if (close)
        close->setShortcut(QKeySequence(Qt::Key_Escape));
    bar->add_button(":/LibGui/images/32/Jot.png", "Jot down a quick note.", ZQFlags<ZQButton>(), this,
                    &CreateEntryQt::quick_note);
    bar->set_help(this, "", "This dialog lets you select the type of entry you are going to create.");
    m_ui->createList->header()->hide();
    m_ui->createList->setExpandsOnDoubleClick(false);
    // A selected row is enough to go on; the list needs no Ok button.
    connect(m_ui->createList, &ZQTreeWidgetQt::idSelected, this, &CreateEntryQt::list_selected);
    connect(this, &ZQDialogQt::reject_dialog, this, &CreateEntryQt::close_pressed);
}

CreateEntryQt::~CreateEntryQt()
{
    // Closed before its refresh was through: the window takes input again.
    if (m_wait && !m_wait->finishing())
        delete m_wait;
}

std::ostream& CreateEntryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("CreateEntryQt", stream, indent);
    d.add_value("m_parent", m_parent);
    d.add("m_spec", m_spec);
    d.add("m_child", m_child);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// Takes over the dialog: it is deleted here if connecting or the first select fails, and otherwise
// deletes itself when closed. answerShown decides whether the caller gets the status of showing it
// or a plain ok.
int CreateEntryQt::open(CreateEntryQt* dialog, const ZQSlotQt& slot, int parentId, bool answerShown)
{
    dialog->apply_delete_on_close();
    // Noted before select runs, since select can fill in the only possible place itself and
    // m_parent would no longer tell who chose it.
    dialog->m_placeGiven = parentId >= 0;
    if (!slot.is_empty()) {
        // Connected before select, because select can do the whole job without the dialog being
        // shown, and the receiver must still hear of its end.
        const int status = slot.connect(dialog, SIGNAL(finished_closing(int)));
        if (error_is_failure(status)) {
            delete dialog;
            return error_add_context(ZQ_HERE);
        }
    }
    const int step = dialog->select(parentId, std::string(), std::string(), dialog->parentWidget());
    if (error_is_failure(step)) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    // Nothing to choose: the dialog still tells its end; once the work is
    // under way it closes itself when that is done.
    if (step == ZQErrC_okCancel) {
        // Closing can lead to the dialog's deletion, so it is not touched again after this.
        dialog->close_dialog(step);
        return step;
    }
    // The work has been started or handed to a timer. The dialog stays hidden but alive, as the
    // editor, the questions and the refresh report back to it.
    if (step == ZQErrC_okFinished || step == ZQErrC_okNotFinished)
        return step;
    ZQ_CHECK(dialog->do_update_display());
    const int shown = ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(shown))
        return error_add_context(ZQ_HERE);
    return answerShown ? shown : int(ZQErrC_ok);
}

int CreateEntryQt::open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                               int type, int parentId, ZQSlotQt slot, QWidget* parent)
{
    return open(new CreateEntryQt(db, qtData, display, clipboard, type, Create, parent), slot, parentId, true);
}

// No slot is taken, so a caller learns of a failure at the start from the status but gets no
// signal at the end. endApart lets select put the closing part of the paste into later steps.
int CreateEntryQt::paste(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                         int parentId, QWidget* parent, bool endApart)
{
    CreateEntryQt* dialog = new CreateEntryQt(db, qtData, display, clipboard, -1, Paste, parent);
    dialog->m_endApart = endApart;
    return open(dialog, ZQSlotQt(), parentId, false);
}

int CreateEntryQt::paste_as(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                            int parentId, ZQSlotQt slot, QWidget* parent)
{
    return open(new CreateEntryQt(db, qtData, display, clipboard, -1, PasteAs, parent), slot, parentId, false);
}

// The labels are added in a second pass over the finished list; do_update_display shows them as
// the row texts.
std::vector<ZQDBChildChoice> CreateEntryQt::type_choices(const ZQDBObject* place) const
{
    std::vector<ZQDBChildChoice> choices = zq_child_choices(*m_db, place);
    zq_label_choices(choices);
    return choices;
}

namespace {

// A derived EntryType is left as it is by select, which otherwise would set the asked kind over
// it. An entry without the variable counts as not set.
bool kind_set_by_spec(const ZuvorEntry& entry)
{
    const ZQVariable* v = entry.find_variable("EntryType", false);
    return v && v->is_derived();
}

// Ids are kept in place of pointers because later steps run from the event loop and look the
// entries up afresh.
std::vector<int> ids_of(const ZQPtrArray<ZQDBObject>& objects)
{
    std::vector<int> ids;
    for (int i = 0; i < objects.count(); ++i)
        ids.push_back(objects.get(i)->id());
    return ids;
}

} // namespace

// The answer steers the caller: ok means there is a list to show, okCancel that nothing can be
// chosen, okFinished that the work was started here, and okNotFinished that it goes on from a
// timer. A negative parentId asks for the place first; a place without spec and child asks for the
// type.
int CreateEntryQt::select(int parentId, const std::string& spec, const std::string& child, QWidget* window)
{
    m_parent = parentId;
    m_spec = spec;
    m_child = child;
    m_window = window;
    if (parentId < 0) {
        m_stage = 0;
        const std::vector<int> places = m_db->list_parent_candidates(m_kind, true);
        if (places.empty()) {
            m_parent = -1;
            return ZQErrC_okCancel;
        }
        // With one possible place there is nothing to ask, so the type is looked for at once.
        if (places.size() == 1)
            return select(places.front(), std::string(), std::string(), window);
        return ZQErrC_ok;
    }
    if (!spec.empty() && !child.empty()) {
        // Emptied before the work, so that entries noted by an earlier attempt are not asked about
        // again.
        m_spentList.clear();
        m_plannedList.clear();
        ZQDBObject* place = m_db->find_object(m_parent);
        if (!place)
            return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: parentObj != nullptr");
        if (m_request == Create) {
            if (!m_db->find_spec_by_name(m_spec))
                return ZQErrC_okFinished;
            ZuvorEntry* entry = nullptr;
            ZQ_CHECK(m_db->create_child_entry(place, m_child, m_db->spec_id_for_name(m_spec), &entry));
            // "Add Task" under a spec that names no kind (a new file's only
            // spec) makes a task, not a plain entry without time or dates.
            // So do Create Child and Create Sibling there: a new user's
            // sub-task is a task with its whole editor, not a bare title.
            int kind = m_kind;
            if (kind <= 0 && m_placeGiven && m_spec == ZQDatabase::DefaultSpecName)
                kind = ZQKindTask;
            // The kind is set before the editor opens, so the editor finds the entry as the wanted
            // kind.
            if (entry && kind > 0 && entry->get_entry_type() != kind && !kind_set_by_spec(*entry))
                ZQ_CHECK(entry->set_entry_type(static_cast<char>(kind)));
            if (entry)
                ZQ_CHECK(edit_new(entry->id()));
            return ZQErrC_okFinished;
        }
        if (m_request == Paste) {
            ZQPtrArray<ZQDBObject> pasted;
            ZQ_CHECK(m_clipboard->paste_objects(place, pasted, m_child));
            const bool copies = m_clipboard->were_copied();
            const std::vector<int> ids = ids_of(pasted);
            // Where the main window can wait, the specs, values and commit
            // that end the paste are a step of their own.
            ZQDBManagerQt* main = m_endApart ? ZQDBManagerQt::find_db_manager(m_db) : nullptr;
            // Without a main window to hold back, everything happens in this call: the paste ends,
            // then the questions or the refresh begin.
            if (!main) {
                ZQ_CHECK(end_paste(ids, copies));
                edit_completed(ZQErrC_ok);
                return ZQErrC_okFinished;
            }
            // Made before the timer is set, so that the main window already waits when control
            // goes back to the event loop.
            if (!m_wait)
                m_wait = new ZuvorWindowWaitQt(*main);
            // Tied to this dialog, so the step is dropped if the dialog is destroyed first. The
            // ids are copied into the step, since the local list is gone by then.
            QTimer::singleShot(0, this, [this, ids, copies] {
                const int status = end_paste(ids, copies);
                if (error_is_failure(status)) {
                    // The window takes input again before the report shows.
                    delete m_wait;
                    error_show(status, ZQSevSerious);
                    close_dialog(status);
                    return;
                }
                // Its questions, or the refresh of every value, next.
                QTimer::singleShot(0, this, [this] { edit_completed(ZQErrC_ok); });
            });
            return ZQErrC_okNotFinished;
        }
        if (m_request == PasteAs) {
            ZQPtrArray<ZQDBObject> pasted;
            ZQ_CHECK(m_clipboard->paste_as_spec(place, pasted, m_child, m_spec));
            note_times(ids_of(pasted), m_clipboard->were_copied());
            // With the setting on, two or more new entries lead to a question first, while a
            // single one goes straight to its editor through edit_completed. With it off the list
            // stays empty and the time questions come next.
            if (m_db->get_settings().edit_paste_as())
                for (int i = 0; i < pasted.count(); ++i)
                    m_editList.add_id(pasted.get(i)->id());
            if (m_editList.size() >= 2)
                ZQMessageBoxQt::ask_question(this, &CreateEntryQt::confirm_edit, "Paste As",
                                             "Do you want to edit the new records?", YesOption, NoOption,
                                             m_window);
            else
                edit_completed(ZQErrC_ok);
            return ZQErrC_okFinished;
        }
        return ZQErrC_okFinished;
    }
    // Set before the choices are counted, so that do_update_display lists types if the user has to
    // pick one.
    m_stage = 1;
    ZQDBObject* place = m_db->find_object(m_parent);
    if (!place)
        return ZQErrC_ok;
    const std::vector<ZQDBChildChoice> choices =
        m_request == Paste ? m_clipboard->paste_choices(place) : type_choices(place);
    // A single choice is taken without asking: the call comes back with spec and child filled in
    // and does the work.
    if (choices.size() == 1)
        return select(m_parent, choices.front().m_specName, choices.front().m_memberTag, window);
    if (choices.size() > 1)
        return ZQErrC_ok;
    // Nothing fits under this place. open answers okCancel by closing the dialog unseen.
    m_spec.clear();
    if (m_request == Paste)
        ZQMessageBoxQt::show_message("Paste", "You cannot paste that type of entry here.", this);
    return ZQErrC_okCancel;
}

int CreateEntryQt::edit_new(int id)
{
    // The text is what Qt's SLOT macro would give, a 1 and the signature. It is matched at run
    // time, so renaming edit_completed or changing its parameter breaks the return from the editor
    // without a compile error.
    ZQ_CHECK(ZuvorEntryQt::edit_entry(m_db, m_qtData, m_display, id, -1, true,
                                      ZQSlotQt(this, "1edit_completed( int )"), m_window));
    return ZQErrC_ok;
}

int CreateEntryQt::end_paste(const std::vector<int>& pasted, bool copies)
{
    // First the paste has to end well; if it fails, no entry is noted and no question follows.
    ZQ_CHECK(m_clipboard->finish_paste());
    note_times(pasted, copies);
    return ZQErrC_ok;
}

// Entries that were not copied keep their times without a question. A copy with both spent and
// planned time goes on both lists and leads to both questions.
void CreateEntryQt::note_times(const std::vector<int>& pasted, bool copies)
{
    if (!copies)
        return;
    for (int id : pasted) {
        const ZuvorEntry* entry = m_db->find_entry(id);
        if (!entry)
            continue;
        if (entry->get_spent().get_sessions().count() > 0)
            m_spentList.add_id(entry->id());
        if (tree_has_planned(*m_db, *entry))
            m_plannedList.add_id(entry->id());
    }
}

// Rows carry an id whose meaning depends on m_stage: the object's id while a place is chosen, the
// index into m_choices while a type is. list_selected reads it the same way, so the two must
// change together.
int CreateEntryQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->createList;
    ZQ_CHECK(list->begin_refill());
    if (m_stage == 0) {
        list->setHeaderLabels({"Select where to put the new entry."});
        list->setHeaderHidden(false);
        for (int id : m_db->list_parent_candidates(m_kind, true)) {
            QTreeWidgetItem* row = nullptr;
            // The database itself can be a place and is no entry, so it is recognised by its id
            // and gets a fixed text.
            if (id == m_db->id()) {
                row = list->add_item(ZQId(id, -1, -1), "Top Level Item");
                if (m_qtData)
                    row->setIcon(0, QIcon(QString::fromStdString(m_qtData->app_picture())));
            } else if (const ZuvorEntry* entry = m_db->find_entry(id)) {
                row = list->add_item(ZQId(id, -1, -1), entry->summary());
                if (m_qtData)
                    row->setIcon(0, m_qtData->entry_icon(*entry, EntryIcon::Calculated, -1));
            }
            // Inside the refill, so that its measures see the real height. A
            // size with no width would be invalid, and Qt drops an invalid hint.
            if (row)
                row->setSizeHint(0, QSize(0, PlaceRowHeight));
        }
    } else {
        list->setHeaderLabels({"Select the type of entry to create."});
        list->setHeaderHidden(false);
        const ZQDBObject* place = m_db->find_object(m_parent);
        // Refilled together with the rows, since their ids index this list. A place that is gone
        // gives an empty list.
        m_choices = place ? type_choices(place) : std::vector<ZQDBChildChoice>();
        for (size_t i = 0; i < m_choices.size(); ++i)
            list->add_item(ZQId(int(i), -1, -1), m_choices[i].m_label);
        // Sorting moves rows but not their ids: if Task is choice 0 and Note choice 1, Note is
        // shown first and still picks choice 1.
        list->sortItems(0, Qt::AscendingOrder);
    }
    ZQ_CHECK(list->end_refill());
    // Set by list_selected after a place was picked. The first type is marked with the list's
    // signals blocked, because otherwise list_selected would take the mark for the user's choice
    // and start the work.
    if (m_selectFirst) {
        if (list->topLevelItemCount() > 0) {
            // The tree puts its remembered selection back after a refill.
            QSignalBlocker quiet(list);
            QTreeWidgetItem* first = list->topLevelItem(0);
            list->clear_selection();
            list->m_selected.clear();
            list->m_selected.add(ZQTreeWidgetQt::item_id(first));
            list->setCurrentItem(first);
            first->setSelected(true);
        }
        m_selectFirst = false;
    }
    return ZQErrC_ok;
}

// A picked place leads on to the types, or straight to the work if one type fits. On a serious
// failure the list stays as it was, so the user can pick again.
void CreateEntryQt::list_selected()
{
    QList<QTreeWidgetItem*> rows = m_ui->createList->selectedItems();
    if (rows.isEmpty())
        return;
    const ZQId picked = ZQTreeWidgetQt::item_id(rows.first());
    if (m_stage == 0) {
        if (error_show(select(picked.m_id, std::string(), std::string(), this), ZQSevSerious) >= ZQSevSerious)
            return;
        m_selectFirst = true;
    } else if (picked.m_id >= 0 && picked.m_id < int(m_choices.size())) {
        // A copy, so that the strings stay valid should m_choices be refilled while select runs.
        const ZQDBChildChoice choice = m_choices[size_t(picked.m_id)];
        if (error_show(select(m_parent, choice.m_specName, choice.m_memberTag, this), ZQSevSerious) >= ZQSevSerious)
            return;
    }
    error_show(do_update_display(), ZQSevSerious);
}

// Handles one list per call and is entered again after the editor or the answer. Pasting as two
// copied entries with planned time gives, after a Yes, editor, editor, the planned question and
// then the refresh. The result is carried on only when no list is left; the confirm slots come
// back with ok.
void CreateEntryQt::edit_completed(int result)
{
    if (m_editList.size() > 0) {
        confirm_edit(YesOption);
    } else if (m_plannedList.size() > 0) {
        ZQMessageBoxQt::ask_question(this, &CreateEntryQt::confirm_planned, "Paste",
                                     "Do you want to remove planned time for these entries?", YesOption, NoOption,
                                     m_window);
    } else if (m_spentList.size() > 0) {
        ZQMessageBoxQt::ask_question(this, &CreateEntryQt::confirm_spent, "Paste",
                                     "Do you want to remove spent time for these entries?", YesOption, NoOption,
                                     m_window);
    } else {
        refresh_values(result);
    }
}

// Calls itself through a zero timer until the values are done: the first call may start a refresh,
// later ones continue it because m_refreshing is set. The event loop runs between the slices.
void CreateEntryQt::refresh_values(int result)
{
    // A refresh of the store's own under way goes on (over the objects
    // pasted, it starts over in slices).
    const bool start = !m_refreshing;
    m_refreshing = true;
    const int status = m_db->refresh_every_variable(start);
    if (error_is_failure(status)) {
        // The window takes input again before the report shows.
        delete m_wait;
        if (error_show(status, ZQSevSerious) >= ZQSevSerious)
            return;
    }
    if (m_db->values_under_way()) {
        // In slices, one a step: the main window waits, its update steps
        // held, so that the passes find the values as a refresh at once
        // leaves them; its views keep what they show until the end.
        if (!m_wait)
            if (ZQDBManagerQt* window = ZQDBManagerQt::find_db_manager(m_db))
                m_wait = new ZuvorWindowWaitQt(*window);
        // The result travels with the timer, so the dialog closes with the same one however many
        // slices it takes.
        QTimer::singleShot(0, this, [this, result] { refresh_values(result); });
        return;
    }
    // The update step the action ran while the window waited comes next,
    // a step of its own.
    QPointer<ZuvorWindowWaitQt> wait = m_wait;
    // The wait is copied to a local pointer first, because closing can delete this dialog and its
    // members must not be read afterwards. Being a QPointer, the copy turns null if the wait is
    // deleted meanwhile.
    close_dialog(result);
    if (wait)
        wait->finish_with_update();
}

// Yes is asked once for the whole list: the first entry is taken off and edited, and
// edit_completed comes back here with Yes for the next. No empties the list and goes on to the
// time questions.
void CreateEntryQt::confirm_edit(std::string option, ZQId)
{
    if (option == NoOption)
        m_editList.clear();
    // Taken off the list before its editor opens, so the return from the editor finds the entries
    // still to do.
    if (m_editList.size() > 0)
        error_show(edit_new(m_editList.take_first().m_id), ZQSevSerious);
    else
        edit_completed(ZQErrC_ok);
}

void CreateEntryQt::confirm_planned(std::string option, ZQId)
{
    if (option == YesOption) {
        ZQDate until = date_now();
        until.add(10000, 0, 0);
        ZQDate start;
        start.set_start_of_time();
        // From the start of time to beyond now, so that past and coming sessions are both dropped.
        const ZQDateSlot span(start, until, true);
        for (int i = 0; i < m_plannedList.size(); ++i) {
            ZuvorEntry* entry = m_db->find_entry(m_plannedList.at(i).m_id);
            if (!entry)
                continue;
            // The entry itself comes first and then its descendants, the same tree that
            // tree_has_planned searched. Entries gone since the paste are skipped.
            drop_planned(*entry, span);
            for (int id : entry->descendant_ids(true))
                if (ZuvorEntry* below = m_db->find_entry(id))
                    drop_planned(*below, span);
        }
    }
    // Emptied for No as well; otherwise edit_completed would ask the same question again without
    // end.
    m_plannedList.clear();
    edit_completed(ZQErrC_ok);
}

void CreateEntryQt::confirm_spent(std::string option, ZQId)
{
    if (option == YesOption) {
        // A failure is shown for its entry, and the loop goes on with the rest.
        for (int i = 0; i < m_spentList.size(); ++i)
            if (ZuvorEntry* entry = m_db->find_entry(m_spentList.at(i).m_id))
                error_show(entry->clear_spent_tree(), ZQSevSerious);
    }
    // As with the planned time, the list must be empty before edit_completed runs, which can then
    // move on to the refresh.
    m_spentList.clear();
    edit_completed(ZQErrC_ok);
}

void CreateEntryQt::quick_note()
{
    // Nothing is created here; okNext tells the receiver of finished_closing that a note was asked
    // for.
    close_dialog(ZQErrC_okNext);
}

void CreateEntryQt::close_pressed()
{
    // Also the way out for Escape and for reject_dialog, so all of them end with okCancel.
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
