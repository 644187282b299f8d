#pragma once
// A date set stored as one tagged object block, written only when it holds
// a session; a read starts from an empty set so that a block without the tag
// leaves none of the sessions held before.
#include "LibDate/dateset/ZQDateSet.h"
#include "LibObject/object/ZQSrlObject.h"

namespace ZQTarvel {

class EntryDateSetMember : public ZQSrlObject<ZQDateSet>
{
public:
    explicit EntryDateSetMember(ZQDateSet& set) : ZQSrlObject<ZQDateSet>(set), m_set(&set) {}

    bool is_empty() const override { return m_set->count() == 0; }
    int clear() override
    {
        m_set->clear();
        return ZQErrC_ok;
    }

private:
    ZQDateSet* m_set;
};

} // namespace ZQTarvel
