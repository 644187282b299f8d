#pragma once
// A duration field: hour, minute and second fields. Every user edit emits
// value_changed with an empty text (receivers read duration); values set by
// the program emit nothing. The hour field shows the whole number of hours,
// however many digits that takes.
#include "LibDate/date/ZQDuration.h"

#include <QWidget>
#include <memory>
#include <ostream>

namespace Ui {
class ZQDurationQt;
}

namespace ZQTarvel {

class ZQDurationQt : public QWidget
{
    Q_OBJECT
public:
    explicit ZQDurationQt(QWidget* parent = nullptr);
    ~ZQDurationQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    ZQDuration duration() const { return m_duration; }
    [[nodiscard]] int set_duration(const ZQDuration& duration);
    int refresh();
    int read_fields();

Q_SIGNALS:
    void value_changed(QString text);

public Q_SLOTS:
    void on_hoursField_textChanged(QString text);
    void on_minutesField_textChanged(QString text);
    void on_secondsField_textChanged(QString text);

private:
    std::unique_ptr<Ui::ZQDurationQt> m_ui;
    ZQDuration m_duration;
};

} // namespace ZQTarvel
