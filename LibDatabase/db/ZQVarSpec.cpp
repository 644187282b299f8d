/*
 * Keeps a variable's definition in a counted record that specs and Holds can share. Ordinary
 * construction and copying make a new record, while the Shared constructors, share_definition and
 * Hold raise the count of an existing one. release and Hold's destructor lower it, and the user
 * that finds it at one deletes the record. Setters, assignment and serialise work on the record in
 * place, so a change through one sharer shows in the others. The free functions at the end parse
 * constraint words and names with an association.
 */
#include "LibDatabase/db/ZQVarSpec.h"

#include "LibDatabase/db/ZQDBTaggedValue.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <cctype>

namespace ZQTarvel {

struct ZQVarSpec::Impl {
    std::string m_tag;
    std::string m_spec;
    bool m_isDerived = false;
    bool m_isPrompt = false;
    bool m_isAuto = false;
    bool m_isSysValue = false;
    bool m_isPrivate = false;
    // The maker is the first user; sharing specs and Holds count alike, so the record goes with
    // the last of either kind.
    int m_referenceCount = 1;
    // A letter as constraint_from_name gives it; 'n' stands for none.
    int m_constraint = 'n';
    std::string m_constraintParam;

    // Leaves out the reference count: it tells how many users this record has, and taking over the
    // other's would free the record too early or never.
    void copy_definition(const Impl& o)
    {
        m_tag = o.m_tag;
        m_spec = o.m_spec;
        m_isDerived = o.m_isDerived;
        m_isPrompt = o.m_isPrompt;
        m_isAuto = o.m_isAuto;
        m_isSysValue = o.m_isSysValue;
        m_isPrivate = o.m_isPrivate;
        m_constraint = o.m_constraint;
        m_constraintParam = o.m_constraintParam;
    }
};

namespace {
// Registers the class during static initialisation, so the factory is known by name before a
// ZQVarSpec has been built.
struct RegisterVarSpec {
    RegisterVarSpec() { zq_register_class("ZQVarSpec", &ZQVarSpec::create); }
} g_registerVarSpec;
} // namespace

ZQVarSpec::ZQVarSpec(const std::string& tag, const std::string& spec, ZQFlags<ZQVarKind> kind, int constraint,
                     const std::string& constraintParam)
    : impl(new Impl)
{
    impl->m_tag = tag;
    impl->m_spec = spec;
    // Derived and prompt exclude each other, so both go through their setters: with both flags
    // given, the later set_prompt wins and derived ends up false.
    set_derived(kind.has(ZQVarKind::Derived));
    set_prompt(kind.has(ZQVarKind::Prompt));
    impl->m_isSysValue = kind.has(ZQVarKind::SysValue);
    impl->m_isAuto = kind.has(ZQVarKind::Auto);
    impl->m_isPrivate = kind.has(ZQVarKind::Private);
    impl->m_constraint = constraint;
    impl->m_constraintParam = constraintParam;
    ZQVarSpec::register_class();
}

ZQVarSpec::ZQVarSpec(const ZQVarSpec& other) : ZQObject(), impl(new Impl)
{
    ZQObject::assign(other);
    impl->copy_definition(*other.impl);
    ZQVarSpec::register_class();
}

ZQVarSpec::ZQVarSpec(Shared, const ZQVarSpec& definition) : ZQObject(), impl(definition.impl)
{
    ++impl->m_referenceCount;
    ZQVarSpec::register_class();
}

// The hold must not be empty. It keeps its own count, so the record has one user more from here
// on.
ZQVarSpec::ZQVarSpec(Shared, const Hold& definition) : ZQObject(), impl(definition.m_impl)
{
    ++impl->m_referenceCount;
    ZQVarSpec::register_class();
}

ZQVarSpec::Hold::Hold(const ZQVarSpec& definition) : m_impl(definition.impl)
{
    ++m_impl->m_referenceCount;
}

ZQVarSpec::Hold::Hold(const Hold& other) : m_impl(other.m_impl)
{
    if (m_impl)
        ++m_impl->m_referenceCount;
}

ZQVarSpec::Hold::~Hold()
{
    if (!m_impl)
        return;
    if (m_impl->m_referenceCount <= 1)
        delete m_impl;
    else
        --m_impl->m_referenceCount;
}

// Needs a hold that is not empty; the reference is good only while something keeps the record
// alive.
const std::string& ZQVarSpec::Hold::tag() const { return m_impl->m_tag; }

ZQVarSpec& ZQVarSpec::operator=(const ZQVarSpec& other)
{
    if (&other == this)
        return *this;
    ZQObject::assign(other);
    // With a shared record the definitions are the same already, and only the base part needed
    // assigning.
    if (impl != other.impl)
        impl->copy_definition(*other.impl);
    return *this;
}

ZQVarSpec::~ZQVarSpec()
{
    release();
}

// Leaves impl null, so a caller other than the destructor must set another record at once.
void ZQVarSpec::release()
{
    if (impl->m_referenceCount <= 1)
        delete impl;
    else
        --impl->m_referenceCount;
    impl = nullptr;
}

void ZQVarSpec::register_class()
{
    ZQObject::register_class("ZQVarSpec", &ZQVarSpec::create);
}

int ZQVarSpec::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQVarSpec>(out, source, "ZQVarSpec");
}

void ZQVarSpec::share_definition(const ZQVarSpec& other)
{
    // Without this, a sole user passed to itself would delete the record and then take it up
    // again.
    if (impl == other.impl)
        return;
    release();
    impl = other.impl;
    ++impl->m_referenceCount;
}

int ZQVarSpec::reference_count() const
{
    return impl->m_referenceCount;
}

// Compares contents, so two separate records can be equal; the reference count is left out.
bool ZQVarSpec::equals(const ZQVarSpec& other) const
{
    const Impl& a = *impl;
    const Impl& b = *other.impl;
    return ZQObject::equals(other) && a.m_tag == b.m_tag && a.m_spec == b.m_spec && a.m_isDerived == b.m_isDerived &&
           a.m_isPrompt == b.m_isPrompt && a.m_isAuto == b.m_isAuto && a.m_isSysValue == b.m_isSysValue &&
           a.m_isPrivate == b.m_isPrivate && a.m_constraint == b.m_constraint &&
           a.m_constraintParam == b.m_constraintParam;
}

bool ZQVarSpec::has_definition() const
{
    // Auto, private and the constraint do not matter here: a system value that is neither prompt
    // nor derived answers false with an empty spec and true with the spec "5".
    return !(impl->m_isSysValue && !impl->m_isPrompt && !impl->m_isDerived && impl->m_spec.empty());
}

const std::string& ZQVarSpec::tag() const { return impl->m_tag; }
const std::string& ZQVarSpec::spec() const { return impl->m_spec; }
void ZQVarSpec::set_spec(const std::string& spec) { impl->m_spec = spec; }
bool ZQVarSpec::is_derived() const { return impl->m_isDerived; }
bool ZQVarSpec::is_prompt() const { return impl->m_isPrompt; }
bool ZQVarSpec::is_auto() const { return impl->m_isAuto; }
void ZQVarSpec::set_auto(bool on) { impl->m_isAuto = on; }
bool ZQVarSpec::is_sys_value() const { return impl->m_isSysValue; }
void ZQVarSpec::set_sys_value(bool on) { impl->m_isSysValue = on; }
bool ZQVarSpec::is_private() const { return impl->m_isPrivate; }
void ZQVarSpec::set_private(bool on) { impl->m_isPrivate = on; }
int ZQVarSpec::constraint() const { return impl->m_constraint; }
void ZQVarSpec::set_constraint(int letter) { impl->m_constraint = letter; }
const std::string& ZQVarSpec::constraint_param() const { return impl->m_constraintParam; }
void ZQVarSpec::set_constraint_param(const std::string& param) { impl->m_constraintParam = param; }

// Switching derived on clears prompt; switching it off leaves prompt as it is. set_prompt mirrors
// this.
void ZQVarSpec::set_derived(bool on)
{
    impl->m_isDerived = on;
    if (on)
        impl->m_isPrompt = false;
}

void ZQVarSpec::set_prompt(bool on)
{
    impl->m_isPrompt = on;
    if (on)
        impl->m_isDerived = false;
}

int ZQVarSpec::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The fields are handed on by reference to the record itself, so reading changes the
    // definition for every sharer.
    Impl& d = *impl;
    ZQ_CHECK(zq_db_tagged_text(*this, in, out, prefix, "t", d.m_tag));
    ZQ_CHECK(zq_db_tagged_text(*this, in, out, prefix, "s", d.m_spec));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "d", d.m_isDerived));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "p", d.m_isPrompt));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "a", d.m_isAuto));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "y", d.m_isSysValue));
    ZQ_CHECK(zq_db_tagged_bool(*this, in, out, prefix, "i", d.m_isPrivate));
    ZQ_CHECK(zq_db_tagged_int(*this, in, out, prefix, "c", d.m_constraint));
    ZQ_CHECK(zq_db_tagged_text(*this, in, out, prefix, "r", d.m_constraintParam));
    ZQ_CHECK(ZQObject::serialise(in, out, "O", flags));
    return ZQErrC_ok;
}

std::ostream& ZQVarSpec::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQVarSpec", stream, indent);
    d.add("impl->m_tag", impl->m_tag);
    d.add("impl->m_spec", impl->m_spec);
    d.add_value("impl->m_isDerived", impl->m_isDerived);
    d.add_value("impl->m_isPrompt", impl->m_isPrompt);
    d.add_value("impl->m_isSysValue", impl->m_isSysValue);
    d.add_value("impl->m_referenceCount", impl->m_referenceCount);
    d.add_value("impl->m_constraint", impl->m_constraint);
    d.add("impl->m_constraintParam", impl->m_constraintParam);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Whole words only: "Date" gives 'd', "dates" gives -1. The letter is not always the initial, as
// with 'u' for duration and 'w' for url.
int constraint_from_name(const std::string& word)
{
    static const struct {
        const char* word;
        char letter;
    } table[] = {{"none", 'n'},     {"bool", 'b'},     {"int", 'i'}, {"float", 'f'},  {"date", 'd'},     {"duration", 'u'},
                 {"location", 'l'}, {"url", 'w'},      {"path", 'p'}, {"choice", 'c'}, {"reference", 'r'}};
    std::string lower;
    // tolower needs the value of an unsigned char; a plain char can be negative for bytes above
    // 127.
    for (char c : word)
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& e : table)
        if (lower == e.word)
            return e.letter;
    return -1;
}

// "A:B:C" gives "A" and "B:C"; a leading colon gives an empty variable. name must be a different
// string from variable, which is overwritten before the second part is read.
bool split_assoc_name(const std::string& name, std::string& variable, std::string& assoc)
{
    const std::size_t colon = name.find(':');
    if (colon == std::string::npos)
        return false;
    variable = name.substr(0, colon);
    assoc = name.substr(colon + 1);
    return true;
}

} // namespace ZQTarvel
