/*
 * Lists the scripts of a database object and of its spec in two trees, and hands adding, editing
 * and viewing to the script editor. The host sets the object with set_object and then calls
 * do_update_display, which fills the trees with each script's position as the row id. Buttons and
 * row activations use that position to reach the script again, so the rows must be filled anew
 * after a change. Editing and deleting therefore both end in refill_after, which shows the status
 * and refills unless the error was too severe.
 */
#include "LibDatabase/qt/ZQScriptListQt.h"

#include "LibDatabase/db/ZQDBObject.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQScriptEditQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include "ui_ZQScriptListQt.h"

namespace ZQTarvel {

const char* const ZQScriptListQt::YesAnswer = "Yes#Default#Shortcut:y";
const char* const ZQScriptListQt::NoAnswer = "No#Escape#Shortcut:n";

namespace {

// One row per script, keyed by its position.
void fill(ZQTreeWidgetQt& list, const ZQDBObject& owner)
{
    list.begin_refill();
    const int count = owner.script_count();
    for (int i = 0; i < count; ++i)
        if (const ZQDBScript* script = owner.script_at(i))
            list.add_item(ZQId(i, -1, -1), script->m_name, script->m_shortcut);
    error_show(list.end_refill(), ZQSevSerious);
}

} // namespace

ZQScriptListQt::ZQScriptListQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::ZQScriptListQt)
{
    // setupUi also connects slots by their names, such as on_addScriptButton_pressed to the widget
    // addScriptButton. No other connection is made for the three buttons here, so renaming a slot
    // or its widget leaves the button without effect.
    m_ui->setupUi(this);
    for (ZQTreeWidgetQt* list : {m_ui->userScriptList, m_ui->specScriptList}) {
        list->m_colSpec.set_mode(1);
        // The keys move the selection that edit and delete act on.
        list->set_arrow_selects(true);
    }
    connect(m_ui->userScriptList, &ZQTreeWidgetQt::idActivated, this,
            [this](ZQId id) { user_id_activated(id.m_id); });
    connect(m_ui->specScriptList, &ZQTreeWidgetQt::idActivated, this,
            [this](ZQId id) { spec_id_activated(id.m_id); });
}

ZQScriptListQt::~ZQScriptListQt() {}

std::ostream& ZQScriptListQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQScriptListQt", stream, indent);
    return stream;
}

int ZQScriptListQt::set_object(ZQDatabase* database, ZQDBObject* object)
{
    m_database = database;
    m_object = object;
    // Without both a database and an object there is no spec, and do_update_display then leaves
    // the spec tree untouched.
    m_spec = database && object ? database->find_spec(object->spec_id()) : nullptr;
    return ZQErrC_ok;
}

bool ZQScriptListQt::needs_update()
{
    return true;
}

int ZQScriptListQt::update_data(bool)
{
    return ZQErrC_ok;
}

int ZQScriptListQt::update_display(bool)
{
    return ZQErrC_ok;
}

int ZQScriptListQt::update_level3(bool)
{
    return ZQErrC_ok;
}

int ZQScriptListQt::do_update_data()
{
    return ZQErrC_ok;
}

int ZQScriptListQt::do_update_level3()
{
    return ZQErrC_ok;
}

void ZQScriptListQt::trigger_update() {}

int ZQScriptListQt::do_update_display()
{
    if (m_object)
        fill(*m_ui->userScriptList, *m_object);
    if (m_spec)
        fill(*m_ui->specScriptList, *m_spec);
    return ZQErrC_ok;
}

int ZQScriptListQt::selected_index() const
{
    // With three scripts the positions 0 to 2 pass, while a 3 kept from a longer list gives -1.
    // m_object is used unchecked, so callers must test it first.
    const int index = m_ui->userScriptList->m_selected.first_id();
    return index >= 0 && index < m_object->script_count() ? index : -1;
}

void ZQScriptListQt::refill_after(int status)
{
    // Severities up to ZQSevUser still refill the trees; anything worse leaves the rows as they
    // are.
    if (error_show(status, ZQSevSerious) <= ZQSevUser)
        error_show(zq_guarded([this] { return do_update_display(); }), ZQSevSerious);
}

void ZQScriptListQt::open_editor(int index, bool user)
{
    const int status =
        zq_guarded([&] { return ZQScriptEditQt::open_dialog(m_database, m_object, index, user, parentWidget()); });
    refill_after(status);
}

void ZQScriptListQt::on_addScriptButton_pressed()
{
    if (m_database && m_object)
        open_editor(-1, true);
}

void ZQScriptListQt::on_editScriptButton_pressed()
{
    if (!m_database || !m_object)
        return;
    const int index = selected_index();
    if (index >= 0)
        open_editor(index, true);
}

void ZQScriptListQt::on_deleteScriptButton_pressed()
{
    if (!m_database || !m_object)
        return;
    const int index = selected_index();
    if (index < 0)
        return;
    // The position travels through the question as an id and comes back to delete_confirmed, so a
    // selection that moves meanwhile does not change which position is removed.
    ZQMessageBoxQt::show_question_box(ZQId(index, -1, -1), this, &ZQScriptListQt::delete_confirmed, "Delete Script",
                                      "Are you sure you want to delete this script.", std::string(), YesAnswer,
                                      NoAnswer, std::string(), std::string(),
                                      ZQMessageBoxQt::standard_icon(QStyle::SP_MessageBoxQuestion, this), this);
}

void ZQScriptListQt::delete_confirmed(string option, ZQId index)
{
    if (!m_database || !m_object || option != YesAnswer)
        return;
    // A position that went away meanwhile removes nothing and records nothing.
    if (index.m_id < 0 || index.m_id >= m_object->script_count())
        return;
    // Removal and recording share one guard and one status. The removal goes first because
    // record_change may commit the object as it stands at that moment.
    const int status = zq_guarded([&] {
        ZQ_CHECK(m_object->remove_script(index.m_id));
        return ZQScriptEditQt::record_change(*m_database, *m_object, ZQScriptEditQt::DeleteOperation);
    });
    refill_after(status);
}

void ZQScriptListQt::user_id_activated(int id)
{
    if (m_database && m_object)
        open_editor(id, true);
}

void ZQScriptListQt::spec_id_activated(int id)
{
    if (m_database && m_object)
        open_editor(id, false);
}

} // namespace ZQTarvel
