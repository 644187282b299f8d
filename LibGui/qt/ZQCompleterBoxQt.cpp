/*
 * Offers a completion list in a dialog that runs beside its caller. select_completion creates and
 * shows the box, then do_update_display fills it, and text_changed fills it again as the user
 * types. The rows carry indexes into m_matches, so the vector and the list have to be refilled
 * together. A picked row, Ok and Cancel each emit selected and then close the box.
 */
#include "LibGui/qt/ZQCompleterBoxQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWindowQt.h"
#include "ui_ZQCompleterBoxQt.h"

namespace ZQTarvel {

// The completer is copied, so the box does not depend on the caller's list staying alive. The copy
// has no model, which is enough here because the box uses only show_all() and matching(). A source
// still pending is copied too and is read at the first match.
ZQCompleterBoxQt::ZQCompleterBoxQt(const std::string& title, const std::string& text, const ZQCompleterQt& completer,
                                   const std::string& slot, QObject* receiver)
    : ZQDialogQt(zq_find_dialog(qobject_cast<QWidget*>(receiver))), m_ui(new Ui::ZQCompleterBoxQt), m_text(text),
      m_completer(completer)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &ZQCompleterBoxQt::ok_pressed, this, &ZQCompleterBoxQt::cancel_pressed);
    connect(m_ui->list, &ZQTreeWidgetQt::idSelected, this, &ZQCompleterBoxQt::list_selected);
    connect(m_ui->textField, &QLineEdit::textChanged, this, &ZQCompleterBoxQt::text_changed);
    if (title.empty())
        m_ui->titleLabel->hide();
    else
        m_ui->titleLabel->setText(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
    // A slot Qt cannot connect leaves the box without a receiver; it still works.
    if (!slot.empty() && receiver)
        connect(this, "2selected( const string& )", receiver, slot.c_str());
    zq_line_edit_set_text(m_ui->textField, text);
    m_ui->textField->set_select_on_focus(true);
    m_ui->textField->setFocus(Qt::OtherFocusReason);
}

ZQCompleterBoxQt::~ZQCompleterBoxQt() {}

std::ostream& ZQCompleterBoxQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCompleterBoxQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQLineEditQt* ZQCompleterBoxQt::text_field() const
{
    return m_ui->textField;
}

ZQTreeWidgetQt* ZQCompleterBoxQt::list() const
{
    return m_ui->list;
}

ZQLabelQt* ZQCompleterBoxQt::title_label() const
{
    return m_ui->titleLabel;
}

int ZQCompleterBoxQt::select_completion(const std::string& title, const std::string& text,
                                        const ZQCompleterQt& completer, const std::string& slot, QObject* receiver)
{
    ZQCompleterBoxQt* box = new ZQCompleterBoxQt(title, text, completer, slot, receiver);
    // No modal run deletes it, so closing must.
    box->apply_delete_on_close();
    box->show();
    box->activateWindow();
    ZQ_CHECK(box->do_update_display());
    return ZQErrC_ok;
}

int ZQCompleterBoxQt::do_update_display()
{
    const std::string typed = zq_line_edit_text(m_ui->textField);
    // A show-all list asks with an empty text, which matching() answers with all choices, so
    // typing does not narrow it. For other lists, an empty field or a single space must be caught
    // before matching(), or the empty text would bring up the whole list.
    if (m_completer.show_all())
        m_matches = m_completer.matching(std::string());
    else if (typed.empty() || typed == " ")
        m_matches.clear();
    else
        m_matches = m_completer.matching(typed);

    ZQTreeWidgetQt* list = m_ui->list;
    ZQ_CHECK(list->begin_refill());
    // Row i gets the id (i, -1, -1), and list_selected uses the first number as the index into
    // m_matches.
    for (size_t i = 0; i < m_matches.size(); ++i)
        list->add_item_selected(ZQId(static_cast<int>(i), -1, -1), false, m_matches[i]);
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ZQCompleterBoxQt::text_changed(const QString&)
{
    // A slot has no caller to hand the status to, so a failure is shown here.
    const int status = do_update_display();
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

void ZQCompleterBoxQt::list_selected()
{
    const int index = m_ui->list->m_selected.first_id();
    // Without a row that stands for a match, the pick counts as Ok and the typed text is the
    // answer.
    if (index < 0 || index >= static_cast<int>(m_matches.size())) {
        ok_pressed();
        return;
    }
    emit selected(m_matches[static_cast<size_t>(index)]);
    close_dialog(ZQErrC_ok);
}

void ZQCompleterBoxQt::ok_pressed()
{
    // The answer goes out before the close, because closing leads to the deletion of the box.
    emit selected(zq_line_edit_text(m_ui->textField));
    close_dialog(ZQErrC_ok);
}

void ZQCompleterBoxQt::cancel_pressed()
{
    // Cancel answers as well, so a receiver that just stores the result gets back the text it
    // started with. The signal alone does not tell this from an Ok on unchanged text.
    emit selected(m_text);
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
