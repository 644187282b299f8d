#pragma once
// "Enter Values...": the values of a record whose food or exercise is its own
// one-off item, one line per target that applies to the item, with the start
// time and the quantity unless the record is a whole-day one. What is typed
// goes into the record and its item at once; the dialog commits nothing and
// its Cancel keeps the edits (the caller decides). The caller gets the
// record's id after Ok, -1 after Cancel and ZQErrC_ok after Edit, which goes
// on to the entry editor.
#include "LibGui/qt/ZQDialogQt.h"

#include <QString>

#include <memory>
#include <string>

namespace Ui {
class ZQDValueEditQt;
}

namespace ZQTarvel {

class ZQCalMgr;
class ZQDCalTarget;
class ZQDInput;
class ZQDRecord;
class ZQDateSlot;
class ZQSlotQt;
class ZQZuvor;

class ZQDValueEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The ids of the lines that are no target's.
    static constexpr int StartTimeLine = -10;
    static constexpr int QuantityLine = -20;
    static const char* const ShowDetailsKey; // "ShowDetails"

    ZQDValueEditQt(ZQZuvor* zuvor, ZQDRecord* record, ZQDInput* input, bool isNew, QWidget* parent);
    ~ZQDValueEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // An empty receiver wants no answer.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, ZQDRecord* record, ZQDInput* input, bool isNew,
                                         const ZQSlotQt& receiver, QWidget* parent);

    [[nodiscard]] int do_update_display() override;

    // Shows "Invalid Date" and answers true when the time is no valid date;
    // the record and measurement pages refuse the same way.
    static bool refuse_invalid_time(const ZQDateSlot& slot, QWidget* parent);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void edit_pressed();
    void details_finished();
    void form_edited(int id, QString value);
    void set_focus();

private:
    ZQCalMgr& mgr() const;
    void build_form();
    bool whole_day() const;
    bool has_line(const ZQDCalTarget& target) const;
    // What the whole-day slots add to the day's total of the target; 0 elsewhere.
    bool counts_day(const ZQDCalTarget& target) const;
    double day_offset(const ZQDCalTarget& target) const;
    std::string value_text(const ZQDCalTarget& target) const;

    std::unique_ptr<Ui::ZQDValueEditQt> m_ui;
    ZQZuvor* m_zuvor;
    ZQDRecord* m_record;
    ZQDInput* m_input;
    bool m_new;
    bool m_timeEdited = false;
};

} // namespace ZQTarvel
