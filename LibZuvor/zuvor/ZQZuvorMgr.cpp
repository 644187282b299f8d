/*
 * Supplies the neutral answers a module manager gives for stages it does not override, and the
 * shared route by which managers add objects to the database. create_object in the header calls
 * add_new_object, which finds the parent's database through database_of.
 */
#include "LibZuvor/zuvor/ZQZuvorMgr.h"

#include "LibGui/base/ZQNotifyItem.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

std::ostream& ZQZuvorMgr::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQZuvorMgr", stream, indent);
    return stream;
}

int ZQZuvorMgr::repair() { return ZQErrC_ok; }
int ZQZuvorMgr::refresh(int) { return ZQErrC_ok; }
int ZQZuvorMgr::after_link() { return ZQErrC_ok; }
int ZQZuvorMgr::upgrade_step() { return ZQErrC_ok; }
// Handing the level back leaves the maximum that ZQZuvor::init_defaults computes unaffected.
int ZQZuvorMgr::init_defaults(int level) { return level; }

ZQPtrArray<ZQNotifyItem>* ZQZuvorMgr::reminders()
{
    // An empty list rather than null, and the caller must delete it.
    ZQPtrArray<ZQNotifyItem>* list = new ZQPtrArray<ZQNotifyItem>();
    (void)list->set_manage_deletion(true); // It cannot fail.
    return list;
}

bool ZQZuvorMgr::has_data() const { return false; }
void ZQZuvorMgr::remap_id(int, int) {}
int ZQZuvorMgr::copy_settings(const ZQZuvor&) { return ZQErrC_ok; }
int ZQZuvorMgr::rebuild() { return ZQErrC_ok; }

ZQDatabase* ZQZuvorMgr::database_of(ZQDBObject* object)
{
    if (!object)
        return nullptr;
    // The owning database is tried first; the object itself is the fallback, which covers a parent
    // that is the database. Null means neither applies.
    if (ZQDatabase* db = dynamic_cast<ZQDatabase*>(object->database()))
        return db;
    return dynamic_cast<ZQDatabase*>(object);
}

int ZQZuvorMgr::add_new_object(ZQDBObject* parent, std::unique_ptr<ZQDBObject>& object, const char* tag,
                               const char* specName)
{
    ZQDatabase* db = database_of(parent);
    if (!db)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The parent of the new object is not in a database.");
    // The holder is passed by reference: if it is still filled after a failure, create_object
    // hands the object back or deletes it.
    ZQ_CHECK(db->add_object(object, parent, tag, tag, db->spec_id_for_name(specName), std::string(), -1));
    return ZQErrC_ok;
}

} // namespace ZQTarvel
