// The entry editor's operations on the entry as a stored object: another
// object spec, another entry merged in, the variables its spec no longer
// defines removed, and a copy of it opened in an editor of its own.
#include "AppVEDariruZozod/qt/ZuvorEntryQt.h"

#include "LibDatabase/db/ZQDBChecker.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibObject/object/ZQId.h"
#include "AppVEDariruZozod/qt/ItemSearchQt.h"
#include "LibGui/qt/ZQFormQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibDatabase/qt/ZQScriptListQt.h"
#include "LibGui/qt/ZQSelectBoxQt.h"
#include "ui_ZuvorEntryQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ZQTarvel {

namespace {

// A step's failure, thrown or returned, in the error dialog; its severity.
int show_step(const std::function<int()>& step)
{
    int status = ZQErrC_ok;
    try {
        status = step();
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    return error_show(status, ZQSevSerious);
}

} // namespace

// Change spec.

void ZuvorEntryQt::on_changeButton_clicked()
{
    ZuvorEntry* e = entry();
    const ZQObjectSpec* governing = e ? m_db->effective_spec(e) : nullptr;
    if (!governing)
        return;
    std::vector<std::string> names = m_db->specs_based_on(governing, ZQFlags<ZQSpecsBased>());
    // Byte order: capitals first.
    std::sort(names.begin(), names.end());
    if (names.size() < 2) {
        ZQMessageBoxQt::show_message("Change Spec", "Cannot change spec - Only one choice.", this);
        return;
    }
    show_step([&] {
        return ZQSelectBoxQt::select_from_list(this, &ZuvorEntryQt::spec_selected, "Spec", "Select the new spec",
                                               names, false, this);
    });
}

void ZuvorEntryQt::spec_selected(const std::string& spec)
{
    ZuvorEntry* e = entry();
    const ZQObjectSpec* chosen = spec.empty() ? nullptr : m_db->find_spec_by_name(spec);
    if (!e || !chosen)
        return;
    const int specId = chosen->id();
    if (show_step([&] { return m_db->apply_spec(e, specId, true); }) >= 2)
        return;
    if (show_step([&] { return m_db->recalculate_variables(-1, true); }) >= 2)
        return;
    m_modified = true;
    // The script list looked the old spec's scripts up.
    show_step([&] { return ui->scriptForm->set_object(m_db, e); });
    show_step([&] { return setup_tabs(); });
}

// Merge.

void ZuvorEntryQt::merge_pressed()
{
    ZuvorEntry* e = entry();
    if (!e)
        return;
    // Neither the entry nor the entries above it can be merged into it.
    std::vector<int> refused{m_id};
    for (const ZuvorEntry* up = m_db->find_entry(e->parent_id()); up; up = m_db->find_entry(up->parent_id()))
        refused.push_back(up->id());
    show_step([&] {
        return ItemSearchQt::open_dialog(m_db, m_qtData, m_display, refused, ZQSlotQt(this, "1merge_selected( int )"),
                                         this);
    });
}

void ZuvorEntryQt::merge_selected(int id)
{
    if (id >= 0 && !m_closing)
        show_step([&] { return merge_in(id); });
    show_step([&] { return do_update_display(); });
}

int ZuvorEntryQt::merge_in(int pickedId)
{
    if (error_is_failure(m_db->merge_objects(m_id, pickedId)))
        return error_add_context(ZQ_HERE);
    // The picked entry is deleted for good: what the edited entry took of it
    // went out with that deletion and is where a Cancel now returns to.
    ZuvorEntry* e = entry();
    if (!e)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", m_id);
    if (error_is_failure(e->commit_edit()) || error_is_failure(e->begin_edit(-1, false)))
        return error_add_context(ZQ_HERE);
    m_dependantsBackup.clear();
    return ZQErrC_ok;
}

// Redundant variables.

void ZuvorEntryQt::on_removeButton_clicked()
{
    ZQMessageBoxQt::ask_question(this, &ZuvorEntryQt::confirm_remove_variables, "Remove Variables",
                                 "Are you sure you want to remove these variables.", YesOption, NoOption, this);
}

void ZuvorEntryQt::confirm_remove_variables(std::string option, ZQId)
{
    if (m_closing)
        return;
    if (option == YesOption)
        show_step([&] { return remove_redundant(); });
    show_step([&] { return do_update_display(); });
}

int ZuvorEntryQt::remove_redundant()
{
    ZuvorEntry* e = entry();
    if (!e)
        return ZQErrC_ok;
    ZQDBChecker& checker = m_db->checker();
    if (error_is_failure(checker.remove_extra_variables(m_id)))
        return error_add_context(ZQ_HERE);
    e->mark_modified(ZQ_HERE, true);
    // Its list of problems must not name the variables that went.
    checker.reset_timing();
    if (error_is_failure(checker.run(0, true)))
        return error_add_context(ZQ_HERE);
    // The redraw builds the baseline fields afresh, without the removed ones.
    ui->baselineForm->clear();
    m_modified = true;
    return ZQErrC_ok;
}

// Clone.

int ZuvorEntryQt::add_clone(int& copyId)
{
    copyId = -1;
    ZuvorEntry* e = entry();
    if (!e)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", m_id);
    std::unique_ptr<ZQDBObject> copy;
    if (error_is_failure(m_db->extract_tree(m_id, copy)))
        return error_add_context(ZQ_HERE);
    if (!copy)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not extract child object.");
    ZQDBObject* parent = m_db->find_object(e->parent_id());
    ZQDBObject* added = copy.get();
    // No operation: the copy's own editor commits it or takes it away.
    if (error_is_failure(
            m_db->add_object(copy, parent, e->container_tag(), e->member_tag(), e->spec_id(), std::string(), -1)))
        return error_add_context(ZQ_HERE);
    copyId = added->id();
    return ZQErrC_ok;
}

void ZuvorEntryQt::clone_pressed()
{
    if (m_closing)
        return;
    int copyId = -1;
    if (show_step([&] { return add_clone(copyId); }) >= 2 || copyId < 0)
        return;
    show_step([&] { return edit_entry(m_db, m_qtData, m_display, copyId, -1, true, ZQSlotQt(), this); });
    show_step([&] { return do_update_display(); });
}

} // namespace ZQTarvel
