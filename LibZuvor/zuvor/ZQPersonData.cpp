/*
 * Names the two containers and looks after the one value held here, the contact link template.
 * Copying, resetting and storing touch that template alone, so the people and groups are
 * unaffected by all three.
 */
#include "LibZuvor/zuvor/ZQPersonData.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

namespace ZQTarvel {

// The tags must match those the objects are added with: ZQPersonMgr::add_person uses "p".
ZQPersonData::ZQPersonData() : m_people("p"), m_groups("g") {}

ZQPersonData& ZQPersonData::operator=(const ZQPersonData& other)
{
    if (&other != this)
        m_contactURL = other.m_contactURL;
    return *this;
}

ZQPersonData::~ZQPersonData() {}

void ZQPersonData::reset(bool)
{
    m_contactURL.clear();
}

int ZQPersonData::serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix, int)
{
    // A block without the key keeps the template as it was.
    ZQ_CHECK(zq_srl_string(zuvor, in, out, prefix, "contactURL", m_contactURL, false));
    return ZQErrC_ok;
}

std::ostream& ZQPersonData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQPersonData", stream, indent);
    d.add("m_contactURL", m_contactURL);
    return stream;
}

} // namespace ZQTarvel
