/*
 * Holds one object spec as two layers: the definition text with its name and file position, and
 * the lists and flags compiled from that text. parse_definition() fills the second layer from the
 * first through ZQSpecParser, and merge_base() adds what an inherited spec defines. Since parsing
 * adds to what is there, reset_compiled() has to come before a repeated compilation. The lists own
 * the definitions put into them, and copying a spec copies those as well.
 */
#include "LibDatabase/db/ZQObjectSpec.h"

#include "LibDatabase/db/ZQDBScript.h"
#include "LibDatabase/db/ZQObjectSpecChild.h"
#include "LibDatabase/db/ZQSpecParser.h"
#include "LibDatabase/db/ZQVarSpec.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQDump.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibCore/textstr/ZQText.h"

#include <algorithm>

namespace ZQTarvel {

namespace {
// Ties the class name to create() during static initialisation, without any spec object being
// made.
struct RegisterObjectSpec {
    RegisterObjectSpec() { zq_register_class("ZQObjectSpec", &ZQObjectSpec::create); }
} g_registerObjectSpec;

} // namespace

const std::string& zq_rule_line()
{
    static const std::string line(72, '#');
    return line;
}

// m_name, m_text and the file position are the source; reset_compiled() empties the other members.
// add_var_spec() keeps the tags in m_varSpec unique, while m_child and m_inherit take whatever
// they are given.
struct ZQObjectSpec::Impl {
    std::string m_name;
    ZQPtrArray<ZQVarSpec> m_varSpec;
    ZQPtrArray<ZQObjectSpecChild> m_child;
    std::vector<std::string> m_inherit;
    bool m_baseOnly = false;
    bool m_defunct = false;
    std::string m_text;
    std::string m_fileName;
    int m_fileLine = 0;
};

ZQObjectSpec::ZQObjectSpec(const std::string& name) : impl(new Impl)
{
    impl->m_name = name;
    ZQObjectSpec::register_class();
}

// The new Impl must exist before the assignment, which writes into it.
ZQObjectSpec::ZQObjectSpec(const ZQObjectSpec& other) : ZQDBObject(other), impl(new Impl)
{
    *this = other;
    ZQObjectSpec::register_class();
}

ZQObjectSpec::~ZQObjectSpec()
{
    delete impl;
}

ZQObjectSpec& ZQObjectSpec::operator=(const ZQObjectSpec& other)
{
    if (&other == this)
        return *this;
    ZQDBObject::assign(other);
    Impl& d = *impl;
    const Impl& o = *other.impl;
    d.m_name = o.m_name;
    d.m_varSpec = o.m_varSpec; // owning lists copy each element
    d.m_child = o.m_child;
    d.m_inherit = o.m_inherit;
    d.m_baseOnly = o.m_baseOnly;
    d.m_defunct = o.m_defunct;
    d.m_text = o.m_text;
    d.m_fileName = o.m_fileName;
    d.m_fileLine = o.m_fileLine;
    return *this;
}

void ZQObjectSpec::register_class()
{
    ZQObject::register_class("ZQObjectSpec", &ZQObjectSpec::create);
}

int ZQObjectSpec::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQObjectSpec>(out, source, "ZQObjectSpec");
}

// Empties source and compiled state alike, so the definition text is lost; reset_compiled() is the
// call for compiling again. The base part, which holds the scripts, is touched just when alsoBase
// is set.
void ZQObjectSpec::clear(bool alsoBase)
{
    if (alsoBase)
        ZQDBObject::reset();
    Impl& d = *impl;
    d.m_name.clear();
    d.m_varSpec.clear();
    d.m_child.clear();
    d.m_inherit.clear();
    d.m_baseOnly = false;
    d.m_defunct = false;
    d.m_text.clear();
    d.m_fileName.clear();
    d.m_fileLine = 0;
    register_class();
}

// Keeps name, text and file position. Without this step a second parse would meet its old results:
// add_var_spec() would keep the outdated definition of a tag, and add_child() and add_inherit()
// would store repeats.
int ZQObjectSpec::reset_compiled()
{
    Impl& d = *impl;
    d.m_varSpec.clear();
    d.m_child.clear();
    d.m_inherit.clear();
    ZQ_CHECK(clear_scripts());
    d.m_baseOnly = false;
    d.m_defunct = false;
    return ZQErrC_ok;
}

const std::string& ZQObjectSpec::name() const { return impl->m_name; }
void ZQObjectSpec::set_name(const std::string& name) { impl->m_name = name; }
const std::string& ZQObjectSpec::definition_text() const { return impl->m_text; }
void ZQObjectSpec::set_definition_text(const std::string& text) { impl->m_text = text; }
const std::string& ZQObjectSpec::file_name() const { return impl->m_fileName; }
int ZQObjectSpec::file_line() const { return impl->m_fileLine; }
bool ZQObjectSpec::is_base_only() const { return impl->m_baseOnly; }
void ZQObjectSpec::set_base_only(bool on) { impl->m_baseOnly = on; }
bool ZQObjectSpec::is_defunct() const { return impl->m_defunct; }
void ZQObjectSpec::set_defunct(bool on) { impl->m_defunct = on; }

void ZQObjectSpec::set_source(const std::string& fileName, int line)
{
    impl->m_fileName = fileName;
    impl->m_fileLine = line;
}

int ZQObjectSpec::var_spec_count() const { return impl->m_varSpec.count(); }

ZQVarSpec* ZQObjectSpec::var_spec_at(int index) const
{
    return index >= 0 && index < impl->m_varSpec.count() ? impl->m_varSpec.get(index) : nullptr;
}

ZQVarSpec* ZQObjectSpec::find_var_spec(const std::string& tag) const
{
    for (ZQVarSpec* v : impl->m_varSpec)
        if (v && v->tag() == tag)
            return v;
    return nullptr;
}

// Takes over the pointer. For a repeated tag the new definition is deleted and success is
// returned, so a caller must not touch the pointer afterwards; find_var_spec() gives the
// definition in force.
int ZQObjectSpec::add_var_spec(ZQVarSpec* definition)
{
    if (!definition)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    if (find_var_spec(definition->tag())) {
        delete definition; // the first definition of a tag stays
        return ZQErrC_ok;
    }
    impl->m_varSpec.add(definition);
    return ZQErrC_ok;
}

int ZQObjectSpec::child_count() const { return impl->m_child.count(); }

ZQObjectSpecChild* ZQObjectSpec::child_at(int index) const
{
    return index >= 0 && index < impl->m_child.count() ? impl->m_child.get(index) : nullptr;
}

// Returns the first match in the order of adding, which matters because add_child() does not look
// for repeated member tags.
ZQObjectSpecChild* ZQObjectSpec::find_child_def(const std::string& memberTag) const
{
    for (ZQObjectSpecChild* c : impl->m_child)
        if (c && c->member_tag() == memberTag)
            return c;
    return nullptr;
}

int ZQObjectSpec::add_child(ZQObjectSpecChild* definition)
{
    if (!definition)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    impl->m_child.add(definition);
    return ZQErrC_ok;
}

int ZQObjectSpec::inherit_count() const { return static_cast<int>(impl->m_inherit.size()); }

std::string ZQObjectSpec::inherit_at(int index) const
{
    if (index < 0 || index >= inherit_count())
        return std::string();
    return impl->m_inherit[static_cast<std::size_t>(index)];
}

void ZQObjectSpec::add_inherit(const std::string& name)
{
    impl->m_inherit.push_back(name);
}

// Sorts a copy, so the stored order of inheritance stays. A spec "C" that inherits "B" and "A"
// gives A, B, C with its own name and A, B without it.
std::vector<std::string> ZQObjectSpec::inherit_names(bool withOwnName) const
{
    std::vector<std::string> names = impl->m_inherit;
    if (withOwnName)
        names.push_back(impl->m_name);
    std::sort(names.begin(), names.end());
    return names;
}

// Looks at the compiled lists of this spec and does not follow the named specs further, so the
// answer is as current as the last compilation.
bool ZQObjectSpec::refers_to(const std::string& name) const
{
    for (const std::string& n : impl->m_inherit)
        if (n == name)
            return true;
    for (const ZQObjectSpecChild* c : impl->m_child)
        if (c && c->spec_name() == name)
            return true;
    return false;
}

// Adds copies of the definitions that are not present here, so earlier entries win when several
// bases are merged in turn. Own variables A, B and base variables B, C give A, B, C with the own
// B, unless that B has no definition yet.
int ZQObjectSpec::merge_base(const ZQObjectSpec& base)
{
    if (&base == this)
        return ZQErrC_ok;
    Impl& d = *impl;
    for (const ZQVarSpec* v : base.impl->m_varSpec) {
        if (!v)
            continue;
        ZQVarSpec* own = find_var_spec(v->tag());
        if (!own)
            d.m_varSpec.add(new ZQVarSpec(*v));
        else if (!own->has_definition())
            *own = *v; // a bare system value takes the inherited definition, for every sharer
    }
    for (const ZQObjectSpecChild* c : base.impl->m_child)
        if (c && !find_child_def(c->member_tag()))
            d.m_child.add(new ZQObjectSpecChild(*c));
    for (int i = 0; i < base.script_count(); ++i) {
        const ZQDBScript* s = base.script_at(i);
        if (!s)
            continue;
        bool present = false;
        for (int j = 0; j < script_count() && !present; ++j)
            present = script_at(j) && script_at(j)->name() == s->name();
        // The copy belongs to this spec; adding the base's pointer itself would give the script
        // two owners.
        if (!present)
            ZQ_CHECK(add_script(new ZQDBScript(*s)));
    }
    for (const std::string& n : base.impl->m_inherit)
        if (std::find(d.m_inherit.begin(), d.m_inherit.end(), n) == d.m_inherit.end())
            d.m_inherit.push_back(n);
    return ZQErrC_ok;
}

// Works on the text alone; the compiled lists keep the old name until the next compilation. The
// closing ";" and "}" are part of the match, so renaming "Car" leaves "inherits Carton;" as it is.
// The match needs one space after "inherits" and none before the ";".
int ZQObjectSpec::rename_spec_references(const std::string& oldName, const std::string& newName)
{
    std::string& text = impl->m_text;
    text = text_replace_all(text, "inherits " + oldName + ";", "inherits " + newName + ";");
    text = text_replace_all(text, "${" + oldName + "}", "${" + newName + "}");
    return ZQErrC_ok;
}

// A spec "Person" with the text "x;" gives the rule line, "{Person", "x;" and "}", each on its own
// line. A missing line end is added so that the closing brace starts a line.
int ZQObjectSpec::write_block(std::ostream& out) const
{
    const std::string& text = impl->m_text;
    out << zq_rule_line() << '\n' << '{' << impl->m_name << '\n' << text;
    if (text.empty() || text.back() != '\n')
        out << '\n';
    out << "}\n";
    if (!out.good())
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Write operation failed.");
    return ZQErrC_ok;
}

int ZQObjectSpec::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    Impl& d = *impl;
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "name", d.m_name, false));
    if (in) {
        // Compiled lists of older records; rebuilt by the next compilation, never written.
        ZQ_CHECK(zq_srl_object(*this, in, nullptr, prefix, "varSpec", ZQSrlObjectArray<ZQVarSpec>(d.m_varSpec, flags)));
        ZQ_CHECK(zq_srl_object(*this, in, nullptr, prefix, "child",
                               ZQSrlObjectArray<ZQObjectSpecChild>(d.m_child, flags)));
    }
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "baseOnly", ZQSrlValue<bool>(d.m_baseOnly)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "defunct", ZQSrlValue<bool>(d.m_defunct)));
    ZQ_CHECK(zq_srl_string_vector(*this, in, out, prefix, "inherit", d.m_inherit));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "text", d.m_text, false));
    ZQ_CHECK(ZQDBObject::serialise(in, out, "DB", flags));
    // The record holds no file position, so one left from an earlier source must not be reported
    // for the text just read.
    if (in) {
        d.m_fileName.clear();
        d.m_fileLine = 0;
    }
    return ZQErrC_ok;
}

std::ostream& ZQObjectSpec::dump(std::ostream& stream, int indent) const
{
    const Impl& d = *impl;
    ZQDump o("ZQObjectSpec", stream, indent);
    o.add("impl->m_name", d.m_name);
    for (int i = 0; i < d.m_varSpec.count(); ++i)
        if (const ZQVarSpec* v = d.m_varSpec.get(i))
            o.add("impl->m_varSpec", zq_dump_object(*v), i);
    for (int i = 0; i < d.m_child.count(); ++i)
        if (const ZQObjectSpecChild* c = d.m_child.get(i))
            o.add("impl->m_child", zq_dump_object(*c), i);
    for (std::size_t i = 0; i < d.m_inherit.size(); ++i)
        o.add("impl->m_inherit", d.m_inherit[i], static_cast<int>(i));
    o.add_value("impl->m_baseOnly", d.m_baseOnly);
    o.add_value("impl->m_defunct", d.m_defunct);
    o.add("impl->m_text", d.m_text);
    o.add("impl->m_fileName", d.m_fileName);
    o.add_value("impl->m_fileLine", d.m_fileLine);
    ZQDBObject::dump(o.section("Base Class"), indent + 1);
    return stream;
}

// A bad name or a failure in tokenise() returns before a line is known and leaves -1 in lineOut.
// The parser also receives the file name and line, so set_source() has to be called first for it
// to get the right ones.
int ZQObjectSpec::parse_definition(int* lineOut)
{
    if (lineOut)
        *lineOut = -1;
    const std::string& name = impl->m_name;
    if (!ZQDBParser::is_name(name))
        return error_report_user(ZQErrC_FileLineInvalid, ZQ_HERE,
                                 "The \"%s\" spec name is invalid - It should only contain letters, numbers or "
                                 "the \"_\" character",
                                 name.c_str());
    ZQSpecParser parser;
    ZQ_CHECK(parser.tokenise(impl->m_text));
    int line = -1;
    // The status is kept rather than checked at once, so that lineOut gets the line of a failing
    // statement too.
    const int status = parser.parse(line, impl->m_fileName, impl->m_fileLine, *this);
    if (lineOut)
        *lineOut = line;
    return status;
}

} // namespace ZQTarvel
