#pragma once
// The page of one finance budget: the account page's twin, whose details
// add the current interval against the limit and whose graph shows each
// period's own total.
#include "LibZuvor/qt/finance/ZQDFinOwnerPageQt.h"

#include <memory>

namespace Ui {
class ZQDBudgetQt;
}

namespace ZQTarvel {

class ZQDBudgetQt : public ZQDFinOwnerPageQt
{
    Q_OBJECT
public:
    explicit ZQDBudgetQt(QWidget* parent = nullptr);
    ~ZQDBudgetQt() override;

    [[nodiscard]] int set_budget(ZQZuvor* zuvor, int id) { return set_owner(zuvor, id); }

public Q_SLOTS:
    void sort_pressed() { order_pressed(); }

private:
    std::unique_ptr<Ui::ZQDBudgetQt> m_ui;
};

} // namespace ZQTarvel
