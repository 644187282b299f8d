#pragma once
// A compact date input: three short number fields for day, month and year in
// the order the locale writes dates, and an expand button that opens the
// date picker on the same date. Every edit emits changed(); a full field
// hands the focus on. All three fields emptied is no date (unset).
#include "LibDate/date/ZQDate.h"

#include <QWidget>
#include <memory>
#include <ostream>
#include <string>

class QLineEdit;

namespace Ui {
class ZQDateSelectQt;
}

namespace ZQTarvel {

class ZQDateSelectQt : public QWidget
{
    Q_OBJECT
public:
    using string = std::string;

    explicit ZQDateSelectQt(QWidget* parent = nullptr);
    ~ZQDateSelectQt() override;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;

    ZQDate date() const { return m_date; }
    [[nodiscard]] int set_date(const ZQDate& date);
    int refresh();
    int read_fields();

    // The field order read at construction: 0 month, day, year; 1 day,
    // month, year; 2 year, month, day.
    int field_style() const { return m_style; }

Q_SIGNALS:
    void changed();

public Q_SLOTS:
    void on_dayField_textChanged(QString text);
    void on_monthField_textChanged(QString text);
    void on_yearField_textChanged(QString text);
    void on_expandButton_clicked();
    // The picker's answer in its text form; an empty text is no date.
    void date_selected(const string& date);

private:
    struct Roles {
        QLineEdit* day;
        QLineEdit* month;
        QLineEdit* year;
    };
    // Which of the three positions holds which part, by a date style.
    Roles roles(int style) const;
    void field_edited(int position, const QString& text);

    std::unique_ptr<Ui::ZQDateSelectQt> m_ui;
    ZQDate m_date;
    int m_style = 0;
};

} // namespace ZQTarvel
