#pragma once
// The hidden controller that closes a window's data file: it saves, or asks
// whether to; waits for a transfer to a linked copy, or asks whether to go
// on regardless; then has the window close the file. Exactly one of its
// three signals ends each run. It lives as long as the window, its parent.
// While it saves and closes it covers the window, saying so.
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQDBUnloadQt;
}

namespace ZQTarvel {

class ZQDatabase;
class ZQDBManagerQt;

class ZQDBUnloadQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    using string = std::string;

    static const char* const SaveOption;        // "Save"
    static const char* const DiscardOption;     // "Discard"
    static const char* const CancelOption;      // "Cancel#Escape"
    static constexpr int SyncTestMs = 1000;

    ZQDBUnloadQt(ZQDatabase* database, ZQDBManagerQt* manager, bool waitForSync);
    ~ZQDBUnloadQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Covers the window and paints at once: the save and the close that
    // follow hold the window without answering.
    void show_progress();

Q_SIGNALS:
    void unload_complete();
    void unload_cancelled();
    void unload_failed();

public Q_SLOTS:
    void step1();
    void save_chosen(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void step2();
    void sync_chosen(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());
    void step3();

private:
    // The window's pending work recorded, then the full save; false (the
    // end already signalled) when either failed.
    bool save();
    // Hidden again, then the signal.
    void finish(void (ZQDBUnloadQt::*signal)());

    std::unique_ptr<Ui::ZQDBUnloadQt> m_ui;
    ZQDatabase* m_db;
    ZQDBManagerQt* m_manager;
    bool m_waitForSync;
    // After "Discard" the unsaved changes will never reach a linked copy:
    // only a running transfer is waited for.
    bool m_discarded = false;
};

} // namespace ZQTarvel
