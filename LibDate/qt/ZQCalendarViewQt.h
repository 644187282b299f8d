#pragma once
// What the week and month views share: the three signals by which their day
// displays' clicks reach the calendar manager, passed on unchanged.
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQId.h"

#include <QPoint>
#include <QWidget>

namespace ZQTarvel {

class ZQDayViewQt;

class ZQCalendarViewQt : public QWidget
{
    Q_OBJECT
public:
    explicit ZQCalendarViewQt(QWidget* parent = nullptr);
    ~ZQCalendarViewQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

Q_SIGNALS:
    void selectId(ZQId id, ZQDate date);
    void contextId(ZQId id, QPoint point, ZQDate date, QWidget* widget);
    void dateSelected(ZQDate date);

public Q_SLOTS:
    void item_selected(ZQId id, ZQDate date) { emit selectId(id, date); }
    void context_requested(ZQId id, QPoint point, ZQDate date, QWidget* widget)
    {
        emit contextId(id, point, date, widget);
    }
    void date_selected(ZQDate date) { emit dateSelected(date); }

protected:
    // The display's clicks become this view's.
    void pass_on(ZQDayViewQt* display);
};

} // namespace ZQTarvel
