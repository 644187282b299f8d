#pragma once
// One day of a calendar as a linked rich-text page: the date heading, the
// day's entries and the reporters' blocks. Links are never followed: a date
// link ("Day=" and the date) raises dateSelected, an entry link ("Id=" and
// an id) selectId, and a context request on an entry link contextId.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQTextBrowserQt.h"

#include <QPoint>
#include <QUrl>
#include <string>

namespace ZQTarvel {

class ZQCalendar;
class ZQCalendarEntry;
class ZQCalendarQuery;
class ZQMarkupPage;

class ZQDayViewQt : public ZQTextBrowserQt
{
    Q_OBJECT
public:
    static const std::string DateLinkPrefix;
    static const std::string EntryLinkPrefix;

    explicit ZQDayViewQt(QWidget* parent = nullptr);
    ~ZQDayViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // View type 0: the day on its own; 1: a day of the week view; 2: a cell
    // of the month view. An entry shows where its view type is not smaller.
    int display_day(ZQCalendarQuery& query, ZQCalendar& calendar, bool groupResults, int viewType,
                    const ZQDate& current);

    static std::string date_link(const ZQDate& date);
    // Unset unless the text is a date link.
    static ZQDate date_from_link(const std::string& link);
    // The times of an entry as its line starts them within the shown range.
    static std::string time_text(const ZQDateSlot& time, const ZQDateSlot& range);

    const ZQDateSlot& shown_range() const { return m_shownRange; }

    // Nothing ever replaces the page through a link, whoever asks.
    void setSource(const QUrl& url) override;

Q_SIGNALS:
    void selectId(ZQId id, ZQDate date);
    void contextId(ZQId id, QPoint point, ZQDate date, QWidget* widget);
    void dateSelected(ZQDate date);

public Q_SLOTS:
    void urlClicked(const QUrl& link);
    void urlContext(const QString& anchor, const QPoint& pos);

private:
    void add_entry(ZQMarkupPage& page, const ZQCalendarEntry& entry, int viewType) const;

    ZQDateSlot m_shownRange;
    std::string m_shownHtml;
};

} // namespace ZQTarvel
