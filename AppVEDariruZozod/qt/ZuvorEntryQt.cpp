#include "qt/ZuvorEntryQt.h"

#include "log/ZQDump.h"
#include "log/ZQErrCodes.h"
#include "log/ZQErrDetails.h"
#include "zuvor/Zuvor.h"
#include "zuvor/ZuvorEntry.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

namespace {
// Editors open now, so that one entry never has two.
std::vector<ZuvorEntryQt*>& open_editors()
{
    static std::vector<ZuvorEntryQt*> editors;
    return editors;
}
} // namespace

ZuvorEntryQt::ZuvorEntryQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, int id, bool isNew,
                           QWidget* parent)
    : ZQDialogQt(parent), m_db(db), m_qtData(qtData), m_display(display), m_id(id), m_isNew(isNew)
{
    setObjectName("ZuvorEntryQt");
    open_editors().push_back(this);
    connect(this, &ZQDialogQt::accept_dialog, this, [this] { close_dialog(ZQErrC_ok); });
    connect(this, &ZQDialogQt::reject_dialog, this, [this] { close_dialog(ZQErrC_okCancel); });
}

ZuvorEntryQt::~ZuvorEntryQt()
{
    auto& editors = open_editors();
    editors.erase(std::remove(editors.begin(), editors.end(), this), editors.end());
}

std::ostream& ZuvorEntryQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZuvorEntryQt", stream, indent);
    d.add_value("m_id", m_id);
    d.add("m_isNew", m_isNew ? "true" : "false");
    d.section("Base Class");
    ZQDialogQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

ZuvorEntryQt* ZuvorEntryQt::find_editor(int id)
{
    for (ZuvorEntryQt* editor : open_editors())
        if (editor->m_id == id)
            return editor;
    return nullptr;
}

int ZuvorEntryQt::edit_entry(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, int id, int subItem,
                             bool isNew, ZQSlotQt slot, QWidget* parent)
{
    (void)subItem;
    if (!db || !db->find_entry(id))
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Could not find entry %d", id);
    if (find_editor(id))
        return ZQErrC_okCancel;
    ZuvorEntryQt* dialog = new ZuvorEntryQt(db, qtData, display, id, isNew, parent);
    const int status = slot.connect(dialog, SIGNAL(finished_closing(int)));
    if (error_is_failure(status)) {
        delete dialog;
        return error_add_context(ZQ_HERE);
    }
    ZQ_CHECK(ZQDialogQt::open_dialog(dialog));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
