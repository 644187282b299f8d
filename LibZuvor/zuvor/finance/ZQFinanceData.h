#pragma once
// The finance module's objects under the zuvor: accounts, budgets and
// transactions, indexed in that order.
#include "db/ZQDBContainer.h"
#include "zuvor/finance/ZQDAccount.h"
#include "zuvor/finance/ZQDTransaction.h"

#include <istream>
#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQZuvor;

class ZQFinanceData
{
public:
    ZQFinanceData();
    ZQFinanceData(const ZQFinanceData&) = delete;
    ZQFinanceData& operator=(const ZQFinanceData& other);
    virtual ~ZQFinanceData();

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    virtual int serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix,
                          int version);
    virtual void reset(bool all);

    ZQDBContainer<ZQDAccount>& accounts() { return m_accounts; }
    const ZQDBContainer<ZQDAccount>& accounts() const { return m_accounts; }
    ZQDBContainer<ZQDBObject>& budgets() { return m_budgets; }
    ZQDBContainer<ZQDTransaction>& transactions() { return m_transactions; }

private:
    ZQDBContainer<ZQDAccount> m_accounts;
    // Budgets keep their stored form as read until they have a class of their own.
    ZQDBContainer<ZQDBObject> m_budgets;
    ZQDBContainer<ZQDTransaction> m_transactions;
};

} // namespace ZQTarvel
