#pragma once
// One child definition of an object spec: the member tag under which such
// children hang, the object spec they must follow and the one a new child gets.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibObject/object/ZQObject.h"

#include <string>

namespace ZQTarvel {

// What a child definition asks of its children: at least one must be there,
// there may be several, one is made when the parent is created.
enum class ZQChildRule { Mandatory = 1, Array = 2, AddCreate = 4 };
ZQ_FLAGS(ZQChildRule)

class ZQObjectSpecChild : public ZQObject
{
public:
    ZQObjectSpecChild(const std::string& specName = std::string(), const std::string& defaultSpecName = std::string(),
                      const std::string& memberTag = std::string(), ZQFlags<ZQChildRule> rule = ZQFlags<ZQChildRule>(),
                      int lineNo = -1);
    ZQObjectSpecChild(const ZQObjectSpecChild& other);
    ZQObjectSpecChild& operator=(const ZQObjectSpecChild& other);
    ~ZQObjectSpecChild() override {}

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    void reset();

    int spec_id() const { return m_specId; }
    void set_spec_id(int id) { m_specId = id; }
    const std::string& spec_name() const { return m_specName; }
    int default_spec_id() const { return m_defaultSpecId; }
    void set_default_spec_id(int id) { m_defaultSpecId = id; }
    const std::string& default_spec_name() const { return m_defaultSpecName; }
    const std::string& member_tag() const { return m_memberTag; }
    bool is_mandatory() const { return m_mandatory; }
    bool is_array() const { return m_array; }
    bool add_create() const { return m_addCreate; }
    int line_no() const { return m_lineNo; }

private:
    int m_specId = -1;
    std::string m_specName;
    int m_defaultSpecId = -1;
    std::string m_defaultSpecName;
    std::string m_memberTag;
    bool m_mandatory = false;
    bool m_array = false;
    bool m_addCreate = false;
    int m_lineNo = -1;
};

} // namespace ZQTarvel
