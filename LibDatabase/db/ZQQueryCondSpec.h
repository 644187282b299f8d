#pragma once
// Passes an object of the named spec or of a spec that inherits it; with the
// qualifier "Exact" only the named spec itself.
#include "LibDatabase/db/ZQQueryCond.h"

namespace ZQTarvel {

class ZQQueryCondSpec : public ZQQueryCond
{
public:
    ZQQueryCondSpec();
    ZQQueryCondSpec(const std::string& fromText, const std::string& specName, const std::string& qualifierText);
    ZQQueryCondSpec(const ZQQueryCondSpec& other);
    ZQQueryCondSpec& operator=(const ZQQueryCondSpec& other);
    ~ZQQueryCondSpec() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);
    bool test(const std::string& value, const ZQDatabase* db) const override;

    const std::string& spec() const { return m_spec; }

private:
    std::string m_spec;
};

} // namespace ZQTarvel
