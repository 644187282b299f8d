#pragma once
// Shared by the calendar view tests: the moment of their clock, the first weekday, dated
// entries, and driving the links of a day view as a user would.
#include "tests/support/ZQTestMetaTypes.h"
#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQLocale.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest/QtTest>

#include <cstdint>
#include <string>

namespace ZQTarvel {

// 1-based month and day, in the default zone (UTC under the tests' TZ).
inline ZQDate test_day(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return ZQDate(year, month - 1, day - 1, hour, minute, second, 0, ZONE_DEFAULT);
}

// Where the tests hold the clock: Wednesday 16 December 2026, 10:30.
inline ZQDate test_pinned_now()
{
    return test_day(2026, 12, 16, 10, 30);
}

inline void test_first_weekday(int day)
{
    ZQLocale::instance()->set_first_day(day);
}

inline ZQCalendarEntry* test_entry(int id, const std::string& summary, const ZQDate& start, const ZQDate& end,
                                   int viewType = 2, const std::string& details = std::string(),
                                   int grouping = 0)
{
    return new ZQCalendarEntry(ZQId(id, 0, 3), 'p', grouping, std::string(), summary, details,
                               ZQDateSlot(start, end, true), std::string(), viewType);
}

// The hrefs of the page's anchors, in document order.
inline QStringList test_anchors(const QTextBrowser* view)
{
    QStringList out;
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isAnchor() && !f.anchorHref().isEmpty())
                out << f.anchorHref();
        }
    return out;
}

// Where the anchor's text shows in the viewport; a null point when no anchor has that href.
inline QPoint test_anchor_point(QTextBrowser* view, const QString& href)
{
    for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next())
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().anchorHref() != href)
                continue;
            QTextCursor c(view->document());
            c.setPosition(fragment.position() + fragment.length() / 2);
            return view->cursorRect(c).center();
        }
    return QPoint();
}

inline bool test_click_anchor(QTextBrowser* view, const QString& href)
{
    const QPoint at = test_anchor_point(view, href);
    if (at.isNull())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    return true;
}

// A right click as the window system hands it on: a context-menu event.
inline void test_right_click(QTextBrowser* view, const QPoint& at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
}

inline void test_register_view_types()
{
    qRegisterMetaType<ZQId>("ZQId");
    qRegisterMetaType<ZQDate>("ZQDate");
}

} // namespace ZQTarvel
