/*
 * Shows one quick note and lets the user turn it into work. A row picked in either list copies the
 * text field to the clipboard and emits a signal to the receivers that open_dialog connected
 * beforehand. Unless the keep box is checked, going to a found entry or pressing delete ends in
 * finish, which removes the note; a new entry leaves the note's fate to activate_note. The note
 * pointer is dropped before its object is deleted, so later code must expect it to be null.
 */
#include "AppVEDariruZozod/qt/ZuvorJotQt.h"

#include "LibDatabase/db/ZQDBNote.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryCondRegex.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_ZuvorJotQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ZQTarvel {

const char* const ZuvorJotQt::FinishOperation = "Finished with note.";

namespace {
const int RowHeight = 30;
// The tag under which the zuvor keeps its entries.
const char* const EntryFrom = "e";
} // namespace

ZuvorJotQt::ZuvorJotQt(Zuvor* db, ZQDBNote* note, ZuvorQtData* qtData, ZuvorDisplay* display,
                       ZQDBClipboard* clipboard, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZuvorJotQt), m_db(db), m_note(note), m_qtData(qtData), m_display(display),
      m_clipboard(clipboard)
{
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_close_button(this, &ZuvorJotQt::close_pressed, "Close this window");
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete this note.", ZQButton::AtStart, this,
                    &ZuvorJotQt::delete_pressed, "Del");
    connect(m_ui->newList, &ZQTreeWidgetQt::idSelected, this, &ZuvorJotQt::create_selected);
    connect(m_ui->findList, &ZQTreeWidgetQt::idSelected, this, &ZuvorJotQt::find_selected);
    // Rejecting the dialog takes the same way as the close button, which leaves the note and the
    // clipboard alone.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZuvorJotQt::close_pressed);
    setup_dialog();
}

// Defined here because the header only forward-declares the Ui class, and the unique_ptr needs the
// full type to delete it.
ZuvorJotQt::~ZuvorJotQt() {}

std::ostream& ZuvorJotQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorJotQt", stream, indent);
    d.add_value("note", m_note ? m_note->id() : -1);
    d.add_value("display", m_display != nullptr);
    d.add_value("clipboard", m_clipboard != nullptr);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZuvorJotQt::open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboard* clipboard,
                            int noteId, const ZQSlotQt& createReceiver, const ZQSlotQt& goReceiver, QWidget* window)
{
    ZQDBNote* note = db ? db->find_note(noteId) : nullptr;
    if (!note)
        return error_report_serious(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: note != nullptr");
    ZuvorJotQt* dialog = new ZuvorJotQt(db, note, qtData, display, clipboard, window);
    int status = goReceiver.connect(dialog, SIGNAL(go_entry(ZQId)));
    if (!error_is_failure(status))
        status = createReceiver.connect(dialog, SIGNAL(create_entry(ZQId)));
    if (error_is_failure(status)) {
        // The dialog has not been opened yet, so it is deleted here by hand.
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    if (error_is_failure(ZQDialogQt::open_dialog(dialog)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZuvorJotQt::fill_row(ZQTreeWidgetQt* list, const ZuvorEntry& entry)
{
    QTreeWidgetItem* row = list->add_item(ZQId(entry.id(), -1, -1), entry.summary());
    if (m_qtData)
        row->setIcon(0, m_qtData->entry_icon(entry, EntryIcon::Calculated, m_qtData->user()));
    row->setSizeHint(0, QSize(0, RowHeight));
}

int ZuvorJotQt::find_entries(const Zuvor& db, const std::string& text, std::vector<ZuvorEntry*>& found)
{
    found.clear();
    // Counted in QString characters, not in bytes: 29 are searched for, 30 are not. Twenty letters
    // of two bytes each still count as 20.
    if (QString::fromStdString(text).size() >= SearchLimit)
        return ZQErrC_ok;
    // The text is a pattern as typed: "." and "*" in a note keep their meaning.
    const std::string pattern =
        ".*" + text_clean_whitespace(text, ZQTrim::LineEnds | ZQTrim::Leading | ZQTrim::Trailing) + ".*";
    // A note reading "Buy milk" gives the pattern ".*Buy milk.*", so the words may stand anywhere
    // in the title.
    ZQQuery query;
    ZQ_CHECK(query.add_condition(new ZQQueryCondRegex(EntryFrom, "Title", pattern, std::string())));
    ZQ_CHECK(query.add_field(new ZQQueryField("Title", EntryFrom, "Title", std::string())));
    ZQQueryResult result;
    const int status = zq_guarded([&] { return query.run(db, result); });
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    ZQPtrArray<ZuvorEntry> entries;
    (void)entries.set_manage_deletion(false); // The array is still empty.
    for (int r = 0; r < result.row_count(); ++r) {
        const ZQQueryId* ids = result.row_ids(r);
        if (ZuvorEntry* entry = ids ? db.find_entry(ids->id_at(0).m_id) : nullptr)
            entries.add(entry);
    }
    (void)entries.sort(&zuvor_entry_order_kind_group); // The whole array: no bound to fail on.
    // The caller gets plain pointers; the entries stay with the database.
    for (int i = 0; i < entries.count(); ++i)
        found.push_back(entries.get(i));
    return ZQErrC_ok;
}

int ZuvorJotQt::do_update_display()
{
    if (!m_db || !m_note)
        return ZQErrC_ok;
    ZQTreeWidgetQt* newList = m_ui->newList;
    newList->begin_refill();
    // The zuvor itself comes first and is no entry: the top level is never offered.
    for (int id : m_db->list_parent_candidates(-1, true))
        if (const ZuvorEntry* entry = m_db->find_entry(id))
            fill_row(newList, *entry);
    ZQ_CHECK(newList->end_refill());

    if (!m_textShown) {
        zq_text_edit_set_plain_text(m_ui->noteField, m_note->text());
        m_textShown = true;
    }

    std::vector<ZuvorEntry*> found;
    if (error_is_failure(find_entries(*m_db, m_note->text(), found)))
        return error_add_context(ZQ_HERE);
    ZQTreeWidgetQt* findList = m_ui->findList;
    // With no match the whole list is hidden and its old rows are left in it.
    findList->setVisible(!found.empty());
    if (!found.empty()) {
        findList->begin_refill();
        for (const ZuvorEntry* entry : found)
            fill_row(findList, *entry);
        ZQ_CHECK(findList->end_refill());
    }
    return ZQErrC_ok;
}

void ZuvorJotQt::copy_text()
{
    m_ui->noteField->selectAll();
    // The text comes from the field, so what the user changed there is copied too, not the stored
    // note.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_ui->noteField->toPlainText());
}

void ZuvorJotQt::finish()
{
    copy_text();
    if (!m_ui->keepCheck->isChecked() && m_note) {
        const int id = m_note->id();
        // Cleared before the delete, as do_update_display and dump would otherwise read an object
        // that is gone.
        m_note = nullptr;
        const int status = zq_guarded([&] { return zq_with_context(m_db->delete_object(id, FinishOperation), ZQ_HERE); });
        error_show(status, ZQSevSerious);
    }
    close_dialog(ZQErrC_ok);
}

void ZuvorJotQt::create_selected()
{
    copy_text();
    const ZQId id = m_ui->newList->m_selected.first();
    if (m_note)
        m_db->activate_note(m_note->id(), m_ui->keepCheck->isChecked(), -1);
    // The dialog closes before the signal goes out, so what the receiver opens does not come up
    // over this one. The id was taken from the list before that.
    close_dialog(ZQErrC_ok);
    emit create_entry(id);
}

void ZuvorJotQt::find_selected()
{
    copy_text();
    emit go_entry(m_ui->findList->m_selected.first());
    finish();
}

void ZuvorJotQt::delete_pressed()
{
    // finish reads this box, so unchecking it is what makes it delete the note.
    m_ui->keepCheck->setChecked(false);
    finish();
}

void ZuvorJotQt::close_pressed()
{
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
