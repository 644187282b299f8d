/*
 * Closes a data file as a chain of steps: step1() settles unsaved changes, step2() deals with a
 * running sync, and step3() closes the file. A step either calls the next one directly or leaves a
 * question box or timer to resume the chain later, so what must survive between steps is kept in
 * members. Endings that are signalled go through finish().
 */
#include "LibDatabase/qt/ZQDBUnloadQt.h"
#include "ui_ZQDBUnloadQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibDatabase/qt/ZQDBManagerQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQSetCursorQt.h"

#include <QApplication>
#include <QTimer>

namespace ZQTarvel {

// Each answer comes back as the whole string and is compared as such, so a suffix like "#Escape"
// is part of the value.
const char* const ZQDBUnloadQt::SaveOption = "Save";
const char* const ZQDBUnloadQt::DiscardOption = "Discard";
const char* const ZQDBUnloadQt::CancelOption = "Cancel#Escape";

ZQDBUnloadQt::ZQDBUnloadQt(ZQDatabase* database, ZQDBManagerQt* manager, bool waitForSync)
    : ZQWidgetQt(manager), m_ui(new Ui::ZQDBUnloadQt), m_db(database), m_manager(manager), m_waitForSync(waitForSync)
{
    m_ui->setupUi(this);
    hide();
}

ZQDBUnloadQt::~ZQDBUnloadQt() {}

std::ostream& ZQDBUnloadQt::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBUnloadQt", stream, indent);
    ZQWidgetQt::dump(o.section("Base Class"), indent + 1);
    return stream;
}

// The geometry is taken afresh each time, since the window may have been resized. repaint() draws
// immediately, where update() would wait for an event loop that the coming work holds up.
void ZQDBUnloadQt::show_progress()
{
    setGeometry(m_manager->rect());
    raise();
    show();
    repaint();
}

// The callers touch no member after this, since a receiver may react to the signal by disposing of
// the window. Keep it the last action on a path.
void ZQDBUnloadQt::finish(void (ZQDBUnloadQt::*signal)())
{
    hide();
    emit(this->*signal)();
}

bool ZQDBUnloadQt::save()
{
    // Closing after a failed save would delete the session file, the only
    // record of the changes: the file stays open.
    show_progress();
    int status = m_manager->record_work();
    // The save runs only once the window's work is recorded; otherwise the file would be written
    // without it. Either failure reaches the same error_show() below.
    if (!error_is_failure(status))
        status = m_db->save(ZQSave::Stamp | ZQSave::Push | ZQSave::Verify);
    if (error_show(status, ZQSevSerious) == ZQSevOutcome)
        return true;
    finish(&ZQDBUnloadQt::unload_failed);
    return false;
}

void ZQDBUnloadQt::step1()
{
    // The object can run more than once, so an earlier "Discard" must not carry over.
    m_discarded = false;
    if (!m_db || !m_db->is_loaded()) {
        if (error_show(m_manager->release_lock(), ZQSevSerious) >= ZQSevSerious)
            return;
        finish(&ZQDBUnloadQt::unload_complete);
        return;
    }
    // Both tests are needed: the window may hold work that the database does not yet count as a
    // change.
    if (!m_db->has_unsaved_changes() && !m_manager->has_work_to_record()) {
        step2();
        return;
    }
    if (m_db->auto_save()) {
        if (save())
            step2();
        return;
    }
    ZQMessageBoxQt::ask_question(this, &ZQDBUnloadQt::save_chosen, "Save",
                                 m_db->file_name() + " has changes and needs to be saved.", SaveOption, DiscardOption,
                                 CancelOption, m_manager);
}

void ZQDBUnloadQt::save_chosen(string option, ZQId)
{
    if (option == SaveOption) {
        ZQSetCursorQt cursor(Qt::WaitCursor);
        // Lets the question box disappear and the wait cursor appear before the save blocks the
        // window.
        QCoreApplication::processEvents();
        repaint();
        if (save())
            step2();
        return;
    }
    if (option == DiscardOption) {
        if (error_show(m_db->discard_session_file(std::string()), ZQSevSerious) >= ZQSevSerious)
            return;
        // Set only after the session file has been dealt with, and before step2(), which reads it.
        m_discarded = true;
        step2();
        return;
    }
    if (option == CancelOption) {
        finish(&ZQDBUnloadQt::unload_cancelled);
        return;
    }
    step2();
}

// Needs a non-null m_db, which step1() has made sure of. When waiting is on, it calls itself again
// every 1000 ms until the transfer ends; the timer is tied to this object and dies with it.
// Otherwise the user decides in sync_chosen(), where every answer but NoOption goes on to close.
void ZQDBUnloadQt::step2()
{
    const bool busy = m_db->linked_busy() || (!m_discarded && m_db->sync_due());
    if (!busy) {
        step3();
        return;
    }
    if (m_waitForSync) {
        QTimer::singleShot(SyncTestMs, this, &ZQDBUnloadQt::step2);
        return;
    }
    ZQMessageBoxQt::ask_question(this, &ZQDBUnloadQt::sync_chosen, "Sync In Progess",
                                 m_db->file_name() + " is being synced. Do you still want to quit?", ZQDBManagerQt::YesOption,
                                 ZQDBManagerQt::NoOption, m_manager);
}

void ZQDBUnloadQt::sync_chosen(string option, ZQId)
{
    if (option == ZQDBManagerQt::NoOption) {
        finish(&ZQDBUnloadQt::unload_cancelled);
        return;
    }
    step3();
}

void ZQDBUnloadQt::step3()
{
    show_progress();
    const int status = m_manager->close_file();
    const int shown = error_show(status, ZQSevSerious);
    if (shown >= ZQSevSerious)
        return;
    // A failure mild enough to pass the test above still ends as unload_failed; ZQErrC_ok alone
    // counts as complete.
    finish(status == ZQErrC_ok ? &ZQDBUnloadQt::unload_complete : &ZQDBUnloadQt::unload_failed);
}

} // namespace ZQTarvel
