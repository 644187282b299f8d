/*
 * Parses one command-line form: it takes the options out of the argument list first, then hands
 * what is left to the positional values in order. Each result goes into two sets by name, so
 * add_to_set must have registered the form's parameters in a set before match can store anything
 * there. validate belongs before match too, because the sharing out of positional arguments relies
 * on its limit of one optional value. The form is itself an option, whose name is empty for the
 * plain form.
 */
#include "LibCore/param/ZQParamValueGroup.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamSet.h"

namespace ZQTarvel {

namespace {

// Both sets get the same value with an empty source text. A set that does not hold the name is
// left unchanged.
void record(ZQParamSet& set, ZQParamSet& ownSet, const std::string& name, const std::string& value)
{
    set.set_value(name, value, std::string());
    ownSet.set_value(name, value, std::string());
}

} // namespace

// Null means that no caller's boolean is tied to this form's flag.
ZQParamValueGroup::ZQParamValueGroup(const std::string& name, const std::string& description,
                                     const std::string& equivalent)
    : ZQParamOption(name, description, nullptr, equivalent)
{
}

ZQParamValueGroup::ZQParamValueGroup(const std::string& name, const std::string& description, bool* boundFlag,
                                     const std::string& equivalent)
    : ZQParamOption(name, description, boundFlag, equivalent)
{
}

ZQParamValueGroup::ZQParamValueGroup(const ZQParamValueGroup& other) : ZQParamOption(other)
{
    m_value = other.m_value;
    m_optionGroup = other.m_optionGroup;
}

ZQParamValueGroup& ZQParamValueGroup::operator=(const ZQParamValueGroup& other)
{
    ZQParamOption::operator=(other);
    m_value = other.m_value;
    m_optionGroup = other.m_optionGroup;
    return *this;
}

ZQParamValueGroup::~ZQParamValueGroup() {}

void ZQParamValueGroup::add_option_group(const ZQParamOptionGroup& group)
{
    m_optionGroup.add(new ZQParamOptionGroup(group));
}

void ZQParamValueGroup::add_value(const ZQParamValue& value)
{
    m_value.add(new ZQParamValue(value));
}

ZQParamOption* ZQParamValueGroup::find_option(const std::string& name) const
{
    // Groups are searched in the order added, so an option name used in two groups resolves to the
    // earlier group.
    for (const ZQParamOptionGroup* g : m_optionGroup)
        if (ZQParamOption* o = g->find(name))
            return o;
    return nullptr;
}

ZQParamValue* ZQParamValueGroup::find_value(const std::string& name) const
{
    for (ZQParamValue* v : m_value)
        if (v->name() == name)
            return v;
    return nullptr;
}

void ZQParamValueGroup::add_to_set(ZQParamSet& set) const
{
    // The order matters when names clash, as the set keeps the first: options come before
    // positional values, and the form's own flag comes last.
    for (const ZQParamOptionGroup* g : m_optionGroup)
        g->add_to_set(set);
    for (const ZQParamValue* v : m_value)
        set.add(*v);
    set.add(*this);
}

int ZQParamValueGroup::validate() const
{
    ZQ_TRY
    {
        ZQ_PARAM_CHECK(ZQParamOption::validate());
        for (const ZQParamOptionGroup* g : m_optionGroup)
            ZQ_PARAM_CHECK(g->validate());
        for (const ZQParamValue* v : m_value)
            ZQ_PARAM_CHECK(v->validate());
    }
    ZQ_CATCH_RETHROW
    int optional = 0;
    // A mandatory value that is also multiple counts here as well, so one optional and one
    // multiple value already give 2 and are refused. A value that is both counts once.
    for (const ZQParamValue* v : m_value)
        if (!v->is_mandatory() || v->is_multiple())
            ++optional;
    // With two optional values, matching could not tell which one an argument is for.
    if (optional > 1)
        return error_report_internal(ZQErrC_ParamAmbiguous, ZQ_HERE, "Greater than 1 optional values.");
    return ZQErrC_ok;
}

// Works directly on the caller's list. On failure, the arguments used so far are already gone and
// their values already recorded.
int ZQParamValueGroup::match(std::vector<std::string>& arguments, ZQParamSet& set, ZQParamSet& ownSet) const
{
    // Options, from the last argument to the first: the argument after a
    // value-taking option has been looked at already, so an option there was
    // consumed as an option.
    for (int i = static_cast<int>(arguments.size()) - 1; i >= 0; --i) {
        // An empty result means the argument is not an option; it stays in the list for the
        // positional pass.
        const std::string name = param_option_name(arguments[static_cast<size_t>(i)]);
        if (name.empty())
            continue;
        const ZQParamOption* option = find_option(name);
        if (!option)
            return param_report_invalid(ZQ_HERE, "Invalid option %s", arguments[static_cast<size_t>(i)].c_str());
        if (option->takes_value()) {
            // True also when later options have already been removed: in "--System --man", with
            // --man a flag, --man goes first and --System is then left without a value.
            if (static_cast<size_t>(i) + 1 >= arguments.size())
                return param_report_invalid(ZQ_HERE, "Option %s requires a value",
                                            arguments[static_cast<size_t>(i)].c_str());
            // Stored under the option's own name, and before the erase that destroys the text.
            record(set, ownSet, option->name(), arguments[static_cast<size_t>(i) + 1]);
            // The value goes first, then the option at i below. For "--System abc file" this
            // leaves just "file". Both removals are at or after i, so the indexes still to be
            // visited do not shift.
            arguments.erase(arguments.begin() + i + 1);
        } else {
            record(set, ownSet, option->name(), std::string());
        }
        arguments.erase(arguments.begin() + i);
    }

    // Positional values, in command-line order.
    int mandatory = 0;
    for (const ZQParamValue* v : m_value)
        if (v->is_mandatory())
            ++mandatory;
    // Arguments left over once each mandatory value has one. With values src, [mid], dst, two
    // arguments give spare 0 and mid is skipped; three give spare 1 and mid takes the second. The
    // count is not lowered as values are filled, which holds only with a single optional value.
    const int spare = std::max(0, static_cast<int>(arguments.size()) - mandatory);
    for (const ZQParamValue* v : m_value) {
        if (!v->is_mandatory() && spare <= 0)
            continue;
        if (arguments.empty())
            return param_report_invalid(ZQ_HERE, "Too few parameters (missing %s).", v->name().c_str());
        record(set, ownSet, v->name(), arguments.front());
        arguments.erase(arguments.begin());
    }
    if (!arguments.empty())
        return param_report_invalid(ZQ_HERE, "Too many parameters (starting from %s).", arguments.front().c_str());

    // A required option may have its value from any source the set gathers.
    for (const ZQParamOptionGroup* g : m_optionGroup) {
        for (int k = 0; k < g->option_count(); ++k) {
            const ZQParamOption* o = g->option_at(k);
            if (!o->is_mandatory() || !o->takes_value())
                continue;
            // Looked up in the shared set, not ownSet, so a value stored there before this call
            // satisfies the requirement too.
            const ZQParamBase* p = set.find(o->name());
            if (p && p->value_count() == 0)
                return param_report_invalid(ZQ_HERE, "The %s option must have a value supplied", o->name().c_str());
        }
    }
    return ZQErrC_ok;
}

void ZQParamValueGroup::write_usage(const std::string& prefix, std::ostream& stream) const
{
    stream << prefix << " ";
    // The plain form has no flag to show, so its line goes straight on to groups and values.
    if (!name().empty())
        stream << usage_form(true);
    for (const ZQParamOptionGroup* g : m_optionGroup)
        if (!g->is_hidden())
            stream << "(" << g->name() << " options) ";
    for (const ZQParamValue* v : m_value)
        if (!v->is_hidden())
            stream << v->usage_form() << " ";
    stream << "\n\n";
    stream << "    " << description() << "\n\n";
    for (const ZQParamValue* v : m_value)
        stream << v->usage_line("    ", 25, "  ") << "\n";
    // The blank line closes the list of values; without values it would only double the gap after
    // the description.
    if (!m_value.empty())
        stream << "\n";
    for (const ZQParamOptionGroup* g : m_optionGroup)
        if (!g->is_hidden())
            g->write_usage(stream);
}

std::ostream& ZQParamValueGroup::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamValueGroup", stream, indent);
    for (int i = 0; i < m_value.count(); ++i)
        d.add("m_value", zq_dump_object(*m_value.get(i)), i);
    for (int i = 0; i < m_optionGroup.count(); ++i)
        d.add("m_optionGroup", zq_dump_object(*m_optionGroup.get(i)), i);
    d.section("Base Class");
    // Goes through the option's dump, which in turn writes the base part, so the output nests one
    // level per class.
    ZQParamOption::dump(d.stream(), d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
