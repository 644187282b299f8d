#pragma once
// One consistency finding: the object it is about, its error code, a short
// title for lists and notifications and the full explanation.
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQDBObject;

class ZQDBCheckItem
{
public:
    ZQDBCheckItem(const ZQDBObject& object, int errorCode, const std::string& shortMessage,
                  const std::string& message);
    ZQDBCheckItem(const ZQDBCheckItem& other);
    ZQDBCheckItem& operator=(const ZQDBCheckItem& other) = default;
    virtual ~ZQDBCheckItem();
    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    int id() const { return m_id; }
    int error_code() const { return m_errorCode; }
    const std::string& short_message() const { return m_shortMessage; }
    const std::string& message() const { return m_message; }

private:
    int m_id;
    int m_errorCode;
    std::string m_shortMessage;
    std::string m_message;
};

} // namespace ZQTarvel
