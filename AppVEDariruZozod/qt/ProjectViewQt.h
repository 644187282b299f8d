#pragma once
// The project tab: a report of the projects marked for reporting and, when
// tasks go to several people, of each person's standing today with the next
// tasks. Titles link to their entries; a click selects the entry in every
// view. Rebuilt from the zuvor on every redraw.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQWidgetQt.h"
#include "AppVEDariruZozod/zuvor/ZQDSummaryPage.h"

#include <QUrl>
#include <memory>
#include <string>

namespace Ui {
class ProjectViewQt;
}

namespace ZQTarvel {

class ZQCalendar;
class ZQColour;
class ZQMarkupPage;
class ZQTextBrowserQt;
class Zuvor;
class ZuvorDisplay;

class ProjectViewQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    explicit ProjectViewQt(QWidget* parent = nullptr);
    ~ProjectViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int set_zuvor(Zuvor* zuvor, ZuvorDisplay* display, ZQCalendar* calendar);
    [[nodiscard]] int do_update_display() override;
    // The report that the redraw shows; nothing without the zuvor, the renderer and the calendar.
    [[nodiscard]] int build_report(ZQMarkupPage& page);

    // A person's message cell: white from 50, light yellow below, orange below 30.
    static ZQColour message_colour(double score);
    ZQTextBrowserQt* browser() const;

Q_SIGNALS:
    void selectId(ZQId id);

public Q_SLOTS:
    void urlClicked(QUrl link);

private:
    std::unique_ptr<Ui::ProjectViewQt> m_ui;
    Zuvor* m_zuvor = nullptr;
    ZuvorDisplay* m_display = nullptr;
    ZQCalendar* m_calendar = nullptr;
    ZQDSummaryPage m_summary;
};

} // namespace ZQTarvel
