#pragma once
// The finance module at a glance: the yearly and monthly money spent,
// received and saved with the largest expenses and incomes, in one browser
// or two side by side by the page's width, over a graph of the running
// total of every account.
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>

namespace Ui {
class ZQDFinOverviewQt;
}

namespace ZQTarvel {

class ZQZuvor;

class ZQDFinOverviewQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    static const char* const TotalLabel; // "TOTAL", the graph's row
    // Up to this width both parts share the one browser.
    static constexpr int NarrowWidth = 800;

    explicit ZQDFinOverviewQt(QWidget* parent = nullptr);
    ~ZQDFinOverviewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    int set_zuvor(ZQZuvor* zuvor);
    [[nodiscard]] int update_graph();

public Q_SLOTS:
    void close_pressed();

private:
    std::unique_ptr<Ui::ZQDFinOverviewQt> m_ui;
    ZQZuvor* m_zuvor = nullptr;
};

} // namespace ZQTarvel
