#include "LibZuvor/qt/finance/ZQDFinObjectEditQt.h"

#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

namespace ZQTarvel {

const char* const ZQDFinObjectEditQt::LockedIcon = ":/ZQZuvorImages/images/32/Locked.png";
const char* const ZQDFinObjectEditQt::UnlockIcon = ":/ZQZuvorImages/images/32/Unlock.png";
const char* const ZQDFinObjectEditQt::YesAnswer = "Yes#Default#Shortcut:y";
const char* const ZQDFinObjectEditQt::NoAnswer = "No#Escape#Shortcut:n";

ZQDFinObjectEditQt::ZQDFinObjectEditQt(ZQZuvor* zuvor, int id, bool creating, const Words& words, QWidget* parent)
    : ZQDialogQt(parent), m_zuvor(zuvor), m_id(id), m_words(words), m_creating(creating)
{
}

ZQDFinObjectEditQt::~ZQDFinObjectEditQt()
{
    // Closed some other way: the edit must not stay open.
    if (m_editing && m_zuvor) {
        try {
            (void)m_zuvor->cancel_edit(
                m_id); // A destructor has no caller to tell; the edit is thrown away all the same.
        } catch (const ZQErrDetails&) {
            // Reported where it happened; a destructor passes nothing on.
        }
    }
}

void ZQDFinObjectEditQt::setup_bar(ZQButtonBoxQt* bar, ZQButtonBoxQt* alternate)
{
    bar->set_alternate_box(alternate);
    bar->add_ok_cancel(this, &ZQDFinObjectEditQt::ok_pressed, this, &ZQDFinObjectEditQt::cancel_pressed);
    m_deleteButton =
        bar->add_button(":/LibGui/images/32/Delete.png", m_words.deleteTip, ZQButton::AtStart | ZQButton::Separate,
                        this, &ZQDFinObjectEditQt::delete_pressed, "Del");
    m_deleteButton->setObjectName("deleteButton");
    m_closeButton =
        bar->add_button(LockedIcon, m_words.closeTip, ZQButton::AtStart, this, &ZQDFinObjectEditQt::close_pressed);
    m_closeButton->setObjectName("closeButton");
    bar->set_help(this, m_words.helpPage, m_words.helpTopic);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDFinObjectEditQt::cancel_pressed);
}

int ZQDFinObjectEditQt::open_editor(ZQZuvor* zuvor, int id, bool creating, const ZQSlotQt& slot,
                                    const std::function<ZQDFinObjectEditQt*()>& make)
{
    ZQ_CHECK(zuvor->begin_edit(id, creating, -1));
    // From here the dialog owns the edit: deleting it unopened cancels it.
    ZQDFinObjectEditQt* dialog = make();
    dialog->m_editing = true;
    const int status = slot.is_empty() ? ZQErrC_ok : slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (error_is_failure(status)) {
        const int failed = error_add_context(ZQ_HERE);
        delete dialog;
        return failed;
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int ZQDFinObjectEditQt::do_update_display()
{
    ZQ_CHECK(fill_fields());
    if (m_deleteButton)
        m_deleteButton->setEnabled(object_unused());
    if (m_closeButton) {
        const bool closed = object_closed();
        const char* icon = closed ? UnlockIcon : LockedIcon;
        m_closeButton->setIcon(QIcon(icon));
        m_closeButton->setProperty("iconPath", QString(icon));
        m_closeButton->setEnabled(closed || object_can_close());
    }
    return ZQErrC_ok;
}

int ZQDFinObjectEditQt::save_changes(bool closing)
{
    ZQ_CHECK(save_fields());
    if (!closing)
        return ZQErrC_ok;
    // A new one too: its settings are saved as an edit; the creation's own
    // name is the main window's commit.
    ZQ_CHECK(m_zuvor->finish_edit(m_id, m_words.editOperation));
    m_editing = false;
    return ZQErrC_ok;
}

void ZQDFinObjectEditQt::ok_pressed()
{
    if (m_closing || !m_editing || !fields_acceptable())
        return;
    // A message the user has seen (severity 1) still closes the dialog.
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) < ZQSevSerious)
        close_dialog(ZQErrC_ok);
}

void ZQDFinObjectEditQt::cancel_pressed()
{
    if (m_closing || !m_editing)
        return;
    if (zq_show_failure([this] { return m_zuvor->cancel_edit(m_id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_editing = false;
    close_dialog(ZQErrC_okCancel);
}

void ZQDFinObjectEditQt::delete_pressed()
{
    if (m_closing || !m_editing)
        return;
    ZQMessageBoxQt::ask_question(this, &ZQDFinObjectEditQt::confirm_delete, m_words.deleteTitle,
                                 "Are you sure you want to delete " + object_name() + "?", YesAnswer, NoAnswer,
                                 this);
}

void ZQDFinObjectEditQt::confirm_delete(const std::string& option, const ZQId&)
{
    if (option != YesAnswer || m_closing || !m_editing)
        return;
    // What was typed goes with the edit.
    if (zq_show_failure([this] { return m_zuvor->cancel_edit(m_id); }, ZQ_HERE) >= ZQSevSerious)
        return;
    m_editing = false;
    // Cancelling the edit of an object made for this dialog removed it already.
    if (!m_creating && zq_show_failure([this] { return m_zuvor->delete_object(m_id, m_words.deleteOperation); },
                                       ZQ_HERE) >= ZQSevSerious) {
        close_dialog(ZQErrC_okCancel);
        return;
    }
    close_dialog(ZQErrC_okDelete);
}

void ZQDFinObjectEditQt::close_pressed()
{
    if (m_closing || !m_editing || !fields_acceptable())
        return;
    // What was typed first, so that the redraw below shows it and the commit keeps it.
    if (zq_show_failure([this] { return save_changes(false); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (object_closed())
        set_object_closed(false);
    else if (object_can_close())
        set_object_closed(true);
    if (zq_show_failure([this] { return do_update_display(); }, ZQ_HERE) >= ZQSevSerious)
        return;
    if (zq_show_failure([this] { return save_changes(true); }, ZQ_HERE) < ZQSevSerious)
        close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
