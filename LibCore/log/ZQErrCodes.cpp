/*
 * Fills the global code variables by registering a name and a message for each during static
 * initialisation, before main runs. Code elsewhere compares outcomes with these variables or
 * passes them to the report functions, which combine a number with a severity. Because the values
 * are set at run time, they cannot serve as case labels in a switch. A static initialiser in
 * another translation unit may run earlier and still read 0 from them.
 */
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQError.h"

namespace ZQTarvel {

// ZQErrC_ok is whatever the error state registered as number 0.
int ZQErrC_ok = ZQError::instance()->code_entry(0).code();

// One translation unit, so the core codes register in this order.
int ZQErrC_okEndOfFile = error_register_code("ZQErrC_okEndOfFile", "Reached the end of the file.");
// Nothing ties the quoted name to the variable, so both must be changed together; the quoted one
// is what a written report shows. Reaching the end is an outcome rather than a failure, so
// ZQ_CHECK does not stop on it and a reading loop has to compare the status itself.
int ZQErrC_okEndOfRecord = error_register_code("ZQErrC_okEndOfRecord", "Reached the end of the current record.");
int ZQErrC_okFileChanged = error_register_code("ZQErrC_okFileChanged", "The file was changed.");
int ZQErrC_okFileNotChanged = error_register_code("ZQErrC_okFileNotChanged", "The file was not changed.");
// From here to ZQErrC_okDelete most codes carry a user's choice back as a plain status. With
// severity 0 the status equals the code number, so it can be returned and compared directly.
int ZQErrC_okOK = error_register_code("ZQErrC_okOK", "The user pressed the OK button.");
// Cancelling does not count as a failure: error_is_failure is false for this status, so a caller
// that must stop has to test for it.
int ZQErrC_okCancel = error_register_code("ZQErrC_okCancel", "The used pressed the Cancel button.");
int ZQErrC_okCreate = error_register_code("ZQErrC_okCreate", "The user chose to create a new file.");
int ZQErrC_okEdit = error_register_code("ZQErrC_okEdit", "The used pressed the Edit button.");
int ZQErrC_okShutdown = error_register_code("ZQErrC_okShutdown", "The user pressed the Shutdown button.");
int ZQErrC_okRestart = error_register_code("ZQErrC_okRestart", "The process needs to be restarted.");
int ZQErrC_okNext = error_register_code("ZQErrC_okNext", "The user pressed the Next button.");
int ZQErrC_okPrevious = error_register_code("ZQErrC_okPrevious", "The user pressed the Previous button.");
int ZQErrC_okDelete = error_register_code("ZQErrC_okDelete", "The user pressed the Delete button.");
// The finished and not finished pair lets a caller that works in steps tell whether to go on,
// without raising a report.
int ZQErrC_okFinished = error_register_code("ZQErrC_okFinished", "The operation is complete.");
int ZQErrC_okNotFinished = error_register_code("ZQErrC_okNotFinished", "The operation is not complete.");
int ZQErrC_okSucceeded = error_register_code("ZQErrC_okSucceeded", "The operation succeeded.");
// Despite its wording this is an outcome when returned bare, and ZQ_CHECK carries on past it.
int ZQErrC_okFailed = error_register_code("ZQErrC_okFailed", "The operation failed.");
int ZQErrC_okHandled = error_register_code("ZQErrC_okHandled", "The error was handled by one of the error handlers.");
// From here on the codes name faults, but the number alone holds no severity. Returned bare, a
// number below 100000 divides to severity 0 and passes as success, so these codes have to go
// through a report function. With number 26, for instance, a serious report has status 200026, and
// 200026 / 100000 gives severity 2.
int ZQErrC_Error = error_register_code("ZQErrC_Error", "Error.");
int ZQErrC_Assert = error_register_code("ZQErrC_Assert", "Assertion failure.");
int ZQErrC_StringNull = error_register_code("ZQErrC_StringNull", "The supplied string pointer was null.");
int ZQErrC_StringBounds = error_register_code("ZQErrC_StringBounds", "The position is outside the length of the string.");
int ZQErrC_StringFormat = error_register_code("ZQErrC_StringFormat", "The string contains unknown characters.");
int ZQErrC_ArrayBounds = error_register_code("ZQErrC_ArrayBounds", "The supplied array index is out of bounds.");
int ZQErrC_ArrayFull = error_register_code("ZQErrC_ArrayFull", "The array is already full.");
int ZQErrC_ArrayEmpty = error_register_code("ZQErrC_ArrayEmpty", "The array contains no records.");
int ZQErrC_ArrayWrongLength = error_register_code("ZQErrC_ArrayWrongLength", "The array is the wrong length for the current operation.");
int ZQErrC_MapCorrupt = error_register_code("ZQErrC_MapCorrupt", "The map refers to a record that does not exist.");
int ZQErrC_NullPointer = error_register_code("ZQErrC_NullPointer", "Null pointer supplied.");
int ZQErrC_NullSingleton = error_register_code("ZQErrC_NullSingleton", "The requested singleton has not been set up.");
int ZQErrC_DynamicCast = error_register_code("ZQErrC_DynamicCast", "Dynamic cast failed.");
int ZQErrC_CaseMissing = error_register_code("ZQErrC_CaseMissing", "One of the case options is not handled.");
int ZQErrC_UnknownReturnCode = error_register_code("ZQErrC_UnknownReturnCode", "Not a recognised return code from the function.");
int ZQErrC_VirtualOverride = error_register_code("ZQErrC_VirtualOverride", "This function should be overridden the derived class.");
int ZQErrC_InvalidState = error_register_code("ZQErrC_InvalidState", "This object is currently in an invalid state.");
int ZQErrC_InvalidValue = error_register_code("ZQErrC_InvalidValue", "This object has an invalid value.");
int ZQErrC_RecordEdited = error_register_code("ZQErrC_RecordEdited", "There is already a record being edited.");
int ZQErrC_RecordNotEdited = error_register_code("ZQErrC_RecordNotEdited", "There are no records being edited.");
// The file codes start here. They separate the step that went wrong, such as open, read or close,
// from faults in the content, and the path or line concerned belongs in the report's own message.
int ZQErrC_FileName = error_register_code("ZQErrC_FileName", "The supplied file name is invalid.");
int ZQErrC_FileOpen = error_register_code("ZQErrC_FileOpen", "Could not open the requested file.");
int ZQErrC_FileCreate = error_register_code("ZQErrC_FileCreate", "Could not create the requested file.");
int ZQErrC_FileRename = error_register_code("ZQErrC_FileRename", "Could not rename the requested file.");
int ZQErrC_FileDelete = error_register_code("ZQErrC_FileDelete", "Could not delete the requested file.");
int ZQErrC_FileExists = error_register_code("ZQErrC_FileExists", "The file to write already exists.");
int ZQErrC_FileNotExist = error_register_code("ZQErrC_FileNotExist", "The requested files does not exist.");
int ZQErrC_FileAlreadyOpen = error_register_code("ZQErrC_FileAlreadyOpen", "The file to read is already open.");
int ZQErrC_FileNotOpen = error_register_code("ZQErrC_FileNotOpen", "The requested file has not been opened yet.");
int ZQErrC_FileRead = error_register_code("ZQErrC_FileRead", "Could not read from the file.");
int ZQErrC_FileWrite = error_register_code("ZQErrC_FileWrite", "Could not write to the file.");
int ZQErrC_FileClose = error_register_code("ZQErrC_FileClose", "Could not close the file.");
// The two line codes are about a single line; the three that follow concern the file's records or
// content as a whole.
int ZQErrC_FileLineInvalid = error_register_code("ZQErrC_FileLineInvalid", "The current line from the file is invalid.");
int ZQErrC_FileLineTooShort = error_register_code("ZQErrC_FileLineTooShort", "Expected more data on the supplied file line.");
int ZQErrC_FileTooShort = error_register_code("ZQErrC_FileTooShort", "Expected more records in the file.");
int ZQErrC_FileInvalid = error_register_code("ZQErrC_FileInvalid", "The file contained unrecognised information.");
int ZQErrC_FileMissingRecord = error_register_code("ZQErrC_FileMissingRecord", "The requested record is missing from the file.");
int ZQErrC_OutOfMemory = error_register_code("ZQErrC_OutOfMemory", "The system has run out of memory.");
int ZQErrC_ProcessStart = error_register_code("ZQErrC_ProcessStart", "Could not start a new thread or process.");
// A code added after this one leaves the registration order of those above unchanged, while one
// put in the middle moves every later code. The header declares them in the same order and needs
// the matching extern.
int ZQErrC_EnvVar = error_register_code("ZQErrC_EnvVar", "An environment variable has not been set.");

} // namespace ZQTarvel
