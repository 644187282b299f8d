#include "LibCore/param/ZQParamBase.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"

#include <cctype>
#include <cstdlib>

namespace ZQTarvel {

namespace {
// One counter for every parameter; main thread only.
int s_stampCounter = 0;
} // namespace

struct ZQParamBase::Impl {
    std::string m_name;
    std::string m_description;
    std::string m_latestSource;
    bool m_multipleValues = false;
    bool m_mandatory = false;
    bool m_hidden = false;
    std::vector<std::string> m_value;
};

ZQParamBase::ZQParamBase() : impl(new Impl)
{
    reset();
}

ZQParamBase::ZQParamBase(const std::string& name, const std::string& description, ZQFlags<ZQParamUse> use)
    : impl(new Impl)
{
    reset();
    impl->m_name = name;
    impl->m_description = description;
    impl->m_multipleValues = use.has(ZQParamUse::Multiple);
    impl->m_mandatory = use.has(ZQParamUse::Mandatory);
}

ZQParamBase::ZQParamBase(const ZQParamBase& other)
    : m_boundText(other.m_boundText), m_boundList(other.m_boundList), m_boundFlag(other.m_boundFlag),
      impl(new Impl(*other.impl)), m_stamp(next_stamp())
{
}

ZQParamBase& ZQParamBase::operator=(const ZQParamBase& other)
{
    if (&other != this) {
        m_boundText = other.m_boundText;
        m_boundList = other.m_boundList;
        m_boundFlag = other.m_boundFlag;
        *impl = *other.impl;
    }
    m_stamp = next_stamp();
    return *this;
}

ZQParamBase::~ZQParamBase() {}

void ZQParamBase::reset()
{
    *impl = Impl();
    m_boundText = nullptr;
    m_boundList = nullptr;
    m_boundFlag = nullptr;
    m_stamp = next_stamp();
}

int ZQParamBase::validate() const
{
    return ZQErrC_ok;
}

const std::string& ZQParamBase::name() const
{
    return impl->m_name;
}

const std::string& ZQParamBase::description() const
{
    return impl->m_description;
}

const std::string& ZQParamBase::latest_source() const
{
    return impl->m_latestSource;
}

bool ZQParamBase::is_multiple() const
{
    return impl->m_multipleValues;
}

bool ZQParamBase::is_mandatory() const
{
    return impl->m_mandatory;
}

bool ZQParamBase::is_hidden() const
{
    return impl->m_hidden;
}

void ZQParamBase::set_hidden(bool hidden)
{
    impl->m_hidden = hidden;
}

int ZQParamBase::value_count() const
{
    return static_cast<int>(impl->m_value.size());
}

std::string ZQParamBase::value_at(int index) const
{
    if (index < 0 || index >= value_count())
        return std::string();
    return impl->m_value[static_cast<size_t>(index)];
}

void ZQParamBase::set_value(const std::string& value, const std::string& source)
{
    const std::string first = impl->m_value.empty() ? std::string() : impl->m_value.front();
    // A multiple-valued parameter gathers the values of one source; a new source starts again.
    if (!(source == impl->m_latestSource && impl->m_multipleValues))
        impl->m_value.clear();
    impl->m_latestSource = source;
    impl->m_value.push_back(value);
    if (impl->m_value.size() > 1 || impl->m_value.front() != first)
        m_stamp = next_stamp();
}

void ZQParamBase::clear_values()
{
    impl->m_value.clear();
    impl->m_latestSource.clear();
}

void ZQParamBase::split_tagged(const std::string& entry, std::string& tag, std::string& value)
{
    const size_t eq = entry.find('=');
    if (eq == std::string::npos) {
        tag.clear();
        value = entry;
        return;
    }
    tag = entry.substr(0, eq);
    const size_t lf = entry.find('\n', eq + 1);
    value = entry.substr(eq + 1, lf == std::string::npos ? std::string::npos : lf - eq - 1);
}

int ZQParamBase::set_tagged(const std::string& tag, const std::string& value)
{
    if (!impl->m_multipleValues) {
        // The report goes to the log: a password or token must not.
        const bool secret = ZQParam::is_secret_name(tag) || ZQParam::is_secret_name(impl->m_name);
        return error_report_internal(ZQErrC_ParamInvalid, ZQ_HERE,
                                     "Attempting to set tag %s, value %s on single value param %s.", tag.c_str(),
                                     secret ? "********" : value.c_str(), impl->m_name.c_str());
    }
    bool found = false;
    for (std::string& entry : impl->m_value) {
        std::string entryTag, entryValue;
        split_tagged(entry, entryTag, entryValue);
        if (entryTag != tag)
            continue;
        found = true;
        if (entryValue != value)
            m_stamp = next_stamp();
        entry = tag + "=" + value;
    }
    if (!found) {
        impl->m_value.push_back(tag + "=" + value);
        m_stamp = next_stamp();
    }
    return ZQErrC_ok;
}

std::string ZQParamBase::get_tagged(const std::string& tag) const
{
    for (const std::string& entry : impl->m_value) {
        std::string entryTag, entryValue;
        split_tagged(entry, entryTag, entryValue);
        if (entryTag == tag)
            return entryValue;
    }
    return std::string();
}

void ZQParamBase::read_environment(const std::string& variable)
{
    const char* text = std::getenv(variable.c_str());
    if (!text)
        return;
    impl->m_value.push_back(text);
    impl->m_latestSource = "Environment";
    m_stamp = next_stamp();
}

void ZQParamBase::publish()
{
    if (impl->m_value.empty())
        return;
    if (m_boundText)
        *m_boundText = impl->m_value.front();
    if (m_boundList)
        *m_boundList = impl->m_value;
    if (m_boundFlag)
        *m_boundFlag = true;
}

int ZQParamBase::write(std::ostream& stream) const
{
    for (const std::string& v : impl->m_value)
        stream << impl->m_name << "=" << v << "\n";
    return ZQErrC_ok;
}

int ZQParamBase::next_stamp()
{
    return ++s_stampCounter;
}

std::ostream& ZQParamBase::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamBase", stream, indent);
    d.add("impl->m_name", impl->m_name);
    d.add("impl->m_description", impl->m_description);
    d.add("impl->m_latestSource", impl->m_latestSource);
    d.add_value("impl->m_multipleValues", impl->m_multipleValues);
    d.add_value("impl->m_mandatory", impl->m_mandatory);
    d.add_value("impl->m_hidden", impl->m_hidden);
    for (size_t i = 0; i < impl->m_value.size(); ++i)
        d.add("impl->m_value", impl->m_value[i], static_cast<int>(i));
    return stream;
}

std::string param_option_name(const std::string& argument)
{
    if (argument.compare(0, 2, "--") == 0) {
        // "--x" is no form of a one-character name: it is looked up whole and names nothing.
        if (argument.size() == 3)
            return argument;
        return argument.substr(2);
    }
    if (argument.size() >= 2 && argument[0] == '-' && !std::isdigit(static_cast<unsigned char>(argument[1]))) {
        if (argument.size() == 2)
            return argument.substr(1);
        return argument;
    }
    return std::string();
}

} // namespace ZQTarvel
