#pragma once
// The planner's main window on an opened file, set up as the start after a
// load sets it up (actions, tool bars, the tree's columns, the planner's
// periodic, quiet and interaction intervals), shown, with the recalculation
// started on the database thread. The window runs in test mode (no timers or
// dialogs of its own), which also leaves out what the program's window
// switches on: the entry passes' whole runs and the periodic refresh of the
// derived values in slices between the events, and the update step's share
// for its jobs that can wait. They are switched on here.
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/db/ZQStepBudget.h"
#include "AppVEDariruZozod/qt/ZuvorMainQt.h"
#include "AppVEDariruZozod/zuvor/RecalculateMgr.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"

#include <QApplication>
#include <cstdio>

namespace ZQTarvel {

inline bool bench_main_window_started(QApplication& qt, Zuvor& zuvor, ZuvorMainQt& window)
{
    window.set_test_mode(true);
    window.set_intervals(ZuvorMainQt::PeriodicMs, ZuvorMainQt::QuietMs, ZuvorMainQt::InteractMs);
    if (error_is_failure(window.qt_actions().set_action_manager(&window)) ||
        error_is_failure(window.build_tool_bars())) {
        std::fprintf(stderr, "the window's actions did not start\n");
        return false;
    }
    for (int kind = 0; kind < 9; ++kind)
        window.treeView->add_column(kind, kind == 0);
    window.treeView->setup_columns();
    window.resize(1431, 743);
    window.show();
    qt.processEvents();
    if (error_is_failure(zuvor.start_background(0))) {
        std::fprintf(stderr, "the recalculation did not start\n");
        return false;
    }
    zuvor.get_recalculate_mgr().entry_passes().set_sliced_updates(true);
    zuvor.set_value_slice(ZQDatabase::ValueSliceObjects);
    window.set_step_share(ZQStepBudget::ShareMs);
    return true;
}

} // namespace ZQTarvel
