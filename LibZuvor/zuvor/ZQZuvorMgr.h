#pragma once
// Base of the zuvor's module managers: one operation per stage that the zuvor
// database passes on to its modules. The base takes part in none of them.
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <memory>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDBObject;
class ZQDatabase;
class ZQNotifyItem;
class ZQZuvor;

class ZQZuvorMgr
{
public:
    // The zuvor creates and deletes its managers; a manager never outlives it.
    explicit ZQZuvorMgr(ZQZuvor& zuvor) : m_zuvor(&zuvor) {}
    ZQZuvorMgr(const ZQZuvorMgr&) = delete;
    ZQZuvorMgr& operator=(const ZQZuvorMgr&) = delete;
    virtual ~ZQZuvorMgr() {}

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // After a load, once objects are linked and defaults made: mend the module's objects.
    virtual int repair();
    // The database's refresh pass at that level.
    virtual int refresh(int level);
    // After the database linked its objects to their parents.
    virtual int after_link();
    // After a file was read, while the header still holds the version it was written with.
    virtual int upgrade_step();
    // Given the defaults level of the file, answers the level the module's defaults reached.
    virtual int init_defaults(int level);
    // The module's reminders; the caller owns the list and its items.
    virtual ZQPtrArray<ZQNotifyItem>* reminders();
    // Whether the module holds anything the user entered.
    virtual bool has_data() const;
    // An object's id changed: update every id the module keeps.
    virtual void remap_id(int oldId, int newId);
    // Take the module's settings from another zuvor.
    virtual int copy_settings(const ZQZuvor& other);
    // After the data was replaced or merged from a linked copy and written again.
    virtual int rebuild();

    ZQZuvor& zuvor() const { return *m_zuvor; }

protected:
    // The database that holds the object; the zuvor's own object is its database.
    static ZQDatabase* database_of(ZQDBObject* object);

    // Adds a new default T under the parent with tag as both its container
    // and member tag and the object spec of that name (else "Default"). On success
    // the database owns it and out points to it. On a failure out is null;
    // an object the database did not take is handed back in refused (when
    // given), the caller's, and deleted otherwise.
    template <class T>
    [[nodiscard]] static int create_object(ZQDBObject* parent, const char* tag, const char* specName, T*& out,
                                           std::unique_ptr<T>* refused)
    {
        out = nullptr;
        T* made = new T;
        std::unique_ptr<ZQDBObject> holder(made);
        if (error_is_failure(add_new_object(parent, holder, tag, specName))) {
            if (holder && refused)
                refused->reset(static_cast<T*>(holder.release()));
            return error_add_context(ZQ_HERE);
        }
        out = made;
        return ZQErrC_ok;
    }

    ZQZuvor* const m_zuvor;

private:
    [[nodiscard]] static int add_new_object(ZQDBObject* parent, std::unique_ptr<ZQDBObject>& object, const char* tag,
                                            const char* specName);
};

} // namespace ZQTarvel
