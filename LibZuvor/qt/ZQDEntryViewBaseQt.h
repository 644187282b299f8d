#pragma once
// The base of the read-only views of one zuvor object that the entry viewer
// hosts: the shown entry, the viewer, the four navigation buttons (added to
// the view's bar once), and the edit and delete actions with the delete
// question. The entry is kept by id and looked up again on each use: undo
// and redo rebuild the stored objects.
#include "LibGui/qt/ZQWidgetQt.h"
#include "LibObject/object/ZQId.h"

#include <string>
#include <vector>

class QTextBrowser;
class QTextEdit;
class QUrl;

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQButtonQt;
class ZQDEntry;
class ZQDEntryViewQt;
class ZQZuvor;

class ZQDEntryViewBaseQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    static const char* const DeleteTitle;     // "Delete Entry", also the undo label
    static const char* const YesAnswer;       // "Yes#Default#Shortcut:y"
    static const char* const NoAnswer;        // "No#Escape#Shortcut:n"

    explicit ZQDEntryViewBaseQt(QWidget* parent = nullptr);
    ~ZQDEntryViewBaseQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    // Run by the viewer once this view has slid in.
    virtual void reset_position() {}
    virtual int do_entry_action(int action);
    // Whether the view shows objects of the entry's class.
    virtual bool takes(const ZQDEntry& entry) const = 0;
    // The view's own typed set_entry: the viewer hands every kind its entry
    // through this.
    virtual int show_entry(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer) = 0;

    int setup_navigation(ZQZuvor* db, ZQDEntry* entry, int position, int count, ZQDEntryViewQt* viewer,
                         ZQButtonBoxQt* bar);
    bool is_ready(const ZQDEntry* typed) const;
    [[nodiscard]] int refresh_host();

    ZQZuvor* database() const { return m_database; }
    // The shown entry as stored now; none once it is gone or deleted.
    ZQDEntry* entry() const;
    int entry_id() const { return m_entryId; }
    int position() const { return m_position; }
    int count() const { return m_count; }
    ZQDEntryViewQt* viewer() const { return m_viewer; }
    // Where the keyboard goes when a view has slid in; none before the first set-up.
    ZQButtonQt* next_button() const { return m_nextButton; }

Q_SIGNALS:
    void go_id(ZQTarvel::ZQId id, bool edit);
    void do_go_next();
    void do_go_previous();
    void do_add_entry(ZQTarvel::ZQId id);
    void do_go_back();
    void do_delete();
    // Asks the viewer to render the shown view again.
    void update_display_wanted();

public Q_SLOTS:
    void close_pressed();
    void edit_pressed();
    void delete_pressed();
    void confirm_delete(std::string option, const ZQTarvel::ZQId& id = ZQTarvel::ZQId());
    void back_pressed();
    void next_pressed();
    void previous_pressed();
    // A link of the page: a decimal object id moves the viewer there;
    // anything else is no object of this zuvor and does nothing.
    void anchor_clicked(const QUrl& url);

protected:
    // The page that the event and journal views share, shown in the view:
    // title, time, with the repeat rule when asked, person and parent links,
    // and the details.
    void show_entry_page(QTextEdit* view, const ZQDEntry& entry, bool withRepeat) const;
    // The browser's links come to anchor_clicked, and none goes elsewhere.
    void follow_links(QTextBrowser* browser);
    // Delete, then edit left of it, at the start of the bar; answers both.
    std::vector<QWidget*> add_delete_edit(ZQButtonBoxQt* bar);
    // A person's contact link: the web and mail open at once, any other
    // scheme once the user said yes to a question that shows it.
    [[nodiscard]] int open_contact_link(const std::string& link);

private:
    ZQZuvor* m_database = nullptr;
    int m_entryId = -1;
    int m_position = -1;
    int m_count = 0;
    ZQDEntryViewQt* m_viewer = nullptr;
    ZQButtonQt* m_previousButton = nullptr;
    ZQButtonQt* m_nextButton = nullptr;
    ZQButtonQt* m_backButton = nullptr;
    ZQButtonQt* m_closeButton = nullptr;
};

} // namespace ZQTarvel
