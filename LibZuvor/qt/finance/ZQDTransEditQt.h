#pragma once
// The entry editor's page of a finance transaction: details, organisation,
// date, amount, the two sides its type moves money between (each with its
// cleared mark), the estimate and paid marks, and the notes. Every change is
// written into the transaction at once, inside the edit the editor's opener
// started; the closing save commits it as "Edit Transaction" and refreshes
// the zuvor, so that balances and repeats follow.
#include "LibZuvor/qt/ZQDEntryEditPageQt.h"

#include "LibDate/date/ZQDate.h"

#include <QIcon>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class ZQDTransEditQt;
}

namespace ZQTarvel {

class ZQComboBoxQt;
class ZQDTransaction;
class ZQZuvor;

class ZQDTransEditQt : public ZQDEntryEditPageQt
{
    Q_OBJECT
public:
    static const char* const EditOperation; // "Edit Transaction"
    static const char* const DatePattern;   // the date field's: the day and the time

    ZQDTransEditQt(ZQZuvor* database, ZQDTransaction* transaction, bool isNew, QWidget* parent);
    ~ZQDTransEditQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;
    [[nodiscard]] int save_changes(bool closing) override;
    int focus_first();
    int focus_first_field() { return focus_first(); }

    // The accounts (budgets) by name in byte order: the open ones, or all
    // when openOnly is off, and the selected one whatever its state; a
    // selection of -1 puts a blank entry (id -1) first.
    [[nodiscard]] static int fill_account_combo(ZQZuvor* zuvor, ZQComboBoxQt* combo, bool openOnly, int selectedId);
    [[nodiscard]] static int fill_budget_combo(ZQZuvor* zuvor, ZQComboBoxQt* combo, bool openOnly, int selectedId);

    // The state pictures the transaction screens share: Planned, Cleared and
    // Locked by a side's state, else Paid or Not paid by the paid flag.
    static QIcon state_icon(int state, bool paid);
    // The resource path of that picture.
    static const char* state_icon_path(int state, bool paid);
    // The paid button's picture while the transaction is still to pay.
    static QIcon pay_icon();

Q_SIGNALS:
    // The date changed: the repeat page must start again from it.
    void do_initialise_repeat();

public Q_SLOTS:
    void formChanged();
    void update_form();
    void on_detailsField_editingFinished();
    void on_organisationField_editingFinished();
    void on_dateField_editingFinished();
    void completer_selected();
    void ok_pressed();
    void cancel_pressed();
    void paid_pressed();
    void date_browse();
    void date_set(ZQDate date);
    void estimate_pressed(bool estimated);
    void account_cleared(bool cleared);
    void budget_cleared(bool cleared);

private:
    // The transaction is still under this page's edit (not committed,
    // cancelled or deleted): focus leaving a field while the editor closes
    // must not write into it.
    bool editing() const;
    // Saves the form, then runs the change and refills; a failure of any
    // step is shown and stops the later ones.
    void change_and_refill(const std::function<int()>& change);
    void set_field_signals_blocked(bool blocked);

    ZQZuvor* m_zuvor;
    ZQDTransaction* m_transaction;
    std::unique_ptr<Ui::ZQDTransEditQt> m_ui;
};

} // namespace ZQTarvel
