/*
 * Holds the settings of a task import as a storable object: a name, a file, two ids and a set of
 * switches. No importing happens here; the code registers the class by name, copies the settings,
 * reads or writes them by key and keeps the ids right when objects are renumbered. A new field has
 * to be added to the assignment, serialise() and dump(), and to replace_id() if it holds an id.
 */
#include "AppVEDariruZozod/zuvor/ImportTasks.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
// The constructor of this static object runs during static initialisation, so the class name is
// registered without any explicit call.
struct RegisterImportTasks {
    RegisterImportTasks() { zq_register_class("ImportTasks", &ImportTasks::create_object); }
} g_registerImportTasks;
} // namespace

ImportTasks::ImportTasks()
{
    register_class();
}

ImportTasks::ImportTasks(const ImportTasks& other) : ZQObject(other)
{
    // The copy constructor leaves the fields to the assignment operator, which keeps the list of
    // copied fields in one place.
    register_class();
    *this = other;
}

ImportTasks& ImportTasks::operator=(const ImportTasks& other)
{
    if (this == &other)
        return *this;
    ZQObject::assign(other);
    m_name = other.m_name;
    m_file = other.m_file;
    m_entry = other.m_entry;
    m_spec = other.m_spec;
    m_update = other.m_update;
    m_details = other.m_details;
    m_updateRemaining = other.m_updateRemaining;
    m_preClose = other.m_preClose;
    m_clearTime = other.m_clearTime;
    return *this;
}

ImportTasks::~ImportTasks() {}

void ImportTasks::register_class()
{
    ZQObject::register_class("ImportTasks", &ImportTasks::create_object);
}

int ImportTasks::create_object(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ImportTasks>(out, source, "ImportTasks");
}

int ImportTasks::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // Whole lines: a value read as a stream word would end at the first blank.
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", m_name, false));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "file", m_file, false));
    // The ids are stored as plain numbers, so they stay correct only if replace_id() is called
    // when the objects they name get new ids.
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "entry", ZQSrlValue<int>(m_entry)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "spec", ZQSrlValue<int>(m_spec)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "update", ZQSrlValue<bool>(m_update)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "details", ZQSrlValue<bool>(m_details)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "updateRemaining", ZQSrlValue<bool>(m_updateRemaining)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "preClose", ZQSrlValue<bool>(m_preClose)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "clearTime", ZQSrlValue<bool>(m_clearTime)));
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));
    return ZQErrC_ok;
}

bool ImportTasks::replace_id(int oldId, int newId)
{
    bool changed = false;
    if (m_entry == oldId) {
        m_entry = newId;
        changed = true;
    }
    // Tested separately from the first id, not as an alternative: if both are 7, replacing 7 with
    // 12 changes both. The result is true when at least one id matched.
    if (m_spec == oldId) {
        m_spec = newId;
        changed = true;
    }
    return changed;
}

std::ostream& ImportTasks::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ImportTasks", stream, indent);
    d.add_value("m_name", m_name);
    d.add_value("m_file", m_file);
    d.add_value("m_entry", m_entry);
    d.add_value("m_spec", m_spec);
    d.add_value("m_update", m_update);
    d.add_value("m_details", m_details);
    d.add_value("m_updateRemaining", m_updateRemaining);
    d.add_value("m_preClose", m_preClose);
    d.add_value("m_clearTime", m_clearTime);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
