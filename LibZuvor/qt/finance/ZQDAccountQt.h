#pragma once
// The page of one finance account: its details, its transactions with the
// balance carried over from older locked ones and the running balance, and
// the graph of its balance period by period.
#include "LibZuvor/qt/finance/ZQDFinOwnerPageQt.h"

#include <memory>

namespace Ui {
class ZQDAccountQt;
}

namespace ZQTarvel {

class ZQDAccountQt : public ZQDFinOwnerPageQt
{
    Q_OBJECT
public:
    explicit ZQDAccountQt(QWidget* parent = nullptr);
    ~ZQDAccountQt() override;

    // Kept as given (-1 for none); the graph is drawn, the rest waits for the
    // host's refresh.
    [[nodiscard]] int set_account(ZQZuvor* zuvor, int id) { return set_owner(zuvor, id); }

private:
    std::unique_ptr<Ui::ZQDAccountQt> m_ui;
};

} // namespace ZQTarvel
