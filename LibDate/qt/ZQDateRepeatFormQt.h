#pragma once
// The page that edits one repeat rule on a copy of its own: a summary of
// rows that show only where they apply to the rule's type and the item's
// kind, with detail pages behind the rows that hold lists. Hosts hand the
// rule in with set_repeat and read it back with get_repeat.
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPushButton;

namespace Ui {
class ZQDateRepeatFormQt;
}

namespace ZQTarvel {

class ZQLineEditQt;
class ZQRepeatConfig;
class ZQTreeWidgetQt;

class ZQDateRepeatFormQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    using string = std::string;
    // How far ahead a type switch lists occurrences, and how many at most.
    static constexpr int OccurrenceRangeDays = 36500;
    static constexpr int MaxOccurrences = 200;
    // Choices per list of the days page.
    static constexpr int DayListRows = 25;
    // The gap that lets the first picker of a range close before the second opens.
    static constexpr int RangeGapMs = 500;
    // A days-at offset code holds the day count times 100000 in 32 bits.
    static constexpr int MaxOffsetDays = 21473;

    explicit ZQDateRepeatFormQt(QWidget* parent = nullptr);
    ~ZQDateRepeatFormQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    [[nodiscard]] int set_repeat(const ZQDateRepeat& rule, const ZQRepeatConfig* owner, const ZQDateSlot& slot,
                                 bool allowSequence);
    const ZQDateRepeat& get_repeat() const { return m_rule; }
    void set_slot(const ZQDateSlot& slot);
    [[nodiscard]] int reload_repeat(const ZQDateRepeat& rule);

    // Writes the pending inputs into the form's own rule, closing or not.
    int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;
    int update_labels();

    // The detail pages.
    [[nodiscard]] int fill_at_page();
    [[nodiscard]] int update_times();
    [[nodiscard]] int show_on_page(int mode);
    int write_days();
    [[nodiscard]] int show_workdays_page();
    [[nodiscard]] int show_offset_page();
    int write_offset();
    [[nodiscard]] int fill_exclude_page();
    [[nodiscard]] int write_exclusions();
    [[nodiscard]] int fill_details_page();

    // The first date of the exclusion range being picked; the end of time when none.
    static ZQDate& repeat_range_start();

    const ZQRepeatConfig* owner() const { return m_owner; }
    const ZQDateSlot& item_slot() const { return m_slot; }
    int on_page_mode() const { return m_onMode; }
    bool allows_sequence() const { return m_allowSequence; }

Q_SIGNALS:
    void show_hide_toolbar_sig(bool visible);
    void create_sequence_sig(int count);

public Q_SLOTS:
    void field_changed();
    void type_changed(ZQId repeatType);
    void expand_on_pressed();
    void expand_at_pressed();
    void expand_offset_pressed();
    void expand_for_pressed();
    void add_yearday();
    void add_yearweek();
    void add_set_time();
    void time_type_selected();
    void set_time_added(const string& date);
    void offset_time_edited();
    void offset_days_edited();
    void done_onpage_pressed();
    void done_atpage_pressed();
    void done_offset_pressed();
    void done_list_pressed();
    void done_exclude_pressed();
    void done_workdays_pressed();
    void details_pressed();
    void begin_browse_pressed();
    void begin_browsed(const string& date);
    void end_browse_pressed();
    void end_browsed(const string& date);
    void exclude_browsed();
    void exclude_day();
    void exclude_day_complete(const string& date);
    void exclude_range();
    void exclude_range_start(const string& date);
    void exclude_range_call_end();
    void exclude_range_end(const string& date);
    void add_at_pressed();
    void add_selection_updated();
    void create_sequence();

private:
    template <class M>
    void add_inline_expand_button(ZQLineEditQt* field, M member);
    // Leaving the summary for a detail page, and coming back to it.
    void leave_summary();
    // For the pages that are filled before they show.
    void enter_page(const std::function<int()>& fill, QWidget* page);
    void back_to_summary();
    template <class M>
    void open_picker(M member, bool withTime, const ZQDate& date);
    std::vector<ZQTreeWidgetQt*> day_lists() const;
    // From the date over the form's range, at most its count.
    [[nodiscard]] int list_occurrences(const ZQDateSlot& item, const ZQDate& from, std::vector<ZQDateSlot>& out);
    // The item's date that occurrences are counted from.
    ZQDate reference_date() const;
    void forget_range_edits();

    std::unique_ptr<Ui::ZQDateRepeatFormQt> m_ui;
    ZQDateRepeat m_rule;
    const ZQRepeatConfig* m_owner = nullptr;
    ZQDateSlot m_slot;
    int m_onMode = 0;
    bool m_allowSequence = false;
    // Typed into since the last refresh: only these range fields are
    // written back, so a date nobody touched keeps its value and fixed bit.
    bool m_beginEdited = false;
    bool m_endEdited = false;
    QTimer m_rangeTimer;
};

} // namespace ZQTarvel
