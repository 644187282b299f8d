#pragma once
// The table of a run of transactions that the account, budget, statement and
// search screens embed: date, details, debit, credit, the running balance and
// where the money goes, with a read-only view of the selected transaction
// beside or under the table (or in a dialog when the list is small), a row
// menu that clears and un-clears, and deletion after a question. Amounts,
// balances and states are read for one account or budget, the context id.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <QColor>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QMenu;

namespace Ui {
class ZQDTransListQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQDEntryViewQt;
class ZQTreeWidgetQt;
class ZQZuvor;

// How a list shows its transactions: newest first, with the running balance
// and the account columns, the details left closed.
enum class ZQTransList { NewestFirst = 1, Balance = 2, Account = 4, KeepDetailsClosed = 8 };
ZQ_FLAGS(ZQTransList)

class ZQDTransListQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "1confirm_delete( string, ZQIdList )" find the slot.
    using string = std::string;

    static const char* const CarriedOverText; // "Carried Over"
    static const char* const ClearMenuText;   // "Clear"
    static const char* const UnclearMenuText; // "Un-Clear"
    static const char* const DeleteQuestion;  // "Are you sure you want to delete?"
    // Background colours: a date after today, a due row, a cleared row's amounts.
    static const int FutureColour[3];
    static const int DueColour[3];
    static const int ClearedColour[3];
    // The column of the ticks in multi-select mode.
    static constexpr int TickColumn = 0;

    explicit ZQDTransListQt(QWidget* parent = nullptr);
    ~ZQDTransListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    // The refill; nothing is drawn anew before it runs.
    [[nodiscard]] int do_update_display() override;

    // Ids in the host's order, oldest first; with newestFirst the rows read
    // from the last id to the first. A new context id scrolls the next refill
    // to the row nearest now and closes the details.
    int set_transactions(ZQZuvor* db, int id, const std::vector<int>& ids, double carriedOver,
                         ZQFlags<ZQTransList> shown, const std::string& filter);

    [[nodiscard]] int show_details(bool open);
    void hide_details();
    bool details_shown() const;
    bool is_multi_select() const;
    bool has_selection() const;
    // The ticked ids in multi-select mode, the selected ones otherwise.
    ZQIdList selected_ids() const;
    void set_single_select();
    void set_multi_select();
    void cancel_selection();
    void scroll_to_end();
    // All columns but the last.
    int columns_width() const;
    [[nodiscard]] int add_select_buttons(ZQButtonBoxQt& bar);
    int ask_delete(const ZQIdList& ids);
    // The action of the details view that shows, if one does.
    [[nodiscard]] int do_entry_action(int action);

    ZQTreeWidgetQt* tree() const;
    ZQDEntryViewQt* details_below() const;
    ZQDEntryViewQt* details_beside() const;
    int context_id() const { return m_id; }
    // The background of a transaction's cell as the last refill coloured
    // it; invalid for none.
    QColor cell_colour(int id, int column) const;

Q_SIGNALS:
    // What the list shows has changed: the host rebuilds and refreshes.
    void update_display_wanted();
    // The selection or the mode changed: the host updates its buttons.
    void do_update_toolbar();
    void mode_changed();
    void selection_changed();

public Q_SLOTS:
    void item_selected();
    void do_mode_change();
    bool display_details();
    void details_closed();
    void transaction_edited(ZQTarvel::ZQId id);
    void edit_selected();
    void delete_item();
    void confirm_delete(std::string option, ZQTarvel::ZQIdList ids);
    void add_menu_items(QMenu& menu);
    void clear_selected();
    void unclear_selected();
    void editor_closed(int result);

private:
    // Narrows the details so that the amounts show whole.
    void fit_details_column();
    [[nodiscard]] int refill();
    [[nodiscard]] int open_editor(int id);
    [[nodiscard]] int change_sides(int action);
    int delete_transactions(const ZQIdList& ids);
    // The first selected transaction's id, or -1.
    int first_selected() const;

    std::unique_ptr<Ui::ZQDTransListQt> m_ui;
    ZQZuvor* m_zuvor = nullptr;
    int m_id = -1;
    std::vector<int> m_ids;
    double m_carriedOver = 0;
    bool m_newestFirst = false;
    bool m_showBalance = false;
    bool m_showAccount = false;
    bool m_keepDetailsClosed = false;
    bool m_scrollToToday = false;
    std::string m_filter;
    // The colouring of the rows that have one, by transaction id.
    std::unordered_map<int, unsigned char> m_rowMarks;
};

} // namespace ZQTarvel
