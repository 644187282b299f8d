#pragma once
// The timesheet page that the main window shows as a tab on demand: one
// person's recorded time per entry and day of one week, with day, row and
// corner totals. The figures can be corrected and submitted; a step that
// would lose unsubmitted figures (another week, another person, closing)
// asks first and waits for the answer. The window keeps one page for its
// whole life and only adds and removes its tab.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "AppVEDariruZozod/zuvor/Timesheet.h"

#include <memory>
#include <string>

class QTableWidget;

namespace Ui {
class TimesheetQt;
}

namespace ZQTarvel {

class Zuvor;
class ZuvorQtData;

class TimesheetQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;

    static const char* const QuestionTitle;  // "Submit Timesheet"
    static const char* const ChangedText;    // "The timesheet has been changed. Do you want to:"
    static const char* const SubmitText;     // "Are you sure you want to submit this timesheet?"
    static const char* const SubmitOption;   // "Submit"
    static const char* const DiscardOption;  // "Discard"
    static const char* const CancelOption;   // "Cancel#Escape"
    static const char* const OkOption;       // "Ok#Default"
    static const char* const BadFigureTitle; // "Timesheet"

    // Neither the zuvor nor the screen data is owned.
    TimesheetQt(Zuvor* zuvor, ZuvorQtData* data, QWidget* parent = nullptr);
    ~TimesheetQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Reloads the person's week from the zuvor; without a person yet, the
    // screen data's current user is taken.
    [[nodiscard]] int do_update_display() override;

    // The main window's view refresh: unsubmitted figures stay as edited.
    [[nodiscard]] int refresh();
    // Back to the week that holds today.
    void reset_week();
    // With unsubmitted figures asks whether to submit or discard them and
    // answers once that is done: ZQErrC_ok, or ZQErrC_okCancel when the
    // user cancelled (the figures stay) and the step that asked must not
    // go on. Also ZQErrC_okCancel after a cell that holds no duration and
    // after a submit that failed (both already shown).
    [[nodiscard]] int check_changes();
    [[nodiscard]] int confirm_close() { return check_changes(); }
    int user_id() const { return m_timesheet.m_user; }

    // The table from the model; a rebuild also redoes the rows and the cell
    // being edited, else that cell keeps what was typed.
    int fill_table(bool rebuild);
    // The typed figures into the model.
    [[nodiscard]] int read_table();

    Timesheet& timesheet() { return m_timesheet; }
    QTableWidget* table() const;

Q_SIGNALS:
    void idSelected(ZQTarvel::ZQId id);
    void closed();

public Q_SLOTS:
    void close_pressed();
    void last_week_pressed();
    void next_week_pressed();
    void submit_pressed();
    void on_userCombo_currentIndexChanged(int index);
    void on_table_cellChanged(int row, int column);
    void on_table_currentCellChanged(int row, int column, int previousRow, int previousColumn);
    void on_table_itemSelectionChanged();
    void confirm_submit(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());

private:
    void step_week(int days);
    int fill_user_combo(const ZQDate& windowStart, const ZQDate& windowEnd);
    void select_shown_user();

    std::unique_ptr<Ui::TimesheetQt> m_ui;
    Zuvor* m_zuvor;
    ZuvorQtData* m_data;
    Timesheet m_timesheet;
    // Timesheet rows that the table shows; the rows below them are totals.
    int m_tableRows = 0;
    // The last answer to a question of the page, and what carrying it out gave.
    std::string m_answer;
    int m_answerStatus = 0;
};

} // namespace ZQTarvel
