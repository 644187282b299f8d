#pragma once
// Finds transactions by text or amount, over every account and budget or
// within one, and works on those found in the embedded transaction list:
// edit (one in the entry editor, several in the bulk change), delete, clear
// and un-clear, in the list's multi-select mode.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQDFinSearchQt;
}

namespace ZQTarvel {

class ZQButtonQt;
class ZQDTransListQt;
class ZQLineEditQt;
class ZQZuvor;

class ZQDFinSearchQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const AnyText; // "<Any Account/Budget>"
    static const char* const CollapseIcon;
    static const char* const GrowIcon;

    ~ZQDFinSearchQt() override;
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Searches at once for the text, within the account or budget (-1: all).
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, const std::string& text, int id, QWidget* parent);
    // The finance action on the transactions seen from the account or
    // budget, committed under the action's own name.
    [[nodiscard]] static int apply_side_action(ZQZuvor& zuvor, int action, const ZQIdList& ids, int contextId);

    [[nodiscard]] int do_update_display() override;
    int update_toolbar();

    const std::vector<int>& found() const { return m_found; }
    ZQDTransListQt* list() const;

public Q_SLOTS:
    void search_pressed();
    void close_pressed();
    void update_needed();
    void toolbar_update_needed();
    void account_selected(ZQTarvel::ZQId accountID);
    void expand_pressed();
    void edit_pressed();
    void delete_pressed();
    void clear_pressed();
    void unclear_pressed();
    void search_opened();

private:
    ZQDFinSearchQt(ZQZuvor* zuvor, const std::string& text, int id, QWidget* parent);
    [[nodiscard]] int fill_account_combo();
    [[nodiscard]] int act(int action);

    std::unique_ptr<Ui::ZQDFinSearchQt> m_ui;
    ZQZuvor* m_zuvor;
    std::vector<int> m_found;
    int m_id;
    bool m_searchWanted = true;
    ZQButtonQt* m_searchButton = nullptr;
    ZQLineEditQt* m_searchField = nullptr;
    ZQButtonQt* m_expandButton = nullptr;
    ZQButtonQt* m_editButton = nullptr;
    ZQButtonQt* m_deleteButton = nullptr;
    ZQButtonQt* m_clearButton = nullptr;
    ZQButtonQt* m_unclearButton = nullptr;
};

} // namespace ZQTarvel
