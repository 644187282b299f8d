#pragma once
// Where a stored object posts its notification items: the list the user
// interface shows implements it.
#include "db/ZQNotifyItem.h"

namespace ZQTarvel {

class ZQNotifyList
{
public:
    virtual ~ZQNotifyList() {}
    virtual int post(const ZQNotifyItem& item) = 0;
};

} // namespace ZQTarvel
