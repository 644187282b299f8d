#pragma once
// The user name of a stored object that stands for a user of the data file.
// The owner dumps it after its own members and serialises it inside its own
// record, passing itself and its key prefix.
#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQObject;

class ZQDBUser
{
public:
    ZQDBUser();
    ZQDBUser(const ZQDBUser& other);
    ZQDBUser& operator=(const ZQDBUser& other);
    virtual ~ZQDBUser();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    // The name under the tag "Name" with the owner's prefix; written even when
    // empty. A record without it leaves the name and answers the end-of-file
    // outcome.
    [[nodiscard]] virtual int serialise(ZQObject& owner, std::istream* in, std::ostream* out,
                                        const std::string& prefix);

    const std::string& user_name() const { return m_name; }
    void set_user_name(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};

} // namespace ZQTarvel
