#pragma once
// The error state: the code table, the handlers, and the pending reports.
// Reports are kept per thread, so one thread showing and clearing its reports
// never touches another thread's pending failure. Codes and handlers are shared.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibCore/log/ZQErrCode.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/log/ZQErrDetails.h"
#include "LibCore/log/ZQErrHandler.h"
#include "LibCore/ptrarray/ZQSingleton.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace ZQTarvel {

// What the application shell provides to the error state; installed at start-up.
struct ZQErrorGuiHooks {
    bool (*is_gui_application)() = nullptr;
    // Object name of the active window, empty when none; called on the GUI thread only.
    std::string (*active_window_name)() = nullptr;
    // Opens the error dialog on its own copy of the report without blocking.
    int (*open_error_dialog)(const ZQErrDetails& report, int quitLevel) = nullptr;
};

// The handlers a pass runs, by the trigger each asked for.
enum class ZQPass { Immediate = 1, Intermediate = 2, Delayed = 4 };
ZQ_FLAGS(ZQPass)

class ZQError : public ZQSingleton<ZQError>
{
public:
    ZQError();
    ZQError(const std::string& program, const std::string& release, const std::string& vendor);
    ~ZQError() override;
    ZQError(const ZQError&) = delete;
    ZQError& operator=(const ZQError&) = delete;

    virtual std::ostream& dump(std::ostream& stream, int indent) const;
    void reset();

    // Code table.
    int add_code(const std::string& name, const std::string& description);
    const ZQErrCode& code_entry(int number) const;
    int code_count() const;

    // Reports.
    int push(const ZQErrDetails& report);
    [[nodiscard]] int dispatch();
    ZQErrDetails& fill_details(ZQErrDetails& report, int code, int severity, const std::string& message,
                               int detailIndex, const ZQDate& time, const std::string& location);
    [[nodiscard]] int print(const ZQErrDetails& report);
    [[nodiscard]] int throw_by_action();
    [[nodiscard]] int add_context(const std::string& text, int detailIndex, const std::string& location);
    [[nodiscard]] int set_detail(const std::string& text, int detailIndex);

    // The calling thread's stack of pending reports; index 0 is the newest.
    const ZQErrDetails* top() const;
    const ZQErrDetails* pending(int index) const;
    int pending_count() const;
    bool has_error() const { return top() != nullptr; }
    int current_code() const;
    int top_code() const;
    int top_severity() const;
    std::string detail_text(int index) const;
    std::string user_message() const { return detail_text(1); }
    void pop();
    void clear();

    // Output stream per severity (level 5: all); null switches output off.
    void set_stream(std::ostream* stream, int level);
    bool dialogs_enabled() const;

    // Handlers.
    [[nodiscard]] int add_handler(ZQErrHandler* handler);
    [[nodiscard]] int remove_handler(ZQErrHandler* handler);
    [[nodiscard]] int run_handlers(ZQFlags<ZQPass> passes);
    [[nodiscard]] int run_pass(ZQFlags<ZQPass> passes);

    // Drops the calling thread's pending reports (its thread is ending).
    void drop_thread_reports();

    // The time given to reports made without one (unset: the moment of the report).
    void set_default_time(const ZQDate& time);

    static void set_gui_hooks(const ZQErrorGuiHooks& hooks);
    static const ZQErrorGuiHooks& gui_hooks();

private:
    void register_live();
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// True when the application object is the GUI application (through the hook).
bool zq_is_gui_application();

} // namespace ZQTarvel
