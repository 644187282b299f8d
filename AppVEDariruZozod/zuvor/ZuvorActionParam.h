#pragma once
// What one named action works on: the selected entries (a seq may name one
// of an entry's sessions), the selected commands, the current user, the
// calendar range shown, and the text arguments of the action.
#include "LibGui/base/ZQActionParam.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQDuration.h"
#include "LibObject/object/ZQIdList.h"

#include <ostream>
#include <string>
#include <vector>

namespace ZQTarvel {

class ZuvorActionParam : public ZQActionParam
{
public:
    ZuvorActionParam();
    ZuvorActionParam(const ZQIdList& selection, const ZQIdList& commands, int userId, const ZQDateSlot& dayRange);
    ZuvorActionParam(const ZuvorActionParam& other);
    ~ZuvorActionParam() override;
    // Copies everything but the note text.
    ZuvorActionParam& operator=(const ZuvorActionParam& other);
    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Everything back to its default except the two selections and the note.
    void reset(bool flag = false);
    void set_selection(const ZQIdList& selection, const ZQIdList& commands, int userId, const ZQDateSlot& dayRange);
    // The text arguments of an action given by name, stored by what the action reads.
    void set_from_args(const std::string& name, const std::string& text1, const std::string& text2,
                       const std::string& text3, const std::string& text4);

    ZQIdList m_selectedId;
    ZQIdList m_selectedCmd;
    int m_userId;
    std::string m_userName;
    ZQDateSlot m_dayRange;
    std::string m_postponeStart;
    std::string m_postponeEnd;
    std::string m_query;
    std::string m_fileName;
    int m_depth;
    bool m_action;
    std::vector<std::string> m_queryParam;
    std::string m_search;
    std::string m_note;
    ZQDate m_date;
    ZQDuration m_duration;
    bool m_instance;
    bool m_clear;
};

// The action names. Actions are told apart by exact text.
namespace ZuvorActionName {
constexpr const char* Undo = "Undo";
constexpr const char* Redo = "Redo";
constexpr const char* Cut = "Cut";
constexpr const char* CutID = "CutID";
constexpr const char* Copy = "Copy";
constexpr const char* CopyID = "CopyID";
constexpr const char* Paste = "Paste";
constexpr const char* PasteAs = "PasteAs";
constexpr const char* Edit = "Edit";
constexpr const char* EditEntry = "EditEntry";
constexpr const char* EditID = "EditID";
constexpr const char* Delete = "Delete";
constexpr const char* Compact = "Compact";
constexpr const char* Complete = "Complete";
constexpr const char* AdjComplete = "AdjComplete";
constexpr const char* Postpone = "Postpone";
constexpr const char* PostponeDay = "PostponeDay";
constexpr const char* RepeatInstance = "RepeatInstance";
constexpr const char* Link = "Link";
constexpr const char* BaselineHours = "BaselineHours";
constexpr const char* BaselineDate = "BaselineDate";
constexpr const char* AddEntry = "AddEntry";
constexpr const char* AddTask = "AddTask";
constexpr const char* AddAppointment = "AddAppointment";
constexpr const char* AddJournal = "AddJournal";
constexpr const char* AddPerson = "AddPerson";
constexpr const char* AddAddress = "AddAddress";
constexpr const char* AddPlace = "AddPlace";
constexpr const char* CreateChild = "CreateChild";
constexpr const char* CreateSibling = "CreateSibling";
constexpr const char* StartSession = "StartSession";
constexpr const char* StopSession = "StopSession";
constexpr const char* CompleteSession = "CompleteSession";
constexpr const char* AddSession = "AddSession";
constexpr const char* ClearSession = "ClearSession";
constexpr const char* LockSession = "LockSession";
constexpr const char* Plan = "Plan";
constexpr const char* MovePlanUp = "MovePlanUp";
constexpr const char* MovePlanDown = "MovePlanDown";
constexpr const char* LockTaskDay = "LockTaskDay";
constexpr const char* UnlockTaskDay = "UnlockTaskDay";
constexpr const char* LockTaskAll = "LockTaskAll";
constexpr const char* UnlockTaskAll = "UnlockTaskAll";
constexpr const char* LockDay = "LockDay";
constexpr const char* UnlockDay = "UnlockDay";
constexpr const char* LockAll = "LockAll";
constexpr const char* UnlockAll = "UnlockAll";
constexpr const char* CommandRun = "CommandRun";
constexpr const char* CommandRunAll = "CommandRunAll";
constexpr const char* CommandSkip = "CommandSkip";
constexpr const char* CommandClear = "CommandClear";
constexpr const char* CalNextDay = "CalNextDay";
constexpr const char* CalLastDay = "CalLastDay";
constexpr const char* CalNextWeek = "CalNextWeek";
constexpr const char* CalLastWeek = "CalLastWeek";
constexpr const char* CalNextMonth = "CalNextMonth";
constexpr const char* CalLastMonth = "CalLastMonth";
constexpr const char* CalNextYear = "CalNextYear";
constexpr const char* CalLastYear = "CalLastYear";
constexpr const char* CalToday = "CalToday";
constexpr const char* CalGoDate = "CalGoDate";
constexpr const char* GoSession = "GoSession";
constexpr const char* GoFirstTask = "GoFirstTask";
constexpr const char* GoNextTask = "GoNextTask";
constexpr const char* GoLastTask = "GoLastTask";
constexpr const char* GoFirstPlan = "GoFirstPlan";
constexpr const char* GoNextPlan = "GoNextPlan";
constexpr const char* GoLastPlan = "GoLastPlan";
constexpr const char* GoID = "GoID";
constexpr const char* Details = "Details";
constexpr const char* Refresh = "Refresh";
constexpr const char* Recalculate = "Recalculate";
constexpr const char* CloseTab = "CloseTab";
constexpr const char* Collapse = "Collapse";
constexpr const char* Expand = "Expand";
constexpr const char* TreeView = "TreeView";
constexpr const char* DayView = "DayView";
constexpr const char* JournalView = "JournalView";
constexpr const char* WeekView = "WeekView";
constexpr const char* MonthView = "MonthView";
constexpr const char* SummaryView = "SummaryView";
constexpr const char* PlanningView = "PlanningView";
constexpr const char* ProjectView = "ProjectView";
constexpr const char* FocusView = "FocusView";
constexpr const char* TimesheetView = "TimesheetView";
constexpr const char* Find = "Find";
constexpr const char* Note = "Note";
constexpr const char* Query = "Query";
constexpr const char* ExportTree = "ExportTree";
constexpr const char* ExportQuery = "ExportQuery";
constexpr const char* ImportTasks = "ImportTasks";
constexpr const char* ShowHTML = "ShowHTML";
} // namespace ZuvorActionName

} // namespace ZQTarvel
