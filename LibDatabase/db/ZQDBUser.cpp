/*
 * Holds one user name and copies, dumps and serialises it, the last through the owning object, as
 * the class is no stored object itself.
 */
#include "LibDatabase/db/ZQDBUser.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSrlMembers.h"

namespace ZQTarvel {

ZQDBUser::ZQDBUser() {}

ZQDBUser::ZQDBUser(const ZQDBUser& other) : m_name(other.m_name) {}

ZQDBUser& ZQDBUser::operator=(const ZQDBUser& other)
{
    if (&other != this)
        m_name = other.m_name;
    return *this;
}

ZQDBUser::~ZQDBUser() {}

std::ostream& ZQDBUser::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDBUser", stream, indent);
    d.add("m_name", m_name);
    return stream;
}

int ZQDBUser::serialise(ZQObject& owner, std::istream* in, std::ostream* out, const std::string& prefix)
{
    const int status = zq_srl_string(owner, in, out, prefix, "Name", m_name, false);
    // Only a failure gets context added; another status goes back unchanged, so the owner can
    // still tell a missing name from one read.
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    return status;
}

} // namespace ZQTarvel
