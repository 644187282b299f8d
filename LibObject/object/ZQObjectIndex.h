#pragma once
// The class registry: class name (as written at the head of every stored block)
// to a run-time id and a create function. Classes register before main runs, so
// the registry holds no lock; later registrations only look names up.
#include "LibObject/object/ZQObjectIndexEntry.h"
#include "LibCore/ptrarray/ZQPtrArrayIndex.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <cstdio>
#include <string>

namespace ZQTarvel {

class ZQObjectIndex : public ZQSingleton<ZQObjectIndex>
{
public:
    ZQObjectIndex() {}
    ~ZQObjectIndex() override {}
    ZQObjectIndex(const ZQObjectIndex&) = delete;
    ZQObjectIndex& operator=(const ZQObjectIndex&) = delete;

    virtual void print(FILE* stream, int level) const;
    std::ostream& dump(std::ostream& stream, int indent) const;

    // The class id of the name; the first registration of a name keeps its function.
    int register_class(const std::string& name, ZQCreateFunction fn);
    ZQObjectIndexEntry* find(const std::string& name) const { return m_entries.lookup(name); }
    ZQObjectIndexEntry* entry(int id) const;
    int count() const { return m_entries.count(); }

private:
    ZQPtrArrayIndex<ZQObjectIndexEntry, std::string> m_entries;
};

} // namespace ZQTarvel
