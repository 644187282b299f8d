/*
 * Shows typed settings and further pages in tabs and saves them on Ok. add_setting and add_tab
 * collect the content, do_update_display builds the form items from it, and form_modified writes
 * each edit back into its setting as text. ok_pressed then stores the settings and has the tabs
 * apply theirs. Settings and tabs therefore have to be added before the dialog is opened with
 * open_settings.
 */
#include "LibGui/qt/ZQSettingsQt.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/help/ZQHelp.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQFormItemQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQIconQt.h"
#include "LibGui/qt/ZQNotifySettingsQt.h"
#include "LibGui/qt/ZQSettingsFormQt.h"
#include "ui_ZQSettingsQt.h"

#include <QIcon>
#include <QTabWidget>

namespace ZQTarvel {

namespace {

QString settings_qs(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The ".png" may stand anywhere after the colon: ":/a/b.png" is a picture, "a.png" and ":/a/b" are
// plain text.
bool is_picture_label(const std::string& label)
{
    return !label.empty() && label[0] == ':' && label.find(".png") != std::string::npos;
}

// Shows a failure; answers whether it was serious enough to stop Ok.
bool stops_saving(int status, const std::string& location)
{
    if (!error_is_failure(status))
        return false;
    // A milder failure is shown too but lets the saving go on.
    return error_show(error_add_context(location), ZQSevSerious) >= ZQSevSerious;
}

// A thrown report counts as its status.
template <class F>
[[nodiscard]] int caught_status(F&& step)
{
    // A step may fail by its return value or by a throw; both reach stops_saving as a status, so
    // the Ok slot handles them alike.
    try {
        return step();
    } catch (const ZQErrDetails&) {
        return error_current_code();
    }
}

} // namespace

ZQSettingsQt::ZQSettingsQt(QWidget* parent) : ZQDialogQt(parent), m_ui(new Ui::ZQSettingsQt)
{
    m_ui->setupUi(this);
    init();
}

ZQSettingsQt::~ZQSettingsQt() {}

void ZQSettingsQt::init()
{
    m_help.clear();
    connect(m_ui->form, SIGNAL(value_changed(const QString&, const QString&)), this,
            SLOT(form_modified(const QString&, const QString&)));
    // Pickers of the form's fields open over the dialog.
    m_ui->form->set_owner(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    // The leading 1 is what Qt's SLOT() puts before a slot's name.
    m_ui->buttonBox->add_ok_cancel("1ok_pressed( )", "1cancel_pressed( )", this);
    const std::string& logo = ZQApplication::instance()->logo();
    if (!logo.empty())
        m_ui->tabWidget->setTabIcon(0, QIcon(settings_qs(logo)));
}

std::ostream& ZQSettingsQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSettingsQt", stream, indent);
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        d.section("m_form", static_cast<int>(i));
        m_tabs[i]->dump(d.stream(), d.indent() + 1);
    }
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

QTabWidget* ZQSettingsQt::tab_widget() const
{
    return m_ui->tabWidget;
}

ZQFormQt* ZQSettingsQt::form() const
{
    return m_ui->form;
}

ZQButtonBoxQt* ZQSettingsQt::button_box() const
{
    return m_ui->buttonBox;
}

// The stored value is read once, here; a later change in the parameter store does not reach the
// dialog.
void ZQSettingsQt::add_setting(const std::string& key, const std::string& label, int type)
{
    m_settings.add(new ZQSettingsEntry(key, label, ZQParam::instance()->get_system(key, std::string()), type));
}

int ZQSettingsQt::add_tab(ZQSettingsFormQt* tab, const std::string& label)
{
    if (!tab)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    m_tabs.push_back(tab);
    if (is_picture_label(label))
        m_ui->tabWidget->addTab(tab, ZQIconQt::icon(label), QString());
    else
        m_ui->tabWidget->addTab(tab, settings_qs(label));
    return ZQErrC_ok;
}

int ZQSettingsQt::add_notify_tab(ZQNotifyList* list)
{
    ZQ_TRY
    {
        ZQNotifySettingsQt* tab = new ZQNotifySettingsQt(this);
        int status = tab->set_notify_list(list);
        if (!error_is_failure(status))
            status = add_tab(tab, ":/LibGui/images/32/Warning.png");
        if (error_is_failure(status)) {
            // The tab is a child of the dialog, so without this a failed one would live on until
            // the dialog goes.
            delete tab;
            return error_add_context(ZQ_HERE);
        }
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQSettingsQt::set_help(const std::string& page)
{
    m_help = page;
    m_ui->buttonBox->set_help(this, page, "This dialog lets you edit the settings for the application.");
    return ZQErrC_ok;
}

int ZQSettingsQt::open_settings(int columns)
{
    m_ui->form->set_columns(columns);
    ZQ_TRY
    {
        const int status = open_dialog(this);
        if (error_is_failure(status))
            return error_add_context(ZQ_HERE);
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

int ZQSettingsQt::do_update_display()
{
    // The items are built only when their number differs from that of the settings, so a plain
    // refresh leaves the fields as the user has them. A rebuild starts from m_value, which
    // form_modified keeps current, so edits survive it too.
    if (m_ui->form->count() != m_settings.count()) {
        m_ui->form->clear();
        for (const ZQSettingsEntry* entry : m_settings)
            if (ZQFormItemQt* item = entry->make_item())
                ZQ_CHECK(m_ui->form->add_item(item, -1));
    }
    ZQ_CHECK(m_ui->form->layout_items());
    if (m_settings.empty()) {
        // Without typed settings the first page would be empty. Once it is removed indexOf gives
        // -1 and later refreshes skip this.
        const int page = m_ui->tabWidget->indexOf(m_ui->settingsTab);
        if (page >= 0)
            m_ui->tabWidget->removeTab(page);
    }
    for (ZQSettingsFormQt* tab : m_tabs)
        ZQ_CHECK(tab->do_update_display());
    return ZQErrC_ok;
}

void ZQSettingsQt::form_modified(const QString& tag, const QString& value)
{
    // The form reports an item by its label, the only link back to the setting: two settings with
    // one label would both take the value.
    const std::string label = tag.toStdString();
    for (ZQSettingsEntry* entry : m_settings)
        if (entry->m_label == label)
            entry->m_value = value.toStdString();
}

void ZQSettingsQt::ok_pressed()
{
    ZQParam* store = ZQParam::instance();
    // Saving stops at the first serious failure and leaves the dialog open; settings written
    // before it stay written.
    for (const ZQSettingsEntry* entry : m_settings) {
        const int status = caught_status([&] { return store->set_system(entry->m_key, entry->stored_value()); });
        if (stops_saving(status, ZQ_HERE))
            return;
    }
    // The tabs come after the typed settings, so none is applied when one of those failed
    // seriously.
    for (ZQSettingsFormQt* tab : m_tabs) {
        const int status = caught_status([tab] { return tab->apply_settings(); });
        if (stops_saving(status, ZQ_HERE))
            return;
    }
    setFixedSize(size());
    close_dialog(1);
}

// The typed edits live only in m_settings, so closing without saving is enough to drop them.
void ZQSettingsQt::cancel_pressed()
{
    setFixedSize(size());
    close_dialog(0);
}

void ZQSettingsQt::help_pressed()
{
    if (m_help.empty())
        return;
    const int status = ZQHelp::instance()->show_help(m_help, this);
    if (error_is_failure(status))
        error_show(error_add_context(ZQ_HERE), ZQSevSerious);
}

} // namespace ZQTarvel
