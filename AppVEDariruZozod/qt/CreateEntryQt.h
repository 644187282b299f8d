#pragma once
// The planner's dialog for a new entry, and for pasting the clipboard under
// an entry. It asks where the entry goes and which type it gets, answering
// every question with one answer itself, so it often never shows. A new
// entry goes straight to the entry editor; pasted entries are offered for
// editing and their carried-over planned and spent time for removal.
#include "LibDatabase/db/ZQDBChildChoice.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace Ui {
class CreateEntryQt;
}

namespace ZQTarvel {

class Zuvor;
class ZuvorDisplay;
class ZuvorQtData;
class ZQDBClipboardQt;
class ZuvorWindowWaitQt;
class ZQDBObject;

class CreateEntryQt : public ZQDialogQt
{
    Q_OBJECT
public:
    using string = std::string;
    enum Request { Create = 0, Paste = 1, PasteAs = 2 };
    static const char* const YesOption; // "Yes#Default#Shortcut:y"
    static const char* const NoOption;  // "No#Escape#Shortcut:n"

    CreateEntryQt(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard, int type,
                  int request, QWidget* parent);
    ~CreateEntryQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    // type: -1 lets the user choose, else 'T', 'A', 'J', 'P', 'D' or 'L';
    // parentId -1 for a place to be chosen.
    [[nodiscard]] static int open_dialog(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display,
                                         ZQDBClipboardQt* clipboard, int type, int parentId, ZQSlotQt slot,
                                         QWidget* parent);
    // The clipboard under the parent entry, as it is or with a new spec.
    // endApart: a paste may end in later steps (its commit under its own
    // name, the main window waiting), answering ZQErrC_okNotFinished.
    [[nodiscard]] static int paste(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                                   int parentId, QWidget* parent, bool endApart = false);
    [[nodiscard]] static int paste_as(Zuvor* db, ZuvorQtData* qtData, ZuvorDisplay* display, ZQDBClipboardQt* clipboard,
                                      int parentId, ZQSlotQt slot, QWidget* parent);

    // The choosing step: a negative place asks for the place, empty spec and
    // tag for the type; with all three it creates or pastes.
    [[nodiscard]] int select(int parentId, const std::string& spec, const std::string& child, QWidget* window);

    int entry_type() const { return m_kind; }
    int parent_id() const { return m_parent; }
    bool paste_mode() const { return m_request != Create; }
    int request() const { return m_request; }
    int stage() const { return m_stage; }
    const std::vector<ZQDBChildChoice>& choices() const { return m_choices; }

public Q_SLOTS:
    void close_pressed();
    void list_selected();
    void edit_completed(int result);
    void quick_note();
    void confirm_edit(std::string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void confirm_spent(std::string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void confirm_planned(std::string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());

private:
    // Runs the choosing step and shows the dialog only when it must ask.
    [[nodiscard]] static int open(CreateEntryQt* dialog, const ZQSlotQt& slot, int parentId, bool answerShown);
    [[nodiscard]] int edit_new(int id);
    // A paste's values and commit after its moves; what it brought for the questions.
    [[nodiscard]] int end_paste(const std::vector<int>& pasted, bool copies);
    void note_times(const std::vector<int>& pasted, bool copies);
    std::vector<ZQDBChildChoice> type_choices(const ZQDBObject* place) const;
    // Every value again, then the dialog closes with the result: in slices,
    // one a step, where the store slices its refresh.
    void refresh_values(int result);

    std::unique_ptr<Ui::CreateEntryQt> m_ui;
    Zuvor* m_db;
    ZuvorQtData* m_qtData;
    ZuvorDisplay* m_display;
    ZQDBClipboardQt* m_clipboard;
    int m_stage = 0;
    int m_request;
    int m_kind;
    int m_parent = -1;
    // The opener named the place (Create Child, Create Sibling, a quick note's entry).
    bool m_placeGiven = false;
    std::vector<ZQDBChildChoice> m_choices;
    std::string m_spec;
    std::string m_child;
    bool m_selectFirst = true;
    ZQIdList m_editList;
    ZQIdList m_spentList;
    ZQIdList m_plannedList;
    QWidget* m_window = nullptr;
    bool m_refreshing = false;
    bool m_endApart = false;
    QPointer<ZuvorWindowWaitQt> m_wait;
};

} // namespace ZQTarvel
