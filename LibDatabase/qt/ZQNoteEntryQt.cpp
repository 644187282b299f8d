/*
 * Takes note texts from the user and sends them out one by one through a signal while the dialog
 * is open. The opener connects the receiver before it runs the dialog, then the three button slots
 * emit: Ok and Cancel close afterwards, the add-another button clears the field for the next text.
 * What is being typed lives in the text field alone; m_modified catches up when a button slot
 * runs.
 */
#include "LibDatabase/qt/ZQNoteEntryQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "ui_ZQNoteEntryQt.h"

namespace ZQTarvel {

ZQNoteEntryQt::ZQNoteEntryQt(const std::string& text, const std::string& prompt, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQNoteEntryQt), m_original(text), m_modified(text), m_prompt(prompt)
{
    m_ui->setupUi(this);
    setup_buttons();
    // These requests take the same path as the buttons, so the receiver gets a text for them too.
    connect(this, &ZQDialogQt::accept_dialog, this, &ZQNoteEntryQt::ok_pressed);
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQNoteEntryQt::cancel_pressed);
    zq_text_edit_set_plain_text(m_ui->detailsField, m_modified);
    m_ui->detailsField->setPlaceholderText(QString::fromStdString(m_prompt));
    setup_dialog();
}

ZQNoteEntryQt::~ZQNoteEntryQt() {}

std::ostream& ZQNoteEntryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQNoteEntryQt", stream, indent);
    d.add("m_original", m_original);
    d.add("m_modified", m_modified);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

void ZQNoteEntryQt::setup_buttons()
{
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    m_ui->mButtonBox->hide();
    bar->set_alternate_box(m_ui->mButtonBox);
    bar->add_button(":/LibGui/images/32/Jot.png", "Add another note after this one",
                    ZQButton::AtStart | ZQButton::Separate, this, &ZQNoteEntryQt::another_pressed, "J");
    bar->add_ok_cancel(this, &ZQNoteEntryQt::ok_pressed, this, &ZQNoteEntryQt::cancel_pressed);
}

// m_modified is the text last taken by a slot, not the live field, so the prompt may be set again
// during typing; a placeholder shows only while the field is empty.
int ZQNoteEntryQt::do_update_display()
{
    // The field took the text at opening; after that what it holds is the
    // user's typing, which no refresh may replace.
    if (m_modified.empty())
        m_ui->detailsField->setPlaceholderText(QString::fromStdString(m_prompt));
    return ZQErrC_ok;
}

int ZQNoteEntryQt::open_dialog(const std::string& text, const std::string& prompt, QWidget* parent,
                               const std::string& slot, QObject* receiver)
{
    ZQNoteEntryQt* dialog = new ZQNoteEntryQt(text, prompt, parent);
    // Qt matches this form by its spelling: the argument must read "string" as in the signal's
    // declaration, and "std::string" would not connect.
    const int status = ZQSlotQt(receiver, slot).connect(dialog, SIGNAL(details_finished(string)));
    if (error_is_failure(status)) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    dialog->m_ui->detailsField->setFocus();
    if (error_is_failure(ZQDialogQt::open_dialog(dialog)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ZQNoteEntryQt::ok_pressed()
{
    m_modified = zq_text_edit_plain_text(m_ui->detailsField);
    emit details_finished(m_modified);
    close_dialog(ZQErrC_ok);
}

void ZQNoteEntryQt::cancel_pressed()
{
    m_modified = m_original;
    // Texts already sent stay sent: opened empty, with "a" sent by the add-another button and "b"
    // then cancelled, the receiver gets "a" and an empty text.
    emit details_finished(m_original);
    close_dialog(ZQErrC_okCancel);
}

void ZQNoteEntryQt::another_pressed()
{
    m_modified = zq_text_edit_plain_text(m_ui->detailsField);
    emit details_finished(m_modified);
    m_ui->detailsField->setFocus();
    m_ui->detailsField->clear();
}

} // namespace ZQTarvel
