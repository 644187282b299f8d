/*
 * Lets the user pick one entry from the zuvor's tree and reports its id as the dialog's closing
 * result. open_dialog ties the caller's slot to finished_closing before the dialog runs, and OK or
 * Cancel then decides the number sent. The tree and the details pane take turns on screen, while a
 * selection keeps the pane's text current even when it is hidden. Refilling the tree goes through
 * refresh_display, whether the tree asks for it or the expand button does.
 */
#include "AppVEDariruZozod/qt/ItemSearchQt.h"

#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "AppVEDariruZozod/qt/ZuvorQtData.h"
#include "AppVEDariruZozod/qt/ZuvorTreeQt.h"
#include "ui_ItemSearchQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorDisplay.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <QIcon>
#include <algorithm>

namespace ZQTarvel {

const char* const ItemSearchQt::ShowIcon = ":/LibGui/images/32/Grow.png";
const char* const ItemSearchQt::HideIcon = ":/LibGui/images/32/Collapse.png";
const char* const ItemSearchQt::RefusedTitle = "Select Entry";
const char* const ItemSearchQt::RefusedText = "That entry is not available";

ItemSearchQt::ItemSearchQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, const std::vector<int>& exclude,
                           QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ItemSearchQt), m_db(db), m_qtData(qtData), m_display(display),
      m_exclude(exclude)
{
    m_ui->setupUi(this);
    m_ui->itemList->add_column(0, true);
    m_ui->itemList->setup_columns();
    // Queued: the tree's own expand handling has returned before it is refilled.
    connect(m_ui->itemList, &ZuvorTreeQt::refreshDisplay, this, &ItemSearchQt::refresh_display,
            Qt::QueuedConnection);
    connect(m_ui->itemList, &ZQTreeWidgetQt::idSelected, this, &ItemSearchQt::item_selected);

    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    // Each goes to the front: the expand button ends up before the show button.
    m_showButton = m_ui->buttonBox->add_button(ShowIcon, "Show the entry details.", ZQButton::AtStart, this,
                                               &ItemSearchQt::show_pressed);
    m_ui->buttonBox->add_button(":/LibGui/images/32/Expand.png", "Expand the tree.", ZQButton::AtStart, this,
                                &ItemSearchQt::expand_pressed);
    m_ui->buttonBox->add_ok_cancel(this, &ItemSearchQt::ok_pressed, this, &ItemSearchQt::cancel_pressed);
    m_ui->buttonBox->set_help(this, std::string(), "This dialog lets you select an entry (to depend on or import to).");
    // Escape and the window's frame answer as Cancel does.
    connect(this, &ZQDialogQt::reject_dialog, this, &ItemSearchQt::cancel_pressed);
    // The dialog starts with the tree showing. show_pressed reads its state from whether this pane
    // is hidden, so no separate flag is kept.
    m_ui->itemDetails->hide();
}

ItemSearchQt::~ItemSearchQt() {}

int ItemSearchQt::open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, const std::vector<int>& exclude,
                              ZQSlotQt slot, QWidget* parent)
{
    ItemSearchQt* dialog = new ItemSearchQt(db, qtData, display, exclude, parent);
    // Connected before the dialog runs, because finished_closing is emitted while the modal call
    // below is still active; a later connection would miss the answer.
    int status = slot.connect(dialog, "2finished_closing( int )");
    if (error_is_failure(status)) {
        // The dialog has not been opened at this point, so it is deleted here by hand.
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    status = ZQDialogQt::open_dialog(dialog);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

std::ostream& ItemSearchQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ItemSearchQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZuvorTreeQt* ItemSearchQt::item_list() const
{
    return m_ui->itemList;
}

QWidget* ItemSearchQt::item_details() const
{
    return m_ui->itemDetails;
}

int ItemSearchQt::selected_id() const
{
    return m_ui->itemList->m_selected.first_id();
}

int ItemSearchQt::do_update_display()
{
    // Without a database or the Qt data there is nothing to fill the tree from; this counts as
    // success and the tree stays as it is.
    if (!m_db || !m_qtData)
        return ZQErrC_ok;
    if (error_is_failure(m_ui->itemList->fill(*m_db, *m_qtData)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

void ItemSearchQt::refresh_display()
{
    error_show(do_update_display(), ZQSevSerious);
}

void ItemSearchQt::item_selected()
{
    if (!m_display)
        return;
    // Without the Qt data there is no current user, and the page is built for user -1.
    const int user = m_qtData ? m_qtData->user() : -1;
    const ZQMarkupPage page = m_display->build_details_page(selected_id(), user, ZQFlags<DetailsPage>());
    m_ui->itemDetails->setHtml(QString::fromStdString(zq_render_html(page)));
}

void ItemSearchQt::ok_pressed()
{
    if (m_closing)
        return;
    const int id = selected_id();
    // Excluded entries are not filtered out of the tree: they can be selected and their details
    // read, and are refused only here, with the dialog left open. With nothing selected the id is
    // -1, and unless the caller excluded -1 the dialog closes with the same answer as Cancel.
    if (std::find(m_exclude.begin(), m_exclude.end(), id) != m_exclude.end()) {
        ZQMessageBoxQt::show_message(RefusedTitle, RefusedText, this);
        return;
    }
    close_dialog(id);
}

void ItemSearchQt::cancel_pressed()
{
    if (m_closing)
        return;
    close_dialog(-1);
}

void ItemSearchQt::show_pressed()
{
    // isHidden tells whether the pane itself was hidden, regardless of whether the dialog is on
    // screen. While the details show, toTree is true: the pane is hidden, the tree returns and the
    // button gets ShowIcon, so the icon stands for what the next press will do.
    const bool toTree = !m_ui->itemDetails->isHidden();
    m_ui->itemDetails->setVisible(!toTree);
    m_ui->itemList->setVisible(toTree);
    if (m_showButton)
        m_showButton->setIcon(QIcon(toTree ? ShowIcon : HideIcon));
}

// Marks the selected entry and everything below it as expanded, then refills the tree from those
// marks. The walk uses its own stack instead of recursion, so a deep tree costs no call depth.
void ItemSearchQt::expand_pressed()
{
    const int id = selected_id();
    if (id >= 0 && m_db) {
        if (ZuvorEntry* top = m_db->find_entry(id)) {
            std::vector<const ZuvorEntry*> stack{top};
            while (!stack.empty()) {
                const ZuvorEntry* e = stack.back();
                // For entry 5 with children 6 and 7, 5 is marked first, then 7, then 6. The order
                // does not matter, because each step only sets a mark and the tree is redrawn once
                // at the end.
                stack.pop_back();
                m_ui->itemList->set_system_expanded(ZQId(e->id()), true);
                for (int i = 0; i < e->child_count(); ++i)
                    if (const ZuvorEntry* child = e->get_child(i))
                        stack.push_back(child);
            }
        }
    }
    // Runs even when nothing was selected, and then simply redraws the tree.
    refresh_display();
}

} // namespace ZQTarvel
