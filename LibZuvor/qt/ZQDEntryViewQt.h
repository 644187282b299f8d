#pragma once
// The entry viewer: shows one zuvor object at a time in the read-only view of
// its kind, walks a list of ids with previous and next, follows links with a
// history for going back, and slides the old view out as the new one comes
// in. Two views of every kind are made once with the viewer; each move hands
// the pair's other view its entry.
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"

#include <memory>

namespace Ui {
class ZQDEntryViewQt;
}

namespace ZQTarvel {

class ZQDEntry;
class ZQDEntryViewBaseQt;
class ZQZuvor;

// Appended to a list handed to the viewer: the walk ends there, and previous
// and next show even for a one-entry list.
extern const ZQId zq_view_list_end;

class ZQDEntryViewQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // How the new view comes in.
    enum MoveMode { Backwards = 2, Forwards = 3, NoAnimation = 4 };
    static const char* const BackgroundWash; // "rgba(255,255,255,150)"

    explicit ZQDEntryViewQt(QWidget* parent = nullptr);
    ~ZQDEntryViewQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    [[nodiscard]] int set_entries(ZQZuvor* db, const ZQIdList& ids, int start, bool linksOpenDialogs);
    [[nodiscard]] static int open_entry(ZQDEntryViewQt* viewer, ZQZuvor* db, const ZQId& id, bool linksOpenDialogs);
    [[nodiscard]] int show_index(int index, int mode, bool edit);
    [[nodiscard]] int show_id(const ZQId& id, int mode, bool edit);
    [[nodiscard]] int show_view(ZQDEntryViewBaseQt* view, int mode, bool edit);
    // The shown view's action; nothing while no view is shown.
    [[nodiscard]] int do_entry_action(int action);

    ZQZuvor* database() const { return m_database; }
    // The entry last looked up, as stored now; none after a failed lookup.
    ZQDEntry* shown_entry() const;
    const ZQIdList& entry_list() const { return m_entries; }
    const ZQIdList& history() const { return m_history; }
    int position() const { return m_position; }
    ZQDEntryViewBaseQt* shown_view() const { return m_shownView; }
    bool end_marker_seen() const { return m_endMarkerSeen; }

Q_SIGNALS:
    // After the shown view was rendered again on request; a host that
    // embeds the viewer refreshes itself on it.
    void update_display_wanted();

public Q_SLOTS:
    void update_display_now();
    void close_pressed(int result);
    void next_pressed();
    void previous_pressed();
    void back_pressed();
    void delete_pressed();
    void go_id(ZQTarvel::ZQId id, bool edit);
    void add_entry_id(ZQTarvel::ZQId id);
    void dialog_open();
    void open_animation_complete();
    void close_animation_complete();

private:
    // The view made for the stack position's kind; none for a kind whose
    // view this build does not have, which leaves the position out.
    static ZQDEntryViewBaseQt* make_view(char letter);
    // The pair of views of the kind letter (either may be none).
    void view_pair(char letter, ZQDEntryViewBaseQt*& first, ZQDEntryViewBaseQt*& second) const;

    std::unique_ptr<Ui::ZQDEntryViewQt> m_ui;
    ZQZuvor* m_database = nullptr;
    int m_shownId = -1;
    ZQIdList m_entries;
    ZQIdList m_history;
    int m_position = -1;
    ZQDEntryViewBaseQt* m_shownView = nullptr;
    ZQDEntryViewBaseQt* m_outgoingView = nullptr;
    bool m_linksOpenDialogs = false;
    bool m_endMarkerSeen = false;
};

} // namespace ZQTarvel
