#pragma once
// The people of a zuvor, filtered by a search text, with add, edit and
// delete. In browse mode a picked person opens in the viewer dialog; in
// select mode the pick is answered through person_selected and the list
// closes.
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibObject/object/ZQId.h"

#include <memory>
#include <string>

class QString;

namespace Ui {
class ZQDPersonListQt;
}

namespace ZQTarvel {

class ZQLineEditQt;
class ZQZuvor;

class ZQDPersonListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const DeleteOperation; // "Delete Person"
    static const char* const GuidePage;       // "prayer_guide_people.html"

    ZQDPersonListQt(ZQZuvor* db, bool selectMode, int personId, const std::string& searchText,
                    const std::string& prompt, const std::string& newPersonPrompt, QWidget* parent);
    ~ZQDPersonListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // The receiver names a slot taking a ZQId. With nobody outside the
    // active prayer group the editor opens on a new person instead.
    [[nodiscard]] static int select_person(ZQZuvor* db, int personId, const std::string& searchText, ZQSlotQt slot,
                                           const std::string& prompt, const std::string& newPersonPrompt,
                                           QWidget* parent);
    [[nodiscard]] static int open_list(ZQZuvor* db, const std::string& searchText, const std::string& prompt,
                                       const std::string& newPersonPrompt, QWidget* parent);

    bool select_mode() const { return m_selectMode; }
    int person_id() const { return m_personId; }

Q_SIGNALS:
    // Spelled as the receivers spell their slots: "person_selected( ZQId )".
    void person_selected(ZQId id);

public Q_SLOTS:
    void close_pressed();
    void add_pressed();
    void on_personList_idSelected();
    void person_added();
    void delete_pressed();
    void confirm_delete(std::string option, const ZQTarvel::ZQId& id);
    void edit_pressed();
    void search_changed(const QString& text);

private:
    void answer_and_close();

    std::unique_ptr<Ui::ZQDPersonListQt> m_ui;
    ZQZuvor* m_database;
    bool m_selectMode;
    int m_personId;
    std::string m_newPersonPrompt;
    std::string m_searchText;
};

} // namespace ZQTarvel
