/*
 * Runs the repeat form as a dialog over a rule that the caller owns. edit_repeat loads the rule
 * into the form, opens the page and returns; the edited rule comes back later, through the pointer
 * kept in m_rule. Only ok_pressed writes through that pointer, so a failed load or a Cancel leaves
 * the caller's rule as it was.
 */
#include "LibDate/qt/ZQDateRepeatQt.h"

#include "LibDate/date/ZQDateRepeat.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibDate/qt/ZQDateRepeatFormQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "ui_ZQDateRepeatQt.h"

namespace ZQTarvel {

ZQDateRepeatQt::ZQDateRepeatQt(ZQDateRepeat* rule, const ZQRepeatConfig* owner, const ZQDate& date,
                               bool allowSequence, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDateRepeatQt), m_rule(rule), m_owner(owner), m_date(date),
      m_allowSequence(allowSequence)
{
    // Must run first: it creates the button boxes that the next lines use.
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &ZQDateRepeatQt::ok_pressed, this, &ZQDateRepeatQt::cancel_pressed);
}

ZQDateRepeatQt::~ZQDateRepeatQt() {}

int ZQDateRepeatQt::edit_repeat(ZQDateRepeat* rule, const ZQRepeatConfig* owner, const ZQDate& date,
                                bool allowSequence, QWidget* parent)
{
    if (!rule)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No repeat rule to edit.");
    ZQDateRepeatQt* dialog = new ZQDateRepeatQt(rule, owner, date, allowSequence, parent);
    const int loaded = dialog->m_ui->repeatForm->set_repeat(*rule, owner, ZQDateSlot(date), allowSequence);
    // The dialog has not been opened as a page yet, so on a failed load it is still this
    // function's to delete.
    if (error_is_failure(loaded)) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    ZQ_CHECK(ZQWidgetMgrQt::open_as_page(dialog, ZQFlags<ZQPage>()));
    return ZQErrC_ok;
}

std::ostream& ZQDateRepeatQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDateRepeatQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDateRepeatQt::do_update_display()
{
    ZQ_CHECK(m_ui->repeatForm->do_update_display());
    return ZQErrC_ok;
}

ZQDateRepeatFormQt* ZQDateRepeatQt::form() const
{
    return m_ui->repeatForm;
}

// The form hands out a reference to its own rule, so the copy is made before the dialog closes.
void ZQDateRepeatQt::ok_pressed()
{
    *m_rule = m_ui->repeatForm->get_repeat();
    m_ui->repeatForm->hide();
    close_dialog(ZQErrC_ok);
}

void ZQDateRepeatQt::cancel_pressed()
{
    m_ui->repeatForm->hide();
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
