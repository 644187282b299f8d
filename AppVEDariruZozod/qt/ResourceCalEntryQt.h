#pragma once
// One dated event of a working calendar: its span of dates, the day type it
// gives those days, the weekdays it applies on and a comment. Works on a copy
// of the event; "Ok" adds it to the calendar the opener handed over or puts
// it in place of the edited one.
#include "LibDate/date/ZQDate.h"
#include "AppVEDariruZozod/qt/OkCancelDialogQt.h"
#include "AppVEDariruZozod/zuvor/ResourceCalEntry.h"

#include <memory>
#include <string>

namespace Ui {
class ResourceCalEntryQt;
}

namespace ZQTarvel {

class ResourceCalendar;
class Zuvor;

class ResourceCalEntryQt : public OkCancelDialogQt
{
    Q_OBJECT
public:
    // A negative index adds a new event, otherwise the event at that position is edited.
    ResourceCalEntryQt(Zuvor* zuvor, ResourceCalendar* calendar, int index, QWidget* parent);
    ~ResourceCalEntryQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

    // Modal; ZQErrC_ok once closed, confirmed or not.
    [[nodiscard]] static int open_dialog(Zuvor* zuvor, ResourceCalendar* calendar, int index, QWidget* parent);

    const ResourceCalEntry& event() const { return m_event; }

public Q_SLOTS:
    void browse_start();
    int start_browsed(ZQDate picked);
    void browse_end();
    int end_browsed(ZQDate picked);

protected:
    // The widget's event handler stays beside the accessor of the same name.
    using OkCancelDialogQt::event;

private:
    // The field's text as a date; false when it does not read as one.
    static bool read_date(const std::string& text, ZQDate& date);
    void browse(const std::string& text, int (ResourceCalEntryQt::*answer)(ZQDate));

    std::unique_ptr<Ui::ResourceCalEntryQt> m_ui;
    Zuvor* m_zuvor;
    ResourceCalendar* m_calendar;
    ResourceCalEntry m_event;
    int m_index;
};

} // namespace ZQTarvel
