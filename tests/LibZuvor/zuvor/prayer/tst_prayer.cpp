/*
 * Checks how a single prayer scores, is selected, counts down, resets and stores itself, with no
 * database behind it. The clock is set by hand, so day boundaries and expected scores can be
 * worked out exactly. Prayers come from stored_prayer(), which fixes the id, urgency and
 * decrement; make_repeating() adds a repeat rule where one is needed. The active group is set
 * through a free function and not held by a prayer, so it is put back to -1 around each test. The
 * later tests turn prayers into record text and read them back, including a record in an older
 * format.
 */
#include "tests/LibZuvor/zuvor/ZuvorTestDb.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include <QtTest/QtTest>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

using namespace ZQTarvel;

namespace {

// A prayer with an id, so that its changes stamp, and a plain urgency.
std::unique_ptr<ZQDPrayer> stored_prayer(double urgency = 5.0, double decrement = 0.0)
{
    std::unique_ptr<ZQDPrayer> p(new ZQDPrayer());
    // The reset test looks for this id in the record text, as "!d+I!40".
    p->set_id(40, at(2027, 1, 1), true);
    p->schedule_for_edit().set_urgency(urgency);
    p->schedule_for_edit().set_decrement(decrement);
    return p;
}

// Parses the rule into the prayer's own schedule and then configures the repeat with that same
// schedule, in this order. A failed QCOMPARE returns from this helper only: the calling test goes
// on, already marked as failed.
void make_repeating(ZQDPrayer& p, const std::string& rule)
{
    ZQDPrayerSchedule& s = p.schedule_for_edit();
    QCOMPARE(s.repeat().parse(rule), ZQErrC_ok);
    // An empty rule always prepares.
    (void)s.repeat().set_config(&s);
}

} // namespace

// The clock sits in an optional so that init() can replace it before each test function and data
// row. That puts the time back to 14:30 on 10 March 2027, whatever the test before had set.
class TestPrayer : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
private slots:
    void init()
    {
        m_clock.emplace(at(2027, 3, 10, 14, 30));
        prayer_set_active_group(-1);
    }
    void cleanupTestCase() { m_clock.reset(); }
    // Runs even when a failed check has returned early from a test, so neither the active group
    // nor a stored error reaches the next one.
    void cleanup()
    {
        prayer_set_active_group(-1);
        ZQError::instance()->clear();
    }

    void score_counts_days_from_the_start_of_today_data()
    {
        QTest::addColumn<int>("hour");
        QTest::newRow("just after midnight") << 0;
        QTest::newRow("afternoon") << 14;
        QTest::newRow("late evening") << 23;
    }
    // The score is the urgency plus the days from the last prayer to midnight at the start of
    // today. Prayed on 9 March at 18:00 with urgency 3, that is 6 hours or 0.25 day, so 3.25 at
    // whatever hour of 10 March it is asked.
    void score_counts_days_from_the_start_of_today()
    {
        QFETCH(int, hour);
        std::unique_ptr<ZQDPrayer> p = stored_prayer(3.0);
        // Not yet prayed or reviewed, the prayer gets a flat 100 instead of its urgency of 3.
        QCOMPARE(p->score(), 100.0);
        QCOMPARE(p->review_score(), 100.0);
        m_clock->set(at(2027, 3, 9, 18));
        p->mark_prayed(20.0);
        p->mark_reviewed();
        m_clock->set(at(2027, 3, 10, hour, 30));
        QCOMPARE(p->score(), 3.25);
        // The review score counts from now, not from midnight.
        QCOMPARE(p->review_score(), 3.0 + (hour + 6.5) / 24.0);
        m_clock->set(at(2027, 3, 10, hour, 45));
        // This prayer falls after the midnight the days are counted from. The difference must
        // count as zero, not as a negative fraction, so the score is the bare urgency.
        p->mark_prayed(20.0);
        QCOMPARE(p->score(), 3.0);
    }

    // Both prayers are marked at the same moment, so their scores differ by urgency alone, 2
    // against 9. Left unmarked they could tie at the flat 100 seen in the score test.
    void comparators_put_the_highest_score_first()
    {
        std::unique_ptr<ZQDPrayer> low = stored_prayer(2.0);
        std::unique_ptr<ZQDPrayer> high = stored_prayer(9.0);
        low->mark_prayed(20.0);
        high->mark_prayed(20.0);
        low->mark_reviewed();
        high->mark_reviewed();
        // The unique_ptrs above own the prayers, so the array must not delete them as well. The
        // low one is added first, which leaves the sort something to do.
        ZQPtrArray<ZQDPrayer> list;
        (void)list.set_manage_deletion(false); // A new array: only a filled one refuses.
        list.add(low.get());
        list.add(high.get());
        QCOMPARE(list.sort(&prayer_compare_score), ZQErrC_ok);
        QCOMPARE(list.get(0), high.get());
        QCOMPARE(list.sort(&prayer_compare_score), ZQErrC_ok); // stable when already ordered
        QCOMPARE(list.get(0), high.get());
        ZQPtrArray<ZQDPrayer> reviews;
        (void)reviews.set_manage_deletion(false); // A new array: only a filled one refuses.
        reviews.add(low.get());
        reviews.add(high.get());
        QCOMPARE(reviews.sort(&prayer_compare_review_score), ZQErrC_ok);
        QCOMPARE(reviews.get(0), high.get());
    }

    // A negative count is a formula on the urgency: its last four digits divide the urgency, and
    // the ten-thousands in front are added as a fixed part.
    void raise_prayer_count_converts_negative_counts_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("urgency");
        QTest::addColumn<bool>("repeats");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero is one") << 0 << 14.0 << false << 1;
        QTest::newRow("urgency by seven") << -7 << 14.0 << false << 2;
        // 10007 splits into 1 and 7, so the count is 1 + 14 / 7 = 3.
        QTest::newRow("thousands plus urgency by seven") << -10007 << 14.0 << false << 3;
        // The last four digits are zero, so there is nothing to divide by and the count falls back
        // to 1, not to the 2 in front.
        QTest::newRow("no last digits") << -20000 << 14.0 << false << 1;
        // 14 / 30 is less than a half, and the result is held at 1 or more.
        QTest::newRow("below one is one") << -30 << 14.0 << false << 1;
        QTest::newRow("repeating leaves it") << -3 << 14.0 << true << 0;
        QTest::newRow("plain count") << 4 << 14.0 << false << 4;
        QTest::newRow("huge urgency") << -1 << 1e300 << false << std::numeric_limits<int>::max();
        QTest::newRow("no urgency") << -1 << std::nan("") << false << 1;
        // The lowest int has no positive counterpart, so it cannot simply be negated. It splits
        // into 214748 and 3648, and 3648 / 3648 adds 1, giving 214749.
        QTest::newRow("lowest count") << std::numeric_limits<int>::min() << 3648.0 << false << 214749;
    }
    void raise_prayer_count_converts_negative_counts()
    {
        QFETCH(int, count);
        QFETCH(double, urgency);
        QFETCH(bool, repeats);
        QFETCH(int, expected);
        std::unique_ptr<ZQDPrayer> p = stored_prayer(urgency);
        if (repeats)
            make_repeating(*p, "T=2@N=1;");
        p->raise_prayer_count(count, false);
        QCOMPARE(p->prayer_count(), expected);
        // Never lowered.
        p->raise_prayer_count(1, false);
        // Asking for 1 leaves a higher count alone but lifts the 0 of the repeating prayer to 1,
        // hence the max.
        QCOMPARE(p->prayer_count(), std::max(expected, 1));
    }

    // A focus period ends at 23:59 of the day reached by adding six hours. From 14:30 that is
    // still 10 March; from 20:00 it is 11 March. The second call must not extend the running
    // period, and only after end_focus() does the later date apply.
    void raise_with_focus_opens_a_focus_period_once()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer();
        p->raise_prayer_count(1, true);
        QVERIFY(p->is_focused());
        QCOMPARE(p->focus(), at(2027, 3, 10, 23, 59));
        m_clock->set(at(2027, 3, 10, 20));
        p->raise_prayer_count(1, true); // "+6Hours" would be tomorrow: a running period stays
        QCOMPARE(p->focus(), at(2027, 3, 10, 23, 59));
        p->end_focus();
        QVERIFY(!p->is_focused());
        p->raise_prayer_count(1, true);
        QCOMPARE(p->focus(), at(2027, 3, 11, 23, 59));
    }

    void manual_selection()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer();
        prayer_set_active_group(7);
        // With a group active, the choice to pray takes that group and a count of 1; the 3 passed
        // in is used only when no group is active, as further down.
        p->set_manual_selection(1, 3, false);
        QCOMPARE(p->manual_selection(), 1);
        QCOMPARE(p->prayer_count(), 1);
        QCOMPARE(p->prayer_group(), 7);
        QCOMPARE(p->status_text(), std::string("Will pray "));

        // Choosing not to pray drops both the group and the count, even though group 7 is still
        // active.
        p->set_manual_selection(2, 3, false);
        QCOMPARE(p->prayer_group(), -1);
        QCOMPARE(p->prayer_count(), 0);
        QCOMPARE(p->status_text(), std::string("Will NOT pray today "));

        prayer_set_active_group(-1);
        p->set_manual_selection(1, 3, false);
        QCOMPARE(p->prayer_count(), 3);
        QCOMPARE(p->prayer_group(), -1);
        // The same choice again only follows a new group.
        prayer_set_active_group(9);
        const std::int64_t stamp = p->last_update();
        // Repeating a choice ignores the new count of 5 and does not stamp the prayer, although
        // its group moves from -1 to 9.
        p->set_manual_selection(1, 5, false);
        QCOMPARE(p->prayer_count(), 3);
        QCOMPARE(p->prayer_group(), 9);
        QCOMPARE(p->last_update(), stamp);
    }

    // The decrement is applied on the first prayer of a day only, while the count drops each time.
    // Urgency goes 5, 4, 4 and the count 2, 1, 0.
    void mark_prayed_moves_the_schedule_once_a_day_and_counts_down()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer(5.0, 1.0);
        p->set_manual_selection(1, 2, false);
        QCOMPARE(p->prayer_count(), 2);
        m_clock->set(at(2027, 3, 10, 9));
        p->mark_prayed(20.0);
        QCOMPARE(p->schedule().urgency(), 4.0);
        QCOMPARE(p->prayer_count(), 1);
        QCOMPARE(p->manual_selection(), 1);
        // One prayer is still open, so More selects it; with no flags, having been prayed today is
        // enough to leave it out.
        QVERIFY(p->is_selected(ZQPrayerPick::More));
        QVERIFY(!p->is_selected(ZQFlags<ZQPrayerPick>()));
        m_clock->set(at(2027, 3, 10, 10));
        p->mark_prayed(20.0);
        QCOMPARE(p->schedule().urgency(), 4.0);
        QCOMPARE(p->prayer_count(), 0);
        // The manual choice lasts until the count reaches 0 and is then cleared, so not even Force
        // and More together select the prayer again.
        QCOMPARE(p->manual_selection(), 0);
        QVERIFY(!p->is_selected(ZQPrayerPick::Force | ZQPrayerPick::More));
        QCOMPARE(p->status_text(), std::string("Already Prayed "));
        // "Already Prayed" holds for the day of the prayer only; the next morning the text changes
        // without any call that alters the prayer.
        m_clock->set(at(2027, 3, 11, 8));
        QCOMPARE(p->status_text(), std::string("Not selected "));
    }

    // Prayed again within the same moment, only the count drops: it is still
    // a change of the stored prayer, stamped so that it is saved.
    void mark_prayed_stamps_a_count_that_drops_alone()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer(5.0, 1.0);
        p->set_manual_selection(1, 3, false);
        QCOMPARE(p->prayer_count(), 3);
        p->mark_prayed(20.0);
        QCOMPARE(p->prayer_count(), 2);
        const std::int64_t stamp = p->last_update();
        // The clock has not been moved since the first call, and the urgency stays at 4. The stamp
        // must therefore rise because of the count alone.
        p->mark_prayed(20.0);
        QCOMPARE(p->prayer_count(), 1);
        QCOMPARE(p->schedule().urgency(), 4.0);
        QVERIFY(p->last_update() > stamp);
    }

    // The new urgency is the old one minus the decrement, so a negative decrement raises it. At a
    // limit the decrement becomes 0, which stops further movement.
    void mark_prayed_keeps_the_urgency_in_range_data()
    {
        QTest::addColumn<double>("urgency");
        QTest::addColumn<double>("decrement");
        QTest::addColumn<double>("maxScore");
        QTest::addColumn<double>("urgencyAfter");
        QTest::addColumn<double>("decrementAfter");
        // 1.5 - 1.0 would be 0.5, so the urgency is held at 1.
        QTest::newRow("floor") << 1.5 << 1.0 << 20.0 << 1.0 << 0.0;
        QTest::newRow("ceiling") << 19.0 << -2.0 << 20.0 << 20.0 << 0.0;
        // A maximum score of 1 sets no upper limit: 19 + 2 = 21 stands and the decrement is kept.
        QTest::newRow("no ceiling") << 19.0 << -2.0 << 1.0 << 21.0 << -2.0;
        QTest::newRow("inside") << 6.0 << 2.0 << 20.0 << 4.0 << 2.0;
    }
    void mark_prayed_keeps_the_urgency_in_range()
    {
        QFETCH(double, urgency);
        QFETCH(double, decrement);
        QFETCH(double, maxScore);
        std::unique_ptr<ZQDPrayer> p = stored_prayer(urgency, decrement);
        p->mark_prayed(maxScore);
        // QTEST compares with the column of that name in the current row, so the two expected
        // values need no QFETCH.
        QTEST(p->schedule().urgency(), "urgencyAfter");
        QTEST(p->schedule().decrement(), "decrementAfter");
    }

    // The choice 2 means not today, but a repeat that has come due outranks it, with or without
    // selection flags.
    void a_due_repeat_is_selected_even_when_not_to_be_prayed()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer();
        make_repeating(*p, "T=2@N=1;");
        m_clock->set(at(2027, 3, 7, 9));
        p->mark_prayed(20.0);
        m_clock->set(at(2027, 3, 10, 14, 30));
        QCOMPARE(p->refresh(nullptr), ZQErrC_ok);
        p->set_manual_selection(2, 1, false);
        QVERIFY(p->is_due(false));
        QVERIFY(p->is_selected(ZQPrayerPick::Force | ZQPrayerPick::More));
        QVERIFY(p->is_selected(ZQFlags<ZQPrayerPick>()));
        // From 7 March 09:00 to the midnight that starts 10 March is 3 days less 9 hours, or 2.625
        // days on top of the urgency.
        QCOMPARE(p->score(), p->schedule().urgency() + 3.0 - 9.0 / 24.0);
    }

    void start_day_keeps_the_choices_of_a_prayer_reviewed_today_data()
    {
        QTest::addColumn<bool>("reviewedToday");
        QTest::newRow("reviewed today") << true;
        QTest::newRow("reviewed yesterday") << false;
    }
    // start_day() drops yesterday's choices unless the prayer was reviewed today, since a review
    // made this morning already belongs to the new day.
    void start_day_keeps_the_choices_of_a_prayer_reviewed_today()
    {
        QFETCH(bool, reviewedToday);
        std::unique_ptr<ZQDPrayer> notToday = stored_prayer();
        std::unique_ptr<ZQDPrayer> grouped = stored_prayer();
        m_clock->set(reviewedToday ? at(2027, 3, 10, 8) : at(2027, 3, 9, 22));
        notToday->mark_reviewed();
        grouped->mark_reviewed();
        notToday->set_manual_selection(2, 1, false);
        prayer_set_active_group(4);
        grouped->set_manual_selection(1, 1, false);
        grouped->set_auto_selected(ZQAutoPick::Selected, 1);
        grouped->set_urgent(true);
        grouped->set_auto_review(true);
        m_clock->set(at(2027, 3, 10, 14, 30));
        notToday->start_day();
        grouped->start_day();
        QCOMPARE(notToday->manual_selection(), reviewedToday ? 2 : 0);
        QCOMPARE(grouped->prayer_group(), reviewedToday ? 4 : -1);
        // The choice to pray survives in both rows, because its count has not been used up; only
        // the group depends on the day of the review.
        QCOMPARE(grouped->manual_selection(), 1);
        QVERIFY(grouped->auto_selected()); // the count is still open
        QVERIFY(!grouped->urgent());
        QVERIFY(!grouped->auto_review());
        QVERIFY(!grouped->needs_review());
        grouped->request_review();
        QVERIFY(grouped->needs_review());
        grouped->mark_reviewed();
        QVERIFY(!grouped->needs_review());
    }

    // The person, contact mark and email ids set before the reset must leave no trace. The flags
    // set after it must not be written either.
    void a_reset_prayer_writes_the_schedule_and_the_entry_only()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer();
        p->set_person(3);
        p->set_contact(true);
        p->set_email_ids({3, 4});
        p->mark_prayed(20.0);
        p->reset(false);
        p->set_auto_selected(ZQAutoPick::Selected, 0);
        p->set_auto_review(true);
        p->set_urgent(true);
        p->set_prayer_count(0);
        const std::string text = record(*p, 15);
        const std::string own = "{ZQDPrayer\n@s\n" + record(p->schedule(), 15);
        // Comparing three characters past the schedule proves that the database part follows at
        // once, with no line of the prayer's own in between.
        QCOMPARE(QString::fromStdString(text.substr(0, own.size() + 3)), QString::fromStdString(own + "!d+"));
        QVERIFY(text.find("!d+I!40\n!d+CT!") != std::string::npos);
        // A record without a schedule block reads the default one.
        std::unique_ptr<ZQDPrayer> other = stored_prayer(8.0, 3.0);
        // The text is read into a prayer that already has urgency 8 and decrement 3, so values
        // left over from before would show.
        QCOMPARE(zq_read_object_text("{ZQDPrayer\n}\n", *other, 15), ZQErrC_ok);
        QVERIFY(other->schedule() == ZQDPrayerSchedule());
        QVERIFY(!other->auto_selected());
    }

    // Equal texts alone would not reveal a member that is never written, so single members are
    // checked as well. Prayed once, the count is 2 - 1 = 1 and the urgency 6 - 1 = 5.
    void round_trip_keeps_the_stored_members()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer(6.0, 1.0);
        p->set_person(3);
        p->set_contact(true);
        p->set_email_ids({3, 4});
        p->request_review();
        p->set_manual_selection(1, 2, true);
        p->mark_prayed(20.0);
        const std::string text = record(*p, 15);
        std::unique_ptr<ZQDPrayer> back = read_record<ZQDPrayer>(text, 15);
        QVERIFY(back);
        QCOMPARE(QString::fromStdString(record(*back, 15)), QString::fromStdString(text));
        QCOMPARE(back->person_id(), 3);
        QCOMPARE(back->prayer_count(), 1);
        QCOMPARE(back->email_ids(), std::vector<int>({3, 4}));
        QCOMPARE(back->focus(), p->focus());
        QCOMPARE(back->schedule().urgency(), 5.0);
    }

    void replace_id_renumbers_every_id()
    {
        std::unique_ptr<ZQDPrayer> p = stored_prayer();
        prayer_set_active_group(12);
        p->set_manual_selection(1, 1, false);
        p->set_person(12);
        p->set_email_ids({12, 5});
        const auto stamp = p->last_update();
        // No member holds 99, so nothing changes and the prayer must not be stamped as modified.
        QCOMPARE(p->replace_id(99, 100), ZQErrC_ok);
        QCOMPARE(p->last_update(), stamp);
        QCOMPARE(p->replace_id(12, 30), ZQErrC_ok);
        QVERIFY(p->last_update() > stamp);
        QCOMPARE(p->person_id(), 30);
        QCOMPARE(p->prayer_group(), 30);
        // Only the matching entry is renumbered; the 5 beside it keeps its value and place.
        QCOMPARE(p->email_ids(), std::vector<int>({30, 5}));
    }

    // In the version 9 form the updates are nested records and the text is called details. Reading
    // keeps the updates aside in embedded_updates(), because making journal entries of them needs
    // a database.
    void an_old_record_keeps_its_updates_for_the_upgrade()
    {
        ZQDJournal update;
        update.set_summary("Got the job");
        std::string updateText = record(update, 9);
        QVERIFY(updateText.compare(0, 1, "{") == 0);
        const std::string text = "{ZQDPrayer\n!summary!Tom\n!details!New work\n@update\n" + updateText +
                                 "!person!6\n!created!" + stored_text(at(2020, 1, 1)) +
                                 "\n!ZQDBObject+I!44\n!ZQDBObject+C!P\n}\n";
        std::unique_ptr<ZQDPrayer> p = read_record<ZQDPrayer>(text, 9);
        QVERIFY(p);
        QCOMPARE(p->summary(), std::string("Tom"));
        QCOMPARE(p->text(), std::string("New work"));
        QCOMPARE(p->person_id(), 6);
        // The old container tag P is read as y, the tag prayers are added under now.
        QCOMPARE(p->container_tag(), std::string("y"));
        // Nothing in the old record was left over as an unknown entry.
        QCOMPARE(p->retained_entries().count(), 0);
        QCOMPARE(p->embedded_updates().count(), 1);
        QCOMPARE(p->embedded_updates().get(0)->summary(), std::string("Got the job"));
        // A copy owns copies of the updates.
        ZQDPrayer copy(*p);
        QCOMPARE(copy.embedded_updates().count(), 1);
        QVERIFY(copy.embedded_updates().get(0) != p->embedded_updates().get(0));
    }
};

// The guiless main runs the tests without a display. The .moc include below it is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPrayer)
#include "tst_prayer.moc"
