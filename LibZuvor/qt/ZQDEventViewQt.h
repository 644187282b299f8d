#pragma once
// The read-only view of one event: its page, and the actions to convert it
// to a journal entry, dismiss its warning, mark it complete, delete and edit
// it, beside the viewer's navigation.
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"

#include <memory>
#include <vector>

namespace Ui {
class ZQDEventViewQt;
}

namespace ZQTarvel {

class ZQDEvent;

class ZQDEventViewQt : public ZQDEntryViewBaseQt
{
    Q_OBJECT
public:
    static const char* const AcknowledgeOperation; // "Acknowledge Event"
    static const char* const CompleteOperation;    // "Complete Event"
    static const char* const ConvertOperation;     // "Event to Journal"

    explicit ZQDEventViewQt(QWidget* parent = nullptr);
    ~ZQDEventViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;
    bool takes(const ZQDEntry& entry) const override;
    [[nodiscard]] int show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count,
                                 ZQDEntryViewQt* viewer) override;

    [[nodiscard]] int set_entry(ZQZuvor* db, ZQDEvent* event, int position, int count, ZQDEntryViewQt* viewer);
    // The shown event as stored now, or none.
    ZQDEvent* event() const;

public Q_SLOTS:
    void event_to_journal();
    void confirm_event(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    void acknowledge();
    void complete();

protected:
    // The widget's event handler stays beside the accessor of the same name.
    using ZQDEntryViewBaseQt::event;

private:
    // Converts the event into a journal entry under the event's own id.
    [[nodiscard]] int convert_to_journal(int id);
    // The change made to the event, stamped and committed under the name.
    [[nodiscard]] int commit_change(ZQDEvent& event, const char* operation);

    std::unique_ptr<Ui::ZQDEventViewQt> m_ui;
    // The action and help buttons of the event shown, taken off for the next.
    std::vector<QWidget*> m_actionButtons;
};

} // namespace ZQTarvel
