#!/usr/bin/env python3
"""Turns the rows of bare true / false that callers pass to the functions of
the table below into named flags (db.save(true, false, verify) becomes
db.save(ZQSave::Stamp | zq_flag_if(verify, ZQSave::Verify))), through
ZQFlags (LibCore/ptrarray/ZQFlags.h) and an enumeration beside each function.

A call is rewritten where its name and count of arguments are one of the
function's old forms and a flag position holds a bare true or false, or
each one holds a comparison or a negation; the other arguments there become
zq_flag_if(argument, flag). Declarations and
definitions in the function's own files whose parameters there are bools get
the one flags parameter, and each definition reads its bools back from it
first thing, so the body stays as it was. The enumerations are written by
hand, once.

Idempotent: run it again after a merge brings calls written the old way
(then git clang-format for the lines it changed). It prints each change, and fails (status 1) on a call of the old form it cannot
read (a bracket left open, a bool left in a flag position beside a flags
argument). check-tree.py flags (CTest tree/flags) refuses any call left.

  flags.py [--dry-run] [function ...]"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from zqnames import args_of, blank, closing

root = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))


class Flagged:
    """A function whose bool parameters became flags: forms are the old
    shapes of its calls, (count of arguments, the bool positions), and
    params the bool parameters' names in order, each with its flag."""

    def __init__(self, name, enum, param, files, forms, params, local=False, ctor=False):
        self.name, self.enum, self.param = name, enum, param
        # A class: its objects made on the stack (ZQVarSpec spec("x", "", true)) are calls too.
        self.ctor = ctor
        self.files = set(files)
        # A helper of its own files (or of the folders named): calls elsewhere are other functions'.
        self.local = local
        self.forms = forms
        self.params = params  # [(bool parameter name, enumerator)]

    @property
    def flags_type(self):
        return 'ZQFlags<%s>' % self.enum

    def flag(self, k):
        return '%s::%s' % (self.enum, self.params[k][1])


TRIM = [('tabs', 'Tabs'), ('lineEnds', 'LineEnds'), ('leading', 'Leading'), ('trailing', 'Trailing')]
FILE_PUT = [('overwrite', 'Overwrite'), ('makeDirectory', 'MakeDirectory')]
TEXT = ['LibCore/textstr/ZQText.h', 'LibCore/textstr/ZQText.cpp']
FILES = ['LibCore/fileutils/ZQFileUtils.h', 'LibCore/fileutils/ZQFileUtils.cpp']
DB = ['LibDatabase/db/ZQDatabase.h', 'LibDatabase/db/ZQDatabaseSave.cpp', 'LibDatabase/db/ZQDatabaseLoad.cpp',
      'LibDatabase/db/ZQDatabase.cpp', 'LibDatabase/db/ZQDatabaseExchange.cpp', 'LibDatabase/db/ZQDatabaseFile.cpp']
PAGES = ['LibGui/qt/ZQWidgetMgrQt.h', 'LibGui/qt/ZQWidgetMgrQt.cpp']
PAGE = [('fullWidth', 'FullWidth'), ('replace', 'Replace')]
BUTTONS = ['LibGui/qt/ZQButtonBoxQt.h', 'LibGui/qt/ZQButtonBoxQt.cpp']
PLACE = [('atStart', 'AtStart'), ('separate', 'Separate')]
CAL_SIDE = [('food', 'Food'), ('exercise', 'Exercise')]
CAL_MGR = ['LibZuvor/zuvor/cal/ZQCalMgr.h', 'LibZuvor/zuvor/cal/ZQCalMgr.cpp']
TABLE_WIDGET = ['LibGui/qt/ZQTableWidgetQt.h', 'LibGui/qt/ZQTableWidgetQt.cpp']
CELL = [('readOnly', 'ReadOnly'), ('selectable', 'Selectable')]

TABLE = [
    Flagged('text_whitespace', 'ZQTrim', 'trim', TEXT, [(5, [1, 2, 3, 4])], TRIM),
    Flagged('text_trim', 'ZQTrim', 'trim', TEXT, [(5, [1, 2, 3, 4])], TRIM),
    Flagged('text_clean_whitespace', 'ZQTrim', 'trim', TEXT, [(5, [1, 2, 3, 4])], TRIM),
    Flagged('file_copy', 'ZQFilePut', 'put', FILES, [(4, [2, 3])], FILE_PUT),
    Flagged('file_rename', 'ZQFilePut', 'put', FILES, [(4, [2, 3])], FILE_PUT),
    Flagged('save', 'ZQSave', 'how', DB, [(3, [0, 1, 2])], [('stamp', 'Stamp'), ('push', 'Push'),
                                                              ('verify', 'Verify')]),
    Flagged('open_read_only', 'ZQSession', 'session', DB, [(3, [1, 2])],
            [('keepSession', 'Keep'), ('replaySession', 'Replay')]),
    Flagged('read_file', 'ZQReadFrom', 'from', DB, [(3, [1, 2])],
            [('sessionFile', 'Session'), ('skipSaved', 'SkipSaved')]),
    Flagged('mark_for_recalculation', 'Recalc', 'wanted',
            ['AppVEDariruZozod/zuvor/Zuvor.h', 'AppVEDariruZozod/zuvor/Zuvor.cpp'], [(4, [0, 1, 2, 3])],
            [('availability', 'Availability'), ('plans', 'Plans'), ('foreground', 'Foreground'),
             ('immediate', 'Immediate')]),
    Flagged('add_button', 'ZQButton', 'how', BUTTONS, [(6, [2, 3]), (7, [2, 3]), (8, [3, 4])],
            [('atStart', 'AtStart'), ('separate', 'Separate')]),
    Flagged('add_action_button', 'ZQButton', 'how', BUTTONS, [(5, [1, 2, 3, 4])],
            [('hideDisabled', 'HideDisabled'), ('atStart', 'AtStart'), ('separate', 'Separate'),
             ('iconOnly', 'IconOnly')]),
    Flagged('open_as_page', 'ZQPage', 'how', PAGES, [(3, [1, 2])], PAGE),
    Flagged('push_page', 'ZQPage', 'how', PAGES, [(4, [1, 2])], PAGE),
    Flagged('add_column', 'ZQColumn', 'fit', ['LibGui/base/ZQColumnSpec.h', 'LibGui/base/ZQColumnSpec.cpp'],
            [(4, [0, 1])], [('resize', 'Resize'), ('fill', 'Fill')]),
    Flagged('set_details_panel', 'DetailsPanel', 'panel',
            ['AppVEDariruZozod/qt/ZuvorMainQt.h', 'AppVEDariruZozod/qt/ZuvorMainQt.cpp'], [(2, [0, 1])],
            [('show', 'Show'), ('collapse', 'Collapse')]),
    Flagged('set_size_rules', 'ZQSizeRule', 'rules', ['LibGui/base/ZQColumnSpec.h', 'LibGui/base/ZQColumnSpec.cpp'],
            [(9, [0, 1, 2, 5, 6])], [('showAllColumns', 'ShowAll'), ('resizeWidth', 'ResizeWidth'),
                                     ('forceWidth', 'ForceWidth'), ('resizeHeight', 'ResizeHeight'),
                                     ('forceHeight', 'ForceHeight')]),
    Flagged('add_widget', 'ZQButton', 'how', BUTTONS, [(4, [2, 3])], PLACE),
    Flagged('add_line_edit', 'ZQButton', 'how', BUTTONS, [(7, [1, 2])], PLACE),
    Flagged('add_widget_box', 'ZQButton', 'how', BUTTONS, [(3, [1, 2])], PLACE),
    Flagged('set_auto_hide', 'ZQAutoHide', 'hide', BUTTONS, [(2, [0, 1])],
            [('hideEmpty', 'Empty'), ('showFull', 'ShowFull')]),
    Flagged('make_button_spec', 'ZQAnswerRole', 'role', ['LibGui/qt/ZQMessageBoxQt.h', 'LibGui/qt/ZQMessageBoxQt.cpp'],
            [(5, [1, 2])], [('is_default', 'Default'), ('is_escape', 'Escape')]),
    Flagged('draw_graph', 'ZQGraphPart', 'parts', ['LibGui/qt/ZQGraphQt.h', 'LibGui/qt/ZQGraphQt.cpp'],
            [(4, [1, 2, 3])], [('yTicks', 'YTicks'), ('xLabels', 'XLabels'), ('frame', 'Frame')]),
    Flagged('build_points', 'ZQPoints', 'points',
            ['LibGui/base/ZQTimeGraphSource.h', 'LibGui/base/ZQTimeGraphSource.cpp'], [(2, [0, 1])],
            [('mergeEqualDates', 'MergeDates'), ('runningTotal', 'RunningTotal')]),
    Flagged('set_row_menu', 'ZQRowMenu', 'menu', ['LibGui/qt/ZQTreeWidgetQt.h', 'LibGui/qt/ZQTreeWidgetQt.cpp'],
            [(3, [0, 1, 2])], [('deleteOption', 'Delete'), ('editOption', 'Edit'), ('ellipsisOption', 'Ellipsis')]),
    Flagged('date_make_zone_code', 'ZQZoneDst', 'zone', ['LibDate/date/ZQDateZone.h', 'LibDate/date/ZQDateZone.cpp'],
            [(3, [1, 2])], [('dst', 'Dst'), ('offsetIncludesDst', 'OffsetIncludesDst')]),
    Flagged('text_find_unique', 'ZQMatch', 'match', TEXT, [(4, [2, 3])],
            [('prefix', 'Prefix'), ('ignoreCase', 'IgnoreCase')]),
    Flagged('units_format_value', 'ZQUnitText', 'text', ['LibCore/maths/ZQUnits.h', 'LibCore/maths/ZQUnits.cpp'],
            [(5, [3, 4])], [('blankWhenNegative', 'BlankNegative'), ('withUnitText', 'WithUnit')]),
    Flagged('variable_text', 'ZQVarText', 'lookup', ['LibDatabase/db/ZQDBObject.h', 'LibDatabase/db/ZQDBObject.cpp'],
            [(3, [1, 2])], [('up', 'Up'), ('allowCount', 'AllowCount')]),
    Flagged('file_close', 'ZQFileClose', 'how', ['LibDatabase/qt/ZQDBManagerQt.h', 'LibDatabase/qt/ZQDBManagerQt.cpp'],
            [(2, [0, 1])], [('closeWindow', 'Window'), ('waitForSync', 'WaitForSync')]),
    Flagged('create_defaults', 'CalendarDefaults', 'defaults',
            ['AppVEDariruZozod/zuvor/ResourceCalendar.h', 'AppVEDariruZozod/zuvor/ResourceCalendar.cpp'],
            [(3, [0, 1])], [('isZuvorCalendar', 'ZuvorCalendar'), ('severalPeople', 'SeveralPeople')]),
    Flagged('entry_icon', 'EntryIcon', 'icon', ['AppVEDariruZozod/qt/ZuvorQtData.h', 'AppVEDariruZozod/qt/ZuvorQtData.cpp'],
            [(5, [1, 2, 3])], [('calculated', 'Calculated'), ('plain', 'Plain'), ('pending', 'Pending')]),
    Flagged('session_time_in', 'SlotTime', 'count', ['AppVEDariruZozod/zuvor/EntryPlan.h', 'AppVEDariruZozod/zuvor/EntryPlan.cpp'],
            [(4, [2, 3])], [('planned', 'Planned'), ('predicted', 'Predicted')]),
    Flagged('planned_time_in_slot', 'SlotTime', 'count',
            ['AppVEDariruZozod/zuvor/ZuvorEntry.h', 'AppVEDariruZozod/zuvor/ZuvorEntry.cpp',
             'AppVEDariruZozod/zuvor/ZuvorEntryCalendar.cpp'],
            [(5, [2, 3, 4])], [('alone', 'Alone'), ('includePlanned', 'Planned'), ('includePredicted', 'Predicted')]),
    Flagged('is_selected', 'ZQPrayerPick', 'pick', ['LibZuvor/zuvor/prayer/ZQDPrayer.h', 'LibZuvor/zuvor/prayer/ZQDPrayer.cpp'],
            [(2, [0, 1])], [('force', 'Force'), ('more', 'More')]),
    Flagged('run_pass', 'ZQPass', 'passes', ['LibCore/log/ZQError.h', 'LibCore/log/ZQError.cpp'], [(3, [0, 1, 2])],
            [('immediate', 'Immediate'), ('intermediate', 'Intermediate'), ('delayed', 'Delayed')]),
    Flagged('run_handlers', 'ZQPass', 'passes', ['LibCore/log/ZQError.h', 'LibCore/log/ZQError.cpp'], [(2, [0, 1])],
            [('immediatePass', 'Immediate'), ('delayedPass', 'Delayed')]),
    Flagged('show_details', 'ZQDetailsShow', 'show', ['LibGui/qt/ZQDetailsQt.h', 'LibGui/qt/ZQDetailsQt.cpp'],
            [(7, [2, 3, 5])], [('with_cancel', 'Cancel'), ('copy_on_close', 'CopyOnClose'), ('as_page', 'AsPage')]),
    Flagged('zq_line_edit_set_text', 'ZQLineSet', 'set', ['LibGui/qt/ZQLineEditQt.h', 'LibGui/qt/ZQLineEditQt.cpp'],
            [(4, [2, 3]), (3, [2])], [('block_signals', 'BlockSignals'), ('skip_if_focused', 'SkipIfFocused')]),
    Flagged('add_variable_to_form', 'ZQVarField', 'field',
            ['LibDatabase/qt/ZQVariableFormQt.h', 'LibDatabase/qt/ZQVariableFormQt.cpp'], [(9, [2, 5, 7, 8])],
            [('includeParents', 'Parents'), ('showHidden', 'ShowHidden'), ('readOnly', 'ReadOnly'),
             ('noSuggestions', 'NoSuggestions')]),
    Flagged('show_page', 'ZQShowPage', 'show', ['LibGui/qt/ZQWidgetContainerQt.h', 'LibGui/qt/ZQWidgetContainerQt.cpp'],
            [(5, [2, 3, 4])], [('asStackPage', 'Stack'), ('fullWidth', 'FullWidth'), ('hideBars', 'HideBars')]),
    Flagged('time_rule', 'TimeRule', 'rule', ['LibDate/date/ZQDateExp.cpp'], [(6, [4, 5])],
            [('hourAlone', 'HourAlone'), ('required', 'Required')], local=True),
    Flagged('set_checks', 'PostponeChecks', 'checks', ['AppVEDariruZozod/qt/ZQDPostponeQt.h', 'AppVEDariruZozod/qt/ZQDPostponeQt.cpp'],
            [(2, [0, 1])], [('start', 'Start'), ('end', 'End')], local=True),
    Flagged('add_row', 'ZQTotalsRow', 'row', ['LibDatabase/db/ZQQueryResult.h', 'LibDatabase/db/ZQQueryResult.cpp'],
            [(5, [2, 3])], [('noTotals', 'NoTotals'), ('add', 'Add')]),
    Flagged('slot', 'Slot', 'how', ['tests/LibDatabase/db/tst_dbspecs.cpp'], [(6, [3, 4, 5]), (7, [3, 4, 5])],
            [('mandatory', 'Mandatory'), ('array', 'Array'), ('addCreate', 'AddCreate')], local=True),
    Flagged('run', 'Import', 'how', ['tests/LibDatabase/qt/tst_dbimportqt.cpp'], [(2, [0, 1]), (3, [0, 1])],
            [('ask', 'Ask'), ('replaceWhenLoaded', 'Replace')], local=True),
    Flagged('variable', 'Var', 'how', ['tests/LibDatabase/db/tst_dbchecker.cpp'], [(4, [1, 2, 3])],
            [('initialised', 'Initialised'), ('prompt', 'Prompt'), ('derived', 'Derived')], local=True),
    Flagged('applies_to', 'ZQCalSide', 'side', ['LibZuvor/zuvor/cal/ZQDCalTarget.h', 'LibZuvor/zuvor/cal/ZQDCalTarget.cpp'],
            [(3, [0, 1])], CAL_SIDE),
    Flagged('target_ids_applying', 'ZQCalSide', 'side', ['LibZuvor/zuvor/cal/ZQCalMgr.h', 'LibZuvor/zuvor/cal/ZQCalMgr.cpp'],
            [(3, [0, 1])], CAL_SIDE),
    Flagged('target', 'ZQCalSide', 'side', ['tests/LibZuvor/zuvor/cal/CalTestZuvor.h'], [(3, [1, 2]), (4, [1, 2])],
            CAL_SIDE, local=('tests/LibZuvor/', 'bench/')),
    Flagged('target_of_kind', 'ZQCalSide', 'side', ['tests/LibZuvor/zuvor/cal/CalTestZuvor.h'],
            [(3, [1, 2]), (4, [1, 2])], CAL_SIDE, local=('tests/LibZuvor/', 'bench/')),
    Flagged('target_for', 'ZQCalSide', 'side', ['tests/LibZuvor/qt/cal/CalScreenTest.h'], [(5, [2, 3])], CAL_SIDE,
            local=('tests/LibZuvor/', 'bench/')),
    Flagged('mark', 'RecalcWant', 'wanted', ['AppVEDariruZozod/zuvor/RecalculateMgr.h', 'AppVEDariruZozod/zuvor/RecalculateMgr.cpp'], [(5, [0, 1, 2, 3, 4])],
            [('avail', 'Availability'), ('calendar', 'Calendar'), ('display', 'Display'), ('foreground', 'Foreground'),
             ('immediate', 'Immediate')], local=('AppVEDariruZozod/', 'tests/AppVEDariruZozod/', 'bench/')),
    Flagged('request', 'RecalcWant', 'wanted', ['AppVEDariruZozod/zuvor/RecalculateMgr.h', 'AppVEDariruZozod/zuvor/RecalculateMgr.cpp'], [(3, [0, 1, 2])],
            [('avail', 'Availability'), ('foreground', 'Foreground'), ('immediate', 'Immediate')], local=('AppVEDariruZozod/', 'tests/AppVEDariruZozod/', 'bench/')),
    Flagged('target_total', 'ZQCount', 'count', CAL_MGR, [(6, [1, 2, 5])],
            [('countPositive', 'Positive'), ('countNegative', 'Negative'), ('includePlanned', 'Planned')], local=('LibZuvor/', 'tests/LibZuvor/', 'bench/')),
    Flagged('meal_slots', 'ZQSlotKinds', 'kinds', CAL_MGR, [(5, [1, 2, 3, 4])],
            [('meals', 'Meals'), ('exercise', 'Exercise'), ('wholeDay', 'WholeDay'), ('measurement', 'Measurement')],
            local=('LibZuvor/', 'tests/LibZuvor/', 'bench/')),
    Flagged('search', 'ZQFinSearch', 'how', ['LibZuvor/zuvor/finance/ZQFinanceMgr.h', 'LibZuvor/zuvor/finance/ZQFinanceMgr.cpp', 'LibZuvor/zuvor/finance/ZQFinanceMgrReports.cpp'], [(5, [2, 3, 4])],
            [('includeLocked', 'Locked'), ('matchCase', 'MatchCase'), ('wholeText', 'WholeText')], local=('LibZuvor/', 'tests/LibZuvor/', 'bench/')),
    Flagged('summary_page', 'ZQSummary', 'parts', ['LibZuvor/zuvor/finance/ZQFinanceMgr.h', 'LibZuvor/zuvor/finance/ZQFinanceMgr.cpp', 'LibZuvor/zuvor/finance/ZQFinanceMgrReports.cpp'], [(3, [1, 2])], [('yearly', 'Yearly'), ('monthly', 'Monthly')],
            local=('LibZuvor/', 'tests/LibZuvor/', 'bench/')),
    Flagged('open', 'ZQOpen', 'how', DB, [(6, [1, 3, 4, 5])],
            [('createWhenMissing', 'Create'), ('keepSession', 'KeepSession'), ('replaySession', 'Replay'),
             ('cleanLeftovers', 'CleanLeftovers')]),
    Flagged('load', 'ZQOpen', 'how', DB, [(8, [1, 2, 4, 5, 6, 7])],
            [('readOnly', 'ReadOnly'), ('createWhenMissing', 'Create'), ('keepSession', 'KeepSession'),
             ('replaySession', 'Replay'), ('cleanLeftovers', 'CleanLeftovers'), ('skipLeftoverCheck', 'SkipLeftoverCheck')]),
    Flagged('check_leftovers', 'ZQLeftovers', 'leftovers', DB, [(2, [0, 1])],
            [('keepSession', 'KeepSession'), ('clean', 'Clean')]),
    Flagged('close_session', 'ZQLeftovers', 'leftovers', DB, [(2, [0, 1])],
            [('keepSession', 'KeepSession'), ('clean', 'Clean')]),
    Flagged('write_linked_databases', 'ZQLinkedWrite', 'which', DB + ['LibDatabase/db/ZQDatabaseLinked.cpp'], [(2, [0, 1])],
            [('includeManual', 'Manual'), ('writeAnyway', 'Anyway')]),
    Flagged('specs_based_on', 'ZQSpecsBased', 'which', DB + ['LibDatabase/db/ZQDatabaseSpecs.cpp'], [(3, [1, 2])],
            [('includeBaseOnly', 'BaseOnly'), ('includeDefunct', 'Defunct')]),
    Flagged('add_item', 'ZQCell', 'cell', TABLE_WIDGET, [(6, [4, 5])], CELL),
    Flagged('add_entry', 'ZQCell', 'cell', TABLE_WIDGET, [(5, [3, 4])], CELL),
    Flagged('record_value', 'ZQRecordValue', 'value', CAL_MGR, [(4, [2, 3])],
            [('signedValue', 'Signed'), ('subtractResting', 'SubtractResting')]),
    Flagged('meal_due', 'ZQMealDue', 'due', ['LibZuvor/zuvor/cal/ZQCalMgr.h', 'LibZuvor/zuvor/cal/ZQCalMgrReminders.cpp'],
            [(4, [2, 3])], [('anyTime', 'AnyTime'), ('alsoUnchecked', 'AlsoUnchecked')]),
    Flagged('set_transactions', 'ZQTransList', 'shown',
            ['LibZuvor/qt/finance/ZQDTransListQt.h', 'LibZuvor/qt/finance/ZQDTransListQt.cpp'], [(9, [4, 5, 6, 7])],
            [('newestFirst', 'NewestFirst'), ('showBalance', 'Balance'), ('showAccount', 'Account'),
             ('keepDetailsClosed', 'KeepDetailsClosed')]),
    Flagged('fill_prayer_list', 'ZQPrayerColumns', 'columns',
            ['LibZuvor/qt/prayer/ZQDPrayerListQt.h', 'LibZuvor/qt/prayer/ZQDPrayerListQt.cpp'], [(11, [4, 5, 6, 7, 8, 9, 10])],
            [('tickColumn', 'Tick'), ('personPrefix', 'PersonPrefix'), ('typeColumn', 'Type'), ('revColumn', 'Rev'),
             ('prayColumn', 'Pray'), ('scoreColumn', 'Score'), ('baseColumn', 'Base')]),
    Flagged('open_input_editor', 'ZQInputEditor', 'editor',
            ['LibZuvor/qt/cal/ZQCalMainQt.h', 'LibZuvor/qt/cal/ZQCalMainQtCommands.cpp'], [(4, [1, 2, 3])],
            [('isNew', 'New'), ('food', 'Food'), ('fixMissing', 'FixMissing')], local=True),
    Flagged('build_details_page', 'DetailsPage', 'parts',
            ['AppVEDariruZozod/zuvor/ZuvorDisplay.h', 'AppVEDariruZozod/zuvor/ZuvorDisplayDetails.cpp'], [(6, [2, 3, 4, 5])],
            [('details', 'Details'), ('showRelated', 'Related'), ('allLinks', 'AllLinks'), ('titleOnly', 'TitleOnly')]),
    Flagged('load_file', 'ZQLoadFile', 'load', ['LibDatabase/qt/ZQDBManagerQt.h', 'LibDatabase/qt/ZQDBManagerQt.cpp'],
            [(4, [2, 3])], [('createIfMissing', 'CreateIfMissing'), ('unloadFirst', 'UnloadFirst')]),
    Flagged('occurrences_in_range', 'Occurrences', 'all',
            ['AppVEDariruZozod/zuvor/ZuvorEntry.h', 'AppVEDariruZozod/zuvor/ZuvorEntryCalendar.cpp'], [(5, [3, 4])],
            [('allAppointments', 'AllAppointments'), ('allTasks', 'AllTasks')]),
    Flagged('update_planned_start', 'PlannedStart', 'rule',
            ['AppVEDariruZozod/zuvor/TimeRequest.h', 'AppVEDariruZozod/zuvor/TimeRequest.cpp'], [(3, [1, 2])],
            [('preferEarlier', 'PreferEarlier'), ('keepWhenLate', 'KeepWhenLate')]),
    Flagged('start_record', 'ZQRecordStart', 'start', ['LibZuvor/qt/cal/ZQDRecordMgr.h', 'LibZuvor/qt/cal/ZQDRecordMgr.cpp'],
            [(7, [2, 3])], [('planned', 'Planned'), ('notToday', 'NotToday')]),
    Flagged('input_value', 'ZQRecordValue', 'value', CAL_MGR, [(6, [4, 5])],
            [('signedValue', 'Signed'), ('subtractResting', 'SubtractResting')], local=True),
    Flagged('read_file_blocks', 'ZQReadFrom', 'from', DB + ['LibDatabase/db/ZQDatabaseFile.cpp'], [(4, [1, 2])],
            [('sessionFile', 'Session'), ('skipSaved', 'SkipSaved')]),
    Flagged('read_blocks', 'ZQReadFrom', 'from', ['LibDatabase/db/ZQDBDataFile.h', 'LibDatabase/db/ZQDBDataFile.cpp'],
            [(4, [1, 2])], [('sessionFile', 'Session'), ('skipSaved', 'SkipSaved')]),
    Flagged('text_match_pattern', 'ZQPattern', 'how', TEXT, [(4, [2, 3])],
            [('wildcard', 'Wildcard'), ('caseSensitive', 'CaseSensitive')]),
    Flagged('file_make_dir', 'ZQMakeDir', 'how', FILES, [(3, [1, 2]), (2, [1])],
            [('existingIsFine', 'ExistingIsFine'), ('privateFolders', 'Private')]),
    Flagged('build_groups', 'ZQCalSide', 'side', ['LibZuvor/zuvor/cal/ZQDCalPage.h', 'LibZuvor/zuvor/cal/ZQDCalPage.cpp'],
            [(5, [3, 4])], CAL_SIDE, local=True),
    Flagged('run_update', 'UpdateRun', 'run',
            ['AppVEDariruZozod/zuvor/ZuvorEntryPasses.h', 'AppVEDariruZozod/zuvor/ZuvorEntryPasses.cpp'],
            [(3, [1, 2])], [('whole', 'Whole'), ('sliced', 'Sliced')],
            local=('AppVEDariruZozod/', 'tests/AppVEDariruZozod/', 'bench/')),
    Flagged('ZQDInputEditQt::open_dialog', 'ZQInputEdit', 'how', ['LibZuvor/qt/cal/ZQDInputEditQt.h', 'LibZuvor/qt/cal/ZQDInputEditQt.cpp'],
            [(9, [2, 3, 4, 5, 6])], [('isNew', 'New'), ('food', 'Food'), ('compact', 'Compact'), ('web', 'Web'),
                                     ('focusValues', 'FocusValues')]),
    Flagged('ZQDInputEditQt', 'ZQInputEdit', 'how', ['LibZuvor/qt/cal/ZQDInputEditQt.h', 'LibZuvor/qt/cal/ZQDInputEditQt.cpp'],
            [(8, [2, 3, 4, 5, 6])], [('food', 'Food'), ('isNew', 'New'), ('compact', 'Compact'), ('web', 'Web'),
                                     ('focusValues', 'FocusValues')], ctor=True),
    Flagged('ZQDInputSelectQt::open_dialog', 'ZQInputPick', 'pick', ['LibZuvor/qt/cal/ZQDInputSelectQt.h', 'LibZuvor/qt/cal/ZQDInputSelectQt.cpp'],
            [(9, [1, 2, 3])], [('food', 'Food'), ('planned', 'Planned'), ('hidePlan', 'HidePlan')]),
    Flagged('ZQDInputSelectQt', 'ZQInputPick', 'pick', ['LibZuvor/qt/cal/ZQDInputSelectQt.h', 'LibZuvor/qt/cal/ZQDInputSelectQt.cpp'],
            [(8, [1, 2, 3])], [('food', 'Food'), ('planned', 'Planned'), ('hidePlan', 'HidePlan')], ctor=True),
    Flagged('ZQDMealSelectQt::open_dialog', 'ZQMealPick', 'pick', ['LibZuvor/qt/cal/ZQDMealSelectQt.h', 'LibZuvor/qt/cal/ZQDMealSelectQt.cpp'],
            [(8, [1, 2, 3, 4, 5])], [('meals', 'Meals'), ('exercise', 'Exercise'), ('measurement', 'Measurement'),
                                     ('planned', 'Planned'), ('hidePlanned', 'HidePlanned')]),
    Flagged('ZQDMealSelectQt', 'ZQMealPick', 'pick', ['LibZuvor/qt/cal/ZQDMealSelectQt.h', 'LibZuvor/qt/cal/ZQDMealSelectQt.cpp'],
            [(7, [1, 2, 3, 4, 5])], [('meals', 'Meals'), ('exercise', 'Exercise'), ('measurement', 'Measurement'),
                                     ('planned', 'Planned'), ('hidePlanned', 'HidePlanned')], ctor=True),
    Flagged('ZQParamBase', 'ZQParamUse', 'use', ['LibCore/param/ZQParamBase.h', 'LibCore/param/ZQParamBase.cpp'],
            [(4, [2, 3])], [('multiple', 'Multiple'), ('mandatory', 'Mandatory')], ctor=True),
    Flagged('ZQParamOption', 'ZQParamUse', 'use', ['LibCore/param/ZQParamOption.h', 'LibCore/param/ZQParamOption.cpp'],
            [(5, [2, 3, 4]), (6, [2, 3, 4])], [('multiple', 'Multiple'), ('takesValue', 'TakesValue'),
                                               ('mandatory', 'Mandatory')], ctor=True),
    Flagged('ZQVarSpec', 'ZQVarKind', 'kind', ['LibDatabase/db/ZQVarSpec.h', 'LibDatabase/db/ZQVarSpec.cpp'],
            [(3, [2]), (4, [2, 3]), (5, [2, 3, 4]), (6, [2, 3, 4, 5]), (7, [2, 3, 4, 5, 6]), (8, [2, 3, 4, 5, 6]),
             (9, [2, 3, 4, 5, 6])],
            [('derived', 'Derived'), ('prompt', 'Prompt'), ('sysValue', 'SysValue'), ('isAuto', 'Auto'),
             ('isPrivate', 'Private')], ctor=True),
    Flagged('ZQFileSelectQt::select_file', 'ZQFilePick', 'pick', ['LibGui/qt/ZQFileSelectQt.h', 'LibGui/qt/ZQFileSelectQt.cpp'],
            [(7, [3, 4])], [('isDir', 'Folder'), ('ownDialog', 'OwnDialog')]),
    Flagged('fill', 'ZQCell', 'cell', TABLE_WIDGET, [(4, [2, 3])], CELL),
    Flagged('ZQFileSelectQt', 'ZQFilePick', 'pick', ['LibGui/qt/ZQFileSelectQt.h', 'LibGui/qt/ZQFileSelectQt.cpp'],
            [(7, [0, 5])], [('save', 'Save'), ('isDir', 'Folder')], ctor=True),
    Flagged('select', 'ZQFilePick', 'pick', ['LibGui/qt/ZQFileSelectQt.h', 'LibGui/qt/ZQFileSelectQt.cpp'],
            [(8, [0, 4, 5])], [('save', 'Save'), ('isDir', 'Folder'), ('ownDialog', 'OwnDialog')], local=True),
    Flagged('ZQDetailsQt', 'ZQDetailsShow', 'show', ['LibGui/qt/ZQDetailsQt.h', 'LibGui/qt/ZQDetailsQt.cpp'],
            [(5, [2, 3])], [('with_cancel', 'Cancel'), ('copy_on_close', 'CopyOnClose')], ctor=True),
    Flagged('offer', 'ZQOffer', 'offered', ['LibGui/qt/ZQPlatformMenuQt.h', 'LibGui/qt/ZQPlatformMenuQt.cpp'],
            [(4, [0, 1, 2, 3])], [('cut', 'Cut'), ('copy', 'Copy'), ('selectAll', 'SelectAll'), ('paste', 'Paste')],
            local=True),
    Flagged('copy_variables_from', 'ZQVarCopy', 'copy', ['LibDatabase/db/ZQDBObject.h', 'LibDatabase/db/ZQDBObject.cpp'],
            [(4, [1, 2, 3])], [('includeParents', 'Parents'), ('up', 'Up'), ('overwrite', 'Overwrite')]),
    Flagged('add_variables_to_form', 'ZQVarForm', 'shown',
            ['LibDatabase/qt/ZQVariableFormQt.h', 'LibDatabase/qt/ZQVariableFormQt.cpp'], [(6, [2, 3, 4])],
            [('includeParents', 'Parents'), ('showSystemValues', 'SystemValues'), ('showHidden', 'ShowHidden')]),
    Flagged('load_and_end', 'ZQLoadEnd', 'end', ['LibDatabase/qt/ZQDBLoadQt.h', 'LibDatabase/qt/ZQDBLoadQt.cpp'],
            [(2, [0, 1])], [('create', 'Create'), ('cleanUp', 'CleanUp')], local=True),
    Flagged('load_or_create', 'ZQLoadFile', 'load', ['LibDatabase/qt/ZQDBLoadQt.h', 'LibDatabase/qt/ZQDBLoadQt.cpp'],
            [(10, [3, 4])], [('createIfMissing', 'CreateIfMissing'), ('unloadFirst', 'UnloadFirst')]),
    Flagged('ZQDBLoadQt', 'ZQLoadMode', 'mode', ['LibDatabase/qt/ZQDBLoadQt.h', 'LibDatabase/qt/ZQDBLoadQt.cpp'],
            [(7, [4, 5, 6])], [('createMode', 'Create'), ('createIfMissing', 'CreateIfMissing'),
                               ('unloadFirst', 'UnloadFirst')], ctor=True),
    Flagged('add_default_target', 'ZQTargetDefault', 'target', CAL_MGR, [(6, [1, 5])],
            [('food', 'Food'), ('exclude', 'Exclude')]),
    Flagged('find_by_title', 'TitleSearch', 'search',
            ['AppVEDariruZozod/zuvor/EntryDepend.h', 'AppVEDariruZozod/zuvor/EntryDepend.cpp'], [(9, [5, 6, 7])],
            [('partial', 'Partial'), ('climbing', 'Climbing'), ('deep', 'Deep')]),
    Flagged('import_file', 'ZQImport', 'how',
            ['LibDatabase/qt/ZQDBManagerQt.h', 'LibDatabase/qt/ZQDBManagerQt.cpp'],
            [(5, [3, 4])], [('ask', 'Ask'), ('replaceWhenLoaded', 'Replace')]),
    Flagged('ZQDBImportQt::import_file', 'ZQImport', 'how', ['LibDatabase/qt/ZQDBImportQt.h', 'LibDatabase/qt/ZQDBImportQt.cpp'],
            [(10, [4, 5])], [('ask', 'Ask'), ('replaceWhenLoaded', 'Replace')]),
    Flagged('units_parse_value', 'ZQParse', 'parse', ['LibCore/maths/ZQUnits.h', 'LibCore/maths/ZQUnits.cpp'],
            [(4, [2, 3]), (3, [2])], [('emptyGivesMinusOne', 'EmptyIsMinusOne'), ('localeFree', 'LocaleFree')]),
    Flagged('ZQErrHandler', 'ZQHandlerUse', 'use', ['LibCore/log/ZQErrHandler.h', 'LibCore/log/ZQErrHandler.cpp'],
            [(4, [0, 1, 2, 3])], [('immediate', 'Immediate'), ('intermediate', 'Intermediate'), ('delayed', 'Delayed'),
                                  ('manageDeletion', 'ManageDeletion')], ctor=True),
    Flagged('ZQErrHandlerStream', 'ZQHandlerUse', 'use', ['LibCore/log/ZQErrHandlerStream.h', 'LibCore/log/ZQErrHandlerStream.cpp'],
            [(5, [1, 2, 3, 4])], [('immediate', 'Immediate'), ('intermediate', 'Intermediate'), ('delayed', 'Delayed'),
                                  ('manageDeletion', 'ManageDeletion')], ctor=True),
    Flagged('ZQErrHandlerLogfile', 'ZQHandlerUse', 'use', ['LibCore/log/ZQErrHandlerLogfile.h', 'LibCore/log/ZQErrHandlerLogfile.cpp'],
            [(5, [1, 2, 3, 4])], [('immediate', 'Immediate'), ('intermediate', 'Intermediate'), ('delayed', 'Delayed'),
                                  ('manageDeletion', 'ManageDeletion')], ctor=True),
    Flagged('ZQParamErrHandler', 'ZQHandlerUse', 'use', ['LibCore/param/ZQParamErrHandler.h', 'LibCore/param/ZQParamErrHandler.cpp'],
            [(6, [2, 3, 4, 5])], [('immediate', 'Immediate'), ('intermediate', 'Intermediate'), ('delayed', 'Delayed'),
                                  ('manageDeletion', 'ManageDeletion')], ctor=True),
    Flagged('RecordingHandler', 'ZQHandlerUse', 'use', ['tests/LibCore/log/tst_error.cpp'], [(5, [2, 3, 4]), (6, [2, 3, 4])],
            [('imm', 'Immediate'), ('inter', 'Intermediate'), ('del', 'Delayed')], local=True, ctor=True),
    Flagged('run', 'ZQInputPick', 'pick', ['tests/LibZuvor/qt/cal/tst_dinputselectqt.cpp'], [(5, [0, 1, 2]), (6, [0, 1, 2])],
            [('food', 'Food'), ('planned', 'Planned'), ('hidden', 'HidePlan')], local=True),
    Flagged('fixed', 'ZQCalSide', 'side', ['tests/LibZuvor/zuvor/cal/tst_caldaypage.cpp'], [(7, [1, 2])], CAL_SIDE,
            local=True),
    Flagged('fill', 'ZQTransList', 'shown', ['tests/LibZuvor/qt/finance/tst_dtranslistqt.cpp'], [(7, [4, 6]), (5, [4])],
            [('newestFirst', 'NewestFirst'), ('keepClosed', 'KeepDetailsClosed')], local=True),
    Flagged('run', 'ZQInputEdit', 'how', ['tests/LibZuvor/qt/cal/tst_dinputeditqt.cpp'],
            [(3, [1]), (4, [1, 3]), (5, [1, 3, 4]), (6, [1, 3, 4, 5])],
            [('food', 'Food'), ('compact', 'Compact'), ('web', 'Web'), ('focusValues', 'FocusValues')], local=True),
    Flagged('TimeField', 'TimeShown', 'shown', ['tests/LibGui/qt/tst_timeselectqt.cpp'], [(2, [0, 1]), (1, [0])],
            [('clock24', 'Clock24'), ('seconds', 'Seconds')], local=True, ctor=True),
    Flagged('defined', 'VarUse', 'use', ['tests/LibDatabase/db/tst_variable.cpp'], [(4, [2, 3]), (3, [2])],
            [('derived', 'Derived'), ('prompt', 'Prompt')], local=True),
    Flagged('FakeCopy', 'CopyReports', 'reports', ['tests/LibDatabase/db/tst_database.cpp'], [(4, [2, 3]), (3, [2])],
            [('news', 'News'), ('busy', 'Busy')], local=True, ctor=True),
    Flagged('slot', 'SlotUse', 'use', ['tests/LibZuvor/zuvor/cal/CalTestZuvor.h'], [(5, [3, 4]), (4, [3])],
            [('check', 'Check'), ('timeNow', 'TimeNow')], local=('tests/LibZuvor/zuvor/cal/', 'bench/')),
    Flagged('copy_for_occurrence', 'ZQOccurrence', 'copy',
            ['LibZuvor/zuvor/finance/ZQDTransaction.h', 'LibZuvor/zuvor/finance/ZQDTransaction.cpp'], [(4, [2, 3])],
            [('keepCleared', 'KeepCleared'), ('link', 'Link')]),
    Flagged('set_enabled', 'ZQFastPlan', 'plan', ['LibZuvor/zuvor/cal/ZQDCalFast.h', 'LibZuvor/zuvor/cal/ZQDCalFast.cpp'],
            [(2, [0, 1])], [('on', 'On'), ('male', 'Male')], local=('LibZuvor/', 'tests/LibZuvor/', 'bench/')),
    Flagged('set_auto_selected', 'ZQAutoPick', 'pick', ['LibZuvor/zuvor/prayer/ZQDPrayer.h', 'LibZuvor/zuvor/prayer/ZQDPrayer.cpp'],
            [(3, [0, 2])], [('selected', 'Selected'), ('focus', 'Focus')]),
    Flagged('run_pick', 'MealPick', 'pick', ['tests/LibZuvor/qt/cal/tst_dmealsqt.cpp'], [(3, [0, 1])],
            [('planned', 'Planned'), ('hidden', 'Hidden')], local=True),
    Flagged('use_whole_day', 'WholeDay', 'records', ['tests/LibZuvor/qt/cal/tst_dmealsqt.cpp'], [(2, [0, 1])],
            [('daily', 'Daily'), ('day', 'DaySoFar')], local=True),
    Flagged('TestRepeatOwner', 'RepeatOwner', 'use', ['tests/LibDate/qt/ZQRepeatFormTest.h'], [(3, [1, 2])],
            [('times', 'Times'), ('workDays', 'WorkDays')], local=True, ctor=True),
    Flagged('ZQObjectSpecChild', 'ZQChildRule', 'rule',
            ['LibDatabase/db/ZQObjectSpecChild.h', 'LibDatabase/db/ZQObjectSpecChild.cpp'],
            [(4, [3]), (5, [3, 4]), (6, [3, 4, 5]), (7, [3, 4, 5])],
            [('mandatory', 'Mandatory'), ('array', 'Array'), ('addCreate', 'AddCreate')], ctor=True),
    Flagged('advance_repeat', 'ZQSequence', 'sequence',
            ['LibZuvor/zuvor/ZQZuvor.h', 'LibZuvor/zuvor/ZQZuvor.cpp', 'AppVEDariruZozod/zuvor/Zuvor.h',
             'AppVEDariruZozod/zuvor/ZuvorRefresh.cpp'], [(5, [2, 3, 4])],
            [('useRepeats', 'UseRepeats'), ('depend', 'Depend'), ('number', 'Number')]),
    Flagged('create_sequence', 'ZQSequence', 'sequence',
            ['AppVEDariruZozod/zuvor/EntryRepeat.h', 'AppVEDariruZozod/zuvor/EntryRepeat.cpp'], [(5, [2, 3, 4])],
            [('useRepeats', 'UseRepeats'), ('depend', 'Depend'), ('number', 'Number')]),
    Flagged('make_sequence', 'ZQSequence', 'sequence', ['LibZuvor/zuvor/ZQEventMgr.h', 'LibZuvor/zuvor/ZQEventMgr.cpp'],
            [(4, [2, 3])], [('useRepeat', 'UseRepeats'), ('number', 'Number')]),
    Flagged('expand_repeat', 'ZQSequence', 'sequence',
            ['LibZuvor/zuvor/finance/ZQFinanceMgr.h', 'LibZuvor/zuvor/finance/ZQFinanceMgrRefresh.cpp'], [(4, [2, 3])],
            [('useRepeat', 'UseRepeats'), ('numberCopies', 'Number')]),
]

BOOL = re.compile(r'^(true|false)$')
BOOLISH = re.compile(r'^(true|false)$|^!|==|!=|<=|>=|&&|\|\||(?<![<>-])[<>](?![<>=])')
BOOL_PARAM = re.compile(r'^\s*bool\s+([A-Za-z_]\w*)\s*(?:=\s*(true|false)\s*)?$')
CALL_HEAD = r'\b%s\s*\('
CTOR_HEAD = r'\b%s(?:\s+[A-Za-z_]\w*)?\s*\('


class Fault(Exception):
    pass


def line_of(text, i):
    return text.count('\n', 0, i) + 1


def strip(code, s, e):
    while s < e and code[s].isspace():
        s += 1
    while e > s and code[e - 1].isspace():
        e -= 1
    return s, e


def flags_expr(f, values):
    """The flags argument for the bools in order (text of each)."""
    parts = []
    for k, v in enumerate(values):
        if v == 'true':
            parts.append(f.flag(k))
        elif v != 'false':
            parts.append('zq_flag_if(%s, %s)' % (v, f.flag(k)))
    if not parts:
        return '%s()' % f.flags_type
    return ' | '.join(parts)


def edits_for(rel, text, code, f):
    """(start, end, replacement, note) of each change the function wants in
    the file; a Fault for a call it cannot read."""
    out = []
    own = rel in f.files
    if f.local and not own and not (isinstance(f.local, tuple) and rel.startswith(f.local)):
        return out
    for m in re.finditer((CTOR_HEAD if f.ctor else CALL_HEAD) % re.escape(f.name), code):
        open_i = m.end() - 1
        close_i = closing(code, open_i)
        if close_i < 0:
            raise Fault('%s:%d: %s( has no closing bracket' % (rel, line_of(text, m.start()), f.name))
        spans = [strip(code, s, e) for s, e in args_of(code, open_i, close_i)]
        vals = [code[s:e] for s, e in spans]
        for arity, positions in f.forms:
            if len(spans) != arity:
                continue
            at = [vals[p] for p in positions]
            decls = [BOOL_PARAM.match(v) for v in at]
            if all(decls):
                if not own:
                    break  # another function of the name
                out.append(decl_edit(rel, text, code, f, m, open_i, close_i, spans, positions, decls))
                break
            # A row with no literal is read when each of its arguments is
            # plainly a bool (a comparison, a negation); a row of names is
            # left to the compiler, which refuses it.
            if all(re.search(r'\b%s\b' % f.enum, v) for v in at):
                break  # written with the flags already
            if not any(BOOL.match(v) for v in at) and not all(BOOLISH.search(v) for v in at):
                break
            # The real text of each argument (comments kept), on one line.
            texts = [' '.join(text[spans[p][0]:spans[p][1]].split()) for p in positions]
            for k, p in enumerate(positions):
                if not BOOL.match(vals[p]) and re.search(r'\b%s\b' % f.enum, vals[p]):
                    raise Fault('%s:%d: %s( mixes flags and bools' % (rel, line_of(text, m.start()), f.name))
            out.append(arg_edit(text, spans, positions, flags_expr(f, texts),
                                '%s:%d: %s' % (rel, line_of(text, m.start()), f.name)))
            break
    return out


def arg_edit(text, spans, positions, expr, where):
    """One edit over the span from the first flag position to the last: the
    flags there, the other arguments between kept in their order."""
    first, last = positions[0], positions[-1]
    s, e = spans[first][0], spans[last][1]
    kept = [text[spans[i][0]:spans[i][1]] for i in range(first + 1, last) if i not in positions]
    new = ', '.join([expr] + kept)
    return (s, e, new, '%s(%s) -> %s' % (where, ' '.join(text[s:e].split()), new))


def decl_edit(rel, text, code, f, m, open_i, close_i, spans, positions, decls):
    defaults = [d.group(2) for d in decls]
    names = [d.group(1) for d in decls]
    if names != [p[0] for p in f.params]:
        raise Fault('%s:%d: %s( declares %s, the table says %s' % (rel, line_of(text, m.start()), f.name,
                                                                  names, [p[0] for p in f.params]))
    param = '%s %s' % (f.flags_type, f.param)
    if any(defaults):
        if not all(defaults):
            raise Fault('%s:%d: %s( defaults only some of its bools' % (rel, line_of(text, m.start()), f.name))
        param += ' = ' + flags_expr(f, defaults)
    s, e, new, note = arg_edit(text, spans, positions, param, '%s:%d: %s' % (rel, line_of(text, m.start()), f.name))
    # A definition reads its bools back first thing.
    tail = re.match(r'\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(\{|:)', code[close_i + 1:])
    if tail and tail.group(1) == ':':
        raise Fault('%s:%d: %s( is a constructor with an initialiser list: do it by hand' %
                    (rel, line_of(text, m.start()), f.name))
    if tail:
        brace = close_i + 1 + tail.end() - 1
        line_start = text.rfind('\n', 0, m.start()) + 1
        indent = re.match(r'[ \t]*', text[line_start:]).group(0)
        body = indent + '    '
        reads = ''.join('\n%sconst bool %s = %s.has(%s);' % (body, n, f.param, f.flag(k))
                        for k, n in enumerate(names))
        return (s, e, new, note + ' (definition)', (brace + 1, reads))
    return (s, e, new, note)


def tracked_files():
    files = subprocess.check_output(['git', 'ls-files', '-co', '--exclude-standard'], cwd=root, text=True).split('\n')
    return [f for f in files if f.endswith(('.h', '.cpp')) and not f.startswith('build')
            and os.path.isfile(os.path.join(root, f))]


def scan(files, table, root_dir=root):
    """{file: (text, [edit])} and the faults, over the files."""
    found, faults = {}, []
    for rel in files:
        with open(os.path.join(root_dir, rel), encoding='utf-8', errors='surrogateescape') as h:
            text = h.read()
        code = blank(text)
        if not any(f.name in code for f in table):
            continue
        edits = []
        for f in table:
            if f.name not in code:
                continue
            try:
                edits += edits_for(rel, text, code, f)
            except Fault as fault:
                faults.append(str(fault))
        if edits:
            found[rel] = (text, edits)
    return found, faults


def apply(text, edits):
    """The text with the edits made; edits inside another's span wait for the
    next pass. (text, edits left)"""
    chosen, later = [], []
    for ed in sorted(edits, key=lambda x: (x[0], -x[1])):
        if any(ed[0] < c[1] and c[0] < ed[1] for c in chosen):
            later.append(ed)
        else:
            chosen.append(ed)
    inserts = [(ed[4][0], ed[4][0], ed[4][1]) for ed in chosen if len(ed) > 4]
    for s, e, new in sorted([(c[0], c[1], c[2]) for c in chosen] + inserts, reverse=True):
        text = text[:s] + new + text[e:]
    return text, later


def main():
    dry = '--dry-run' in sys.argv
    names = [a for a in sys.argv[1:] if not a.startswith('--')]
    table = [f for f in TABLE if not names or f.name in names]
    files = tracked_files()
    changed, faults = 0, []
    for _ in range(8):
        found, faults = scan(files, table)
        if not found:
            break
        for rel, (text, edits) in sorted(found.items()):
            for ed in sorted(edits):
                print(ed[3])
            changed += len(edits)
            if dry:
                continue
            new, _ = apply(text, edits)
            with open(os.path.join(root, rel), 'w', encoding='utf-8', errors='surrogateescape') as h:
                h.write(new)
        if dry:
            break
    for f in faults:
        print('flags: cannot read ' + f, file=sys.stderr)
    print('flags: %d change(s)%s' % (changed, ', %d call(s) not read' % len(faults) if faults else ''))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
