#pragma once
// A zuvor with a data file of its own and finance objects made in it, for
// the tests of the manager's refresh, reminders and pages.
#include "tests/support/ZQTestHome.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQExternalDB.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZQTarvel {

// A linked cloud copy in a fixed state: 0 to 3 are not in step, 4 is idle.
class FixedCloudCopy : public ZQExternalDB
{
public:
    explicit FixedCloudCopy(int state) : ZQExternalDB(1, "data.zqd"), m_state(state) {}
    int state() const override { return m_state; }
    bool is_pending() const override { return false; }

private:
    int m_state;
};

// Monthly on a day of the month (0 is the 1st) at a time of day in seconds.
inline ZQDateRepeat monthly_on(const ZQRepeatConfig& owner, int day, int seconds)
{
    ZQDateRepeat rule;
    // An empty rule always prepares.
    (void)rule.set_config(&owner);
    // A fixed text that reads.
    (void)rule.parse("T=4@N=1@D=" + std::to_string(day) + "@A=" + std::to_string(seconds) + ";");
    return rule;
}

struct FinanceFixture : ZuvorTestDb {
    ZQFinanceMgr& mgr() const { return db->finance_mgr(); }
    ZQFinanceData& data() const { return db->finance_data(); }

    // Sides -1 for none; a date that is not valid leaves the slot unset.
    ZQDTransaction* transaction(int type, double amount, const ZQDate& when, int fromA, int toA, int fromB = -1,
                                int toB = -1, const std::string& summary = std::string())
    {
        ZQDTransaction* t = nullptr;
        if (error_is_failure(mgr().new_transaction(type, t)))
            return nullptr;
        t->set_amount(amount);
        if (when.is_valid())
            t->set_time_slot(ZQDateSlot(when));
        t->set_from_account(fromA);
        t->set_to_account(toA);
        t->set_from_budget(fromB);
        t->set_to_budget(toB);
        t->set_summary(summary);
        return t;
    }
    ZQDAccount* account(const std::string& name)
    {
        ZQDAccount* a = nullptr;
        if (error_is_failure(mgr().new_account(a)))
            return nullptr;
        a->set_name(name);
        return a;
    }
    ZQDBudget* budget(const std::string& name)
    {
        ZQDBudget* b = nullptr;
        if (error_is_failure(mgr().new_budget(b)))
            return nullptr;
        b->set_name(name);
        return b;
    }

    // The transactions in container order.
    std::vector<ZQDTransaction*> transactions() const
    {
        std::vector<ZQDTransaction*> list;
        for (int i = 0; i < data().transactions().count(); ++i)
            list.push_back(data().transactions().get(i));
        return list;
    }
    // The copies linked to a transaction, in container order.
    std::vector<ZQDTransaction*> copies_of(int id) const
    {
        std::vector<ZQDTransaction*> list;
        for (ZQDTransaction* t : transactions())
            if (t->repeat_of() == id)
                list.push_back(t);
        return list;
    }
};

// The frame of a finance test program: the test clock at a fixed moment,
// which is also when the application starts, a temporary home with a
// settings store, and a new data file for every test.
struct FinanceTestRun {
    std::optional<ZQTestClock> clock;
    std::unique_ptr<TestHome> home;
    FinanceFixture f;
    ZQDate moment;
    int files = 0;

    bool begin(const char* program, const ZQDate& now)
    {
        moment = now;
        clock.emplace(moment);
        home.reset(new TestHome);
        return home->is_valid() && test_install_settings_store(program, ".zqd");
    }
    void end() { clock.reset(); }
    // The clock back at the moment, and a fresh file.
    bool open_next()
    {
        clock->set(moment);
        return f.open(home->path(QString("f%1.zqd").arg(++files)).toStdString());
    }
    void close()
    {
        f.db.reset();
        ZQError::instance()->clear();
    }
};

} // namespace ZQTarvel
