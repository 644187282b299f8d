#pragma once
// Changes one field of many transactions at once: description, organisation,
// date, amount, or an account or budget side. Date, amount and the sides
// change only where the sides concerned are still open; the dialog says how
// many of the selected transactions a change reaches, and asks before it
// changes anything.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQDFinBulkEditQt;
}

namespace ZQTarvel {

class ZQDTransaction;
class ZQZuvor;

class ZQDFinBulkEditQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const OkAnswer;     // "Ok#Default"
    static const char* const CancelAnswer; // "Cancel#Escape"

    ~ZQDFinBulkEditQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // No id opens nothing; one id opens the entry editor on it; more open
    // this dialog (modal: it returns once closed). An id that names no
    // transaction is an internal error and opens nothing.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, const ZQIdList& ids, ZQSlotQt slot, QWidget* parent);

    // The question Ok puts for the current entry; empty for none.
    std::string question() const;
    // How many transactions the current entry reaches.
    int reach() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void combo_changed(int index);
    void confirm_apply(const std::string& option, const ZQId& id);

private:
    ZQDFinBulkEditQt(ZQZuvor* zuvor, std::vector<ZQDTransaction*> transactions, QWidget* parent);
    void analyse();
    void fill_change_combo();
    std::string entry() const;
    // The typed new value is usable for the entry; false after telling the user why not.
    bool value_acceptable();
    int apply();

    std::unique_ptr<Ui::ZQDFinBulkEditQt> m_ui;
    ZQZuvor* m_zuvor;
    std::vector<ZQDTransaction*> m_transactions;
    // What every selected transaction has in common (empty, end of time, 0 or -1 where they differ).
    std::string m_summary;
    std::string m_organisation;
    ZQDate m_date;
    double m_amount = 0.0;
    int m_toAccount = -1;
    int m_fromAccount = -1;
    int m_toBudget = -1;
    int m_fromBudget = -1;
    // Transactions with every set side open, and the open sides of each kind.
    int m_openCount = 0;
    int m_openToAccount = 0;
    int m_openFromAccount = 0;
    int m_openToBudget = 0;
    int m_openFromBudget = 0;
    // The accounts and budgets on open sides, in the order met.
    std::vector<int> m_accounts;
    std::vector<int> m_budgets;
    // The entry the side list was last filled for: a redisplay keeps what was picked in it.
    std::string m_sidesEntry;
};

} // namespace ZQTarvel
