#pragma once
// The status convention: every operation returns severity * 100000 + code number.
// Severity 0 is an outcome, 1 a message for the user, 2 a serious error, 3 an
// internal error. A negative status stands for the newest pending report.
#include <string>

namespace ZQTarvel {

class ZQErrDetails;

// The severity of a status (status / 100000), of a report, and the quit level
// of error_show: its dialog ends the program when the report's severity
// reaches the level. No report is made at ZQSevFatal, so as a quit level it
// never quits.
enum ZQSeverity : int {
    ZQSevOutcome = 0, // not a failure
    ZQSevUser = 1,    // a message meant for the user
    ZQSevSerious = 2,
    ZQSevInternal = 3, // an internal program error
    ZQSevFatal = 4,
};

// Registers a code under its name and message; the code variables below are
// filled with it before main runs.
int error_register_code(const char* name, const char* description);

inline int error_severity(int status)
{
    return static_cast<unsigned>(status) > 499999u ? 0 : status / 100000;
}

// Severity of the newest pending report of this thread, 0 when none.
int error_pending_severity();

inline bool error_is_failure(int status)
{
    if (status < 0)
        return error_pending_severity() > ZQSevOutcome;
    return error_severity(status) > ZQSevOutcome;
}

inline bool error_is_severe(int status)
{
    if (status < 0)
        return error_pending_severity() >= ZQSevInternal;
    return error_severity(status) >= ZQSevInternal;
}

// Report functions: code, location (error_location), printf-style message.
[[nodiscard]] int error_report_user(int code, const std::string& location, const char* format = nullptr, ...)
    __attribute__((format(printf, 3, 4)));
[[nodiscard]] int error_report_serious(int code, const std::string& location, const char* format = nullptr, ...)
    __attribute__((format(printf, 3, 4)));
[[nodiscard]] int error_report_internal(int code, const std::string& location, const char* format = nullptr, ...)
    __attribute__((format(printf, 3, 4)));
[[nodiscard]] int error_report_and_handle(int code, const std::string& location, const char* format = nullptr, ...)
    __attribute__((format(printf, 3, 4)));
[[nodiscard]] int error_push_report(int code, int severity, const std::string& location, const std::string& message);

std::string error_location(const char* path, int line);
[[nodiscard]] int error_add_context(const std::string& location, const char* format = nullptr, ...)
    __attribute__((format(printf, 2, 3)));
int error_current_code();
[[nodiscard]] int error_set_user_message(const char* format, ...) __attribute__((format(printf, 1, 2)));
int error_show(int status, int quitLevel);
[[nodiscard]] int error_flush_handlers(bool delayed);

// Throws a copy of the newest pending report of this thread; with none pending
// (a handler consumed it) the caught report is thrown on instead.
[[noreturn]] void error_rethrow(const ZQErrDetails& caught);

// Core codes, in registration order.
extern int ZQErrC_ok;
extern int ZQErrC_okEndOfFile;
extern int ZQErrC_okEndOfRecord;
extern int ZQErrC_okFileChanged;
extern int ZQErrC_okFileNotChanged;
extern int ZQErrC_okOK;
extern int ZQErrC_okCancel;
extern int ZQErrC_okCreate;
extern int ZQErrC_okEdit;
extern int ZQErrC_okShutdown;
extern int ZQErrC_okRestart;
extern int ZQErrC_okNext;
extern int ZQErrC_okPrevious;
extern int ZQErrC_okDelete;
extern int ZQErrC_okFinished;
extern int ZQErrC_okNotFinished;
extern int ZQErrC_okSucceeded;
extern int ZQErrC_okFailed;
extern int ZQErrC_okHandled;
extern int ZQErrC_Error;
extern int ZQErrC_Assert;
extern int ZQErrC_StringNull;
extern int ZQErrC_StringBounds;
extern int ZQErrC_StringFormat;
extern int ZQErrC_ArrayBounds;
extern int ZQErrC_ArrayFull;
extern int ZQErrC_ArrayEmpty;
extern int ZQErrC_ArrayWrongLength;
extern int ZQErrC_MapCorrupt;
extern int ZQErrC_NullPointer;
extern int ZQErrC_NullSingleton;
extern int ZQErrC_DynamicCast;
extern int ZQErrC_CaseMissing;
extern int ZQErrC_UnknownReturnCode;
extern int ZQErrC_VirtualOverride;
extern int ZQErrC_InvalidState;
extern int ZQErrC_InvalidValue;
extern int ZQErrC_RecordEdited;
extern int ZQErrC_RecordNotEdited;
extern int ZQErrC_FileName;
extern int ZQErrC_FileOpen;
extern int ZQErrC_FileCreate;
extern int ZQErrC_FileRename;
extern int ZQErrC_FileDelete;
extern int ZQErrC_FileExists;
extern int ZQErrC_FileNotExist;
extern int ZQErrC_FileAlreadyOpen;
extern int ZQErrC_FileNotOpen;
extern int ZQErrC_FileRead;
extern int ZQErrC_FileWrite;
extern int ZQErrC_FileClose;
extern int ZQErrC_FileLineInvalid;
extern int ZQErrC_FileLineTooShort;
extern int ZQErrC_FileTooShort;
extern int ZQErrC_FileInvalid;
extern int ZQErrC_FileMissingRecord;
extern int ZQErrC_OutOfMemory;
extern int ZQErrC_ProcessStart;
extern int ZQErrC_EnvVar;

} // namespace ZQTarvel

// Call-site helpers.
#define ZQ_HERE ::ZQTarvel::error_location(__FILE__, __LINE__)

// Passes a failed status up with this caller's location added.
#define ZQ_CHECK(expr)                                                  \
    do {                                                                \
        int zq_status_ = (expr);                                        \
        if (::ZQTarvel::error_is_failure(zq_status_))                   \
            return ::ZQTarvel::error_add_context(ZQ_HERE);              \
    } while (0)

// Around a function body: a thrown report travels on with this location added.
#define ZQ_TRY try
#define ZQ_CATCH_RETHROW                                                                                               \
    catch (const ::ZQTarvel::ZQErrDetails& zq_caught_)                                                                 \
    {                                                                                                                  \
        (void)::ZQTarvel::error_add_context(ZQ_HERE);                                                                  \
        ::ZQTarvel::error_rethrow(zq_caught_);                                                                         \
    }
