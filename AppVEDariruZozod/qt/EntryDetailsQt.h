#pragma once
// One entry's full details as the engine's rich-text page, with four button
// bars above it and the entry's command strip below. Links on the page lead
// to another entry (the window's new selection), to a day, to web pages and
// to switches that show more or less of the page. Entries left through the
// pane's own links are remembered, so that the back button retraces them; a
// change of entry from anywhere else starts afresh.
#include "LibDate/date/ZQDate.h"
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <QUrl>
#include <memory>
#include <vector>

namespace Ui {
class EntryDetailsQt;
}

namespace ZQTarvel {

class EntryCommandQt;
class ZQButtonBoxQt;
class ZQButtonQt;
class ZQTextBrowserQt;
class Zuvor;
class ZuvorDisplay;

class EntryDetailsQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    static const char* const HelpPage;  // "zuvor_itemview.html"
    static const char* const HelpIntro; // "This view shows the full details of a zuvor entry."

    explicit EntryDetailsQt(QWidget* parent = nullptr);
    ~EntryDetailsQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    void set_entry(Zuvor* zuvor, ZuvorDisplay* display, int entryId);
    int entry_id() const { return m_entry; }
    const std::vector<int>& history() const { return m_history; }

    // 0 the main bar, 1 and 2 the extended tool bars; null for any other.
    ZQButtonBoxQt* bar(int index) const;
    ZQButtonBoxQt* macro_box() const;
    ZQButtonBoxQt* command_button_box() const;
    const ZQIdList& command_selection() const;
    EntryCommandQt* command_strip() const;
    ZQTextBrowserQt* details_field() const;

    void show_close(bool show);

    ZQButtonQt* grow_button() const { return m_growButton; }
    ZQButtonQt* command_button() const { return m_commandButton; }
    ZQButtonQt* back_button() const { return m_backButton; }
    ZQButtonQt* close_button() const { return m_closeButton; }

Q_SIGNALS:
    void update_display_needed();
    void update_toolbar_needed();
    void close_details();
    void id_selected(ZQIdList selected);
    void dateSelected(ZQDate date);

public Q_SLOTS:
    void anchor_clicked(const QUrl& link);
    void close_pressed();
    void open_toolbars();
    void close_toolbars();
    void back_pressed();
    void show_command();

private:
    // Emits the selection of the entry; the window moves the panes during the signal.
    void select_entry(int id);
    void redraw_shown();

    std::unique_ptr<Ui::EntryDetailsQt> m_ui;
    Zuvor* m_zuvor = nullptr;
    ZuvorDisplay* m_display = nullptr;
    int m_entry = -1;
    bool m_showDetails = false;
    bool m_showRelated = false;
    bool m_showAllLinks = false;
    bool m_keepScroll = false;
    std::vector<int> m_history;
    ZQButtonQt* m_growButton = nullptr;
    ZQButtonQt* m_commandButton = nullptr;
    ZQButtonQt* m_backButton = nullptr;
    ZQButtonQt* m_closeButton = nullptr;
};

} // namespace ZQTarvel
