// The finance pages beside a statement and a selected transaction, and the
// actions on selected transactions.
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"

#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibObject/object/ZQIdList.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <vector>

namespace ZQTarvel {

namespace {

// Every text of these pages may hold stored text, which must not embed markup.
ZQMarkupTableCell* put(ZQMarkupTable& table, const std::string& text, int column, int row)
{
    // The cell is returned so that a caller can work on it further, as transaction_details does to
    // set a link.
    return table.set_cell(ZQHtmlRenderer::page_text(text), column, row);
}

void put_header(ZQMarkupTable& table, const std::string& text, int column)
{
    table.set_header(ZQHtmlRenderer::page_text(text), column);
}

// One labelled value, already formatted as text, so that a money amount, an amount with its limit
// or a pair of dates can pass through add_figures alike.
struct Figure {
    std::string label;
    std::string amount;
};

// Narrow: the name over the amounts, one figure a row. Wide: one header row,
// the name first and then each figure over its amount.
void add_figures(ZQMarkupPage& page, const std::string& name, const std::vector<Figure>& figures, bool narrow)
{
    // The table is built first and then handed to the page by pointer; it is not deleted here.
    ZQMarkupTable* table = new ZQMarkupTable();
    if (narrow) {
        // The name heads column 1, where the amounts stand, and column 0 with the labels gets no
        // header. Balance and Cleared, for example, take rows 0 and 1.
        put_header(*table, name, 1);
        for (std::size_t i = 0; i < figures.size(); ++i) {
            put(*table, figures[i].label, 0, int(i));
            put(*table, figures[i].amount, 1, int(i));
        }
    } else {
        put_header(*table, name, 0);
        // Column 0 belongs to the name, so figure i goes to column i + 1: three figures fill
        // columns 1 to 3. Label and amount share one header cell, parted by a line break, and no
        // body row is made.
        for (std::size_t i = 0; i < figures.size(); ++i)
            put_header(*table, figures[i].label + "\n" + figures[i].amount, int(i) + 1);
    }
    page.add_element(table);
}

// Whether the side that the context id names, an account's or a budget's,
// may be cleared or un-cleared.
bool may_clear(const ZQDTransaction& t, int contextId)
{
    // The context id does not tell its kind, so both sides are asked and one consent is enough.
    return t.can_clear_account_side(contextId) || t.can_clear_budget_side(contextId);
}

bool may_unclear(const ZQDTransaction& t, int contextId)
{
    return t.can_unclear_account_side(contextId) || t.can_unclear_budget_side(contextId);
}

} // namespace

// The id is looked up before the refresh, so an unknown account costs no refresh and gives an
// empty page.
std::string ZQFinanceData::account_summary(ZQZuvor& zuvor, int accountId, bool narrow)
{
    ZQMarkupPage page;
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    if (!mgr.find_account(accountId))
        return zq_render_html(page);
    // A failure stays reported for the screen; the page shows the figures as they stand.
    (void)zuvor.refresh(0);
    // Looked up again because the refresh can change the stored objects; a pointer kept from
    // before it might no longer be good.
    const ZQDAccount* account = mgr.find_account(accountId);
    if (!account)
        return zq_render_html(page);
    std::vector<Figure> figures{{"Balance", finance_money(account->balance())},
                                {"Cleared", finance_money(account->cleared())}};
    if (account->upcoming() != 0.0)
        figures.push_back({"Upcoming", finance_money(account->upcoming())});
    add_figures(page, account->name(), figures, narrow);
    if (account->is_below_limit())
        page.add_element(new ZQMarkupParagraph("The account balance is below the limit of " +
                                                   finance_money(account->limit()) + ". Edit account to set limit.",
                                               0, 0));
    return zq_render_html(page);
}

std::string ZQFinanceData::budget_summary(ZQZuvor& zuvor, int budgetId, bool narrow)
{
    ZQMarkupPage page;
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    if (!mgr.find_budget(budgetId))
        return zq_render_html(page);
    // Copied, because the manager returns a reference to its setting; the label used below is then
    // the one read before the refresh.
    const std::string breakdown = mgr.breakdown_label();
    (void)zuvor.refresh(0);
    const ZQDBudget* budget = mgr.find_budget(budgetId);
    if (!budget)
        return zq_render_html(page);
    std::vector<Figure> figures{{"Balance", finance_money(budget->balance())}};
    // The total of the breakdown period is left out when it would repeat the balance: 120 and 120
    // give one figure, 120 and 45 give two.
    if (budget->span_total() != budget->balance())
        figures.push_back({breakdown, finance_money(budget->span_total())});
    figures.push_back({"Cleared", finance_money(budget->cleared())});
    if (budget->upcoming() != 0.0)
        figures.push_back({"Upcoming", finance_money(budget->upcoming())});
    // A budget with an interval gets two more figures: the interval's balance joined with the
    // limit in one text, such as 80 Limit 200 in the locale's money form, and the interval's first
    // and last date.
    if (budget->has_interval()) {
        figures.push_back(
            {"Budget", finance_money(budget->this_balance()) + " Limit " + finance_money(budget->limit())});
        const ZQDateSlot& interval = budget->this_interval();
        figures.push_back({"Interval", interval.start().format("%D") + " to " + interval.end().format("%D")});
    }
    add_figures(page, budget->name(), figures, narrow);
    return zq_render_html(page);
}

// Builds rows of label and value and leaves out the fields that hold nothing, so the row numbers
// come from a counter and not from the field. An unknown id gives an empty page.
std::string ZQFinanceData::transaction_details(ZQZuvor& zuvor, int transactionId)
{
    ZQMarkupPage page;
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    ZQDTransaction* t = mgr.find_transaction(transactionId);
    if (!t)
        return zq_render_html(page);
    ZQMarkupTable* table = new ZQMarkupTable();
    int row = 0;
    // The label and its value must share a row, so the counter moves on only with the second put.
    // The first call fills row 0 and leaves row at 1. The value's cell is returned for the link
    // set further down.
    const auto add = [&](const std::string& label, const std::string& value) {
        put(*table, label, 0, row);
        return put(*table, value, 1, row++);
    };
    if (!t->summary().empty())
        add("Description", t->summary());
    if (!t->organisation().empty())
        add("Organisation", t->organisation());
    if (t->time_slot().is_valid())
        add("Time", t->time_slot().format("%C"));
    const ZQDateRepeat& rule = t->repeat();
    const std::string repeat = rule.describe(t);
    if (!repeat.empty())
        add("Repeat", repeat);
    if (rule.is_repeating() && rule.begin().is_valid())
        add("From", rule.begin().format("%C"));
    if (rule.is_repeating() && rule.end().is_valid())
        add("Until", rule.end().format("%C"));
    // The row needs a live original: when find_transaction no longer finds it, the row is dropped,
    // not left blank. The link target is the plain id, so original 57 gives the link text 57.
    if (t->repeat_of() >= 0)
        if (const ZQDTransaction* original = mgr.find_transaction(t->repeat_of()))
            if (ZQMarkupTableCell* cell = add("Repeat Of", original->summary()))
                cell->paragraph().set_link(std::to_string(original->id()));
    add("Amount", finance_money(t->amount()));
    // The four sides are read into one table so that a single loop can print them. An unset side
    // has a negative id and gets no row; a transfer between two accounts without budgets thus
    // shows two rows.
    const struct {
        const char* label;
        int id;
        int state;
    } sides[] = {{"From Account", t->from_account(), t->from_state()},
                 {"To Account", t->to_account(), t->to_state()},
                 {"From Budget", t->from_budget(), t->from_budget_state()},
                 {"To Budget", t->to_budget(), t->to_budget_state()}};
    for (const auto& side : sides)
        if (side.id >= 0)
            add(side.label, side_label(zuvor, side.id, side.state));
    if (!t->text().empty())
        add("Notes", t->text());
    page.add_element(table);
    return zq_render_html(page);
}

std::string ZQFinanceData::side_label(ZQZuvor& zuvor, int id, int state)
{
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    // Accounts and budgets are found through the same id index by their type, so an id fits at
    // most one of them. When neither fits, budget_name gives an empty text and no state is added
    // to it.
    std::string name = mgr.find_account(id) ? mgr.account_name(id) : mgr.budget_name(id);
    if (!name.empty() && state != ZQDTransaction::StateNew)
        name += " (" + ZQDTransaction::state_word(state) + ")";
    return name;
}

// The accounts decide the form. With both set the budgets are not mentioned: Bank to Savings. With
// one set, its budget follows after a slash: To Bank/Food. With none, the text names the two
// budgets.
std::string ZQFinanceData::route_text(ZQZuvor& zuvor, const ZQDTransaction& t)
{
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    const bool to = t.to_account() >= 0;
    const bool from = t.from_account() >= 0;
    if (to && from)
        return mgr.account_name(t.from_account()) + " to " + mgr.account_name(t.to_account());
    if (to)
        return "To " + mgr.account_name(t.to_account()) + "/" + mgr.budget_name(t.to_budget());
    if (from)
        return "From " + mgr.account_name(t.from_account()) + "/" + mgr.budget_name(t.from_budget());
    return mgr.budget_name(t.from_budget()) + " to " + mgr.budget_name(t.to_budget());
}

// Fills in the text whatever the answer, and tells whether the action suits the selection. One
// transaction that does not qualify refuses the whole selection; an id without a live transaction
// is passed over.
bool ZQFinanceData::describe_action(int kind, std::string& text, ZQZuvor& zuvor, const ZQIdList& selection,
                                    int contextId)
{
    static const char* const descriptions[] = {"Edit the transaction.",      "Delete the transaction.",
                                               "Clear the transaction.",     "Un-Clear the transaction.",
                                               "Mark as not an estimate.",   "Mark a transaction as paid."};
    // The kind is itself the index, so the array must keep the order of the action constants,
    // starting with ActionEdit at 0. A kind outside the range gets an empty text.
    text = kind >= ActionEdit && kind <= ActionPaid ? descriptions[kind] : "";
    // Editing is allowed before the selection is looked at, even when that is empty.
    if (kind == ActionEdit)
        return true;
    if (selection.size() == 0)
        return false;
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    for (const ZQId& id : selection) {
        const ZQDTransaction* t = mgr.find_transaction(id.m_id);
        if (!t)
            continue;
        // Needed as an argument of can_delete; its text is not passed on.
        std::string message;
        switch (kind) {
        case ActionDelete:
            if (!t->can_delete(message))
                return false;
            break;
        case ActionClear:
            if (!may_clear(*t, contextId))
                return false;
            break;
        case ActionUnclear:
            if (!may_unclear(*t, contextId))
                return false;
            break;
        case ActionNotEstimate:
            if (t->side_state(contextId) != ZQDTransaction::StatePlanned)
                return false;
            break;
        case ActionPaid:
            if (!t->is_uncleared() || t->is_paid())
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// Tests each transaction by itself, where describe_action judges the selection as a whole: in a
// mixed selection the fitting ones change and the others stay as they are. Edit and delete reach
// the default branch and change nothing here.
int ZQFinanceData::apply_action(ZQZuvor& zuvor, int kind, const ZQIdList& selection, int contextId)
{
    ZQFinanceMgr& mgr = zuvor.finance_mgr();
    for (const ZQId& id : selection) {
        ZQDTransaction* t = mgr.find_transaction(id.m_id);
        if (!t)
            continue;
        switch (kind) {
        case ActionClear:
            if (may_clear(*t, contextId))
                t->set_side_state(contextId, ZQDTransaction::StateCleared, true);
            break;
        case ActionUnclear:
            if (may_unclear(*t, contextId))
                t->set_side_state(contextId, ZQDTransaction::StateNew, true);
            break;
        case ActionNotEstimate:
            // The test looks at the side of the context id, while set_planned takes no side.
            if (t->side_state(contextId) == ZQDTransaction::StatePlanned)
                t->set_planned(false);
            break;
        case ActionPaid:
            // A failure ends the loop at once, and the transactions handled before it keep their
            // change.
            ZQ_CHECK(mgr.mark_paid(*t));
            break;
        default:
            break;
        }
    }
    return ZQErrC_ok;
}

} // namespace ZQTarvel
