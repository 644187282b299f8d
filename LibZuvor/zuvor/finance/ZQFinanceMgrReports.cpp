// The finance manager's reports: the query behind an account's or budget's
// table of totals per period, the yearly and monthly summary page, and the
// suggestions while a transaction is typed.
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include "LibDate/date/ZQDateDetails.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibDate/date/ZQDuration.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQError.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTable.h"
#include "LibCore/maths/ZQRecentSet.h"
#include "LibCore/textstr/ZQText.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceQuery.h"

#include <algorithm>

namespace ZQTarvel {

namespace {

// "All time" must stay first, as breakdown_names() drops the first entry to leave it out. The
// names are also compared as text in breakdown_span() and report_range(); a spelling changed only
// here would drop silently into their last return.
const char* const BreakdownNames[] = {"All time",         "Yearly to today", "Yearly by year", "Monthly to today",
                                      "Monthly by month", "Weekly",          "Daily"};

// The smallest count from 1 for which the base stepped back by the count
// lies before first. The count stops at limit, and where an expression
// gives no date (which no date would ever come before).
int count_back(const std::string& base, const char* step, const ZQDate& first, int limit)
{
    // With today at 10-May-2024, a base of tomorrow's midnight and a first transaction on
    // 3-Mar-2021, three years back gives 11-May-2021, still too late. Four years back gives
    // 11-May-2020, so the answer is 4.
    int n = 1;
    for (; n < limit; ++n) {
        const ZQDate date = date_from_text(base + text_format(step, n));
        if (!date.is_valid() || date < first)
            break;
    }
    return n;
}

// The pieces of a report's date column: the format of its title, then start, end and step as date
// expressions. They stay text because report_query_text() writes them into the query, which works
// out the dates when it runs.
struct ReportRange {
    std::string title;
    std::string start;
    std::string end;
    std::string division;
};

// Chooses the column layout for a breakdown name. For yearly and monthly ones the start is a
// number of whole steps back from a fixed base, so the period borders fall on the same day each
// time, and the count is just large enough to take in the first transaction.
ReportRange report_range(const std::string& breakdown, const ZQDate& first, const ZQDate& now)
{
    const ZQDateDetails from(first, ZONE_KEEP);
    const ZQDateDetails to(now, ZONE_KEEP);
    // A step a year (month) back from today reaches the first transaction
    // within these many steps.
    const int yearLimit = std::max(1, to.m_year - from.m_year + 2);
    // For a first transaction in March 2021 and today in May 2024 this gives 3 * 12 + 5 - 3 + 2 =
    // 40. If the first one lies in the future the sum can drop below 1, and the maximum keeps the
    // limit at one step.
    const int monthLimit = std::max(1, (to.m_year - from.m_year) * 12 + to.m_month - from.m_month + 2);
    // The base must match the start expression returned further down for the same name: 1 January
    // for calendar years, tomorrow's midnight for years up to today. With different bases the
    // counted steps could stop short of the first transaction.
    const std::string yearBase = breakdown == "Yearly by year" ? "1-Jan 12:00AM" : "now 12:00AM +1d";
    const std::string monthBase = breakdown == "Monthly by month" ? "12:00AM 1st" : "now 12:00AM +1d";
    const std::string years = text_format(" +-%d years", count_back(yearBase, " +-%d years", first, yearLimit));
    const std::string months =
        text_format(" +-%d months", count_back(monthBase, " +-%d months", first, monthLimit));
    if (breakdown == "Yearly by year")
        return {"%Y", "12:00AM 1-Jan " + years, "12:00AM 1-Jan +1 year", "1 year"};
    if (breakdown == "Monthly to today")
        return {"%D", "now 12:00AM +1d" + months, "now 23:59:59", "1 month"};
    if (breakdown == "Monthly by month")
        return {"%b-%Y", "12:00AM 1st " + months, "12:00AM +1 Month 1st", "1 month"};
    // Weeks and days need no counting back: their bounds are written out from the dates of the
    // first transaction and of now.
    if (breakdown == "Weekly")
        return {"%D", first.format("%d-%b-%Y Mon 12:00AM"), now.format("%d-%b-%Y Sun 23:59:59"), "1 week"};
    if (breakdown == "Daily")
        return {"%D", first.format("%d-%b-%Y 12:00AM"), now.format("%d-%b-%Y 23:59:59"), "1 day"};
    // Taken for "Yearly to today", and also for "All time" and unknown names, which are thus shown
    // in yearly steps.
    return {"%D", "now 12:00AM +1d " + years, "now 23:59:59", "1 year"};
}

// Adds the quotes without escaping anything, so the text must not hold a quote itself. The
// expressions from report_range() hold none.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

std::vector<std::string> ZQFinanceMgr::breakdown_names(bool includeAllTime)
{
    std::vector<std::string> names(std::begin(BreakdownNames), std::end(BreakdownNames));
    if (!includeAllTime)
        names.erase(names.begin());
    return names;
}

// Picks a step that keeps the number of columns moderate: 99 days of transactions are shown daily,
// 100 days weekly, and from 1000 days on monthly.
std::string ZQFinanceMgr::default_breakdown() const
{
    const ZQDateSlot span = transaction_span();
    // Without a valid span the count is 0, which leads to "Daily".
    const int days = span.is_valid() ? static_cast<int>((span.end() - span.start()).in_days()) : 0;
    if (days < 100)
        return "Daily";
    if (days < 1000)
        return "Weekly";
    return "Monthly to today";
}

// Writes the query that ZQFinanceQuery runs: a name field, a value field repeated over a date
// range, and a condition on the object's id. Account 12 with "Expenses Only" gives the values
// AccountName and AccountExpense, both from "c", and the condition ID=12.
std::string ZQFinanceMgr::report_query_text(bool isAccount, int objectId, const std::string& reportKind,
                                            const std::string& breakdown) const
{
    const ZQDateSlot span = transaction_span();
    // Without a dated transaction there is no start to count back to. The empty text is the signal
    // report_table() looks for.
    if (!span.start().is_valid())
        return std::string();
    const ReportRange range = report_range(breakdown, span.start(), date_now());
    const std::string kind = isAccount ? "Account" : "Budget";
    // The database's own id selects the database object in place of a single account or budget;
    // its row then holds the overall totals.
    const std::string tag = objectId == zuvor().id() ? "DB" : isAccount ? "c" : "b";
    // These names must be ones that ZQFinanceQuery::finance_value() answers. A report kind other
    // than the two named here shows the net total.
    const std::string value = reportKind == "Expenses Only" ? kind + "Expense"
                              : reportKind == "Income Only" ? kind + "Income"
                                                            : kind + "Total";
    const std::string indent = "       ";
    std::string text;
    text += "Field: Title=" + kind + ", Value=" + kind + "Name, From=" + tag + ";\n";
    text += "Field: Title=" + quoted(range.title) + ", " + indent + "Value=" + value + ",\n";
    text += indent + "From=" + tag + ",\n";
    text += indent + "RangeType=Date,\n";
    text += indent + "RangeStart=" + quoted(range.start) + ",\n";
    text += indent + "RangeEnd=" + quoted(range.end) + ",\n";
    text += indent + "RangeDiv=" + quoted(range.division) + ";\n";
    text += "Condition: ID=" + text_format_int(objectId, std::string()) + ",\n";
    text += indent + "From=" + tag + ";\n";
    return text;
}

// Builds the query text, compiles it and runs it. Having no transactions is a success with a reset
// result, not an error.
int ZQFinanceMgr::report_table(bool isAccount, int objectId, const std::string& reportKind,
                               const std::string& breakdown, ZQQueryResult& result)
{
    const std::string text = report_query_text(isAccount, objectId, reportKind, breakdown);
    if (text.empty()) {
        ZQ_CHECK(result.reset(true));
        return ZQErrC_ok;
    }
    ZQFinanceQuery query;
    query.set_text(text);
    if (error_is_failure(query.compile(false)))
        return error_add_context(ZQ_HERE);
    // The query runs into a table of its own, so after a failed run the caller's result is still
    // what it was before.
    ZQQueryResult table;
    if (error_is_failure(query.run(zuvor(), table)))
        return error_add_context(ZQ_HERE);
    result = table;
    return ZQErrC_ok;
}

namespace {

// One row of the summary table. Both sums are added up from amounts as they stand; the saved
// column is income less spent.
struct SummaryPeriod {
    ZQDateSlot slot;
    double spent = 0.0;
    double income = 0.0;
};

ZQMarkupParagraph* blank_paragraph()
{
    return new ZQMarkupParagraph(" ", 0, 0);
}

// The largest of the transactions under a heading, at most rows of them.
void add_largest(ZQMarkupPage& page, const std::string& heading, ZQPtrArray<ZQDTransaction>& list, int rows)
{
    // An empty list leaves no trace on the page, not even its heading.
    if (list.empty())
        return;
    (void)list.sort(&zq_transaction_by_amount);
    page.add_element(blank_paragraph());
    page.add_element(new ZQMarkupParagraph(heading, 3, 0));
    ZQMarkupTable* table = new ZQMarkupTable();
    table->set_header("Date", 0);
    table->set_header("Details", 1);
    table->set_header("Amount", 2);
    // The list was sorted in place above, so these rows are its first ones, and the caller's list
    // stays in that order.
    for (int i = 0; i < list.count() && i < rows; ++i) {
        const ZQDTransaction* t = list.get(i);
        table->set_cell(t->time_slot().format("%D"), 0, i);
        table->set_cell(ZQHtmlRenderer::page_text(t->description()), 1, i);
        table->set_cell(finance_money(t->amount()), 2, i);
    }
    page.add_element(table);
}

} // namespace

// Adds one section for years or for months in three steps: lay out the periods, sort all
// transactions into them in one go, then write the table and the lists of largest amounts. Both
// kinds share the code and differ only in date expressions and titles.
void ZQFinanceMgr::add_summary_section(ZQMarkupPage& page, bool yearly) const
{
    const int Periods = 7;
    page.add_element(new ZQMarkupParagraph(yearly ? "Yearly Summary" : "Monthly Summary", 2, 0));
    page.add_element(blank_paragraph());
    const char* const startText = yearly ? "12:00AM +-%d Year 1-Jan" : "12:00AM +-%d Months 1st";
    const char* const endText =
        yearly ? "12:00AM +-%d Year +1 Year 1-Jan +-1 Day" : "12:00AM +-%d Months +1 Month 1st +-1 Day";
    std::vector<SummaryPeriod> periods(Periods);
    // Index 0 is the current period and 6 the one six years or months ago, so the table runs from
    // newest to oldest.
    for (int k = 0; k < Periods; ++k)
        periods[k].slot = ZQDateSlot(date_from_text(text_format(startText, k)),
                                     date_from_text(text_format(endText, k)), true);

    // Both lists only borrow transactions that the database owns. Deletion is turned off while
    // they are still empty; otherwise they would destroy live objects when this method ends.
    ZQPtrArray<ZQDTransaction> expenses, incomes;
    (void)expenses.set_manage_deletion(false); // A new array: only a filled one refuses.
    (void)incomes.set_manage_deletion(false);  // A new array: only a filled one refuses.
    for (ZQDTransaction* t : all_transactions()) {
        if (t->state() == 'D')
            continue;
        const int type = t->trans_type();
        // Other types, such as moves between accounts, are neither spending nor income and stay
        // out of the summary.
        if (type != ZQDTransaction::Expense && type != ZQDTransaction::Income)
            continue;
        const ZQDate& start = t->time_slot().start();
        for (int k = 0; k < Periods; ++k) {
            if (!periods[k].slot.contains(start))
                continue;
            (type == ZQDTransaction::Expense ? periods[k].spent : periods[k].income) += t->amount();
            // Only the current period feeds the lists of largest amounts; older ones count in the
            // table alone.
            if (k == 0)
                (type == ZQDTransaction::Expense ? expenses : incomes).add(t);
        }
    }

    const ZQDate first = transaction_span().start();
    if (first.is_valid()) {
        ZQMarkupTable* table = new ZQMarkupTable();
        table->set_header("Time", 0);
        table->set_header("Spent", 1);
        table->set_header("Income", 2);
        table->set_header("Saved", 3);
        int row = 0;
        for (const SummaryPeriod& p : periods) {
            // Periods that ended before the first transaction are left out, so a short history
            // shows no rows of zeros in front of it. The separate row counter keeps the table free
            // of gaps.
            if (!(p.slot.end() > first))
                continue;
            table->set_cell(p.slot.end().format(yearly ? "%Y" : "%b-%Y"), 0, row);
            table->set_cell(finance_money(p.spent), 1, row);
            table->set_cell(finance_money(p.income), 2, row);
            table->set_cell(finance_money(p.income - p.spent), 3, row);
            ++row;
        }
        page.add_element(table);
    }
    // The headings name the period from today's date, which fits because the lists hold
    // transactions of period 0 only.
    const ZQDate now = date_now();
    add_largest(page, now.format(yearly ? "Largest expenses for %Y" : "Largest expenses for %B"), expenses, 5);
    add_largest(page, now.format(yearly ? "Largest income for %Y" : "Largest income for %B"), incomes, 3);
}

// Replaces output with the rendered page and returns the same string, for use within an
// expression. The yearly section comes first when both are asked for; with neither flag an empty
// page is rendered.
std::string& ZQFinanceMgr::summary_page(std::string& output, ZQFlags<ZQSummary> parts) const
{
    const bool yearly = parts.has(ZQSummary::Yearly);
    const bool monthly = parts.has(ZQSummary::Monthly);
    ZQMarkupPage page;
    if (yearly)
        add_summary_section(page, true);
    if (monthly)
        add_summary_section(page, false);
    output = zq_render_html(page);
    return output;
}

namespace {

// How strongly recent uses count against older ones.
const double SuggestionWeight = 10.0;
// Used together with the weight in both suggestion methods, so that their lists rank by the same
// measure.
const double SuggestionPower = 2.0;

// Suggestions come from what was used: transactions dated before now.
bool used_before(const ZQDTransaction& t, const ZQDate& now)
{
    // Transactions without a valid date are left out as well, since the ranking needs a time for
    // each use.
    const ZQDate& start = t.time_slot().start();
    return t.state() != 'D' && start.is_valid() && start < now;
}

} // namespace

// Each matching use adds its summary with its date, and the set ranks the texts from that. A
// summary used often thus becomes one suggestion with several uses behind it.
void ZQFinanceMgr::summary_suggestions(std::vector<std::string>& output, const std::string& filter) const
{
    ZQRecentSet<std::string> used(true);
    const ZQDate now = date_now();
    for (const ZQDTransaction* t : all_transactions()) {
        if (!used_before(*t, now))
            continue;
        // A negative result means no match. An empty filter lets everything through, so a blank
        // field still gets suggestions.
        if (!filter.empty() && text_contains_nocase(filter, t->summary()) < 0)
            continue;
        used.add(t->summary(), t->time_slot().start());
    }
    output = used.ranked(SuggestionWeight, SuggestionPower);
}

// Splits the organisations by whether they were used with exactly this summary, and ranks the two
// groups apart. Those that go with the summary all come before the rest, however recent or
// frequent the others are.
void ZQFinanceMgr::organisation_suggestions(std::vector<std::string>& output, std::string* best,
                                            const std::string& summary) const
{
    output.clear();
    // Cleared at the start, so the caller gets an empty best, not an old one, when nothing was
    // used yet. The pointer may be null.
    if (best)
        best->clear();
    ZQRecentSet<std::string> withSummary(true);
    ZQRecentSet<std::string> others(true);
    const ZQDate now = date_now();
    for (const ZQDTransaction* t : all_transactions()) {
        if (used_before(*t, now))
            (t->summary() == summary ? withSummary : others).add(t->organisation(), t->time_slot().start());
    }
    output = withSummary.ranked(SuggestionWeight, SuggestionPower);
    const std::vector<std::string> rest = others.ranked(SuggestionWeight, SuggestionPower);
    output.insert(output.end(), rest.begin(), rest.end());
    // The front comes from the matching group if that has any entry, otherwise from the others, so
    // best can be an organisation never used with this summary.
    if (best && !output.empty())
        *best = output.front();
}

} // namespace ZQTarvel
