/*
 * Defines the texts that the screens share: picture resource paths, the names, window pictures and
 * file extensions of the three variants, command prefixes, the buffer name and settings keys. Each
 * is a constant pointer to a string literal, so nothing is built, owned or freed at run time. The
 * header must stay included here: a const at namespace scope is otherwise private to its file, and
 * its extern declarations are what let other files link to these.
 */
#include "AppVEDariruZozod/qt/ZuvorQtPictures.h"

namespace ZQTarvel {

// From here to the last project alert picture there are 35 paths, the same number as
// ZuvorQtData::IconCount, which sizes its icon array.
const char* const ZuvorImageJournal = ":images/16/Journal.png";
const char* const ZuvorImagePerson = ":images/16/Person.png";
const char* const ZuvorImageAddress = ":images/16/Address.png";
// This picture and the next lie under the LibGui resource prefix, unlike their neighbours.
const char* const ZuvorImagePlace = ":/LibGui/images/16/Place.png";
const char* const ZuvorImageObject = ":/LibGui/images/16/Object.png";
const char* const ZuvorImageTodo = ":images/16/Todo.png";
const char* const ZuvorImageTodoComplete = ":images/16/TodoComplete.png";
const char* const ZuvorImageTodoPending = ":images/16/TodoPending.png";
const char* const ZuvorImageTodoOther = ":images/16/TodoOther.png";
const char* const ZuvorImageTodoOtherComplete = ":images/16/TodoOtherComplete.png";
const char* const ZuvorImageTodoOtherPending = ":images/16/TodoOtherPending.png";
const char* const ZuvorImageAppointment = ":images/16/Appointment.png";
const char* const ZuvorImageAppointComplete = ":images/16/AppointComplete.png";
const char* const ZuvorImageAppointOther = ":images/16/AppointOther.png";
const char* const ZuvorImageAppointOtherComplete = ":images/16/AppointOtherComplete.png";

const char* const ZuvorImageTimeAvail = ":images/16/TimeAvail.png";
const char* const ZuvorImageTimePlanned = ":images/16/TimePlanned.png";
const char* const ZuvorImageTimePredicted = ":images/16/TimePredicted.png";
const char* const ZuvorImageTimeSpent = ":images/16/TimeSpent.png";

const char* const ZuvorImageDoPlanning = ":images/16/DoPlanning.png";
const char* const ZuvorImageCalculate = ":images/16/Calculate.png";
const char* const ZuvorImageTick = ":images/16/Tick.png";

const char* const ZuvorImageEmpty = ":images/16/Empty.png";

const char* const ZuvorImageBaselineGood = ":images/16/BaselineGood.png";
const char* const ZuvorImageBaselineMarg = ":images/16/BaselineMarg.png";
const char* const ZuvorImageBaselinePoor = ":images/16/BaselinePoor.png";
const char* const ZuvorImageBaselineProg = ":images/16/BaselineProg.png";

// These file names end in W though the constants' names do not, so a path cannot be derived from
// its constant's name.
const char* const ZuvorImageZuvorAlert = ":images/32/ZuvorAlertW.png";
const char* const ZuvorImageZuvorWarning = ":images/32/ZuvorWarningW.png";
const char* const ZuvorImageZuvorDue = ":images/32/ZuvorDueW.png";
const char* const ZuvorImageZuvorNoAlert = ":images/32/ZuvorNoAlertW.png";
const char* const ZuvorImageProjectAlert = ":images/32/ProjectAlertW.png";
const char* const ZuvorImageProjectWarning = ":images/32/ProjectWarningW.png";
const char* const ZuvorImageProjectDue = ":images/32/ProjectDueW.png";
const char* const ZuvorImageProjectNoAlert = ":images/32/ProjectNoAlertW.png";

const char* const ZuvorAppNameZuvor = "VEDariruZozod";
const char* const ZuvorAppNameProject = "ZQTarvelProject";
const char* const ZuvorAppNameNotes = "ZQTarvelNotes";
const char* const ZuvorAppPictureZuvor = ":///images/original/VEDariruZozod.png";
const char* const ZuvorAppPictureProject = ":///images/original/ZQTarvelProject.png";
const char* const ZuvorAppPictureNotes = ":///images/original/ZQTarvelNotes.png";
// The dot is part of the text: "plan" plus this gives "plan.zqd".
const char* const ZuvorFileExtensionZuvor = ".zqd";
const char* const ZuvorFileExtensionProject = ".zqp";
const char* const ZuvorFileExtensionNotes = ".zqn";

// The colon belongs to the prefix, so in "macro:tidy" the rest starts at offset 6; for "reminder:"
// it is 9.
const char* const ZuvorMacroPrefix = "macro:";
const char* const ZuvorReminderPrefix = "reminder:";

const char* const ZuvorBufferName = "VEDariruZozodBuffer";

// Changing a key's text leaves a value stored under the old text unfound.
const char* const ZuvorDetailsViewKey = "DetailsView";
const char* const ZuvorSplitterPercentageKey = "SplitterPercentage";

} // namespace ZQTarvel
