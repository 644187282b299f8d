/*
 * Tests the prayer list in three settings: filled by fill_prayer_list into a bare tree widget,
 * embedded in the person view, and opened as a modal dialog with a type and a queue of types to
 * follow. init starts a new database with the types Family and Work and commits them as "Fixture".
 * Dialog tests create prayers through prayer(), commit them under that same name, run a step
 * inside the dialog and then look at the stored prayers. The undo label then tells whether the
 * dialog stored a change: it still reads "Fixture" if it did not.
 */
#include "tests/LibZuvor/qt/ViewerTest.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/param/ZQParam.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibGui/qt/ZQGuideFormQt.h"
#include "LibZuvor/qt/ZQDEntryEditQt.h"
#include "LibZuvor/qt/ZQDEntryViewDlgQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerEditQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerListQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayerSchedule.h"

#include <QHeaderView>
#include <QtTest/QtTest>

#include <functional>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

namespace {

QStringList headers(const QTreeWidget* list)
{
    QStringList h;
    for (int i = 0; i < list->columnCount(); ++i)
        h << list->headerItem()->text(i);
    return h;
}
// The texts of one column, top to bottom.
QStringList column(const QTreeWidget* list, int col)
{
    QStringList t;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        t << list->topLevelItem(i)->text(col);
    return t;
}
// Compares the two icons by their rendered 16 by 16 pixels, since a QIcon does not tell which file
// it came from. A null icon is refused first: two null images compare equal, so a path that loads
// nothing would otherwise match a missing icon.
bool shows(const QIcon& icon, const char* path)
{
    if (icon.isNull())
        return false;
    return icon.pixmap(16, 16).toImage() == QIcon(path).pixmap(16, 16).toImage();
}
// Works on the dialog and on the person view alike, as both name their tree "prayerList"; the
// result is null if there is no such child.
ZQTreeWidgetQt* prayer_list(QWidget* d)
{
    return d->findChild<ZQTreeWidgetQt*>("prayerList");
}

} // namespace

class TestDPrayerList : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    ViewerZuvor m_zuvor;
    EditorClosings m_closings;
    // Both types belong to the database that init has just started, so they are set anew for each
    // test and must not be kept across tests.
    ZQDPrayerType* m_family = nullptr;
    ZQDPrayerType* m_work = nullptr;

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    ZQPrayerMgr& prayers() const { return m_zuvor.prayers(); }
    // add takes the days first, so a negative count goes back from the fixed test time.
    static ZQDate days_ago(int days)
    {
        ZQDate d = screen_test_now();
        d.add(-days, 0, 0);
        return d;
    }
    // Made two days ago (its score two plus its urgency), left to the daily
    // choice and not reviewed since.
    ZQDPrayer* prayer(const std::string& title, double urgency, ZQDPrayerType* type = nullptr)
    {
        ZQDPrayer* p = nullptr;
        // The clock is moved back just for the creation and reset before the status is looked at,
        // so a failed creation does not leave the rest of the test running two days early. The
        // callers check the returned pointer for null.
        m_home.clock->set(days_ago(2));
        const int status = prayers().new_prayer(p, (type ? type : m_family)->id());
        m_home.reset_clock();
        if (error_is_failure(status))
            return nullptr;
        p->set_summary(title);
        p->set_manual_selection(ZQDPrayer::Automatic, 0, false);
        p->set_prayer_count(0);
        p->schedule_for_edit().set_urgency(urgency);
        return p;
    }
    // Turns a string of column letters into flags. Case matters: t is the tick and T the type. The
    // order of the letters does not: "tBSRPT" and a shuffled string give the same flags. The
    // summary column has no letter and is always there as the last one, so "S" alone gives Score
    // at 0 and the summary at 1. A person or type of -1 means no filter.
    [[nodiscard]] int fill(ZQTreeWidgetQt& list, int person, int type, const QString& columns, bool prefix = false)
    {
        return ZQDPrayerListQt::fill_prayer_list(&list, db(), person, type,
                                                 zq_flag_if(columns.contains('t'), ZQPrayerColumns::Tick) |
                                                     zq_flag_if(prefix, ZQPrayerColumns::PersonPrefix) |
                                                     zq_flag_if(columns.contains('T'), ZQPrayerColumns::Type) |
                                                     zq_flag_if(columns.contains('R'), ZQPrayerColumns::Rev) |
                                                     zq_flag_if(columns.contains('P'), ZQPrayerColumns::Pray) |
                                                     zq_flag_if(columns.contains('S'), ZQPrayerColumns::Score) |
                                                     zq_flag_if(columns.contains('B'), ZQPrayerColumns::Base));
    }
    // The name given here is what undo_label returns until something else is stored, and the tests
    // below rely on that.
    bool commit() { return db()->write_session("Fixture") == ZQErrC_ok; }
    // Opens the list of the type and runs the step on it.
    [[nodiscard]] int open(int type, const std::vector<int>& queue, std::function<void(ZQDPrayerListQt*)> step)
    {
        // Must come before open_dialog, which does not return until the step has closed the list.
        when_modal<ZQDPrayerListQt>(step);
        return ZQDPrayerListQt::open_dialog(db(), type, queue, nullptr);
    }
    // The summary is the last column whichever others are shown, so it is found from the column
    // count. The texts are copied out because the callers compare them after the dialog has
    // closed.
    void rows_of(ZQDPrayerListQt* d, QStringList& out)
    {
        out = column(prayer_list(d), prayer_list(d)->columnCount() - 1);
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dprayerlistqt")); }
    void init()
    {
        QVERIFY(m_zuvor.start(m_home));
        m_closings.results.clear();
        m_family = m_zuvor.add_type("Family");
        m_work = m_zuvor.add_type("Work");
        // Committing the types here means even a test that commits nothing more starts with
        // "Fixture" as its undo label.
        QVERIFY(m_family && m_work && commit());
    }
    void cleanup() { QVERIFY(m_zuvor.end()); }

    // The asked columns in their order, the type's name over the summaries;
    // a filter that matches nothing gives the headers and no row.
    void headers_and_filters_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("every column, any type")
            << "tBSRPT"
            << "any" << QStringList({"", "Base", "Score", "Rev", "Pray", "Type", "Prayers"})
            << QStringList({"Healing", "Job", "School"});
        // The expected rows need no particular order, because the test sorts both sides before
        // comparing them.
        QTest::newRow("the person view's")
            << "tPT"
            << "Ann" << QStringList({"", "Pray", "Type", "Prayers"}) << QStringList({"Job", "Healing"});
        // With a type filter the last header reads "Family" in place of "Prayers", and Job is left
        // out because it is of type Work.
        QTest::newRow("one type") << "S"
                                  << "Family" << QStringList({"Score", "Family"}) << QStringList({"Healing", "School"});
        QTest::newRow("nothing matches") << "tRP"
                                         << "nobody" << QStringList({"", "Rev", "Pray", "Prayers"}) << QStringList();
    }
    void headers_and_filters()
    {
        QFETCH(QString, columns);
        QFETCH(QString, filter);
        QFETCH(QStringList, header);
        QFETCH(QStringList, rows);
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        ZQDPerson* bob = m_zuvor.add_person("Bob Jones");
        ZQDPerson* nobody = m_zuvor.add_person("No Body");
        ZQDPrayer* healing = prayer("Healing", 9);
        ZQDPrayer* job = prayer("Job", 5, m_work);
        ZQDPrayer* school = prayer("School", 1);
        QVERIFY(ann && bob && nobody && healing && job && school);
        healing->set_person(ann->id());
        job->set_person(ann->id());
        school->set_person(bob->id());
        // Filters other than "Ann" and "nobody" leave the person at -1. "nobody" is a real person
        // without prayers, so the empty result comes from a valid id and not from an unknown one.
        const int person = filter == "Ann" ? ann->id() : filter == "nobody" ? nobody->id() : -1;
        const int type = filter == "Family" ? m_family->id() : -1;
        ZQTreeWidgetQt list;
        QCOMPARE(fill(list, person, type, columns), ZQErrC_ok);
        QCOMPARE(headers(&list), header);
        // Also checked for the row that matches nothing: an empty list still has to show its
        // header.
        QVERIFY(!list.header()->isHidden());
        // The order is another test's; here the rows.
        QStringList shown = column(&list, list.columnCount() - 1);
        shown.sort();
        rows.sort();
        QCOMPARE(shown, rows);
    }

    // With the prefix the person's name and a colon stand before the summary. A prayer without a
    // person keeps the separator, hence ": Alone". Column 1 is the summary, as Score takes column
    // 0, and Healing with urgency 9 comes above Alone with 5.
    void person_prefix()
    {
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        ZQDPrayer* healing = prayer("Healing", 9);
        ZQDPrayer* alone = prayer("Alone", 5);
        QVERIFY(ann && healing && alone);
        healing->set_person(ann->id());
        ZQTreeWidgetQt list;
        QCOMPARE(fill(list, -1, -1, "S", true), ZQErrC_ok);
        QCOMPARE(column(&list, 1), QStringList({"Ann Smith: Healing", ": Alone"}));
    }

    // With Rev shown the due prayers come first, then those reviewed today,
    // each by score; without it by Score, else by Type.
    void attention_first_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QStringList>("order");
        // With two added to each urgency the scores are Top 92, Due high 62, Reviewed 42, Low 5
        // and Due low 3. By score alone that is the order of the second row. With Rev shown, Due
        // low climbs to second place in spite of its 3, and Top falls behind Reviewed because it
        // is neither due nor reviewed.
        QTest::newRow("Rev") << "tRSP" << QStringList({"Due high", "Due low", "Reviewed", "Top", "Low"});
        QTest::newRow("Score") << "S" << QStringList({"Top", "Due high", "Reviewed", "Low", "Due low"});
        QTest::newRow("Type") << "T" << QStringList({"Work", "Family"});
    }
    void attention_first()
    {
        QFETCH(QString, columns);
        QFETCH(QStringList, order);
        // Here each prayer is titled after its type. Work comes before Family although its urgency
        // is 1 against 50, so the order is by type name, descending, and the score plays no part.
        if (columns == "T") {
            QVERIFY(prayer("Family", 50));
            QVERIFY(prayer("Work", 1, m_work));
            ZQTreeWidgetQt list;
            QCOMPARE(fill(list, -1, -1, columns), ZQErrC_ok);
            QCOMPARE(column(&list, 1), order);
            return;
        }
        ZQDPrayer* top = prayer("Top", 90);
        ZQDPrayer* low = prayer("Low", 3);
        ZQDPrayer* dueLow = prayer("Due low", 1);
        ZQDPrayer* dueHigh = prayer("Due high", 60);
        ZQDPrayer* reviewed = prayer("Reviewed", 40);
        QVERIFY(top && low && dueLow && dueHigh && reviewed);
        // Two prayers are made due and one is marked as reviewed today; Top and Low are left alone
        // and form the third group.
        dueLow->request_review();
        dueHigh->request_review();
        reviewed->mark_reviewed();
        // A list that sorts as the user clicks starts in the same order.
        for (bool sorting : {false, true}) {
            // A new widget for each pass, with sorting switched before the fill, so the second
            // pass shows that inserting rows into a sorting widget does not change the outcome.
            ZQTreeWidgetQt list;
            list.setSortingEnabled(sorting);
            QCOMPARE(fill(list, -1, -1, columns), ZQErrC_ok);
            QCOMPARE(column(&list, list.columnCount() - 1), order);
        }
    }

    // The Pray column: its icon by the first that holds of chosen, not
    // today, focused, prayed; its text is the hidden sort key.
    void pray_icon_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("icon");
        // Each row but the last sets one or more states and expects the icon of the one that ranks
        // first: chosen beats focused here, and in the next row "not today" beats prayed and gives
        // N and not A.
        QTest::newRow("chosen and focused") << "chosen focused"
                                            << "Y"
                                            << ":/ZQZuvorImages/images/32/Pray.png";
        QTest::newRow("not today, repeat not due, prayed") << "not repeat prayed"
                                                           << "N"
                                                           << ":/ZQZuvorImages/images/32/DonePray.png";
        QTest::newRow("focused only") << "focused"
                                      << "F"
                                      << ":/LibGui/images/32/Bookmark.png";
        QTest::newRow("prayed today only") << "prayed"
                                           << "A"
                                           << ":/ZQZuvorImages/images/32/PrayDone.png";
        QTest::newRow("none") << ""
                              << ""
                              << "";
    }
    void pray_icon()
    {
        QFETCH(QString, state);
        QFETCH(QString, key);
        QFETCH(QString, icon);
        ZQDPrayer* p = prayer("Healing", 5);
        QVERIFY(p);
        ZQDate later = screen_test_now();
        later.add(3, 0, 0);
        // The states are found as substrings, so no state word may contain another; "not", for
        // one, occurs in none of the others.
        if (state.contains("repeat")) {
            ZQDPrayerSchedule& s = p->schedule_for_edit();
            s.repeat().set_type(ZQDateRepeat::Days);
            s.repeat().set_interval(7);
            // Type and interval are set before the next date is computed from them. Seven days
            // from the test time lies in the future, and the check after it makes sure that the
            // repeat really is not due.
            s.compute_next_repeat(screen_test_now());
            QVERIFY(s.next_repeat() > screen_test_now());
        }
        if (state.contains("prayed"))
            p->mark_prayed(20.0);
        if (state.contains("chosen"))
            prayers().set_pray_today(ZQDPrayer::PrayToday, *p);
        if (state.contains("not"))
            prayers().set_pray_today(ZQDPrayer::DontPrayToday, *p);
        if (state.contains("focused"))
            p->set_focus(later, false);
        ZQTreeWidgetQt list;
        QCOMPARE(fill(list, -1, -1, "P"), ZQErrC_ok);
        // The fixture holds a single prayer, so row 0 is the one under test. "P" alone puts the
        // Pray column at 0.
        QTreeWidgetItem* row = list.topLevelItem(0);
        QVERIFY(row);
        QCOMPARE(row->text(0), key);
        // The key is there for sorting, which goes by the cell's text; a fully transparent colour
        // keeps it from being seen beside the icon.
        QCOMPARE(row->foreground(0).color().alpha(), 0);
        // A state without an icon must leave the cell's icon null, which is why this case does not
        // go through shows.
        if (icon.isEmpty())
            QVERIFY(row->icon(0).isNull());
        else
            QVERIFY2(shows(row->icon(0), icon.toLatin1().constData()), qPrintable(icon));
    }

    // A repeating schedule shows the clock in Base and Score and no number;
    // an urgent prayer's Score is yellow; the Rev icons.
    void status_cells()
    {
        ZQDPrayer* repeating = prayer("Repeating", 5);
        ZQDPrayer* urgent = prayer("Urgent", 7);
        QVERIFY(repeating && urgent);
        // Setting the repeat type is enough for the clock to show in place of the numbers; no
        // interval and no next date are given.
        repeating->schedule_for_edit().repeat().set_type(ZQDateRepeat::Days);
        urgent->set_urgent(true);
        urgent->request_review();
        repeating->mark_reviewed();
        ZQTreeWidgetQt list;
        QCOMPARE(fill(list, -1, -1, "BSR"), ZQErrC_ok);
        // Base, Score and Rev take columns 0 to 2, so the summaries are in 3. value(0) gives null
        // for an empty result, where indexing would go out of range, and the next check catches
        // it.
        QTreeWidgetItem* r = list.findItems("Repeating", Qt::MatchExactly, 3).value(0);
        QTreeWidgetItem* u = list.findItems("Urgent", Qt::MatchExactly, 3).value(0);
        QVERIFY(r && u);
        for (int col : {0, 1}) {
            QVERIFY(r->text(col).isEmpty());
            QVERIFY(shows(r->icon(col), ":/LibGui/images/32/Clock.png"));
        }
        // The number is padded to five characters, so sorting the text gives the numeric order: "
        // 9" comes before "   62", while unpadded "9" would come after "62".
        QCOMPARE(u->text(0), QString("    7"));
        QCOMPARE(u->text(1), QString::asprintf("%5.0f", urgent->score()));
        // The yellow belongs to the urgent prayer alone; the other row must have no brush at all.
        QCOMPARE(u->background(1).color(), QColor(255, 255, 0, 255));
        QVERIFY(r->background(1).style() == Qt::NoBrush);
        // The Rev key is a letter and the score, zero-padded to nine characters: a score of 9
        // gives R009.00000 and 62 gives R062.00000. In a descending text sort R stands above D,
        // which puts due prayers before reviewed ones and orders the due ones by score.
        QCOMPARE(u->text(2), QString::asprintf("R%09.5f", urgent->score()));
        QVERIFY(shows(u->icon(2), ":/ZQZuvorImages/images/32/Review.png"));
        QVERIFY(r->text(2).startsWith("D"));
        QVERIFY(shows(r->icon(2), ":/ZQZuvorImages/images/32/ReviewDone.png"));
    }

    // The person view lists its person's prayers of every type, sorted on Type.
    void person_view_lists_its_prayers()
    {
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        ZQDPerson* bob = m_zuvor.add_person("Bob Jones");
        ZQDPrayer* healing = prayer("Healing", 9);
        ZQDPrayer* job = prayer("Job", 5, m_work);
        ZQDPrayer* other = prayer("Bob's", 5);
        QVERIFY(ann && bob && healing && job && other);
        healing->set_person(ann->id());
        job->set_person(ann->id());
        other->set_person(bob->id());
        QVERIFY(commit());
        // The list is taken from the view that the viewer builds for Ann, so this covers the
        // columns and the sorting which that view asks for, not those of a direct fill.
        ShownViewer v;
        QCOMPARE(v.viewer->set_entries(db(), viewer_ids({ann}), 0, false), ZQErrC_ok);
        ZQTreeWidgetQt* list = prayer_list(v.view());
        QVERIFY(list);
        QCOMPARE(headers(list), QStringList({"", "Pray", "Type", "Prayers"}));
        // Job is of type Work and Healing of type Family, so the descending sort on column 2 puts
        // Job first. Bob's prayer must not appear.
        QCOMPARE(column(list, 3), QStringList({"Job", "Healing"}));
        QCOMPARE(list->sortColumn(), 2);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // Three ticked: one question, three "Delete Prayer" transactions; No
    // deletes nothing; both end in single selection.
    void delete_ticked_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "Yes";
        QTest::newRow("no") << "No";
    }
    void delete_ticked()
    {
        QFETCH(QString, answer);
        std::vector<int> ids;
        // Four prayers are made and the first three get ticked. D stays unticked to show that the
        // deletion goes by the ticks and not by the whole list.
        for (const char* t : {"A", "B", "C", "D"}) {
            ZQDPrayer* p = prayer(t, 5);
            QVERIFY(p);
            ids.push_back(p->id());
        }
        QVERIFY(commit());
        QuestionSeen seen;
        int mode = -1;
        QCOMPARE(open(m_family->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          // Multiple selection is switched on first, because the ids go into
                          // m_ticked, the set that the delete button uses in that mode; the
                          // single-selection tests fill m_selected instead.
                          QTest::mouseClick(bar_button(d, "Select multiple"), Qt::LeftButton);
                          for (int i = 0; i < 3; ++i)
                              prayer_list(d)->m_ticked.add_id(ids[static_cast<size_t>(i)]);
                          // The answer has to be arranged before the click, since the question
                          // appears while the step is still running.
                          answer_question(seen, answer);
                          QTest::mouseClick(bar_button(d, "Delete the selected"), Qt::LeftButton);
                          // Waits for the question and also for the return to mode 0, single
                          // selection, which follows the answer. The flag alone could be set while
                          // the list is still at work.
                          QVERIFY(wait_for([&] { return seen.asked && prayer_list(d)->mode() == 0; }));
                          mode = prayer_list(d)->mode();
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QCOMPARE(seen.title, QString("Delete Prayer"));
        QCOMPARE(seen.text, QString("Are you sure you want to delete 3 prayers?"));
        QCOMPARE(mode, 0);
        const bool yes = answer == "Yes";
        int live = 0;
        for (int id : ids) {
            // A deleted prayer may be gone from the manager or still be there with state 'D'; both
            // count as not live. Yes leaves one, No leaves four.
            const ZQDPrayer* p = prayers().find_prayer(id);
            live += p && p->state() != 'D' ? 1 : 0;
        }
        QCOMPARE(live, yes ? 1 : 4);
        if (!yes)
            return;
        // Three undos, each under the name "Delete Prayer", lead back to "Fixture". A single
        // transaction for the three would reach "Fixture" after the first undo and fail on the
        // second pass.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(db()->undo_label(), std::string("Delete Prayer"));
            QCOMPARE(db()->undo(), ZQErrC_ok);
        }
        QCOMPARE(db()->undo_label(), std::string("Fixture"));
    }

    // In single selection the question quotes the summary in place of a count. The prayer is
    // chosen through m_selected, without switching the mode.
    void delete_one_asks_with_its_summary()
    {
        ZQDPrayer* p = prayer("Healing for Tom", 5);
        QVERIFY(p && commit());
        const int id = p->id();
        QuestionSeen seen;
        QCOMPARE(open(m_family->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          ZQTreeWidgetQt* list = prayer_list(d);
                          list->m_selected.add_id(id, -1, -1);
                          answer_question(seen, "Yes");
                          QTest::mouseClick(bar_button(d, "Delete the selected"), Qt::LeftButton);
                          // The row disappears some time after the answer. Closing the list is
                          // held back until it has, so the empty list is part of what is tested.
                          QVERIFY(wait_for([&] { return list->topLevelItemCount() == 0; }));
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QCOMPARE(seen.text, QString("Are you sure you want to delete \"Healing for Tom\"?"));
        QCOMPARE(db()->undo_label(), std::string("Delete Prayer"));
        // Accepts either form of deletion: no longer found, or found with state 'D'.
        QVERIFY(!prayers().find_prayer(id) || prayers().find_prayer(id)->state() == 'D');
    }

    // Nothing due and nothing queued: the list closes with success; with a
    // queue the next type comes, stamped as reviewed after a marked review;
    // with prayers due the viewer reviews them.
    // No keeps the prayer and its row.
    void delete_one_no_keeps_it()
    {
        ZQDPrayer* p = prayer("Healing for Tom", 5);
        QVERIFY(p && commit());
        const int id = p->id();
        QuestionSeen seen;
        QStringList shown;
        QCOMPARE(open(m_family->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          prayer_list(d)->m_selected.add_id(id, -1, -1);
                          answer_question(seen, "No");
                          QTest::mouseClick(bar_button(d, "Delete the selected"), Qt::LeftButton);
                          // asked can be true while the question is still open. The rows are read,
                          // and the close button clicked, once the list is the active modal window
                          // again.
                          QVERIFY(wait_for([&seen, d] { return seen.asked && QApplication::activeModalWidget() == d; }));
                          rows_of(d, shown);
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QCOMPARE(shown, QStringList{": Healing for Tom"});
        QVERIFY(prayers().find_prayer(id) && prayers().find_prayer(id)->state() != 'D');
        // The label is still the fixture's, so the refused deletion has stored nothing, not even
        // an empty change.
        QCOMPARE(db()->undo_label(), std::string("Fixture"));
    }

    // Opens the list twice. The first time no prayer is due and the queue is empty, so the review
    // button itself closes the dialog and the step clicks no close button. The second time two
    // prayers are marked and Work is queued, so the button leads through the viewer and on to
    // Work.
    void review_type_after_type()
    {
        ZQDPrayer* a = prayer("A", 5);
        ZQDPrayer* b = prayer("B", 9);
        ZQDPrayer* job = prayer("Job", 5, m_work);
        QVERIFY(a && b && job && commit());
        int closed = -1;
        // Ties the connection's life to this test: closed is captured by reference, and context,
        // declared after it, is destroyed first and takes the connection along.
        QObject context;
        // Nothing due, nothing queued.
        QCOMPARE(open(m_family->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          connect(d, &ZQDialogQt::finished_closing, &context, [&closed](int r) { closed = r; });
                          QTest::mouseClick(bar_button(d, "Review the prayers"), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QCOMPARE(closed, int(ZQErrC_ok));
        // Marked for review: the viewer walks the due ones, then the queue's type.
        QStringList reviewed;
        bool endMarker = false;
        int typeAfter = -1;
        QStringList rowsAfter;
        QCOMPARE(open(m_family->id(), {m_work->id()},
                      [&](ZQDPrayerListQt* d) {
                          QTest::mouseClick(bar_button(d, "Select multiple"), Qt::LeftButton);
                          prayer_list(d)->m_ticked.add_id(a->id(), -1, -1);
                          prayer_list(d)->m_ticked.add_id(b->id(), -1, -1);
                          QTest::mouseClick(bar_button(d, "Review the ticked"), Qt::LeftButton);
                          // Marking must have set this flag before the review starts, as the stamp
                          // on the next type checked at the end depends on it.
                          QVERIFY(d->review_marked());
                          // Registered from inside the list's own step, because the viewer opens
                          // as a second modal window on top of the list. It must come before the
                          // click that opens it.
                          when_modal<ZQDEntryViewDlgQt>([&](ZQDEntryViewDlgQt* viewer) {
                              for (const ZQId& id : viewer->viewer()->entry_list())
                                  reviewed << QString::fromStdString(prayers().find_prayer(id.m_id)->summary());
                              endMarker = viewer->viewer()->end_marker_seen();
                              viewer->close();
                          });
                          QTest::mouseClick(bar_button(d, "Review the prayers"), Qt::LeftButton);
                          // Until the viewer has left the screen the list may still be on the old
                          // type, so type and rows are read after that.
                          QVERIFY(wait_for(
                              [] { return !qobject_cast<ZQDEntryViewDlgQt*>(QApplication::activeModalWidget()); }));
                          typeAfter = d->type_id();
                          rows_of(d, rowsAfter);
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        // B comes before A because its urgency is 9 against 5; the viewer takes the due prayers in
        // the list's order, not in the order in which they were ticked.
        QCOMPARE(reviewed, QStringList({"B", "A"}));
        QVERIFY(endMarker);
        QCOMPARE(typeAfter, m_work->id());
        QCOMPARE(rowsAfter, QStringList({": Job"}));
        // The stamp is on Work, the type that was moved to, and it is the change on top of the
        // undo stack.
        QVERIFY(m_work->last_review() == screen_test_now());
        QCOMPARE(db()->undo_label(), std::string("Review Type"));
    }

    // The ticked prayers are chosen for today (and asked for review) in one
    // stored change under its name; the unticked one is left; the list goes
    // back to single selection.
    void mark_the_ticked_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("review");
        QTest::addColumn<QString>("operation");
        QTest::newRow("pray") << "Pray for the ticked" << false << "Pray Today";
        QTest::newRow("review") << "Review the ticked" << true << "Review Prayers";
    }
    void mark_the_ticked()
    {
        QFETCH(QString, button);
        QFETCH(bool, review);
        QFETCH(QString, operation);
        ZQDPrayer* a = prayer("A", 5);
        ZQDPrayer* b = prayer("B", 7);
        ZQDPrayer* c = prayer("C", 9);
        QVERIFY(a && b && c && commit());
        // The three prayers are marked as reviewed and committed, so needs_review is false at the
        // start. With the "Pray" button it must remain false; with the "Review" button it turns
        // true for the ticked ones.
        a->mark_reviewed();
        b->mark_reviewed();
        c->mark_reviewed();
        QVERIFY(commit());
        int mode = -1;
        QCOMPARE(open(m_family->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          QTest::mouseClick(bar_button(d, "Select multiple"), Qt::LeftButton);
                          prayer_list(d)->m_ticked.add_id(a->id(), -1, -1);
                          prayer_list(d)->m_ticked.add_id(b->id(), -1, -1);
                          QTest::mouseClick(bar_button(d, button), Qt::LeftButton);
                          // Read straight after the click, without waiting, so the return to
                          // single selection has to happen within the click itself.
                          mode = prayer_list(d)->mode();
                          QCOMPARE(d->review_marked(), review);
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QCOMPARE(mode, 0);
        // By id: an undo puts back new objects.
        const int ids[] = {a->id(), b->id(), c->id()};
        // Looks the prayer up again at each use, so a pointer from before the undo is never
        // followed.
        auto find = [this](int id) { return prayers().find_prayer(id); };
        for (int id : {ids[0], ids[1]}) {
            QCOMPARE(find(id)->manual_selection(), int(ZQDPrayer::PrayToday));
            QCOMPARE(find(id)->needs_review(), review);
        }
        // C was not ticked and must keep both its automatic choice and its reviewed state.
        QCOMPARE(find(ids[2])->manual_selection(), int(ZQDPrayer::Automatic));
        QVERIFY(!find(ids[2])->needs_review());
        QCOMPARE(QString::fromStdString(db()->undo_label()), operation);
        // One change: one undo takes both back.
        QCOMPARE(db()->undo(), ZQErrC_ok);
        for (int id : {ids[0], ids[1]}) {
            QVERIFY(find(id));
            QCOMPARE(find(id)->manual_selection(), int(ZQDPrayer::Automatic));
            QVERIFY(!find(id)->needs_review());
        }
    }

    // A click on a row opens the viewer on that prayer, able to walk the
    // list in its order.
    // Add opens the editor on a new prayer of the list's type; saved, it is
    // listed at once; cancelled, nothing is left of it.
    void add_a_prayer_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void add_a_prayer()
    {
        QFETCH(bool, save);
        // Stores the editor's guide page as closed before the editor is opened, so the setting
        // does not depend on what an earlier test left behind.
        QCOMPARE(ZQParam::instance()->set_system(ZQGuideFormQt::settings_key(ZQDPrayerEditQt::GuidePage),
                                                 ZQGuideFormQt::ClosedValue),
                 ZQErrC_ok);
        // This prayer is of type Family, so the list opened on Work starts empty and must not show
        // it afterwards either.
        QVERIFY(prayer("Healing for Tom", 5) && commit());
        QStringList shown;
        // Neither a type id nor the -1 that stands for any type, so a prayer that was never found
        // cannot look like a match.
        int editedType = -2;
        QCOMPARE(open(m_work->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          // The editor's step must be waiting before the click on Add. It types
                          // the summary in both cases, so the cancelled row shows that typed text
                          // is dropped as well.
                          when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* e) {
                              retype(field(e->prayer_page(), "summaryField"), "New job for Ann");
                              save ? ok(e) : cancel(e);
                          });
                          QTest::mouseClick(bar_button(d, "Add a prayer of this type."), Qt::LeftButton);
                          // The list is read once it is the active modal window again, that is,
                          // after the editor has closed.
                          QVERIFY(wait_for([d] { return QApplication::activeModalWidget() == d; }));
                          rows_of(d, shown);
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        // The dialog's rows carry the (here empty) person before the summary.
        QCOMPARE(shown, save ? QStringList{": New job for Ann"} : QStringList());
        int live = 0;
        // Goes through the prayers of the whole database and not through the list, so a leftover
        // of another type or one that is not displayed would be found too. Null entries and those
        // with state 'D' are passed over.
        for (int i = 0; i < prayers().prayer_count(); ++i) {
            const ZQDPrayer* p = prayers().prayer_at(i);
            if (!p || p->state() == 'D' || p->summary() != "New job for Ann")
                continue;
            ++live;
            editedType = p->type_id();
        }
        QCOMPARE(live, save ? 1 : 0);
        if (save)
            QCOMPARE(editedType, m_work->id());
        // Cancelling does not bring the "Fixture" label back: the creation that was taken back has
        // an entry of its own on top.
        QCOMPARE(db()->undo_label(), std::string(save ? "Edit Prayer" : "Cancel object creation"));
    }

    // Edit opens the editor on the selected prayer; the list shows what was saved.
    void edit_the_selected_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void edit_the_selected()
    {
        QFETCH(bool, save);
        QCOMPARE(ZQParam::instance()->set_system(ZQGuideFormQt::settings_key(ZQDPrayerEditQt::GuidePage),
                                                 ZQGuideFormQt::ClosedValue),
                 ZQErrC_ok);
        ZQDPrayer* p = prayer("Healing for Tom", 5);
        // Rain, with the lower urgency of 3, is the unselected neighbour: it must stay unchanged
        // and in second place.
        QVERIFY(p && prayer("Rain", 3) && commit());
        const int id = p->id();
        QString before;
        QStringList shown;
        QCOMPARE(open(m_family->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          prayer_list(d)->m_selected.add_id(id, -1, -1);
                          when_modal<ZQDEntryEditQt>([&](ZQDEntryEditQt* e) {
                              // Read before the text is replaced, to show that the editor opened
                              // on the selected prayer and not on an empty one.
                              before = field(e->prayer_page(), "summaryField")->text();
                              retype(field(e->prayer_page(), "summaryField"), "Healing for Tom and Sue");
                              save ? ok(e) : cancel(e);
                          });
                          QTest::mouseClick(bar_button(d, "Edit the selected prayer."), Qt::LeftButton);
                          QVERIFY(wait_for([d] { return QApplication::activeModalWidget() == d; }));
                          rows_of(d, shown);
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QCOMPARE(before, QString("Healing for Tom"));
        const QString now = save ? "Healing for Tom and Sue" : "Healing for Tom";
        // The extra parentheses are needed because the preprocessor would take the comma inside
        // the braces as a separator of macro arguments.
        QCOMPARE(shown, (QStringList{": " + now, ": Rain"}));
        QCOMPARE(QString::fromStdString(prayers().find_prayer(id)->summary()), now);
        // A cancelled edit leaves "Fixture" on top, unlike a cancelled Add, which leaves a label
        // of its own.
        QCOMPARE(db()->undo_label(), std::string(save ? "Edit Prayer" : "Fixture"));
    }

    // By score the rows are B, A, C, from the urgencies 9, 5 and 1. The click goes to row 1,
    // counted from 0, so the viewer must open at position 1, on A, and still hold the three
    // prayers in that order.
    void a_row_opens_the_viewer()
    {
        QVERIFY(prayer("A", 5) && prayer("B", 9) && prayer("C", 1) && commit());
        QStringList walked;
        int position = -1;
        QStringList rows;
        QCOMPARE(open(m_family->id(), {},
                      [&](ZQDPrayerListQt* d) {
                          rows_of(d, rows);
                          when_modal<ZQDEntryViewDlgQt>([&](ZQDEntryViewDlgQt* viewer) {
                              // The ": " is put in front to match the dialog's rows, which carry
                              // the empty person before the summary.
                              for (const ZQId& id : viewer->viewer()->entry_list())
                                  walked << ": " + QString::fromStdString(prayers().find_prayer(id.m_id)->summary());
                              position = viewer->viewer()->position();
                              viewer->close();
                          });
                          click_row(prayer_list(d), 1);
                          // The close button belongs to the list beneath, so the click waits until
                          // the viewer is no longer the active modal window.
                          QVERIFY(wait_for(
                              [] { return !qobject_cast<ZQDEntryViewDlgQt*>(QApplication::activeModalWidget()); }));
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QCOMPARE(walked, rows);
        QCOMPARE(walked.size(), 3);
        QCOMPARE(position, 1);
    }

    void picture()
    {
        ZQDPerson* ann = m_zuvor.add_person("Ann Smith");
        const char* titles[] = {"Healing after the operation", "New job", "Exams", "The move", "Church roof"};
        for (int i = 0; i < 5; ++i) {
            // The urgencies run 3, 7, 11, 15, 19. The second prayer is of type Work, and the null
            // passed for the others falls back to Family.
            ZQDPrayer* p = prayer(titles[i], 3 + 4 * i, i == 1 ? m_work : nullptr);
            QVERIFY(p);
            p->set_person(ann->id());
            // The first four prayers get different states, so one picture shows a due and urgent
            // row, one chosen for today, one reviewed and one repeating; the fifth stays plain.
            if (i == 0) {
                p->request_review();
                p->set_urgent(true);
            }
            if (i == 1)
                prayers().set_pray_today(ZQDPrayer::PrayToday, *p);
            if (i == 2) {
                p->set_contact(true);
                p->mark_reviewed();
            }
            if (i == 3)
                p->schedule_for_edit().repeat().set_type(ZQDateRepeat::Days);
        }
        QVERIFY(commit());
        bool saved = false;
        // -1 opens the list without a type filter, so the Work prayer is among the five rows that
        // the step waits for before it saves the picture.
        QCOMPARE(open(-1, {},
                      [&saved](ZQDPrayerListQt* d) {
                          QVERIFY(wait_for([d] { return prayer_list(d)->topLevelItemCount() == 5; }));
                          saved = zq_save_screen(d, screen_name("prayer-list"));
                          QTest::mouseClick(bar_button(d, "Close this list."), Qt::LeftButton);
                      }),
                 ZQErrC_ok);
        QVERIFY(saved);
    }
    // Refers to the picture slot by its name as a string; the two have to be renamed together.
    void picture_at_125() { QCOMPARE(run_at_scale_125("picture"), 0); }
};

// The test class is declared in this source file, so its moc output is included below.
QTEST_MAIN(TestDPrayerList)
#include "tst_dprayerlistqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
