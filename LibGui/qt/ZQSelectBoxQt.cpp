/*
 * Lets the user pick one of a list of texts or, when editable, type one, and answers through the
 * selected signal before it closes. do_update_display gives each row its index in m_choices as its
 * id, and list_selected uses that id to find the text again. In the plain form a pick answers at
 * once; in the editable form it fills the field, and OK sends what the field then holds.
 * Cancelling answers with an empty string.
 */
#include "LibGui/qt/ZQSelectBoxQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "ui_ZQSelectBoxQt.h"

namespace ZQTarvel {

ZQSelectBoxQt::ZQSelectBoxQt(const std::string& title, const std::string& prompt,
                             const std::vector<std::string>& choices, bool editable, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQSelectBoxQt), m_choices(choices), m_editable(editable)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    if (editable)
        m_ui->buttonBox->add_ok_cancel(this, &ZQSelectBoxQt::ok_pressed, this, &ZQSelectBoxQt::cancel_pressed);
    else
        m_ui->buttonBox->add_close_button(this, &ZQSelectBoxQt::close_pressed, "Close this dialog.");
    connect(m_ui->selectList, &ZQTreeWidgetQt::idSelected, this, &ZQSelectBoxQt::list_selected);
    // The window's frame and a bare Escape close it too, and must answer.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQSelectBoxQt::cancel_pressed);

    setWindowTitle(QString::fromUtf8(title.data(), static_cast<int>(title.size())));
    if (prompt.empty())
        m_ui->titleLabel->hide();
    else
        m_ui->titleLabel->setText(QString::fromUtf8(prompt.data(), static_cast<int>(prompt.size())));
    m_ui->valueField->setVisible(editable);
}

ZQSelectBoxQt::~ZQSelectBoxQt() {}

std::ostream& ZQSelectBoxQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSelectBoxQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQTreeWidgetQt* ZQSelectBoxQt::select_list() const
{
    return m_ui->selectList;
}

ZQLineEditQt* ZQSelectBoxQt::value_field() const
{
    return m_ui->valueField;
}

ZQButtonBoxQt* ZQSelectBoxQt::button_box() const
{
    return m_ui->buttonBox;
}

int ZQSelectBoxQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->selectList;
    ZQ_CHECK(list->begin_refill());
    // The id is the position and not the text, so two equal choices remain separate rows.
    for (size_t i = 0; i < m_choices.size(); ++i)
        list->add_item(ZQId(static_cast<int>(i), -1, -1), m_choices[i]);
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

void ZQSelectBoxQt::list_selected()
{
    const int index = m_ui->selectList->m_selected.first_id();
    // With three choices the indexes 0 to 2 are valid; -1 or 3 cancels the box, in the editable
    // form too.
    if (index < 0 || index >= static_cast<int>(m_choices.size())) {
        cancel_pressed();
        return;
    }
    const std::string& choice = m_choices[static_cast<size_t>(index)];
    if (m_editable) {
        zq_line_edit_set_text(m_ui->valueField, choice);
        return;
    }
    // The signal goes out before the close, as choice refers to a string that the box itself
    // holds.
    emit selected(choice);
    close_dialog(ZQErrC_ok);
}

void ZQSelectBoxQt::ok_pressed()
{
    save_changes(true);
    // An empty field sends the same empty string as a cancel; the close code, ZQErrC_ok here,
    // tells the two apart.
    emit selected(zq_line_edit_text(m_ui->valueField));
    close_dialog(ZQErrC_ok);
}

void ZQSelectBoxQt::close_pressed()
{
    cancel_pressed();
}

void ZQSelectBoxQt::cancel_pressed()
{
    // A reject that arrives while the box is closing must not send an empty answer after the real
    // one.
    if (m_closing)
        return;
    emit selected(std::string());
    close_dialog(ZQErrC_okCancel);
}

} // namespace ZQTarvel
