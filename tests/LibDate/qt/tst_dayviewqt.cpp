/*
 * Draws single days of a calendar into a day view and checks the page text, its links, the signals
 * raised by clicks and the scroll position. A test fills a DayFixture with entries or reporters,
 * calls show_day, which runs the query and draws the result, and then reads the view's document or
 * clicks an anchor in it. Tests that click or scroll show the view and wait for exposure first.
 * Two recorders, one behind the program's own URL opener and one behind the desktop services,
 * catch any address that would be opened; both are removed in cleanupTestCase.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibDate/qt/ZQCalendarViewTest.h"
#include "tests/support/ZQTestClock.h"
#include "tests/support/ZQTestSupport.h"
#include "tests/support/ZQUrlRecorder.h"
#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibDate/calendar/ZQCalendarReporter.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"
#include "LibDate/qt/ZQDayViewQt.h"

#include <QDesktopServices>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest/QtTest>

#include <optional>
#include <utility>
#include <vector>

using namespace ZQTarvel;

namespace {

// One day of a calendar drawn into a view of its own.
struct DayFixture {
    // Declared before query, which takes its address, so the calendar is built first and destroyed
    // after the query.
    ZQCalendar calendar;
    ZQCalendarQuery query{&calendar};
    ZQDayViewQt view;

    DayFixture() { view.resize(420, 360); }
    void add(ZQCalendarEntry* entry) { calendar.add_entry(entry); }
    // Fills the calendar, runs the query and draws the day. The order matters: the range must be
    // set before refresh, and the result is sorted before the view reads it. A failed refresh is
    // returned without drawing, so callers compare the result with ZQErrC_ok. When current is left
    // unset, the drawn day itself takes its place.
    int show_day(const ZQDate& day, int viewType, const ZQDate& current = ZQDate())
    {
        // 86399 is 24 * 3600 - 1, so a day given at 00:00:00 ends at 23:59:59 and does not touch
        // the next one.
        query.set_range(ZQDateSlot(day, day + ZQDuration(86399), false), false);
        // Only the entries are renewed here: a reporter added before show_day still reports in the
        // drawing that follows.
        calendar.clear();
        for (ZQCalendarEntry* e : pending)
            calendar.add_entry(new ZQCalendarEntry(*e));
        int status = query.refresh();
        if (error_is_failure(status))
            return status;
        query.sort_result();
        return view.display_day(query, calendar, true, viewType, current.is_valid() ? current : day);
    }
    // Takes ownership: the destructor deletes the entry, so the caller must pass one made with new
    // and not delete it.
    void keep(ZQCalendarEntry* entry) { pending.push_back(entry); }
    ~DayFixture()
    {
        for (ZQCalendarEntry* e : pending)
            delete e;
    }
    std::vector<ZQCalendarEntry*> pending;
};

// The paragraph of the page that holds the text (its blanks trimmed), or an empty text.
QString line_with(const ZQDayViewQt& view, const QString& text)
{
    // Stops at the first paragraph that matches, so a test needs a text that occurs in no earlier
    // paragraph, the heading included.
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
        if (b.text().contains(text))
            return b.text().trimmed();
    return QString();
}

// Reports a fixed block with a web link in it, at every level.
class LinkReporter : public ZQCalendarReporter
{
public:
    LinkReporter() : ZQCalendarReporter("Plans", std::string()) {}
    ZQMarkupElement* report(const ZQDateSlot&, int level) override
    {
        // Each call is noted, so a test can check both the level it was given and how often the
        // view asked.
        levels.push_back(level);
        ZQMarkupParagraph* p = new ZQMarkupParagraph("Planned work: ", 0, 0);
        ZQMarkupTextElement* link = new ZQMarkupTextElement("the plan online");
        link->set_link("https://example.org/plan");
        p->add_element(link);
        return p;
    }
    std::vector<int> levels;
};

} // namespace

// Stands in for the desktop's handler of every scheme a link could name.
class DesktopRecorder : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
public Q_SLOTS:
    // QDesktopServices finds this slot by the name "record" given to setUrlHandler and calls it
    // with a QUrl, so the name and the parameter have to stay as they are.
    void record(const QUrl& url) { urls << url.toString(); }
};

class TestDayViewQt : public QObject
{
    Q_OBJECT
    std::optional<ZQTestClock> m_clock;
    DesktopRecorder m_desktop;

private Q_SLOTS:
    void initTestCase()
    {
        test_register_view_types();
        m_clock.emplace(test_pinned_now());
        ZQLocale::instance()->set_24_hour_clock(true);
        test_first_weekday(1);
        test_install_url_recorder();
        // From here on such addresses go to m_desktop and no browser or mail program starts during
        // the tests. The handlers keep a pointer to it, so cleanupTestCase unsets them while the
        // object still exists.
        for (const char* scheme : {"file", "http", "https", "mailto", "ftp"})
            QDesktopServices::setUrlHandler(scheme, &m_desktop, "record");
    }
    void cleanupTestCase()
    {
        for (const char* scheme : {"file", "http", "https", "mailto", "ftp"})
            QDesktopServices::unsetUrlHandler(scheme);
        ZQUrlOpener::install(nullptr);
        m_clock.reset();
    }

    // The drawn day runs from 00:00:00 to 23:59:59 on the 16th. A side of the entry that reaches
    // the edge of the day is written as "...", and when both sides do, the times are left out
    // altogether.
    void time_texts_data()
    {
        QTest::addColumn<ZQDate>("start");
        QTest::addColumn<ZQDate>("end");
        QTest::addColumn<QString>("line");
        const ZQDate d = test_day(2026, 12, 16);
        QTest::newRow("inside the day") << test_day(2026, 12, 16, 9) << test_day(2026, 12, 16, 10)
                                        << "09:00 - 10:00 - Dentist";
        QTest::newRow("zero length") << test_day(2026, 12, 16, 9) << test_day(2026, 12, 16, 9)
                                     << "09:00 - Dentist";
        QTest::newRow("begun the day before") << test_day(2026, 12, 15, 20) << test_day(2026, 12, 16, 11)
                                              << "... - 11:00 - Dentist";
        QTest::newRow("into the next day") << test_day(2026, 12, 16, 22) << test_day(2026, 12, 17, 2)
                                           << "22:00 - ... - Dentist";
        QTest::newRow("the whole day") << test_day(2026, 12, 15, 12) << test_day(2026, 12, 17, 12) << "Dentist";
        // Touching both edges is enough to count as the whole day; the entry need not reach beyond
        // them.
        QTest::newRow("exactly the day") << d << test_day(2026, 12, 16, 23, 59, 59) << "Dentist";
        // A start at exactly 00:00:00 is treated like one on the day before, hence "..." and not
        // "00:00".
        QTest::newRow("starting at midnight") << d << test_day(2026, 12, 16, 1) << "... - 01:00 - Dentist";
    }
    void time_texts()
    {
        QFETCH(ZQDate, start);
        QFETCH(ZQDate, end);
        QFETCH(QString, line);
        DayFixture f;
        f.keep(test_entry(12, "Dentist", start, end));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        QCOMPARE(line_with(f.view, "Dentist"), line);
    }

    // An entry is shown when the number after its end time is at least the view type. In type 1
    // the Journal entry with 0 drops out while Meeting with 1 and Holiday with 2 stay; in type 2
    // only Holiday is left.
    void view_types_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("day view") << 0 << QStringList{"Journal", "Meeting", "Holiday"};
        QTest::newRow("week display") << 1 << QStringList{"Meeting", "Holiday"};
        QTest::newRow("month cell") << 2 << QStringList{"Holiday"};
    }
    void view_types()
    {
        QFETCH(int, viewType);
        QFETCH(QStringList, shown);
        DayFixture f;
        f.keep(test_entry(1, "Journal", test_day(2026, 12, 16, 8), test_day(2026, 12, 16, 9), 0, "Wrote notes"));
        f.keep(test_entry(2, "Meeting", test_day(2026, 12, 16, 10), test_day(2026, 12, 16, 11), 1, "Room 4"));
        f.keep(test_entry(3, "Holiday", test_day(2026, 12, 16, 12), test_day(2026, 12, 16, 13), 2, "Away"));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), viewType), ZQErrC_ok);
        const QString text = f.view.toPlainText();
        QStringList found;
        // Searched in the same order as the expected lists are written, because comparing lists
        // also compares their order.
        for (const QString& s : QStringList{"Journal", "Meeting", "Holiday"})
            if (text.contains(s))
                found << s;
        QCOMPARE(found, shown);
        // Details belong to the day view on its own.
        QCOMPARE(text.contains("Room 4"), viewType == 0 && shown.contains("Meeting"));
        QCOMPARE(text.contains("Wrote notes"), viewType == 0);
    }

    void heading_links_the_day_and_entries_link_their_ids()
    {
        DayFixture f;
        ZQCalendarEntry* hot = test_entry(12, "Urgent", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10));
        hot->set_highlighted(true);
        f.keep(hot);
        // No id: no link.
        f.keep(new ZQCalendarEntry(ZQId(), 'n', 0, std::string(), "Now", std::string(),
                                   ZQDateSlot(test_day(2026, 12, 16, 10, 30)), std::string(), 2));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        // 01:06:40 is 3600 + 360 + 40 = 4000 seconds past midnight. The heading's link is compared
        // with the link for this time of day, not for 00:00:00.
        const ZQDate day = test_day(2026, 12, 16, 1, 6, 40);
        // The complete list in page order: the heading first, then the entry with an id. A link
        // for the entry without one would make a third item and fail here.
        QCOMPARE(test_anchors(&f.view), (QStringList{qs(ZQDayViewQt::date_link(day)), "Id=12/0/3/"}));
        QCOMPARE(f.view.document()->begin().text(), qs(day.format("%A %D")));
        QVERIFY(f.view.toPlainText().contains("Now"));
        // After find the cursor stands at the end of the match, and charFormat describes the
        // character before it, here the last letter of the summary.
        QTextCursor c = f.view.document()->find("Urgent");
        QCOMPARE(c.charFormat().foreground().color(), QColor("#ff0000"));
        QCOMPARE(f.view.document()->metaInformation(QTextDocument::DocumentTitle), qs(day.format("%D")));
    }

    void clicks_raise_signals_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("isEntry");
        QTest::newRow("entry link") << "Id=12/0/3/" << true;
        QTest::newRow("date link") << qs(ZQDayViewQt::date_link(test_day(2026, 12, 16, 1, 6, 40))) << false;
    }
    // Clicks one anchor and checks that just one of the two signals comes: selectId for an entry
    // link, dateSelected for a date link. The other list has to stay empty.
    void clicks_raise_signals()
    {
        QFETCH(QString, href);
        QFETCH(bool, isEntry);
        DayFixture f;
        f.keep(test_entry(12, "Dentist", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10)));
        f.view.show();
        // A click is sent to a position in the view, so the window has to be up and laid out
        // before an anchor can be hit.
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        std::vector<std::pair<ZQId, ZQDate>> selected;
        std::vector<ZQDate> dates;
        connect(&f.view, &ZQDayViewQt::selectId, this, [&](ZQId id, ZQDate d) { selected.emplace_back(id, d); });
        connect(&f.view, &ZQDayViewQt::dateSelected, this, [&](ZQDate d) { dates.push_back(d); });
        QVERIFY(test_click_anchor(&f.view, href));
        if (isEntry) {
            QCOMPARE(selected.size(), size_t(1));
            QVERIFY(selected[0].first == ZQId(12, 0, 3));
            // The date sent along with the id is the start of the range on show.
            QVERIFY(selected[0].second == f.view.shown_range().start());
            QVERIFY(dates.empty());
        } else {
            QVERIFY(selected.empty());
            QCOMPARE(dates.size(), size_t(1));
            // Compared as formatted days, since the link was made for 01:06:40 and the expected
            // date has no time given.
            QCOMPARE(dates[0].format("%D"), test_day(2026, 12, 16).format("%D"));
        }
    }

    // A context request is raised only over an entry link, and only while the view has its default
    // policy. With Qt::CustomContextMenu contextId stays silent, even over an entry.
    void context_requests_data()
    {
        QTest::addColumn<int>("policy");
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("raised");
        QTest::newRow("entry link") << int(Qt::DefaultContextMenu) << "Id=12/0/3/" << true;
        QTest::newRow("date link") << int(Qt::DefaultContextMenu)
                                   << qs(ZQDayViewQt::date_link(test_day(2026, 12, 16, 1, 6, 40))) << false;
        QTest::newRow("custom policy") << int(Qt::CustomContextMenu) << "Id=12/0/3/" << false;
    }
    void context_requests()
    {
        QFETCH(int, policy);
        QFETCH(QString, href);
        QFETCH(bool, raised);
        DayFixture f;
        f.keep(test_entry(12, "Dentist", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10)));
        f.view.setContextMenuPolicy(Qt::ContextMenuPolicy(policy));
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        struct Request {
            ZQId id;
            QPoint point;
            ZQDate date;
            QWidget* widget;
        };
        std::vector<Request> got;
        connect(&f.view, &ZQDayViewQt::contextId, this,
                [&](ZQId id, QPoint p, ZQDate d, QWidget* w) { got.push_back({id, p, d, w}); });
        const QPoint at = test_anchor_point(&f.view, href);
        // A null point is (0, 0). Without this check the right click could land in the corner, and
        // the rows that expect no signal would pass without testing anything.
        QVERIFY(!at.isNull());
        test_right_click(&f.view, at);
        QCOMPARE(got.size(), size_t(raised ? 1 : 0));
        if (raised) {
            // The link reads 12/0/3, but the request carries 12/-1/-1: only the first number is
            // kept, unlike selectId, which passes on all three.
            QVERIFY(got[0].id == ZQId(12, -1, -1));
            // The point arrives just as it was clicked, in the same coordinates, with the view as
            // the widget it belongs to.
            QCOMPARE(got[0].point, at);
            QVERIFY(got[0].date == f.view.shown_range().start());
            QCOMPARE(got[0].widget, static_cast<QWidget*>(&f.view));
        }
    }

    void date_from_link_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("isDate");
        QTest::newRow("date link") << qs(ZQDayViewQt::date_link(test_day(2026, 12, 16))) << true;
        QTest::newRow("entry link") << "Id=12/0/3/" << false;
        // The formatted day alone is not accepted: text without an equals sign gives an unset
        // date, as do an entry link and an empty text.
        QTest::newRow("no equals sign") << qs(test_day(2026, 12, 16).format("%D")) << false;
        QTest::newRow("empty") << "" << false;
    }
    void date_from_link()
    {
        QFETCH(QString, link);
        QFETCH(bool, isDate);
        const ZQDate d = ZQDayViewQt::date_from_link(link.toStdString());
        QCOMPARE(d.is_unset(), !isDate);
        if (isDate)
            QCOMPARE(d.format("%D"), test_day(2026, 12, 16).format("%D"));
    }

    void redrawing_the_same_day_keeps_the_scroll_position()
    {
        DayFixture f;
        for (int i = 0; i < 60; ++i)
            f.keep(test_entry(i, "Entry " + std::to_string(i), test_day(2026, 12, 16, 8),
                              test_day(2026, 12, 17, 20)));
        f.view.resize(300, 150);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        QScrollBar* bar = f.view.verticalScrollBar();
        QVERIFY(bar->maximum() > 100);
        // Half way down, so that neither a jump to the top nor one to the bottom could be taken
        // for the kept position.
        bar->setValue(bar->maximum() / 2);
        const int kept = bar->value();
        QVERIFY(kept > 0);
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        QCOMPARE(bar->value(), kept);
        QCOMPARE(f.show_day(test_day(2026, 12, 17), 0), ZQErrC_ok);
        // The new page must be able to scroll too; otherwise a position of 0 would follow from the
        // page being short and prove nothing about the reset.
        QVERIFY(bar->maximum() > 100);
        QCOMPARE(bar->value(), 0);
    }

    // The level handed to a reporter is 2 minus the view type: 2 for the day view, 1 for the week
    // display and 0 for a month cell.
    void reporters_add_their_blocks_at_the_views_level_data()
    {
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("level");
        QTest::newRow("day view") << 0 << 2;
        QTest::newRow("week display") << 1 << 1;
        QTest::newRow("month cell") << 2 << 0;
    }
    void reporters_add_their_blocks_at_the_views_level()
    {
        QFETCH(int, viewType);
        QFETCH(int, level);
        DayFixture f;
        LinkReporter* reporter = new LinkReporter;
        f.calendar.add_reporter(reporter);
        QCOMPARE(f.show_day(test_day(2026, 12, 16), viewType), ZQErrC_ok);
        // The vector holds exactly one level, so this also checks that one drawing asks the
        // reporter once.
        QCOMPARE(reporter->levels, std::vector<int>{level});
        QCOMPARE(line_with(f.view, "Plans"), QString("Plans"));
        QVERIFY(f.view.toPlainText().contains("Planned work"));
    }

    // Whatever a summary holds, and whatever the holder switched on, a
    // click replaces no page and opens nothing.
    void no_link_is_followed_or_opened_data()
    {
        QTest::addColumn<QString>("summary");
        QTest::newRow("tags") << "<a href='file:///etc/passwd'>x</a>";
        // Character 27 stands before three of the angle brackets. The page must show the summary
        // without those characters and with the brackets as plain text.
        QTest::newRow("escaped tags") << "\x1b<a href='http://example.org/'\x1b>y\x1b</a>";
    }
    void no_link_is_followed_or_opened()
    {
        QFETCH(QString, summary);
        DayFixture f;
        f.keep(test_entry(12, summary.toStdString(), test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 10)));
        f.calendar.add_reporter(new LinkReporter);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        QVERIFY(f.view.toPlainText().contains(QString(summary).remove(QChar(27))));
        const QStringList anchors = test_anchors(&f.view);
        // One anchor each for the heading, the entry and the reporter's block. A summary whose
        // tags were taken as markup would add a fourth.
        QCOMPARE(anchors.size(), 3);
        QVERIFY(!anchors.contains("file:///etc/passwd"));
        QVERIFY(!anchors.contains("http://example.org/"));
        QVERIFY(anchors.contains("https://example.org/plan"));

        // Both switches are turned on after drawing and before the clicks, the setting in which a
        // plain QTextBrowser would follow links by itself.
        f.view.setOpenLinks(true);
        f.view.setOpenExternalLinks(true);
        const QString page = f.view.toHtml();
        // Emptied right before the clicks, so whatever is recorded afterwards comes from them.
        test_opened_urls().clear();
        m_desktop.urls.clear();
        for (const QString& href : anchors) {
            QVERIFY(test_click_anchor(&f.view, href));
            QCOMPARE(f.view.toHtml(), page);
            // An empty source shows that no link was loaded as a page, even if the loaded page had
            // happened to look the same.
            QVERIFY(f.view.source().isEmpty());
        }
        QVERIFY(test_opened_urls().empty());
        QCOMPARE(m_desktop.urls, QStringList());
    }

    // Only checks that the picture could be saved; its content is not compared with anything. The
    // entries mix details of one and two lines, an entry that runs past midnight and one that
    // covers the whole day.
    void picture()
    {
        DayFixture f;
        f.keep(test_entry(1, "Standup", test_day(2026, 12, 16, 9), test_day(2026, 12, 16, 9, 15), 2,
                          "Daily round of the team"));
        f.keep(test_entry(2, "Dentist", test_day(2026, 12, 16, 11), test_day(2026, 12, 16, 12), 1,
                          "Bring the card\nAsk about the bill"));
        f.keep(test_entry(3, "Night shift", test_day(2026, 12, 16, 22), test_day(2026, 12, 17, 6), 1));
        f.keep(test_entry(4, "Conference", test_day(2026, 12, 15, 8), test_day(2026, 12, 18, 18), 2));
        f.calendar.add_reporter(new LinkReporter);
        f.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.view));
        QCOMPARE(f.show_day(test_day(2026, 12, 16), 0), ZQErrC_ok);
        QVERIFY(zq_save_screen(&f.view, "dayview"));
    }
};

QTEST_MAIN(TestDayViewQt)
#include "tst_dayviewqt.moc"
