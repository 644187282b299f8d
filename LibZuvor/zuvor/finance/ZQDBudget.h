#pragma once
// A finance budget: a spending or an income category. Its settings (name,
// closed flag, repeating interval and its start, limit, statement order and
// ranges) are stored; the current interval, the amount booked in it and the
// monitoring state are worked out by update_interval and never stored.
#include "LibDatabase/db/ZQDBObject.h"
#include "LibZuvor/zuvor/finance/ZQDTransactionSet.h"

#include <string>

namespace ZQTarvel {

class ZQIdString;
class ZQZuvor;

class ZQDBudget : public ZQDBObject, public ZQDTransactionSet
{
public:
    // Interval units; the interval is count * 10 + unit.
    enum Unit { None = 0, Days = 1, Weeks = 2, Months = 3, Years = 4 };

    ZQDBudget();
    ZQDBudget(const ZQDBudget& other);
    ZQDBudget& operator=(const ZQDBudget& other);
    ~ZQDBudget() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    [[nodiscard]] int serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version);
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    const std::string& name() const { return m_name; }
    bool is_closed() const { return m_isClosed; }
    int interval() const { return m_interval; }
    const ZQDate& start() const { return m_start; }
    double limit() const { return m_limit; }
    int state() const { return m_state; }
    const ZQDateSlot& this_interval() const { return m_thisInterval; }
    double this_balance() const { return m_thisBalance; }
    bool order() const { return m_order; }
    const std::string& lock_range() const { return m_lockRange; }
    const std::string& future_range() const { return m_futureRange; }
    bool has_interval() const;

    static void decode_interval(int value, int& unit, int& count);
    static int encode_interval(int unit, int count);
    // Ids 0 to 4: "None", "Days", "Weeks", "Months", "Years".
    static const ZQIdString& interval_names();

    // The name and the closed flag stamp even when unchanged; the others only
    // a change. The view settings also end a pending stamp suppression.
    void set_name(const std::string& name);
    void set_closed(bool closed);
    void set_interval(int interval);
    void set_start(const ZQDate& start);
    void set_limit(double limit);
    void set_order(bool order);
    void set_lock_range(const std::string& range);
    void set_future_range(const std::string& range);

    // Moves the start to the interval holding now and works out the amount
    // booked in it and the monitoring state: -1 no interval, 0 on track, 30
    // to 70 likely over, 100 over the limit.
    int update_interval(ZQZuvor& zuvor);
    // The state of spent and booked amounts against the limit, elapsed being
    // the fraction of the interval that has passed.
    static int monitor_state(double limit, double spent, double booked, double elapsed);

private:
    void copy_members(const ZQDBudget& other);

    std::string m_name;
    bool m_isClosed = false;
    int m_interval = 0;
    ZQDate m_start{ZQDate::EndOfTime};
    double m_limit = 0.0;
    int m_state = 0;
    ZQDateSlot m_thisInterval{ZQDate::EndOfTime};
    double m_thisBalance = 0.0;
    bool m_order = true;
    std::string m_lockRange;
    std::string m_futureRange;
};

} // namespace ZQTarvel
