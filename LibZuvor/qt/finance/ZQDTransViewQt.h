#pragma once
// The entry viewer's read-only page of a finance transaction: its table and
// the finance actions Edit, Delete, Close estimate, Mark paid, Clear and
// Un-Clear. The side actions work on the side of the account or budget whose
// screen shows the view: each view keeps that id of its own, so two screens
// open side by side never act on each other's side.
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibObject/object/ZQIdList.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDTransViewQt;
}

namespace ZQTarvel {

class ZQDTransaction;

class ZQDTransViewQt : public ZQDEntryViewBaseQt
{
    Q_OBJECT
public:
    static const char* const DeleteTitle;      // "Delete Transaction", the question's title
    static const char* const DeleteOperation;  // "Delete transaction", also the refusal's title
    static const char* const ClearOperation;   // "Clear Transaction"
    static const char* const UnclearOperation; // "Un-Clear Transaction"
    static const char* const EstimateOperation; // "Close Estimate"
    static const char* const PaidOperation;    // "Mark Paid"

    explicit ZQDTransViewQt(QWidget* parent = nullptr);
    ~ZQDTransViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;
    [[nodiscard]] int do_entry_action(int action) override;
    bool takes(const ZQDEntry& entry) const override;
    [[nodiscard]] int show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count,
                                 ZQDEntryViewQt* viewer) override;

    [[nodiscard]] int set_entry(ZQZuvor* db, ZQDTransaction* transaction, int position, int count,
                                ZQDEntryViewQt* viewer);
    // The account or budget whose side Clear, Un-Clear and Close estimate
    // change; -1, none, at construction.
    void set_context_id(int id) { m_accountID = id; }
    int context_id() const { return m_accountID; }
    // The same for every transaction view under the holder (a viewer, or a
    // list's details), as the screen showing them sets it.
    static void set_context_id(QWidget* holder, int id);
    bool action_allowed(int action) const;
    // The shown transaction as stored now, or none.
    ZQDTransaction* transaction() const;

public Q_SLOTS:
    void edit_pressed();
    void delete_pressed();
    void confirm_delete(std::string option, ZQTarvel::ZQIdList ids);
    void clear_pressed();
    void unclear_pressed();
    void estimate_pressed();
    void paid_pressed();

private:
    [[nodiscard]] int run_action(int action);
    int delete_transactions(const ZQIdList& ids);

    std::unique_ptr<Ui::ZQDTransViewQt> m_ui;
    int m_accountID = -1;
    QWidget* m_editButton = nullptr;
    QWidget* m_deleteButton = nullptr;
    QWidget* m_estimateButton = nullptr;
    QWidget* m_paidButton = nullptr;
    QWidget* m_clearButton = nullptr;
    QWidget* m_unclearButton = nullptr;
};

} // namespace ZQTarvel
