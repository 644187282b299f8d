#pragma once
// Base of every class whose objects are stored in the text serialisation or
// emit signals: its registry class id, the stored entries that no member
// claimed when it was last read (written back unchanged), and its connections.
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQObjectIndexEntry.h"
#include "LibObject/object/ZQSerialisationEntry.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQConnectionData;
class ZQSignal;
typedef int (*ZQSignalHandler)(ZQObject* receiver, void* argument);

extern int ZQErrC_ObjectFuncNotRegistered;
extern int ZQErrC_ObjectNotRegistered;
extern int ZQErrC_ObjectUnknown;

class ZQObject
{
public:
    ZQObject();
    ZQObject(const ZQObject& other);
    ZQObject& operator=(const ZQObject& other)
    {
        assign(other);
        return *this;
    }
    virtual ~ZQObject();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // Reads (in given) or writes (out given) the members; the base has none.
    virtual int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags);
    // Registered classes override this with one call of the two-argument form.
    virtual void register_class() {}

    void assign(const ZQObject& other);
    bool equals(const ZQObject& other) const;

    void register_class(const std::string& name, ZQCreateFunction fn);
    int class_id() const { return m_classId; }
    ZQObject* clone() const;
    // The registry entry of the name, or of this object's class for an empty name.
    [[nodiscard]] int index_entry(const std::string& name, ZQObjectIndexEntry*& entry) const;

    // Retained entries.
    [[nodiscard]] int read_entries(std::istream& in);
    [[nodiscard]] int write_entries(std::ostream& out) const;
    int entry_count() const { return m_readEntries.count(); }
    ZQSerialisationEntry* entry_at(int index) const { return m_readEntries.get(index); }
    [[nodiscard]] int remove_entry(int index);
    ZQPtrArray<ZQSerialisationEntry>& retained_entries() { return m_readEntries; }
    const ZQPtrArray<ZQSerialisationEntry>& retained_entries() const { return m_readEntries; }

    // Signals.
    [[nodiscard]] int emit_signal(const ZQSignal* signal, void* argument);
    [[nodiscard]] int connect(const ZQSignal* signal, ZQObject* receiver, ZQSignalHandler handler);
    [[nodiscard]] int disconnect(ZQObject* other);
    ZQConnectionData* connection_data() const { return m_connectionData; }

private:
    friend class ZQConnectionData;
    ZQPtrArray<ZQSerialisationEntry> m_readEntries;
    ZQConnectionData* m_connectionData = nullptr;
    int m_classId = -1;
};

// Registers a class from a static initialiser; the id is not needed there.
void zq_register_class(const std::string& name, ZQCreateFunction fn);

// The body of a class's create function: a new T, or a copy of a source that
// must be a T.
template <class T>
[[nodiscard]] int zq_create_as(ZQObject** out, const ZQObject* source, const char* className)
{
    if (!source) {
        *out = new T();
        return ZQErrC_ok;
    }
    const T* typed = dynamic_cast<const T*>(source);
    if (!typed)
        return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Dynamic cast to %s failed.", className);
    *out = new T(*typed);
    return ZQErrC_ok;
}

} // namespace ZQTarvel
