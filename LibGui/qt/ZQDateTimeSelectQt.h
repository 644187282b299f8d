#pragma once
// The date and time picker: a month calendar, a time field and a clock-face
// pad on which the user taps an hour, then a multiple of five minutes. The
// choice travels in the two signals only (a text and a date); a blank date
// is the end of time with an empty text. select_date and select_date_string
// open it for a member of the asking screen.
#include "LibDate/date/ZQDate.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQPickerOpen.h"

#include <QObject>
#include <array>
#include <memory>
#include <string>

class QCalendarWidget;
class QPushButton;

namespace Ui {
class ZQDateTimeSelectQt;
}

namespace ZQTarvel {

class ZQTimeSelectQt;

class ZQDateTimeSelectQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms ("1date_selected( string )") and
    // queued connections find the signal's type.
    using string = std::string;
    static constexpr int PadButtons = 12;

    // A date that is not valid opens on now. The dialog does not open itself.
    ZQDateTimeSelectQt(const ZQDate& date, bool editTime, QWidget* parent);
    ~ZQDateTimeSelectQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    int update_number_pad();

    // The member runs inside the Ok handler, before the picker closes.
    template <class R, class F>
    [[nodiscard]] static int select_date(R* receiver, F member, bool editTime, const ZQDate& date, QWidget* parent)
    {
        ZQDateTimeSelectQt* picker = new ZQDateTimeSelectQt(date, editTime, parent);
        QObject::connect(picker, &ZQDateTimeSelectQt::date_selected, receiver, member);
        return zq_open_picker(picker, ZQ_HERE);
    }
    // The member runs from the event loop once the picker has closed.
    template <class R, class F>
    [[nodiscard]] static int select_date_string(R* receiver, F member, bool editTime, const ZQDate& date,
                                                QWidget* parent)
    {
        ZQDateTimeSelectQt* picker = new ZQDateTimeSelectQt(date, editTime, parent);
        QObject::connect(picker, &ZQDateTimeSelectQt::datestr_selected, receiver, member, Qt::QueuedConnection);
        return zq_open_picker(picker, ZQ_HERE);
    }

    const ZQDate& start_date() const { return m_date; }
    bool edits_time() const { return m_editTime; }
    bool in_minute_entry() const { return m_minuteEntry; }
    QCalendarWidget* calendar() const;
    ZQTimeSelectQt* time_edit() const;

Q_SIGNALS:
    void datestr_selected(string result);
    void date_selected(ZQDate result);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void go_today();
    void now_pressed();
    void blank_date();
    // Repaints the calendar (a new month page).
    void do_update();
    void ampm_pressed();
    void back_pressed();
    void number_pressed();

private:
    std::unique_ptr<Ui::ZQDateTimeSelectQt> m_ui;
    ZQDate m_date;
    bool m_editTime = false;
    bool m_minuteEntry = false;
    // In clock order: "button1" (12 o'clock, 00 minutes) to "button12".
    std::array<QPushButton*, PadButtons> m_pad{};
};

} // namespace ZQTarvel
