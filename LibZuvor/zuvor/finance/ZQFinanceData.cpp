/*
 * Holds the finance containers and four view settings, which are loaded from the user settings,
 * changed through setters that report a change, and read from or written to the data file by
 * serialise. Older plain objects are turned into accounts or budgets by their container tag.
 */
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"
#include "LibZuvor/zuvor/ZQAdoptPlain.h"
#include "LibZuvor/zuvor/ZQZuvor.h"

namespace ZQTarvel {

namespace {

// Compares before it assigns, so that a setter given the value already held answers false.
template <class T>
bool change(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

// An object that is no plain child of the zuvor, or has another tag, passes through untouched with
// an ok result.
int ZQFinanceData::adopt_plain(std::unique_ptr<ZQDBObject>& object, int zuvorId, int version)
{
    if (!zq_is_plain_child(object, zuvorId))
        return ZQErrC_ok;
    const std::string& tag = object->container_tag();
    if (tag == "c")
        return zq_adopt_as<ZQDAccount>(object, version);
    if (tag == "b")
        return zq_adopt_as<ZQDBudget>(object, version);
    return ZQErrC_ok;
}

// The tags "c" and "b" are the ones adopt_plain tests for, so they must change together.
ZQFinanceData::ZQFinanceData()
    : m_accounts("c"), m_budgets("b"), m_transactions("n"), m_refreshStamp(-1), m_narrowView(false),
      m_accountTree(false), m_budgetTree(false)
{
    load_view_settings();
}

ZQFinanceData& ZQFinanceData::operator=(const ZQFinanceData& other)
{
    // The refresh stamp is left out along with the containers, since it belongs to the balances of
    // this object's own accounts and budgets.
    if (&other != this) {
        m_narrowView = other.m_narrowView;
        m_accountTree = other.m_accountTree;
        m_budgetTree = other.m_budgetTree;
        m_budgetBreakdown = other.m_budgetBreakdown;
    }
    return *this;
}

ZQFinanceData::~ZQFinanceData() {}

// The flag makes no difference: the settings are loaded again and the containers keep their
// objects.
void ZQFinanceData::reset(bool)
{
    load_view_settings();
}

void ZQFinanceData::load_view_settings(int)
{
    m_refreshStamp = -1;
    ZQParam* param = ZQParam::instance();
    m_narrowView = text_to_bool(param->get_system("NarrowStatement", std::string()));
    m_accountTree = text_to_bool(param->get_system("AccountTree", std::string()));
    m_budgetTree = text_to_bool(param->get_system("BudgetTree", std::string()));
    // An empty setting is as good as none.
    m_budgetBreakdown = param->get_system("BudgetBreakdown", std::string());
    if (m_budgetBreakdown.empty())
        m_budgetBreakdown = "All time";
}

bool ZQFinanceData::set_narrow_view(bool on)
{
    return change(m_narrowView, on);
}

bool ZQFinanceData::set_account_tree(bool on)
{
    return change(m_accountTree, on);
}

bool ZQFinanceData::set_budget_tree(bool on)
{
    return change(m_budgetTree, on);
}

bool ZQFinanceData::set_budget_breakdown(const std::string& breakdown)
{
    return change(m_budgetBreakdown, breakdown);
}

int ZQFinanceData::serialise(ZQZuvor& zuvor, std::istream* in, std::ostream* out, const std::string& prefix, int)
{
    // The same calls serve reading and writing. The quoted names are the tags in the data file, so
    // a renamed one would no longer find its stored value.
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "narrowView", ZQSrlValue<bool>(m_narrowView)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "accountTree", ZQSrlValue<bool>(m_accountTree)));
    ZQ_CHECK(zq_srl_value(zuvor, in, out, prefix, "budgetTree", ZQSrlValue<bool>(m_budgetTree)));
    ZQ_CHECK(zq_srl_string(zuvor, in, out, prefix, "budgetBreakdown", m_budgetBreakdown, false));
    return ZQErrC_ok;
}

std::ostream& ZQFinanceData::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQFinanceData", stream, indent);
    d.add_value("m_narrowView", m_narrowView);
    d.add_value("m_accountTree", m_accountTree);
    d.add_value("m_budgetTree", m_budgetTree);
    d.add("m_budgetBreakdown", m_budgetBreakdown);
    return stream;
}

} // namespace ZQTarvel
