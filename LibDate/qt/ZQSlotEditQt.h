#pragma once
// "Time Session": a start, an end and a duration that follow each other as
// the user types. The field typed in last is never rewritten, and the one
// typed in before it decides which end a new value moves. The result, or an
// unset slot for Cancel, comes back through sig_complete and
// sig_complete_id; the dialog deletes itself when closed.
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

class QLineEdit;

namespace Ui {
class ZQSlotEditQt;
}

namespace ZQTarvel {

class ZQSlotQt;

class ZQSlotEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;

    ZQSlotEditQt(const ZQDateSlot& slot, const ZQDuration& duration, const ZQId& id, QWidget* parent);
    ~ZQSlotEditQt() override;

    // The receiver gets "sig_complete_id( ZQDateSlot, ZQId )".
    [[nodiscard]] static int edit_slot_id(const ZQDateSlot& slot, const ZQDuration& duration, const ZQId& id,
                                          const ZQSlotQt& receiver, QWidget* parent);
    // The receiver gets "sig_complete( ZQDateSlot )".
    [[nodiscard]] static int edit_slot(const ZQDateSlot& slot, const ZQDuration& duration, const ZQSlotQt& receiver,
                                       QWidget* parent);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    const ZQDateSlot& slot() const { return m_slot; }

Q_SIGNALS:
    void sig_complete(ZQDateSlot dateSlot);
    void sig_complete_id(ZQDateSlot dateSlot, ZQId id);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void start_edited(QString text);
    void start_browsed();
    void start_browse_complete(const string& text);
    void end_edited(QString text);
    void end_browsed();
    void end_browse_complete(const string& text);
    void duration_edited(QString text);

private:
    [[nodiscard]] static int open_editor(ZQSlotEditQt* dialog, const ZQSlotQt& receiver, const char* signal);
    void record_edit(QLineEdit* field);
    void redraw();

    std::unique_ptr<Ui::ZQSlotEditQt> m_ui;
    ZQDateSlot m_slot;
    ZQDuration m_duration;
    ZQId m_id;
    QLineEdit* m_lastEdited = nullptr;
    QLineEdit* m_previousEdited = nullptr;
};

} // namespace ZQTarvel
