#pragma once
// A time-of-day field: hour, minute and (optionally) second fields with an
// AM/PM choice on a 12-hour clock. It edits the time of a date and keeps the
// day; the end of time stands for no time. Every user edit emits
// value_changed with an empty text (receivers read date or duration);
// values set by the program emit nothing. A digit field that can take no
// further digit hands the focus on.
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDuration.h"

#include <QWidget>
#include <memory>
#include <ostream>

class QLineEdit;

namespace Ui {
class ZQTimeSelectQt;
}

namespace ZQTarvel {

class ZQDateDetails;

// True when a digit field can take no further digit: two or more characters,
// or one whose value is already at least firstDigitLimit.
bool zq_digit_field_full(const QString& text, int firstDigitLimit);
// Focus to the next field of a composite input, its text selected.
void zq_focus_next_field(QWidget* field);

class ZQTimeSelectQt : public QWidget
{
    Q_OBJECT
public:
    // Duration that stands for no time: longer than any day.
    static constexpr int NoTimeSeconds = 90000;

    explicit ZQTimeSelectQt(QWidget* parent = nullptr);
    ~ZQTimeSelectQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    ZQDate date() const { return m_date; }
    [[nodiscard]] int set_date(const ZQDate& date);
    // Since 00:00:00 of the date's day; NoTimeSeconds for no time.
    ZQDuration duration() const;
    // Below zero or beyond one day: no time; otherwise that long after
    // midnight today.
    [[nodiscard]] int set_duration(const ZQDuration& duration);
    // Takes effect at the next refresh.
    int set_show_seconds(bool on);
    [[nodiscard]] int set_display_only(bool on);
    void focus_hours();
    int refresh();
    int read_fields();

    // The date's fields in its own zone, ready for a new time of day. With
    // no time these are today's in the default zone, so that a time typed
    // into an emptied field lands on a real day and zone.
    ZQDateDetails details_for_edit() const;

Q_SIGNALS:
    void value_changed(QString text);

public Q_SLOTS:
    void on_hoursField_textChanged(QString text);
    void on_minutesField_textChanged(QString text);
    void on_secondsField_textChanged(QString text);
    void on_ampmCombo_currentIndexChanged(int index);

private:
    std::unique_ptr<Ui::ZQTimeSelectQt> m_ui;
    ZQDate m_date;
    bool m_showSeconds = false;
    bool m_24hour = true;
    bool m_displayOnly = false;
};

} // namespace ZQTarvel
