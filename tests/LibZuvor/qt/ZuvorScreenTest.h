#pragma once
// Fixtures of the zuvor screens' tests: a home with the clock pinned, a zuvor
// and a planner zuvor with data files of their own, a host that records what
// its pages hand on, and the drivers of modal dialogs and typing that the
// database screens' tests use.
#include "tests/AppVEDariruZozod/zuvor/PlannerTestDb.h"
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "tests/support/ZQTestClock.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibZuvor/qt/ZQDEntryEditHostQt.h"
#include "LibZuvor/zuvor/ZQDEvent.h"
#include "LibZuvor/zuvor/ZQDJournal.h"
#include "LibZuvor/zuvor/ZQEventMgr.h"
#include "LibZuvor/zuvor/ZQJournalMgr.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

namespace ZQTarvel {

// Tuesday 10 March 2026, 10:20 UTC.
inline ZQDate screen_test_now()
{
    return ZQDate(2026, 2, 9, 10, 20, 0, 0, 0);
}
// A moment of that day.
inline ZQDate screen_test_at(int hour, int minute = 0)
{
    return ZQDate(2026, 2, 9, hour, minute, 0, 0, 0);
}
// A date as the form shows and reads it.
inline QString screen_test_text(const ZQDate& date)
{
    return QString::fromStdString(date.format(std::string()));
}

// An entry editor as its pages see it: it counts the OKs and Cancels that
// pages hand on and has a bottom bar.
class RecordingHost : public QWidget, public ZQDEntryEditHostQt
{
public:
    int oks = 0;
    int cancels = 0;
    ZQButtonBoxQt* bar;
    RecordingHost() : bar(new ZQButtonBoxQt(this)) { new QVBoxLayout(this); }
    ZQButtonBoxQt* button_box() const override { return bar; }
    void ok_pressed() override { ++oks; }
    void cancel_pressed() override { ++cancels; }
};

// The error dialog's stand-in of the database screens' tests, in a program
// that says it has a GUI (as the planner does: scroll areas then fit their
// content to their width).
inline void install_screen_hooks()
{
    ShownErrors::install();
    ZQErrorGuiHooks hooks = ZQError::gui_hooks();
    hooks.is_gui_application = [] { return true; };
    ZQError::set_gui_hooks(hooks);
}

// The home, settings and clock of a screens test program, and the files it
// makes. The clock stands at screen_test_now() from set_up to the program's end.
struct ScreenTestHome {
    PlannerTestHome home;
    std::optional<ZQTestClock> clock;
    bool set_up(const char* program)
    {
        clock.emplace(screen_test_now());
        return home.set_up(program) && install_editor_setting(QString());
    }
    // The clock back at screen_test_now(), for the next test function.
    void reset_clock() { clock->set(screen_test_now()); }
    std::string next_path() { return home.next_path().toStdString(); }
};

// A zuvor with a data file, as the library's editor meets it.
struct ScreenZuvor {
    std::unique_ptr<ZQZuvor> db;
    std::string path;

    bool open(const std::string& file)
    {
        path = file;
        QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
        db.reset(new ZQZuvor(ZQZuvor::TypeName));
        return db->create_file(path, true) == ZQErrC_ok && db->write_session("Fixture") == ZQErrC_ok;
    }
    ZQDEvent* add_event(const std::string& title, const ZQDateSlot& slot)
    {
        ZQDEvent* e = nullptr;
        if (error_is_failure(db->event_mgr().create_event(db.get(), e)))
            return nullptr;
        e->set_summary(title);
        e->set_time_slot(slot);
        return e;
    }
    ZQDJournal* add_journal(const std::string& title, const ZQDateSlot& slot)
    {
        ZQDJournal* j = nullptr;
        if (error_is_failure(db->journal_mgr().create_journal(db.get(), j)))
            return nullptr;
        j->set_summary(title);
        j->set_time_slot(slot);
        return j;
    }
    // Saved, closed and read as the next start of the program reads it;
    // none when that fails.
    std::unique_ptr<ZQZuvor> reopened()
    {
        if (db->save(ZQSave::Stamp) != ZQErrC_ok || db->close() != ZQErrC_ok)
            return nullptr;
        db.reset();
        std::unique_ptr<ZQZuvor> back(new ZQZuvor(ZQZuvor::TypeName));
        if (back->open(path, ZQOpen::CleanLeftovers, std::string()) != ZQErrC_ok)
            return nullptr;
        return back;
    }
};

// A planner zuvor whose entries are assigned to several people.
struct ScreenPlanner {
    std::unique_ptr<PlannerTestZuvor> planner;
    bool open(const std::string& file)
    {
        QDir().mkpath(QFileInfo(QString::fromStdString(file)).absolutePath());
        planner.reset(new PlannerTestZuvor(QString::fromStdString(file)));
        if (planner->status != ZQErrC_ok)
            return false;
        planner->zuvor.get_settings().set_feature(ZuvorSettings::FeatureMultiplePeople, true);
        return true;
    }
    Zuvor& zuvor() const { return planner->zuvor; }
    // An entry of the kind under the default spec, as the planner makes them.
    ZuvorEntry* entry(const std::string& title, char kind, ZuvorEntry* parent = nullptr)
    {
        Zuvor& z = planner->zuvor;
        ZuvorEntry* e = z.create_entry(parent, "", z.spec_id_for_name(ZQDatabase::DefaultSpecName));
        if (!e || error_is_failure(e->set_entry_type(kind)))
            return nullptr;
        e->set_calc_entry_type(kind);
        e->set_summary(title);
        return e;
    }
    Resource* resource(const std::string& name) { return planner->resource(name); }
};

} // namespace ZQTarvel
