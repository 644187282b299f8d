#pragma once
#include <cstdio>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQObject;

// Creates an object of one class: with a null source a new default object, with
// a source a copy of it (the source must be of the class). The caller owns *out.
typedef int (*ZQCreateFunction)(ZQObject** out, const ZQObject* source);

// One class of the registry: its run-time id, its stored name and its create function.
class ZQObjectIndexEntry
{
public:
    ZQObjectIndexEntry() {}
    ZQObjectIndexEntry(int id, const std::string& name, ZQCreateFunction fn)
        : m_id(id), m_name(name), m_createFunction(fn)
    {
    }
    virtual ~ZQObjectIndexEntry() {}
    virtual void print(FILE* stream, int level) const;
    std::ostream& dump(std::ostream& stream, int indent) const;

    int id() const { return m_id; }
    const std::string& name() const { return m_name; }
    ZQCreateFunction create_function() const { return m_createFunction; }

private:
    int m_id = -1;
    std::string m_name;
    ZQCreateFunction m_createFunction = nullptr;
};

// The indent of the registry's print: four blanks per level, at most 100 levels.
std::string zq_print_indent(int level);

} // namespace ZQTarvel
