#pragma once
// The strip under the entry details that lists the shown entry's commands,
// one row each, ticked once run, beside a bar that the main window fills
// with its command buttons. It shows while some command has not run, hides
// when there are none, and stays for an entry whose commands have all run
// only when the user asked for it. The selected row says which command the
// main window's command actions work on.
#include "LibObject/object/ZQIdList.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>

namespace Ui {
class EntryCommandQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQTreeWidgetQt;
class Zuvor;

class EntryCommandQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    // The list's rows never need more, and never get less.
    static constexpr int MaxListHeight = 100;
    static constexpr int MinListHeight = 42;

    explicit EntryCommandQt(QWidget* parent = nullptr);
    ~EntryCommandQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    void set_entry(Zuvor* zuvor, int entryId);
    // A negative id hides the strip; any other keeps it up for that entry
    // even when all its commands have run.
    void show_for(int entryId);
    int entry_id() const { return m_entryId; }

    ZQButtonBoxQt* button_box() const;
    ZQTreeWidgetQt* command_list() const;
    // Rows carry ZQId(index, -1, -1), the command's place in the entry's list.
    const ZQIdList& selected_commands() const;

Q_SIGNALS:
    void update_display_needed();
    void update_toolbar_needed();

public Q_SLOTS:
    void command_selected();

private:
    std::unique_ptr<Ui::EntryCommandQt> m_ui;
    Zuvor* m_zuvor = nullptr;
    int m_entryId = -1;
    int m_shownFor = -1;
};

} // namespace ZQTarvel
