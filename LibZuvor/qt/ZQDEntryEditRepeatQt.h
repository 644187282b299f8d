#pragma once
// The entry editor's page of the entry's repeat rule: it holds the repeat
// form, keeps the form's date range with the entry's time and writes the
// edited rule into the entry only when the host saves on closing.
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"
#include "LibZuvor/zuvor/ZQDEntryKind.h"

#include <memory>

namespace Ui {
class ZQDEntryEditRepeatQt;
}

namespace ZQTarvel {

class ZQDateRepeatFormQt;
class ZQDateSlot;
class ZQRepeatConfig;

class ZQDEntryEditRepeatQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    ZQDEntryEditRepeatQt(ZQDatabase* database, ZQDEntry* object, bool isNew, QWidget* parent);
    ~ZQDEntryEditRepeatQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The kinds whose repeat form offers to make a sequence: transactions and events.
    static bool offers_sequence(char kind) { return kind == ZQKindTransaction || kind == ZQKindEvent; }
    // The entry's rule into the form; the sequence button shows with allowSequence.
    [[nodiscard]] int load_repeat(const ZQRepeatConfig* owner, const ZQDateSlot& slot, bool allowSequence);
    [[nodiscard]] int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

    ZQDateRepeatFormQt* repeat_form() const;

Q_SIGNALS:
    void create_sequence_sig(int count);

public Q_SLOTS:
    // The entry's time as the range the rule belongs to, without a redraw.
    void reset_seed();
    void create_sequence(int count);
    // Shows the entry's rule as it is now.
    void reload_repeat();

private:
    std::unique_ptr<Ui::ZQDEntryEditRepeatQt> m_ui;
};

} // namespace ZQTarvel
