/*
 * Checks what the finance manager reports: the query text and table of totals per period, the
 * summary page, and the lists of breakdowns and suggestions. The tests book transactions around a
 * fixed Now, and the expected counts, spans and rankings follow from their distance to it.
 * lines_of() and outline_of() cut plain text and HTML into string lists, so a failed comparison
 * points at one line or table row. init() opens the data for each row and then sets the money
 * format of the shared locale, on which literal amounts such as $12.00 depend.
 */
#include "tests/support/ZQLocaleScope.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/finance/FinanceFixture.h"
#include "tests/LibZuvor/zuvor/finance/FinancePageText.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQQueryResult.h"

#include <QRegularExpression>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Sunday 2 May 2027, 12:00 UTC.
const ZQDate Now = at(2027, 5, 2, 12);

// Shifts Now by a number of days, negative for the past, in whole seconds so that half days work:
// 99.5 days are 8596800 seconds. The cast to int holds for the spans used here, the longest being
// 1000 days or 86400000 seconds.
ZQDate days_from_now(double days)
{
    ZQDate d = Now;
    d.add(0, static_cast<int>(days * 86400), 0);
    return d;
}

// A text that ends in a newline gives one more, empty, element at the end, which is why nine lines
// of query text are counted as ten below. An empty text gives one empty element, not none.
QStringList lines_of(const std::string& text)
{
    return qs(text).split('\n');
}

// The page in order: headings as "h2 text", paragraphs as "p text", each
// table as "table" followed by its rows, a header row starting with "H: ",
// the cells joined by " | ".
QStringList outline_of(const std::string& page)
{
    QStringList out;
    const QString html = qs(page);
    // Groups 1 and 2 are a heading's level and content, 3 a paragraph, 4 the inside of a table.
    // The back reference makes the closing tag match the opening level, and the dot has to match
    // newlines because a table may run over several lines. A table is consumed whole, so
    // paragraphs inside its cells are not listed on their own.
    QRegularExpression block("<h(\\d)>(.*?)</h\\1>|<p>(.*?)</p>|<table[^>]*>(.*?)</table>",
                             QRegularExpression::DotMatchesEverythingOption);
    for (auto b = block.globalMatch(html); b.hasNext();) {
        const auto m = b.next();
        // Group 1 is a single digit whenever a heading matched, so testing it for text is enough.
        if (!m.captured(1).isEmpty()) {
            out << "h" + m.captured(1) + " " + page_plain(m.captured(2));
        } else if (m.capturedStart(4) >= 0) {
            // Tests where the group starts instead of its text: a group that took no part starts
            // at -1, while an empty table still has a start and is listed.
            out << "table";
            out << page_rows(m.captured(4));
        } else {
            // Trimming turns an empty paragraph into a bare "p", the form the expected outlines
            // use.
            out << ("p " + page_plain(m.captured(3))).trimmed();
        }
    }
    return out;
}

// A transaction's date as the page shows it.
QString day(const ZQDate& date)
{
    // Uses the %D format, so the expected rows follow the locale's order of day and month.
    return qs(ZQDateSlot(date).format("%D"));
}

} // namespace

// The finance manager's reports: the query text of the totals per period,
// its table, the breakdown names, the summary page and the suggestions.
class TestFinanceReports : public QObject
{
    Q_OBJECT
    FinanceTestRun m_run;
    FinanceFixture& m_f = m_run.f;

    ZQFinanceMgr& mgr() { return m_f.mgr(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_run.begin("tst_financereports", Now));
    }
    void cleanupTestCase() { m_run.end(); }
    // The locale is one shared instance and a test below changes it, so the money format is set
    // again before each row and not once for the whole run.
    void init()
    {
        QVERIFY(m_run.open_next());
        ZQLocale::instance()->set_currency("$");
        ZQLocale::instance()->set_decimal(".");
        ZQLocale::instance()->set_group_sep(",");
    }
    void cleanup() { m_run.close(); }

    // The first transaction 26 months back: 1 March 2025 is the first
    // "1st" a whole number of months back that lies before it.
    void query_text_of_an_account_by_month()
    {
        // 26 months back from 1 May 2027 is 1 March 2025, a day and a half before this
        // transaction; 25 months would give 1 April 2025, which is too late.
        QVERIFY(m_f.transaction('E', 5, at(2025, 3, 2, 12), -1, -1));
        QVERIFY(m_f.transaction('E', 5, Now, -1, -1));
        // Compared character by character, so the runs of blanks are part of the expectation,
        // including the two before the count. The range ends on the first of next month, which
        // keeps the whole of May 2027 inside it.
        const std::string golden = "Field: Title=Account, Value=AccountName, From=c;\n"
                                   "Field: Title=\"%b-%Y\",        Value=AccountExpense,\n"
                                   "       From=c,\n"
                                   "       RangeType=Date,\n"
                                   "       RangeStart=\"12:00AM 1st  +-26 months\",\n"
                                   "       RangeEnd=\"12:00AM +1 Month 1st\",\n"
                                   "       RangeDiv=\"1 month\";\n"
                                   "Condition: ID=42,\n"
                                   "       From=c;\n";
        // The test creates no account with the id 42; the text only has to carry the number into
        // its condition.
        QCOMPARE(qs(mgr().report_query_text(true, 42, "Expenses Only", "Monthly by month")), qs(golden));
    }

    // The same first transaction; the counts are the smallest whole numbers
    // of years (months) back from each base that reach before it.
    void range_texts_by_breakdown_data()
    {
        QTest::addColumn<QString>("breakdown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("division");
        // The base is midnight after today, 3 May 2027. Two years back is 3 May 2025, still after
        // the first transaction of 2 March 2025, so it takes three to reach 3 May 2024.
        const QString yearsBack = "now 12:00AM +1d  +-3 years";
        QTest::newRow("All time") << "All time" << "%D" << yearsBack << "now 23:59:59" << "1 year";
        QTest::newRow("Yearly to today") << "Yearly to today" << "%D" << yearsBack << "now 23:59:59" << "1 year";
        // An unknown name is no error: it gets the same ranges as "All time" and "Yearly to
        // today".
        QTest::newRow("a name of no breakdown") << "Fortnightly" << "%D" << yearsBack << "now 23:59:59" << "1 year";
        // Counts from 1 January 2027: one year back is 2026, two years back is 1 January 2025, the
        // first to lie before 2 March 2025.
        QTest::newRow("Yearly by year") << "Yearly by year" << "%Y" << "12:00AM 1-Jan  +-2 years"
                                        << "12:00AM 1-Jan +1 year" << "1 year";
        // From 3 May 2027, 26 months back is 3 March 2025, one day too late, so the count is 27
        // where "Monthly by month" needs 26.
        QTest::newRow("Monthly to today") << "Monthly to today" << "%D" << "now 12:00AM +1d +-27 months"
                                          << "now 23:59:59" << "1 month";
        QTest::newRow("Monthly by month") << "Monthly by month" << "%b-%Y" << "12:00AM 1st  +-26 months"
                                          << "12:00AM +1 Month 1st" << "1 month";
        // Weekly and daily ranges hold no count back: they name the day of the first transaction
        // and today outright. The weekly start also carries "Mon", although 2 March 2025 is a
        // Sunday.
        QTest::newRow("Weekly") << "Weekly" << "%D" << "02-Mar-2025 Mon 12:00AM" << "02-May-2027 Sun 23:59:59"
                                << "1 week";
        QTest::newRow("Daily") << "Daily" << "%D" << "02-Mar-2025 12:00AM" << "02-May-2027 23:59:59" << "1 day";
    }
    void range_texts_by_breakdown()
    {
        QFETCH(QString, breakdown);
        QFETCH(QString, title);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, division);
        // The later transaction is booked first, so the start of the range has to come from the
        // dates and not from the order of booking.
        QVERIFY(m_f.transaction('I', 5, Now, -1, -1));
        QVERIFY(m_f.transaction('E', 5, at(2025, 3, 2, 12), -1, -1));
        const QStringList lines = lines_of(mgr().report_query_text(false, 7, "", breakdown.toStdString()));
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[1], "Field: Title=\"" + title + "\",        Value=BudgetTotal,");
        QCOMPARE(lines[4], "       RangeStart=\"" + start + "\",");
        QCOMPARE(lines[5], "       RangeEnd=\"" + end + "\",");
        QCOMPARE(lines[6], "       RangeDiv=\"" + division + "\";");
        // The text has to end with a newline, which leaves this empty last element.
        QCOMPARE(lines[9], QString());
    }

    void names_by_object_and_kind_data()
    {
        QTest::addColumn<bool>("isAccount");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tag");
        QTest::newRow("account income") << true << false << "Income Only"
                                        << "Field: Title=Account, Value=AccountName, From=c;" << "AccountIncome" << "c";
        // A kind that is not recognised is reported as the total, not refused.
        QTest::newRow("account, other kind") << true << false << "Everything"
                                             << "Field: Title=Account, Value=AccountName, From=c;" << "AccountTotal"
                                             << "c";
        // The kind is matched with its case: "expenses only" is not "Expenses Only" and falls back
        // to the total.
        QTest::newRow("budget, other kind") << false << false << "expenses only"
                                            << "Field: Title=Budget, Value=BudgetName, From=b;" << "BudgetTotal" << "b";
        QTest::newRow("budget expense") << false << false << "Expenses Only"
                                        << "Field: Title=Budget, Value=BudgetName, From=b;" << "BudgetExpense" << "b";
        QTest::newRow("budget income") << false << false << "Income Only"
                                       << "Field: Title=Budget, Value=BudgetName, From=b;" << "BudgetIncome" << "b";
        // The id of the database object itself stands for the whole module. It changes the From
        // tag to DB, while the title and the value still follow isAccount.
        QTest::newRow("the zuvor's own id as an account") << true << true << "Expenses Only"
                                                          << "Field: Title=Account, Value=AccountName, From=DB;"
                                                          << "AccountExpense" << "DB";
        QTest::newRow("the zuvor's own id as a budget") << false << true << ""
                                                        << "Field: Title=Budget, Value=BudgetName, From=DB;"
                                                        << "BudgetTotal" << "DB";
    }
    void names_by_object_and_kind()
    {
        QFETCH(bool, isAccount);
        QFETCH(bool, own);
        QFETCH(QString, kind);
        QFETCH(QString, first);
        QFETCH(QString, value);
        QFETCH(QString, tag);
        QVERIFY(m_f.transaction('I', 5, Now, -1, -1));
        // The own id exists only once the data is open, so the row carries a flag and the id is
        // looked up here.
        const int id = own ? m_f.db->id() : 42;
        const QStringList lines =
            lines_of(mgr().report_query_text(isAccount, id, kind.toStdString(), "Monthly by month"));
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[0], first);
        QVERIFY(lines[1].endsWith("Value=" + value + ","));
        // The tag has to agree in the name field, the value field and the condition; it is checked
        // in each, the condition ending in a semicolon.
        QCOMPARE(lines[2], "       From=" + tag + ",");
        QCOMPARE(lines[7], "Condition: ID=" + QString::number(id) + ",");
        QCOMPARE(lines[8], "       From=" + tag + ";");
    }

    // One column per month from the first transaction's month to this one;
    // each an account's expenses in that month.
    void report_table_of_an_account_by_month()
    {
        ZQDAccount* card = m_f.account("Card");
        ZQDAccount* cash = m_f.account("Cash");
        const int food = m_f.budget("Food")->id();
        // The first transaction decides the first column: booked on 10 February, it makes the
        // table start with the whole of February.
        QVERIFY(m_f.transaction('E', 12, at(2027, 2, 10, 9), card->id(), -1, food, -1, "Shop"));
        QVERIFY(m_f.transaction('E', 30, at(2027, 4, 1), card->id(), -1, food, -1, "Shop"));
        // An hour before the end of April, so it still belongs to that month: 30 + 8 = 38.
        QVERIFY(m_f.transaction('E', 8, at(2027, 4, 30, 23), card->id(), -1, food, -1, "Shop"));
        // An income on the same account, so March shows $0.00 under "Expenses Only" rather than 70
        // or -70.
        QVERIFY(m_f.transaction('I', 70, at(2027, 3, 3), -1, card->id(), -1, food, "Refund"));
        // On another account and without a budget: it has to stay out of the card's April and also
        // out of the module total further down.
        QVERIFY(m_f.transaction('E', 99, at(2027, 4, 2), cash->id(), -1, -1, -1, "Other"));
        ZQQueryResult result;
        QCOMPARE(mgr().report_table(true, card->id(), "Expenses Only", "Monthly by month", result), ZQErrC_ok);
        QStringList headers, cells;
        // Cells are addressed by column and then row; the single account fills row 0.
        for (int c = 0; c < result.column_count(); ++c) {
            headers << qs(result.column_header(c).text());
            cells << qs(result.cell(c, 0).text());
        }
        QCOMPARE(result.row_count(), 1);
        QCOMPARE(qs(result.row_header(0).text()), QString("Card"));
        QCOMPARE(headers, QStringList({"Feb-2027", "Mar-2027", "Apr-2027", "May-2027"}));
        QCOMPARE(cells, QStringList({"$12.00", "$0.00", "$38.00", "$0.00"}));

        // The whole module, in the zuvor's own row: incomes minus expenses
        // with a budget. A year back from this 1 January already lies
        // before the first transaction.
        QCOMPARE(mgr().report_table(true, m_f.db->id(), "", "Yearly by year", result), ZQErrC_ok);
        // The same result object is used again, so the four monthly columns have to be gone and
        // not merely be added to.
        QCOMPARE(result.row_count(), 1);
        QCOMPARE(qs(result.row_header(0).text()), QString("TOTAL"));
        QCOMPARE(result.column_count(), 2);
        QCOMPARE(qs(result.column_header(0).text()), QString("2026"));
        QCOMPARE(qs(result.column_header(1).text()), QString("2027"));
        QCOMPARE(qs(result.cell(0, 0).text()), QString("$0.00"));
        // 70 of income minus 12 + 30 + 8 = 50 of expenses leaves 20; the 99 without a budget would
        // have made it -79.
        QCOMPARE(qs(result.cell(1, 0).text()), QString("$20.00"));
    }

    // An undated transaction exists, so the data is not empty, but there is no first date from
    // which a range could start.
    void with_no_dated_transaction_reports_are_empty()
    {
        QVERIFY(m_f.transaction('E', 5, ZQDate(), -1, -1, -1, -1, "Undated"));
        ZQQueryResult result;
        // Puts an old cell into the result to show that report_table() clears it, even though it
        // has nothing to fill in and still returns ok.
        result.set_cell(ZQTableEntry("old"), 2, 3);
        QCOMPARE(mgr().report_table(true, 42, "Expenses Only", "Monthly by month", result), ZQErrC_ok);
        QCOMPARE(result.row_count(), 0);
        // Compared with a newly made result, so the test does not fix how many columns an empty
        // one has.
        QCOMPARE(result.column_count(), ZQQueryResult().column_count());
        QCOMPARE(result.field_count(), 0);
        QCOMPARE(qs(mgr().report_query_text(true, 42, "", "Daily")), QString());
        QCOMPARE(qs(mgr().default_breakdown()), QString("Daily"));
        std::string page;
        // The headings stay, each followed by an empty paragraph, but no table comes after them.
        QCOMPARE(outline_of(mgr().summary_page(page, ZQSummary::Yearly | ZQSummary::Monthly)),
                 QStringList({"h2 Yearly Summary", "p", "h2 Monthly Summary", "p"}));
    }

    // A locale whose month names are digits turns every expression of the
    // report into no date; the counts stop there instead of walking back
    // for ever.
    void counts_stop_where_the_expressions_give_no_date()
    {
        QVERIFY(m_f.transaction('E', 5, at(2025, 3, 2, 12), -1, -1));
        LocaleScope scope("dz_BT");
        ZQLocale::instance()->set_default_locale(false);
        ZQLocale::instance()->fill_names();
        // These two breakdowns search for their count by evaluating date expressions, so they are
        // the ones that could fail to end.
        for (const char* breakdown : {"Yearly by year", "Monthly by month"}) {
            const QStringList lines = lines_of(mgr().report_query_text(true, 42, "", breakdown));
            QCOMPARE(lines.size(), 10);
            // In a readable locale the same transaction gives 2 years and 26 months; here the
            // count stays at its first value, 1.
            QVERIFY2(lines[4].contains(" +-1 "), qPrintable(lines[4]));
            ZQQueryResult result;
            QCOMPARE(mgr().report_table(true, 42, "", breakdown, result), ZQErrC_ok);
        }
    }

    void default_breakdown_by_days_data()
    {
        QTest::addColumn<double>("days");
        QTest::addColumn<QString>("name");
        // The rows fix the bounds: below 100 days daily, from 100 to 999 weekly, from 1000
        // monthly. 99.5 is still daily, so the length is not rounded up.
        QTest::newRow("no length") << 0.0 << "Daily";
        QTest::newRow("99 days") << 99.0 << "Daily";
        QTest::newRow("99 days and a half") << 99.5 << "Daily";
        QTest::newRow("100 days") << 100.0 << "Weekly";
        QTest::newRow("999 days") << 999.0 << "Weekly";
        QTest::newRow("1000 days") << 1000.0 << "Monthly to today";
    }
    void default_breakdown_by_days()
    {
        QFETCH(double, days);
        QFETCH(QString, name);
        // The latest is in the future: the span is between transactions, not up to now.
        QVERIFY(m_f.transaction('E', 5, days_from_now(10 - days), -1, -1));
        // For 100 days the transactions run from 90 days ago to 10 days ahead. Measured up to Now
        // the span would be 90 days and give "Daily" instead of "Weekly".
        QVERIFY(m_f.transaction('E', 5, days_from_now(10), -1, -1));
        // Booked last but lying in the middle, so taking the last one booked as the latest would
        // halve the span.
        QVERIFY(m_f.transaction('E', 5, days_from_now(10 - days / 2), -1, -1));
        QCOMPARE(qs(mgr().default_breakdown()), name);
    }

    void breakdown_names_in_order()
    {
        // The order is part of the expectation, and the flag adds "All time" in front without
        // moving the other six.
        const QStringList six = {"Yearly to today", "Yearly by year", "Monthly to today",
                                 "Monthly by month", "Weekly",         "Daily"};
        QStringList names;
        for (const std::string& n : ZQFinanceMgr::breakdown_names(false))
            names << qs(n);
        QCOMPARE(names, six);
        names.clear();
        for (const std::string& n : ZQFinanceMgr::breakdown_names(true))
            names << qs(n);
        QCOMPARE(names, QStringList{"All time"} + six);
    }

    // The first transaction in mid-January: of the seven months back only
    // January to May end after it; of the years only this one.
    void summary_page_with_its_largest_transactions()
    {
        const int bank = m_f.account("Bank")->id();
        QVERIFY(m_f.transaction('E', 10, at(2027, 1, 15, 9), bank, -1, -1, -1, "January"));
        QVERIFY(m_f.transaction('I', 200, at(2027, 3, 1), -1, bank, -1, -1, "Wage"));
        // These fall on 1 to 6 May, most of them after Now; the summary counts the month to its
        // end. They add up to 194.50, and with January's 10 the year comes to 204.50.
        const double expenses[] = {5, 40, 12.5, 40, 7, 90};
        const char* const names[] = {"Tea", "Books", "Lunch", "Shoes", "Bus", "Rent"};
        for (int i = 0; i < 6; ++i)
            QVERIFY(m_f.transaction('E', expenses[i], at(2027, 5, 1 + i, 8), bank, -1, -1, -1, names[i]));
        ZQDTransaction* gift = m_f.transaction('I', 25, at(2027, 5, 2), -1, bank, -1, -1, "Gift");
        QVERIFY(gift);
        // The organisation is joined to the summary in the details column. Its angle brackets
        // would read as a tag if the page did not escape them, and page_plain() gives them back as
        // text.
        gift->set_organisation("Aunt <May>");
        QVERIFY(m_f.transaction('I', 300, at(2027, 5, 3), -1, bank, -1, -1, "Wage"));
        QVERIFY(m_f.transaction('I', 1, at(2027, 5, 4), -1, bank, -1, -1, "Interest"));
        QVERIFY(m_f.transaction('I', 60, at(2027, 5, 5), -1, bank, -1, -1, "Sale"));
        // Transfers count for neither side.
        QVERIFY(m_f.transaction('A', 1000, at(2027, 5, 2), bank, -1, -1, -1, "Move"));

        // Months run from the latest back. Income in May is 25 + 300 + 1 + 60 = 386, so 386 -
        // 194.50 = 191.50 is saved. The lists hold five expenses and three incomes, which drops
        // Tea with 5 and Interest with 1. Move appears in neither column nor list.
        const QStringList monthly = {
            "h2 Monthly Summary",
            "p",
            "table",
            "H: Time | Spent | Income | Saved",
            "May-2027 | $194.50 | $386.00 | $191.50",
            "Apr-2027 | $0.00 | $0.00 | $0.00",
            "Mar-2027 | $0.00 | $200.00 | $200.00",
            "Feb-2027 | $0.00 | $0.00 | $0.00",
            "Jan-2027 | $10.00 | $0.00 | $-10.00",
            "p",
            "h3 Largest expenses for May",
            "table",
            "H: Date | Details | Amount",
            // Of equal amounts the later in the container first.
            day(at(2027, 5, 6, 8)) + " | Rent | $90.00",
            day(at(2027, 5, 4, 8)) + " | Shoes | $40.00",
            day(at(2027, 5, 2, 8)) + " | Books | $40.00",
            day(at(2027, 5, 3, 8)) + " | Lunch | $12.50",
            day(at(2027, 5, 5, 8)) + " | Bus | $7.00",
            "p",
            "h3 Largest income for May",
            "table",
            "H: Date | Details | Amount",
            day(at(2027, 5, 3)) + " | Wage | $300.00",
            day(at(2027, 5, 5)) + " | Sale | $60.00",
            day(at(2027, 5, 2)) + " | Gift - Aunt <May> | $25.00",
        };
        // Shared by both calls below: the second outline has to begin with the yearly heading, so
        // summary_page() must replace what the first call left here.
        std::string page;
        QCOMPARE(outline_of(mgr().summary_page(page, ZQSummary::Monthly)), monthly);

        // The year takes in January's expense and March's wage: 200 + 386 = 586 of income, and 586
        // - 204.50 = 381.50.
        const QStringList yearly = {
            "h2 Yearly Summary",
            "p",
            "table",
            "H: Time | Spent | Income | Saved",
            "2027 | $204.50 | $586.00 | $381.50",
        };
        // With both flags the yearly part comes first, and the monthly part has to be the same as
        // when it is asked for alone.
        const QStringList both = outline_of(mgr().summary_page(page, ZQSummary::Yearly | ZQSummary::Monthly));
        QCOMPARE(both.mid(0, yearly.size()), yearly);
        QCOMPARE(both.mid(yearly.size(), 2), QStringList({"p", "h3 Largest expenses for 2027"}));
        QVERIFY(both.contains("h3 Largest income for 2027"));
        QCOMPARE(both.mid(both.indexOf("h2 Monthly Summary")), monthly);
        // Stored text cannot bring markup into the page.
        QVERIFY(!qs(page).contains("<May>"));
    }

    void summary_suggestions_by_use_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("suggestions");
        // Coffee: once 3 days back; Tea: 200 and 300 days back, which
        // outweighs one recent use; Coffee beans: 30 days back.
        QTest::newRow("no filter") << "" << QStringList({"Tea", "Coffee", "Coffee beans"});
        // The filter matches a part of the summary in any case and keeps the ranking of what is
        // left.
        QTest::newRow("a part in another case") << "COF" << QStringList({"Coffee", "Coffee beans"});
        QTest::newRow("only in future or undated summaries") << "cake" << QStringList();
    }
    void summary_suggestions_by_use()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, suggestions);
        // Booked out of date order, and the two uses of Tea are apart, so uses have to be gathered
        // by summary and weighed by age.
        QVERIFY(m_f.transaction('E', 1, days_from_now(-300), -1, -1, -1, -1, "Tea"));
        QVERIFY(m_f.transaction('E', 1, days_from_now(-30), -1, -1, -1, -1, "Coffee beans"));
        QVERIFY(m_f.transaction('E', 1, days_from_now(-200), -1, -1, -1, -1, "Tea"));
        QVERIFY(m_f.transaction('E', 1, days_from_now(-3), -1, -1, -1, -1, "Coffee"));
        // Only dates before now count.
        QVERIFY(m_f.transaction('E', 1, days_from_now(1), -1, -1, -1, -1, "Cake"));
        // Exactly at Now, which shows that the bound is strict: a use at this very moment does not
        // count yet.
        QVERIFY(m_f.transaction('E', 1, Now, -1, -1, -1, -1, "Cake"));
        QVERIFY(m_f.transaction('E', 1, ZQDate(), -1, -1, -1, -1, "Cake"));
        // Filled beforehand so that appending to the list, instead of replacing it, would fail the
        // comparison.
        std::vector<std::string> out = {"left over"};
        mgr().summary_suggestions(out, filter.toStdString());
        QStringList got;
        for (const std::string& s : out)
            got << qs(s);
        QCOMPARE(got, suggestions);
    }

    void organisation_suggestions_by_summary_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("suggestions");
        // Two lists in a row. Deli, 1 day back, and Cafe, 300 days back, come from "Lunch" itself.
        // Cafe, Grocer and Deli are then ranked by their use under other summaries, so a name can
        // come twice.
        QTest::newRow("a summary used: its organisations first")
            << "Lunch" << QStringList({"Deli", "Cafe", "Cafe", "Grocer", "Deli"});
        // Deli's use a day back outweighs Cafe's three older ones.
        QTest::newRow("another case is another summary")
            << "lunch" << QStringList({"Deli", "Cafe", "Grocer"});
        // With no use of the summary there is no first part: the organisations are ranked by their
        // uses under any summary, and each comes once.
        QTest::newRow("a summary never used") << "Dinner" << QStringList({"Deli", "Cafe", "Grocer"});
    }
    void organisation_suggestions_by_summary()
    {
        QFETCH(QString, summary);
        QFETCH(QStringList, suggestions);
        // Has to return nothing, because a failing QVERIFY leaves the lambda with a bare return.
        auto add = [&](double days, const char* what, const char* organisation) {
            ZQDTransaction* t = m_f.transaction('E', 1, days_from_now(days), -1, -1, -1, -1, what);
            QVERIFY(t);
            t->set_organisation(organisation);
        };
        add(-300, "Lunch", "Cafe");
        add(-1, "Lunch", "Deli");
        add(-2, "Coffee", "Cafe");
        add(-3, "Food", "Grocer");
        add(-200, "Coffee", "Cafe");
        add(-250, "Coffee", "Deli");
        // The future use has to be left out: Bistro is in none of the expected lists, although its
        // summary is "Lunch".
        add(5, "Lunch", "Bistro");
        std::vector<std::string> out = {"left over"};
        std::string best = "left over";
        mgr().organisation_suggestions(out, &best, summary.toStdString());
        QStringList got;
        for (const std::string& s : out)
            got << qs(s);
        QCOMPARE(got, suggestions);
        // The best suggestion is the head of the list, and the old text in it has to be
        // overwritten.
        QCOMPARE(qs(best), suggestions.value(0));
        // The best suggestion may be declined with a null pointer. The filled list is passed in
        // again, so an equal size shows that it was replaced.
        mgr().organisation_suggestions(out, nullptr, summary.toStdString());
        QCOMPARE(int(out.size()), suggestions.size());
    }

    void organisation_suggestions_without_past_transactions_are_empty()
    {
        // The summary matches, but the only transaction lies three days ahead, so there is no past
        // use to suggest from.
        ZQDTransaction* t = m_f.transaction('E', 1, days_from_now(3), -1, -1, -1, -1, "Lunch");
        QVERIFY(t);
        t->set_organisation("Bistro");
        std::vector<std::string> out = {"left over"};
        std::string best = "left over";
        mgr().organisation_suggestions(out, &best, "Lunch");
        QVERIFY(out.empty());
        // The best suggestion is emptied too, so a caller does not keep an old one when nothing
        // was found.
        QCOMPARE(qs(best), QString());
    }
};

// Runs the tests without a GUI application; the moc output has to be included below for the
// Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestFinanceReports)
#include "tst_financereports.moc"
