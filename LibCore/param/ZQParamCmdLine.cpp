#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParamBase.h"

namespace ZQTarvel {

bool ZQParamCmdLine::m_showHelpPage = false;
bool ZQParamCmdLine::m_showManPage = false;
bool ZQParamCmdLine::m_showVersion = false;
bool ZQParamCmdLine::m_showTag = false;
bool ZQParamCmdLine::m_showRelease = false;

ZQParamCmdLine::ZQParamCmdLine()
{
    reset();
}

ZQParamCmdLine::ZQParamCmdLine(const ZQParamCmdLine& other)
{
    reset();
    *this = other;
}

ZQParamCmdLine& ZQParamCmdLine::operator=(const ZQParamCmdLine& other)
{
    if (&other == this)
        return *this;
    m_valueGroup = other.m_valueGroup;
    m_optionGroup = other.m_optionGroup;
    m_params = other.m_params;
    return *this;
}

ZQParamCmdLine::~ZQParamCmdLine() {}

void ZQParamCmdLine::reset()
{
    m_valueGroup.clear();
    m_optionGroup.clear();
    m_params.clear();
    // Every form accepts any number of "--System tag=value" arguments.
    ZQParamOptionGroup system("SystemGroup", "System Values");
    system.set_hidden(true);
    ZQParamOption option(SystemName, "System options", ZQParamUse::Multiple | ZQParamUse::TakesValue);
    option.set_hidden(true);
    system.add_option(option);
    m_optionGroup.add(new ZQParamOptionGroup(system));
}

void ZQParamCmdLine::add_help_options()
{
    add_value_group(ZQParamValueGroup(HelpShortName, "Display this help page.", &m_showHelpPage, HelpName));
    add_value_group(ZQParamValueGroup(ManName, "Output the program options in man-page format.", &m_showManPage));
}

void ZQParamCmdLine::add_version_options()
{
    add_value_group(
        ZQParamValueGroup(VersionShortName, "Output the program version information.", &m_showVersion, VersionName));
    ZQParamValueGroup tag(TagName, "Show the executable tag version.", &m_showTag);
    tag.set_hidden(true);
    add_value_group(tag);
    ZQParamValueGroup release(ReleaseName, "Show the executable release version.", &m_showRelease);
    release.set_hidden(true);
    add_value_group(release);
}

bool ZQParamCmdLine::asks_only_for_text(int argc, char** argv)
{
    const char* const names[] = {HelpShortName, HelpName,   ManName,    VersionShortName,
                                 VersionName,   TagName,    ReleaseName};
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        const std::string name = param_option_name(argv[i]);
        for (const char* known : names)
            if (name == known)
                return true;
    }
    return false;
}

void ZQParamCmdLine::add_value_group(const ZQParamValueGroup& form)
{
    ZQParamValueGroup* copy = new ZQParamValueGroup(form);
    for (const ZQParamOptionGroup* g : m_optionGroup)
        copy->add_option_group(*g);
    m_valueGroup.add(copy);
}

void ZQParamCmdLine::add_to_sets(ZQParamSet& set)
{
    for (const ZQParamValueGroup* form : m_valueGroup) {
        form->add_to_set(set);
        form->add_to_set(m_params);
    }
}

ZQParamBase* ZQParamCmdLine::find_declared(const std::string& name) const
{
    for (const ZQParamValueGroup* form : m_valueGroup) {
        if (ZQParamOption* o = form->find_option(name))
            return o;
        if (ZQParamValue* v = form->find_value(name))
            return v;
    }
    return nullptr;
}

int ZQParamCmdLine::set_tagged(const std::string& name, const std::string& tag, const std::string& value)
{
    ZQParamBase* declared = find_declared(name);
    if (!declared)
        return error_report_serious(ZQErrC_ParamMissing, ZQ_HERE, "Could not get the system parameters.");
    // The parameter was found just above.
    (void)declared->set_tagged(tag, value);
    ZQParamBase* own = m_params.find(name);
    if (!own)
        return error_report_serious(ZQErrC_ParamMissing, ZQ_HERE, "Could not get the system parameters.");
    // The parameter was found just above.
    (void)own->set_tagged(tag, value);
    return ZQErrC_ok;
}

int ZQParamCmdLine::validate() const
{
    ZQ_TRY
    {
        for (const ZQParamValueGroup* form : m_valueGroup)
            ZQ_PARAM_CHECK(form->validate());
        for (const ZQParamOptionGroup* g : m_optionGroup)
            ZQ_PARAM_CHECK(g->validate());
    }
    ZQ_CATCH_RETHROW
    int plain = 0;
    for (const ZQParamValueGroup* form : m_valueGroup)
        if (form->name().empty())
            ++plain;
    // Without a flag to tell them apart, only the first plain form could ever be chosen.
    if (plain > 1)
        return error_report_internal(ZQErrC_ParamAmbiguous, ZQ_HERE, "Greater than 1 un-flagged value group");
    return ZQErrC_ok;
}

int ZQParamCmdLine::match(std::vector<std::string>& arguments, ZQParamSet& set)
{
    // Any argument may name a form's flag; the first one that does chooses.
    const ZQParamValueGroup* chosen = nullptr;
    for (size_t a = 0; a < arguments.size() && !chosen; ++a) {
        for (const ZQParamValueGroup* form : m_valueGroup) {
            if (form->matches(arguments[a])) {
                chosen = form;
                arguments.erase(arguments.begin() + static_cast<long>(a));
                break;
            }
        }
    }
    if (!chosen) {
        for (const ZQParamValueGroup* form : m_valueGroup) {
            if (form->name().empty()) {
                chosen = form;
                break;
            }
        }
    }
    if (!chosen) {
        std::string text = "Invalid commandline - Please specify one of:\n";
        for (const ZQParamValueGroup* form : m_valueGroup)
            text += "    " + form->usage_form(false) + "\n";
        return param_report_invalid(ZQ_HERE, "%s", text.c_str());
    }
    set.set_value(chosen->name(), std::string(), std::string());
    m_params.set_value(chosen->name(), std::string(), std::string());
    ZQ_PARAM_CHECK(chosen->match(arguments, set, m_params));
    return ZQErrC_ok;
}

void ZQParamCmdLine::write_usage(const std::string& prefix, std::ostream& stream) const
{
    for (const ZQParamValueGroup* form : m_valueGroup)
        if (!form->is_hidden())
            form->write_usage(prefix, stream);
}

std::ostream& ZQParamCmdLine::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamCmdLine", stream, indent);
    d.add("m_params", zq_dump_object(m_params));
    d.add_value("m_showHelpPage", m_showHelpPage);
    d.add_value("m_showManPage", m_showManPage);
    d.add_value("m_showVersion", m_showVersion);
    for (int i = 0; i < m_valueGroup.count(); ++i)
        d.add("m_valueGroup", zq_dump_object(*m_valueGroup.get(i)), i);
    for (int i = 0; i < m_optionGroup.count(); ++i)
        d.add("m_optionGroup", zq_dump_object(*m_optionGroup.get(i)), i);
    return stream;
}

} // namespace ZQTarvel
