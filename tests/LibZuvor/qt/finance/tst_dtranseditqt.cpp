/*
 * Exercises the edit page of a finance transaction against a database, driving its fields with key
 * presses and mouse clicks and then reading back both the page and the stored transaction. A test
 * builds its data through the shared run, commits it, and in most cases opens the page with
 * hosted(), which begins the edit before the page is made. The init and cleanup slots bracket each
 * test and renew the account and budget pointers. A slot ending in "_data" supplies the rows for
 * the slot of the same name without that ending. Two tests go through the real entry editor
 * instead, and the last ones save pictures of the page.
 */
#include "tests/LibZuvor/qt/finance/FinanceScreenTest.h"
#include "tests/support/ZQLocaleScope.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibGui/qt/ZQTextEditQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/finance/ZQDTransEditQt.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;

namespace {

// findChild gives null for a name it cannot find, and the result is used at once, so the name must
// be that of a QLabel on the page.
QString label(QWidget* page, const char* name) { return page->findChild<QLabel*>(name)->text(); }
// The same "%C" text is typed into the date field by the tests, so it has to read back as the same
// moment; the OK test compares the resulting time slot with the original date.
QString date_text(const ZQDate& d) { return QString::fromStdString(d.format("%C")); }
// Leaves the field as a user does: the completion list that typing opened
// goes (as Escape closes it), then Tab.
void leave(QLineEdit* w)
{
    // The focus has to be here first: Tab is sent to this widget, and a field that does not hold
    // the focus cannot lose it, so the page's work on leaving would not run.
    w->setFocus();
    // A field without completion has no completer, hence the null check.
    if (w->completer())
        w->completer()->popup()->hide();
    QTest::keyClick(w, Qt::Key_Tab);
}
// findText gives -1 for a text that is not listed, and setCurrentIndex(-1) clears the selection,
// so a misspelt name shows up as an empty side and not as an error here. Selecting the entry that
// is already current emits no change signal.
void select_text(ZQComboBoxQt* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

} // namespace

class TestDTransEdit : public QObject
{
    Q_OBJECT

    FinanceScreenRun m_run;
    // These two are references into m_run, so m_run must stay declared before them: members are
    // initialised in the order of declaration.
    FinanceScreenZuvor& m_zuvor = m_run.zuvor;
    EditorClosings& m_closings = m_run.closings;
    // Set again by init() before each test from what the run then holds; a pointer kept from an
    // earlier test must not be used.
    ZQDAccount* m_bank = nullptr;
    ZQDAccount* m_cash = nullptr;
    ZQDBudget* m_food = nullptr;
    ZQDBudget* m_pay = nullptr;

    ZQZuvor* db() const { return m_zuvor.db.get(); }

    // A transaction under its edit, as the editor's opener leaves it, on a
    // page in a recording host that is shown and active.
    struct Hosted {
        // Owns the window. The page is its child and is deleted with it, so page is valid only as
        // long as the Hosted value that came with it.
        std::unique_ptr<RecordingHost> host;
        ZQDTransEditQt* page = nullptr;
    };
    Hosted hosted(ZQDTransaction* t)
    {
        Hosted h;
        // The page works on a transaction that is already under edit. If the edit cannot begin,
        // both members stay null, which is why tests check h.page before they use it.
        if (db()->begin_edit(t->id(), false, -1) != ZQErrC_ok)
            return h;
        h.host.reset(new RecordingHost);
        h.page = new ZQDTransEditQt(db(), t, false, h.host.get());
        h.host->layout()->addWidget(h.page);
        h.host->layout()->addWidget(h.host->bar);
        h.host->resize(420, 420);
        // Shown and active before the form is filled, because focus changes are delivered only in
        // an active window and the tests on leaving a field depend on them. The result of the wait
        // is dropped, so a window that stays inactive shows itself later, in the checks of such a
        // test.
        h.host->show();
        (void)QTest::qWaitForWindowActive(h.host.get());
        // The page is filled here once, so a test that changes the transaction after hosted() has
        // to call do_update_display() itself to see the change on the page.
        ZQ_EXPECT_OK(h.page->do_update_display());
        return h;
    }
    static QPushButton* host_button(const Hosted& h, const QString& tipStart)
    {
        // Buttons are told apart by the start of their tool tip, such as "Save your". Without a
        // match the result is null.
        for (QPushButton* b : h.host->bar->findChildren<QPushButton*>())
            if (b->toolTip().startsWith(tipStart))
                return b;
        return nullptr;
    }
    // A complete expense of yesterday from Bank and Food.
    ZQDTransaction* expense(const std::string& summary = "Groceries", double amount = 12.5)
    {
        // The two ids are the first and second side, which for 'E' are the account and the budget
        // the money comes from. The default "Groceries" at "Market" for 12.5 is the history that
        // the suggestion tests look for.
        return m_zuvor.transaction('E', summary, amount, screen_test_at(9), m_bank->id(), m_food->id(), "Market");
    }

private slots:
    void initTestCase() { QVERIFY(m_run.start("tst_dtranseditqt")); }
    void init()
    {
        QVERIFY(m_run.begin());
        m_bank = m_run.bank;
        m_cash = m_run.cash;
        m_food = m_run.food;
        m_pay = m_run.pay;
    }
    // Qt Test runs this after each test, failed ones too, so a test that returns early at a
    // QVERIFY is still ended properly.
    void cleanup() { QCOMPARE(m_run.end(), 0); }

    // The type decides the labels, which list each combo shows and which
    // side each writes back.
    void sides_by_type_data()
    {
        // The column types must match those named in QFETCH exactly, which is why the type is a
        // char here and in the test.
        QTest::addColumn<char>("type");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("secondLabel");
        QTest::addColumn<QStringList>("firstList");
        QTest::addColumn<QStringList>("secondList");
        const QStringList accounts{"Bank", "Cash"}, budgets{"Food", "Pay"};
        QTest::newRow("expense") << 'E' << "From Account" << "From Budget" << accounts << budgets;
        QTest::newRow("income") << 'I' << "To Account" << "To Budget" << accounts << budgets;
        QTest::newRow("between accounts") << 'A' << "From Account" << "To Account" << accounts << accounts;
        QTest::newRow("between budgets") << 'B' << "From Budget" << "To Budget" << budgets << budgets;
    }
    void sides_by_type()
    {
        QFETCH(char, type);
        QFETCH(QString, firstLabel);
        QFETCH(QString, secondLabel);
        QFETCH(QStringList, firstList);
        QFETCH(QStringList, secondList);
        // Only a transfer between budgets has a budget on the first side, and only one between
        // accounts has an account on the second. For 'B' both sides start at Food; for 'A' they
        // start at Bank and Cash.
        const bool firstBudget = type == 'B';
        const bool secondBudget = type != 'A';
        const int first = firstBudget ? m_food->id() : m_bank->id();
        const int second = secondBudget ? m_food->id() : m_cash->id();
        ZQDTransaction* t = m_zuvor.transaction(type, "Move", 5, screen_test_at(9), first, second);
        QVERIFY(t && m_zuvor.commit());
        Hosted h = hosted(t);
        QVERIFY(h.page);
        QCOMPARE(label(h.page, "accountLabel"), firstLabel);
        QCOMPARE(label(h.page, "budgetLabel"), secondLabel);
        QCOMPARE(combo_texts(combo(h.page, "accountCombo")), firstList);
        QCOMPARE(combo_texts(combo(h.page, "budgetCombo")), secondList);
        // Picking the other entry writes that side at once.
        // (For a transfer the two sides differ: the second goes to the first entry.)
        const bool transfer = type == 'A' || type == 'B';
        // Each pick differs from what the combo showed at the start, or no change would be
        // signalled. For 'A' the sides go from Bank and Cash to Cash and Bank; for 'B' from Food
        // and Food to Pay and Food, where the second pick names the entry that was already set.
        select_text(combo(h.page, "accountCombo"), firstList.last());
        select_text(combo(h.page, "budgetCombo"), transfer ? secondList.first() : secondList.last());
        // The ids expected after the picks. For 'E' and 'I' both combos moved to their last entry,
        // so the result is Cash and Pay.
        const int firstNow = firstBudget ? m_pay->id() : m_cash->id();
        const int secondNow = type == 'A' ? m_bank->id() : type == 'B' ? m_food->id() : m_pay->id();
        // Reads the pair of fields that this type uses: both "from" for an expense, both "to" for
        // income, and one of each for a transfer. Reading the wrong pair would not show which side
        // a combo wrote.
        const std::pair<int, int> sides = type == 'E'   ? std::make_pair(t->from_account(), t->from_budget())
                                          : type == 'I' ? std::make_pair(t->to_account(), t->to_budget())
                                          : type == 'A' ? std::make_pair(t->from_account(), t->to_account())
                                                        : std::make_pair(t->from_budget(), t->to_budget());
        QCOMPARE(sides.first, firstNow);
        QCOMPARE(sides.second, secondNow);
        // A cleared first side locks its combo; the other stays open.
        t->set_account_cleared(true);
        QCOMPARE(h.page->do_update_display(), ZQErrC_ok);
        QVERIFY(!combo(h.page, "accountCombo")->isEnabled());
        QVERIFY(combo(h.page, "budgetCombo")->isEnabled());
    }

    // OK refuses in a fixed order, each time with its own message, and then
    // still works as before: a later OK goes through.
    void ok_refuses_data()
    {
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("date");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("account");
        QTest::addColumn<bool>("budget");
        QTest::addColumn<QString>("message");
        const QString day = date_text(screen_test_at(9));
        // Everything is missing in this row, yet the message is about the details, which proves
        // that they are checked first. The next row has details but no date, amount or sides, and
        // so puts the date ahead of the other two.
        QTest::newRow("no details") << "" << "" << 0.0 << false << false
                                    << "You will need to fill in the transaction details.";
        QTest::newRow("no date") << "Rent" << "" << 0.0 << false << false
                                 << "You will need to fill in the transaction date.";
        // The amount and both sides are good here, so the refusal can come only from the date: a
        // field that is not empty but holds no readable date counts as missing.
        QTest::newRow("no date expression") << "Rent" << "*" << 5.0 << true << true
                                            << "You will need to fill in the transaction date.";
        QTest::newRow("amount of 0") << "Rent" << day << 0.0 << true << true
                                     << "You will need to fill in the transaction amount.";
        QTest::newRow("no account") << "Rent" << day << 5.0 << false << true
                                    << "You will need to select account/budget.";
        QTest::newRow("no budget") << "Rent" << day << 5.0 << true << false
                                   << "You will need to select account/budget.";
    }
    void ok_refuses()
    {
        QFETCH(QString, details);
        QFETCH(QString, date);
        QFETCH(double, amount);
        QFETCH(bool, account);
        QFETCH(bool, budget);
        QFETCH(QString, message);
        ZQDTransaction* t = m_zuvor.transaction('E', details.toStdString(), amount, ZQDate(),
                                                account ? m_bank->id() : -1, budget ? m_food->id() : -1);
        QVERIFY(t && m_zuvor.commit());
        Hosted h = hosted(t);
        // An amount of 0 is shown as an empty field, and a side that is not set as a blank first
        // entry. Both are checked so that the refusal is known to start from the form the row
        // describes.
        QCOMPARE(line(h.page, "amountField")->text().isEmpty(), amount == 0.0);
        QCOMPARE(combo(h.page, "accountCombo")->itemText(0).isEmpty(), !account);
        retype(line(h.page, "dateField"), date);
        BoxSeen seen;
        // Set up before the click, because the message box opens inside the click and has to be
        // answered there before mouseClick can return.
        answer_box(seen);
        QTest::mouseClick(host_button(h, "Save your"), Qt::LeftButton);
        QCOMPARE(seen.shown, 1);
        QCOMPARE(seen.title, QString("Transaction Details"));
        QCOMPARE(seen.text, message);
        // The host must not hear of an OK that was refused.
        QCOMPARE(h.host->oks, 0);
        // A text that is no date leaves the time alone.
        QCOMPARE(t->time_slot().is_valid(), ZQDate(date.toStdString()).is_valid());
    }

    // A good OK writes the form, hands on to the host and, when the host
    // keeps the edit open, leaves the fields' own work running: leaving the
    // organisation still fills from history and leaving the date still
    // resets the repeat page.
    void ok_hands_on_and_fields_keep_working()
    {
        ZQDTransaction* earlier = expense("Groceries", 12.5);
        ZQDTransaction* t = m_zuvor.transaction('E', "", 0, ZQDate(), -1, -1);
        QVERIFY(earlier && t && m_zuvor.commit());
        Hosted h = hosted(t);
        // Counts the signal that resets the repeat page. The count runs through the whole test, so
        // the 2 at the end also shows that the OK in between did not send it.
        QSignalSpy repeats(h.page, &ZQDTransEditQt::do_initialise_repeat);
        retype(line(h.page, "detailsField"), "Rent");
        retype(line(h.page, "dateField"), date_text(screen_test_at(8)));
        leave(line(h.page, "dateField"));
        QCOMPARE(repeats.count(), 1);
        retype(line(h.page, "amountField"), "700");
        select_text(combo(h.page, "accountCombo"), "Bank");
        select_text(combo(h.page, "budgetCombo"), "Pay");
        QTest::mouseClick(host_button(h, "Save your"), Qt::LeftButton);
        QCOMPARE(h.host->oks, 1);
        QCOMPARE(t->summary(), std::string("Rent"));
        QCOMPARE(t->amount(), 700.0);
        QCOMPARE(t->from_budget(), m_pay->id());
        QVERIFY(t->time_slot() == ZQDateSlot(screen_test_at(8)));
        // From here on the page has been through an OK. The details and organisation now match the
        // earlier transaction, and the amount is emptied, so the 12.5 can have come only from
        // history and replaces the 700 just saved.
        retype(line(h.page, "detailsField"), "Groceries");
        retype(line(h.page, "organisationField"), "Market");
        retype(line(h.page, "amountField"), "");
        leave(line(h.page, "organisationField"));
        QCOMPARE(t->amount(), 12.5);
        retype(line(h.page, "dateField"), date_text(screen_test_at(7)));
        leave(line(h.page, "dateField"));
        QCOMPARE(repeats.count(), 2);
    }

    // The date field shows the day, today's too, and as shown it keeps the time.
    void the_date_field_shows_the_day_data()
    {
        QTest::addColumn<int>("daysBack");
        QTest::newRow("today") << 0;
        QTest::newRow("yesterday") << 1;
        QTest::newRow("weeks ago") << 40;
    }
    void the_date_field_shows_the_day()
    {
        QFETCH(int, daysBack);
        ZQDate when = screen_test_at(9);
        // The first argument counts days, so 40 goes back past the start of the month while the
        // hour stays at 9, which the check for "09:00" relies on.
        when.add(-daysBack, 0, 0);
        ZQDTransaction* t = m_zuvor.transaction('E', "Groceries", 12.5, when, m_bank->id(), m_food->id());
        QVERIFY(t && m_zuvor.commit());
        Hosted h = hosted(t);
        QVERIFY(h.page);
        const QString shown = line(h.page, "dateField")->text();
        const QString day = QString::fromStdString(when.format("%D"));
        QVERIFY2(!day.isEmpty() && shown.startsWith(day) && shown.endsWith("09:00"), qPrintable(shown));
        // Leaving the field without typing must not alter the time: if the shown text lost the
        // hour, reading it back would move the transaction.
        leave(line(h.page, "dateField"));
        QVERIFY(t->time_slot() == ZQDateSlot(when));
        QCOMPARE(line(h.page, "dateField")->text(), shown);
        // Setting the same date from code has to give the same text as filling the form did.
        h.page->date_set(when);
        QCOMPARE(line(h.page, "dateField")->text(), shown);
    }

    // The closing save commits "Edit Transaction" and refreshes the zuvor.
    void closing_save_commits()
    {
        ZQDTransaction* t = expense();
        QVERIFY(t && m_zuvor.commit());
        Hosted h = hosted(t);
        // Put in with setText, which does not send textEdited as typing does, so the save has to
        // take the text from the field. It also tidies it: the outer blanks go and the tab becomes
        // a single space, giving "Big shop".
        line(h.page, "detailsField")->setText("  Big\tshop ");
        QTextEdit* notes = h.page->findChild<QTextEdit*>("notesField");
        notes->setFocus();
        QTest::keyClicks(notes, "Paid by card");
        // Written as typed, before any save.
        QCOMPARE(t->text(), std::string("Paid by card"));
        QCOMPARE(h.page->save_changes(true), ZQErrC_ok);
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Edit Transaction"));
        QCOMPARE(t->summary(), std::string("Big shop"));
        QCOMPARE(t->text(), std::string("Paid by card"));
        QCOMPARE(QString::fromStdString(h.page->manual()), QString("fin_transactions.html"));
        // The expense is the only movement on Bank in this test, so its balance is the amount with
        // a minus sign.
        QCOMPARE(db()->finance_mgr().find_account(m_bank->id())->balance(), -12.5);
    }

    // A cleared side freezes date and amount: they show disabled and the
    // save keeps them.
    void cleared_side_keeps_date_and_amount()
    {
        ZQDTransaction* t = expense();
        QVERIFY(t && m_zuvor.commit());
        // Marked after the commit and before the page opens, so the form is filled from a side
        // that is already cleared. It is the budget side here; one cleared side is enough to
        // freeze the date and amount for both.
        t->set_side_state(m_food->id(), ZQDTransaction::StateCleared, true);
        Hosted h = hosted(t);
        QVERIFY(!line(h.page, "dateField")->isEnabled());
        QVERIFY(!line(h.page, "amountField")->isEnabled());
        QVERIFY(named(h.page, "budgetClear")->isChecked());
        QVERIFY(!named(h.page, "todoButton")->isVisibleTo(h.page));
        // A disabled field takes no keys, so the texts are put in by code. The save must ignore
        // them: the amount stays 12.5, not 99, and the hour stays 9, not 5.
        zq_line_edit_set_text(line(h.page, "amountField"), "99");
        zq_line_edit_set_text(line(h.page, "dateField"), screen_test_at(5).format("%C"));
        QCOMPARE(h.page->save_changes(false), ZQErrC_ok);
        QCOMPARE(t->amount(), 12.5);
        QVERIFY(t->time_slot() == ZQDateSlot(screen_test_at(9)));
        // Unticking the mark opens the side again.
        QTest::mouseClick(named(h.page, "budgetClear"), Qt::LeftButton);
        // QCOMPARE needs both values to be of one type, hence the cast of the enum to int.
        QCOMPARE(t->from_budget_state(), int(ZQDTransaction::StateNew));
        QVERIFY(line(h.page, "amountField")->isEnabled());
    }

    // Locked, cleared and planned sides as the buttons show them; filling
    // the form runs none of the buttons' slots.
    void marks_by_state_data()
    {
        QTest::addColumn<int>("accountState");
        QTest::addColumn<int>("budgetState");
        QTest::addColumn<bool>("accountClearShown");
        QTest::addColumn<bool>("accountClearChecked");
        QTest::addColumn<bool>("estimateShown");
        QTest::addColumn<bool>("estimateEnabled");
        QTest::addColumn<bool>("estimateChecked");
        // The two numbers are the states of the account and the budget side, named by the row
        // titles: 0 is new, 5 planned, 10 cleared and 20 locked. The estimate is ticked only when
        // both sides are planned; one planned side leaves it unticked.
        QTest::newRow("new") << 0 << 0 << true << false << true << true << false;
        QTest::newRow("both planned") << 5 << 5 << true << false << true << true << true;
        QTest::newRow("one planned") << 5 << 0 << true << false << true << true << false;
        // A cleared side keeps the estimate visible but disabled, while a locked side in the rows
        // below hides it. The enabled flag is still true there, because hiding a button does not
        // disable it.
        QTest::newRow("account cleared") << 10 << 0 << true << true << true << false << false;
        QTest::newRow("account locked") << 20 << 0 << false << false << false << true << false;
        QTest::newRow("budget locked") << 0 << 20 << true << false << false << true << false;
    }
    void marks_by_state()
    {
        QFETCH(int, accountState);
        QFETCH(int, budgetState);
        QFETCH(bool, accountClearShown);
        QFETCH(bool, accountClearChecked);
        QFETCH(bool, estimateShown);
        QFETCH(bool, estimateEnabled);
        QFETCH(bool, estimateChecked);
        ZQDTransaction* t = expense();
        QVERIFY(t && m_zuvor.commit());
        t->set_side_state(m_bank->id(), accountState, true);
        t->set_side_state(m_food->id(), budgetState, true);
        // Taken after the states are set, so that only opening and filling the page lies between
        // this value and the last check. A slot run by setChecked while filling could alter the
        // states or this time.
        const ZQDate stamp = t->from_time();
        Hosted h = hosted(t);
        QCOMPARE(h.page->do_update_display(), ZQErrC_ok);
        QCOMPARE(shown(h.page, "accountClear"), accountClearShown);
        QCOMPARE(named(h.page, "accountClear")->isChecked(), accountClearChecked);
        QCOMPARE(shown(h.page, "estimateButton"), estimateShown);
        QCOMPARE(named(h.page, "estimateButton")->isEnabled(), estimateEnabled);
        QCOMPARE(named(h.page, "estimateButton")->isChecked(), estimateChecked);
        QCOMPARE(t->from_state(), accountState);
        QCOMPARE(t->from_budget_state(), budgetState);
        QVERIFY(t->from_time() == stamp);
    }

    // Unticking the estimate makes both sides of the type New.
    void estimate_off_makes_both_new()
    {
        ZQDTransaction* t = expense();
        QVERIFY(t && m_zuvor.commit());
        t->set_planned(true);
        Hosted h = hosted(t);
        QVERIFY(named(h.page, "estimateButton")->isChecked());
        // The first click takes the estimate off and the second puts it back, so the same button
        // is tested in both directions.
        QTest::mouseClick(named(h.page, "estimateButton"), Qt::LeftButton);
        QCOMPARE(t->from_state(), int(ZQDTransaction::StateNew));
        QCOMPARE(t->from_budget_state(), int(ZQDTransaction::StateNew));
        QVERIFY(!named(h.page, "estimateButton")->isChecked());
        QTest::mouseClick(named(h.page, "estimateButton"), Qt::LeftButton);
        QCOMPARE(t->side_state(-1), int(ZQDTransaction::StatePlanned));
    }

    // Leaving the details of an earlier transaction fills an empty
    // organisation with the one used most with it; one already there stays.
    void details_suggest_the_organisation_data()
    {
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "Market";
        QTest::newRow("typed") << "Corner shop" << "Corner shop";
    }
    void details_suggest_the_organisation()
    {
        QFETCH(QString, organisation);
        QFETCH(QString, expected);
        // Groceries were bought once at Kiosk and twice at Market, so Market must be offered
        // first. The Fuel entry at Garage belongs to other details and must not win.
        ZQDTransaction* once = m_zuvor.transaction('E', "Groceries", 3, screen_test_at(6), m_bank->id(),
                                                   m_food->id(), "Kiosk");
        QVERIFY(once && expense() && expense() && m_zuvor.transaction('E', "Fuel", 40, screen_test_at(8),
                                                                       m_bank->id(), m_food->id(), "Garage"));
        ZQDTransaction* t = m_zuvor.transaction('E', "", 0, ZQDate(), -1, -1, organisation.toStdString());
        QVERIFY(t && m_zuvor.commit());
        Hosted h = hosted(t);
        retype(line(h.page, "detailsField"), "Groceries");
        leave(line(h.page, "detailsField"));
        QCOMPARE(line(h.page, "organisationField")->text(), expected);
        QCOMPARE(QString::fromStdString(t->organisation()), expected);
        // Leaving the details also fills the completion list of the organisation, the most used
        // first. At least two are expected, as Kiosk has to be offered beside Market.
        const std::vector<std::string> offered = line(h.page, "organisationField")->completer_list().choices();
        QVERIFY(offered.size() >= 2);
        QCOMPARE(offered.front(), std::string("Market"));
    }

    // Leaving the organisation fills the amount of the same summary and the
    // empty sides from the latest like it, never with a closed account.
    void organisation_fills_from_history_data()
    {
        QTest::addColumn<bool>("bankClosed");
        QTest::addColumn<QString>("accountShown");
        QTest::newRow("open account") << false << "Bank";
        QTest::newRow("closed account") << true << "";
    }
    void organisation_fills_from_history()
    {
        QFETCH(bool, bankClosed);
        QFETCH(QString, accountShown);
        QVERIFY(expense("Groceries", 12.5));
        // The earlier expense still names Bank when it is closed. The amount and Food are then
        // filled as usual, but the account stays unset: a blank combo and an id of -1.
        m_bank->set_closed(bankClosed);
        ZQDTransaction* t = m_zuvor.transaction('E', "", 0, ZQDate(), -1, -1);
        QVERIFY(t && m_zuvor.commit());
        Hosted h = hosted(t);
        retype(line(h.page, "detailsField"), "Groceries");
        retype(line(h.page, "organisationField"), "Market");
        leave(line(h.page, "organisationField"));
        QCOMPARE(t->amount(), 12.5);
        // The expected text is made by the locale and not written out, so the test holds whatever
        // notation is in force.
        QCOMPARE(line(h.page, "amountField")->text().toStdString(),
                 ZQLocale::instance()->format_money(12.5, std::string(), std::string()));
        QCOMPARE(combo(h.page, "accountCombo")->currentText(), accountShown);
        QCOMPARE(combo(h.page, "budgetCombo")->currentText(), QString("Food"));
        QCOMPARE(t->from_account(), bankClosed ? -1 : m_bank->id());
        QCOMPARE(t->from_budget(), m_food->id());
    }

    // Typed amounts read in the locale's notation.
    void amount_in_the_locale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("amount");
        // The same amount in two notations: in the first the dot groups thousands and the comma
        // marks decimals, in the second it is the other way round.
        QTest::newRow("de_DE") << "de_DE" << "1.234,56" << 1234.56;
        QTest::newRow("en_GB") << "en_GB" << "1,234.56" << 1234.56;
    }
    void amount_in_the_locale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(double, amount);
        // Declared before the page, so it is destroyed after it: the page lives wholly under the
        // chosen locale.
        LocaleScope scope(locale);
        ZQDTransaction* t = expense();
        QVERIFY(t && m_zuvor.commit());
        Hosted h = hosted(t);
        retype(line(h.page, "amountField"), typed);
        QCOMPARE(t->amount(), amount);
    }

    // The combos list names in byte order, a closed account only when it is
    // the side, and a blank entry first when no side is set.
    void combo_fill_data()
    {
        QTest::addColumn<bool>("selectClosed");
        QTest::addColumn<bool>("openOnly");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("current");
        // Byte order puts capitals before small letters, so "Zeta" comes before "alpha".
        QTest::newRow("no side") << false << true << QStringList{"", "Bank", "Cash", "Zeta", "alpha"} << "";
        QTest::newRow("closed side") << true << true << QStringList{"Bank", "Cash", "Old", "Zeta", "alpha"}
                                     << "Old";
        // With openOnly off the closed account is listed even though it is not the side.
        QTest::newRow("all") << false << false << QStringList{"", "Bank", "Cash", "Old", "Zeta", "alpha"} << "";
    }
    void combo_fill()
    {
        QFETCH(bool, selectClosed);
        QFETCH(bool, openOnly);
        QFETCH(QStringList, texts);
        QFETCH(QString, current);
        QVERIFY(m_zuvor.account("Zeta") && m_zuvor.account("alpha"));
        ZQDAccount* old = m_zuvor.account("Old", true);
        QVERIFY(old);
        ZQComboBoxQt box;
        QSignalSpy changes(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));
        // The fill functions are static and need no page, only a database and a combo. The last
        // argument is the side to select, or -1 for none.
        QCOMPARE(ZQDTransEditQt::fill_account_combo(db(), &box, openOnly, selectClosed ? old->id() : -1), ZQErrC_ok);
        QCOMPARE(combo_texts(&box), texts);
        QCOMPARE(box.currentText(), current);
        QCOMPARE(box.current_id().m_id, selectClosed ? old->id() : -1);
        // Filling must be silent. A change signal here would reach a page as if the user had
        // picked an entry, and the side would be written.
        QCOMPARE(changes.count(), 0);
        // The same combo is filled again, which must replace the accounts. As a side is given,
        // there is no blank entry.
        QCOMPARE(ZQDTransEditQt::fill_budget_combo(db(), &box, true, m_pay->id()), ZQErrC_ok);
        QCOMPARE(combo_texts(&box), (QStringList{"Food", "Pay"}));
        QCOMPARE(box.current_id().m_id, m_pay->id());
    }

    // The paid button pays a bill and shows only while every side is open.
    void paid_button()
    {
        ZQDTransaction* t = expense();
        QVERIFY(t && m_zuvor.commit());
        t->set_paid(false);
        t->set_time_slot(ZQDateSlot(screen_test_at(9)));
        Hosted h = hosted(t);
        QVERIFY(shown(h.page, "todoButton"));
        QTest::mouseClick(named(h.page, "todoButton"), Qt::LeftButton);
        QVERIFY(t->is_paid());
        // The button works both ways: a second click makes the bill unpaid again.
        QTest::mouseClick(named(h.page, "todoButton"), Qt::LeftButton);
        QVERIFY(!t->is_paid());
    }

    // In the entry editor: a transaction opens with its page and the repeat
    // page, an occurrence with its page alone; OK commits through the page.
    void in_the_entry_editor_data()
    {
        QTest::addColumn<bool>("occurrence");
        QTest::newRow("transaction") << false;
        QTest::newRow("occurrence") << true;
    }
    void in_the_entry_editor()
    {
        QFETCH(bool, occurrence);
        ZQDTransaction* first = expense("Rent", 700);
        ZQDTransaction* t = expense("Rent", 700);
        QVERIFY(first && t);
        // Links the second transaction to the first as an occurrence of it, before the commit, so
        // the editor opens it without the repeat page.
        if (occurrence) {
            ZQDTransaction copy;
            QCOMPARE(t->copy_for_occurrence(*first, t->time_slot(), ZQOccurrence::Link), ZQErrC_ok);
        }
        QVERIFY(m_zuvor.commit());
        QString title, focused;
        // Starts at a count that no tab widget can have, so a callback that did not run is told
        // apart from an editor with no tabs.
        int tabCount = -1;
        bool tabBar = false;
        // Registered before the editor is opened, since open_dialog returns only after the dialog
        // has closed. What the later checks need is copied into locals here, because the dialog
        // may no longer be used then.
        when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* d) {
            title = d->windowTitle();
            QTabWidget* tabs = d->findChild<QTabWidget*>("tabWidget");
            tabCount = tabs->count();
            tabBar = tabs->tabBar()->isVisible();
            // The focus may arrive only after some events have run, so it is waited for and then
            // read again with its own null check.
            wait_for([&] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "detailsField"; });
            focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            retype(d->findChild<QLineEdit*>("detailsField"), "Rent (March)");
            QTest::mouseClick(bar_button(d, "Save your"), Qt::LeftButton);
        });
        // The leading 1 is what Qt's SLOT macro puts before a signature to mark it as a slot; the
        // string is written out here in that form.
        QCOMPARE(ZQDEntryEditQt::open_dialog(db(), t->id(), false, ZQSlotQt(&m_closings, "1closed(int)"), nullptr),
                 ZQErrC_ok);
        QCOMPARE(title, QString("Transaction"));
        QCOMPARE(tabCount, occurrence ? 1 : 2);
        QCOMPARE(tabBar, !occurrence);
        QCOMPARE(focused, QString("detailsField"));
        // Comparing the whole list also checks that closing was reported exactly once.
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_ok});
        QCOMPARE(QString::fromStdString(db()->undo_label()), QString("Edit Transaction"));
        QCOMPARE(t->summary(), std::string("Rent (March)"));
        // The edit begun by the editor has to be over, or the transaction could not be edited
        // again.
        QVERIFY(!t->is_locked());
    }

    // Cancel in the editor throws a new transaction away.
    void cancel_in_the_entry_editor()
    {
        int id = -1;
        when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* d) {
            // The id exists only while the editor is open, so it is kept here to look the
            // transaction up after the cancel.
            id = d->entry()->id();
            retype(d->findChild<QLineEdit*>("detailsField"), "Lunch");
            retype(d->findChild<QLineEdit*>("organisationField"), "Cafe");
            QTest::mouseClick(bar_button(d, "Throw away"), Qt::LeftButton);
        });
        // An id of -1 asks for a new transaction, here an expense with Bank as its account.
        QCOMPARE(ZQDEntryEditQt::open_transaction(db(), -1, 'E', m_bank->id(), false, nullptr,
                                                  ZQSlotQt(&m_closings, "1closed(int)"), nullptr),
                 ZQErrC_ok);
        QCOMPARE(m_closings.results, std::vector<int>{ZQErrC_okCancel});
        QVERIFY(id >= 0 && !m_zuvor.live(id));
    }

    // The page for each type, plain, with a cleared side and with a locked one.
    void pictures()
    {
        const struct {
            char type;
            const char* name;
        } types[] = {{'E', "Expense"}, {'I', "Income"}, {'A', "Transfer"}, {'B', "BudgetTransfer"}};
        // Four types in three states make twelve pictures.
        for (const auto& kind : types) {
            for (int state : {0, 10, 20}) {
                const int first = kind.type == 'B' ? m_food->id() : m_bank->id();
                const int second = kind.type == 'A' ? m_cash->id() : kind.type == 'B' ? m_pay->id() : m_food->id();
                ZQDTransaction* t =
                    m_zuvor.transaction(kind.type, "Weekly shop", 84.2, screen_test_at(9), first, second, "Market");
                QVERIFY(t && m_zuvor.commit());
                t->set_text("Two bags, paid by card.");
                // Only the first side is marked: the account, or for a transfer between budgets
                // the budget the money leaves.
                if (state)
                    t->set_side_state(first, state, true);
                Hosted h = hosted(t);
                // The labels the type gave are laid out once the events have run.
                QApplication::processEvents();
                const QString suffix = state == 0 ? "" : state == 10 ? "-cleared" : "-locked";
                // The name joins type and state, for example "ZQDTransEditQt-Expense-cleared"; the
                // plain state adds nothing.
                QVERIFY(zq_save_screen(h.host.get(), screen_name(QString("ZQDTransEditQt-%1%2").arg(kind.name, suffix))));
                // Ends the edit that hosted() began, since no OK or cancel is clicked here and the
                // loop goes on to the next transaction.
                QCOMPARE(db()->cancel_edit(t->id()), ZQErrC_ok);
            }
        }
    }
    void pictures_at_scale_125()
    {
        // With the suffix set, the scaled run is already under way and must not start another one.
        if (!qgetenv("ZQ_SCREEN_SUFFIX").isEmpty())
            QSKIP("this is that run");
        QCOMPARE(run_at_scale_125("pictures"), 0);
    }
};

// Supplies main() with a QApplication and runs the private slots. The class with Q_OBJECT is
// defined in a source file, so its generated .moc has to be included after it, as below.
QTEST_MAIN(TestDTransEdit)
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
#include "tst_dtranseditqt.moc"
