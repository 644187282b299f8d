#pragma once
// Moves the start and end of one entry, of a group of entries, or of one
// planned or recorded session: to picked or typed dates, or by quick steps
// of an hour, day, week, month or year either way. For one whole entry the
// steps move its own dates; otherwise they build a relative text that every
// entry applies to its own. "Ok" postpones every selected entry as one
// "Postpone" step.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <QString>
#include <memory>
#include <string>

namespace Ui {
class ZQDPostponeQt;
}

class QCheckBox;

namespace ZQTarvel {

class ZQSlotQt;
class Zuvor;
class ZuvorEntry;

// The postpone dialog's ticks: the start moves, the end moves.
enum class PostponeChecks { Start = 1, End = 2 };
ZQ_FLAGS(PostponeChecks)

class ZQDPostponeQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string forms find the slots' type.
    using string = std::string;

    ZQDPostponeQt(Zuvor* db, const ZQIdList& ids, QWidget* parent);
    ~ZQDPostponeQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    [[nodiscard]] static int open_dialog(Zuvor* db, const ZQIdList& ids, const ZQSlotQt& slot, QWidget* parent);

    const ZQDate& start_date() const { return m_start; }
    const ZQDate& end_date() const { return m_end; }
    const std::string& start_text() const { return m_startText; }
    const std::string& end_text() const { return m_endText; }

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void dialog_shown();
    void on_nowStartButton_pressed();
    void on_nowEndButton_pressed();
    void on_hourButton_pressed() { step("+1 Hour"); }
    void on_dayButton_pressed() { step("+1 Day"); }
    void on_weekButton_pressed() { step("+1 Week"); }
    void on_monthButton_pressed() { step("+1 Month"); }
    void on_yearButton_pressed() { step("+1 Year"); }
    void on_hourRButton_pressed() { step("+-1 Hour"); }
    void on_dayRButton_pressed() { step("+-1 Day"); }
    void on_weekRButton_pressed() { step("+-1 Week"); }
    void on_monthRButton_pressed() { step("+-1 Month"); }
    void on_yearRButton_pressed() { step("+-1 Year"); }
    void start_today();
    void start_end_today();
    void end_today();
    void clear();
    void browse_start();
    void start_browsed(string text);
    void browse_end();
    void end_browsed(string text);
    void start_changed(QString text);
    void end_changed(QString text);

private:
    void fill_values();
    void step(const std::string& stepText);
    void set_checks(ZQFlags<PostponeChecks> checks);
    // Both fields wide enough for what they show, a date with steps at least.
    void fit_fields();
    // The side's date and the text it shows ("%C"; empty for no date).
    static void set_side(ZQDate& date, std::string& text, const ZQDate& value);
    // The text OK sends for a side.
    std::string send_text(const ZQDate& date, const QString& fieldText) const;

    std::unique_ptr<Ui::ZQDPostponeQt> m_ui;
    Zuvor* m_db;
    ZuvorEntry* m_entry = nullptr;
    ZQIdList m_ids;
    ZQDate m_start;
    ZQDate m_end;
    std::string m_startText;
    std::string m_endText;
};

} // namespace ZQTarvel
