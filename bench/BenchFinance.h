#pragma once
// Named accounts and budgets of a zuvor's finance module for the finance
// benchmarks.
#include "LibCore/log/ZQErrCodes.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <string>
#include <vector>

// "Account 0" onwards and "Budget 0" onwards; the ids are appended. False
// when the zuvor refuses one.
inline bool bench_finance_sides(ZQTarvel::ZQFinanceMgr& mgr, int accountCount, int budgetCount,
                                std::vector<int>& accounts, std::vector<int>& budgets)
{
    for (int i = 0; i < accountCount; ++i) {
        ZQTarvel::ZQDAccount* a = nullptr;
        if (ZQTarvel::error_is_failure(mgr.new_account(a)))
            return false;
        a->set_name("Account " + std::to_string(i));
        accounts.push_back(a->id());
    }
    for (int i = 0; i < budgetCount; ++i) {
        ZQTarvel::ZQDBudget* b = nullptr;
        if (ZQTarvel::error_is_failure(mgr.new_budget(b)))
            return false;
        b->set_name("Budget " + std::to_string(i));
        budgets.push_back(b->id());
    }
    return true;
}

// The transaction between the account and the budget: income comes to
// both, an expense goes from both.
inline void bench_finance_link(ZQTarvel::ZQDTransaction* t, bool income, int account, int budget)
{
    if (income) {
        t->set_to_account(account);
        t->set_to_budget(budget);
    } else {
        t->set_from_account(account);
        t->set_from_budget(budget);
    }
}
