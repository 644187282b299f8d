#pragma once
// The base of the entry editor's pages: each edits one stored zuvor entry
// inside the edit its opener started. The host asks every page's
// confirm_save, then calls save_changes with the closing flag; a page that
// must ask the user first answers false, asks, and emits ok_signal once
// answered so that the host runs its OK again.
#include "LibGui/qt/ZQWidgetQt.h"

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQDEntry;
class ZQDEntryEditHostQt;
class ZQDatabase;

class ZQDEntryEditPageQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The parent is the host when it is an entry editor.
    ZQDEntryEditPageQt(ZQDatabase* database, ZQDEntry* object, bool isNew, QWidget* parent);
    ~ZQDEntryEditPageQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    ZQDatabase* database() const { return m_database; }
    ZQDEntry* object() const { return m_object; }
    // The object was created for this edit.
    bool is_new() const { return m_isNew; }
    // None for a page whose parent is no entry editor.
    ZQDEntryEditHostQt* edit_host() const { return m_host; }
    // The host's bottom bar; none without a host.
    ZQButtonBoxQt* button_box() const;
    void enable_swipe(bool on);

Q_SIGNALS:
    void modified();
    void close_dialog(int status);
    void show_hide_toolbar_sig(bool visible);
    void ok_signal();

public Q_SLOTS:
    // The page's own buttons: OK saves the page without closing and hands
    // on to the host's OK unless the save failed seriously.
    void ok_pressed();
    void cancel_pressed();

protected:
    ZQDatabase* m_database;
    ZQDEntry* m_object;
    ZQDEntryEditHostQt* m_host;
    bool m_isNew;
};

} // namespace ZQTarvel
