/*
 * Runs a plain text edit from opening to answer. The dialog keeps the opening text beside a
 * working copy; the first redraw puts the copy into the editor, Ok reads it back, and Cancel
 * restores the opening text. Both endings store the answer, emit it, and only then close, so a
 * receiver finds the dialog still open.
 */
#include "LibGui/qt/ZQDetailsEditQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "ui_ZQDetailsEditQt.h"

namespace ZQTarvel {

ZQDetailsEditQt::ZQDetailsEditQt(const std::string& text, const std::string& placeholder, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDetailsEditQt), m_original(text), m_modified(text),
      m_placeholder(placeholder)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &ZQDetailsEditQt::ok_pressed, this, &ZQDetailsEditQt::cancel_pressed);
    // Closed by the window's frame it answers as Cancel does.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDetailsEditQt::cancel_pressed);
}

// Defined here because deleting the form through unique_ptr needs its complete type, which the
// header only declares.
ZQDetailsEditQt::~ZQDetailsEditQt() {}

std::ostream& ZQDetailsEditQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDetailsEditQt", stream, indent);
    d.add("m_original", m_original);
    d.add("m_modified", m_modified);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

int ZQDetailsEditQt::do_update_display()
{
    if (m_filled)
        return ZQErrC_ok;
    m_filled = true;
    zq_text_edit_set_plain_text(m_ui->detailsField, m_modified);
    // The hint is set for an empty opening text only; a user who clears a longer text does not get
    // it.
    if (m_modified.empty())
        m_ui->detailsField->setPlaceholderText(
            QString::fromUtf8(m_placeholder.data(), static_cast<int>(m_placeholder.size())));
    return ZQErrC_ok;
}

ZQTextEditQt* ZQDetailsEditQt::details_field() const
{
    return m_ui->detailsField;
}

ZQButtonBoxQt* ZQDetailsEditQt::button_box() const
{
    return m_ui->buttonBox;
}

void ZQDetailsEditQt::ok_pressed()
{
    m_modified = zq_text_edit_plain_text(m_ui->detailsField);
    emit details_finished(m_modified);
    close_dialog(ZQErrC_ok);
}

void ZQDetailsEditQt::cancel_pressed()
{
    // close_dialog sets m_closing, so a reject_dialog that arrives during closing cannot send a
    // second answer after Ok or Cancel.
    if (m_closing)
        return;
    m_modified = m_original;
    emit details_finished(m_original);
    close_dialog(ZQErrC_okCancel);
}

int ZQDetailsEditQt::show_editor(QObject* receiver, const std::string& slot, const std::string& placeholder,
                                 const std::string& text, QWidget* parent)
{
    ZQDetailsEditQt* dialog = new ZQDetailsEditQt(text, placeholder, parent);
    // The leading 2 is the mark that Qt's SIGNAL() puts before a signature. Until the dialog is
    // opened this function owns it, hence the delete on failure.
    if (error_is_failure(ZQSlotQt(receiver, slot).connect(dialog, "2details_finished( string )"))) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    return zq_open_picker(dialog, ZQ_HERE);
}

} // namespace ZQTarvel
