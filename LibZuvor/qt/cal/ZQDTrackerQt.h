#pragma once
// The fitness tracker page: whether a tracker is used and its name, worn all
// day or during exercise only, which readings it records and where the day's
// total and active energy come from. It edits a copy of the tracker
// settings; save_changes with commit stores it, and the save that first
// switches the tracker on lets the recorded readings' targets take the
// tracker's daily records. The host commits.
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibZuvor/zuvor/cal/ZQDTracker.h"

#include <memory>

namespace Ui {
class ZQDTrackerQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDTrackerQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    explicit ZQDTrackerQt(QWidget* parent = nullptr);
    ~ZQDTrackerQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // Takes a copy of the zuvor's tracker settings; the host refreshes.
    int set_zuvor(ZQZuvor* zuvor);
    int do_update_display() override;
    [[nodiscard]] int save_changes(bool commit) override;

    const ZQDTracker& working_tracker() const { return m_tracker; }

public Q_SLOTS:
    void settings_toggled();

private:
    // The readings' targets take the tracker's daily records, unless some
    // exercise target takes them already.
    void prepare_targets();

    std::unique_ptr<Ui::ZQDTrackerQt> m_ui;
    ZQZuvor* m_db = nullptr;
    ZQDTracker m_tracker;
};

} // namespace ZQTarvel
