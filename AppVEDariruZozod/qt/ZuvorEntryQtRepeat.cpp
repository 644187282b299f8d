// The entry editor's repeat tab (the form's own copy of the rule, its range,
// the turn into a sequence of entries) and the script tab (the URL field and
// the list of the entry's scripts).
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibZuvor/qt/ZQDEntrySequenceQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibDatabase/qt/ZQScriptListQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "ui_ZuvorEntryQt.h"
#include "AppVEDariruZozod/zuvor/EntryCommand.h"
#include "AppVEDariruZozod/zuvor/EntryDue.h"
#include "AppVEDariruZozod/zuvor/EntryTime.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QSignalBlocker>

namespace ZQTarvel {

ZQDateSlot ZuvorEntryQt::repeat_range() const
{
    const ZuvorEntry* e = entry();
    if (!e)
        return ZQDateSlot();
    if (e->get_entry_type() == ZQKindEvent)
        return e->get_time().get_time_slot();
    // In the order entered, even when the start-after date is the later one.
    return ZQDateSlot(e->get_due().get_start_after_orig(), e->get_due().get_due_orig(), false);
}

int ZuvorEntryQt::setup_repeat()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    const char kind = e->get_entry_type();
    if (error_is_failure(
            ui->repeatForm->set_repeat(e->repeat(), e, repeat_range(), kind == ZQKindEvent || kind == ZQKindTask)))
        return error_add_context(ZQ_HERE);
    return update_repeat();
}

int ZuvorEntryQt::update_repeat()
{
    // The form keeps its own rule: only the range follows the entry.
    ui->repeatForm->set_slot(repeat_range());
    if (error_is_failure(ui->repeatForm->do_update_display()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZuvorEntryQt::create_sequence(int count)
{
    ZuvorEntry* e = entry();
    if (m_closing || !e || !e->is_locked())
        return;
    // The sequence follows the rule the user has just set up in the form
    // (its end date gave the count); saving without it would lose it too.
    const ZQDateRepeat& formRule = ui->repeatForm->get_repeat();
    if (!(formRule == e->repeat()))
        e->repeat() = formRule;
    int status = ZQErrC_ok;
    try {
        status = save_changes(true);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    if (error_show(status, ZQSevSerious) >= ZQSevSerious)
        return;
    e = entry();
    try {
        status = ZQDEntrySequenceQt::open_dialog(m_db, e, count, ZQSlotQt(this, "1sequence_created( )"), this);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    // The edit is over either way: without the dialog the editor has nothing left to do.
    if (error_is_failure(status)) {
        error_show(status, ZQSevSerious);
        if (!m_closing)
            close_dialog(ZQErrC_ok);
    }
}

int ZuvorEntryQt::update_urls()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    ZQTextEditQt* field = ui->urlField;
    const QSignalBlocker block(field);
    // Set only when it differs: a redraw while the user types keeps the cursor.
    const QString lines = QString::fromStdString(e->get_command().command_lines());
    if (field->toPlainText() != lines)
        field->setPlainText(lines);
    const ZQVariable* command = e->find_variable("Command", false);
    field->setEnabled(!(command && command->is_derived()));
    field->setToolTip(QString::fromStdString(ZuvorDisplay::entry_command_help_text()));
    return ZQErrC_ok;
}

void ZuvorEntryQt::on_urlField_textChanged()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    // Marks the entry only when the commands differ from the stored ones.
    e->get_command().set_command_lines(ui->urlField->toPlainText().toStdString());
    m_modified = true;
}

int ZuvorEntryQt::update_scripts()
{
    if (error_is_failure(ui->scriptForm->do_update_display()))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
