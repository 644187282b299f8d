#pragma once
// The page that edits one repeat rule on a copy of its own: a summary of
// rows that show only where they apply to the rule's type and the item's
// kind, with detail pages behind the rows that hold lists. Hosts hand the
// rule in with set_repeat and read it back with get_repeat.
#include "date/ZQDateRepeat.h"
#include "date/ZQDateSlot.h"
#include "object/ZQId.h"
#include "qt/ZQWidgetQt.h"

#include <memory>

namespace Ui {
class ZQDateRepeatFormQt;
}

namespace ZQTarvel {

class ZQRepeatConfig;

class ZQDateRepeatFormQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // How far ahead a type switch lists occurrences, and how many at most.
    static constexpr int OccurrenceRangeDays = 36500;
    static constexpr int MaxOccurrences = 200;

    explicit ZQDateRepeatFormQt(QWidget* parent = nullptr);
    ~ZQDateRepeatFormQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    int set_repeat(const ZQDateRepeat& rule, const ZQRepeatConfig* owner, const ZQDateSlot& slot,
                   bool allowSequence);
    const ZQDateRepeat& get_repeat() const { return m_rule; }
    void set_slot(const ZQDateSlot& slot);
    int reload_repeat(const ZQDateRepeat& rule);

    int save_changes() override;
    int do_update_display() override;
    int update_labels();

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

private:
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
};

} // namespace ZQTarvel
