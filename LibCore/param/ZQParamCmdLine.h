#pragma once
// The command-line declaration of a program: its forms, the option groups every
// form receives (the hidden System group), and the set of what it matched.
#include "LibCore/param/ZQParamOptionGroup.h"
#include "LibCore/param/ZQParamSet.h"
#include "LibCore/param/ZQParamValueGroup.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZQParamCmdLine
{
public:
    static constexpr const char* SystemName = "System";
    static constexpr const char* HelpShortName = "h";
    static constexpr const char* HelpName = "help";
    static constexpr const char* ManName = "man";
    static constexpr const char* VersionShortName = "v";
    static constexpr const char* VersionName = "version";
    static constexpr const char* TagName = "tag";
    static constexpr const char* ReleaseName = "release";

    ZQParamCmdLine();
    ZQParamCmdLine(const ZQParamCmdLine& other);
    ZQParamCmdLine& operator=(const ZQParamCmdLine& other);
    virtual ~ZQParamCmdLine();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    [[nodiscard]] virtual int validate() const;

    // Drops every form, group and parameter; leaves the System group alone.
    void reset();
    void add_help_options();
    void add_version_options();
    // Whether an argument names one of the options above: the run then only
    // writes its text and ends, so it needs no display.
    static bool asks_only_for_text(int argc, char** argv);
    // Adds a copy of the form, which also receives a copy of every common option group.
    void add_value_group(const ZQParamValueGroup& form);
    void add_to_sets(ZQParamSet& set);
    // An option or positional value of any form (the forms' flags are not searched).
    ZQParamBase* find_declared(const std::string& name) const;
    [[nodiscard]] int set_tagged(const std::string& name, const std::string& tag, const std::string& value);

    // Chooses the form the arguments use and assigns them to it; every argument used is removed.
    [[nodiscard]] int match(std::vector<std::string>& arguments, ZQParamSet& set);
    void write_usage(const std::string& prefix, std::ostream& stream) const;

    int value_group_count() const { return m_valueGroup.count(); }
    ZQParamValueGroup* value_group_at(int index) const { return m_valueGroup.element(index); }
    int option_group_count() const { return m_optionGroup.count(); }
    ZQParamOptionGroup* option_group_at(int index) const { return m_optionGroup.element(index); }
    ZQParamSet& params() { return m_params; }
    const ZQParamSet& params() const { return m_params; }

    static bool show_help_page() { return m_showHelpPage; }
    static bool show_man_page() { return m_showManPage; }
    static bool show_version() { return m_showVersion; }
    static bool show_tag() { return m_showTag; }
    static bool show_release() { return m_showRelease; }

protected:
    ZQParamSet m_params;
    ZQPtrArray<ZQParamValueGroup> m_valueGroup;
    ZQPtrArray<ZQParamOptionGroup> m_optionGroup;

    static bool m_showHelpPage;
    static bool m_showManPage;
    static bool m_showVersion;
    static bool m_showTag;
    static bool m_showRelease;
};

} // namespace ZQTarvel
