#pragma once
// A finance account: money moves into and out of it. Its settings (name,
// closed flag, low-balance limit and warning, statement order, how far back
// and ahead its statement reaches) are stored; its transaction-set part
// carries the running balance, the cleared and the upcoming totals, which
// are computed and never stored.
#include "LibDatabase/db/ZQDBObject.h"
#include "LibZuvor/zuvor/finance/ZQDTransactionSet.h"

#include <string>

namespace ZQTarvel {

class ZQDAccount : public ZQDBObject, public ZQDTransactionSet
{
public:
    ZQDAccount();
    ZQDAccount(const ZQDAccount& other);
    ZQDAccount& operator=(const ZQDAccount& other);
    ~ZQDAccount() override;

    // One dump for the stored part and the transaction-set part.
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    [[nodiscard]] int serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int version);
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    const std::string& name() const { return m_name; }
    bool is_closed() const { return m_isClosed; }
    double limit() const { return m_limit; }
    double warning() const { return m_warning; }
    bool order() const { return m_order; }
    const std::string& lock_range() const { return m_lockRange; }
    const std::string& future_range() const { return m_futureRange; }

    // A closed account is never low.
    bool is_below_limit() const;
    bool is_below_warning() const;
    bool will_be_below_limit() const;
    static bool name_less(const ZQDAccount& a, const ZQDAccount& b);

    // The name and the closed flag stamp even when unchanged; the others only
    // a change. The view settings also end a pending stamp suppression.
    void set_name(const std::string& name);
    void set_closed(bool closed);
    void set_limit(double limit);
    void set_warning(double warning);
    void set_order(bool order);
    void set_lock_range(const std::string& range);
    void set_future_range(const std::string& range);

private:
    void copy_members(const ZQDAccount& other);

    std::string m_name;
    bool m_isClosed = false;
    double m_limit = 0.0;
    double m_warning = 0.0;
    bool m_order = true;
    std::string m_lockRange;
    std::string m_futureRange;
};

} // namespace ZQTarvel
