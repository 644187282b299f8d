#pragma once
// How much money moved through each account or budget in each period of a
// breakdown, as a table with a total row and a graph of the rows the user
// selects; the running totals, the expenses or the income alone, and group
// rows for names that begin alike, on request. The table exports as CSV.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>

namespace Ui {
class ZQDFinSummaryQt;
}

namespace ZQTarvel {

class ZQButtonQt;
class ZQZuvor;

class ZQDFinSummaryQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // Shown as the total row's label; it stays the last row.
    static const char* const TotalLabel; // "TOTAL"
    static const char* const CollapseIcon;
    static const char* const GrowIcon;

    ~ZQDFinSummaryQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // The row of the account or budget given (-1: none) is selected at the
    // first fill; a budget opens on budgets, anything else on accounts.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int selectId, QWidget* parent);

    [[nodiscard]] int build_summary();
    [[nodiscard]] int do_update_display() override;

public Q_SLOTS:
    void close_pressed();
    void summary_clicked(ZQId id);
    void controls_pressed();
    void summary_updated();
    void export_pressed();

private:
    ZQDFinSummaryQt(ZQZuvor* zuvor, int selectId, QWidget* parent);
    void init_dialog();
    bool selects_budget() const;
    // Sorted by name with the total row after every other.
    [[nodiscard]] int sort_rows();

    std::unique_ptr<Ui::ZQDFinSummaryQt> m_ui;
    ZQZuvor* m_zuvor;
    ZQButtonQt* m_controlsButton = nullptr;
    int m_selectId;
};

} // namespace ZQTarvel
