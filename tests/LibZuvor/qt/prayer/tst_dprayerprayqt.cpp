/*
 * Walks through prayer sessions in a stack window, with six prayers made anew for each test, and
 * checks the buttons, the page changes, the closing results and the journal. The usual path is
 * open, which starts at the first prayer, then click, which finds a button by the start of its
 * tool tip, then at_page, which waits until the wanted page is on top and the window has settled.
 * What was committed is read as a list of operation names counted from m_start, so the fixture has
 * to be committed before that mark is taken. Walk positions count from 0 while the summaries count
 * from 1: prayer(0) is "Prayer 1".
 */
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDate/date/ZQDateText.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQLabelQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibZuvor/qt/prayer/ZQDPrayerPrayQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include <QImage>
#include <QPointer>
#include <QSpacerItem>
#include <QTimer>
#include <QToolTip>
#include <QtTest/QtTest>

#include <memory>

using namespace ZQTarvel;
using namespace ZQTarvel::PrayerTest;

namespace {

// The bar's items from left to right: a short name per button, "spacer" per spacer.
QStringList bar_items(ZQButtonBoxQt* bar)
{
    // Pairs of a tool tip's beginning and a short name; the first match wins. The two tips that
    // begin with "Enable/disable" need the next word to be told apart.
    static const std::vector<std::pair<QString, QString>> names = {
        {"Show help", "help"},          {"Add a quick", "note"},         {"Expand", "expand"},
        {"Edit", "edit"},               {"Review", "review"},            {"Go back", "previous"},
        {"Go to the next", "next"},     {"Mark this", "repray"},         {"Enable/disable focus", "focus"},
        {"Enable/disable person", "contact"}, {"Close", "close"}};
    QStringList items;
    // The layout is walked instead of the child widgets, because it gives the order on screen and
    // holds the spacers, which are no widgets.
    QLayout* layout = bar->inner_layout();
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem()) {
            items << "spacer";
            continue;
        }
        // A button with an unlisted tip, or an item that is no push button, stays "?", so it shows
        // up in the comparison instead of being passed over.
        QString name = "?";
        if (QPushButton* b = qobject_cast<QPushButton*>(item->widget()))
            for (const auto& n : names)
                if (b->toolTip().startsWith(n.first)) {
                    name = n.second;
                    break;
                }
        items << name;
    }
    return items;
}

// The tests ask for "buttonBox", the main bar, and "xButtonBox", the second one that takes buttons
// on a narrow page. Null when the page has no bar of that name.
ZQButtonBoxQt* bar(QWidget* page, const char* name)
{
    return page->findChild<ZQButtonBoxQt*>(name);
}

// The page's button, in either bar, whose tool tip begins with the text.
QPushButton* page_button(QWidget* page, const QString& tipStart)
{
    // Both bars are searched because a button moves between them with the page's width. The first
    // match is returned, or null when neither bar has one.
    for (ZQButtonBoxQt* b : page->findChildren<ZQButtonBoxQt*>())
        for (QPushButton* button : b->findChildren<QPushButton*>())
            if (button->toolTip().startsWith(tipStart))
                return button;
    return nullptr;
}

// These are compared as beginnings of tool tips, so each must be long enough to match one button.
const char* const NextTip = "Go to the next prayer.";
const char* const PreviousTip = "Go back to the last prayer.";
const char* const RePrayTip = "Mark this prayer";
const char* const FocusTip = "Enable/disable focus";
const char* const ContactTip = "Enable/disable person";
const char* const ReviewTip = "Review this prayer";

} // namespace

class TestDPrayerPray : public QObject
{
    Q_OBJECT

    ScreenTestHome m_home;
    PrayerZuvor m_zuvor;
    std::unique_ptr<StackWindow> m_window;
    // In the order of creation, which is also the order of the walk; the index into it is the
    // page's index.
    std::vector<int> m_ids;
    int m_start = 0; // the journal's length once the fixture is in

    ZQZuvor* db() const { return m_zuvor.db.get(); }
    // Looked up by id at each call, so tests see the prayer's present state. The index must lie in
    // 0 to 5, as it is not checked.
    ZQDPrayer* prayer(int i) const { return m_zuvor.prayers().find_prayer(m_ids[static_cast<size_t>(i)]); }
    ZQIdList ids() const
    {
        ZQIdList list;
        for (int id : m_ids)
            list.append(ZQId(id, -1, -1));
        return list;
    }
    QStringList ops() const { return m_zuvor.operations_after(m_start); }
    ZQDPrayerPrayQt* top() const { return qobject_cast<ZQDPrayerPrayQt*>(m_window->top()); }
    // Pages of the session on the stack, above the window's own.
    int pages() const { return m_window->stack->page_count() - 1; }
    bool at_page(int index) const
    {
        // The top page is read again on each try, because it changes while the window moves from
        // one page to the next. A timeout gives false.
        return wait_for([this, index] {
            const ZQDPrayerPrayQt* p = top();
            return p && p->index() == index && m_window->settled();
        });
    }
    // The walk starts at index 0. The default of -1 sets no maximum, and null is returned when
    // opening fails or the first page does not come up in time.
    ZQDPrayerPrayQt* open(bool immediate, int maxCount = -1)
    {
        if (error_is_failure(ZQDPrayerPrayQt::open_dialog(db(), ids(), 0, immediate, maxCount, m_window.get())))
            return nullptr;
        return at_page(0) ? top() : nullptr;
    }
    void click(const QString& tipStart)
    {
        QPushButton* b = page_button(top(), tipStart);
        // A missing button fails the test, but the macro returns just from this helper; the
        // calling test runs on to its next check.
        QVERIFY2(b, qPrintable(tipStart));
        QTest::mouseClick(b, Qt::LeftButton);
    }

private slots:
    void initTestCase() { QVERIFY(m_home.set_up("tst_dprayerprayqt")); }
    void init()
    {
        install_screen_hooks();
        // The clock is reset and a new database path taken before each test, so dates and stored
        // data do not carry over.
        m_home.reset_clock();
        QVERIFY(m_zuvor.open(m_home.next_path()));
        ZQDPrayerType* type = m_zuvor.add_type("Family");
        QVERIFY(type);
        m_ids.clear();
        int n = 0;
        for (const char* name : {"Ann Smith", "Bob Jones", "Cid Brown", "Dee Young", "Eve Long", "Fay Green"}) {
            ZQDPerson* person = m_zuvor.add_person(name);
            ZQDPrayer* p = nullptr;
            QVERIFY(person);
            QCOMPARE(m_zuvor.prayers().new_prayer(p, type->id()), ZQErrC_ok);
            // The number is raised before use, so the first prayer is "Prayer 1" and the last
            // "Prayer 6".
            p->set_summary("Prayer " + std::to_string(++n));
            p->set_person(person->id());
            m_ids.push_back(p->id());
        }
        // Without a delay the pages can be used as soon as they open. Tests about waiting set it
        // to 1 before they open a page.
        m_zuvor.prayers().prayer_data().set_delay(0);
        // Committed before the journal's length is read on the next line; otherwise the fixture's
        // changes would turn up among the operations of the test.
        QVERIFY(m_zuvor.commit());
        m_start = m_zuvor.operation_count();
        m_window = std::make_unique<StackWindow>();
        m_window->resize(1400, 620);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup()
    {
        // The pages go before the database closes, and before the error count below is checked, so
        // errors shown while they are torn down are counted too.
        m_window.reset();
        end_driving();
        QCOMPARE(ShownErrors::count(), 0);
        // The hooks, the error log and the active group are not part of the database, so closing
        // it would not reset them for the next test.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        prayer_set_active_group(-1);
        QCOMPARE(m_zuvor.db->close(), ZQErrC_ok);
    }

    // The session's pictures are the project's own resources, found with or
    // without the slash after the colon.
    void the_pictures_load_data()
    {
        QTest::addColumn<QString>("path");
        for (const char* name :
             {"images/32/Pray.png", "images/32/Contact.png", "images/32/Review.png", "images/original/Clouds.png"}) {
            QTest::newRow(name) << QString(":/ZQZuvorImages/") + name;
            // newRow copies the row's name, so the temporary string behind qPrintable need not
            // outlive the call.
            QTest::newRow(qPrintable(QString("no slash ") + name)) << QString(":ZQZuvorImages/") + name;
        }
    }
    void the_pictures_load()
    {
        QFETCH(QString, path);
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }

    void an_empty_list_opens_nothing()
    {
        // An empty list is no error: the call returns ok but opens no page and writes nothing to
        // the journal, even with the immediate flag set.
        QCOMPARE(ZQDPrayerPrayQt::open_dialog(db(), ZQIdList(), 0, true, -1, m_window.get()), ZQErrC_ok);
        QCOMPARE(pages(), 0);
        QVERIFY(ops().isEmpty());
    }

    // The position over the walk's length, then the creation stamp.
    void the_label_counts_the_walk_data()
    {
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<QString>("position");
        QTest::newRow("the whole list") << -1 << "1/6";
        QTest::newRow("more than the list: lowered") << 10 << "1/6";
        QTest::newRow("part of the list") << 4 << "1/4";
    }
    void the_label_counts_the_walk()
    {
        QFETCH(int, maxCount);
        QFETCH(QString, position);
        ZQDPrayerPrayQt* page = open(true, maxCount);
        QVERIFY(page);
        // The list has six prayers: a maximum of 10 is lowered to 6, 4 stays 4, and -1 stays -1
        // although the label then counts to 6.
        QCOMPARE(page->max_count(), maxCount == 10 ? 6 : maxCount);
        // Makes sure there is a real stamp, so the comparison below is not one of two invalid
        // dates.
        QVERIFY(prayer(0)->create_time().is_valid());
        QCOMPARE(page->findChild<QLabel*>("createdLabel")->text(),
                 position + "  Created: " + QString::fromStdString(prayer(0)->create_time().format("%c")));
        const QString text = page->findChild<QTextBrowser*>("prayerField")->toPlainText();
        QVERIFY2(text.contains("Prayer 1"), qPrintable(text));
    }

    // Until the delay has passed the page offers previous and close only,
    // and next does nothing; then the prayer counts once.
    void the_delay_holds_the_page_back()
    {
        // Set before the page opens and in place of the 0 from init, so the page starts out not
        // allowed.
        m_zuvor.prayers().prayer_data().set_delay(1);
        ZQDPrayerPrayQt* page = open(false);
        QVERIFY(page);
        QVERIFY(!page->allowed());
        QCOMPARE(bar_items(bar(page, "buttonBox")), (QStringList{"help", "spacer", "previous", "spacer", "close"}));
        QVERIFY(bar(page, "xButtonBox")->isHidden());
        QCOMPARE(bar(page, "buttonBox")->manual(), std::string("prayer_view.html"));
        QCOMPARE(page->help_text(), std::string("This page views a prayer in prayer mode."));
        QVERIFY(ops().isEmpty());
        // Called directly, because the bar has no next button to click yet. The page count must
        // still be 1 right afterwards.
        page->next_pressed();
        QCOMPARE(pages(), 1);
        QVERIFY(wait_for([page] { return page->allowed(); }));
        // One "Prayed" for the whole wait: nothing was written while the page was held back, and
        // the blocked next has not added a second.
        QCOMPARE(ops(), QStringList{"Prayed"});
        QVERIFY(page_button(page, NextTip));
        click(NextTip);
        QVERIFY(at_page(1));
    }

    void immediate_counts_before_the_page_shows()
    {
        // open_dialog is called directly because open() would wait for the page. Here the journal
        // is read as soon as the call returns, before the event loop can run.
        QCOMPARE(ZQDPrayerPrayQt::open_dialog(db(), ids(), 0, true, -1, m_window.get()), ZQErrC_ok);
        QCOMPARE(ops(), QStringList{"Prayed"});
        QVERIFY(top() && top()->allowed());
    }

    void the_width_splits_the_bars_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("main");
        QTest::addColumn<QStringList>("second");
        // 500 is the widest page with two bars and 501 the narrowest with one. The same eleven
        // buttons appear in both cases: four and seven when split, all eleven in the main bar
        // otherwise.
        QTest::newRow("500: two bars") << 500 << QStringList{"help", "spacer", "previous", "next", "spacer", "close"}
                                       << QStringList{"note",   "expand", "edit",    "review",
                                                      "spacer", "repray", "focus",   "contact"};
        QTest::newRow("501: one bar") << 501
                                      << QStringList{"help",   "note",     "expand", "edit",   "review",
                                                     "spacer", "previous", "next",   "spacer", "repray",
                                                     "focus",  "contact",  "close"}
                                      << QStringList();
    }
    void the_width_splits_the_bars()
    {
        QFETCH(int, width);
        QFETCH(QStringList, main);
        QFETCH(QStringList, second);
        // The page spans the window; the bars follow its width.
        m_window->resize(width, 620);
        ZQDPrayerPrayQt* page = open(true);
        QVERIFY(page);
        // The split depends on the page's real width, so the test waits until that equals the
        // window's before it looks at the bars.
        QVERIFY(wait_for([page, width] { return page->contentsRect().width() == width; }));
        // Called directly so that the bars are brought up to date for this width now, without
        // relying on an event that may still be pending.
        QCOMPARE(page->do_update_display(), ZQErrC_ok);
        QCOMPARE(bar_items(bar(page, "buttonBox")), main);
        QCOMPARE(bar_items(bar(page, "xButtonBox")), second);
        QCOMPARE(bar(page, "xButtonBox")->isHidden(), second.isEmpty());
    }

    // Next on the walk's last prayer commits what is left under the
    // session's name and closes every page of the chain.
    void next_on_the_last_finishes_data()
    {
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<int>("walked");
        // The number of pages the walk must show: all six without a maximum, or as many as the
        // maximum allows.
        QTest::newRow("the whole list") << -1 << 6;
        QTest::newRow("a maximum count") << 3 << 3;
    }
    void next_on_the_last_finishes()
    {
        QFETCH(int, maxCount);
        QFETCH(int, walked);
        QPointer<ZQDPrayerPrayQt> first = open(true, maxCount);
        QVERIFY(first);
        int firstResult = -1;
        connect(first, &ZQDialogQt::finished_closing, this, [&firstResult](int r) { firstResult = r; });
        // One click fewer than there are pages: with 3 walked, two clicks lead to index 1 and 2,
        // and the third click, further down, ends the session.
        for (int i = 1; i < walked; ++i) {
            click(NextTip);
            QVERIFY(at_page(i));
        }
        int lastResult = -1;
        // Connected to the last page just before the click that closes it, so that its result can
        // be told from the first page's.
        connect(top(), &ZQDialogQt::finished_closing, this, [&lastResult](int r) { lastResult = r; });
        // Another screen's change, left for the next named transaction.
        prayer(0)->set_summary("Prayer 1 changed");
        click(NextTip);
        QVERIFY(wait_for([this] { return pages() == 0; }));
        // For 3 walked pages this gives "Prayed" three times and then one "Prayed Prayer", which
        // takes in the summary changed above.
        QStringList expected;
        for (int i = 0; i < walked; ++i)
            expected << "Prayed";
        expected << "Prayed Prayer";
        QCOMPARE(ops(), expected);
        // The page where next was pressed reports okFinished, while the first page, closed along
        // with the chain, reports okCancel.
        QCOMPARE(lastResult, int(ZQErrC_okFinished));
        QCOMPARE(firstResult, int(ZQErrC_okCancel));
    }

    // Previous closes only its page; the first page's previous closes the
    // session with nothing more committed.
    void previous_goes_back_a_page()
    {
        QPointer<ZQDPrayerPrayQt> first = open(true);
        QVERIFY(first);
        click(NextTip);
        QVERIFY(at_page(1));
        click(NextTip);
        QVERIFY(at_page(2));
        // Three opened pages have given three entries. The list is kept to show at the end that
        // going back adds none.
        const QStringList prayed = ops();
        QCOMPARE(prayed.size(), 3);
        click(PreviousTip);
        QVERIFY(at_page(1));
        // Waited for separately, because the page that is left may still be on the stack when the
        // one below is already on top.
        QVERIFY(wait_for([this] { return pages() == 2; }));
        QVERIFY(top()->findChild<QTextBrowser*>("prayerField")->toPlainText().contains("Prayer 2"));
        click(PreviousTip);
        QVERIFY(at_page(0));
        int result = -1;
        connect(first, &ZQDialogQt::finished_closing, this, [&result](int r) { result = r; });
        click(PreviousTip);
        QVERIFY(wait_for([this] { return pages() == 0; }));
        QCOMPARE(result, int(ZQErrC_ok));
        // Neither coming back to a page nor closing the session counts a prayer again or commits
        // anything.
        QCOMPARE(ops(), prayed);
    }

    // Re-pray sets the prayer to pray today once more and goes next; back
    // on it, its button shows it is still to pray.
    void repray_goes_next_and_shows_green()
    {
        ZQDPrayerPrayQt* page = open(true);
        QVERIFY(page);
        QVERIFY(!page_button(page, RePrayTip)->styleSheet().contains("lightgreen"));
        click(RePrayTip);
        QVERIFY(at_page(1));
        QCOMPARE(prayer(0)->manual_selection(), int(ZQDPrayer::PrayToday));
        // Marking the prayer again does not count it a second time; the 1 comes from opening its
        // page.
        QCOMPARE(prayer(0)->prayer_count(), 1);
        QVERIFY(!prayer(0)->is_focused());
        // The first "Prayed" is from opening page 0, "Prayed Prayer" is the commit of the mark,
        // and the last "Prayed" is from page 1 opening.
        QCOMPARE(ops(), (QStringList{"Prayed", "Prayed Prayer", "Prayed"}));
        click(PreviousTip);
        QVERIFY(at_page(0));
        QVERIFY(page_button(top(), RePrayTip)->styleSheet().contains("lightgreen"));
    }

    void review_marks_and_goes_next()
    {
        ZQDPrayerPrayQt* page = open(true);
        QVERIFY(page);
        click(ReviewTip);
        // Read straight after the click, since a tool tip is short-lived and may be gone once the
        // next page is up.
        QCOMPARE(QToolTip::text(), QString("Marked for review"));
        QVERIFY(at_page(1));
        QVERIFY(prayer(0)->manual_review());
        QCOMPARE(ops(), (QStringList{"Prayed", "Mark Review", "Prayed"}));
    }

    // A first press focuses until the manager's default end and goes next
    // once the focus timer has run out.
    void focus_once_goes_next_later()
    {
        ZQDPrayerPrayQt* page = open(true);
        QVERIFY(page);
        ZQDate end;
        // The expected end is taken from the manager before the click, so the test needs no date
        // of its own.
        m_zuvor.prayers().focus_end(end);
        click(FocusTip);
        QVERIFY(prayer(0)->is_focused());
        QVERIFY(prayer(0)->focus() == end);
        QCOMPARE(ops(), (QStringList{"Prayed", "Prayed Prayer"}));
        // The focus is already set and committed, but the page stays until this timer runs out;
        // at_page at the end waits for that.
        QVERIFY(page->findChild<QTimer*>("focusTimer")->isActive());
        QVERIFY(page_button(page, FocusTip)->isChecked());
        QVERIFY(at_page(1));
    }

    // A second press while the timer runs opens the picker instead; a
    // cancelled picker keeps the first focus and stays on the page.
    void focus_twice_opens_the_picker()
    {
        ZQDPrayerPrayQt* page = open(true);
        QVERIFY(page);
        ZQDate end;
        m_zuvor.prayers().focus_end(end);
        bool picked = false;
        ZQDate proposed;
        click(FocusTip);
        // The handler must be in place before the second click, because the modal picker it has to
        // answer is opened by that click.
        when_modal<ZQDateTimeSelectQt>([&](ZQDateTimeSelectQt* d) {
            picked = true;
            proposed = d->start_date();
            d->reject();
        });
        click(FocusTip);
        QVERIFY(wait_for([] { return QApplication::activeModalWidget() == nullptr; }));
        QVERIFY(picked);
        // The picker proposes a date of its own, built from this date text, and not the end the
        // first press has set.
        QVERIFY(proposed == date_from_text("Now +6Hours 23:59"));
        QVERIFY(prayer(0)->focus() == end);
        // The second press has stopped the timer; were it still running, the page would go on to
        // the next prayer after the picker closed.
        QVERIFY(!page->findChild<QTimer*>("focusTimer")->isActive());
        QCOMPARE(top(), page);
        QCOMPARE(pages(), 1);
    }

    void contact_toggles_and_stays()
    {
        ZQDPrayerPrayQt* page = open(true);
        QVERIFY(page);
        click(ContactTip);
        QVERIFY(prayer(0)->contact());
        QVERIFY(page_button(page, ContactTip)->isChecked());
        // Opening the page gave "Prayed" and the press "Prayed Prayer". No further "Prayed"
        // follows, as no next page opens.
        QCOMPARE(ops(), (QStringList{"Prayed", "Prayed Prayer"}));
        click(ContactTip);
        QVERIFY(!prayer(0)->contact());
        QCOMPARE(pages(), 1);
    }

    // Each change is committed as it is made: the undo of a later,
    // unrelated change leaves it.
    void changes_are_committed_at_once_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::newRow("re-pray") << RePrayTip;
        QTest::newRow("contact") << ContactTip;
        QTest::newRow("focus") << FocusTip;
    }
    void changes_are_committed_at_once()
    {
        QFETCH(QString, tip);
        QVERIFY(open(true));
        click(tip);
        QVERIFY(ops().contains("Prayed Prayer"));
        // True when any of the three changes is there, so one check serves all the rows; each row
        // makes one of them.
        const auto changed = [this] {
            const ZQDPrayer* p = prayer(0);
            return p->manual_selection() == ZQDPrayer::PrayToday || p->contact() || p->is_focused();
        };
        QVERIFY(changed());
        // The pages are closed first, so that what follows in the journal comes from the test
        // alone.
        m_window.reset();
        // Had the click left its change pending, this commit would have taken it in and the undo
        // would remove it too. The summary going back to "Prayer 6" proves that the undo did work.
        prayer(5)->set_summary("Unrelated");
        QCOMPARE(db()->write_session("Unrelated"), ZQErrC_ok);
        QCOMPARE(db()->undo(), ZQErrC_ok);
        QCOMPARE(prayer(5)->summary(), std::string("Prayer 6"));
        QVERIFY(changed());
    }

    void picture()
    {
        // 560 is above the limit of 500, so the first two pictures show one bar; 426, further
        // down, is below it and brings out the second.
        m_window->resize(560, 640);
        m_zuvor.prayers().prayer_data().set_delay(1);
        prayer(0)->set_text("Pray for the operation on Friday, and for the family while they wait.");
        QVERIFY(m_zuvor.commit());
        ZQDPrayerPrayQt* page = open(false);
        QVERIFY(page);
        // Buttons added to a shown bar show from the event loop.
        const auto shows = [page](const char* tip) {
            // The button is looked up on each try, as it may not exist yet or may have moved to
            // the other bar.
            return wait_for([page, tip] {
                QPushButton* b = page_button(page, tip);
                return b && b->isVisible();
            });
        };
        QVERIFY(shows(PreviousTip));
        QVERIFY(zq_save_screen(page, screen_name("prayer-pray-waiting")));
        QVERIFY(wait_for([page] { return page->allowed(); }));
        QVERIFY(shows(ContactTip));
        QVERIFY(zq_save_screen(page, screen_name("prayer-pray-wide")));
        m_window->resize(426, 640);
        QVERIFY(wait_for([page] { return !bar(page, "xButtonBox")->isHidden(); }));
        QVERIFY(shows(ContactTip));
        QVERIFY(zq_save_screen(page, screen_name("prayer-pray-narrow")));
    }
    void picture_at_125() { QCOMPARE(run_at_scale_125("picture"), 0); }
};

QTEST_MAIN(TestDPrayerPray)
#include "tst_dprayerprayqt.moc"
#include "tests/LibDatabase/qt/moc_ZQEditorTestSupport.cpp"
