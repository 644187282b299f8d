/*
 * Shows the targets in a list and lets the user add, edit, move and delete them. The buttons act
 * on the selected id and pass the work to the target editor, the calorie manager or the zuvor,
 * after which refresh rebuilds the list from the data. Deleting takes two steps, a question and
 * then delete_completed with the answer. Closing first starts a database load and goes on only if
 * that does not fail seriously.
 */
#include "LibZuvor/qt/cal/ZQDCalTargetListQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDate/qt/ZQCalendarMgrQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/qt/cal/ZQDCalTargetEditQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"
#include "ui_ZQDCalTargetListQt.h"

#include <QApplication>
#include <QProgressDialog>

namespace ZQTarvel {

namespace {

// delete_completed compares the answer with this whole string, so the question and the test must
// go on sharing the constant.
const char* const YesSpec = "Yes#Default#Shortcut:y";
const char* const NoSpec = "No#Escape#Shortcut:n";
const char* const TickPicture = ":/LibGui/images/16/Tick.png";

std::string bound_text(double value, int units)
{
    // A bound below 0 is no bound and leaves its cell empty.
    return ZQUnits::units_format_value(value, units, 0, ZQUnitText::BlankNegative);
}

} // namespace

const char* const ZQDCalTargetListQt::DeleteOperation = "Delete Target";
const char* const ZQDCalTargetListQt::MoveOperation = "Move Target";
const char* const ZQDCalTargetListQt::LoadingText = "Loading Database...";

ZQDCalTargetListQt::ZQDCalTargetListQt(ZQZuvor* zuvor, QWidget* parent)
    : ZQDialogQt(parent), m_ui(new Ui::ZQDCalTargetListQt), m_zuvor(zuvor)
{
    m_ui->setupUi(this);
    m_ui->mButtonBox->hide();
    m_ui->targetList->m_colSpec.set_mode(1);
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    bar->set_alternate_box(m_ui->mButtonBox);
    // Each button goes in front of the ones before it: right to left.
    bar->add_close_button(this, &ZQDCalTargetListQt::close_pressed, "Close this dialog.", true);
    bar->add_button(":/LibGui/images/32/Down.png", "Move the target down.", ZQButton::AtStart | ZQButton::Separate,
                    this, &ZQDCalTargetListQt::down_pressed);
    bar->add_button(":/LibGui/images/32/Up.png", "Move the target up.", ZQButton::AtStart, this,
                    &ZQDCalTargetListQt::up_pressed);
    bar->add_button(":/LibGui/images/32/Delete.png", "Delete this target", ZQButton::AtStart | ZQButton::Separate, this,
                    &ZQDCalTargetListQt::delete_pressed, "Del");
    bar->add_button(":/LibGui/images/32/Edit.png", "Edit this target", ZQButton::AtStart, this,
                    &ZQDCalTargetListQt::edit_pressed, "Ctrl+E");
    bar->add_button(":/LibGui/images/32/Add.png", "Add a new target.", ZQButton::AtStart, this,
                    &ZQDCalTargetListQt::add_pressed, "Ctrl+I");
    bar->set_help(this, "cal_targetlist.html", "This lets you add and edit targets.");
    // The reject signal takes the same way as the close button, so the load in close_pressed is
    // started then too.
    connect(this, &ZQDialogQt::reject_dialog, this, &ZQDCalTargetListQt::close_pressed);
    connect(m_ui->targetList, &ZQTreeWidgetQt::idActivated, this, &ZQDCalTargetListQt::id_activated);
}

ZQDCalTargetListQt::~ZQDCalTargetListQt() {}

std::ostream& ZQDCalTargetListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("TargetListQt", stream, indent);
    ZQDialogQt::dump(d.section("Base Class"), d.indent() + 1);
    return stream;
}

int ZQDCalTargetListQt::open_dialog(ZQZuvor* zuvor, QWidget* parent)
{
    // The other methods use m_zuvor without a test, so null has to be turned away before a dialog
    // is made.
    if (!zuvor)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "No zuvor for the targets.");
    ZQDCalTargetListQt* dialog = new ZQDCalTargetListQt(zuvor, parent);
    dialog->m_ui->targetList->setFocus();
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

int ZQDCalTargetListQt::do_update_display()
{
    ZQTreeWidgetQt* list = m_ui->targetList;
    ZQ_CHECK(list->begin_refill());
    ZQPtrArray<ZQDCalTarget> sorted;
    m_zuvor->cal_mgr().sorted_targets(sorted);
    for (int i = 0; i < sorted.count(); ++i) {
        const ZQDCalTarget* t = sorted.get(i);
        if (!t)
            continue;
        // The values after the id go in column order. Bounds are written in the target's own
        // units, so equal numbers in two rows need not be equal amounts. The fourth value is the
        // path of the tick picture for a calculated target and empty for a typed one.
        list->add_item(t->make_id(-1), t->name(), bound_text(t->minimum(), t->units()),
                       bound_text(t->maximum(), t->units()), t->calculated() ? TickPicture : std::string(),
                       t->period_text());
    }
    ZQ_CHECK(list->end_refill());
    return ZQErrC_ok;
}

int ZQDCalTargetListQt::selected_id() const
{
    // Callers take a negative id as no selection.
    return m_ui->targetList->m_selected.first_id();
}

void ZQDCalTargetListQt::refresh()
{
    zq_show_failure([this] { return do_update_display(); }, ZQ_HERE);
}

void ZQDCalTargetListQt::edit(int id)
{
    // A negative id must not get through to open_dialog, which would add a new target for it.
    // Without a selection the list is just refreshed.
    if (id >= 0 &&
        zq_show_failure([&] { return ZQDCalTargetEditQt::open_dialog(m_zuvor, id, this); }, ZQ_HERE) >= ZQSevSerious)
        return;
    refresh();
}

void ZQDCalTargetListQt::add_pressed()
{
    // The -1 makes the editor add a target first. This cannot go through edit(), which stops
    // negative ids.
    if (zq_show_failure([this] { return ZQDCalTargetEditQt::open_dialog(m_zuvor, -1, this); }, ZQ_HERE) >= ZQSevSerious)
        return;
    refresh();
}

void ZQDCalTargetListQt::edit_pressed() { edit(selected_id()); }

void ZQDCalTargetListQt::id_activated(ZQId id) { edit(id.m_id); }

void ZQDCalTargetListQt::move(bool up)
{
    const int id = selected_id();
    if (id >= 0 && zq_show_failure(
                       [&] {
                           // A failed move returns here, before the session is written, so nothing
                           // is committed for it. Without a selection neither step runs and only
                           // the refresh follows.
                           ZQ_CHECK(m_zuvor->cal_mgr().move_target(id, up));
                           return m_zuvor->write_session(MoveOperation);
                       },
                       ZQ_HERE) >= ZQSevSerious)
        return;
    refresh();
}

void ZQDCalTargetListQt::up_pressed() { move(true); }

void ZQDCalTargetListQt::down_pressed() { move(false); }

void ZQDCalTargetListQt::delete_pressed()
{
    const ZQDCalTarget* target = m_zuvor->cal_mgr().find_target(selected_id());
    if (!target)
        return;
    // This only asks; the deletion waits for delete_completed. The id is handed over, not the
    // pointer, because the target may be gone by the time the answer comes.
    ZQMessageBoxQt::show_question_box(ZQId(target->id(), -1, -1), this, &ZQDCalTargetListQt::delete_completed,
                                      DeleteOperation, "Are you sure you want to delete " + target->name() + "?",
                                      std::string(), YesSpec, NoSpec, std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

// The tests run from left to right: any answer but Yes stops at the first and a vanished target at
// the second, and both go on to the refresh. Only a serious failure to delete returns without one.
void ZQDCalTargetListQt::delete_completed(std::string option, ZQId id)
{
    // Gone already (deleted elsewhere meanwhile): nothing to delete again.
    if (option == YesSpec && m_zuvor->cal_mgr().find_target(id.m_id) &&
        zq_show_failure([&] { return m_zuvor->delete_object(id.m_id, DeleteOperation); }, ZQ_HERE) >= ZQSevSerious)
        return;
    refresh();
}

void ZQDCalTargetListQt::close_pressed()
{
    if (m_closing)
        return;
    int severity = ZQSevOutcome;
    {
        // The block around this destroys the progress dialog before close_dialog is called. The
        // null QString leaves out the cancel button, and a value of 0 in the range 0 to 1 keeps
        // the dialog from counting as finished.
        QProgressDialog progress(QString::fromLatin1(LoadingText), QString(), 0, 1, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.setValue(0);
        progress.show();
        // Control does not return to the event loop before start_load is called, so waiting events
        // are handled here to give the dialog a chance to paint.
        QApplication::processEvents();
        severity = zq_show_failure(
            [this] {
                const std::string path = ZQParam::instance()->get_system("ExtDB", std::string());
                return ZQNuttab::instance()->start_load(*m_zuvor, path);
            },
            ZQ_HERE);
    }
    // After a serious failure the list stays open, and closing can be tried again.
    if (severity >= ZQSevSerious)
        return;
    close_dialog(ZQErrC_ok);
}

} // namespace ZQTarvel
