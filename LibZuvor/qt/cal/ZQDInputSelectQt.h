#pragma once
// The picker of one food or exercise: the user's items by category, narrowed
// by a search, the most likely one (by recent use over every record)
// preselected. A food search that finds none of the user's foods lists the
// food database instead, whose entry joins the user's foods once chosen
// (through the serving-size dialog for the built-in data). New items come
// from the editor, also after opening the user's food web site. With an item
// to update it lists only the food database and copies the chosen entry's
// values and serve into that item. The answer is the chosen id, negated for
// a planned record, 0 for none.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDInputSelectQt;
}

namespace ZQTarvel {

class ZQCalMgr;
class ZQDInput;
class ZQSlotQt;
class ZQZuvor;

// What the picker offers: foods (else exercises), for a planned record,
// without the choice of a planned record.
enum class ZQInputPick { Food = 1, Planned = 2, HidePlan = 4 };
ZQ_FLAGS(ZQInputPick)

class ZQDInputSelectQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;

    static const char* const WebSearchKey;        // "WebSearch"
    static const char* const EditTransferredKey;  // "EditTransferredFood"
    static const char* const AddFoodOperation;    // "Add Food"

    ZQDInputSelectQt(ZQZuvor* zuvor, ZQFlags<ZQInputPick> pick, const std::string& categories,
                     const std::string& search, ZQDInput* update, QWidget* parent);
    ~ZQDInputSelectQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Categories: comma-separated, empty for all. The receiver gets
    // finished_closing with the answer.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, ZQFlags<ZQInputPick> pick, const std::string& categories,
                                         const std::string& search, ZQDInput* update, const ZQSlotQt& receiver,
                                         QWidget* parent);

    [[nodiscard]] int do_update_display() override;

    bool fallback_active() const { return m_fallback; }

public Q_SLOTS:
    void dialog_shown();
    [[nodiscard]] int on_searchField_textChanged(const QString& text);
    void list_selected();
    void ok_pressed();
    void cancel_pressed();
    [[nodiscard]] int add_pressed();
    void web_pressed();
    void confirm_web(const std::string& url);
    void confirm_open(const std::string& answer, const ZQId& id);
    void new_input_edit(int inputId);
    void external_serve_selected(int result);

private:
    // The food database, once it has loaded; none before.
    static ZQZuvor* food_database();
    ZQDInput* update_item() const;
    int fill_list(ZQZuvor& source);
    [[nodiscard]] int choose_from_food_database(int id);
    [[nodiscard]] int take_external(int result);
    [[nodiscard]] int open_editor(bool web);
    // The address opens as typed when it is a web page; anything else only once the user said so.
    [[nodiscard]] int open_web_site(const std::string& url);

    std::unique_ptr<Ui::ZQDInputSelectQt> m_ui;
    ZQZuvor* m_zuvor;
    bool m_food;
    bool m_planned;
    bool m_hidePlan;
    std::string m_categories;
    std::string m_search;
    int m_updateId = -1;
    bool m_fallback = false;
    int m_fallbackLength = -1;
    bool m_userSelected = false;
    std::string m_pendingUrl;
};

} // namespace ZQTarvel
