#pragma once
// The prayers of one prayer type (or of all types) in a list with status
// columns, those needing attention first: open one in the viewer, add,
// review the type's due prayers type after type, mark several to pray or to
// review, delete one or many, edit. Its filler also serves the person view.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class ZQDPrayerListQt;
}

namespace ZQTarvel {

class ZQTreeWidgetQt;
class ZQZuvor;

// The columns a prayer list shows, and the person's name before each title.
enum class ZQPrayerColumns { Tick = 1, PersonPrefix = 2, Type = 4, Rev = 8, Pray = 16, Score = 32, Base = 64 };
ZQ_FLAGS(ZQPrayerColumns)

class ZQDPrayerListQt : public ZQDialogQt
{
    Q_OBJECT
public:
    static const char* const DeleteTitle;         // "Delete Prayer", also the undo label
    static const char* const PrayOperation;       // "Pray Today"
    static const char* const ReviewOperation;     // "Review Prayers"
    static const char* const TypeReviewOperation; // "Review Type"
    static const char* const YesAnswer;           // "Yes#Default#Shortcut:y"
    static const char* const NoAnswer;            // "No#Escape#Shortcut:n"

    // Refills the list with the prayers of the person and type (-1: any),
    // with the asked columns in the order tick, Base, Score, Rev, Pray,
    // Type, then the summaries under the type's name.
    [[nodiscard]] static int fill_prayer_list(ZQTreeWidgetQt* list, ZQZuvor* zuvor, int personId, int typeId,
                                              ZQFlags<ZQPrayerColumns> columns);
    // The list of a type (-1: every type) as a page; a review goes on with
    // the queued types once the type has none due.
    [[nodiscard]] static int open_dialog(ZQZuvor* zuvor, int typeId, const std::vector<int>& reviewQueue,
                                         QWidget* parent);

    ~ZQDPrayerListQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    int type_id() const { return m_typeId; }
    bool review_marked() const { return m_reviewMarked; }

public Q_SLOTS:
    void close_pressed();
    void on_prayerList_idSelected();
    void add_pressed();
    void review_pressed();
    void review_finished();
    void mark_review();
    void mark_pray();
    void delete_pressed();
    void confirm_delete(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    void delete_multi();
    void confirm_delete_prayer(std::string option, const ZQTarvel::ZQIdList& ids);
    void edit_pressed();
    [[nodiscard]] int do_refresh();

private:
    ZQDPrayerListQt(ZQZuvor* zuvor, int typeId, const std::vector<int>& reviewQueue, QWidget* parent);
    // Nothing due here: the next queued type, or the end of the review.
    void next_review_type();
    // Pray today, after a review request when asked; stored under the name.
    void mark_ticked(bool review, const char* operation);
    void back_to_single_mode();

    std::unique_ptr<Ui::ZQDPrayerListQt> m_ui;
    ZQZuvor* m_zuvor;
    int m_typeId;
    bool m_reviewMarked = false;
    std::deque<int> m_reviewQueue;
    QWidget* m_addButton = nullptr;
    QWidget* m_editButton = nullptr;
    QWidget* m_reviewButton = nullptr;
    QWidget* m_markPrayButton = nullptr;
    QWidget* m_markReviewButton = nullptr;
};

} // namespace ZQTarvel
