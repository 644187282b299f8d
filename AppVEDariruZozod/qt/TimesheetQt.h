#pragma once
// The timesheet page that the main window shows as a tab on demand: one
// person's recorded time per entry and day of one week. This form shows the
// figures and guards unsubmitted changes; the window keeps one page for its
// whole life and only adds and removes its tab.
#include "object/ZQId.h"
#include "qt/ZQDialogQt.h"
#include "zuvor/Timesheet.h"

#include <string>

class QPushButton;
class QTableWidget;

namespace ZQTarvel {

class Zuvor;
class ZuvorQtData;

class TimesheetQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;

    static const char* const QuestionTitle; // "Submit Timesheet"
    static const char* const ChangedText;   // "The timesheet has been changed. Do you want to:"
    static const char* const SubmitOption;  // "Submit"
    static const char* const DiscardOption; // "Discard"
    static const char* const CancelOption;  // "Cancel#Escape"

    // Neither the zuvor nor the screen data is owned.
    TimesheetQt(Zuvor* zuvor, ZuvorQtData* data, QWidget* parent = nullptr);
    ~TimesheetQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // Rebuilds the table of the person's week from the zuvor; without a
    // person yet, the screen data's current user is taken.
    int refresh();
    // Back to the week that holds today.
    void reset_week();
    // With unsubmitted changes asks what to do with them and answers
    // ZQErrC_okCancel (the answer comes later, to confirm_submit); else ZQErrC_ok.
    int confirm_close();
    int user_id() const { return m_timesheet.m_user; }

    Timesheet& timesheet() { return m_timesheet; }
    QTableWidget* table() const { return m_table; }

Q_SIGNALS:
    void idSelected(ZQTarvel::ZQId id);
    void closed();

public Q_SLOTS:
    void close_pressed();
    void confirm_submit(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void selection_changed();

private:
    Zuvor* m_zuvor;
    ZuvorQtData* m_data;
    Timesheet m_timesheet;
    QTableWidget* m_table = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace ZQTarvel
