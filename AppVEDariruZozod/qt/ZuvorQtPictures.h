#pragma once
// The pictures of the planner's screens, by resource path, and the few
// constant texts of its main window. Constant-initialised, so they exist
// before any static constructor or main runs. Most paths carry no slash
// after the colon and the window pictures three: Qt resolves both to the same
// resource, but lookups by name compare the text exactly.

namespace ZQTarvel {

// Entry kinds and states.
extern const char* const ZuvorImageJournal;              // ":images/16/Journal.png"
extern const char* const ZuvorImagePerson;               // ":images/16/Person.png"
extern const char* const ZuvorImageAddress;              // ":images/16/Address.png"
extern const char* const ZuvorImagePlace;                // ":/LibGui/images/16/Place.png"
extern const char* const ZuvorImageObject;               // ":/LibGui/images/16/Object.png"
extern const char* const ZuvorImageTodo;                 // ":images/16/Todo.png"
extern const char* const ZuvorImageTodoComplete;         // ":images/16/TodoComplete.png"
extern const char* const ZuvorImageTodoPending;          // ":images/16/TodoPending.png"
extern const char* const ZuvorImageTodoOther;            // ":images/16/TodoOther.png"
extern const char* const ZuvorImageTodoOtherComplete;    // ":images/16/TodoOtherComplete.png"
extern const char* const ZuvorImageTodoOtherPending;     // ":images/16/TodoOtherPending.png"
extern const char* const ZuvorImageAppointment;          // ":images/16/Appointment.png"
extern const char* const ZuvorImageAppointComplete;      // ":images/16/AppointComplete.png"
extern const char* const ZuvorImageAppointOther;         // ":images/16/AppointOther.png"
extern const char* const ZuvorImageAppointOtherComplete; // ":images/16/AppointOtherComplete.png"
// Kinds of time.
extern const char* const ZuvorImageTimeAvail;     // ":images/16/TimeAvail.png"
extern const char* const ZuvorImageTimePlanned;   // ":images/16/TimePlanned.png"
extern const char* const ZuvorImageTimePredicted; // ":images/16/TimePredicted.png"
extern const char* const ZuvorImageTimeSpent;     // ":images/16/TimeSpent.png"
// Looked up by name.
extern const char* const ZuvorImageDoPlanning; // ":images/16/DoPlanning.png"
extern const char* const ZuvorImageCalculate;  // ":images/16/Calculate.png"
extern const char* const ZuvorImageTick;       // ":images/16/Tick.png"
// No picture; also the answer for a name that is none of these.
extern const char* const ZuvorImageEmpty; // ":images/16/Empty.png"
// Baseline verdicts.
extern const char* const ZuvorImageBaselineGood; // ":images/16/BaselineGood.png"
extern const char* const ZuvorImageBaselineMarg; // ":images/16/BaselineMarg.png"
extern const char* const ZuvorImageBaselinePoor; // ":images/16/BaselinePoor.png"
extern const char* const ZuvorImageBaselineProg; // ":images/16/BaselineProg.png"
// Notification levels of the zuvor and of the project variant.
extern const char* const ZuvorImageZuvorAlert;     // ":images/32/ZuvorAlertW.png"
extern const char* const ZuvorImageZuvorWarning;   // ":images/32/ZuvorWarningW.png"
extern const char* const ZuvorImageZuvorDue;       // ":images/32/ZuvorDueW.png"
extern const char* const ZuvorImageZuvorNoAlert;   // ":images/32/ZuvorNoAlertW.png"
extern const char* const ZuvorImageProjectAlert;   // ":images/32/ProjectAlertW.png"
extern const char* const ZuvorImageProjectWarning; // ":images/32/ProjectWarningW.png"
extern const char* const ZuvorImageProjectDue;     // ":images/32/ProjectDueW.png"
extern const char* const ZuvorImageProjectNoAlert; // ":images/32/ProjectNoAlertW.png"

// The three variants of the application: name, window picture, data-file extension.
extern const char* const ZuvorAppNameZuvor;        // "VEDariruZozod"
extern const char* const ZuvorAppNameProject;      // "ZQTarvelProject"
extern const char* const ZuvorAppNameNotes;        // "ZQTarvelNotes"
extern const char* const ZuvorAppPictureZuvor;     // ":///images/original/VEDariruZozod.png"
extern const char* const ZuvorAppPictureProject;   // ":///images/original/ZQTarvelProject.png"
extern const char* const ZuvorAppPictureNotes;     // ":///images/original/ZQTarvelNotes.png"
extern const char* const ZuvorFileExtensionZuvor;   // ".zqd"
extern const char* const ZuvorFileExtensionProject; // ".zqp"
extern const char* const ZuvorFileExtensionNotes;   // ".zqn"

// Entry commands that run a script of the entry, and those only marked done.
extern const char* const ZuvorMacroPrefix;    // "macro:"
extern const char* const ZuvorReminderPrefix; // "reminder:"
// The data buffer of the application page and the buffer commands.
extern const char* const ZuvorBufferName; // "VEDariruZozodBuffer"
// User settings of the main window: the details panel open, the tab area's share.
extern const char* const ZuvorDetailsViewKey;       // "DetailsView"
extern const char* const ZuvorSplitterPercentageKey; // "SplitterPercentage"

} // namespace ZQTarvel
