/*
 * Checks how ZQDTransaction stores itself, moves its four sides between states, reacts to its
 * setters, copies and advances occurrences, and sorts. The helpers at the top build transactions
 * by writing a record, editing its text and reading it back, so many checks depend on the stored
 * form working. Sides and states are passed as four numbers in one fixed order: from account, to
 * account, from budget, to budget. The tests share one test clock, set back to Now before a test
 * row runs, and the global error object, cleared after it.
 */
#include "tests/support/ZQTestMetaTypes.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDateCalendar.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"

#include <QtTest/QtTest>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// Friday 15 January 2027, 10:30 UTC.
const ZQDate Now(2027, 0, 14, 10, 30, 0, 0, 0);

// The version decides which keys the reader accepts: the version 9 test below passes one text as 9
// and as 10 and gets different results.
std::unique_ptr<ZQDTransaction> read_transaction(const std::string& text, int version)
{
    return read_record<ZQDTransaction>(text, version);
}

// The record's value lines that are the transaction's own: neither the entry
// part ("D+") nor its stored-object part ("d+").
QStringList own_lines(const std::string& record)
{
    // The opening and closing brace lines drop out as well, because they do not begin with an
    // exclamation mark. What remains keeps the order of the record, so callers can compare the
    // whole list.
    QStringList lines;
    std::istringstream in(record);
    std::string line;
    // Reading line by line means that a value running over several lines would contribute just its
    // first line, the one that carries the key.
    while (std::getline(in, line))
        if (line.size() > 1 && line[0] == '!' && line.compare(0, 3, "!D+") != 0 && line.compare(0, 3, "!d+") != 0)
            lines << qs(line);
    return lines;
}

// Every line of a record, sorted: the same keys and values in any order.
QStringList sorted_lines(const std::string& record)
{
    // Skipping empty parts removes the empty piece after the record's last newline, so two records
    // differing just in blank lines compare equal.
    QStringList lines = qs(record).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// A transaction of a type with its sides (-1 none), their raw states and
// further stored lines.
std::unique_ptr<ZQDTransaction> make(char type, const std::vector<int>& ids, const std::vector<int>& states,
                                     const std::string& lines = std::string())
{
    // Goes through three steps: set the ids on a fresh object, write it out and insert state
    // lines, then read the text into a second object, which is returned. The sides get states but
    // no times, and set_side_state relies on that when it expects END_OF_TIME for sides it did not
    // touch.
    std::unique_ptr<ZQDTransaction> t(new ZQDTransaction(type));
    t->set_id(40, Now, true);
    t->set_from_account(ids[0]);
    t->set_to_account(ids[1]);
    t->set_from_budget(ids[2]);
    t->set_to_budget(ids[3]);
    // Raw states through the stored form: no setter writes a state to a side not in use.
    std::string text = record(*t, ZQZuvor::DataVersion);
    // The same order as the ids and as states_of(): from account, to account, from budget, to
    // budget.
    const char* keys[] = {"fs", "ts", "fc", "tc"};
    // A state of 0 gets no line, as the stored form leaves out new sides. The text comes from an
    // object whose sides are new, so an inserted key cannot appear twice. Insertion goes directly
    // behind the header line, which puts later keys ahead of earlier ones: states {10, 0, 20, 5}
    // give tc, fc, fs.
    for (int i = 0; i < 4; ++i)
        if (states[i] != 0)
            text.insert(text.find('\n') + 1, "!" + std::string(keys[i]) + "!" + std::to_string(states[i]) + "\n");
    // The extra lines must bring their own closing newline, as in "!lr!3\n", or they would run
    // into the following key.
    text.insert(text.find('\n') + 1, lines);
    return read_transaction(text, ZQZuvor::DataVersion);
}

// Returns the raw states in the order make() takes them, including those of sides whose id is -1,
// so a before and an after list can be compared directly.
std::vector<int> states_of(const ZQDTransaction& t)
{
    return {t.from_state(), t.to_state(), t.from_budget_state(), t.to_budget_state()};
}

// Parallel to states_of(): index i in both lists means the same side. A side whose time was not
// set gives END_OF_TIME.
std::vector<ZQDate> times_of(const ZQDTransaction& t)
{
    return {t.from_time(), t.to_time(), t.from_budget_time(), t.to_budget_time()};
}

// Joins the numbers to text such as "10,0,0,20", so a failed comparison prints both lists and not
// just that they differ.
QString text_of(const std::vector<int>& v)
{
    QStringList parts;
    for (int i : v)
        parts << QString::number(i);
    return parts.join(',');
}

// Gives a rule that falls on the 15th of the month at 9 o'clock, as the advance() rows show. The
// owner is handed over by address, so callers pass the transaction that will hold the rule. Text
// in extra goes in front of the closing semicolon and becomes part of the rule, which is how a row
// adds an "@E=" part.
ZQDateRepeat monthly(const ZQRepeatConfig& owner, const std::string& extra = std::string())
{
    ZQDateRepeat rule;
    // An empty rule always prepares.
    (void)rule.set_config(&owner);
    // A fixed text that reads.
    (void)rule.parse("T=4@N=1@D=14@A=32400" + extra + ";");
    return rule;
}

} // namespace

// The clock is optional so that it exists from initTestCase() to cleanupTestCase() and not for the
// whole life of the object. Qt Test runs the private slots in the order they are declared and
// treats a slot ending in _data as the table for the slot of the same name.
class TestDTransaction : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    // Runs before the first test and before the first data table, so tables may use the clock too.
    void initTestCase() { m_clock.emplace(Now); }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs before each row of a table, not once per test function. Tests can move the clock freely
    // without the next row seeing it.
    void init() { m_clock->set(Now); }
    // Runs even when a check failed and left the test early, so an error raised in one row does
    // not remain in the shared error object for the next.
    void cleanup() { ZQError::instance()->clear(); }

    void a_new_transaction_is_an_income_of_kind_n_without_object_specs()
    {
        // The default constructor gives type 'I', a paid transaction, and no link to a repeating
        // one (-1). Later tests build on these defaults, for example by leaving out
        // set_paid(true).
        ZQDTransaction t;
        QCOMPARE(t.kind_letter(), 'N');
        QCOMPARE(t.trans_type(), int('I'));
        QCOMPARE(t.capabilities(), 1);
        QVERIFY(!t.uses_specs());
        QVERIFY(t.is_paid());
        QCOMPARE(t.repeat_of(), -1);
        QVERIFY(!t.repeat().is_repeating());
        QVERIFY(t.from_time().is_end_of_time());
        QVERIFY(t.all_sides_open());
        std::ostringstream dump;
        t.dump(dump, 0);
        // The heading is eleven letters and a newline, hence twelve characters.
        QCOMPARE(dump.str().substr(0, 12), std::string("Transaction\n"));
        QVERIFY(dump.str().find("Base Class") != std::string::npos);
    }

    // Stored form.

    void a_new_transaction_writes_only_its_amount_and_type()
    {
        // Defaults are not written: being paid, the sides at -1 and the unset times produce no
        // line. Amount and type are written even when they are defaults, and 73 is the character
        // code of 'I'.
        ZQDTransaction t;
        t.set_id(5, Now, true);
        const std::string text = record(t, ZQZuvor::DataVersion);
        QVERIFY2(text.compare(0, 15, "{ZQDTransaction") == 0, text.c_str());
        QCOMPARE(own_lines(text), QStringList({"!am!0.00", "!ty!73"}));
        // Unpaid is the value that needs a line. The read at the end shows that "!pd!0" is
        // understood, since a record without it would give a paid transaction.
        t.set_paid(false);
        QCOMPARE(own_lines(record(t, ZQZuvor::DataVersion)), QStringList({"!am!0.00", "!ty!73", "!pd!0"}));
        std::unique_ptr<ZQDTransaction> back = read_transaction(record(t, ZQZuvor::DataVersion), ZQZuvor::DataVersion);
        QVERIFY(back);
        QVERIFY(!back->is_paid());
    }

    // The third column differs from the first where rounding loses digits: 3.14159 is written as
    // 3.14 and comes back as 3.14.
    void amounts_are_stored_with_two_decimals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("readBack");
        QTest::newRow("one decimal") << 1234.5 << "!am!1234.50" << 1234.5;
        QTest::newRow("negative whole") << -20.0 << "!am!-20.00" << -20.0;
        QTest::newRow("rounded") << 3.14159 << "!am!3.14" << 3.14;
    }
    void amounts_are_stored_with_two_decimals()
    {
        QFETCH(double, amount);
        QFETCH(QString, line);
        QFETCH(double, readBack);
        ZQDTransaction t;
        t.set_amount(amount);
        const std::string text = record(t, ZQZuvor::DataVersion);
        QVERIFY2(own_lines(text).contains(line), text.c_str());
        std::unique_ptr<ZQDTransaction> back = read_transaction(text, ZQZuvor::DataVersion);
        QVERIFY(back);
        // QCOMPARE compares doubles with a small relative tolerance, so 3.14 parsed from text need
        // not match to the last bit.
        QCOMPARE(back->amount(), readBack);
    }

    void amounts_are_written_the_same_under_a_german_locale()
    {
        // Called with a null pointer, setlocale() just reports the current locale. The result is
        // copied to a string because the next setlocale() call may overwrite the buffer it points
        // to.
        const std::string old = std::setlocale(LC_NUMERIC, nullptr);
        // A failed setlocale() leaves the locale as it was, so skipping here needs nothing
        // restored.
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            QSKIP("no de_DE.UTF-8 locale");
        ZQDTransaction t;
        t.set_amount(1234.5);
        // Both writing and reading happen under the German locale, whose decimal separator is a
        // comma. A number formatted or parsed through the C locale would give "1234,50" or stop at
        // the point.
        const std::string text = record(t, ZQZuvor::DataVersion);
        std::unique_ptr<ZQDTransaction> back = read_transaction(text, ZQZuvor::DataVersion);
        // Restored ahead of the checks, because a failing QVERIFY returns from the function and
        // would leave later tests running with a decimal comma.
        std::setlocale(LC_NUMERIC, old.c_str());
        QVERIFY2(own_lines(text).contains("!am!1234.50"), text.c_str());
        QVERIFY(back);
        QCOMPARE(back->amount(), 1234.5);
    }

    void a_record_without_an_amount_keeps_the_amount_rounded()
    {
        // Reads into an object that already holds values, not into a new one. The missing amount
        // line leaves 7.256 in place, but the read rounds it to 7.26, the two decimals a stored
        // amount would have. Type 69 is 'E' and replaces the default 'I'.
        ZQDTransaction t;
        t.set_amount(7.256);
        QCOMPARE(zq_read_object_text("{ZQDTransaction\n!ty!69\n}\n", t, ZQZuvor::DataVersion), ZQErrC_ok);
        QCOMPARE(t.amount(), 7.26);
        QCOMPARE(t.trans_type(), int('E'));
    }

    void every_field_survives_a_round_trip()
    {
        ZQDTransaction t('E');
        t.set_id(12, Now, true);
        t.set_summary("Rent");
        t.set_text("January");
        // The at() helper counts months and days from one, so this is 3 January 2027 at 9 o'clock.
        // The ZQDate constructor used for Now counts both from zero.
        t.set_time_slot(ZQDateSlot(at(2027, 1, 3, 9)));
        t.set_organisation("Landlord");
        t.set_amount(850.25);
        t.set_from_account(3);
        t.set_to_account(4);
        t.set_from_budget(7);
        t.set_to_budget(8);
        // The states come after the ids because set_side_state() finds the side by its id. 3 is
        // the from account and 8 the to budget, which gives the states 10, 0, 0, 20.
        t.set_side_state(3, ZQDTransaction::StateCleared);
        t.set_side_state(8, ZQDTransaction::StateLocked);
        t.set_paid(false);
        // Goes in through the reference that repeat() returns, so nothing is stamped by a setter
        // here.
        t.repeat() = monthly(t);
        QVERIFY(t.repeat().is_repeating());
        // The link to a repeating transaction is tested on a second object, since it is set
        // through copy_for_occurrence() with the Link flag. The number stored is the id of the
        // source, 30.
        ZQDTransaction link;
        link.set_id(30, Now, true);
        ZQDTransaction occurrence;
        QCOMPARE(occurrence.copy_for_occurrence(link, ZQDateSlot(Now), ZQOccurrence::Link), ZQErrC_ok);
        QCOMPARE(occurrence.repeat_of(), 30);

        const std::string text = record(t, ZQZuvor::DataVersion);
        // Keys expected because their value differs from the default. Of the state and time keys,
        // the from account has fs and fromTime, and the to budget has tc and toBTime.
        for (const char* tag : {"or", "am", "fa", "ta", "fs", "fromTime", "fb", "tb", "tc", "toBTime", "ty", "pd",
                                "rp", "D+s", "D+t", "D+T"})
            QVERIFY2(has_tag(text, tag), tag);
        // The two sides still in state 0 write neither a state nor a time, and a transaction that
        // was not copied with Link writes no lr.
        for (const char* tag : {"ts", "toTime", "fc", "fromBTime", "lr"})
            QVERIFY2(!has_tag(text, tag), tag);
        std::unique_ptr<ZQDTransaction> back = read_transaction(text, ZQZuvor::DataVersion);
        QVERIFY(back);
        QCOMPARE(back->summary(), std::string("Rent"));
        QCOMPARE(back->text(), std::string("January"));
        QCOMPARE(back->time_slot(), t.time_slot());
        QCOMPARE(back->organisation(), std::string("Landlord"));
        QCOMPARE(back->amount(), 850.25);
        QCOMPARE(states_of(*back), std::vector<int>({10, 0, 0, 20}));
        QVERIFY(times_of(*back) == times_of(t));
        QCOMPARE(back->trans_type(), int('E'));
        QVERIFY(!back->is_paid());
        QCOMPARE(back->repeat().to_text(), t.repeat().to_text());
        QCOMPARE(back->repeat().capabilities(), 1);
        // No line of the record was left over as something the transaction did not recognise.
        QCOMPARE(back->retained_entries().count(), 0);
        // Writing the copy again must give the identical text, which also covers the order of the
        // lines and fields not compared one by one above.
        QCOMPARE(record(*back, ZQZuvor::DataVersion), text);
        QVERIFY(has_tag(record(occurrence, ZQZuvor::DataVersion), "lr"));
        QCOMPARE(read_transaction(record(occurrence, ZQZuvor::DataVersion), ZQZuvor::DataVersion)->repeat_of(), 30);
    }

    void a_version_9_record_takes_the_older_keys_and_the_transaction_container()
    {
        // In version 9 the time, summary and text have the keys tm, de and note, and they belong
        // to the transaction itself, not to its entry part.
        const std::string older = "{Transaction\n!tm!" + stored_text(at(2020, 5, 4, 12)) + "\n!de!Groceries\n!note!Weekly shop\n"
                                  "!am!42.10\n!fa!3\n!ty!69\n!D+I!8\n!D+C!T\n}\n";
        std::unique_ptr<ZQDTransaction> t = read_transaction(older, 9);
        QVERIFY(t);
        QCOMPARE(t->time_slot(), ZQDateSlot(at(2020, 5, 4, 12)));
        // The one stored time fills the calculated slot as well as the slot that time_slot()
        // returns.
        QCOMPARE(t->time_pair().calc, ZQDateSlot(at(2020, 5, 4, 12)));
        QCOMPARE(t->summary(), std::string("Groceries"));
        QCOMPARE(t->text(), std::string("Weekly shop"));
        QCOMPARE(t->amount(), 42.1);
        QCOMPARE(t->from_account(), 3);
        QCOMPARE(t->id(), 8);
        // The stored container letter T is turned into "n" for version 9. The same line read as
        // version 10 gives an empty tag further down.
        QCOMPARE(t->container_tag(), std::string("n"));
        QCOMPARE(t->retained_entries().count(), 0);

        // The same keys in a current file are not the transaction's.
        std::unique_ptr<ZQDTransaction> current = read_transaction(older, 10);
        QVERIFY(current);
        QVERIFY(current->summary().empty());
        QVERIFY(current->time_slot().start().is_end_of_time());
        QCOMPARE(current->container_tag(), std::string());
        // The unrecognised de line is not lost: it is carried along and written out again with the
        // record.
        QVERIFY(has_tag(record(*current, 10), "de"));
    }

    // The landed program kept the finance keys as read and wrote them after
    // the entry part: such a record reads into a full transaction and writes
    // the same lines back.
    void a_record_written_with_retained_finance_keys_reads_in_full()
    {
        // A transfer between accounts with one cleared side gives six finance lines: amount, both
        // accounts, the to account's state and time, and the type.
        ZQDTransaction original('A');
        original.set_id(21, Now, true);
        original.set_summary("Savings");
        original.set_time_slot(ZQDateSlot(at(2026, 12, 1, 8)));
        original.set_amount(100);
        original.set_from_account(3);
        original.set_to_account(4);
        original.set_side_state(4, ZQDTransaction::StateCleared);
        const std::string current = record(original, ZQZuvor::DataVersion);
        // The entry part first, then the finance lines.
        QStringList head, finance, entry;
        // Sorts the lines into three groups. Lines with no leading exclamation mark go with the
        // entry part, so the continuation of a longer value or a nested block stays behind the
        // line it belongs to.
        for (const QString& line : qs(current).split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith('{') || line == "}")
                head << line;
            else if (line.startsWith("!D+") || line.startsWith("!d+") || line.startsWith("@") || !line.startsWith('!'))
                entry << line;
            else
                finance << line;
        }
        // Guards against an empty test: if the finance lines had ended up in another group, moving
        // them would prove nothing.
        QVERIFY(finance.size() >= 6);
        // Puts the record together again with the entry part first. The header is taken from the
        // original, and the closing brace is written by hand.
        const std::string landed = (head[0] + "\n" + entry.join('\n') + "\n" + finance.join('\n') + "\n}\n").toStdString();
        // Makes sure that the order really differs, as otherwise the test would just repeat a
        // plain round trip.
        QVERIFY(landed != current);

        std::unique_ptr<ZQDTransaction> t = read_transaction(landed, ZQZuvor::DataVersion);
        QVERIFY(t);
        QCOMPARE(t->retained_entries().count(), 0);
        QCOMPARE(t->trans_type(), int('A'));
        QCOMPARE(t->amount(), 100.0);
        QCOMPARE(t->to_account(), 4);
        QCOMPARE(t->to_state(), 10);
        // The clock has not been moved since the side was cleared, so the current time is still
        // the time stored for it.
        QCOMPARE(t->to_time(), date_now());
        const std::string written = record(*t, ZQZuvor::DataVersion);
        // First the content, then the order: no line is lost or changed, and writing puts the
        // lines back in the normal order, whatever order they were read in.
        QCOMPARE(sorted_lines(written), sorted_lines(landed));
        QCOMPARE(written, current);
    }

    void registry_reads_both_class_names_and_refuses_other_classes()
    {
        // The old and the new class name both lead to the same type. Type 66 is 'B'. Whatever name
        // was read, the record is written under ZQDTransaction, and the comparison covers 16
        // characters so that the newline behind the name is included.
        for (const char* name : {"Transaction", "ZQDTransaction"}) {
            std::unique_ptr<ZQDTransaction> t =
                read_transaction(std::string("{") + name + "\n!am!5.00\n!ty!66\n}\n", ZQZuvor::DataVersion);
            QVERIFY2(t, name);
            QCOMPARE(t->trans_type(), int('B'));
            QVERIFY(record(*t, ZQZuvor::DataVersion).compare(0, 16, "{ZQDTransaction\n") == 0);
        }
        ZQDTransaction source('E');
        source.set_amount(9);
        source.repeat() = monthly(source);
        // create() returns the new object through the pointer's address and copies the source when
        // one is given. Unlike copy_for_occurrence(), this copy includes the repeat rule.
        ZQObject* made = nullptr;
        QCOMPARE(ZQDTransaction::create(&made, &source), ZQErrC_ok);
        // Takes ownership before the checks below, so a failing check that leaves the function
        // does not leak the object.
        std::unique_ptr<ZQObject> owned(made);
        ZQDTransaction* copy = dynamic_cast<ZQDTransaction*>(made);
        QVERIFY(copy);
        QCOMPARE(copy->amount(), 9.0);
        QCOMPARE(copy->trans_type(), int('E'));
        QVERIFY(copy->repeat().is_repeating());

        // Collects the error text while the failing call runs, so the wording can be compared
        // afterwards.
        ZQErrorCapture capture;
        OtherObject other;
        ZQObject* none = nullptr;
        const int code = zq_caught_code([&] { ZQDTransaction::create(&none, &other); });
        // Just the last five digits of the caught code are compared, as the caught value may have
        // more in front of them.
        QCOMPARE(code % 100000, ZQErrC_DynamicCast);
        // A refused source must leave the output pointer null, so a caller that catches the error
        // has nothing to delete.
        QVERIFY(!none);
        QVERIFY(capture.text().find("Dynamic cast to ZQDTransaction failed.") != std::string::npos);
    }

    // States.

    void set_side_state_data()
    {
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<std::vector<int>>("before");
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("force");
        QTest::addColumn<std::vector<int>>("after");
        // 1 where the side's time became now.
        QTest::addColumn<std::vector<int>>("timed");
        QTest::addColumn<bool>("stamped");
        // An expense with account 3 and budget 7. The to sides have no id, which lets the rows
        // show what happens to sides not in use.
        const std::vector<int> expense = {3, -1, 7, -1};
        const std::vector<int> all = {3, 4, 7, 8};
        const std::vector<int> none = {0, 0, 0, 0};
        // With id -1 the sides in state 0 go to 5, even the two without an id, while the cleared
        // budget keeps 10. No side gets a time from this, yet the transaction is stamped.
        QTest::newRow("a negative id plans every new side, in use or not")
            << expense << std::vector<int>{0, 0, 10, 0} << -1 << 5 << false << std::vector<int>{5, 5, 10, 5}
            << none << true;
        QTest::newRow("a negative id with another state does nothing")
            << expense << none << -1 << 10 << false << none << none << false;
        // A plan is an estimate that ends once one side really happens. The budget goes from 5
        // back to 0 but gets no time, because it was not the side named.
        QTest::newRow("clearing the account side drops the budget's plan")
            << expense << std::vector<int>{0, 0, 5, 0} << 3 << 10 << false << std::vector<int>{10, 0, 0, 0}
            << std::vector<int>{1, 0, 0, 0} << true;
        QTest::newRow("locking one side drops every plan")
            << all << std::vector<int>{5, 5, 5, 5} << 8 << 20 << false << std::vector<int>{0, 0, 0, 20}
            << std::vector<int>{0, 0, 0, 1} << true;
        QTest::newRow("planning one side keeps the others' plans")
            << all << std::vector<int>{0, 5, 0, 0} << 3 << 5 << false << std::vector<int>{5, 5, 0, 0}
            << std::vector<int>{1, 0, 0, 0} << true;
        // Stamping does not depend on a side having changed: the locked side keeps 20 and its
        // time, but last_update() still grows.
        QTest::newRow("a locked side stays without force but is stamped")
            << expense << std::vector<int>{20, 0, 0, 0} << 3 << 0 << false << std::vector<int>{20, 0, 0, 0} << none
            << true;
        QTest::newRow("force changes a locked side and its time")
            << expense << std::vector<int>{20, 0, 0, 0} << 3 << 0 << true << none << std::vector<int>{1, 0, 0, 0}
            << true;
        // The search does not stop at the first match. This differs from side_state(), which
        // answers for the first side with the id.
        QTest::newRow("two sides naming one id both change")
            << std::vector<int>{3, 3, -1, -1} << none << 3 << 10 << false << std::vector<int>{10, 10, 0, 0}
            << std::vector<int>{1, 1, 0, 0} << true;
        QTest::newRow("an id no side names only stamps")
            << expense << std::vector<int>{0, 0, 10, 0} << 99 << 0 << false << std::vector<int>{0, 0, 10, 0} << none
            << true;
    }
    void set_side_state()
    {
        QFETCH(std::vector<int>, ids);
        QFETCH(std::vector<int>, before);
        QFETCH(int, id);
        QFETCH(int, state);
        QFETCH(bool, force);
        QFETCH(std::vector<int>, after);
        QFETCH(std::vector<int>, timed);
        QFETCH(bool, stamped);
        std::unique_ptr<ZQDTransaction> t = make('E', ids, before);
        QVERIFY(t);
        // Confirms that make() really produced the starting states before anything is changed.
        QCOMPARE(text_of(states_of(*t)), text_of(before));
        // Moves time on so that a side's new time can be told from one set while the transaction
        // was built.
        m_clock->advance_seconds(60);
        const ZQDate later = date_now();
        const std::int64_t stamp = t->last_update();
        t->set_side_state(id, state, force);
        QCOMPARE(text_of(states_of(*t)), text_of(after));
        const std::vector<ZQDate> times = times_of(*t);
        // A 0 in the timed column means END_OF_TIME, not just an unchanged time, because the sides
        // from make() start without one.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(times[i], timed[i] ? later : ZQDate::END_OF_TIME);
        QCOMPARE(t->last_update() > stamp, stamped);
    }

    void set_planned_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<std::vector<int>>("before");
        QTest::addColumn<bool>("planned");
        QTest::addColumn<std::vector<int>>("after");
        const std::vector<int> none = {0, 0, 0, 0};
        // The type alone picks the sides, since set_planned() in these rows is given a transaction
        // whose four sides all have an id.
        QTest::newRow("an expense plans its from account and from budget")
            << 'E' << none << true << std::vector<int>{5, 0, 5, 0};
        QTest::newRow("an income plans its to account and to budget")
            << 'I' << none << true << std::vector<int>{0, 5, 0, 5};
        QTest::newRow("an account transfer plans both accounts")
            << 'A' << none << true << std::vector<int>{5, 5, 0, 0};
        QTest::newRow("a budget transfer plans both budgets")
            << 'B' << none << true << std::vector<int>{0, 0, 5, 5};
        QTest::newRow("an unknown type plans as an income")
            << 'X' << none << true << std::vector<int>{0, 5, 0, 5};
        QTest::newRow("not an estimate any more") << 'E' << std::vector<int>{5, 0, 5, 0} << false << none;
        // One side at 10 or above blocks the whole call in both directions. In the next row even
        // the plan on the from account stays, although planned is false.
        QTest::newRow("nothing once a side is cleared")
            << 'E' << std::vector<int>{0, 0, 10, 0} << true << std::vector<int>{0, 0, 10, 0};
        QTest::newRow("nothing once a side is locked")
            << 'E' << std::vector<int>{5, 0, 20, 0} << false << std::vector<int>{5, 0, 20, 0};
    }
    void set_planned()
    {
        QFETCH(char, type);
        QFETCH(std::vector<int>, before);
        QFETCH(bool, planned);
        QFETCH(std::vector<int>, after);
        std::unique_ptr<ZQDTransaction> t = make(type, {3, 4, 7, 8}, before);
        QVERIFY(t);
        t->set_planned(planned);
        QCOMPARE(text_of(states_of(*t)), text_of(after));
    }

    void the_cleared_toggles_use_the_primary_and_secondary_sides()
    {
        // In a transfer between accounts the two toggles act on the from account and the to
        // account. The budget toggle therefore changes the second state, not a budget's, and the
        // real budgets 7 and 8 stay new.
        std::unique_ptr<ZQDTransaction> t = make('A', {3, 4, 7, 8}, {0, 0, 0, 0});
        t->set_account_cleared(true);
        QCOMPARE(text_of(states_of(*t)), QString("10,0,0,0"));
        t->set_budget_cleared(true);
        QCOMPARE(text_of(states_of(*t)), QString("10,10,0,0"));
        // Un-clearing goes back to 0 and leaves the other side cleared.
        t->set_account_cleared(false);
        QCOMPARE(text_of(states_of(*t)), QString("0,10,0,0"));
    }

    void side_state_and_its_questions_data()
    {
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<std::vector<int>>("states");
        QTest::addColumn<int>("highest");
        QTest::addColumn<bool>("deletable");
        QTest::addColumn<bool>("uncleared");
        // The columns are the highest state, whether deletion is allowed, and whether the
        // transaction counts as uncleared. In these rows it is uncleared while the highest state
        // is below 10, so a planned one still is.
        QTest::newRow("an income whose to account is cleared")
            << std::vector<int>{-1, 4, -1, 8} << std::vector<int>{0, 10, 0, 0} << 10 << false << false;
        QTest::newRow("a cleared from budget leaves it deletable")
            << std::vector<int>{3, -1, 7, -1} << std::vector<int>{0, 0, 10, 0} << 10 << true << false;
        // The highest state is 5 because the three sides without an id are skipped. Deletion is
        // refused all the same, so can_delete() does not skip the same sides and cannot be
        // replaced by a test on side_state(-1).
        QTest::newRow("a side not in use does not count")
            << std::vector<int>{3, -1, -1, -1} << std::vector<int>{5, 20, 20, 20} << 5 << false << true;
        // The from account is the exception to that skipping: its 20 counts although its id is -1.
        QTest::newRow("the from account always counts")
            << std::vector<int>{-1, 4, -1, -1} << std::vector<int>{20, 0, 0, 0} << 20 << false << false;
        QTest::newRow("all open") << std::vector<int>{3, 4, 7, 8} << std::vector<int>{0, 5, 0, 5} << 5 << true
                                  << true;
    }
    void side_state_and_its_questions()
    {
        QFETCH(std::vector<int>, ids);
        QFETCH(std::vector<int>, states);
        QFETCH(int, highest);
        QFETCH(bool, deletable);
        QFETCH(bool, uncleared);
        std::unique_ptr<ZQDTransaction> t = make('I', ids, states);
        QVERIFY(t);
        QCOMPARE(t->side_state(-1), highest);
        QCOMPARE(t->is_uncleared(), uncleared);
        // Starts with some text in it to show that can_delete() empties the message when it
        // agrees, and does not just leave it alone.
        std::string message = "left over";
        QCOMPARE(t->can_delete(message), deletable);
        QCOMPARE(message, std::string(deletable ? "" : "You cannot delete a transaction that is cleared."));
    }

    void side_state_of_an_id_takes_the_first_side_naming_it()
    {
        // Account 3 and budget 3 share an id, with states 5 and 20. Asking for the state of 3
        // gives 5, from the from account.
        std::unique_ptr<ZQDTransaction> t = make('E', {3, 4, 3, 8}, {5, 10, 20, 0});
        QCOMPARE(t->side_state(3), 5);
        QCOMPARE(t->side_state(4), 10);
        QCOMPARE(t->side_state(8), 0);
        // An id no side has gives 0, the same answer as for a new side, so the result cannot be
        // used to find out whether an id is in use.
        QCOMPARE(t->side_state(99), 0);
        // A planned side can be cleared just as a new one can. The account questions look at
        // accounts alone, so the locked budget with the same id does not matter here.
        QVERIFY(t->can_clear_account_side(3));
        QVERIFY(!t->can_clear_account_side(4));
        QVERIFY(!t->can_clear_account_side(-1));
        QVERIFY(t->can_unclear_account_side(4));
        QVERIFY(!t->can_unclear_account_side(3));
        // The from budget names 3 as well: locked, so it cannot be cleared or un-cleared.
        QVERIFY(!t->can_clear_budget_side(3));
        QVERIFY(!t->can_unclear_budget_side(3));
        QVERIFY(t->can_clear_budget_side(8));
        QVERIFY(!t->all_sides_open());
        QVERIFY(!t->from_budget_open());
        QVERIFY(t->to_budget_open());
    }

    void is_incomplete_data()
    {
        QTest::addColumn<char>("type");
        QTest::addColumn<std::vector<int>>("ids");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("incomplete");
        const std::vector<int> all = {3, 4, 7, 8};
        // The rows with all four ids change one thing at a time, so a failure points to the
        // condition that is wrong.
        QTest::newRow("complete expense") << 'E' << std::vector<int>{3, -1, 7, -1} << "Rent" << true << 5.0 << false;
        QTest::newRow("no summary") << 'E' << all << "" << true << 5.0 << true;
        QTest::newRow("no date") << 'E' << all << "Rent" << false << 5.0 << true;
        QTest::newRow("zero amount") << 'E' << all << "Rent" << true << 0.0 << true;
        QTest::newRow("expense without a from account")
            << 'E' << std::vector<int>{-1, 4, 7, 8} << "Rent" << true << 5.0 << true;
        QTest::newRow("expense without a from budget")
            << 'E' << std::vector<int>{3, 4, -1, 8} << "Rent" << true << 5.0 << true;
        QTest::newRow("complete income") << 'I' << std::vector<int>{-1, 4, -1, 8} << "Pay" << true << 5.0 << false;
        QTest::newRow("income without a to account")
            << 'I' << std::vector<int>{3, -1, 7, 8} << "Pay" << true << 5.0 << true;
        QTest::newRow("income without a to budget")
            << 'I' << std::vector<int>{3, 4, 7, -1} << "Pay" << true << 5.0 << true;
        QTest::newRow("account transfer needs both accounts")
            << 'A' << std::vector<int>{3, -1, 7, 8} << "Move" << true << 5.0 << true;
        QTest::newRow("complete account transfer without budgets")
            << 'A' << std::vector<int>{3, 4, -1, -1} << "Move" << true << 5.0 << false;
        // A negative amount is complete; the amount that counts as missing is zero.
        QTest::newRow("complete budget transfer without accounts")
            << 'B' << std::vector<int>{-1, -1, 7, 8} << "Move" << true << -5.0 << false;
        QTest::newRow("budget transfer needs both budgets")
            << 'B' << std::vector<int>{3, 4, 7, -1} << "Move" << true << 5.0 << true;
        QTest::newRow("an unknown type is checked as an income")
            << 'X' << std::vector<int>{3, -1, 7, 8} << "Odd" << true << 5.0 << true;
    }
    void is_incomplete()
    {
        QFETCH(char, type);
        QFETCH(std::vector<int>, ids);
        QFETCH(QString, summary);
        QFETCH(bool, dated);
        QFETCH(double, amount);
        QFETCH(bool, incomplete);
        // A transaction from make() has no summary and no date, so a row without a date needs no
        // step to remove one.
        std::unique_ptr<ZQDTransaction> t = make(type, ids, {0, 0, 0, 0});
        t->set_summary(summary.toStdString());
        if (dated)
            t->set_time_slot(ZQDateSlot(Now));
        t->set_amount(amount);
        QCOMPARE(t->is_incomplete(), incomplete);
    }

    void description_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<QString>("description");
        QTest::newRow("with an organisation") << "Rent" << "Landlord" << "Rent - Landlord";
        QTest::newRow("without one") << "Rent" << "" << "Rent";
    }
    void description()
    {
        QFETCH(QString, summary);
        QFETCH(QString, organisation);
        QFETCH(QString, description);
        ZQDTransaction t;
        t.set_summary(summary.toStdString());
        t.set_organisation(organisation.toStdString());
        QCOMPARE(qs(t.description()), description);
    }

    void is_due_data()
    {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<int>("state");
        QTest::addColumn<ZQDate>("when");
        QTest::addColumn<bool>("due");
        // A table is built before the rows' init. The day ends in the zone
        // the clock's dates are shown in.
        m_clock->set(Now);
        // The limit is the end of today, not the current time: something due later today is due
        // already. The end itself belongs to tomorrow, which the two rows around it check.
        const ZQDate endOfToday = date_end_of_day(date_now());
        ZQDate justBefore = endOfToday;
        // Goes back one second, the last moment that is still today.
        justBefore.add(0, -1, 0);
        QTest::newRow("paid and not planned, long past") << true << 0 << at(2020, 1, 1) << false;
        // A plan makes a paid transaction count as open, so 5 is due where 0 with the same paid
        // flag is not.
        QTest::newRow("paid but planned, past") << true << 5 << at(2026, 12, 1) << true;
        QTest::newRow("paid but planned, in two days") << true << 5 << at(2027, 1, 17, 9) << false;
        QTest::newRow("unpaid, a second before the day ends") << false << 0 << justBefore << true;
        QTest::newRow("unpaid, as the day ends") << false << 0 << endOfToday << false;
        QTest::newRow("unpaid and undated") << false << 0 << ZQDate::END_OF_TIME << false;
        QTest::newRow("paid and cleared, past") << true << 10 << at(2026, 12, 1) << false;
    }
    void is_due()
    {
        QFETCH(bool, paid);
        QFETCH(int, state);
        QFETCH(ZQDate, when);
        QFETCH(bool, due);
        std::unique_ptr<ZQDTransaction> t = make('E', {3, -1, -1, -1}, {state, 0, 0, 0});
        // Paid rows make no call here, because set_paid(true) would also date the transaction now.
        // The slot is set afterwards, so the row's date holds in either case.
        if (!paid)
            t->set_paid(false);
        t->set_time_slot(ZQDateSlot(when));
        QCOMPARE(t->is_paid(), paid);
        QCOMPARE(t->is_due(), due);
    }

    void matches_window_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("state");
        QTest::addColumn<ZQDateSlot>("window");
        QTest::addColumn<bool>("matches");
        // The transaction starts on 1 December and names account 3; the
        // bands are 0 to 10 and 10 to 20.
        const ZQDateSlot december(at(2026, 12, 1), at(2026, 12, 31), false);
        const ZQDateSlot january(at(2027, 1, 1), at(2027, 1, 31), false);
        // END_OF_TIME as the start leaves the window open at the front; it ends on 30 November, a
        // day before the transaction.
        const ZQDateSlot endsBefore(ZQDate::END_OF_TIME, at(2026, 11, 30), false);
        // State 0 lies in the first band, so this row shows that the end of the window is checked
        // even there.
        QTest::newRow("starts after the window's end") << 3 << 0 << endsBefore << false;
        // An id without a side counts as state 0 and falls into the first band, although the from
        // account is locked at 20.
        QTest::newRow("an id no side names") << 9 << 20 << ZQDateSlot() << true;
        // In the first band the start of the window does not matter: the transaction of 1 December
        // matches a window that opens on 1 January. In the second band, as the last three rows
        // show, it has to lie inside a window that is set.
        QTest::newRow("in the first band whatever the date") << 3 << 5 << january << true;
        QTest::newRow("locked without a window") << 3 << 20 << ZQDateSlot() << false;
        QTest::newRow("locked inside the window") << 3 << 20 << december << true;
        QTest::newRow("locked outside the window") << 3 << 20 << january << false;
    }
    void matches_window()
    {
        QFETCH(int, id);
        QFETCH(int, state);
        QFETCH(ZQDateSlot, window);
        QFETCH(bool, matches);
        std::unique_ptr<ZQDTransaction> t = make('E', {3, -1, -1, -1}, {state, 0, 0, 0});
        t->set_time_slot(ZQDateSlot(at(2026, 12, 1, 9)));
        QCOMPARE(t->matches_window(id, 0, 10, 10, 20, window), matches);
    }

    void state_words_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("word");
        QTest::newRow("new") << 0 << "New";
        QTest::newRow("planned") << 5 << "Planned";
        QTest::newRow("cleared") << 10 << "Cleared";
        QTest::newRow("locked") << 20 << "Locked";
        // A number between two known states gives an empty word and is not rounded to a neighbour.
        QTest::newRow("other") << 15 << "";
    }
    void state_words()
    {
        QFETCH(int, code);
        QFETCH(QString, word);
        QCOMPARE(qs(ZQDTransaction::state_word(code)), word);
    }

    // Setters.

    void plain_setters_stamp_only_a_change_and_end_a_suppression()
    {
        ZQDTransaction t('E');
        t.set_id(9, Now, true);
        t.set_amount(12.5);
        t.set_organisation("Shop");
        t.set_from_account(3);
        // Nothing in this test moves the clock, so the comparisons with > need a stamp that grows
        // with each change even at the same time.
        std::int64_t stamp = t.last_update();
        t.set_amount(12.5);
        t.set_organisation("Shop");
        t.set_from_account(3);
        t.set_to_account(-1);
        t.set_from_budget(-1);
        t.set_to_budget(-1);
        t.set_trans_type('E');
        // The first real change after a run of equal values. Unpaid is used because paying also
        // sets the date.
        t.set_paid(false);
        QVERIFY(t.last_update() > stamp);
        stamp = t.last_update();
        t.set_paid(false);
        QCOMPARE(t.last_update(), stamp);

        // An unchanged value still ends a pending suppression.
        t.set_suppress_mark(true);
        t.set_amount(12.5);
        QVERIFY(!t.suppress_mark());
        t.set_suppress_mark(true);
        t.set_to_budget(-1);
        QVERIFY(!t.suppress_mark());
        // A change under a suppression stamps nothing.
        t.set_suppress_mark(true);
        t.set_organisation("Market");
        QCOMPARE(t.organisation(), std::string("Market"));
        QCOMPARE(t.last_update(), stamp);

        // NaN is not equal to itself, so setting it a second time still looks like a change and
        // stamps again.
        const double nan = std::nan("");
        t.set_amount(nan);
        QVERIFY(t.last_update() > stamp);
        stamp = t.last_update();
        t.set_amount(nan);
        QVERIFY(t.last_update() > stamp);
    }

    void paying_dates_the_transaction_now_even_when_paid_already()
    {
        ZQDTransaction t;
        t.set_id(9, Now, true);
        // A date in the past, so that the date set by paying can be told from it.
        t.set_time_slot(ZQDateSlot(at(2026, 6, 1, 9)));
        QVERIFY(t.is_paid());
        t.set_paid(true);
        const ZQDateSlot paidAt(date_now());
        // Compares whole seconds and shows that the test clock is what the date comes from.
        QCOMPARE(paidAt.start().to_time_t(), Now.to_time_t());
        QCOMPARE(t.time_slot(), paidAt);
        t.set_paid(false);
        m_clock->advance_seconds(3600);
        // Time moves on an hour, but marking as unpaid keeps the earlier payment date. The payment
        // after it moves the date to the new time, 11:30.
        t.set_paid(false);
        QCOMPARE(t.time_slot(), paidAt);
        t.set_paid(true);
        QVERIFY(t.is_paid());
        QCOMPARE(t.time_slot(), ZQDateSlot(date_now()));
    }

    void reopen_stamps_nothing_and_renumbering_stamps()
    {
        std::unique_ptr<ZQDTransaction> t = make('E', {3, 4, 7, 8}, {10, 5, 20, 0});
        // Gives a planned side a time, which make() cannot do. Reopening must then remove the time
        // while keeping the plan: the states go from 10,5,20,5 to 0,5,0,5.
        t->set_side_state(8, ZQDTransaction::StatePlanned);
        QVERIFY(t->to_budget_time().is_valid());
        const std::int64_t stamp = t->last_update();
        QCOMPARE(t->reopen(), ZQErrC_ok);
        // Cleared and locked sides are new again; plans stay.
        QCOMPARE(text_of(states_of(*t)), QString("0,5,0,5"));
        for (const ZQDate& d : times_of(*t))
            QVERIFY(d.is_end_of_time());
        QCOMPARE(t->last_update(), stamp);

        // Id 3 is used in three places, the from account, the from budget and the repeat link, so
        // one replacement has to reach them all.
        std::unique_ptr<ZQDTransaction> linked = make('E', {3, 4, 3, 8}, {0, 0, 0, 0}, "!lr!3\n");
        QCOMPARE(linked->repeat_of(), 3);
        const std::int64_t linkedStamp = linked->last_update();
        // Replacing an id that is not used succeeds and leaves the stamp alone, so callers can
        // offer the change without checking first.
        QCOMPARE(linked->replace_id(5, 55), ZQErrC_ok);
        QCOMPARE(linked->last_update(), linkedStamp);
        // A changed id is stamped: the session file must hold it.
        QCOMPARE(linked->replace_id(3, 33), ZQErrC_ok);
        QCOMPARE(linked->from_account(), 33);
        QCOMPARE(linked->from_budget(), 33);
        QCOMPARE(linked->repeat_of(), 33);
        QCOMPARE(linked->to_account(), 4);
        QCOMPARE(linked->to_budget(), 8);
        QVERIFY(linked->last_update() > linkedStamp);
    }

    // Occurrences.

    void copy_for_occurrence_data()
    {
        QTest::addColumn<bool>("keepCleared");
        QTest::addColumn<bool>("link");
        QTest::addColumn<std::vector<int>>("states");
        QTest::addColumn<int>("repeatOf");
        // With no flags the source's states are taken as they are, cleared and locked ones
        // included, and no link is set.
        QTest::newRow("everything copied") << false << false << std::vector<int>{10, 0, 20, 5} << -1;
        // With KeepCleared, a side cleared or locked in the source keeps the state the occurrence
        // had. The from account stays at 0 and not 10, and the from budget stays at its own 5 and
        // not 20. The to budget takes 5 from the source. The link is the source's id, 12.
        QTest::newRow("cleared sides kept, linked") << true << true << std::vector<int>{0, 0, 5, 5} << 12;
    }
    void copy_for_occurrence()
    {
        QFETCH(bool, keepCleared);
        QFETCH(bool, link);
        QFETCH(std::vector<int>, states);
        QFETCH(int, repeatOf);
        std::unique_ptr<ZQDTransaction> source = make('E', {3, 4, 7, 8}, {10, 0, 20, 5});
        source->set_id(12, Now, true);
        source->set_summary("Rent");
        source->set_organisation("Landlord");
        source->set_amount(850);
        source->set_time_slot(ZQDateSlot(at(2026, 10, 1, 9)));
        source->set_paid(false);
        source->repeat() = monthly(*source);

        // The occurrence begins with no ids and a planned from budget, so the result shows which
        // states came from the source and which were kept.
        std::unique_ptr<ZQDTransaction> occurrence = make('E', {-1, -1, -1, -1}, {0, 0, 5, 0});
        const ZQDateSlot slot(at(2026, 11, 1, 9));
        QCOMPARE(occurrence->copy_for_occurrence(*source, slot,
                                                 zq_flag_if(keepCleared, ZQOccurrence::KeepCleared) |
                                                     zq_flag_if(link, ZQOccurrence::Link)),
                 ZQErrC_ok);
        QCOMPARE(occurrence->summary(), std::string("Rent"));
        QCOMPARE(occurrence->organisation(), std::string("Landlord"));
        QCOMPARE(occurrence->amount(), 850.0);
        QCOMPARE(text_of({occurrence->from_account(), occurrence->to_account(), occurrence->from_budget(),
                          occurrence->to_budget()}),
                 QString("3,4,7,8"));
        QCOMPARE(text_of(states_of(*occurrence)), text_of(states));
        // The slot passed in replaces the source's October date in both the original and the
        // calculated time.
        QCOMPARE(occurrence->time_pair().orig, slot);
        QCOMPARE(occurrence->time_pair().calc, slot);
        QVERIFY(!occurrence->is_paid());
        QCOMPARE(occurrence->repeat_of(), repeatOf);
        // Neither the side times nor the repeat rule come along.
        for (const ZQDate& d : times_of(*occurrence))
            QVERIFY(d.is_end_of_time());
        QVERIFY(!occurrence->repeat().is_repeating());
    }

    void advance_data()
    {
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QList<ZQDate>>("passed");
        QTest::addColumn<ZQDate>("after");
        // Now is 15 January at 10:30, so the occurrence at 9 that morning has passed too. Four
        // slots are returned, and the transaction itself moves to the first one still ahead.
        QTest::newRow("three months old")
            << at(2026, 10, 15, 9) << ""
            << QList<ZQDate>{at(2026, 10, 15, 9), at(2026, 11, 15, 9), at(2026, 12, 15, 9), at(2027, 1, 15, 9)}
            << at(2027, 2, 15, 9);
        // The rule ends with the occurrence of 15 January, so there is no later date to move to.
        // The transaction stays on that last one, which is therefore not among the passed slots.
        QTest::newRow("today's occurrence is the last one")
            << at(2026, 10, 15, 9) << qs("@E=" + stored_text(at(2027, 1, 15, 9)))
            << QList<ZQDate>{at(2026, 10, 15, 9), at(2026, 11, 15, 9), at(2026, 12, 15, 9)} << at(2027, 1, 15, 9);
        QTest::newRow("still to come") << at(2027, 3, 15, 9) << "" << QList<ZQDate>{} << at(2027, 3, 15, 9);
    }
    void advance()
    {
        QFETCH(ZQDate, start);
        QFETCH(QString, rule);
        QFETCH(QList<ZQDate>, passed);
        QFETCH(ZQDate, after);
        ZQDTransaction t;
        t.set_time_slot(ZQDateSlot(start));
        t.repeat() = monthly(t, rule.toStdString());
        QVERIFY(t.repeat().is_repeating());
        std::vector<ZQDateSlot> out;
        QCOMPARE(t.advance(out), ZQErrC_ok);
        QList<ZQDate> starts;
        for (const ZQDateSlot& s : out)
            starts << s.start();
        QCOMPARE(starts, passed);
        QCOMPARE(t.time_slot(), ZQDateSlot(after));
    }

    void advance_leaves_a_transaction_that_does_not_repeat()
    {
        ZQDTransaction t;
        t.set_time_slot(ZQDateSlot(at(2026, 10, 15, 9)));
        // Starts with one slot in it to show that advance() leaves the caller's list alone,
        // neither clearing nor adding, when there is no rule.
        std::vector<ZQDateSlot> out{ZQDateSlot(Now)};
        QCOMPARE(t.advance(out), ZQErrC_ok);
        QCOMPARE(int(out.size()), 1);
        QCOMPARE(t.time_slot(), ZQDateSlot(at(2026, 10, 15, 9)));
    }

    // Sorting.

    void comparators_order_by_amount_start_and_side_time()
    {
        // The objects belong to this vector, and the list just refers to them. That is why the
        // list's own deletion is switched off before it is filled; otherwise they would be deleted
        // twice.
        std::vector<std::unique_ptr<ZQDTransaction>> owned;
        ZQPtrArray<ZQDTransaction> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        // Index 0 and index 2 have the same amount and the same start, so both sorts also show
        // what happens to equal entries.
        const double amounts[] = {5, 20, 5, 10};
        const ZQDate starts[] = {at(2027, 1, 3), at(2027, 1, 1), at(2027, 1, 3), at(2027, 1, 2)};
        for (int i = 0; i < 4; ++i) {
            owned.emplace_back(new ZQDTransaction('E'));
            owned.back()->set_amount(amounts[i]);
            owned.back()->set_time_slot(ZQDateSlot(starts[i]));
            owned.back()->set_from_account(3);
            list.add(owned.back().get());
        }
        // Turns the list's pointers back into the indexes of owned, so an order can be compared as
        // text such as "1,3,2,0".
        const auto order = [&] {
            QStringList o;
            for (ZQDTransaction* t : list)
                for (int i = 0; i < 4; ++i)
                    if (owned[i].get() == t)
                        o << QString::number(i);
            return o.join(',');
        };
        QCOMPARE(list.sort(&zq_transaction_by_amount), ZQErrC_ok);
        // The largest amount comes first: 20, 10, 5, 5. The two equal ones come out in the
        // opposite of the order they were added, 2 before 0.
        QCOMPARE(order(), QString("1,3,2,0"));
        QCOMPARE(list.sort(&zq_transaction_by_time), ZQErrC_ok);
        // The comparator puts the latest start first, so the list is turned round to get ascending
        // order. Turning it round also brings equal entries back to their earlier order.
        QCOMPARE(list.reverse(), ZQErrC_ok);
        // Ascending by start; the two of 3 January in their order before this sort.
        QCOMPARE(order(), QString("1,3,2,0"));

        // The clock is set by hand before each change to give the sides known times: 10 January
        // for index 0 and 5 January for index 3.
        m_clock->set(at(2027, 1, 10));
        owned[0]->set_side_state(3, 10);
        m_clock->set(at(2027, 1, 5));
        owned[3]->set_side_state(3, 10);
        // Index 1 gets a time on another side and loses its account 3, which shows that a time
        // counts just when it belongs to the side being sorted by.
        owned[1]->set_to_budget(8);
        owned[1]->set_from_account(-1);
        owned[1]->set_side_state(8, 10);
        // The comparator receives two transactions and nothing else, so the side to compare is
        // held outside it and has to be set before the sort. The value outlasts the sort and is
        // put back to -1 below.
        zq_transaction_set_sort_id(3);
        QCOMPARE(list.sort(&zq_transaction_by_side_time), ZQErrC_ok);
        QCOMPARE(list.reverse(), ZQErrC_ok);
        zq_transaction_set_sort_id(-1);
        // 3 changed first, then 0; 2 never changed and 1 names no side 3.
        QCOMPARE(order(), QString("3,0,1,2"));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in this source file, and so the moc output has to be included below it.
QTEST_GUILESS_MAIN(TestDTransaction)
#include "tst_dtransaction.moc"
