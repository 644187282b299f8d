/*
 * Keeps the ids that were cut or copied, and deletes objects when a cut is to take effect at once.
 * cut first lets refusal check the whole list, then either marks the ids or passes them to
 * delete_objects. A marked cut is held in both m_id and zq_cut_list(), a copy in m_id alone, and
 * has_cut looks only at the list.
 */
#include "LibDatabase/qt/ZQDBClipboardQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibCore/textstr/ZQText.h"

namespace ZQTarvel {

const char* const ZQDBClipboardQt::CutTitle = "Cut Object";
const char* const ZQDBClipboardQt::DeleteOperation = "Delete Objects";

namespace {
const char* const NothingSelected = "You must select and entry to remove.";

// Deleted objects stay in memory for a while; here they are gone.
bool is_live(const ZQDatabase& db, int id)
{
    const ZQDBObject* object = db.find_object(id);
    return object && object->state() != 'D';
}
} // namespace

ZQDBClipboardQt::ZQDBClipboardQt(ZQDatabase* database) : ZQDBClipboard(database) {}

ZQDBClipboardQt::~ZQDBClipboardQt() {}

std::ostream& ZQDBClipboardQt::dump(std::ostream& stream, int indent) const
{
    ZQDump o("ZQDBClipboardQt", stream, indent);
    ZQDBClipboard::dump(o.section("Base Class"), indent + 1);
    return stream;
}

// m_wereCopied keeps its value here; cut resets it itself before calling.
int ZQDBClipboardQt::clear()
{
    zq_cut_list().clear();
    m_id.clear();
    return ZQErrC_ok;
}

int ZQDBClipboardQt::copy(const ZQIdList& ids)
{
    m_wereCopied = true;
    // Taken before the cut list is emptied, so that the ids are still there if the caller passed
    // that very list.
    m_id = ids;
    zq_cut_list().clear();
    return ZQErrC_ok;
}

bool ZQDBClipboardQt::has_cut() const
{
    return zq_cut_list().size() > 0;
}

std::string ZQDBClipboardQt::refusal(const ZQIdList& ids) const
{
    if (ids.size() == 0 || !m_database)
        return NothingSelected;
    // The first id that fails decides the message, before anything is deleted. If 9 is required in
    // the list 7, 9, the answer names object 9 and 7 stays too.
    for (int id : ids.ids()) {
        if (!is_live(*m_database, id))
            return NothingSelected;
        if (m_database->is_required_child(id, false)) {
            if (ids.size() == 1)
                return "That object is mandatory and cannot be removed.";
            return text_format("Object %d is mandatory and cannot be removed.", id);
        }
    }
    return std::string();
}

// Needs a database: refusal, which cut runs first, turns a null one away.
int ZQDBClipboardQt::delete_objects(const ZQIdList& ids, const std::string& label)
{
    // A child listed after its parent went with the parent.
    for (int id : ids.ids())
        if (is_live(*m_database, id))
            ZQ_CHECK(m_database->delete_object(id, std::string()));
    // Written once after the loop, so the deletions share one label.
    ZQ_CHECK(m_database->write_session(label));
    return ZQErrC_ok;
}

int ZQDBClipboardQt::cut(const ZQIdList& ids, bool removeNow, const std::string& label)
{
    const std::string refused = refusal(ids);
    if (!refused.empty()) {
        ZQMessageBoxQt::show_message(CutTitle, refused, nullptr);
        // A refusal returns the same status as a finished cut; the caller cannot tell them apart
        // by it.
        return ZQErrC_ok;
    }
    if (removeNow) {
        ZQ_CHECK(delete_objects(ids, label));
        // Deleted objects cannot be pasted: nothing stays marked as cut.
        m_wereCopied = false;
        return clear();
    }
    m_id = ids;
    zq_cut_list() = ids;
    m_wereCopied = false;
    return ZQErrC_ok;
}

} // namespace ZQTarvel
