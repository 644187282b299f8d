/*
 * Renders the finance pages from small databases, strips the HTML down to lines of plain text and
 * compares these with the expected rows. The second half covers the labels and routes used to name
 * transaction sides, and the pair describe_action(), which says whether an action is offered, and
 * apply_action(), which carries it out. FinanceTestRun fixes the time at Now and opens a database
 * before each test or data row, so "yesterday" and "upcoming" are relative to noon on 2 May 2027.
 * Expected amounts and dates go through the formatters of the library, so no currency or date
 * layout is written down here.
 */
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/finance/FinanceFixture.h"
#include "tests/LibZuvor/zuvor/finance/FinancePageText.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibObject/object/ZQIdList.h"

#include <QRegularExpression>
#include <QtTest/QtTest>
#include <memory>

using namespace ZQTarvel;

namespace {

// Sunday 2 May 2027, 12:00 UTC.
const ZQDate Now = at(2027, 5, 2, 12);

// Takes the format from the current locale, so the rows hold wherever the tests run.
QString money(double amount)
{
    return qs(ZQLocale::instance()->format_money(amount, std::string(), std::string()));
}

// Gives one string per table row: cells are joined by " | " and a header row starts with "H: ". A
// header with an empty first cell therefore reads "H:  | Bank", with two spaces.
QStringList rows_of(const std::string& page)
{
    return page_rows(qs(page));
}

// The paragraphs after the table.
QStringList paragraphs_of(const std::string& page)
{
    QString html = qs(page);
    // Starts from the last table, so paragraphs inside or before it don't count. On a page without
    // a table the whole text is searched.
    const int end = html.lastIndexOf("</table>");
    if (end >= 0)
        html = html.mid(end);
    QStringList texts;
    // The lazy .*? stops at the nearest closing tag; a greedy one would take two paragraphs as
    // one. The option lets the dot match line breaks, so a paragraph spread over several lines is
    // found too.
    QRegularExpression p("<p>(.*?)</p>", QRegularExpression::DotMatchesEverythingOption);
    // The loop has no step of its own because next() in the body moves the iterator on.
    for (auto m = p.globalMatch(html); m.hasNext();)
        texts << page_plain(m.next().captured(1));
    return texts;
}

QString day(const ZQDate& date)
{
    return qs(date.format("%D"));
}

} // namespace

// The finance pages (account and budget summaries, transaction details), the
// side labels and routes, and the actions on selected transactions.
class TestFinancePages : public QObject
{
    Q_OBJECT
    FinanceTestRun m_run;
    // A short name for the fixture inside m_run, which is why m_run is declared first.
    FinanceFixture& m_f = m_run.f;

    // Follows the pointer on every call, as each test has another database; valid only between
    // init() and cleanup().
    ZQZuvor& db() { return *m_f.db; }

    // A null entry becomes id 999, which stands for an object that doesn't exist, so a test can
    // put an unknown id in the middle of a selection.
    ZQIdList ids(const std::vector<const ZQDTransaction*>& list)
    {
        ZQIdList out;
        for (const ZQDTransaction* t : list)
            out.add_id(t ? t->id() : 999);
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_run.begin("tst_financepages", Now)); }
    void cleanupTestCase() { m_run.end(); }
    void init() { QVERIFY(m_run.open_next()); }
    void cleanup() { m_run.close(); }

    // "Bank" with 100 cleared and 20 more yesterday, and what is still to come.
    void account_page_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<double>("upcoming");
        QTest::addColumn<QStringList>("rows");
        // Narrow pages give each figure a row of its own. Balance is 100 + 20 = 120 and Cleared
        // only the 100; with nothing to come the Upcoming row is left out altogether.
        QTest::newRow("narrow") << true << 0.0
                                << QStringList{"H:  | Bank", "Balance | " + money(120), "Cleared | " + money(100)};
        QTest::newRow("narrow, upcoming")
            << true << -30.0
            << QStringList{"H:  | Bank", "Balance | " + money(120), "Cleared | " + money(100),
                           "Upcoming | " + money(-30)};
        // Wide pages put everything in the header row, with a line break between a label and its
        // figure.
        QTest::newRow("wide") << false << 0.0
                              << QStringList{"H: Bank | Balance\n" + money(120) + " | Cleared\n" + money(100)};
        QTest::newRow("wide, upcoming") << false << -30.0
                                        << QStringList{"H: Bank | Balance\n" + money(120) + " | Cleared\n" +
                                                       money(100) + " | Upcoming\n" + money(-30)};
    }
    void account_page()
    {
        QFETCH(bool, narrow);
        QFETCH(double, upcoming);
        QFETCH(QStringList, rows);
        ZQDAccount* bank = m_f.account("Bank");
        ZQDTransaction* salary = m_f.transaction('I', 100, at(2027, 5, 1), -1, bank->id());
        // Only this side is cleared; the 20 booked next stays open and shows in the balance alone.
        salary->set_side_state(bank->id(), ZQDTransaction::StateCleared);
        QVERIFY(m_f.transaction('I', 20, at(2027, 5, 1, 9), -1, bank->id()));
        // 9 May is after Now, so the amount goes to Upcoming and leaves the balance at 120. The
        // minus turns -30 into an amount of 30, as an expense from Bank already counts as
        // negative.
        if (upcoming != 0.0)
            QVERIFY(m_f.transaction('E', -upcoming, at(2027, 5, 9), bank->id(), -1));
        // The page refreshes the figures itself.
        const std::string page = ZQFinanceData::account_summary(db(), bank->id(), narrow);
        QCOMPARE(rows_of(page), rows);
        // A balance of 120 is not below the limit, so no warning paragraph follows the table.
        QCOMPARE(paragraphs_of(page), QStringList());
    }

    void an_account_below_its_limit_says_so()
    {
        ZQDAccount* bank = m_f.account("Bank");
        // No limit is set on this account, and the warning names 0: a balance of -5 is below that.
        QVERIFY(m_f.transaction('E', 5, at(2027, 5, 1), bank->id(), -1));
        const std::string page = ZQFinanceData::account_summary(db(), bank->id(), true);
        QCOMPARE(paragraphs_of(page), QStringList{"The account balance is below the limit of " + money(0) +
                                                  ". Edit account to set limit."});
        QCOMPARE(rows_of(page)[1], "Balance | " + money(-5));
    }

    void pages_of_unknown_ids_are_empty()
    {
        ZQDAccount* bank = m_f.account("Bank");
        ZQDBudget* food = m_f.budget("Food");
        // Rendered by the same renderer, so "empty" means the page frame without content, not an
        // empty string.
        const std::string empty = zq_render_html(ZQMarkupPage());
        // An id that exists but belongs to another kind of object is treated like an unknown one:
        // a budget is no account, and an account is neither a budget nor a transaction.
        QCOMPARE(ZQFinanceData::account_summary(db(), food->id(), true), empty);
        QCOMPARE(ZQFinanceData::budget_summary(db(), bank->id(), false), empty);
        QCOMPARE(ZQFinanceData::transaction_details(db(), bank->id()), empty);
        QCOMPARE(ZQFinanceData::transaction_details(db(), 9999), empty);
    }

    // Budget "Food", breakdown "All time": spending of yesterday, and spending
    // still to come (which the breakdown takes and the balance does not);
    // with or without a monthly interval from 1 May and a limit of 250: the
    // interval's spending counts up against it.
    void budget_page_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("later");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QStringList>("rows");
        // The breakdown would show the same -40 as the balance, so its row is left out.
        QTest::newRow("narrow, all figures equal")
            << true << false << 0 << QStringList{"H:  | Food", "Balance | " + money(-40), "Cleared | " + money(0)};
        // Balance is -40 and the later 10 is upcoming. The breakdown takes both, -50, differs from
        // the balance and so gets its row.
        QTest::newRow("narrow, with later spending")
            << true << true << 0
            << QStringList{"H:  | Food", "Balance | " + money(-40), "All time | " + money(-50),
                           "Cleared | " + money(0), "Upcoming | " + money(-10)};
        // The spending of 40 appears as a positive figure in the Budget row, since it is set
        // against the limit, while the balance stays at -40.
        QTest::newRow("narrow, with an interval")
            << true << false << 13
            << QStringList{"H:  | Food", "Balance | " + money(-40), "Cleared | " + money(0),
                           "Budget | " + money(40) + " Limit " + money(250),
                           "Interval | " + day(at(2027, 5, 1)) + " to " + day(at(2027, 6, 1))};
        // The Budget figure is 40 + 10 = 50: the spending of 20 May lies inside the interval of 1
        // May to 1 June and counts although it is still to come.
        QTest::newRow("wide, everything")
            << false << true << 13
            << QStringList{"H: Food | Balance\n" + money(-40) + " | All time\n" + money(-50) + " | Cleared\n" +
                           money(0) + " | Upcoming\n" + money(-10) + " | Budget\n" + money(50) + " Limit " +
                           money(250) + " | Interval\n" + day(at(2027, 5, 1)) + " to " + day(at(2027, 6, 1))};
        // The limit of 250 is set here as well, but without an interval neither the Budget nor the
        // Interval row appears.
        QTest::newRow("wide, no interval")
            << false << false << 0 << QStringList{"H: Food | Balance\n" + money(-40) + " | Cleared\n" + money(0)};
    }
    void budget_page()
    {
        QFETCH(bool, narrow);
        QFETCH(bool, later);
        QFETCH(int, interval);
        QFETCH(QStringList, rows);
        ZQDBudget* food = m_f.budget("Food");
        food->set_interval(interval);
        food->set_start(at(2027, 5, 1));
        food->set_limit(250);
        // Three hours before Now, so it already counts in the balance.
        QVERIFY(m_f.transaction('E', 40, at(2027, 5, 2, 9), -1, -1, food->id(), -1));
        if (later)
            QVERIFY(m_f.transaction('E', 10, at(2027, 5, 20), -1, -1, food->id(), -1));
        QCOMPARE(rows_of(ZQFinanceData::budget_summary(db(), food->id(), narrow)), rows);
    }

    void stored_text_embeds_no_markup()
    {
        // In these names \x1b stands before angle brackets. A hex escape in C++ swallows every hex
        // digit after it; here it is always followed by <, > or i, so it ends where it should.
        // Keep that in mind when changing the texts.
        ZQDAccount* bank = m_f.account("Bank \x1b<b\x1b>");
        ZQDBudget* food = m_f.budget("\x1b<a href=\"x\"\x1b>Food");
        m_f.mgr().set_breakdown_label("Daily\x1b<i\x1b>");
        ZQDTransaction* t =
            m_f.transaction('E', 5, at(2027, 5, 1), bank->id(), -1, food->id(), -1, "Evil \x1b<script\x1b>");
        t->set_organisation("\x1b<img\x1b>");
        // A second escape character separates < from the tag name. Taking the escapes out joins
        // the two to "<iframe", which must still come out as text.
        t->set_text("Note \x1b<\x1biframe\x1b>");
        // Spending after Now adds an upcoming figure. In the budget page rows above it is also
        // what brings out the breakdown row, the one that carries the label set here.
        QVERIFY(m_f.transaction('E', 1, at(2027, 5, 9), bank->id(), -1, food->id(), -1));
        for (const std::string& page :
             {ZQFinanceData::account_summary(db(), bank->id(), false),
              ZQFinanceData::budget_summary(db(), food->id(), true),
              ZQFinanceData::transaction_details(db(), t->id())}) {
            QVERIFY(page.find('\x1b') == std::string::npos);
            // "<a " is tested with its space because the tag in the budget name has an attribute.
            // A details page can hold a real link, but only for an occurrence of a repeat, and t
            // is none.
            for (const char* tag : {"<b>", "<a ", "<i>", "<script", "<img", "<iframe"})
                QVERIFY2(page.find(tag) == std::string::npos, tag);
        }
        const QStringList details = rows_of(ZQFinanceData::transaction_details(db(), t->id()));
        // Reduced to plain text, the angle brackets are back: the name was kept in full and only
        // written so that a browser shows it.
        QVERIFY(details.contains("Description | Evil <script>"));
        QVERIFY(details.contains("From Account | Bank <b>"));
    }

    void transaction_details_rows_follow_their_conditions()
    {
        ZQDAccount* bank = m_f.account("Bank");
        ZQDBudget* home = m_f.budget("Home");
        // The original has every optional field set, so its page shows all the rows in order. Its
        // date is in June, while the occurrence below is in May.
        ZQDTransaction* rent =
            m_f.transaction('E', 800, at(2027, 6, 1, 9), bank->id(), -1, home->id(), -1, "Rent");
        rent->set_organisation("Landlord");
        rent->repeat() = monthly_on(*rent, 0, 32400);
        rent->repeat().set_begin(at(2027, 1, 1), false);
        rent->repeat().set_end(at(2027, 12, 31), false);
        rent->set_text("Flat 2");
        ZQDTransaction* may = m_f.transaction('E', 800, at(2027, 5, 1, 9), bank->id(), -1, home->id(), -1, "");
        // Link ties the occurrence to the original; the "Repeat Of" row comes from that tie.
        QCOMPARE(may->copy_for_occurrence(*rent, ZQDateSlot(at(2027, 5, 1, 9)), ZQOccurrence::Link), ZQErrC_ok);
        // The copy may have taken these texts from the original. Emptied, they must leave no
        // Description, Organisation or Notes row behind.
        may->set_summary(std::string());
        may->set_organisation(std::string());
        may->set_text(std::string());
        // The two sides get different states, so the page has to look up each label by its own
        // side.
        may->set_side_state(bank->id(), ZQDTransaction::StateCleared);
        may->set_side_state(home->id(), ZQDTransaction::StateLocked);

        const std::string describe = rent->repeat().describe(rent);
        // An empty description would make the Repeat row below meaningless, so it is ruled out
        // first.
        QVERIFY(!describe.empty());
        QCOMPARE(rows_of(ZQFinanceData::transaction_details(db(), rent->id())),
                 QStringList({"Description | Rent", "Organisation | Landlord",
                              "Time | " + qs(rent->time_slot().format("%C")), "Repeat | " + qs(describe),
                              "From | " + qs(at(2027, 1, 1).format("%C")),
                              "Until | " + qs(at(2027, 12, 31).format("%C")), "Amount | " + money(800),
                              "From Account | Bank", "From Budget | Home", "Notes | Flat 2"}));
        const std::string page = ZQFinanceData::transaction_details(db(), may->id());
        QCOMPARE(rows_of(page), QStringList({"Time | " + qs(may->time_slot().format("%C")), "Repeat Of | Rent",
                                             "Amount | " + money(800), "From Account | Bank (Cleared)",
                                             "From Budget | Home (Locked)"}));
        // The link target is the bare id of the original, not a path or an address.
        QVERIFY(page.find("<a href=\"" + std::to_string(rent->id()) + "\">") != std::string::npos);

        // A transaction without a date, a repeat or an original that still exists.
        ZQDTransaction* bare = m_f.transaction('I', 3, ZQDate(), -1, -1);
        QVERIFY(!bare->time_slot().is_valid());
        // With the original deleted the "Repeat Of" row goes, while the occurrence keeps its time,
        // amount and sides.
        QCOMPARE(db().delete_object(rent->id(), "Delete"), ZQErrC_ok);
        QCOMPARE(rows_of(ZQFinanceData::transaction_details(db(), may->id())),
                 QStringList({"Time | " + qs(may->time_slot().format("%C")), "Amount | " + money(800),
                              "From Account | Bank (Cleared)", "From Budget | Home (Locked)"}));
        // Without a date there is no Time row, and without sides no account or budget row; the
        // amount is always left.
        QCOMPARE(rows_of(ZQFinanceData::transaction_details(db(), bare->id())), QStringList{"Amount | " + money(3)});
    }

    void side_labels_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("label");
        // State 0 adds nothing to the name; 5, 10 and 20 add the word in brackets, for accounts
        // and budgets alike.
        QTest::newRow("new is the bare name") << "account" << 0 << "Bank";
        QTest::newRow("planned") << "account" << 5 << "Bank (Planned)";
        QTest::newRow("cleared") << "account" << 10 << "Bank (Cleared)";
        QTest::newRow("locked budget") << "budget" << 20 << "Home (Locked)";
        // An id that names neither an account nor a budget gives an empty label, without the
        // "(Cleared)" the state would add.
        QTest::newRow("no such side") << "none" << 10 << "";
    }
    void side_labels()
    {
        QFETCH(QString, owner);
        QFETCH(int, state);
        QFETCH(QString, label);
        ZQDAccount* bank = m_f.account("Bank");
        ZQDBudget* home = m_f.budget("Home");
        const int id = owner == "account" ? bank->id() : owner == "budget" ? home->id() : 9999;
        QCOMPARE(qs(ZQFinanceData::side_label(db(), id, state)), label);
    }

    // Sides of accounts "Bank" and "Cash" and budgets "Food" and "Pay"; -2
    // names an account or budget that is not there.
    void routes_data()
    {
        QTest::addColumn<QList<int>>("sides");
        QTest::addColumn<QString>("route");
        // The four numbers are from account, to account, from budget and to budget. They index
        // Bank 0, Cash 1, Food 2 and Pay 3, and -1 is no side; so {-1, 0, -1, 3} is into Bank and
        // into Pay.
        QTest::newRow("between accounts") << QList<int>{0, 1, -1, -1} << "Bank to Cash";
        QTest::newRow("income") << QList<int>{-1, 0, -1, 3} << "To Bank/Pay";
        QTest::newRow("expense") << QList<int>{0, -1, 2, -1} << "From Bank/Food";
        QTest::newRow("between budgets") << QList<int>{-1, -1, 3, 2} << "Pay to Food";
        // The budget side is set but can't be named: the slash stays and the name after it is
        // empty.
        QTest::newRow("a name not found") << QList<int>{0, -1, -2, -1} << "From Bank/";
    }
    void routes()
    {
        QFETCH(QList<int>, sides);
        QFETCH(QString, route);
        // The order has to match the indexes in the data rows, or the expected names no longer
        // fit.
        const int owners[] = {m_f.account("Bank")->id(), m_f.account("Cash")->id(), m_f.budget("Food")->id(),
                              m_f.budget("Pay")->id()};
        // The test for -2 has to come before the one for negative numbers, which would otherwise
        // turn a missing object into no side at all.
        const auto side = [&](int i) { return sides[i] == -2 ? 9999 : sides[i] < 0 ? -1 : owners[sides[i]]; };
        // The type is 'E' for every row, even the one expected to read "To Bank/Pay": the route
        // follows the sides that are set, not the type.
        ZQDTransaction* t = m_f.transaction('E', 1, at(2027, 5, 1), side(0), side(1), side(2), side(3));
        QCOMPARE(qs(ZQFinanceData::route_text(db(), *t)), route);
    }

    void action_texts_and_the_empty_selection_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // Edit is the one action that stays enabled with nothing selected; the other five need a
        // transaction.
        QTest::newRow("edit") << 0 << "Edit the transaction." << true;
        QTest::newRow("delete") << 1 << "Delete the transaction." << false;
        QTest::newRow("clear") << 2 << "Clear the transaction." << false;
        QTest::newRow("un-clear") << 3 << "Un-Clear the transaction." << false;
        QTest::newRow("not an estimate") << 4 << "Mark as not an estimate." << false;
        QTest::newRow("paid") << 5 << "Mark a transaction as paid." << false;
    }
    void action_texts_and_the_empty_selection()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        ZQDAccount* bank = m_f.account("Bank");
        // Filled beforehand to show that the text is replaced, not appended to.
        std::string out = "old";
        QCOMPARE(ZQFinanceData::describe_action(kind, out, db(), ZQIdList(), bank->id()), enabled);
        QCOMPARE(qs(out), text);
    }

    // Two transactions on "Bank" and "Food", seen from the context; the states
    // of the context side of each; the action; whether it is enabled; and the
    // states of the context sides after applying it anyway.
    void actions_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<int>>("after");
        // The states are 0 new, 5 planned, 10 cleared and 20 locked.
        QTest::newRow("clear both open") << "account" << 0 << 0 << 2 << true << QList<int>{10, 10};
        // Being enabled is a matter of the whole selection, but applying goes one by one: the
        // cleared side blocks the offer, and yet the open one is cleared when the action is
        // applied.
        QTest::newRow("clear with one cleared") << "account" << 10 << 0 << 2 << false << QList<int>{10, 10};
        QTest::newRow("clear with one locked") << "budget" << 20 << 0 << 2 << false << QList<int>{20, 10};
        QTest::newRow("clear from no side of them") << "other" << 0 << 0 << 2 << false << QList<int>{0, 0};
        QTest::newRow("un-clear both cleared") << "budget" << 10 << 10 << 3 << true << QList<int>{0, 0};
        // The locked side stays at 20 and only the cleared one goes back to 0, so applying never
        // unlocks.
        QTest::newRow("un-clear refuses a locked side") << "account" << 20 << 10 << 3 << false << QList<int>{20, 0};
        QTest::newRow("un-clear refuses an open side") << "account" << 0 << 10 << 3 << false << QList<int>{0, 0};
        // Applying delete changes no state and, as the last check of the test shows, removes no
        // transaction: apply_action() leaves both in place.
        QTest::newRow("delete open ones") << "budget" << 0 << 0 << 1 << true << QList<int>{0, 0};
        QTest::newRow("delete refuses a cleared account side") << "account" << 0 << 10 << 1 << false
                                                               << QList<int>{0, 10};
        QTest::newRow("not an estimate") << "account" << 5 << 5 << 4 << true << QList<int>{0, 0};
        QTest::newRow("not an estimate, one not planned") << "account" << 5 << 0 << 4 << false << QList<int>{0, 0};
    }
    void actions()
    {
        QFETCH(QString, context);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, kind);
        QFETCH(bool, enabled);
        QFETCH(QList<int>, after);
        ZQDAccount* bank = m_f.account("Bank");
        ZQDBudget* food = m_f.budget("Food");
        ZQDAccount* other = m_f.account("Other");
        // The context is the owner the action looks from, sideId the side whose state is checked.
        // They differ only for "other", which has no side in either transaction, so Bank's side is
        // watched to see that it stays at 0.
        const int id = context == "account" ? bank->id() : context == "budget" ? food->id() : other->id();
        const int sideId = context == "budget" ? food->id() : bank->id();
        std::vector<ZQDTransaction*> list;
        const int states[] = {first, second};
        for (int state : states) {
            ZQDTransaction* t = m_f.transaction('E', 5, at(2027, 5, 1), bank->id(), -1, food->id(), -1);
            // Planned is set on the transaction itself and not through one owner's side, unlike
            // cleared and locked.
            if (state == ZQDTransaction::StatePlanned)
                t->set_planned(true);
            else if (state != 0)
                t->set_side_state(sideId, state);
            list.push_back(t);
        }
        // The other side of the pair stays as it was.
        const int otherSide = sideId == bank->id() ? food->id() : bank->id();
        const std::vector<int> otherStates{list[0]->side_state(otherSide), list[1]->side_state(otherSide)};
        // The unknown id between the two must neither disable the action nor stop it before the
        // second transaction.
        const ZQIdList selection = ids({list[0], nullptr, list[1]});
        std::string text;
        QCOMPARE(ZQFinanceData::describe_action(kind, text, db(), selection, id), enabled);
        // Applied even where it was not enabled, and still returns ok: transactions the action
        // doesn't fit are passed over, not reported as an error.
        QCOMPARE(ZQFinanceData::apply_action(db(), kind, selection, id), ZQErrC_ok);
        QCOMPARE(QList<int>({list[0]->side_state(sideId), list[1]->side_state(sideId)}), after);
        // Left out for this action because the planned mark belongs to the whole transaction, so
        // the other side may change with it.
        if (kind != ZQFinanceData::ActionNotEstimate)
            QCOMPARE(std::vector<int>({list[0]->side_state(otherSide), list[1]->side_state(otherSide)}),
                     otherStates);
        QCOMPARE(int(m_f.transactions().size()), 2);
    }

    void paid_action_is_for_bills_still_to_pay()
    {
        ZQDAccount* bank = m_f.account("Bank");
        ZQDTransaction* bill = m_f.transaction('E', 30, at(2027, 5, 9), bank->id(), -1, -1, -1, "Phone");
        bill->set_paid(false);
        // Paying can move the date, as the end of this test shows, so the slot is set again after
        // set_paid() to make sure the bill starts out on 9 May.
        bill->set_time_slot(ZQDateSlot(at(2027, 5, 9)));
        // Unpaid like the bill, but cleared on the bank side, and that alone takes the action
        // away.
        ZQDTransaction* cleared = m_f.transaction('E', 30, at(2027, 5, 9), bank->id(), -1);
        cleared->set_paid(false);
        cleared->set_side_state(bank->id(), ZQDTransaction::StateCleared);
        // set_paid() is not called here: a new transaction counts as paid.
        ZQDTransaction* paid = m_f.transaction('E', 30, at(2027, 5, 9), bank->id(), -1);
        std::string text;
        QVERIFY(ZQFinanceData::describe_action(5, text, db(), ids({bill}), bank->id()));
        // One transaction that doesn't fit is enough to disable the action for the whole
        // selection.
        QVERIFY(!ZQFinanceData::describe_action(5, text, db(), ids({bill, cleared}), bank->id()));
        QVERIFY(!ZQFinanceData::describe_action(5, text, db(), ids({bill, paid}), bank->id()));
        // Applied, paying toggles: the bill is paid now, the paid one unpaid.
        QCOMPARE(ZQFinanceData::apply_action(db(), 5, ids({bill, paid}), bank->id()), ZQErrC_ok);
        // Each one is toggled by its own state, so a mixed selection ends up mixed the other way
        // round. The bill's start also moves from 9 May to Now, the moment of payment.
        QVERIFY(bill->is_paid());
        QCOMPARE(bill->time_slot().start(), Now);
        QVERIFY(!paid->is_paid());
    }
};

// The pages are rendered to strings and never shown, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestFinancePages)
#include "tst_financepages.moc"
