/*
 * Checks ZQFinanceQuery against transactions whose sums can be worked out by hand. Tests fill a
 * database through add_sample, then either ask for one value with lookup_value on a field built by
 * field(), or run a whole query text through run_text and compare the rows. The ids kept by
 * add_sample pick the row objects, and the zuvor itself stands for the summary row. Several tests
 * keep one query object while the transactions change, because the query holds a list of its own
 * that has to follow the data. Where money is compared as text, the result rests on the locale set
 * in initTestCase.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/finance/FinanceFixture.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibZuvor/zuvor/finance/ZQFinanceQuery.h"

#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Sunday 2 May 2027, 12:00 UTC.
const ZQDate Now = at(2027, 5, 2, 12);

// A field of one value over a range given as "Start" and "End" texts (either
// left out when empty).
std::unique_ptr<ZQQueryField> field(const std::string& value, const std::string& start = std::string(),
                                    const std::string& end = std::string())
{
    std::unique_ptr<ZQQueryField> f(new ZQQueryField("T", "c", value, ""));
    // An empty text adds no qualifier at all, rather than one with an empty date. A field with
    // neither covers all dates, which is how the tests ask for a total over all time.
    if (!start.empty())
        f->add_qualifier("Start=" + start);
    if (!end.empty())
        f->add_qualifier("End=" + end);
    return f;
}

// The cells of a result's rows, each row's cells joined by " | ".
QStringList rows_of(const ZQQueryResult& result)
{
    QStringList rows;
    for (int r = 0; r < result.row_count(); ++r) {
        QStringList cells;
        // The result is addressed by column first and row second, while the tests compare row by
        // row. A row of one column has no separator, so "$70.00" alone is a whole row.
        for (int c = 0; c < result.column_count(); ++c)
            cells << qs(result.cell(c, r).text());
        rows << cells.join(" | ");
    }
    return rows;
}

// Fields over the whole module: the row is the zuvor's own object.
std::string module_text(const ZQZuvor& zuvor, const std::string& fields)
{
    // The condition on the zuvor's own id leaves one row, however many fields there are. The id
    // comes from the zuvor passed in, so the text has to be built for the zuvor it will run on.
    return fields + "\nCondition: ID=" + std::to_string(zuvor.id()) + ", From=DB;";
}

const char* const AllTime = "Field: Title=Total, Value=AccountTotal, From=DB;";
// Range ends are inclusive, so End names the last second of 30 April; midnight at the start of
// that day would leave the day out.
const char* const April =
    "Field: Title=April, Value=AccountTotal, From=DB, Start=\"1-Apr-2027 12:00AM\", End=\"30-Apr-2027 23:59:59\";";

} // namespace

// The finance values of stored queries: names, net totals over a column's
// range, their outflow and inflow parts, and the list they are taken from.
class TestFinanceQuery : public QObject
{
    Q_OBJECT
    FinanceTestRun m_run;
    FinanceFixture& m_f = m_run.f;
    // Ids of the sample's objects, set anew by each add_sample. The -1 they start with is also
    // what transaction() is given for a side that is not used.
    int m_card = -1, m_cash = -1, m_bank = -1, m_food = -1, m_pay = -1;

    ZQZuvor& db() { return *m_f.db; }

    // Card only pays out; Cash takes the income and passes some to Bank;
    // the Pay budget passes some to Food.
    void add_sample()
    {
        m_card = m_f.account("Card")->id();
        m_cash = m_f.account("Cash")->id();
        m_bank = m_f.account("Bank")->id();
        m_food = m_f.budget("Food")->id();
        m_pay = m_f.budget("Pay")->id();
        // After type, amount and date come the paying and the receiving account, then the paying
        // and the receiving budget. Over all dates this gives Card -30, Cash 100 - 40 = 60, Bank
        // 40, Food 15 - 30 = -15, Pay 100 - 15 = 85 and the zuvor 100 - 30 = 70. The expected
        // texts in the tests are built on these figures, so a changed amount or date here has to
        // be carried through to them.
        QVERIFY(m_f.transaction('E', 30, at(2027, 4, 10, 12), m_card, -1, m_food, -1, "Shop"));
        QVERIFY(m_f.transaction('I', 100, at(2027, 3, 5, 9), -1, m_cash, -1, m_pay, "Wage"));
        QVERIFY(m_f.transaction('A', 40, at(2027, 4, 20, 9), m_cash, m_bank, -1, -1, "Move"));
        QVERIFY(m_f.transaction('B', 15, at(2027, 4, 21, 9), -1, -1, m_pay, m_food, "Shift"));
    }

    [[nodiscard]] int run_text(ZQFinanceQuery& query, ZQZuvor& zuvor, const std::string& text, QStringList& rows)
    {
        // The text is set first, then compiled, then run. The rows replace what the list held, so
        // one list can serve several runs.
        query.set_text(text);
        ZQ_CHECK(query.compile(false));
        ZQQueryResult result;
        // The tests compare rows with bare amounts, which a header in front of the cells would
        // upset.
        result.set_use_row_headers(false);
        ZQ_CHECK(query.run(zuvor, result));
        rows = rows_of(result);
        return ZQErrC_ok;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_run.begin("tst_financequery", Now));
        // The expected texts spell out this sign, this decimal point and, through the group
        // separator, larger amounts; fixing them here keeps the results independent of the
        // machine's settings.
        ZQLocale::instance()->set_currency("$");
        ZQLocale::instance()->set_decimal(".");
        ZQLocale::instance()->set_group_sep(",");
    }
    void cleanupTestCase() { m_run.end(); }
    // Qt Test calls this before each test function and again before each data row, so add_sample
    // runs once per row. Counts such as the 4 transactions in the copy test hold only if the
    // database starts out empty.
    void init() { QVERIFY(m_run.open_next()); }
    void cleanup() { m_run.close(); }

    void values_by_row_kind_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("text");
        const QString apr = "1-Apr-2027 12:00AM", aprEnd = "30-Apr-2027 23:59:59";
        QTest::newRow("account name") << "Card" << "AccountName" << "" << "" << "Card";
        // Total keeps its sign, while expense and income are unsigned: a net of -30 gives expense
        // 30 and income 0.
        QTest::newRow("paying out only: total") << "Card" << "AccountTotal" << "" << "" << "$-30.00";
        QTest::newRow("paying out only: expense") << "Card" << "AccountExpense" << "" << "" << "$30.00";
        QTest::newRow("paying out only: income") << "Card" << "AccountIncome" << "" << "" << "$0.00";
        QTest::newRow("in and out") << "Cash" << "AccountTotal" << "" << "" << "$60.00";
        QTest::newRow("a transfer in") << "Bank" << "AccountIncome" << "" << "" << "$40.00";
        QTest::newRow("account in April") << "Cash" << "AccountTotal" << apr << aprEnd << "$-40.00";
        // A range without transactions gives a formatted zero, not an empty cell.
        QTest::newRow("account before its money") << "Cash" << "AccountTotal" << "1-Jan-2027 12:00AM"
                                                  << "1-Mar-2027 12:00AM" << "$0.00";
        QTest::newRow("budget name") << "Food" << "BudgetName" << "" << "" << "Food";
        // The parts are split from the net, not summed by direction. Food pays 30 and receives 15,
        // so its expense is 15, not 30, and its income is 0. Pay receives 100 and passes on 15, so
        // its income is 85 and its expense 0.
        QTest::newRow("budget charged and credited") << "Food" << "BudgetTotal" << "" << "" << "$-15.00";
        QTest::newRow("budget expense") << "Food" << "BudgetExpense" << "" << "" << "$15.00";
        QTest::newRow("budget income when charged") << "Food" << "BudgetIncome" << "" << "" << "$0.00";
        QTest::newRow("budget income") << "Pay" << "BudgetIncome" << "" << "" << "$85.00";
        QTest::newRow("budget expense when credited") << "Pay" << "BudgetExpense" << "" << "" << "$0.00";
        QTest::newRow("summary account name") << "DB" << "AccountName" << "" << "" << "TOTAL";
        QTest::newRow("summary budget name") << "DB" << "BudgetName" << "" << "" << "TOTAL";
        // Incomes minus expenses; neither transfer counts.
        QTest::newRow("summary account total") << "DB" << "AccountTotal" << "" << "" << "$70.00";
        QTest::newRow("summary budget total") << "DB" << "BudgetTotal" << "" << "" << "$70.00";
        QTest::newRow("summary in April") << "DB" << "BudgetTotal" << apr << aprEnd << "$-30.00";
        // On the summary row a range counts only with both ends. April gives -30 when both are
        // present, but Start or End alone gives 70, with the March wage included.
        QTest::newRow("summary, Start alone counts every date") << "DB" << "AccountTotal" << apr << "" << "$70.00";
        QTest::newRow("summary, End alone counts every date") << "DB" << "AccountTotal" << "" << aprEnd << "$70.00";
    }
    void values_by_row_kind()
    {
        QFETCH(QString, row);
        QFETCH(QString, value);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, text);
        add_sample();
        // The casts give both branches one type. The zuvor is used directly, the others are found
        // by id. A row name that matches none of those listed ends up as Pay, so a new kind of row
        // needs a branch of its own.
        ZQDBObject* object = row == "DB" ? static_cast<ZQDBObject*>(&db()) : db().find_object(
            row == "Card" ? m_card : row == "Cash" ? m_cash : row == "Bank" ? m_bank : row == "Food" ? m_food : m_pay);
        QVERIFY(object);
        ZQFinanceQuery query;
        std::string out;
        QCOMPARE(query.lookup_value(db(), {object}, *field(value.toStdString(), start.toStdString(), end.toStdString()),
                                    out),
                 ZQErrC_ok);
        QCOMPARE(qs(out), text);
    }

    // One query asked as a report asks, row by row and a column's range
    // after another, gives each row its own total in each range, and follows
    // an amount changed between two passes.
    void a_report_s_rows_and_ranges_each_read_their_own()
    {
        add_sample();
        // The empty pair makes a field without a range, so each line of a pass reads March, April,
        // all dates. For Cash that is 100, -40 and 60.
        const std::vector<std::pair<std::string, std::string>> ranges = {
            {"1-Mar-2027 12:00AM", "31-Mar-2027 23:59:59"}, {"1-Apr-2027 12:00AM", "30-Apr-2027 23:59:59"}, {"", ""}};
        const std::vector<std::pair<int, const char*>> rows = {{m_card, "AccountTotal"}, {m_cash, "AccountTotal"},
                                                               {m_bank, "AccountTotal"}, {m_food, "BudgetTotal"},
                                                               {m_pay, "BudgetTotal"},   {-1, "AccountTotal"}};
        // Both passes share this query. Whatever it keeps between lookups has to fit the object,
        // the range and the current data; a query made inside the pass would have nothing to carry
        // over and would prove less.
        ZQFinanceQuery query;
        auto pass = [&]() {
            QStringList cells;
            for (const auto& row : rows) {
                ZQDBObject* object = row.first < 0 ? static_cast<ZQDBObject*>(&db()) : db().find_object(row.first);
                QStringList line;
                for (const auto& range : ranges) {
                    std::string out;
                    // A failed lookup becomes a word in its place, so the comparison shows which
                    // cell failed instead of ending the pass.
                    if (query.lookup_value(db(), {object}, *field(row.second, range.first, range.second), out) !=
                        ZQErrC_ok)
                        out = "failed";
                    line << qs(out);
                }
                cells << line.join(" ");
            }
            return cells;
        };
        QCOMPARE(pass(), QStringList({"$0.00 $-30.00 $-30.00", "$100.00 $-40.00 $60.00", "$0.00 $40.00 $40.00",
                                      "$0.00 $-15.00 $-15.00", "$100.00 $-15.00 $85.00", "$100.00 $-30.00 $70.00"}));
        ZQDTransaction* move = nullptr;
        for (ZQDTransaction* t : m_f.transactions())
            if (t->summary() == "Move")
                move = t;
        QVERIFY(move);
        // Only the two accounts of the move are affected: Cash goes to -25 in April and 100 - 25 =
        // 75 overall, Bank to 25. The summary line stays as it was, since a transfer is not part
        // of it.
        move->set_amount(25);
        QCOMPARE(pass(), QStringList({"$0.00 $-30.00 $-30.00", "$100.00 $-25.00 $75.00", "$0.00 $25.00 $25.00",
                                      "$0.00 $-15.00 $-15.00", "$100.00 $-15.00 $85.00", "$100.00 $-30.00 $70.00"}));
    }

    void values_a_row_kind_does_not_have_are_user_errors_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::newRow("budget row, AccountName") << "Food" << "AccountName";
        QTest::newRow("summary row, AccountExpense") << "DB" << "AccountExpense";
        QTest::newRow("summary row, BudgetIncome") << "DB" << "BudgetIncome";
        QTest::newRow("account row, BudgetTotal") << "Card" << "BudgetTotal";
        QTest::newRow("account row, a name of no kind") << "Card" << "Balance";
    }
    void values_a_row_kind_does_not_have_are_user_errors()
    {
        QFETCH(QString, row);
        QFETCH(QString, value);
        add_sample();
        ZQDBObject* object = row == "DB"     ? static_cast<ZQDBObject*>(&db())
                             : row == "Food" ? db().find_object(m_food)
                                             : db().find_object(m_card);
        ZQFinanceQuery query;
        // A text of its own to start with, so that the last check can tell a string left alone
        // from one that was emptied.
        std::string out = "before";
        ZQErrorCapture capture;
        // The code comes back with 100000 added to the plain constant, and the message repeats the
        // name that was asked for.
        QCOMPARE(query.lookup_value(db(), {object}, *field(value.toStdString()), out),
                 100000 + ZQErrC_MissingObjectType);
        QCOMPARE(qs(ZQError::instance()->user_message()), "Unknown value " + value);
        QCOMPARE(qs(out), QString("before"));
    }

    // Nothing decides a finance value without an object: the cell stays
    // empty, as the engine leaves it, and no error is pending.
    void a_row_without_an_object_leaves_finance_values_empty()
    {
        add_sample();
        ZQFinanceQuery query;
        for (const char* value : {"AccountName", "AccountTotal", "BudgetExpense"}) {
            std::string out;
            // The result is okFailed rather than ok, so a caller can tell a value nobody answered
            // from one that was answered with an empty text.
            QCOMPARE(query.lookup_value(db(), {}, *field(value), out), ZQErrC_okFailed);
            QCOMPARE(qs(out), QString());
            QCOMPARE(error_current_code(), 0);
        }
    }

    void engine_values_come_first()
    {
        add_sample();
        ZQFinanceQuery query;
        std::string out;
        // ID is not a finance name, and a name of no kind is refused on an account row, as
        // "Balance" is above. That this one gives the object's id shows that the engine's values
        // are tried before a name is refused.
        QCOMPARE(query.lookup_value(db(), {db().find_object(m_card)}, *field("ID"), out), ZQErrC_ok);
        QCOMPARE(qs(out), QString::number(m_card));
    }

    void another_database_is_an_internal_error()
    {
        // The object list passed below is empty as well. With a zuvor that ends quietly in
        // okFailed, so the kind of database is checked even when there is no object to ask about.
        ZQDatabase plain("Other");
        ZQFinanceQuery query;
        std::string out;
        ZQErrorCapture capture;
        const int code = zq_caught_code([&] { (void)query.lookup_value(plain, {}, *field("AccountTotal"), out); });
        // The remainder drops any whole multiple of 100000 added to the code.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Could not cast to a ZQZuvor.") != std::string::npos);
    }

    // Sixty incomes of 1 to 60 on successive days, made latest first so
    // that the container order is not the order of dates. The range starts
    // at one income's moment and ends at another's (a range of no length
    // would take every date).
    void range_ends_are_inclusive_past_the_skipped_blocks_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // The rows lie around the edge after 50 entries. Each amount equals its day's number, so a
        // lost end shows in the sum: 50 to 51 has to give 101, and without its first day it would
        // give 51.
        QTest::newRow("the first two") << 1 << 2;
        QTest::newRow("ending the first block") << 49 << 50;
        QTest::newRow("across the block edge") << 50 << 51;
        QTest::newRow("just after a block") << 51 << 52;
        QTest::newRow("after 54 earlier entries") << 55 << 57;
        QTest::newRow("the last two") << 59 << 60;
        QTest::newRow("wider than a block") << 3 << 58;
        QTest::newRow("everything") << 1 << 60;
    }
    void range_ends_are_inclusive_past_the_skipped_blocks()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        const int cash = m_f.account("Cash")->id();
        const int pay = m_f.budget("Pay")->id();
        const ZQDate day1 = at(2027, 1, 1, 12);
        auto day = [&](int n) {
            ZQDate d = day1;
            // Days count from 1, so day(1) is 1 January and day(60) is 1 March 2027, both at noon.
            d.add(n - 1, 0, 0);
            return d;
        };
        for (int n = 60; n >= 1; --n)
            QVERIFY(m_f.transaction('I', n, day(n), -1, cash, -1, pay));
        double expected = 0;
        for (int n = first; n <= last; ++n)
            expected += n;
        ZQFinanceQuery query;
        std::string out;
        // The range travels as text here and as a slot in the net_total calls below. All incomes
        // go to one account and one budget, so the summary, the account and the budget must agree:
        // 55 to 57 gives 168 in each.
        QCOMPARE(query.lookup_value(db(), {&db()}, *field("AccountTotal", day(first).format(std::string()),
                                                         day(last).format(std::string())),
                                    out),
                 ZQErrC_ok);
        QCOMPARE(qs(out), qs(finance_money(expected)));
        QCOMPARE(query.net_total(cash, -1, ZQDateSlot(day(first), day(last), true)), expected);
        QCOMPARE(query.net_total(-1, pay, ZQDateSlot(day(first), day(last), true)), expected);
        // The list the totals read is in ascending order of date.
        QCOMPARE(query.transactions().count(), 60);
        // Strictly ascending, since no two incomes share a day.
        for (int i = 1; i < query.transactions().count(); ++i)
            QVERIFY(query.transactions().get(i - 1)->time_slot().start() < query.transactions().get(i)->time_slot().start());
    }

    void transfers_leave_the_module_total_unchanged()
    {
        add_sample();
        ZQFinanceQuery query;
        QStringList before;
        QCOMPARE(run_text(query, db(), module_text(db(), AllTime), before), ZQErrC_ok);
        QCOMPARE(before, QStringList{"$70.00"});
        QVERIFY(m_f.transaction('A', 500, at(2027, 4, 25), m_bank, m_card, -1, -1, "Pay off"));
        QVERIFY(m_f.transaction('B', 25, at(2027, 4, 25), -1, -1, m_food, m_pay, "Back"));
        QStringList after;
        QCOMPARE(run_text(query, db(), module_text(db(), AllTime), after), ZQErrC_ok);
        QCOMPARE(after, before);
        std::string out;
        // Card now has -30 + 500 = 470. This shows that the query did take up the new transfers,
        // so the unchanged module total does not come from an old list.
        QCOMPARE(query.lookup_value(db(), {db().find_object(m_card)}, *field("AccountTotal"), out), ZQErrC_ok);
        QCOMPARE(qs(out), QString("$470.00"));
    }

    // A stored query run again follows the data: new transactions count,
    // deleted ones no longer do, moved ones count where they now are.
    void a_query_run_again_follows_changed_transactions()
    {
        add_sample();
        ZQFinanceQuery query;
        QStringList rows;
        QCOMPARE(run_text(query, db(), module_text(db(), April), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$-30.00"});

        // Falls within April, so the total becomes 7 - 30 = -23.
        ZQDTransaction* gift = m_f.transaction('I', 7, at(2027, 4, 3, 12), -1, m_cash, -1, m_pay, "Gift");
        QVERIFY(gift);
        QCOMPARE(run_text(query, db(), module_text(db(), April), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$-23.00"});

        // Only the date changes. The gift leaves the April total but stays in the one over all
        // dates.
        gift->set_time_slot(ZQDateSlot(at(2027, 3, 3, 12)));
        QCOMPARE(run_text(query, db(), module_text(db(), April), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$-30.00"});

        ZQDTransaction* shop = nullptr;
        for (ZQDTransaction* t : m_f.transactions())
            if (t->summary() == "Shop")
                shop = t;
        QVERIFY(shop);
        // April is left with two transfers, which the summary row does not count, hence $0.00.
        // Over all dates the wage and the moved gift remain: 100 + 7 = 107.
        QCOMPARE(db().delete_object(shop->id(), "Delete"), ZQErrC_ok);
        QCOMPARE(run_text(query, db(), module_text(db(), April), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$0.00"});
        QCOMPARE(run_text(query, db(), module_text(db(), AllTime), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$107.00"});
    }

    void a_query_run_on_another_zuvor_takes_that_zuvors_transactions()
    {
        add_sample();
        ZQFinanceQuery query;
        QStringList rows;
        QCOMPARE(run_text(query, db(), module_text(db(), AllTime), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$70.00"});

        FinanceFixture other;
        QVERIFY(other.open(m_run.home->path("other.zqd").toStdString()));
        const int a = other.account("A")->id();
        const int b = other.budget("B")->id();
        QVERIFY(other.transaction('I', 9, at(2027, 4, 1), -1, a, -1, b));
        // A list still held from the first zuvor would give 70 here, and one still held from this
        // zuvor would give 9 in the run after it. The same query has to change over in both
        // directions.
        QCOMPARE(run_text(query, *other.db, module_text(*other.db, AllTime), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$9.00"});
        QCOMPARE(run_text(query, db(), module_text(db(), AllTime), rows), ZQErrC_ok);
        QCOMPARE(rows, QStringList{"$70.00"});
    }

    void a_stored_finance_query_reads_back_and_runs()
    {
        add_sample();
        ZQFinanceQuery query;
        query.set_id(12, ZQDate(), true);
        query.set_name("Money");
        query.set_text(module_text(db(), std::string(AllTime) + "\n" + April));
        const std::string stored = record(query, ZQZuvor::DataVersion);
        QVERIFY(stored != "<failed>");
        QVERIFY(qs(stored).startsWith("{ZQFinanceQuery\n"));
        QVERIFY(has_line(stored, "!ZQQuery+name!Money"));

        std::unique_ptr<ZQFinanceQuery> back = read_record<ZQFinanceQuery>(stored, ZQZuvor::DataVersion);
        QVERIFY(back);
        QCOMPARE(qs(back->name()), QString("Money"));
        // Nothing here compiles the query that was read, yet its two fields are present and it can
        // be run at once.
        QCOMPARE(back->field_count(), 2);
        ZQQueryResult result;
        result.set_use_row_headers(false);
        QCOMPARE(back->run(db(), result), ZQErrC_ok);
        QCOMPARE(rows_of(result), QStringList{"$70.00 | $-30.00"});
    }

    void copies_take_their_own_list_and_only_finance_queries_copy()
    {
        add_sample();
        ZQFinanceQuery query;
        query.set_text(AllTime);
        std::string out;
        // Fills the query's list first; without this the empty list of the copy below would prove
        // nothing.
        QCOMPARE(query.lookup_value(db(), {&db()}, *field("AccountTotal"), out), ZQErrC_ok);
        QCOMPARE(query.transactions().count(), 4);

        ZQObject* made = nullptr;
        QCOMPARE(ZQFinanceQuery::create(&made, &query), ZQErrC_ok);
        // Takes ownership before the checks, so the copy is freed even when one of them ends the
        // test.
        std::unique_ptr<ZQObject> owner(made);
        ZQFinanceQuery* copy = dynamic_cast<ZQFinanceQuery*>(made);
        QVERIFY(copy);
        QCOMPARE(qs(copy->text()), QString(AllTime));
        QCOMPARE(copy->transactions().count(), 0);

        ZQQuery plain;
        ZQObject* refused = nullptr;
        ZQErrorCapture capture;
        // The source must itself be a finance query. On refusal the out pointer stays null, so
        // there is nothing for the caller to delete.
        const int code = zq_caught_code([&] { ZQFinanceQuery::create(&refused, &plain); });
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        QVERIFY(capture.text().find("Dynamic cast to ZQFinanceQuery failed.") != std::string::npos);
        QVERIFY(!refused);
    }
};

// Runs without a GUI application object. Q_OBJECT is used in a .cpp file here, so the .moc include
// has to follow the class.
QTEST_GUILESS_MAIN(TestFinanceQuery)
#include "tst_financequery.moc"
