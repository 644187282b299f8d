#pragma once
// One entry of a list of choices for a new array child: the object spec it
// gets, the member tag it hangs under and the label the user sees.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDBChildChoice
{
public:
    ZQDBChildChoice() {}
    ZQDBChildChoice(const std::string& specName, const std::string& memberTag, const std::string& label)
        : m_specName(specName), m_memberTag(memberTag), m_label(label)
    {
    }
    virtual ~ZQDBChildChoice() {}

    std::ostream& dump(std::ostream& stream, int indent) const;

    bool operator==(const ZQDBChildChoice& other) const
    {
        return m_specName == other.m_specName && m_memberTag == other.m_memberTag && m_label == other.m_label;
    }

    std::string m_specName;
    std::string m_memberTag;
    std::string m_label;
};

} // namespace ZQTarvel
