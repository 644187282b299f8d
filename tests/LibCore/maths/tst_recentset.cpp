/*
 * Checks two containers that suggest a value from its earlier uses. ZQRecentSet keeps the dates of
 * use for each distinct value and ranks values by a score made of the number of uses and how
 * recent they are. ZQSequenceSet also keeps the uses in order, looks for a run of equal values
 * among the newest and otherwise falls back on the ranking of the ZQRecentSet it holds. The clock
 * is pinned for the whole class, so an age in days gives the same date each time it is computed
 * and scores can be checked against worked numbers.
 */
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDuration.h"
#include "LibCore/maths/ZQRecentSet.h"
#include "LibCore/maths/ZQSequenceSet.h"

#include <QtTest/QtTest>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

using namespace ZQTarvel;

namespace {

// 15 March 2024 12:00 UTC.
const std::int64_t NowSeconds = 1710504000;

// A day is a flat 86400 seconds. Fractions are rounded to a whole second, and a negative argument
// gives a date in the future.
ZQDate days_ago(double days)
{
    return date_now() - ZQDuration(0, static_cast<int>(std::lround(days * 86400)), 0);
}

template <class T>
QStringList texts(const std::vector<T>& values)
{
    QStringList out;
    for (const T& v : values)
        out << QString::number(v);
    return out;
}
// Chosen over the template for QString values, which QString::number() does not take.
QStringList texts(const std::vector<QString>& values)
{
    return QStringList(values.begin(), values.end());
}

template <class O>
QString dumped(const O& o)
{
    std::ostringstream s;
    o.dump(s, 0);
    return qs(s.str());
}

// "2@1" is a quantity of 2 used one day ago, "3@-" one used at no valid date.
struct Use {
    double value;
    ZQDate date;
};
// Each word needs its "@", as the second part is read unchecked. A lone "-" means no valid date,
// while "1@-3" is a use three days ahead.
std::vector<Use> uses(const QString& text)
{
    std::vector<Use> out;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split('@');
        out.push_back({parts[0].toDouble(), parts[1] == "-" ? ZQDate() : days_ago(parts[1].toDouble())});
    }
    return out;
}

} // namespace

class TestRecentSet : public QObject
{
    Q_OBJECT

    std::optional<ZQTestClock> m_clock;

private Q_SLOTS:
    void initTestCase() { m_clock.emplace(NowSeconds); }
    void cleanupTestCase() { m_clock.reset(); }
    void cleanup() { ZQError::instance()->clear(); }

    // Used 30 days ago against twice, 200 and 300 days ago: recency is worth
    // only a little at weight 10 and power 2, so the two uses win.
    void ranking_weighs_recency_and_count()
    {
        // With true the range ends at the present moment at least, so ages count from now and the
        // span is the 300 days back to the oldest use.
        ZQRecentSet<QString> set(true);
        set.add("recent", days_ago(30));
        set.add("twice", days_ago(200));
        set.add("twice", days_ago(300));
        QCOMPARE(texts(set.ranked(10, 2)), QStringList({"twice", "recent"}));
        QCOMPARE(set.count(), 2);
        const double span = 300;
        const double c = 1.0 / ((span + 1) * (span + 1));
        // One use scores 1 + (weight - 1) * (1 / (age + 1)^power - c), where c is the same
        // fraction at the full span. For 30 days that is 1 + 9 * (1/961 - 1/90601), about 1.009.
        // entry() goes by the order of adding, so index 0 is "recent" although it ranks second.
        QVERIFY(std::fabs(set.entry(0)->m_score - (1 + 9 * (1.0 / (31.0 * 31.0) - c))) < 1e-9);
        QVERIFY(std::fabs(set.entry(0)->m_score - 1.01) < 0.005);
        QVERIFY(std::fabs(set.entry(1)->m_score - 2.00) < 0.005);
        // The oldest use counts exactly 1.
        QVERIFY(std::fabs(set.entry(1)->m_score - (2 + 9 * (1.0 / (201.0 * 201.0) - c))) < 1e-9);
    }

    // Equal scores keep the order of first use, also on a second ranking, and
    // the scores restart each time.
    void equal_scores_keep_the_order_first_added()
    {
        ZQRecentSet<QString> set(false);
        const ZQDate d = days_ago(3);
        for (const char* v : {"c", "a", "b"})
            set.add(v, d);
        // Ranked twice on purpose: if scores piled up, the 1.0 checked below would be 2.0 by then.
        QCOMPARE(texts(set.ranked(100, 4)), QStringList({"c", "a", "b"}));
        QCOMPARE(texts(set.ranked(100, 4)), QStringList({"c", "a", "b"}));
        // One moment only: every use counts 1.
        QCOMPARE(set.entry(1)->m_score, 1.0);
        // A second use on the same date lifts "b" to 2; "c" and "a" keep their order behind it.
        set.add("b", d);
        QCOMPARE(texts(set.ranked(100, 4)), QStringList({"b", "c", "a"}));
        QCOMPARE(set.entry(2)->m_score, 2.0);
    }

    // Case counts for strings, and doubles that differ in the seventh decimal are two values. A
    // repeated value adds a date to its entry instead of a new entry.
    void values_match_exactly()
    {
        ZQRecentSet<QString> words(true);
        words.add("Food", days_ago(1));
        words.add("food", days_ago(1));
        words.add("Food", days_ago(2));
        QCOMPARE(words.count(), 2);
        QCOMPARE(int(words.entry(0)->m_date.size()), 2);
        ZQRecentSet<double> numbers(true);
        numbers.add(1.5, days_ago(1));
        numbers.add(1.5000001, days_ago(1));
        QCOMPARE(numbers.count(), 2);
        QVERIFY(numbers.ranked(100, 4).size() == 2);
        ZQRecentSet<double> none(true);
        QVERIFY(none.ranked(100, 4).empty());
    }

    // A value added without uses scores 0 and ranks after every used one;
    // a use of a value never added is ignored, range and all.
    void values_without_uses_and_unknown_uses()
    {
        ZQRecentSet<int> set(false);
        set.add_value(7);
        set.add_value(8);
        // Adding a known value again changes nothing, so the count stays at 2.
        set.add_value(7);
        QCOMPARE(set.count(), 2);
        QVERIFY(!set.range().start().is_valid());
        // Returns ok even though nothing is stored.
        QCOMPARE(set.add_use(99, days_ago(3)), int(ZQErrC_ok));
        QCOMPARE(set.count(), 2);
        QVERIFY(!set.range().start().is_valid());
        QVERIFY(!set.range().end().is_valid());
        QCOMPARE(set.add_use(8, days_ago(40)), int(ZQErrC_ok));
        QCOMPARE(set.add_use(8, days_ago(2)), int(ZQErrC_ok));
        QCOMPARE(texts(set.ranked(100, 2)), QStringList({"8", "7"}));
        QCOMPARE(set.entry(0)->m_value, 7);
        QCOMPARE(set.entry(0)->m_score, 0.0);
        QCOMPARE(set.range().start(), days_ago(40));
        QCOMPARE(set.range().end(), days_ago(2));
        set.clear();
        QCOMPARE(set.count(), 0);
        QVERIFY(set.ranked(100, 2).empty());
    }

    // One use at each age over a span of a year, at weight 100 and power 2.
    void scores_over_a_year_data()
    {
        QTest::addColumn<double>("age");
        QTest::addColumn<double>("score");
        QTest::newRow("at the end") << 0.0 << 100.0;
        QTest::newRow("a day before") << 1.0 << 25.7;
        QTest::newRow("two days before") << 2.0 << 12.0;
        QTest::newRow("six days before") << 6.0 << 3.0;
        QTest::newRow("29 days before") << 29.0 << 1.1;
        QTest::newRow("at the start") << 365.0 << 1.0;
    }
    void scores_over_a_year()
    {
        QFETCH(double, age);
        QFETCH(double, score);
        ZQRecentSet<QString> set(false);
        set.add_value("start");
        set.add_value("end");
        set.add_value("probe");
        // These two uses hold the range at 0 to 365 days whatever age the probe has, so its score
        // depends on its age alone.
        set.add_use("start", days_ago(365));
        set.add_use("end", days_ago(0));
        set.add_use("probe", days_ago(age));
        // Called for its side effect: the ranking is what fills in the scores.
        set.ranked(100, 2);
        // No score is negative here, so -1 fails the check if the probe is not found.
        double probe = -1;
        for (int i = 0; i < set.count(); ++i)
            if (set.entry(i)->m_value == "probe")
                probe = set.entry(i)->m_score;
        QVERIFY2(std::fabs(probe - score) < 0.05 * score, qPrintable(QString::number(probe)));
    }

    // Starting from now puts both ends at the present, and dates then push either end outwards.
    // Otherwise both ends are invalid, with an empty text, until the first valid date sets them.
    // An invalid date leaves the range as it is.
    void range_covers_the_dates_added_data()
    {
        QTest::addColumn<bool>("startNow");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QString now = qs(date_now().utc_text());
        QTest::newRow("empty, not from now") << false << "" << "" << "";
        QTest::newRow("empty, from now") << true << "" << now << now;
        QTest::newRow("past dates widen back to now") << true << "1@5 1@2" << qs(days_ago(5).utc_text()) << now;
        QTest::newRow("a later date moves the end") << true << "1@-3" << now << qs(days_ago(-3).utc_text());
        QTest::newRow("not from now") << false << "1@2 1@9 1@4" << qs(days_ago(9).utc_text())
                                      << qs(days_ago(2).utc_text());
        QTest::newRow("an invalid date first") << false << "1@- 1@4" << qs(days_ago(4).utc_text())
                                               << qs(days_ago(4).utc_text());
        QTest::newRow("an invalid date later") << true << "1@3 1@-" << qs(days_ago(3).utc_text()) << now;
    }
    void range_covers_the_dates_added()
    {
        QFETCH(bool, startNow);
        QFETCH(QString, added);
        QFETCH(QString, start);
        QFETCH(QString, end);
        ZQRecentSet<double> set(startNow);
        for (const Use& u : uses(added))
            set.add(u.value, u.date);
        QCOMPARE(qs(set.range().start().utc_text()), start);
        QCOMPARE(qs(set.range().end().utc_text()), end);
    }

    // The rows fit this rule: among the ten newest runs of equal values, the first with more uses
    // than its place wins, so the first run needs 2, the second 3 and the tenth 11. If none is
    // long enough, the ranking decides, and with no uses at all the given default comes back.
    void choose_data()
    {
        QTest::addColumn<QString>("newestFirst");
        QTest::addColumn<double>("chosen");
        QTest::newRow("no uses give the default") << "" << 7.0;
        QTest::newRow("one use") << "3@4" << 3.0;
        QTest::newRow("2 then 1: newest wins the ranking") << "1@1 2@2" << 1.0;
        QTest::newRow("newest run of two") << "1.5@1 1.5@2 2@3 2@4 2@5" << 1.5;
        QTest::newRow("second run of three") << "1@1 2@2 2@3 2@4" << 2.0;
        // The second run has 2 uses and needs 3, so the ranking picks the newest value.
        QTest::newRow("second run of two is too short") << "1@1 2@2 2@3 3@4" << 1.0;
        QTest::newRow("eleven alternating fall to the ranking")
            << "2@1 3@2 2@3 3@4 2@5 3@6 2@7 3@8 2@9 3@10 2@11" << 2.0;
        // Ten single runs, then one long enough for its place: beyond the first
        // ten runs nothing counts (the use of today wins the ranking).
        QTest::newRow("a run after the tenth is not looked at")
            << "4@0 5@1 4@2 5@3 4@4 5@5 4@6 5@7 4@8 5@9 6@10 6@11 6@12 6@13 6@14 6@15 6@16 6@17 6@18 6@19 "
               "6@20 6@21"
            << 4.0;
        QTest::newRow("the tenth run with eleven uses counts")
            << "4@1 5@2 4@3 5@4 4@5 5@6 4@7 5@8 4@9 6@10 6@11 6@12 6@13 6@14 6@15 6@16 6@17 6@18 6@19 6@20"
            << 6.0;
        // The two undated uses form the newest run and win with 2. Sorted last, they would leave
        // the run of three 2s in front.
        QTest::newRow("undated uses come first") << "3@- 3@- 2@1 2@2 2@3" << 3.0;
        // The search stops at the first run that is long enough, so the four uses of 9 are not
        // reached.
        QTest::newRow("a far older run of many is not the newest") << "8@1 8@2 9@3 9@4 9@5 9@6" << 8.0;
    }
    void choose()
    {
        QFETCH(QString, newestFirst);
        QFETCH(double, chosen);
        std::vector<Use> list = uses(newestFirst);
        ZQSequenceSet<double> set(true);
        // Added oldest first, as stored records come: choose has to put them in order.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            set.add(it->value, it->date);
        QCOMPARE(set.choose(7.0), chosen);
    }

    // Neighbouring equal values merge into runs, newest first.
    void choose_merges_runs()
    {
        ZQSequenceSet<double> set(true);
        for (const Use& u : uses("1@6 2@5 2@4 1@3 1@2 1@1"))
            set.add(u.value, u.date);
        // choose() also rearranges the set: six single uses become the runs 1 x 3, 2 x 2 and 1 x
        // 1, with the newest date at the front of each. The checks below rely on this call.
        QCOMPARE(set.choose(0), 1.0);
        QCOMPARE(set.m_entry.count(), 3);
        QCOMPARE(set.m_entry.get(0)->m_value, 1.0);
        QCOMPARE(int(set.m_entry.get(0)->m_date.size()), 3);
        QCOMPARE(set.m_entry.get(0)->m_date.front(), days_ago(1));
        QCOMPARE(int(set.m_entry.get(1)->m_date.size()), 2);
        QCOMPARE(int(set.m_entry.get(2)->m_date.size()), 1);
        // The ranking set joins equal values wherever they stand, so three runs are two values
        // here.
        QCOMPARE(set.m_recent.count(), 2);
        QCOMPARE(texts(set.m_recent.ranked(100, 4)), QStringList({"1", "2"}));
    }

    void dumps_name_their_members()
    {
        ZQSequenceSet<double> set(false);
        set.add(2.5, days_ago(1));
        set.add(2.5, days_ago(2));
        // Ranked first so that the entries hold real scores. choose() is not called, so the two
        // equal uses are still separate and "entry[1]" exists, while "date[1]" comes from the
        // ranking set, which has both dates under one value.
        set.m_recent.ranked(100, 4);
        const QString text = dumped(set);
        for (const char* label : {"ZQSequenceSet", "entry[0]", "entry[1]", "ZQSequenceSetEntry", "2.5",
                                  "recent", "ZQRecentSet", "ZQRecentSetEntry", "date[1]", "score", "range"})
            QVERIFY2(text.contains(label), label);
        QVERIFY(text.contains(qs(days_ago(2).utc_text())));
    }
};

QTEST_GUILESS_MAIN(TestRecentSet)
#include "tst_recentset.moc"
