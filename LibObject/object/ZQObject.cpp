/*
 * Ties an object to its registry class, its retained entries and its signal connections.
 * Registering a name and a create function gives the object an id, and clone and index_entry later
 * go through that id to the registry. Entries read from a block are kept in order and written out
 * in the same order. Connection data is made only when a connect first needs it, so a null pointer
 * means no connections. Copying duplicates entries and connection data instead of sharing their
 * pointers.
 */
#include "LibObject/object/ZQObject.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQConnectionData.h"
#include "LibObject/object/ZQObjectIndex.h"

#include <cstdint>
#include <memory>

namespace ZQTarvel {

int ZQErrC_ObjectFuncNotRegistered =
    error_register_code("ZQErrC_ObjectFuncNotRegistered", "The object creator function has not been registered.");
int ZQErrC_ObjectNotRegistered =
    error_register_code("ZQErrC_ObjectNotRegistered", "That object has not been registered in the object database.");
int ZQErrC_ObjectUnknown =
    error_register_code("ZQErrC_ObjectUnknown", "Could not find a reference to the supplied object name.");

ZQObject::ZQObject() {}

ZQObject::ZQObject(const ZQObject& other)
{
    // The member initialisers have already set the connection pointer to null and the id to -1, so
    // the delete inside assign has nothing to free here.
    assign(other);
}

ZQObject::~ZQObject()
{
    m_readEntries.clear();
    delete m_connectionData;
    m_connectionData = nullptr;
}

int ZQObject::serialise(std::istream*, std::ostream*, const std::string&, int)
{
    return ZQErrC_ok;
}

void ZQObject::assign(const ZQObject& other)
{
    // Without this return the clear below would empty the very list that is about to be copied,
    // and the connection data would be deleted before it is read.
    if (&other == this)
        return;
    m_classId = other.m_classId;
    m_readEntries.clear();
    // Null slots are skipped, so the copy can hold fewer entries than the source.
    for (ZQSerialisationEntry* e : other.m_readEntries) {
        if (e)
            m_readEntries.add(new ZQSerialisationEntry(*e));
    }
    // The old data goes first, then a copy is built with this object as its owner. Sharing the
    // pointer would make two destructors delete the same data.
    delete m_connectionData;
    m_connectionData = nullptr;
    if (other.m_connectionData)
        m_connectionData = new ZQConnectionData(*other.m_connectionData, this);
}

// Compares class id, entries in order and the address of the connection data. Members of derived
// classes are not looked at.
bool ZQObject::equals(const ZQObject& other) const
{
    if (m_classId != other.m_classId || m_readEntries.count() != other.m_readEntries.count())
        return false;
    for (int i = 0; i < m_readEntries.count(); ++i) {
        const ZQSerialisationEntry* a = m_readEntries.get(i);
        const ZQSerialisationEntry* b = other.m_readEntries.get(i);
        // Two null slots at the same index match; a null against an entry is a difference.
        if (!a || !b) {
            if (a != b)
                return false;
        } else if (!a->equals(*b)) {
            return false;
        }
    }
    return m_connectionData == other.m_connectionData;
}

namespace {
// The ids of the classes this thread built last, by create function: every
// constructor of every stored object asks, and the registry only grows, so
// an id once found for a name stays its id.
struct ClassIdCache {
    // The function and the name together are the key of the slot; the id is valid only for that
    // pair.
    ZQCreateFunction fn = nullptr;
    std::string name;
    int id = -1;
};
} // namespace

// Sets the id of this object, through the cache where possible. An empty name leaves the id as it
// was. When several constructors of a hierarchy call this, the last one to run sets the id that
// stays.
void ZQObject::register_class(const std::string& name, ZQCreateFunction fn)
{
    if (name.empty())
        return;
    static thread_local ClassIdCache cache[64];
    // The slot comes from the function's address without its low four bits: 0x401230 becomes
    // 0x40123, and modulo 64 that is slot 35. Functions that fall on the same slot push each other
    // out, which costs a registry lookup but gives no wrong id.
    ClassIdCache& slot = cache[(reinterpret_cast<std::uintptr_t>(fn) >> 4) % 64];
    // Both parts must match, as one function may come with different names. A fresh slot has an
    // empty name and so cannot match here.
    if (slot.fn != fn || slot.name != name) {
        // The id is fetched before the key is changed: if the registration throws, the slot still
        // pairs its old key with its old id.
        slot.id = ZQObjectIndex::instance()->register_class(name, fn);
        slot.fn = fn;
        slot.name = name;
    }
    m_classId = slot.id;
}

// Copies the object as its registered class by passing it as the source to that class's create
// function. The caller owns the result.
ZQObject* ZQObject::clone() const
{
    if (m_classId < 0) {
        // No status to give: the report (thrown, as an internal one is) tells.
        (void)error_report_internal(ZQErrC_ObjectNotRegistered, ZQ_HERE, "Object has invalid id %d", m_classId);
        return nullptr;
    }
    ZQObjectIndexEntry* e = ZQObjectIndex::instance()->entry(m_classId);
    if (!e) {
        // No status to give: the report (thrown, as an internal one is) tells.
        (void)error_report_internal(ZQErrC_ObjectNotRegistered, ZQ_HERE, "Object %d not in class index", m_classId);
        return nullptr;
    }
    if (!e->create_function()) {
        // No status to give: the report (thrown, as an internal one is) tells.
        (void)error_report_internal(ZQErrC_ObjectFuncNotRegistered, ZQ_HERE, "Object %d has no cloner.", m_classId);
        return nullptr;
    }
    // Declared outside the try block so that an object made before a failure can still be deleted
    // below.
    ZQObject* made = nullptr;
    int status = ZQErrC_ok;
    // A create function may fail by its status or by throwing ZQErrDetails; both end up as one
    // status. Other exceptions pass through.
    try {
        status = e->create_function()(&made, this);
    } catch (const ZQErrDetails& caught) {
        status = caught.full_code();
    }
    if (error_is_failure(status)) {
        delete made;
        (void)error_add_context(ZQ_HERE); // The context line only: the report below is what is said.
        // No status to give: the report (thrown, as an internal one is) tells.
        (void)error_report_internal(ZQErrC_ObjectFuncNotRegistered, ZQ_HERE, "Create function failed for %d",
                                    m_classId);
        return nullptr;
    }
    return made;
}

// Even a lookup by name first needs this object to be registered. The output is set only on
// success, so a failed call leaves the caller's pointer alone.
int ZQObject::index_entry(const std::string& name, ZQObjectIndexEntry*& entry) const
{
    if (m_classId < 0)
        return error_report_internal(ZQErrC_ObjectNotRegistered, ZQ_HERE, "Object has invalid id %d", m_classId);
    ZQObjectIndexEntry* found = nullptr;
    if (!name.empty()) {
        found = ZQObjectIndex::instance()->find(name);
        if (!found)
            return error_report_internal(ZQErrC_ObjectNotRegistered, ZQ_HERE, "Object %s not in class index",
                                         name.c_str());
    } else {
        found = ZQObjectIndex::instance()->entry(m_classId);
        if (!found)
            return error_report_internal(ZQErrC_ObjectNotRegistered, ZQ_HERE, "Object %d not in class index",
                                         m_classId);
    }
    entry = found;
    return ZQErrC_ok;
}

// Replaces the retained entries with those up to the closing brace line. The end of the stream
// gives the same status as that line, so it ends the list without an error too.
int ZQObject::read_entries(std::istream& in)
{
    m_readEntries.clear();
    for (;;) {
        // The holder frees the entry when reading fails or finds the end; it is released only once
        // the entry goes into the list. Entries added before a failure stay there.
        std::unique_ptr<ZQSerialisationEntry> e(new ZQSerialisationEntry());
        int status = e->read(in);
        if (error_is_failure(status))
            return status;
        if (status == ZQErrC_okEndOfRecord)
            return ZQErrC_ok;
        m_readEntries.add(e.release());
    }
}

int ZQObject::write_entries(std::ostream& out) const
{
    for (const ZQSerialisationEntry* e : m_readEntries) {
        if (e)
            ZQ_CHECK(e->write(out));
    }
    return ZQErrC_ok;
}

int ZQObject::remove_entry(int index)
{
    ZQ_CHECK(m_readEntries.remove_at(index));
    return ZQErrC_ok;
}

int ZQObject::emit_signal(const ZQSignal* signal, void* argument)
{
    if (!m_connectionData)
        return ZQErrC_ok;
    ZQ_CHECK(m_connectionData->emit_signal(signal, argument));
    return ZQErrC_ok;
}

int ZQObject::connect(const ZQSignal* signal, ZQObject* receiver, ZQSignalHandler handler)
{
    if (!signal || !receiver || !handler)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "Null signal, receiver or handler.");
    if (!m_connectionData)
        m_connectionData = new ZQConnectionData(this);
    // The receiver needs data of its own to record this object as a sender. If the receiver is
    // this object, the step above has already made it.
    if (!receiver->m_connectionData)
        receiver->m_connectionData = new ZQConnectionData(receiver);
    m_connectionData->add_connection(new ZQConnection(receiver, signal, handler));
    receiver->m_connectionData->add_incoming(this);
    return ZQErrC_ok;
}

int ZQObject::disconnect(ZQObject* other)
{
    if (!m_connectionData)
        return ZQErrC_ok;
    ZQ_CHECK(m_connectionData->remove_connections_to(other));
    return ZQErrC_ok;
}

std::ostream& ZQObject::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQObject", stream, indent);
    d.section("Read Entries");
    for (const ZQSerialisationEntry* e : m_readEntries)
        if (e)
            e->dump(stream, indent + 1);
    if (m_connectionData) {
        d.section("Connections");
        m_connectionData->dump(stream, indent + 1);
    }
    return stream;
}

// Goes straight to the registry and leaves the per-thread cache untouched.
void zq_register_class(const std::string& name, ZQCreateFunction fn)
{
    ZQObjectIndex::instance()->register_class(name, fn);
}

} // namespace ZQTarvel
