/*
 * Renders one calendar range as an HTML page of linked text and turns clicks on those links into
 * signals. display_day stores the query's range, builds a heading, the entries and the reporter
 * blocks, and replaces the document only when the result differs from what is shown. The links it
 * writes have the form key=value, which the click and context slots split again to tell days from
 * entries. Those slots also send the start of the stored range, so they always speak for the range
 * last displayed.
 */
#include "LibDate/qt/ZQDayViewQt.h"

#include "LibDate/calendar/ZQCalendar.h"
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibDate/calendar/ZQCalendarQuery.h"
#include "LibDate/calendar/ZQCalendarReporter.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDuration.h"
#include "LibMarkup/html/ZQHtmlRenderer.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibMarkup/markup/ZQMarkupImage.h"
#include "LibMarkup/markup/ZQMarkupPage.h"
#include "LibMarkup/markup/ZQMarkupParagraph.h"
#include "LibMarkup/markup/ZQMarkupTextElement.h"

#include <QScrollBar>
#include <QTextDocument>

namespace ZQTarvel {

const std::string ZQDayViewQt::DateLinkPrefix = "Day";
const std::string ZQDayViewQt::EntryLinkPrefix = "Id";

namespace {

// A few hours into the day, so that a change of daylight saving between the
// range's zone and the shown one still names the right day.
const int DayTitleOffset = 4000;

// What a view type changes: the heading's date format, the level passed to reporters, the heading
// size of entry lines, and whether entry details are printed.
struct ViewKind {
    const char* header;
    int reportLevel;
    int entryHeading;
    bool details;
};

// Types 0 and 1 have their own layout; any other value gets the shortest one, with just the day
// format and no details.
ViewKind view_kind(int viewType)
{
    switch (viewType) {
    case 0:
        return {"%A %D", 2, 4, true};
    case 1:
        return {"%a %D", 1, 6, false};
    default:
        return {"%d", 0, 6, false};
    }
}

// Key and value of a link's text; no "=" gives an empty key.
void split_link(const std::string& text, std::string& key, std::string& value)
{
    // Splits at the first equals sign only, so "Id=a=b" gives the key "Id" and the value "a=b".
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        key.clear();
        value = text;
        return;
    }
    key = text.substr(0, eq);
    value = text.substr(eq + 1);
}

std::string link_text(const QUrl& link)
{
    return QUrl::fromPercentEncoding(link.toEncoded()).toStdString();
}

// The date is taken by value, so the change of zone stays in this copy.
std::string shown_time(ZQDate date)
{
    date.set_zone(ZONE_DEFAULT);
    return date.format("%t");
}

} // namespace

ZQDayViewQt::ZQDayViewQt(QWidget* parent) : ZQTextBrowserQt(parent)
{
    // A page from the data may hold any link: none is followed here.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, SIGNAL(anchorClicked(const QUrl&)), this, SLOT(urlClicked(const QUrl&)));
    connect(this, SIGNAL(contextRequested(const QString&, const QPoint&)), this,
            SLOT(urlContext(const QString&, const QPoint&)));
}

ZQDayViewQt::~ZQDayViewQt() {}

std::ostream& ZQDayViewQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDayViewQt", stream, indent);
    d.section("Base Class");
    ZQTextBrowserQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// Deliberately empty: a request to navigate must not replace the page that display_day built.
void ZQDayViewQt::setSource(const QUrl&) {}

std::string ZQDayViewQt::date_link(const ZQDate& date)
{
    return DateLinkPrefix + "=" + date.format("%D");
}

// Returns a default date when the key is not the day prefix, which includes text without an equals
// sign.
ZQDate ZQDayViewQt::date_from_link(const std::string& link)
{
    std::string key, value;
    split_link(link, key, value);
    if (key != DateLinkPrefix)
        return ZQDate();
    ZQDate date;
    date.parse(value);
    return date;
}

// Prints only the ends that lie strictly inside the range. In a range from 0:00 to 24:00, an entry
// from 9:00 to 10:00 gives "9:00 - 10:00 - ", one begun the day before gives "... - 10:00 - ", and
// one covering the whole range gives an empty text. Equal start and end print a single time. The
// trailing dash separates the time from the summary that add_entry puts after it.
std::string ZQDayViewQt::time_text(const ZQDateSlot& time, const ZQDateSlot& range)
{
    const ZQDate& s = time.start();
    const ZQDate& e = time.end();
    const std::string start = s > range.start() ? shown_time(s) : std::string();
    const std::string end = e < range.end() ? shown_time(e) : std::string();
    std::string text;
    if (!start.empty() && !end.empty())
        text = e == s ? start : start + " - " + end;
    else if (!start.empty())
        text = start + " - ...";
    else if (!end.empty())
        text = "... - " + end;
    if (!text.empty())
        text += " - ";
    return text;
}

void ZQDayViewQt::add_entry(ZQMarkupPage& page, const ZQCalendarEntry& entry, int viewType) const
{
    const ViewKind kind = view_kind(viewType);
    ZQMarkupParagraph* line = new ZQMarkupParagraph(time_text(entry.time(), m_shownRange), kind.entryHeading, 0);
    if (!entry.image().empty())
        // Position 0 is always in range.
        (void)line->insert_element(new ZQMarkupImage(entry.image()), 0);
    // Stored text stays text: page_text drops the escape that embeds markup.
    ZQMarkupTextElement* summary = new ZQMarkupTextElement(ZQHtmlRenderer::page_text(entry.summary()));
    if (entry.highlighted())
        summary->set_foreground_colour("#ff0000");
    // An entry with a negative id gets no link, so clicking it raises no signal.
    if (entry.id().m_id >= 0)
        summary->set_link(EntryLinkPrefix + "=" + entry.id().to_text());
    line->add_element(summary);
    page.add_element(line);
    if (kind.details && !entry.details().empty())
        page.add_text(ZQHtmlRenderer::page_text(entry.details()));
}

int ZQDayViewQt::display_day(ZQCalendarQuery& query, ZQCalendar& calendar, bool, int viewType,
                             const ZQDate& current)
{
    // Set before any entry is added, because add_entry trims times against it.
    m_shownRange = query.range();
    QScrollBar* bar = verticalScrollBar();
    // Read before the document is replaced, since setting new HTML moves the scroll bar.
    const int position = bar ? bar->value() : 0;
    const ZQDate day = m_shownRange.start() + ZQDuration(DayTitleOffset);
    const std::string title = day.format("%D");
    // The document title holds the day last shown, which tells a refresh of the same day from a
    // move to another.
    const bool sameDay = document()->metaInformation(QTextDocument::DocumentTitle).toStdString() == title;
    const ViewKind kind = view_kind(viewType);

    ZQMarkupPage page;
    ZQMarkupParagraph* heading = new ZQMarkupParagraph(std::string(), 3, 0);
    ZQMarkupTextElement* dayText = new ZQMarkupTextElement(day.format(kind.header));
    dayText->set_link(date_link(day));
    heading->add_element(dayText);
    page.add_element(heading);
    for (int i = 0; i < query.result_count(); ++i) {
        // An entry's own view type is the highest one it appears in: with 1 it shows in views 0
        // and 1 but not in 2.
        const ZQCalendarEntry* entry = query.entry(i);
        if (entry && entry->view_type() >= viewType)
            add_entry(page, *entry, viewType);
    }
    for (int i = 0; i < calendar.reporter_count(); ++i) {
        ZQCalendarReporter* reporter = calendar.reporter(i);
        if (!reporter)
            continue;
        // A reporter may have nothing for this range; the check comes before its heading is built,
        // so no title stands without content.
        ZQMarkupElement* block = reporter->report(m_shownRange, kind.reportLevel);
        if (!block)
            continue;
        ZQMarkupParagraph* head = new ZQMarkupParagraph(std::string(), 3, 0);
        if (!reporter->image().empty())
            head->add_element(new ZQMarkupImage(reporter->image()));
        head->add_element(new ZQMarkupTextElement("  " + ZQHtmlRenderer::page_text(reporter->title())));
        page.add_element(head);
        page.add_element(block);
    }
    // A page the same as the one shown is kept: a manager redraws every
    // view on every change, and most views show what they showed.
    std::string html = zq_render_html(page);
    // The day is compared as well as the HTML, so the stored title and the scroll position follow
    // a change of day. A redraw of the same day returns to the old position, while a new day
    // starts at the top.
    if (!sameDay || html != m_shownHtml) {
        setHtml(QString::fromUtf8(html.data(), static_cast<int>(html.size())));
        m_shownHtml.swap(html);
        // Must follow setHtml, which resets the document's title; the next call compares against
        // this value.
        document()->setMetaInformation(QTextDocument::DocumentTitle, QString::fromStdString(title));
        if (bar)
            bar->setValue(sameDay ? position : 0);
    }

    // Only views 1 and 2 are coloured. The range holding the present moment wins over the test
    // against the current date, so today is yellow even when its "%b" text differs from that of
    // the current date; other ranges are white when that text matches and light gray when it does
    // not.
    if (viewType == 1 || viewType == 2) {
        const ZQDate now = date_now();
        const char* colour = "lightgray";
        if (m_shownRange.start() <= now && now <= m_shownRange.end())
            colour = "yellow";
        else if (m_shownRange.start().format("%b") == current.format("%b"))
            colour = "white";
        // Setting a style sheet polishes the widget again, even the same one.
        const QString sheet = QString("QTextBrowser { background-color: %1 }").arg(colour);
        if (styleSheet() != sheet)
            setStyleSheet(sheet);
    }
    return ZQErrC_ok;
}

void ZQDayViewQt::urlClicked(const QUrl& link)
{
    // A holder may have switched following back on; the click still only
    // raises a signal (the browser reads the external flag after this slot).
    setOpenExternalLinks(false);
    std::string key, value;
    split_link(link_text(link), key, value);
    // A link with any other key, or with none, is ignored.
    if (key == DateLinkPrefix) {
        ZQDate date;
        date.parse(value);
        emit dateSelected(date);
    } else if (key == EntryLinkPrefix) {
        emit selectId(ZQId(value), m_shownRange.start());
    }
}

void ZQDayViewQt::urlContext(const QString& anchor, const QPoint& pos)
{
    // The menu's position belongs to the browser that sent the signal, so that browser is passed
    // along. When called directly, sender() is null and nothing is raised.
    QTextBrowser* browser = qobject_cast<QTextBrowser*>(sender());
    if (!browser)
        return;
    std::string key, value;
    split_link(anchor.toStdString(), key, value);
    if (key != EntryLinkPrefix)
        return;
    // Unlike a click, which passes the id as parsed, this passes one rebuilt from its m_id alone.
    emit contextId(ZQId(ZQId(value).m_id), pos, m_shownRange.start(), browser);
}

} // namespace ZQTarvel
