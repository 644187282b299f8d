#pragma once
// One time slice of a day type: its start, end, time type and comment. Works
// on a copy of the slice; "Ok" writes it into the day type the opener handed
// over (its own working copy), which keeps its slices sorted by start.
#include "AppVEDariruZozod/qt/OkCancelDialogQt.h"
#include "AppVEDariruZozod/zuvor/DayTypeEntry.h"

#include <memory>

namespace Ui {
class DayTypeEntryQt;
}

namespace ZQTarvel {

class DayType;
class Zuvor;

class DayTypeEntryQt : public OkCancelDialogQt
{
    Q_OBJECT
public:
    // index -1 adds a new slice, otherwise the slice at that position is edited.
    DayTypeEntryQt(Zuvor* zuvor, DayType* dayType, int index, QWidget* parent);
    ~DayTypeEntryQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int save_changes(bool closing) override;
    int do_update_display() override;

    // Modal; ZQErrC_ok once closed, confirmed or not.
    [[nodiscard]] static int open_dialog(Zuvor* zuvor, DayType* dayType, int index, QWidget* parent);

    const DayTypeEntry& slice() const { return m_slice; }

private:
    std::unique_ptr<Ui::DayTypeEntryQt> m_ui;
    Zuvor* m_zuvor;
    DayType* m_dayType;
    DayTypeEntry m_slice;
    int m_index;
};

} // namespace ZQTarvel
