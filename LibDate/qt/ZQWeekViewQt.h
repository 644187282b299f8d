#pragma once
// The seven days of the calendar manager's week side by side, one day
// display each, in a strip that scrolls sideways. It passes its displays'
// clicks on and scrolls to the shown day when that changed.
#include "LibDate/date/ZQDate.h"
#include "LibDate/qt/ZQCalendarViewQt.h"

#include <array>
#include <memory>

namespace Ui {
class ZQWeekViewQt;
}

namespace ZQTarvel {

class ZQCalendar;
class ZQCalendarQuery;
class ZQDayViewQt;

class ZQWeekViewQt : public ZQCalendarViewQt
{
    Q_OBJECT
public:
    static constexpr int Days = 7;

    explicit ZQWeekViewQt(QWidget* parent = nullptr);
    ~ZQWeekViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The query is split per day; its first seven days are shown.
    [[nodiscard]] int display_week(ZQCalendarQuery& query, ZQCalendar& calendar, bool groupResults,
                                   const ZQDate& current);
    // "dayDisplay1" to "dayDisplay7" for 0 to 6.
    ZQDayViewQt* day_display(int index) const;

private:
    std::unique_ptr<Ui::ZQWeekViewQt> m_ui;
    std::array<ZQDayViewQt*, Days> m_displays{};
    ZQDate m_lastDate;
};

} // namespace ZQTarvel
