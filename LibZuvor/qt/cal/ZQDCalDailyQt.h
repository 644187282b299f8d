#pragma once
// "Daily Values": which targets take the values recorded at the end of each
// day (the exercise category "Daily", as a fitness tracker's figures) and
// which grow during the day ("Day so far"). The choice lives in the targets'
// category lists; the ticks are written by save_changes, and the host
// commits.
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>
#include <vector>

namespace Ui {
class ZQDCalDailyQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDCalDailyQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    explicit ZQDCalDailyQt(QWidget* parent = nullptr);
    ~ZQDCalDailyQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int set_zuvor(ZQZuvor* zuvor);
    [[nodiscard]] int do_update_display() override;
    // With apply, the ticks into the targets and every input's entries
    // brought in line; without, nothing changes.
    [[nodiscard]] int save_changes(bool apply) override;

private:
    std::unique_ptr<Ui::ZQDCalDailyQt> m_ui;
    ZQZuvor* m_db = nullptr;
    // The targets the last display listed, in list order.
    std::vector<int> m_listed;
};

} // namespace ZQTarvel
