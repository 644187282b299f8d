/*
 * Wraps a page in a dialog whose Ok and Cancel drive the page's own save and discard. show_page
 * creates the container, set_page lays the page into it, and the container then opens on the page
 * stack or as a dialog. It closes from its buttons or from the page's widget_closed signal, which
 * hands over the result.
 */
#include "LibGui/qt/ZQWidgetContainerQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQWidgetMgrQt.h"
#include "LibGui/qt/ZQWidgetQt.h"
#include "ui_ZQWidgetContainerQt.h"

#include <QVBoxLayout>

namespace ZQTarvel {

ZQWidgetContainerQt::ZQWidgetContainerQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQWidgetContainerQt)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    // The leading 1 is what Qt's SLOT macro puts before a slot's name. The compiler does not check
    // these strings, so they must be changed along with the slots.
    m_ui->buttonBox->add_ok_cancel("1ok_pressed( )", "1cancel_pressed( )", this);
}

// Defined here because the unique_ptr needs the complete Ui class, which the header only declares.
ZQWidgetContainerQt::~ZQWidgetContainerQt() {}

std::ostream& ZQWidgetContainerQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQWidgetContainerQt", stream, indent);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZQButtonBoxQt* ZQWidgetContainerQt::button_box() const
{
    return m_ui->buttonBox;
}

ZQButtonBoxQt* ZQWidgetContainerQt::alternate_box() const
{
    return m_ui->mButtonBox;
}

ZQWidgetQt* ZQWidgetContainerQt::page() const
{
    return m_page;
}

int ZQWidgetContainerQt::show_page(const std::string& title, ZQWidgetQt* page, ZQFlags<ZQShowPage> show)
{
    const bool asStackPage = show.has(ZQShowPage::Stack);
    const bool fullWidth = show.has(ZQShowPage::FullWidth);
    const bool hideBars = show.has(ZQShowPage::HideBars);
    if (!page)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No page to show.");
    // The page's parent is read before set_page moves the page into the container; open_as_page
    // later looks for the stack through that parent.
    ZQWidgetContainerQt* container = new ZQWidgetContainerQt(page->parentWidget());
    ZQ_CHECK(container->set_page(title, page, hideBars));
    page->set_host(container);
    if (asStackPage)
        ZQ_CHECK(ZQWidgetMgrQt::open_as_page(container, zq_flag_if(fullWidth, ZQPage::FullWidth)));
    else
        ZQ_CHECK(ZQDialogQt::open_dialog(container));
    return ZQErrC_ok;
}

int ZQWidgetContainerQt::set_page(const std::string& title, ZQWidgetQt* page, bool hideBars)
{
    if (!page)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No page to show.");
    m_page = page;
    // Qt refuses a second layout on the same widget, so a container takes in one page only.
    QVBoxLayout* layout = new QVBoxLayout(m_ui->container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    connect(page, &ZQWidgetQt::widget_closed, this, &ZQWidgetContainerQt::container_closed);
    setWindowTitle(QString::fromStdString(title));
    if (!page->manual().empty())
        m_ui->buttonBox->set_help(this, page->manual(), page->help_text());
    if (hideBars) {
        m_ui->buttonBox->hide();
        m_ui->mButtonBox->hide();
    }
    return ZQErrC_ok;
}

int ZQWidgetContainerQt::save_changes(bool closing)
{
    if (m_page)
        ZQ_CHECK(m_page->save_changes(closing));
    return ZQErrC_ok;
}

int ZQWidgetContainerQt::discard_changes()
{
    if (m_page)
        ZQ_CHECK(m_page->discard_changes());
    return ZQErrC_ok;
}

int ZQWidgetContainerQt::do_update_display()
{
    if (!m_page || m_redrawing)
        return ZQErrC_ok;
    m_redrawing = true;
    const int status = static_cast<ZQAnimatedQt*>(m_page.data())->do_update_display();
    // Lowered ahead of the check, so a failing redraw cannot leave the flag raised and block later
    // ones.
    m_redrawing = false;
    ZQ_CHECK(status);
    return ZQErrC_ok;
}

bool ZQWidgetContainerQt::menus_enabled()
{
    return m_page && m_page->menus_enabled();
}

void ZQWidgetContainerQt::ok_pressed()
{
    if (!confirm_save())
        return;
    // A page that could not save stays open with what the user typed; closing
    // with ZQErrC_ok would report the failure as a success.
    const int status = save_changes(true);
    if (error_is_failure(status)) {
        error_show(status, ZQSevSerious);
        return;
    }
    close_dialog(ZQErrC_ok);
}

void ZQWidgetContainerQt::cancel_pressed()
{
    // A discard that fails seriously keeps the dialog open.
    if (error_show(discard_changes(), ZQSevSerious) < ZQSevSerious)
        close_dialog(ZQErrC_okCancel);
}

void ZQWidgetContainerQt::container_closed(int result)
{
    close_dialog(result);
}

} // namespace ZQTarvel
