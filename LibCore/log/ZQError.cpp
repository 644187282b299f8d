/*
 * Keeps pending error reports on one stack per thread and takes each new one past the registered
 * handlers. The reporting functions format a message, and error_push_report fills a report and
 * pushes it; push then has dispatch run the handlers, print what is still pending and throw if the
 * severity's action is 1. Later calls add context to the newest report, until error_show runs the
 * delayed handlers, offers a dialog and clears the calling thread's stack. Codes, handler list,
 * stacks and printing have separate mutexes, and run_pass holds none of them while it calls a
 * handler.
 */
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQQuietReports.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibCore/ptrarray/ZQScopeGuard.h"
#include "LibCore/textstr/ZQText.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace ZQTarvel {

namespace {

// A static inside the function exists from the first call on, so hooks can be set before any error
// state is built. All error states share this one set.
ZQErrorGuiHooks& hooks_storage()
{
    static ZQErrorGuiHooks hooks;
    return hooks;
}

// A thread runs handlers at most once at a time; a handler that reports again
// only pushes and prints.
thread_local bool t_inPass = false;

// Report stacks are keyed by a number that no later thread reuses (system
// thread ids are reused, and a new thread must not inherit a finished one's
// pending reports). A thread's stacks are dropped when it ends.
std::uint64_t next_thread_key()
{
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
thread_local const std::uint64_t t_threadKey = next_thread_key();

bool on_gui_thread()
{
    // Before the application object exists this is null and the answer is false.
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Reports are held by pointer, so one obtained from newest stays where it is when a nested push
// makes the vector grow.
typedef std::vector<std::unique_ptr<ZQErrDetails>> ReportStack; // back = newest

namespace {
// Error states alive now, so a finishing thread can drop its stacks from each.
std::mutex& live_lock()
{
    static std::mutex m;
    return m;
}
std::set<ZQError*>& live_states()
{
    static std::set<ZQError*> s;
    return s;
}
struct ThreadExit {
    ~ThreadExit();
};
thread_local ThreadExit t_threadExit;
} // namespace

struct ZQError::Impl {
    std::string m_program;
    std::string m_release;
    std::string m_vendor;
    ZQDate m_defTime;
    std::string m_defaultMessage[2];
    std::ostream* m_output[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // Indexed by severity. The value 1 makes dispatch and throw_by_action throw; with these
    // defaults that is severity 3, the one error_report_internal uses.
    int m_action[5] = {2, 2, 2, 1, 0};
    bool m_dialogs = true;

    mutable std::mutex m_codeLock;
    ZQPtrArray<ZQErrCode> m_codes;
    // code_entry returns a reference, so a number out of range needs a real object to refer to.
    ZQErrCode m_missingCode{-1, "MissingCode", "Missing error code."};

    mutable std::mutex m_handlerLock;
    // In order of adding; run_pass walks it from the back. Handlers with manage_deletion are
    // deleted on removal or with the error state, the others remain their maker's.
    std::vector<ZQErrHandler*> m_handler;

    mutable std::mutex m_stackLock;
    std::map<std::uint64_t, ReportStack> m_stacks;

    std::mutex m_printLock;

    // The lock covers the map look-up alone. The pointer outlives it because std::map leaves its
    // nodes in place while other threads add or erase theirs.
    ReportStack* stack_if_any() const
    {
        std::lock_guard<std::mutex> lock(m_stackLock);
        auto it = m_stacks.find(t_threadKey);
        if (it == m_stacks.end())
            return nullptr;
        return const_cast<ReportStack*>(&it->second);
    }
    // Creates the entry on first use. Readers go through stack_if_any instead, so asking about
    // errors leaves no empty stack behind.
    ReportStack& stack()
    {
        (void)&t_threadExit; // the thread's stacks are dropped when it ends
        std::lock_guard<std::mutex> lock(m_stackLock);
        return m_stacks[t_threadKey];
    }
    // Erasing destroys the vector that a caller's ReportStack pointer refers to, so pop and clear
    // do this as their last step.
    void drop_stack_if_empty()
    {
        std::lock_guard<std::mutex> lock(m_stackLock);
        auto it = m_stacks.find(t_threadKey);
        if (it != m_stacks.end() && it->second.empty())
            m_stacks.erase(it);
    }
    ZQErrDetails* newest() const
    {
        ReportStack* s = stack_if_any();
        return (s && !s->empty()) ? s->back().get() : nullptr;
    }
    // Returns a copy, so a pass holds no lock while it walks the list and a handler can call
    // add_handler without a deadlock.
    std::vector<ZQErrHandler*> handlers() const
    {
        std::lock_guard<std::mutex> lock(m_handlerLock);
        return m_handler;
    }
};

ZQError::ZQError() : impl(new Impl)
{
    reset();
    register_live();
}

ZQError::ZQError(const std::string& program, const std::string& release, const std::string& vendor)
    : impl(new Impl)
{
    // Must come before the assignments below, since reset clears these three names.
    reset();
    register_live();
    impl->m_program = program;
    impl->m_release = release;
    impl->m_vendor = vendor;
}

ZQError::~ZQError()
{
    {
        // Unlisted first: a thread that ends during the destruction then no longer finds this
        // object. If its exit hook is already running, this waits for the hook to finish.
        std::lock_guard<std::mutex> lock(live_lock());
        live_states().erase(this);
    }
    std::vector<ZQErrHandler*> handlers;
    {
        std::lock_guard<std::mutex> lock(impl->m_handlerLock);
        // Swapped out so that the handlers' destructors run without the lock and meet an empty
        // list.
        handlers.swap(impl->m_handler);
    }
    for (ZQErrHandler* h : handlers)
        if (h && h->manage_deletion())
            delete h;
}

void ZQError::register_live()
{
    (void)&t_threadExit; // make sure this thread's exit hook exists
    std::lock_guard<std::mutex> lock(live_lock());
    live_states().insert(this);
}

void ZQError::drop_thread_reports()
{
    std::lock_guard<std::mutex> lock(impl->m_stackLock);
    impl->m_stacks.erase(t_threadKey);
}

namespace {
ThreadExit::~ThreadExit()
{
    // live_lock is held while each state takes its m_stackLock. Code that holds an m_stackLock
    // must therefore not ask for live_lock.
    std::lock_guard<std::mutex> lock(live_lock());
    for (ZQError* e : live_states())
        e->drop_thread_reports();
}
} // namespace

// Restores defaults and drops the pending reports of all threads and the code table. Registered
// handlers stay on the list.
void ZQError::reset()
{
    impl->m_program.clear();
    impl->m_release.clear();
    impl->m_vendor.clear();
    impl->m_defTime = ZQDate::UNSET;
    impl->m_defaultMessage[0] = "Error: No details supplied.";
    impl->m_defaultMessage[1] = "Internal program error.";
    impl->m_output[0] = nullptr;
    for (int i = 1; i < 5; ++i)
        impl->m_output[i] = &std::cerr;
    const int actions[5] = {2, 2, 2, 1, 0};
    for (int i = 0; i < 5; ++i)
        impl->m_action[i] = actions[i];
    impl->m_dialogs = true;
    {
        std::lock_guard<std::mutex> lock(impl->m_stackLock);
        impl->m_stacks.clear();
    }
    {
        std::lock_guard<std::mutex> lock(impl->m_codeLock);
        impl->m_codes.clear();
    }
    // The table is empty now, so this entry gets number 0. add_code takes m_codeLock itself and
    // would deadlock inside the block above.
    add_code("ZQErrC_ok", "Success.");
}

int ZQError::add_code(const std::string& name, const std::string& description)
{
    std::lock_guard<std::mutex> lock(impl->m_codeLock);
    // The count before the add is also the index code_entry looks up. Reading it and adding under
    // one lock keeps two threads from getting the same number.
    const int number = impl->m_codes.count();
    impl->m_codes.add(new ZQErrCode(number, name, description));
    return number;
}

const ZQErrCode& ZQError::code_entry(int number) const
{
    std::lock_guard<std::mutex> lock(impl->m_codeLock);
    if (number < 0 || number >= impl->m_codes.count())
        return impl->m_missingCode;
    return *impl->m_codes.get(number);
}

int ZQError::code_count() const
{
    std::lock_guard<std::mutex> lock(impl->m_codeLock);
    return impl->m_codes.count();
}

ZQErrDetails& ZQError::fill_details(ZQErrDetails& report, int code, int severity, const std::string& message,
                                    int detailIndex, const ZQDate& time, const std::string& location)
{
    report.set_code(code);
    report.set_severity(severity);
    // Both texts start as defaults and the message then replaces the one detailIndex names. With
    // index 0 the user text stays "Internal program error."; with 2 both are replaced.
    report.set_detail(impl->m_defaultMessage[0], 0);
    report.set_detail(impl->m_defaultMessage[1], 1);
    report.set_detail(message, detailIndex);
    // A valid time from the caller wins over the default time; if neither is valid the report
    // keeps the time it came with.
    if (time.is_valid())
        report.set_time(time);
    else if (impl->m_defTime.is_valid())
        report.set_time(impl->m_defTime);
    report.set_location(location);
    // Widgets may only be asked on the GUI thread; reports from workers carry no window name.
    const ZQErrorGuiHooks& h = hooks_storage();
    if (zq_is_gui_application() && h.active_window_name && on_gui_thread()) {
        std::string name = h.active_window_name();
        if (!name.empty())
            report.add_extra("Active Window", name);
    }
    return report;
}

int ZQError::push(const ZQErrDetails& report)
{
    // Stored before dispatch, which may throw: whoever catches that can still read the report
    // through top.
    impl->stack().emplace_back(new ZQErrDetails(report));
    // The report stays on the stack whatever its handlers did.
    (void)dispatch();
    // If a handler consumed the new report, this is the code of the next older one, or 0 if none
    // is left. Severity 2 with code 17 gives 200017.
    return current_code();
}

// Offers the newest report to the handlers whose flags match a requested pass, last added first.
// Returns ZQErrC_okHandled once one consumes it, ZQErrC_ok if nothing is pending, and otherwise
// the full code of the newest report.
int ZQError::run_pass(ZQFlags<ZQPass> passes)
{
    const bool immediate = passes.has(ZQPass::Immediate);
    const bool intermediate = passes.has(ZQPass::Intermediate);
    const bool delayed = passes.has(ZQPass::Delayed);
    if (!impl->newest())
        return ZQErrC_ok;
    // A held-back report reaches no handler (it is still thrown where its action asks).
    if (t_inPass || ZQQuietReports::active())
        return impl->newest()->full_code();
    ZQScopeGuard guard(t_inPass);
    std::vector<ZQErrHandler*> handlers = impl->handlers();
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        ZQErrHandler* h = *it;
        if (!((immediate && h->trigger_immediate()) || (intermediate && h->trigger_intermediate()) ||
              (delayed && h->trigger_delayed())))
            continue;
        // Asked for again before each handler, because the one before may have popped or cleared
        // reports, and the old pointer would then dangle.
        ZQErrDetails* rep = impl->newest();
        if (!rep)
            break;
        if (h->handle(*rep) == ZQErrC_okHandled) {
            pop();
            return ZQErrC_okHandled;
        }
    }
    ZQErrDetails* rep = impl->newest();
    return rep ? rep->full_code() : ZQErrC_ok;
}

int ZQError::run_handlers(ZQFlags<ZQPass> passes)
{
    const bool immediatePass = passes.has(ZQPass::Immediate);
    const bool delayedPass = passes.has(ZQPass::Delayed);
    // Intermediate is added whatever the caller asked for. The flags go into one run_pass, so a
    // handler that matches two of them is called once.
    return run_pass(zq_flag_if(immediatePass, ZQPass::Immediate) | ZQPass::Intermediate |
                    zq_flag_if(delayedPass, ZQPass::Delayed));
}

int ZQError::dispatch()
{
    if (!impl->newest())
        return ZQErrC_ok;
    // A consumed report ends here: it is neither printed nor thrown.
    if (run_pass(ZQPass::Immediate | ZQPass::Intermediate) == ZQErrC_okHandled)
        return ZQErrC_okHandled;
    ZQErrDetails* rep = impl->newest();
    if (!rep)
        return ZQErrC_ok;
    // Printing is a help: the report is on the stack.
    (void)print(*rep);
    const int sev = rep->severity();
    // The range test guards the array index. A copy is thrown, and the original stays on the
    // stack.
    if (sev >= 0 && sev < 5 && impl->m_action[sev] == 1)
        throw ZQErrDetails(*rep);
    return rep->full_code();
}

int ZQError::print(const ZQErrDetails& report)
{
    int sev = report.severity();
    // Severities outside 0 to 4 have no stream. This case, quiet reports and a null stream all
    // count as success.
    if (sev < 0 || sev > 4 || ZQQuietReports::active())
        return ZQErrC_ok;
    std::ostream* out = impl->m_output[sev];
    if (!out)
        return ZQErrC_ok;
    // Held over heading and report together, so that output from two threads is not mixed.
    std::lock_guard<std::mutex> lock(impl->m_printLock);
    // Program "P", release "1.2" and vendor "V" give "P (1.2) - V". Without a program name the
    // other two are left out as well.
    if (!impl->m_program.empty()) {
        *out << impl->m_program;
        if (!impl->m_release.empty())
            *out << " (" << impl->m_release << ")";
        if (!impl->m_vendor.empty())
            *out << " - " << impl->m_vendor;
        *out << std::endl;
    }
    report.write(*out);
    return ZQErrC_ok;
}

// Applies dispatch's throwing rule to the newest report again, without calling handlers or
// printing.
int ZQError::throw_by_action()
{
    ZQErrDetails* rep = impl->newest();
    if (!rep)
        return ZQErrC_ok;
    const int sev = rep->severity();
    if (sev >= 0 && sev < 5 && impl->m_action[sev] == 1)
        throw ZQErrDetails(*rep);
    return rep->full_code();
}

int ZQError::add_context(const std::string& text, int detailIndex, const std::string& location)
{
    ZQErrDetails* rep = impl->newest();
    if (!rep)
        return ZQErrC_ok;
    if (!text.empty())
        rep->append_detail(text, detailIndex);
    if (!location.empty())
        rep->append_location(location);
    // After a handler consumed the report there is nothing left to print; the newest would be an
    // older one that got no context.
    if (run_pass(ZQPass::Intermediate) == ZQErrC_okHandled)
        return ZQErrC_ok;
    if ((rep = impl->newest()))
        (void)print(*rep); // Printing is a help: the report is on the stack.
    return ZQErrC_ok;
}

int ZQError::set_detail(const std::string& text, int detailIndex)
{
    ZQErrDetails* rep = impl->newest();
    if (!rep)
        return ZQErrC_ok;
    // Unlike add_context this replaces the text, and no handler is called.
    rep->set_detail(text, detailIndex);
    // Printing is a help: the report is on the stack.
    (void)print(*rep);
    return ZQErrC_ok;
}

const ZQErrDetails* ZQError::top() const
{
    return impl->newest();
}

const ZQErrDetails* ZQError::pending(int index) const
{
    ReportStack* s = impl->stack_if_any();
    if (!s || index < 0 || index >= static_cast<int>(s->size()))
        return nullptr;
    // Index 0 is the newest: with three reports it reads element 2, and index 2 reads element 0.
    return (*s)[s->size() - 1 - static_cast<size_t>(index)].get();
}

int ZQError::pending_count() const
{
    ReportStack* s = impl->stack_if_any();
    return s ? static_cast<int>(s->size()) : 0;
}

int ZQError::current_code() const
{
    const ZQErrDetails* rep = top();
    return rep ? rep->full_code() : 0;
}

int ZQError::top_code() const
{
    const ZQErrDetails* rep = top();
    return rep ? rep->code() : ZQErrC_ok;
}

int ZQError::top_severity() const
{
    const ZQErrDetails* rep = top();
    return rep ? rep->severity() : 0;
}

std::string ZQError::detail_text(int index) const
{
    // Index 2 means both texts when setting, which has no meaning for reading. With nothing
    // pending the default text is returned.
    if (index != 0 && index != 1)
        return std::string();
    const ZQErrDetails* rep = top();
    return rep ? rep->detail(index) : impl->m_defaultMessage[index];
}

void ZQError::pop()
{
    ReportStack* s = impl->stack_if_any();
    if (!s || s->empty())
        return;
    s->pop_back();
    if (s->empty())
        impl->drop_stack_if_empty();
}

void ZQError::clear()
{
    ReportStack* s = impl->stack_if_any();
    if (!s)
        return;
    s->clear();
    impl->drop_stack_if_empty();
}

// Levels 0 to 4 set one severity's stream, 5 sets all of them, and other values are ignored. Null
// silences a level. Streams are not owned and must outlive their use here.
void ZQError::set_stream(std::ostream* stream, int level)
{
    if (level >= 0 && level <= 4)
        impl->m_output[level] = stream;
    else if (level == 5)
        for (auto& o : impl->m_output)
            o = stream;
}

bool ZQError::dialogs_enabled() const
{
    return impl->m_dialogs;
}

int ZQError::add_handler(ZQErrHandler* handler)
{
    // Reported before m_handlerLock is taken, since the report's own pass copies the handler list
    // under that lock. With the default actions this report throws unless a handler consumes it.
    if (!handler)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: nentry != nullptr");
    std::lock_guard<std::mutex> lock(impl->m_handlerLock);
    impl->m_handler.push_back(handler);
    return ZQErrC_ok;
}

int ZQError::remove_handler(ZQErrHandler* handler)
{
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(impl->m_handlerLock);
        for (auto it = impl->m_handler.begin(); it != impl->m_handler.end(); ++it)
            if (*it == handler) {
                impl->m_handler.erase(it);
                found = true;
                break;
            }
    }
    // A pointer that was not listed is not dereferenced, as its object may be gone. Deletion comes
    // after the lock is released, so the destructor can use the error state.
    if (found && handler->manage_deletion())
        delete handler;
    return ZQErrC_ok;
}

void ZQError::set_default_time(const ZQDate& time)
{
    impl->m_defTime = time;
}

void ZQError::set_gui_hooks(const ZQErrorGuiHooks& hooks)
{
    hooks_storage() = hooks;
}

const ZQErrorGuiHooks& ZQError::gui_hooks()
{
    return hooks_storage();
}

std::ostream& ZQError::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQError", stream, indent);
    // Covers the calling thread's reports, newest first; those of other threads are not shown.
    const int n = pending_count();
    for (int i = 0; i < n; ++i) {
        std::ostringstream text;
        pending(i)->write(text);
        d.add("impl->m_error", text.str(), i);
    }
    d.add("impl->m_program", impl->m_program);
    d.add("impl->m_release", impl->m_release);
    d.add("impl->m_vendor", impl->m_vendor);
    std::ostringstream defTime;
    impl->m_defTime.write_text(defTime);
    d.add("impl->m_defTime", defTime.str());
    for (int i = 0; i < 2; ++i)
        d.add("impl->m_defaultMessage", impl->m_defaultMessage[i], i);
    for (int i = 0; i < 5; ++i)
        d.add_value("impl->m_action", impl->m_action[i], i);
    std::vector<ZQErrHandler*> handlers = impl->handlers();
    for (size_t i = 0; i < handlers.size(); ++i) {
        d.section("impl->m_handler", static_cast<int>(i));
        handlers[i]->dump(d.stream(), d.indent() + 1);
    }
    return stream;
}

bool zq_is_gui_application()
{
    const ZQErrorGuiHooks& h = hooks_storage();
    // Without the hook the program counts as having no GUI, so fill_details adds no window name.
    return h.is_gui_application && h.is_gui_application();
}

// ---- free functions of the convention ----

int error_register_code(const char* name, const char* description)
{
    return ZQError::instance()->add_code(name, description);
}

int error_pending_severity()
{
    return ZQError::instance()->top_severity();
}

std::string error_location(const char* path, int line)
{
    const char* base = path ? path : "";
    for (const char* p = base; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return text_format("%s:%d", base, line);
}

int error_push_report(int code, int severity, const std::string& location, const std::string& message)
{
    ZQError* err = ZQError::instance();
    ZQErrDetails report;
    err->fill_details(report, code, severity, message, 0, ZQDate::UNSET, location);
    // fill_details put the message in text 0 only; for a user error it must also replace the
    // default user text.
    if (severity == ZQSevUser)
        report.set_detail(message, 1);
    return err->push(report);
}

// Relies on the enclosing function's parameters being named code, location and format. va_end
// comes before the push, because the push may throw.
#define ZQ_REPORT_BODY(severity)                                                                       \
    va_list args;                                                                                      \
    va_start(args, format);                                                                            \
    std::string message = text_vformat(format, args);                                                  \
    va_end(args);                                                                                      \
    return error_push_report(code, severity, location, message)

int error_report_user(int code, const std::string& location, const char* format, ...)
{
    ZQ_REPORT_BODY(1);
}

int error_report_serious(int code, const std::string& location, const char* format, ...)
{
    ZQ_REPORT_BODY(2);
}

int error_report_internal(int code, const std::string& location, const char* format, ...)
{
    ZQ_REPORT_BODY(3);
}

[[nodiscard]] int error_report_and_handle(int code, const std::string& location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string message = text_vformat(format, args);
    va_end(args);
    // The status is what its handlers make of it.
    (void)error_push_report(code, ZQSevInternal, location, message);
    return ZQError::instance()->run_handlers(ZQPass::Immediate | ZQPass::Delayed);
}

int error_add_context(const std::string& location, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = text_vformat(format, args);
    va_end(args);
    ZQError* err = ZQError::instance();
    // Context needs a report to attach to; without one the text is dropped and 0 returned.
    if (!err->has_error())
        return 0;
    // The status is the report's current code.
    (void)err->add_context(text.empty() ? std::string() : "\n" + text, 0, location);
    return err->current_code();
}

int error_current_code()
{
    return ZQError::instance()->current_code();
}

int error_set_user_message(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = text_vformat(format, args);
    va_end(args);
    ZQError* err = ZQError::instance();
    if (!err->has_error())
        return 0;
    // The status is the report's current code.
    (void)err->set_detail(text, 1);
    return err->current_code();
}

int error_show(int status, int quitLevel)
{
    // Taken from the status passed in, not from the pending report. An outcome status returns
    // before the pending reports are touched.
    const int severity = error_severity(status);
    if (severity == ZQSevOutcome)
        return ZQSevOutcome;
    ZQError* err = ZQError::instance();
    if (!err->has_error())
        return ZQSevOutcome;
    if (err->run_handlers(ZQPass::Delayed) != ZQErrC_okHandled) {
        const ZQErrorGuiHooks& h = ZQError::gui_hooks();
        // top is tested because a delayed handler may have emptied the stack without answering
        // ZQErrC_okHandled.
        if (err->dialogs_enabled() && h.open_error_dialog && err->top())
            h.open_error_dialog(*err->top(), quitLevel);
    }
    // Clears the thread's whole stack, including older reports that the dialog was not given.
    err->clear();
    return severity;
}

[[nodiscard]] int error_flush_handlers(bool delayed)
{
    // One flag for all threads: a call made while another flush runs, nested or from elsewhere,
    // returns at once and calls no handler.
    static std::atomic<bool> running{false};
    bool expected = false;
    if (!running.compare_exchange_strong(expected, true))
        return ZQErrC_okHandled;
    // The destructor lowers the flag on each way out, including an exception from a handler;
    // otherwise later flushes would be refused.
    struct Reset {
        std::atomic<bool>& f;
        ~Reset() { f = false; }
    } reset{running};
    ZQError* err = ZQError::instance();
    if (!err->has_error())
        return ZQErrC_ok;
    return delayed ? err->run_pass(ZQPass::Intermediate | ZQPass::Delayed)
                   : err->run_pass(ZQPass::Immediate | ZQPass::Intermediate);
}

void error_rethrow(const ZQErrDetails& caught)
{
    // The pending report is preferred, as it may have gained context after the caught copy was
    // made. The caught one serves when the stack is empty, so this function does not return
    // normally.
    const ZQErrDetails* rep = ZQError::instance()->top();
    if (rep)
        throw ZQErrDetails(*rep);
    throw ZQErrDetails(caught);
}

} // namespace ZQTarvel
