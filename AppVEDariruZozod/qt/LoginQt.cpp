/*
 * Offers the zuvor's resources in a combo box and reports the chosen one's id as the dialog's
 * closing result. m_userId follows the combo while the dialog is open, and m_initialUserId keeps
 * the id it was opened with so that Cancel can give it back. Each combo item carries its resource
 * id as data, so sorting by name does not disturb which id a row stands for.
 */
#include "AppVEDariruZozod/qt/LoginQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "ui_LoginQt.h"
#include "AppVEDariruZozod/zuvor/Resource.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ZQTarvel {

LoginQt::LoginQt(Zuvor* db, int userId, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::LoginQt), m_db(db), m_userId(userId), m_initialUserId(userId)
{
    m_ui->setupUi(this);
    m_ui->buttonBox->set_alternate_box(m_ui->mButtonBox);
    m_ui->buttonBox->add_ok_cancel(this, &LoginQt::ok_pressed, this, &LoginQt::cancel_pressed);
    // Escape and the window's frame answer as Cancel does.
    connect(this, &ZQDialogQt::reject_dialog, this, &LoginQt::cancel_pressed);
}

LoginQt::~LoginQt() {}

int LoginQt::open_dialog(Zuvor* db, int userId, const ZQSlotQt& slot, QWidget* parent)
{
    // The slot is not called in this case, so the caller's current user stays as it was.
    if (!db || db->resource_count() <= 1)
        return ZQErrC_ok;
    LoginQt* dialog = new LoginQt(db, userId, parent);
    if (error_is_failure(slot.connect(dialog, "2finished_closing( int )"))) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    // The modal run answers the closing result, which here is a resource id
    // and no status: once the dialog has closed, opening went well.
    bool closed = false;
    connect(dialog, &ZQDialogQt::finished_closing, [&closed] { closed = true; });
    const int status = ZQDialogQt::open_dialog(dialog);
    if (closed || !error_is_failure(status))
        return ZQErrC_ok;
    return error_add_context(ZQ_HERE);
}

std::ostream& LoginQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("LoginQt", stream, indent);
    d.add_value("m_userId", m_userId);
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

QComboBox* LoginQt::resource_combo() const
{
    return m_ui->resourceCombo;
}

int LoginQt::do_update_display()
{
    const int count = m_db ? m_db->resource_count() : 0;
    // A negative id means no user yet: the first resource in the zuvor's order, not the sorted
    // one, is preselected. Cancel still answers the negative id, because m_initialUserId is not
    // changed here.
    if (m_userId < 0 && count > 0)
        m_userId = m_db->get_resource(0)->id();
    QComboBox* combo = m_ui->resourceCombo;
    // Without the blocker, clearing and filling the combo would call
    // on_resourceCombo_currentIndexChanged, and the first item added would overwrite m_userId
    // before findData looks for it.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (int i = 0; i < count; ++i) {
        const Resource* r = m_db->get_resource(i);
        if (r)
            combo->addItem(QString::fromStdString(r->user_name()), r->id());
    }
    const int current = combo->findData(m_userId);
    if (current >= 0)
        combo->setCurrentIndex(current);
    // The current item follows its resource through the sort.
    combo->model()->sort(0);
    return ZQErrC_ok;
}

void LoginQt::ok_pressed()
{
    close_dialog(m_userId);
}

void LoginQt::cancel_pressed()
{
    if (m_closing)
        return;
    close_dialog(m_initialUserId);
}

// Connected by its name, which follows Qt's on_object_signal pattern, so the name has to match the
// combo's object name. An index of -1 gives an invalid QVariant, and m_userId then keeps its
// value.
void LoginQt::on_resourceCombo_currentIndexChanged(int index)
{
    const QVariant id = m_ui->resourceCombo->itemData(index);
    if (id.isValid())
        m_userId = id.toInt();
}

} // namespace ZQTarvel
