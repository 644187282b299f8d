#pragma once
// The ids of the stored objects behind one row of a query result, in the
// order they were bound.
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQObject.h"

#include <vector>

namespace ZQTarvel {

class ZQQueryId : public ZQObject
{
public:
    ZQQueryId();
    ZQQueryId(const ZQQueryId& other);
    ZQQueryId& operator=(const ZQQueryId& other);
    ~ZQQueryId() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    static int create(ZQObject** out, const ZQObject* source);

    void add(const ZQId& id) { m_id.push_back(id); }
    // The unset id (-1, -1, -1) outside the list.
    ZQId id_at(int index) const;
    int count() const { return static_cast<int>(m_id.size()); }

private:
    std::vector<ZQId> m_id;
};

} // namespace ZQTarvel
