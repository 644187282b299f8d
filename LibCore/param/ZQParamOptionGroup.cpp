/*
 * Keeps a named list of options, each an owned copy, and passes work on to them: checking, lookup,
 * registration in a set and the group's usage block. Options stay in the order they were added,
 * which is also the order of the help text.
 */
#include "LibCore/param/ZQParamOptionGroup.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamSet.h"

namespace ZQTarvel {

ZQParamOptionGroup::ZQParamOptionGroup(const std::string& name, const std::string& description)
    : ZQParamBase(name, description, ZQFlags<ZQParamUse>())
{
}

ZQParamOptionGroup::ZQParamOptionGroup(const ZQParamOptionGroup& other) : ZQParamBase(other)
{
    // Assigned in the body because the array's copy constructor is deleted. The assignment clones
    // each option, so the two groups share none.
    m_option = other.m_option;
}

ZQParamOptionGroup& ZQParamOptionGroup::operator=(const ZQParamOptionGroup& other)
{
    ZQParamBase::operator=(other);
    m_option = other.m_option;
    return *this;
}

ZQParamOptionGroup::~ZQParamOptionGroup() {}

int ZQParamOptionGroup::validate() const
{
    ZQ_TRY
    {
        ZQ_PARAM_CHECK(ZQParamBase::validate());
        for (const ZQParamOption* o : m_option)
            ZQ_PARAM_CHECK(o->validate());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

void ZQParamOptionGroup::add_option(const ZQParamOption& option)
{
    m_option.add(new ZQParamOption(option));
}

ZQParamOption* ZQParamOptionGroup::find(const std::string& name) const
{
    // The first option of that name wins; add_option does not reject a second one.
    for (ZQParamOption* o : m_option)
        if (o->name() == name)
            return o;
    return nullptr;
}

void ZQParamOptionGroup::add_to_set(ZQParamSet& set) const
{
    // The set copies only the base part, so values set there later do not show up in this group's
    // options.
    for (const ZQParamOption* o : m_option)
        set.add(*o);
}

void ZQParamOptionGroup::write_usage(std::ostream& stream) const
{
    stream << "  " << name() << " options:\n\n";
    // Hiding affects the help only; find still returns a hidden option.
    for (const ZQParamOption* o : m_option)
        if (!o->is_hidden())
            stream << o->usage_line("   ", 25, "  ") << "\n";
    stream << "\n";
}

std::ostream& ZQParamOptionGroup::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamOptionGroup", stream, indent);
    for (int i = 0; i < m_option.count(); ++i)
        d.add("m_option", zq_dump_object(*m_option.get(i)), i);
    d.section("Base Class");
    ZQParamBase::dump(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
