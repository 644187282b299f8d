/*
 * Drives the page of one prayer group with mouse clicks and checks what the user sees against what
 * the database holds. Before a test, init() opens a fresh zuvor, fills it with a fixed set of
 * prayers, commits them and shows a new window; open() then puts the group's page on its stack.
 * The tests click list cells or bar buttons and compare the rows, the prayers and the journal
 * entries made since set-up. Page and fixture share one global, the active group, which is -1
 * while no page is open. cleanup() takes the window down before it closes the database.
 */
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQSelectListQt.h"
#include "LibZuvor/qt/prayer/ZQDGroupPrayerQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerPrayQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include <QPointer>
#include <QtTest/QtTest>

#include <map>
#include <memory>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

namespace {

ZQSelectListQt* prayer_list(QWidget* d)
{
    return d->findChild<ZQSelectListQt*>("prayerList");
}

// The rows as shown, a ticked one after "+ ".
QStringList rows(ZQTreeWidgetQt* list)
{
    QStringList out;
    // The ids run parallel to the top-level items, so index i names the same row in both. Column 0
    // holds the tick and column 1 the text.
    const ZQIdList ids = list->top_level_ids();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << (list->m_ticked.contains_id(ids.at(i).m_id) ? "+ " : "") + list->topLevelItem(i)->text(1);
    return out;
}

// Clicks the middle of one cell, in viewport coordinates. The column matters: 0 is the tick, 1 the
// summary that starts a session. A failed QVERIFY returns from this helper alone, so the test goes
// on without the click.
void click_cell(ZQTreeWidgetQt* list, int row, int column)
{
    QVERIFY(row < list->topLevelItemCount());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(row, column)).center());
}

} // namespace

class TestDGroupPrayer : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    PrayerZuvor m_zuvor;
    std::unique_ptr<StackWindow> m_window;
    // Borrowed from the zuvor and set again by init(), as is m_group: nothing here outlives the
    // database of one test.
    ZQDPrayerType* m_type = nullptr;
    int m_group = -1;
    // The journal's length after set-up. ops() lists from here on, so the fixture's own
    // transactions stay out of the comparisons.
    int m_start = 0;
    std::map<QString, int> m_ids; // by the row's text; the second of a pair under "2 "

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    ZQDPrayer* prayer(const QString& key) const { return m_zuvor.prayers().find_prayer(m_ids.at(key)); }
    QStringList ops() const { return m_zuvor.operations_after(m_start); }
    // Makes an uncommitted prayer of type m_type and files its id in m_ids. A null person leaves
    // it without one; a group of -1 leaves it unchosen for today.
    ZQDPrayer* add(const char* person, const std::string& summary, int group)
    {
        ZQDPrayer* p = nullptr;
        if (error_is_failure(m_zuvor.prayers().new_prayer(p, m_type->id())))
            return nullptr;
        p->set_summary(summary);
        if (person) {
            // Looks the person up first, so the two "Ann Smith" prayers share one person.
            ZQDPerson* who = db()->person_mgr().find_person_by_name(person);
            if (!who)
                who = m_zuvor.add_person(person);
            p->set_person(who->id());
        }
        if (group >= 0) {
            // set_pray_today() is not told the group; it comes from the active group, which is
            // therefore set just around the call. Put back to -1, it cannot leak into the next
            // prayer or into open().
            prayer_set_active_group(group);
            m_zuvor.prayers().set_pray_today(ZQDPrayer::PrayToday, *p);
            prayer_set_active_group(-1);
        }
        // Without a person the key starts with the colon: ": Rain". The second "Ann Smith: Health"
        // goes under "2 Ann Smith: Health"; a third would overwrite that entry.
        QString key = QString(person ? person : "") + ": " + QString::fromStdString(summary);
        if (m_ids.count(key))
            key = "2 " + key;
        m_ids[key] = p->id();
        return p;
    }
    // Null when the page fails to open, when something else is on top, or when the stack does not
    // come to rest in time, so callers check the result before they click.
    ZQDGroupPrayerQt* open(int group)
    {
        if (error_is_failure(ZQDGroupPrayerQt::open_dialog(db(), group, m_window.get())))
            return nullptr;
        ZQDGroupPrayerQt* d = qobject_cast<ZQDGroupPrayerQt*>(m_window->top());
        return d && wait_for([this] { return m_window->settled(); }) ? d : nullptr;
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dgroupprayerqt")); }
    void init()
    {
        install_screen_hooks();
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        m_type = m_zuvor.add_type("Family");
        ZQDGroup* group = m_zuvor.add_group("Home Group");
        ZQDGroup* other = m_zuvor.add_group("Work Group");
        QVERIFY(m_type && group && other);
        m_group = group->id();
        m_ids.clear();
        QVERIFY(add("Bob Jones", "Work", m_group));
        QVERIFY(add("Ann Smith", "Health", m_group));
        QVERIFY(add(nullptr, "Rain", m_group));
        ZQDPrayer* twice = add("Cid Brown", "Exams", m_group);
        QVERIFY(twice);
        // Two prayers are wanted here, so a single tick must leave this one in the part still to
        // pray.
        twice->set_prayer_count(2);
        QVERIFY(add("Ann Smith", "Health", m_group));
        ZQDPrayer* prayed = add("Dee Young", "Move", m_group);
        QVERIFY(prayed);
        // Starts out prayed, which gives the list a ticked row from the beginning.
        prayed->mark_prayed(m_type->max_score());
        // This prayer and the next must not show up: one belongs to another group, the other to
        // none.
        QVERIFY(add("Eve Long", "Elsewhere", other->id()));
        QVERIFY(add("Fay Green", "Not today", -1));
        m_zuvor.prayers().prayer_data().set_delay(0);
        // Committed before m_start is read; otherwise the set-up would be written along with the
        // first tick.
        QVERIFY(m_zuvor.commit());
        m_start = m_zuvor.operation_count();
        m_window = std::make_unique<StackWindow>();
        m_window->resize(900, 560);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The pages work on the zuvor, so they go before it is closed below.
        m_window.reset();
        end_driving();
        QCOMPARE(ShownErrors::count(), 0);
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        prayer_set_active_group(-1);
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // Still to pray first, then the prayed, each part in byte order; only
    // this group's prayers.
    void lists_the_groups_prayers()
    {
        ZQDGroupPrayerQt* d = open(m_group);
        QVERIFY(d);
        // The colon (0x3A) comes before the capital letters (0x41 on), so ": Rain" leads the list.
        QCOMPARE(rows(prayer_list(d)), (QStringList{": Rain", "Ann Smith: Health", "Ann Smith: Health",
                                                   "Bob Jones: Work", "Cid Brown: Exams", "+ Dee Young: Move"}));
        QCOMPARE(prayer_active_group(), m_group);
        QCOMPARE(d->findChild<ZQButtonBoxQt*>("buttonBox")->manual(), std::string("prayer_group_prayer.html"));
        QCOMPARE(d->help_text(), std::string("This page lets you pray in a prayer group."));
        // Opening the page by itself writes no transaction.
        QVERIFY(ops().isEmpty());
    }

    // A tick records one prayer and commits it; an untick puts the prayer
    // back to pray today in the group.
    void ticks_record_prayers()
    {
        ZQDGroupPrayerQt* d = open(m_group);
        QVERIFY(d);
        ZQSelectListQt* list = prayer_list(d);
        click_cell(list, 3, 0);
        QCOMPARE(rows(list), (QStringList{": Rain", "Ann Smith: Health", "Ann Smith: Health", "Cid Brown: Exams",
                                          "+ Bob Jones: Work", "+ Dee Young: Move"}));
        QCOMPARE(ops(), QStringList{"Prayed Prayer"});
        QCOMPARE(prayer("Bob Jones: Work")->prayer_count(), 0);
        // Bob moved from row 3 to row 4, the first of the ticked rows, when Cid moved up. This
        // click on row 4 therefore unticks Bob, and the next one on row 4 hits Cid again.
        click_cell(list, 4, 0);
        QCOMPARE(rows(list), (QStringList{": Rain", "Ann Smith: Health", "Ann Smith: Health", "Bob Jones: Work",
                                          "Cid Brown: Exams", "+ Dee Young: Move"}));
        QCOMPARE(prayer("Bob Jones: Work")->manual_selection(), int(ZQDPrayer::PrayToday));
        QCOMPARE(prayer("Bob Jones: Work")->prayer_group(), m_group);
        // The untick is committed too, under the same name as the tick.
        QCOMPARE(ops(), (QStringList{"Prayed Prayer", "Prayed Prayer"}));
        // One of two prayed: it stays to pray. (A minute on: the pinned
        // clock would make it the same moment as its last prayer.)
        m_home.clock->set(screen_test_now().to_time_t() + 60);
        click_cell(list, 4, 0);
        QCOMPARE(prayer("Cid Brown: Exams")->prayer_count(), 1);
        QCOMPARE(rows(list).at(4), QString("Cid Brown: Exams"));
        QCOMPARE(ops().size(), 3);
        // The undo of a later, unrelated change leaves the ticks.
        m_window.reset();
        // The change is made with the page gone. Had a tick been left uncommitted, this write
        // would have taken it in and the undo would have taken it back.
        prayer("Fay Green: Not today")->set_summary("Changed");
        QCOMPARE(db()->write_session("Unrelated"), ZQErrC_ok);
        QCOMPARE(db()->undo(), ZQErrC_ok);
        QCOMPARE(prayer("Cid Brown: Exams")->prayer_count(), 1);
        QCOMPARE(prayer("Bob Jones: Work")->manual_selection(), int(ZQDPrayer::PrayToday));
    }

    // A click on a summary starts the session there over the whole list,
    // counted at once; next walks on down the list.
    void a_summary_starts_the_session()
    {
        ZQDGroupPrayerQt* d = open(m_group);
        QVERIFY(d);
        ZQSelectListQt* list = prayer_list(d);
        // Taken before the click, since the list is sorted anew once prayers are counted.
        const ZQIdList shown = list->top_level_ids();
        click_cell(list, 2, 1);
        QVERIFY(wait_for([this] {
            return qobject_cast<ZQDPrayerPrayQt*>(m_window->top()) && m_window->settled();
        }));
        ZQDPrayerPrayQt* page = qobject_cast<ZQDPrayerPrayQt*>(m_window->top());
        QCOMPARE(page->index(), 2);
        QVERIFY(page->ids().equals(shown));
        // Rows with equal text keep the order in which they were made, so row 2 is the second of
        // the pair.
        QCOMPARE(page->prayer()->id(), m_ids.at("2 Ann Smith: Health"));
        QCOMPARE(ops(), QStringList{"Prayed"});
        QTest::mouseClick(bar_button(page, "Go to the next prayer."), Qt::LeftButton);
        // The top page is looked up afresh on each try, as the step to the next prayer may put
        // another page object there.
        QVERIFY(wait_for([this] {
            const ZQDPrayerPrayQt* p = qobject_cast<ZQDPrayerPrayQt*>(m_window->top());
            return p && p->index() == 3 && m_window->settled();
        }));
        QCOMPARE(qobject_cast<ZQDPrayerPrayQt*>(m_window->top())->prayer()->id(), m_ids.at("Bob Jones: Work"));

        // Finishing the session shows the group again, its ticks as prayed.
        QTest::mouseClick(bar_button(m_window->top(), "Close and finish"), Qt::LeftButton);
        // The same page object must come back, not a new one.
        QVERIFY(wait_for([this, d] { return m_window->top() == d && m_window->settled(); }));
        // Two prayers were shown and so counted, the second Ann and Bob; the first Ann stays
        // unticked. The rows may change only after the page is back, hence the retries.
        QTRY_COMPARE_WITH_TIMEOUT(rows(list),
                                  (QStringList{": Rain", "Ann Smith: Health", "Cid Brown: Exams", "+ Ann Smith: Health",
                                               "+ Bob Jones: Work", "+ Dee Young: Move"}),
                                  60000);
        // The tick column starts nothing.
        const int pages = m_window->stack->page_count();
        click_cell(list, 0, 0);
        QCOMPARE(m_window->stack->page_count(), pages);
    }

    void closing_tells_whether_all_were_prayed_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("prayAll");
        QTest::addColumn<int>("result");
        QTest::newRow("some still to pray") << "Home Group" << false << int(ZQErrC_ok);
        // Only a group with all its prayers prayed reports ZQErrC_okFinished; an empty one counts
        // as plain ok.
        QTest::newRow("all prayed") << "Home Group" << true << int(ZQErrC_okFinished);
        QTest::newRow("no prayers today") << "Empty Group" << false << int(ZQErrC_ok);
    }
    void closing_tells_whether_all_were_prayed()
    {
        QFETCH(QString, group);
        QFETCH(bool, prayAll);
        QFETCH(int, result);
        int id = m_group;
        if (group != "Home Group") {
            ZQDGroup* g = m_zuvor.add_group(group.toStdString());
            QVERIFY(g);
            id = g->id();
        }
        if (prayAll)
            for (const auto& entry : m_ids) {
                ZQDPrayer* p = prayer(entry.first);
                // With one prayer wanted, a single mark finishes it. Cid's count of 2 would
                // otherwise keep him in the list and spoil the "all prayed" row.
                p->set_prayer_count(1);
                if (p->prayer_group() == m_group)
                    p->mark_prayed(m_type->max_score());
            }
        QVERIFY(m_zuvor.commit());
        // A guarded pointer, because the page is deleted after it closes and the test waits for
        // just that.
        QPointer<ZQDGroupPrayerQt> d = open(id);
        QVERIFY(d);
        if (group != "Home Group")
            QCOMPARE(prayer_list(d)->topLevelItemCount(), 0);
        // -1 stands for "not closed yet"; the signal overwrites it with the result.
        int closed = -1;
        connect(d, &ZQDialogQt::finished_closing, this, [&closed](int r) { closed = r; });
        QCOMPARE(prayer_active_group(), id);
        QTest::mouseClick(bar_button(d, "Finished praying."), Qt::LeftButton);
        QVERIFY(wait_for([&closed] { return closed != -1; }));
        QCOMPARE(closed, result);
        // Plain event processing can leave the event of deleteLater() pending, so it is sent by
        // hand on each try until the pointer turns null.
        QVERIFY(wait_for([&d] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return d.isNull();
        }));
        QCOMPARE(prayer_active_group(), -1);
    }

    // As a user sees it: the editor gives every prayer a person (a place or a
    // group of people will do), so the picture's prayer for rain has one; the
    // rows above show how a prayer without one is listed.
    void picture()
    {
        m_window->resize(340, 480);
        ZQDPerson* farm = m_zuvor.add_person("Hill Farm");
        QVERIFY(farm);
        // The key in m_ids stays ": Rain" although the row will now read "Hill Farm: Rain".
        prayer(": Rain")->set_person(farm->id());
        QVERIFY(m_zuvor.commit());
        ZQDGroupPrayerQt* d = open(m_group);
        QVERIFY(d);
        QVERIFY(rows(prayer_list(d)).contains("Hill Farm: Rain"));
        QVERIFY(zq_save_screen(d, screen_name("prayer-group-prayer")));
    }
    void picture_at_125() { QCOMPARE(run_at_scale_125("picture"), 0); }
};

// Q_OBJECT stands in a source file here, so the generated .moc has to be included after the class.
QTEST_MAIN(TestDGroupPrayer)
#include "tst_dgroupprayerqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
