/*
 * Keeps an account's name, closed flag, limits, order flag and ranges, stores them, and compares
 * the limits with the balance. Reading and writing go through serialise, which handles the
 * account's own members first and the database object's after them. The setters record a change
 * through mark_modified or the field helpers, so code that writes a member directly bypasses that
 * step.
 */
#include "LibZuvor/zuvor/finance/ZQDAccount.h"

#include "LibDatabase/db/ZQDBSetField.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibZuvor/zuvor/finance/ZQFinanceSrl.h"

namespace ZQTarvel {

namespace {
// Runs during static initialisation, so both names lead to the factory before any account has been
// constructed.
struct RegisterAccount {
    RegisterAccount()
    {
        zq_register_class("Account", &ZQDAccount::create);
        zq_register_class("ZQDAccount", &ZQDAccount::create);
    }
} g_registerAccount;

} // namespace

ZQDAccount::ZQDAccount()
{
    // Inside a constructor a virtual call runs this class's own version, so a derived class has to
    // register itself in its own constructor.
    register_class();
}

ZQDAccount::ZQDAccount(const ZQDAccount& other) : ZQDBObject(other), ZQDTransactionSet(other)
{
    copy_members(other);
    register_class();
}

ZQDAccount& ZQDAccount::operator=(const ZQDAccount& other)
{
    // Assignment does not register again: the target did so when it was constructed.
    if (&other != this) {
        ZQDBObject::assign(other);
        ZQDTransactionSet::operator=(other);
        copy_members(other);
    }
    return *this;
}

ZQDAccount::~ZQDAccount() {}

// Shared by the copy constructor and the assignment. A new stored member must be added here and in
// serialise_members, or copies or files lose it.
void ZQDAccount::copy_members(const ZQDAccount& other)
{
    m_name = other.m_name;
    m_isClosed = other.m_isClosed;
    m_limit = other.m_limit;
    m_warning = other.m_warning;
    m_order = other.m_order;
    m_lockRange = other.m_lockRange;
    m_futureRange = other.m_futureRange;
}

void ZQDAccount::register_class()
{
    ZQObject::register_class("Account", &ZQDAccount::create);
    ZQObject::register_class("ZQDAccount", &ZQDAccount::create);
}

int ZQDAccount::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDAccount>(out, source, "ZQDAccount");
}

// The members alone: also what turns a plain record of an earlier build
// into this class.
int ZQDAccount::serialise_members(std::istream* in, std::ostream* out, const std::string& prefix, int /*version*/)
{
    // The chain stops at the first failure, so when reading fails the members after that entry
    // keep the values they had.
    if (zq_finance_member_failed(zq_srl_string(*this, in, out, prefix, "Name", m_name, false)) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "isClosed", ZQSrlValue<bool>(m_isClosed))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "limit", ZQSrlValue<double>(m_limit))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "warning", ZQSrlValue<double>(m_warning))) ||
        zq_finance_member_failed(zq_srl_value(*this, in, out, prefix, "order", ZQSrlValue<bool>(m_order))) ||
        zq_finance_member_failed(zq_srl_string(*this, in, out, prefix, "lockRange", m_lockRange, false)) ||
        zq_finance_member_failed(zq_srl_string(*this, in, out, prefix, "futureRange", m_futureRange, false)))
        return error_add_context(ZQ_HERE);
    return ZQErrC_ok;
}

int ZQDAccount::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    // The flags carry the file's version: reading with 9 renames the container tag below, while
    // 10, or any writing, leaves it alone.
    const int version = flags;
    if (zq_finance_member_failed(serialise_members(in, out, prefix, version)) ||
        zq_finance_member_failed(ZQDBObject::serialise(in, out, "D", flags)))
        return error_add_context(ZQ_HERE);
    // Files before version 10 kept the accounts under "A".
    if (in && version < 10)
        rename_container_tag("A", "c");
    return ZQErrC_ok;
}

bool ZQDAccount::is_below_limit() const
{
    // The comparison is strict: with a limit of 100, a balance of 100 is not below it but 99 is. A
    // closed account is never reported.
    return m_limit > m_balance && !m_isClosed;
}

bool ZQDAccount::is_below_warning() const
{
    return m_warning > m_balance && !m_isClosed;
}

bool ZQDAccount::will_be_below_limit() const
{
    // With a limit of 100, a balance of 150 and -80 upcoming, 70 is left, so this is true while
    // is_below_limit is still false.
    return m_limit > m_balance + m_upcoming && !m_isClosed;
}

bool ZQDAccount::name_less(const ZQDAccount& a, const ZQDAccount& b)
{
    // Compares character codes, not a language's order: "Zoo" sorts before "apple".
    return a.m_name < b.m_name;
}

void ZQDAccount::set_name(const std::string& name)
{
    m_name = name;
    // Marked even when the new name equals the old one, as nothing compares them.
    mark_modified(ZQ_HERE, true);
}

void ZQDAccount::set_closed(bool closed)
{
    m_isClosed = closed;
    mark_modified(ZQ_HERE, true);
}

void ZQDAccount::set_limit(double limit)
{
    zq_set_field(*this, m_limit, limit, ZQ_HERE);
}

void ZQDAccount::set_warning(double warning)
{
    zq_set_field(*this, m_warning, warning, ZQ_HERE);
}

void ZQDAccount::set_order(bool order)
{
    zq_set_field_unsuppressed(*this, m_order, order, ZQ_HERE);
}

void ZQDAccount::set_lock_range(const std::string& range)
{
    zq_set_field_unsuppressed(*this, m_lockRange, range, ZQ_HERE);
}

void ZQDAccount::set_future_range(const std::string& range)
{
    zq_set_field_unsuppressed(*this, m_futureRange, range, ZQ_HERE);
}

std::ostream& ZQDAccount::dump(std::ostream& stream, int indent) const
{
    ZQDump d("Account", stream, indent);
    d.add("m_name", m_name);
    d.add_value("m_limit", m_limit);
    d.add_value("m_warning", m_warning);
    // The balance, cleared and upcoming sums are shown here, though serialise_members does not
    // store them.
    d.add_value("m_balance", m_balance);
    d.add_value("m_cleared", m_cleared);
    d.add_value("m_upcoming", m_upcoming);
    d.add_value("m_order", m_order);
    d.add("m_lockRange", m_lockRange);
    d.add("m_futureRange", m_futureRange);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
