#include "LibDatabase/db/ZQDBObject.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDatabase/db/ZQDBContainerBase.h"
#include "LibDatabase/db/ZQDBErrCodes.h"
#include "LibDatabase/db/ZQDBNotifyLog.h"
#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQScriptTrust.h"
#include "LibDatabase/db/ZQDBStore.h"
#include "LibDatabase/db/ZQObjectSpec.h"
#include "LibDatabase/db/ZQDBScriptCache.h"
#include "LibDatabase/db/ZQTextExpansion.h"
#include "LibGui/base/ZQNotifyItem.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibDatabase/db/ZQVariable.h"
#include "LibDatabase/db/ZQVariableList.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSerialisationText.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibCore/textstr/ZQText.h"

#include <cstdio>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace ZQTarvel {

namespace {
struct RegisterDBObject {
    RegisterDBObject() { zq_register_class("ZQDBObject", &ZQDBObject::create); }
} g_registerDBObject;

bool is_trigger_name(const std::string& name)
{
    return name.compare(0, 3, "on_") == 0;
}

ZQDBScript* find_own_script(const ZQDBObject* object, const std::string& name)
{
    if (!object)
        return nullptr;
    for (int i = 0; i < object->script_count(); ++i) {
        ZQDBScript* s = object->script_at(i);
        if (s && s->name() == name)
            return s;
    }
    return nullptr;
}

// Appends the object's scripts; with skipTriggers the "on_" ones are left out.
void append_scripts(const ZQDBObject* object, bool skipTriggers, ZQPtrArray<ZQDBScript>& list)
{
    if (!object)
        return;
    for (int i = 0; i < object->script_count(); ++i) {
        ZQDBScript* s = object->script_at(i);
        if (s && skipTriggers && is_trigger_name(s->name()))
            continue;
        list.add(s); // a null entry is refused with the assertion report
    }
}
} // namespace

struct ZQDBObject::Impl {
    // What the walks over every object read of each, in its first bytes: a
    // walk over 20,000 objects misses the cache once or twice for each, not
    // once for every field.
    int m_id = -1;
    int m_parentId = -1;
    int m_specId = -1;
    char m_state = 'N';
    std::string m_memberTag;
    ZQDBObject* m_parent = nullptr;
    ZQDBStore* m_database = nullptr;
    ZQDBObject* m_backup = nullptr;
    ZQPtrArray<ZQDBContainerBase> m_containers;
    // By tag, once an object holds many containers (the database); an entry
    // holds one or two, found along the list, and spares the map's node.
    std::map<std::string, ZQDBContainerBase*> m_containerMap;
    static constexpr int MappedFrom = 8;
    std::string m_containerTag;
    std::vector<ZQDBObjectLink> m_link;
    ZQVariableList m_variable;
    bool m_objectSerialised = false;
    bool m_triggerUpdateVars = false;
    bool m_isCreating = false;
    ZQDate m_createTime = ZQDate::END_OF_TIME;
    int m_createID = -1;
    ZQDate m_modifyTime = ZQDate::END_OF_TIME;
    std::string m_modifyLoc;
    bool m_suppressMark = false;
    ZQPtrArray<ZQNotifyItem> m_notify;
    int m_alertState = 0;
    ZQPtrArray<ZQDBObject> m_child;
    ZQPtrArray<ZQDBScript> m_script;
    // Counted among the script holders.
    bool m_holdsScripts = false;

    Impl()
    {
        (void)m_containers.set_manage_deletion(false); // The array is still empty.
    }
    ~Impl();
    void note_scripts();
};

namespace {
// Children carried inside children are user data: bound the depth.
bool objects_equal(const ZQDBObject& a, const ZQDBObject& b, int depth);

void notify_changed(const ZQDBObject* object)
{
    const ZQDBStore* store = object->database();
    if (!store || store->logs_notify_changes())
        ZQDBNotifyLog::note(object);
}

// The same posts: the same items in the same order, with the same priorities.
bool same_notify(const ZQPtrArray<ZQNotifyItem>& a, const ZQPtrArray<ZQNotifyItem>& b)
{
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        const ZQNotifyItem* x = a.get(i);
        const ZQNotifyItem* y = b.get(i);
        if (!x || !y ? x != y : !(*x == *y && x->priority() == y->priority()))
            return false;
    }
    return true;
}
} // namespace

namespace {
std::atomic<std::size_t> g_scriptHolders{0};
} // namespace

ZQDBObject::Impl::~Impl()
{
    delete m_backup;
    if (m_holdsScripts)
        g_scriptHolders.fetch_sub(1, std::memory_order_relaxed);
}

void ZQDBObject::Impl::note_scripts()
{
    const bool holds = !m_script.empty();
    if (holds == m_holdsScripts)
        return;
    m_holdsScripts = holds;
    if (holds)
        g_scriptHolders.fetch_add(1, std::memory_order_relaxed);
    else
        g_scriptHolders.fetch_sub(1, std::memory_order_relaxed);
}

std::size_t ZQDBObject::script_holder_count()
{
    return g_scriptHolders.load(std::memory_order_relaxed);
}

std::uint64_t ZQDBObject::notify_revision()
{
    return ZQDBNotifyLog::revision();
}

ZQDBObject::ZQDBObject() : impl(new Impl)
{
    reset();
}

ZQDBObject::ZQDBObject(const ZQDBObject& other)
    : ZQObject(other), ZQUpdateCounter(), ZQLockable(), impl(new Impl)
{
    reset();
    assign(other);
}

ZQDBObject::~ZQDBObject()
{
    delete impl;
}

void ZQDBObject::register_class()
{
    ZQObject::register_class("ZQDBObject", &ZQDBObject::create);
}

int ZQDBObject::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDBObject>(out, source, "ZQDBObject");
}

void ZQDBObject::reset()
{
    Impl& d = *impl;
    if (!d.m_notify.empty() || d.m_state != 'N')
        notify_changed(this);
    d.m_id = -1;
    delete d.m_backup;
    d.m_backup = nullptr;
    d.m_state = 'N';
    d.m_parentId = -1;
    d.m_parent = nullptr;
    d.m_containerTag.clear();
    d.m_memberTag.clear();
    d.m_database = nullptr;
    d.m_link.clear();
    d.m_specId = -1;
    d.m_variable.clear();
    d.m_objectSerialised = false;
    d.m_triggerUpdateVars = false;
    d.m_createTime = ZQDate::END_OF_TIME;
    d.m_createID = -1;
    d.m_modifyTime = ZQDate::END_OF_TIME;
    d.m_suppressMark = false;
    d.m_notify.clear();
    d.m_alertState = 0;
    d.m_child.clear();
    d.m_script.clear();
    d.note_scripts();
    register_class();
}

void ZQDBObject::assign(const ZQDBObject& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        Impl& d = *impl;
        const Impl& o = *other.impl;
        d.m_id = o.m_id;
        if (d.m_state != o.m_state || !same_notify(d.m_notify, o.m_notify))
            notify_changed(this);
        d.m_state = o.m_state;
        d.m_parentId = o.m_parentId;
        d.m_parent = o.m_parent;
        d.m_database = o.m_database;
        d.m_containerTag = o.m_containerTag;
        d.m_memberTag = o.m_memberTag;
        d.m_link = o.m_link;
        d.m_specId = o.m_specId;
        d.m_objectSerialised = o.m_objectSerialised;
        d.m_createTime = o.m_createTime;
        d.m_createID = o.m_createID;
        d.m_modifyTime = o.m_modifyTime;
        d.m_alertState = o.m_alertState;
        // Owning arrays copy their elements; a variable's copy keeps its own
        // definition, also one of a value the other object supplies.
        d.m_variable.clear();
        d.m_variable.reserve(o.m_variable.count());
        for (int i = 0; i < o.m_variable.count(); ++i) {
            if (const ZQVariable* v = o.m_variable.get(i)) {
                d.m_variable.add(new ZQVariable(*v));
            } else {
                const ZQVarSpec::Hold& definition = o.m_variable.definition(i);
                const ZQVariable supplied(definition, other.system_text_combined(definition.tag()), true);
                d.m_variable.add(new ZQVariable(supplied));
            }
        }
        d.m_notify = o.m_notify;
        d.m_script.clear();
        for (ZQDBScript* s : o.m_script)
            if (s)
                d.m_script.add(new ZQDBScript(*s));
        d.note_scripts();
        d.m_child.clear();
        for (ZQDBObject* c : o.m_child) {
            if (!c)
                continue;
            ZQObject* copy = c->clone();
            ZQDBObject* child = dynamic_cast<ZQDBObject*>(copy);
            if (child)
                d.m_child.add(child);
            else
                delete copy;
        }
    }
    stamp();
    if (impl->m_database)
        impl->m_database->note_stamp(*this);
    trigger_variable_update();
}

bool ZQDBObject::operator==(const ZQDBObject& other) const
{
    return objects_equal(*this, other, 0);
}

namespace {
bool objects_equal(const ZQDBObject& a, const ZQDBObject& b, int depth)
{
    if (depth > ZQ_MAX_OBJECT_DEPTH)
        return false;
    if (a.state() != b.state() || a.container_tag() != b.container_tag() || a.member_tag() != b.member_tag())
        return false;
    if (a.links() != b.links())
        return false;
    if (!a.variables_equal(b))
        return false;
    if (a.child_count() != b.child_count())
        return false;
    for (int i = 0; i < a.child_count(); ++i)
        if (!objects_equal(*a.child_at(i), *b.child_at(i), depth + 1))
            return false;
    if (a.script_count() != b.script_count())
        return false;
    for (int i = 0; i < a.script_count(); ++i) {
        const ZQDBScript* x = a.script_at(i);
        const ZQDBScript* y = b.script_at(i);
        if (!x || !y ? x != y : !(*x == *y))
            return false;
    }
    return true;
}
} // namespace

// The stored record. What a read does not claim stays with the object and is
// written back unchanged.

namespace {
// One "V" line per variable the record keeps: derived values are computed,
// system values the object keeps itself, and a given empty value is the
// default a spec brings back.
std::vector<std::string> variable_lines(const ZQDBObject& object, const ZQVariableList& variables)
{
    std::vector<std::string> lines;
    for (int i = 0; i < variables.count(); ++i) {
        // A supplied value is a given system value: the object writes its field.
        const ZQVariable* v = variables.get(i);
        if (!v || v->is_derived())
            continue;
        if (v->is_sys_value()) {
            if (v->is_initialised() || object.is_system_variable(v->tag()))
                continue;
        } else if (v->is_initialised() && v->value().empty()) {
            continue;
        }
        std::string line = v->tag();
        line += v->is_initialised() ? "#1 " : "#0 ";
        zq_escape_append(line, v->value());
        lines.push_back(std::move(line));
    }
    return lines;
}
} // namespace

int ZQDBObject::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    Impl& d = *impl;
    std::vector<std::string> lines;
    if (!in)
        lines = variable_lines(*this, d.m_variable);

    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "I", ZQSrlValue<int>(d.m_id, -1), true));
    const char stateBefore = d.m_state;
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "S", ZQSrlValue<char>(d.m_state, 'N')));
    if (d.m_state != stateBefore)
        notify_changed(this);
    if (in) {
        bool dropped = false; // an entry of older files, consumed and never written again
        ZQ_CHECK(zq_srl_value(*this, in, nullptr, prefix, "E", ZQSrlValue<bool>(dropped)));
    }
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "P", ZQSrlValue<int>(d.m_parentId, -1)));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "C", d.m_containerTag, true));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "M", d.m_memberTag, true));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "L", ZQSrlValueVector<ZQDBObjectLink>(d.m_link)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "O", ZQSrlValue<int>(d.m_specId, -1)));
    ZQ_CHECK(zq_srl_string_vector(*this, in, out, prefix, "V", lines));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "CT", ZQSrlValue<ZQDate>(d.m_createTime, ZQDate::END_OF_TIME)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "CI", ZQSrlValue<int>(d.m_createID, -1)));
    if (in)
        ZQ_CHECK(zq_srl_value(*this, in, nullptr, prefix, "MT", ZQSrlValue<ZQDate>(d.m_modifyTime, ZQDate::END_OF_TIME)));
    else if (d.m_modifyTime != d.m_createTime && d.m_modifyTime != ZQDate::END_OF_TIME)
        ZQ_CHECK(zq_srl_value(*this, nullptr, out, prefix, "MT", ZQSrlValue<ZQDate>(d.m_modifyTime)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "MC", ZQSrlObjectArray<ZQDBObject>(d.m_child, flags)));
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "SC", ZQSrlObjectArray<ZQDBScript>(d.m_script, flags)));
    d.note_scripts();
    ZQ_CHECK(ZQObject::serialise(in, out, prefix, flags));

    if (in) {
        if (d.m_id == d.m_parentId)
            d.m_parentId = -1; // never its own parent
        for (int i = 0; i < d.m_variable.count(); ++i)
            if (ZQVariable* v = d.m_variable.get(i))
                v->mark_prompt_filled();
        for (const std::string& line : lines)
            ZQ_CHECK(read_variable_line(line));
        d.m_objectSerialised = true;
        trigger_variable_update();
    }

    // A location is worth keeping for a day after the change it names.
    if (!d.m_modifyLoc.empty() && d.m_modifyTime.is_valid()) {
        ZQDate kept = d.m_modifyTime;
        kept.add(0, 86400, 0);
        if (date_now() > kept)
            d.m_modifyLoc.clear();
    }
    if (!d.m_modifyTime.is_valid())
        d.m_modifyTime = d.m_createTime;
    return ZQErrC_ok;
}

// Identity and stamps.

int ZQDBObject::id() const { return impl->m_id; }
int ZQDBObject::first_id() const { return impl->m_createID != -1 ? impl->m_createID : impl->m_id; }
int ZQDBObject::create_id() const { return impl->m_createID; }
int ZQDBObject::spec_id() const { return impl->m_specId; }
const ZQDate& ZQDBObject::create_time() const { return impl->m_createTime; }
const ZQDate& ZQDBObject::modify_time() const { return impl->m_modifyTime; }
void ZQDBObject::set_modify_time(const ZQDate& when) { impl->m_modifyTime = when; }
const std::string& ZQDBObject::modify_location() const { return impl->m_modifyLoc; }
ZQDBStore* ZQDBObject::database() const { return impl->m_database; }
bool ZQDBObject::trigger_update_vars() const { return impl->m_triggerUpdateVars; }

void ZQDBObject::set_spec_id(int specId)
{
    if (impl->m_specId == specId)
        return;
    impl->m_specId = specId;
    mark_modified(ZQ_HERE, true);
}

ZQId ZQDBObject::make_id(int seq) const
{
    return ZQId(impl->m_id, seq, impl->m_database ? impl->m_database->group_number() : -1);
}

int ZQDBObject::set_id(int newId, const ZQDate& created, bool forgetFirst)
{
    Impl& d = *impl;
    if (forgetFirst)
        d.m_createID = -1;
    if (newId == d.m_id)
        return ZQErrC_ok;
    if (!forgetFirst && d.m_createID == -1 && d.m_id >= 0)
        d.m_createID = d.m_id;
    d.m_id = newId;
    d.m_createTime = created;
    if (d.m_database && (d.m_triggerUpdateVars || d.m_variable.count() > 0))
        d.m_database->note_variables(*this);
    mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

void ZQDBObject::mark_modified(const std::string& location, bool now)
{
    if (impl->m_suppressMark) {
        impl->m_suppressMark = false;
        if (impl->m_database)
            impl->m_database->note_unstamped(*this);
        return;
    }
    if (now)
        impl->m_modifyTime = date_now();
    else
        impl->m_modifyTime.add(0, 0, 1);
    impl->m_modifyLoc = location;
    if (impl->m_id >= 0) {
        stamp();
        if (impl->m_database)
            impl->m_database->note_stamp(*this);
    }
}

void ZQDBObject::set_suppress_mark(bool on) { impl->m_suppressMark = on; }
bool ZQDBObject::suppress_mark() const { return impl->m_suppressMark; }

char ZQDBObject::state() const
{
    const char s = impl->m_state;
    return s == 'D' || s == 'E' || s == 'L' ? s : 'N';
}

void ZQDBObject::set_state(char letter)
{
    if (impl->m_state == letter)
        return;
    impl->m_state = letter;
    notify_changed(this);
    mark_modified(ZQ_HERE, true);
}

// Place in the tree.

ZQDBObject* ZQDBObject::parent() const { return impl->m_parent; }
int ZQDBObject::parent_id() const { return impl->m_parentId; }
const std::string& ZQDBObject::member_tag() const { return impl->m_memberTag; }
const std::string& ZQDBObject::container_tag() const { return impl->m_containerTag; }

const std::string& ZQDBObject::summary() const
{
    static const std::string empty;
    return empty;
}

std::string ZQDBObject::system_text(const std::string& name, const std::string&) const
{
    return "$<" + name + ">";
}

std::string ZQDBObject::system_text_combined(const std::string& name) const
{
    // Asked for every system value of every listed object after each edit.
    if (!std::memchr(name.data(), ':', name.size()))
        return system_text(name, std::string());
    std::string variable = name;
    std::string assoc;
    split_assoc_name(name, variable, assoc);
    return system_text(variable, assoc);
}

void ZQDBObject::trigger_variable_update()
{
    impl->m_triggerUpdateVars = true;
    if (impl->m_database)
        impl->m_database->note_variables(*this);
}

void ZQDBObject::notify_database()
{
    if (impl->m_database)
        impl->m_database->note_change(*this);
}

void ZQDBObject::notify_links_changed()
{
    if (impl->m_database)
        impl->m_database->note_link_change(*this);
}

void ZQDBObject::attach(ZQDBObject* parent, const std::string& containerTag, const std::string& memberTag,
                        ZQDBStore* database)
{
    Impl& d = *impl;
    const int oldParent = d.m_parentId;
    const std::string oldContainer = d.m_containerTag;
    const std::string oldMember = d.m_memberTag;
    if (parent) {
        d.m_parentId = parent->id();
        d.m_parent = parent;
        d.m_containerTag = containerTag;
        d.m_memberTag = memberTag;
    } else {
        d.m_parentId = -1;
        d.m_parent = nullptr;
        d.m_containerTag.clear();
        d.m_memberTag.clear();
    }
    d.m_database = database;
    if (database && (d.m_triggerUpdateVars || d.m_variable.count() > 0))
        database->note_variables(*this);
    on_bound();
    // Stamped first: the database dates the shape's change by the object's
    // stamp, and its old one may be the last shape change already.
    if (oldParent != d.m_parentId || oldContainer != d.m_containerTag || oldMember != d.m_memberTag) {
        mark_modified(ZQ_HERE, true);
        notify_database();
    }
}

void ZQDBObject::bind(ZQDBObject* parent, ZQDBStore* database)
{
    if (parent) {
        impl->m_parent = impl->m_parentId >= 0 ? parent : nullptr;
    } else {
        impl->m_parentId = -1;
        impl->m_parent = nullptr;
    }
    impl->m_database = database;
    if (database && (impl->m_triggerUpdateVars || impl->m_variable.count() > 0))
        database->note_variables(*this);
    on_bound();
}

void ZQDBObject::rename_container_tag(const std::string& oldTag, const std::string& newTag)
{
    if (impl->m_containerTag == oldTag)
        impl->m_containerTag = newTag;
}

int ZQDBObject::add_container(ZQDBContainerBase* container)
{
    if (!container)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    Impl& d = *impl;
    d.m_containers.add(container);
    if (d.m_containers.count() == Impl::MappedFrom) {
        for (ZQDBContainerBase* c : d.m_containers)
            if (c)
                d.m_containerMap[c->tag()] = c;
    } else if (d.m_containers.count() > Impl::MappedFrom) {
        d.m_containerMap[container->tag()] = container;
    }
    return ZQErrC_ok;
}

ZQDBContainerBase* ZQDBObject::container(const std::string& tag) const
{
    const Impl& d = *impl;
    if (d.m_containers.count() < Impl::MappedFrom) {
        // The last added of a tag is the one, as in the map.
        for (int i = d.m_containers.count() - 1; i >= 0; --i)
            if (ZQDBContainerBase* c = d.m_containers.get(i))
                if (c->tag() == tag)
                    return c;
        return nullptr;
    }
    auto it = d.m_containerMap.find(tag);
    return it == d.m_containerMap.end() ? nullptr : it->second;
}

int ZQDBObject::clear_containers()
{
    for (ZQDBContainerBase* c : impl->m_containers)
        if (c)
            ZQ_CHECK(c->clear());
    return ZQErrC_ok;
}

ZQDBObject* ZQDBObject::find_child(const std::string& memberTag) const
{
    for (ZQDBContainerBase* c : impl->m_containers)
        if (ZQDBObject* o = c ? c->find_member(memberTag) : nullptr)
            return o;
    return nullptr;
}

int ZQDBObject::count_children(const std::string& memberTag) const
{
    int n = 0;
    for (ZQDBContainerBase* c : impl->m_containers)
        if (c)
            n += c->count_member(memberTag);
    return n;
}

int ZQDBObject::children_with_tag(const std::string& memberTag, ZQPtrArray<ZQDBObject>& list) const
{
    // A list that is not empty is filled all the same, then reported.
    const bool wasFull = !list.empty();
    if (!wasFull)
        (void)list.set_manage_deletion(false); // The array is still empty.
    for (ZQDBContainerBase* c : impl->m_containers)
        if (c)
            c->collect_member(memberTag, list);
    if (wasFull)
        return error_report_internal(ZQErrC_ArrayFull, ZQ_HERE, "The array already contains values.");
    return ZQErrC_ok;
}

// Carried children.

int ZQDBObject::push_front_child(ZQDBObject* child)
{
    if (!child)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    ZQ_CHECK(impl->m_child.insert_at(0, child));
    return ZQErrC_ok;
}

ZQDBObject* ZQDBObject::pop_front_child()
{
    if (impl->m_child.empty())
        return nullptr;
    return impl->m_child.take_at(0);
}

int ZQDBObject::child_count() const { return impl->m_child.count(); }
ZQDBObject* ZQDBObject::child_at(int index) const { return impl->m_child.get(index); }

// Links.

void ZQDBObject::add_link(int targetId, const std::string& tag)
{
    const ZQDBObjectLink link(ZQId(targetId, -1, -1), tag);
    for (const ZQDBObjectLink& l : impl->m_link)
        if (l.equals(link))
            return;
    impl->m_link.push_back(link);
}

int ZQDBObject::remove_link(int targetId, const std::string& tag, bool reportMissing)
{
    const ZQDBObjectLink link(ZQId(targetId, -1, -1), tag);
    for (auto it = impl->m_link.begin(); it != impl->m_link.end(); ++it) {
        if (it->equals(link)) {
            impl->m_link.erase(it);
            return ZQErrC_ok;
        }
    }
    if (reportMissing)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Could not find ID %d", targetId);
    return ZQErrC_ok;
}

std::vector<ZQDBObjectLink> ZQDBObject::links_with_tag(const std::string& tag) const
{
    std::vector<ZQDBObjectLink> out;
    for (const ZQDBObjectLink& l : impl->m_link)
        if (l.m_tag == tag)
            out.push_back(l);
    return out;
}

const std::vector<ZQDBObjectLink>& ZQDBObject::links() const { return impl->m_link; }

int ZQDBObject::replace_id(int oldId, int newId)
{
    Impl& d = *impl;
    bool changed = false;
    if (d.m_parentId == oldId) {
        d.m_parentId = newId;
        changed = true;
    }
    if (d.m_specId == oldId) {
        d.m_specId = newId;
        changed = true;
    }
    for (ZQDBObjectLink& l : d.m_link) {
        if (l.m_id.m_id == oldId) {
            l.m_id = ZQId(newId, -1, -1);
            changed = true;
        }
    }
    if (changed)
        mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

// Variables.

int ZQDBObject::add_variable(ZQVariable* variable)
{
    if (!variable)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    impl->m_variable.add(variable);
    trigger_variable_update();
    return ZQErrC_ok;
}

// Variables on the object.

namespace {
// Parent chains come from stored ids: a cycle must not hang a look-up.
constexpr int kMaxParentLevels = 10000;
} // namespace

int ZQDBObject::variable_count(bool withParents) const
{
    int n = 0;
    int levels = 0;
    for (const ZQDBObject* o = this; o && levels < kMaxParentLevels; o = withParents ? o->parent() : nullptr) {
        n += o->impl->m_variable.count();
        ++levels;
    }
    return n;
}

ZQVariable* ZQDBObject::variable_at(int index, bool withParents) const
{
    if (index < 0)
        return nullptr;
    int levels = 0;
    for (const ZQDBObject* o = this; o && levels < kMaxParentLevels; o = withParents ? o->parent() : nullptr) {
        const int own = o->impl->m_variable.count();
        if (index < own)
            return o->made_variable(index);
        index -= own;
        ++levels;
    }
    return nullptr;
}

ZQVariable* ZQDBObject::find_variable(const std::string& name, bool withParents) const
{
    int levels = 0;
    for (const ZQDBObject* o = this; o && levels < kMaxParentLevels; o = withParents ? o->parent() : nullptr) {
        const int at = o->impl->m_variable.find(name);
        if (at >= 0)
            return o->made_variable(at);
        ++levels;
    }
    return nullptr;
}

ZQVariable* ZQDBObject::made_variable(int index) const
{
    ZQVariableList& list = impl->m_variable;
    if (ZQVariable* v = list.get(index))
        return v;
    // Whoever holds the object from here on sees it change only when it is
    // set or refreshed, as every variable object does.
    const ZQVarSpec::Hold definition = list.definition(index);
    ZQVariable* v = new ZQVariable(definition, system_text_combined(definition.tag()), true);
    list.set(index, v);
    return v;
}

const std::string& ZQDBObject::variable_tag_at(int index) const
{
    static const std::string none;
    if (index < 0 || index >= impl->m_variable.count())
        return none;
    return impl->m_variable.tag_at(index);
}

bool ZQDBObject::is_supplied_variable(int index) const
{
    return index >= 0 && index < impl->m_variable.count() && impl->m_variable.is_supplied(index);
}

std::string ZQDBObject::variable_value_at(int index) const
{
    if (index < 0 || index >= impl->m_variable.count())
        return std::string();
    if (const ZQVariable* v = impl->m_variable.get(index))
        return v->value();
    return system_text_combined(impl->m_variable.tag_at(index));
}

bool ZQDBObject::variable_is_initialised(const std::string& name, bool withParents) const
{
    int levels = 0;
    for (const ZQDBObject* o = this; o && levels < kMaxParentLevels; o = withParents ? o->parent() : nullptr) {
        const int at = o->impl->m_variable.find(name);
        if (at >= 0) {
            const ZQVariable* v = o->impl->m_variable.get(at);
            return !v || v->is_initialised();
        }
        ++levels;
    }
    return false;
}

bool ZQDBObject::variable_value(const std::string& name, std::string& value) const
{
    const int at = impl->m_variable.find(name);
    if (at < 0)
        return false;
    value = variable_value_at(at);
    return true;
}

bool ZQDBObject::variables_equal(const ZQDBObject& other) const
{
    const ZQVariableList& a = impl->m_variable;
    const ZQVariableList& b = other.impl->m_variable;
    if (a.count() != b.count())
        return false;
    for (int i = 0; i < a.count(); ++i) {
        const ZQVariable* x = a.get(i);
        const ZQVariable* y = b.get(i);
        if (x && y) {
            if (!x->equals(*y))
                return false;
            continue;
        }
        // A supplied value compares as the variable it stands for.
        if (x) {
            if (!x->equals(ZQVariable(b.definition(i), other.variable_value_at(i), true)))
                return false;
        } else if (!ZQVariable(a.definition(i), variable_value_at(i), true)
                        .equals(y ? *y : ZQVariable(b.definition(i), other.variable_value_at(i), true))) {
            return false;
        }
    }
    return true;
}

int ZQDBObject::set_variable(const std::string& name, const std::string& value, bool withParents)
{
    ZQVariable* v = find_variable(name, withParents);
    if (v && v->value() == value)
        return ZQErrC_ok;
    if (v) {
        v->set_value(value, true);
    } else {
        impl->m_variable.add(new ZQVariable(name, value, true));
        trigger_variable_update();
    }
    // A variable found on a parent changes there; this object is the one changed.
    set_system_value_combined(name, value);
    trigger_variable_update();
    mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

int ZQDBObject::read_variable_line(const std::string& line)
{
    std::size_t sep = line.find('#');
    if (sep == std::string::npos)
        sep = line.find(' ');
    if (sep == std::string::npos || line.size() < sep + 3)
        return error_report_internal(ZQErrC_FileLineInvalid, ZQ_HERE, "Invalid embedded variable %s", line.c_str());
    const char digit = line[sep + 1];
    if (digit < '0' || digit > '9' || line[sep + 2] != ' ')
        return error_report_internal(ZQErrC_FileLineInvalid, ZQ_HERE, "Invalid embedded variable %s", line.c_str());
    const std::string tag = line.substr(0, sep);
    const bool initialised = digit == '1';
    const std::string value = text_unescape(line.substr(sep + 3));
    const int at = impl->m_variable.find(tag);
    ZQVariable* own = at >= 0 ? made_variable(at) : nullptr;
    if (own) {
        own->set_value(value, initialised);
    } else {
        impl->m_variable.add(new ZQVariable(tag, value, initialised));
        trigger_variable_update();
    }
    trigger_variable_update();
    return ZQErrC_ok;
}

int ZQDBObject::update_derived_variables()
{
    ZQVariableList& vars = impl->m_variable;
    // Refresh: given values stay, system values take what the object holds,
    // the rest start again from their definitions. A supplied value is
    // given and reads the object's field already: every step passes it by.
    bool reset = false;
    for (int i = 0; i < vars.count(); ++i) {
        ZQVariable* v = vars.get(i);
        if (!v)
            continue;
        if ((!v->is_derived() && v->is_initialised()) || is_system_variable(v->tag())) {
            if (v->is_sys_value())
                v->set_value(system_text_combined(v->tag()), v->is_initialised());
            continue;
        }
        v->reset_to_definition();
        reset = true;
    }
    // Nothing to evaluate, every value given or the object's own: the sweeps
    // and the push-back below would pass each one by. After an edit every
    // listed object comes here, most of them so.
    if (!reset) {
        impl->m_triggerUpdateVars = false;
        return ZQErrC_ok;
    }
    // Sweeps: each one completes at least one more variable or ends the
    // recomputation, so n variables take at most n + 1 sweeps.
    const int sweeps = vars.count() + 1;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        bool progress = false;
        for (int i = 0; i < vars.count(); ++i) {
            ZQVariable* v = vars.get(i);
            if (!v || v->is_initialised() || (v->is_prompt() && !v->is_derived()) || is_system_variable(v->tag()))
                continue;
            ZQ_CHECK(evaluate_variable(*v));
            if (!v->is_initialised())
                continue;
            progress = true;
            if (v->is_sys_value())
                set_system_value_combined(v->tag(), v->value());
        }
        if (!progress)
            break;
    }
    // Push back what is known of system values that did not complete.
    for (int i = 0; i < vars.count(); ++i)
        if (ZQVariable* v = vars.get(i))
            if (v->is_sys_value() && !v->is_initialised() && (!v->is_prompt() || v->is_derived()) &&
                !is_system_variable(v->tag()))
                set_system_value_combined(v->tag(), v->value());
    impl->m_triggerUpdateVars = false;
    return ZQErrC_ok;
}

namespace {
// A value's definition that reads only the object's own variables: no
// script, no level up, no name the object lacks (found up the parents).
bool reads_only_own(const ZQVariableList& vars, const std::string& text)
{
    if (text.find("$=(") != std::string::npos)
        return false;
    std::string name;
    char caseLetter = ' ';
    int levels = 0;
    std::size_t at = zq_find_reference(text, 0);
    while (at < text.size()) {
        const std::size_t close = zq_parse_reference(text, at, name, caseLetter, levels);
        if (levels > 0 || vars.find(name) < 0)
            return false;
        at = zq_find_reference(text, close + 1);
    }
    return true;
}
} // namespace

bool ZQDBObject::values_follow_self() const
{
    if (!system_values_read_self())
        return false;
    // The variables the update starts again from their definitions are
    // evaluated: derived ones reading only the object itself may stay.
    const ZQVariableList& vars = impl->m_variable;
    for (int i = 0; i < vars.count(); ++i) {
        const ZQVariable* v = vars.get(i);
        if (!v || (!v->is_derived() && v->is_initialised()) || is_system_variable(v->tag()))
            continue;
        if (!v->is_derived() || !reads_only_own(vars, v->spec()))
            return false;
    }
    return true;
}

bool ZQDBObject::values_settled() const
{
    // A value written back into a field may change what another reads;
    // only evaluated system values are written back.
    const ZQVariableList& vars = impl->m_variable;
    bool writes = false;
    for (int i = 0; i < vars.count() && !writes; ++i) {
        const ZQVariable* v = vars.get(i);
        writes = v && v->is_sys_value() && !((!v->is_derived() && v->is_initialised()) || is_system_variable(v->tag()));
    }
    if (!writes)
        return true;
    for (int i = 0; i < vars.count(); ++i) {
        const ZQVariable* v = vars.get(i);
        if (v && v->is_sys_value() && ((!v->is_derived() && v->is_initialised()) || is_system_variable(v->tag())) &&
            v->value() != system_text_combined(v->tag()))
            return false;
    }
    return true;
}

bool ZQDBObject::values_keep_record(std::uint64_t& digest) const
{
    const auto mix = [&digest](std::uint64_t value) {
        digest ^= value + 0x9e3779b97f4a7c15ULL + (digest << 6) + (digest >> 2);
    };
    digest = 0;
    mix(static_cast<std::uint64_t>(static_cast<std::uint32_t>(impl->m_specId)));
    const ZQVariableList& vars = impl->m_variable;
    // Supplied values are the object's stamped fields: only variable
    // objects are read, and most objects have none.
    if (vars.object_count() == 0)
        return true;
    for (int i = 0; i < vars.count(); ++i) {
        const ZQVariable* v = vars.get(i);
        if (!v)
            continue;
        // The update's first branch: such a variable keeps its value, or
        // takes the field's text into its cache; the rest are evaluated.
        const bool given = !v->is_derived() && v->is_initialised();
        const bool own = !given && is_system_variable(v->tag());
        if (!given && !own)
            return false;
        // What variable_lines writes of it.
        if (v->is_sys_value() || (v->is_initialised() && v->value().empty()))
            continue;
        mix(std::hash<std::string>()(v->tag()));
        mix(std::hash<std::string>()(v->value()) ^ (v->is_initialised() ? 1 : 0));
    }
    return true;
}

namespace {
// Replaces the first "#" + digits by the digits' number plus the offset,
// zero-padded to as many digits.
bool replace_copy_number(std::string& text, const std::string& digits, int offset)
{
    const std::size_t at = text.find("#" + digits);
    if (at == std::string::npos)
        return false; // digits after a "#" that is not next to them: nothing to number
    const long long number = static_cast<long long>(text_to_int(digits, 0)) + offset;
    std::vector<char> buffer(digits.size() + 32);
    std::snprintf(buffer.data(), buffer.size(), "%0*lld", static_cast<int>(digits.size()), number);
    text.replace(at, digits.size() + 1, buffer.data());
    return true;
}
} // namespace

int ZQDBObject::assign_auto_numbers(int offset)
{
    // The numbering works on the values as they stand, computed or not.
    try {
        (void)update_derived_variables(); // A value that fails to compute keeps its text.
    } catch (const ZQErrDetails&) {
    }
    for (int i = 0; i < impl->m_variable.count(); ++i) {
        const ZQVariable* v = impl->m_variable.get(i);
        if (v && v->is_derived())
            continue;
        std::string text = variable_value_at(i);
        const std::size_t length = text.size();
        int replacements = 0;
        bool again = true;
        while (again && replacements < 100) {
            again = false;
            bool mark = false;
            bool stopped = false;
            std::string digits;
            for (char c : text) {
                if (mark && c >= '0' && c <= '9') {
                    digits.push_back(c);
                } else if (mark && !digits.empty()) {
                    // A scan that found nothing to replace would only find it again.
                    again = replace_copy_number(text, digits, offset);
                    ++replacements;
                    stopped = true;
                    break;
                }
                if (c == '#')
                    mark = true;
            }
            if (!stopped && mark && !digits.empty()) {
                replace_copy_number(text, digits, offset);
                ++replacements;
            }
        }
        // A supplied value without a number needs no variable made for it.
        if (!v && replacements == 0 && text.size() == length)
            continue;
        const std::string tag = variable_tag_at(i);
        ZQ_CHECK(set_variable(tag, text, false));
    }
    return ZQErrC_ok;
}

void ZQDBObject::set_system_value_combined(const std::string& name, const std::string& value)
{
    std::string variable = name;
    std::string assoc;
    split_assoc_name(name, variable, assoc);
    set_system_value(variable, assoc, value);
}

// Edit cycle.

int ZQDBObject::begin_edit(int lockId, bool creating)
{
    // The lock first: a refused second edit must leave the running one as it is,
    // or a cancel of an edit could delete the object as if it were being created.
    ZQ_CHECK(lock(lockId));
    Impl& d = *impl;
    d.m_isCreating = creating;
    delete d.m_backup;
    d.m_backup = nullptr;
    ZQObject* copy = nullptr;
    try {
        copy = clone();
    } catch (...) {
        (void)unlock(); // Already failing: the caught report is rethrown.
        throw;
    }
    if (ZQDBObject* backup = dynamic_cast<ZQDBObject*>(copy)) {
        d.m_backup = backup;
        return ZQErrC_ok;
    }
    delete copy;
    (void)unlock(); // Already failing: the cast's failure is the one returned.
    return error_report_internal(ZQErrC_DynamicCast, ZQ_HERE, "Could not duplicate this object.");
}

int ZQDBObject::commit_edit()
{
    Impl& d = *impl;
    if (!is_locked())
        return error_report_internal(ZQErrC_ObjectNotLocked, ZQ_HERE, "The object %d was not locked.", d.m_id);
    if (!d.m_backup)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The object %d was not backed up.", d.m_id);
    delete d.m_backup;
    d.m_backup = nullptr;
    for (int i = 0; i < d.m_variable.count(); ++i)
        if (ZQVariable* v = d.m_variable.get(i))
            v->mark_prompt_filled(); // an empty answer is an answer
    ZQ_CHECK(unlock());
    mark_modified(ZQ_HERE, true);
    d.m_isCreating = false;
    return ZQErrC_ok;
}

int ZQDBObject::restore_backup()
{
    Impl& d = *impl;
    if (!is_locked())
        return error_report_internal(ZQErrC_ObjectNotLocked, ZQ_HERE, "The object %d was not locked.", d.m_id);
    if (!d.m_backup)
        return error_report_internal(ZQErrC_NullPointer, ZQ_HERE, "The object %d was not backed up.", d.m_id);
    const int keptId = d.m_id;
    const int option = d.m_database ? d.m_database->write_option() : 0;
    ZQ_CHECK(zq_copy_object(*this, *d.m_backup, option));
    d.m_id = keptId;
    delete d.m_backup;
    d.m_backup = nullptr;
    // Put back unstamped: the next update must still look at its values.
    if (d.m_database)
        d.m_database->note_variables(*this);
    ZQ_CHECK(unlock());
    return ZQErrC_ok;
}

bool ZQDBObject::is_creating() const { return impl->m_isCreating; }

// Notification items.

int ZQDBObject::add_notify_item(ZQNotifyItem* item)
{
    if (!item)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    impl->m_notify.add(item);
    notify_changed(this);
    return ZQErrC_ok;
}

void ZQDBObject::clear_notify_items()
{
    if (impl->m_notify.empty())
        return;
    impl->m_notify.clear();
    notify_changed(this);
}

void ZQDBObject::set_notify_items(std::vector<ZQNotifyItem>&& items)
{
    ZQPtrArray<ZQNotifyItem>& held = impl->m_notify;
    bool same = static_cast<std::size_t>(held.count()) == items.size();
    for (std::size_t i = 0; same && i < items.size(); ++i) {
        const ZQNotifyItem* h = held.get(static_cast<int>(i));
        same = h && *h == items[i] && h->priority() == items[i].priority();
    }
    if (same)
        return;
    held.clear();
    for (ZQNotifyItem& item : items)
        held.add(new ZQNotifyItem(std::move(item)));
    notify_changed(this);
}
int ZQDBObject::notify_count() const { return impl->m_notify.count(); }
const ZQNotifyItem* ZQDBObject::notify_at(int index) const
{
    return impl->m_notify.get(index);
}

int ZQDBObject::post_notify_items(ZQNotifyList& notifier) const
{
    for (ZQNotifyItem* item : impl->m_notify)
        if (item)
            ZQ_CHECK(notifier.post(*item));
    return ZQErrC_ok;
}

int ZQDBObject::alert_state() const { return impl->m_alertState; }

void ZQDBObject::set_alert_state(int level, bool raiseOnly)
{
    if (!raiseOnly || level > impl->m_alertState)
        impl->m_alertState = level;
}

// Scripts.

int ZQDBObject::add_script(ZQDBScript* script)
{
    if (!script)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    impl->m_script.add(script);
    impl->note_scripts();
    return ZQErrC_ok;
}

int ZQDBObject::remove_script(int index)
{
    if (index >= 0 && index < impl->m_script.count())
        (void)impl->m_script.remove_at(index); // The position is in range.
    impl->note_scripts();
    return ZQErrC_ok;
}

int ZQDBObject::clear_scripts()
{
    impl->m_script.clear();
    impl->note_scripts();
    return ZQErrC_ok;
}

int ZQDBObject::script_count() const { return impl->m_script.count(); }
ZQDBScript* ZQDBObject::script_at(int index) const { return impl->m_script.get(index); }

ZQDBScript* ZQDBObject::find_script(const std::string& name) const
{
    if (ZQDBScript* s = find_own_script(this, name))
        return s;
    ZQDBStore* db = impl->m_database;
    if (!db)
        return nullptr;
    if (ZQDBScript* s = find_own_script(db->spec_object(impl->m_specId), name))
        return s;
    ZQDBObject* dbObject = db->store_object();
    if (ZQDBScript* s = find_own_script(dbObject, name))
        return s;
    if (dbObject)
        return find_own_script(db->spec_object(dbObject->spec_id()), name);
    return nullptr;
}

int ZQDBObject::collect_scripts(ZQPtrArray<ZQDBScript>& list) const
{
    // A list that is not empty is emptied and filled all the same, then reported.
    const bool wasFull = !list.empty();
    list.clear();
    (void)list.set_manage_deletion(false); // The array is still empty.
    if (ZQDBStore* db = impl->m_database) {
        ZQDBObject* dbObject = db->store_object();
        append_scripts(dbObject, true, list);
        if (dbObject)
            append_scripts(db->spec_object(dbObject->spec_id()), false, list);
        append_scripts(db->spec_object(impl->m_specId), true, list);
    }
    append_scripts(this, true, list);
    if (wasFull)
        return error_report_internal(ZQErrC_ArrayFull, ZQ_HERE, "The array already contains values.");
    return ZQErrC_ok;
}

int ZQDBObject::run_trigger_script(const std::string& action)
{
    ZQDBScript* script = find_script("on_" + action);
    if (!script)
        return ZQErrC_ok;
    const int status = script->run(*this, false);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    // A refusal of an untrusted file is passed on for the caller to show.
    return status == ZQErrC_okScriptsNotTrusted ? status : ZQErrC_ok;
}

// Text expansion and variable values.

namespace {
// Values that refer to variables whose values are not current compute them
// in turn; bound how deep such chains may go.
thread_local int t_variableTextDepth = 0;
const int MAX_VARIABLE_TEXT_DEPTH = 256;

struct DepthGuard {
    DepthGuard() { ++t_variableTextDepth; }
    ~DepthGuard() { --t_variableTextDepth; }
};

// The next counter value: the number the text starts with plus one, padded
// with zeros to the text's length.
std::string next_count(const std::string& text)
{
    const long long next = std::strtoll(text.c_str(), nullptr, 10) + 1;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%0*lld", static_cast<int>(std::min<std::size_t>(text.size(), 40)), next);
    return buffer;
}
} // namespace

std::string ZQDBObject::variable_text(const std::string& name, ZQFlags<ZQVarText> lookup)
{
    const bool up = lookup.has(ZQVarText::Up);
    const bool allowCount = lookup.has(ZQVarText::AllowCount);
    // The level that holds the variable computes it, from its own place.
    ZQDBObject* owner = this;
    ZQVariable* variable = nullptr;
    int levels = 0;
    for (ZQDBObject* o = this; o && !variable && levels < kMaxParentLevels; o = up ? o->parent() : nullptr) {
        const int at = o->impl->m_variable.find(name);
        if (at >= 0 && o->impl->m_variable.is_supplied(at))
            return o->variable_value_at(at); // current and given: read from the field, nothing made
        variable = at >= 0 ? o->impl->m_variable.get(at) : nullptr;
        owner = o;
        ++levels;
    }
    if (!variable)
        return "$<" + name + ">";

    if (variable->is_auto() && allowCount && variable->is_cached()) {
        const std::string present = variable->value();
        variable->set_value(next_count(present), true);
        return present;
    }
    if (!variable->is_cached()) {
        if (variable->is_sys_value())
            return system_text_combined(name);
        if (t_variableTextDepth >= MAX_VARIABLE_TEXT_DEPTH)
            return variable->value();
        DepthGuard guard;
        variable->reset_to_definition();
        // Counts as current from here on, so a value that refers back to
        // itself takes its present text instead of computing it again.
        variable->set_value(variable->value(), variable->is_initialised());
        (void)owner->evaluate_variable(*variable); // A value that fails to compute keeps its text.
    }
    return variable->value();
}

int ZQDBObject::evaluate_variable(ZQVariable& variable)
{
    std::string text = variable.value();
    const bool allowCount = !variable.is_derived() && !variable.is_initialised();
    const int status = zq_expand_text(*this, text, allowCount, &variable.script_cache());
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    variable.set_value(text, status == ZQErrC_okFinished);
    return status;
}

bool ZQDBObject::validate_variable_value(const std::string& name, const std::string& value,
                                         std::string& message) const
{
    std::string variable = name;
    std::string assoc;
    split_assoc_name(name, variable, assoc);
    return validate_value(variable, assoc, value, message);
}

bool ZQDBObject::validate_variables(std::string& message)
{
    for (int i = 0; i < variable_count(false); ++i) {
        ZQVariable* v = variable_at(i, false);
        if (!v)
            continue;
        const std::string tag = v->tag();
        const std::string value = variable_text(tag, ZQFlags<ZQVarText>());
        std::string variable = tag;
        std::string assoc;
        split_assoc_name(tag, variable, assoc);
        if (!validate_value(variable, assoc, value, message))
            return false;
    }
    return true;
}

int ZQDBObject::copy_variables_from(const ZQDBObject& other, ZQFlags<ZQVarCopy> copy)
{
    const bool includeParents = copy.has(ZQVarCopy::Parents);
    const bool up = copy.has(ZQVarCopy::Up);
    const bool overwrite = copy.has(ZQVarCopy::Overwrite);
    const bool withParents = includeParents && other.parent();
    // Copied first: copying from an object onto itself or its child must not
    // walk a list that the copying changes.
    std::vector<std::pair<std::string, std::string>> source;
    int levels = 0;
    for (const ZQDBObject* o = &other; o && levels < kMaxParentLevels; o = withParents ? o->parent() : nullptr) {
        for (int i = 0; i < o->impl->m_variable.count(); ++i)
            source.emplace_back(o->impl->m_variable.tag_at(i), o->variable_value_at(i));
        ++levels;
    }
    for (const auto& entry : source) {
        const ZQVariable* target = find_variable(entry.first, up);
        if (!target || overwrite || !target->is_initialised() || target->value().empty())
            ZQ_CHECK(set_variable(entry.first, entry.second, up));
    }
    trigger_variable_update();
    return ZQErrC_ok;
}

int ZQDBObject::remove_variable(int index)
{
    if (index < 0 || index >= impl->m_variable.count())
        return ZQErrC_ok;
    impl->m_variable.remove_at(index);
    trigger_variable_update();
    mark_modified(ZQ_HERE, true);
    return ZQErrC_ok;
}

bool ZQDBObject::is_derived_variable(const std::string& name) const
{
    const int at = impl->m_variable.find(name);
    const ZQVariable* v = at >= 0 ? impl->m_variable.get(at) : nullptr;
    return v && v->is_derived(); // a supplied value is never derived
}

int ZQDBObject::apply_spec(const ZQObjectSpec& spec)
{
    ZQ_CHECK(take_spec_variables(spec));
    ZQ_CHECK(update_derived_variables());
    take_spec_id(spec);
    return ZQErrC_ok;
}

bool ZQDBObject::holds_variable_objects() const
{
    return impl->m_variable.object_count() > 0;
}

void ZQDBObject::prefetch_variables() const
{
    __builtin_prefetch(&impl->m_variable);
}

bool ZQDBObject::supply_given_values(const ZQObjectSpec& spec)
{
    ZQVariableList& list = impl->m_variable;
    if (list.object_count() == 0 || !uses_specs() || impl->m_state == 'D')
        return false;
    bool supplied = false;
    for (int i = 0; i < list.count(); ++i) {
        const ZQVariable* v = list.get(i);
        // What variable_lines leaves out of the record: a read finds no line for it.
        if (!v || !ZQVariableList::can_supply(*v) || !(v->is_initialised() || is_system_variable(v->tag())))
            continue;
        // Made from the user schema, a variable stands where its definition does.
        const ZQVarSpec* definition = i < spec.var_spec_count() ? spec.var_spec_at(i) : nullptr;
        if (!definition || !v->shares_definition_with(*definition))
            definition = spec.find_var_spec(v->tag());
        if (!definition || !ZQVariableList::can_supply(*definition))
            continue;
        list.set_supplied(i, *definition);
        supplied = true;
    }
    return supplied;
}

int ZQDBObject::adopt_spec(const ZQObjectSpec& spec)
{
    ZQ_CHECK(take_spec_variables(spec));
    take_spec_id(spec);
    return ZQErrC_ok;
}

void ZQDBObject::take_spec_id(const ZQObjectSpec& spec)
{
    // Another object spec is a change of the record like any other: unstamped,
    // a commit would leave it out and the file would not count as changed.
    // The same spec again, or the fallback an object without one gets, is
    // what every load gives again.
    const int before = impl->m_specId;
    impl->m_specId = spec.id();
    if (before >= 0 && before != spec.id())
        mark_modified(ZQ_HERE, true);
}

bool ZQDBObject::keeps_given_values() const
{
    if (uses_specs() && impl->m_state != 'D' && !impl->m_objectSerialised)
        return false;
    for (int i = 0; i < impl->m_variable.count(); ++i)
        if (const ZQVariable* v = impl->m_variable.get(i))
            if (v->is_derived() || !v->is_initialised())
                return false;
    return true;
}

namespace {

// Whether the list holds the kind's definitions' tags, each in its own
// place, and no two of them share a tag: each definition's first slot of its
// tag is then its own place. An object that took the kind before is so (an
// undo keeps most objects), and needs no look-up by tag.
bool tags_in_order(const ZQVariableList& list, const ZQObjectSpec& spec, int count)
{
    // Tags by hash, open addressing; a kind of more definitions takes the long way.
    constexpr int Room = 128;
    if (list.count() != count || count > Room / 2)
        return false;
    const std::string* seen[Room] = {};
    std::size_t hashes[Room];
    for (int i = 0; i < count; ++i) {
        const ZQVarSpec* definition = spec.var_spec_at(i);
        if (!definition)
            return false;
        const std::string& tag = definition->tag();
        if (list.tag_at(i) != tag)
            return false;
        const std::size_t hash = std::hash<std::string>()(tag);
        for (std::size_t at = hash % Room;; at = (at + 1) % Room) {
            if (!seen[at]) {
                seen[at] = &tag;
                hashes[at] = hash;
                break;
            }
            if (hashes[at] == hash && *seen[at] == tag)
                return false;
        }
    }
    return true;
}

} // namespace

int ZQDBObject::take_spec_variables(const ZQObjectSpec& spec)
{
    if (!uses_specs())
        return error_report_internal(ZQErrC_InvalidObjectSpec, ZQ_HERE, "This object does not use object specs.");
    Impl& d = *impl;
    ZQVariableList& list = d.m_variable;
    // The variables there were, by tag (the first of a tag wins, as a
    // look-up by name finds it), and which of them a definition takes.
    const int before = list.count();
    const int count = spec.var_spec_count();
    // Every variable is looked up before any takes a definition: sharing
    // drops the variable's own, and with it the tag the list points to. An
    // object just read holds none yet, and needs no look-up.
    std::vector<char> taken(static_cast<std::size_t>(before), 0);
    std::vector<int> match;
    if (before > 0 && tags_in_order(list, spec, count)) {
        match.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            match[static_cast<std::size_t>(i)] = i;
    } else if (before > 0) {
        std::vector<std::pair<const std::string*, int>> byTag;
        byTag.reserve(static_cast<std::size_t>(before));
        for (int i = 0; i < before; ++i)
            byTag.emplace_back(&list.tag_at(i), i);
        auto tagLess = [](const std::pair<const std::string*, int>& a, const std::pair<const std::string*, int>& b) {
            const int c = a.first->compare(*b.first);
            return c < 0 || (c == 0 && a.second < b.second);
        };
        std::sort(byTag.begin(), byTag.end(), tagLess);
        match.assign(static_cast<std::size_t>(count), -1);
        for (int i = 0; i < count; ++i) {
            const ZQVarSpec* definition = spec.var_spec_at(i);
            if (!definition)
                continue;
            const auto found =
                std::lower_bound(byTag.begin(), byTag.end(), std::make_pair(&definition->tag(), -1), tagLess);
            if (found != byTag.end() && *found->first == definition->tag())
                match[static_cast<std::size_t>(i)] = found->second;
        }
    }
    // Room for the definitions that find no variable.
    list.reserve(before + (before > 0 ? static_cast<int>(std::count(match.begin(), match.end(), -1)) : count));
    // The database is told once that this object has values to update, not
    // once a value: that look-up cost more than taking the definitions.
    bool triggered = false;
    for (int i = 0; i < count; ++i) {
        const ZQVarSpec* definition = spec.var_spec_at(i);
        if (!definition)
            continue;
        const int at = before > 0 ? match[static_cast<std::size_t>(i)] : -1;
        if (at >= 0) {
            taken[static_cast<std::size_t>(at)] = 1;
            if (list.is_supplied(at) && ZQVariableList::can_supply(*definition)) {
                if (!list.supplies(at, *definition))
                    list.set_supplied(at, *definition);
            } else {
                made_variable(at)->share_definition(*definition);
            }
        } else if (d.m_objectSerialised && ZQVariableList::can_supply(*definition)) {
            // Given from the record, and the object's field is its value.
            list.add_supplied(*definition);
            if (!triggered)
                trigger_variable_update();
            triggered = true;
        } else {
            // A record leaves out initialised empty values: they come back so.
            ZQ_CHECK(add_variable(
                new ZQVariable(*definition, std::string(), !definition->is_derived() && d.m_objectSerialised)));
        }
    }
    // Those a definition took or made belong to the object's kind; any other
    // may still carry a tag that kind defines.
    for (int i = list.count() - 1; i >= 0; --i) {
        if (i < before && !taken[static_cast<std::size_t>(i)] && !spec.find_var_spec(list.tag_at(i)) &&
            variable_value_at(i).empty())
            ZQ_CHECK(remove_variable(i));
    }
    d.m_objectSerialised = false;
    return ZQErrC_ok;
}

// Dump.

std::ostream& ZQDBObject::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o("ZQDBObject", stream, indent);
    o.add_value("m_id", d.m_id);
    o.add("m_backup", d.m_backup ? zq_dump_object(*d.m_backup) : std::string("NULL"));
    o.add(std::string("m_state"), std::string(1, d.m_state));
    for (int i = 0; i < d.m_containers.count(); ++i)
        if (ZQDBContainerBase* c = d.m_containers.get(i))
            o.add("m_containers", c->tag(), i);
    o.add_value("m_parentId", d.m_parentId);
    o.add("m_containerTag", d.m_containerTag);
    o.add("m_memberTag", d.m_memberTag);
    for (size_t i = 0; i < d.m_link.size(); ++i)
        o.add("m_link", d.m_link[i].to_text(), static_cast<int>(i));
    o.add_value("m_specId", d.m_specId);
    for (int i = 0; i < d.m_variable.count(); ++i) {
        if (ZQVariable* v = d.m_variable.get(i))
            o.add("m_variable", zq_dump_object(*v), i);
        else
            o.add("m_variable", zq_dump_object(ZQVariable(d.m_variable.definition(i), variable_value_at(i), true)), i);
    }
    o.add_value("m_objectSerialised", d.m_objectSerialised);
    o.add_value("m_triggerUpdateVars", d.m_triggerUpdateVars);
    o.add_value("m_isCreating", d.m_isCreating);
    o.add("m_createTime", d.m_createTime.utc_text());
    o.add_value("m_createID", d.m_createID);
    o.add("m_modifyTime", d.m_modifyTime.utc_text());
    o.add("m_modifyLoc", d.m_modifyLoc);
    for (int i = 0; i < d.m_notify.count(); ++i)
        if (ZQNotifyItem* n = d.m_notify.get(i))
            o.add("m_notify", zq_dump_object(*n), i);
    o.add_value("m_alertState", d.m_alertState);
    for (int i = 0; i < d.m_child.count(); ++i)
        if (ZQDBObject* c = d.m_child.get(i))
            o.add("m_child", zq_dump_object(*c), i);
    for (int i = 0; i < d.m_script.count(); ++i)
        if (ZQDBScript* s = d.m_script.get(i))
            o.add("m_script", zq_dump_object(*s), i);
    ZQObject::dump(o.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
