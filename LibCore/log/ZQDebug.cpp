/*
 * Gathers timing frames and prints them as a table, one block per frame name. Recorders fill the
 * stack and finished lists through the references handed out here, and report() merges the
 * finished frames by name and writes them to the current output. The destructor calls report(), so
 * the table comes out at the end of the object's life even if nobody asks for it. The state sits
 * in Impl and has no lock, so callers must keep access to it on one thread at a time.
 */
#include "LibCore/log/ZQDebug.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/textstr/ZQText.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <iostream>

namespace ZQTarvel {

namespace {

// Set while this file's statics are initialised. The steady clock keeps elapsed times unaffected
// by changes to the system time.
const auto s_programStart = std::chrono::steady_clock::now();

std::int32_t default_thread_number()
{
    return 0;
}

void write_frame(std::ostream& out, const ZQStackFrame& frame)
{
    const char* row = "| %49s | %3s | %7s | %7s |\n";
    const double count = frame.count();
    out << "========================================"
        << "=======================================\n";
    out << text_format("| %-49s | %3s | %7s | %7s |\n", frame.name().c_str(),
                       text_format("%d", frame.count()).c_str(), text_format("%.5f", frame.duration()).c_str(),
                       text_format("%.5f", frame.self_time()).c_str());
    // Averages per call: a duration of 0.6 over 3 calls prints 0.20000 beside the count 1.
    out << text_format(row, " ", "1", text_format("%.5f", frame.duration() / count).c_str(),
                       text_format("%.5f", frame.self_time() / count).c_str());
    for (const auto& entry : frame.callers())
        out << text_format(row, entry.first.c_str(), text_format("%d", entry.second.calls()).c_str(), " ", " ");
    // The call column is an integer division, so 5 calls made from 2 runs of the frame print as 2;
    // the time column divides by a double and keeps its fraction.
    for (const auto& entry : frame.callees())
        out << text_format(row, entry.first.c_str(),
                           text_format("%d", frame.count() != 0 ? entry.second.calls() / frame.count() : 0).c_str(),
                           text_format("%.5f", entry.second.spent() / count).c_str(), " ");
}

} // namespace

struct ZQDebug::Impl {
    std::int64_t m_startTime = 0;
    std::vector<ZQStackFrame> m_stack;
    std::vector<ZQStackFrame> m_finished;
    std::string m_reportFile;
    // Not an owner: it points at std::cout or at the stream held by m_ownedOutput.
    std::ostream* m_output = &std::cout;
    std::unique_ptr<std::ofstream> m_ownedOutput;
    ThreadNumberProvider m_threadNumberProvider = default_thread_number;
    std::int32_t m_threadNumber = 0;
};

ZQDebug::ZQDebug() : impl(new Impl)
{
    reset();
    open_report(std::string());
}

ZQDebug::~ZQDebug()
{
    report();
}

std::int32_t ZQDebug::clock_ms()
{
    return static_cast<std::int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - s_programStart)
            .count());
}

void ZQDebug::reset()
{
    impl->m_startTime = static_cast<std::int64_t>(std::time(nullptr));
    impl->m_stack.clear();
    impl->m_finished.clear();
    // The output goes back to std::cout before the owned file is destroyed, so m_output never
    // points at a dead stream.
    impl->m_output = &std::cout;
    impl->m_ownedOutput.reset();
    impl->m_reportFile.clear();
    impl->m_threadNumberProvider = default_thread_number;
    impl->m_threadNumber = 0;
}

void ZQDebug::open_report(const std::string& fileName)
{
    impl->m_reportFile = fileName;
    if (fileName.empty())
        return;
    std::unique_ptr<std::ofstream> file(new std::ofstream(fileName, std::ios::out | std::ios::trunc));
    if (!file->is_open())
        return;
    // The new stream becomes the output first; the move then closes any earlier report file.
    impl->m_output = file.get();
    impl->m_ownedOutput = std::move(file);
}

void ZQDebug::set_thread_number_provider(ThreadNumberProvider provider)
{
    impl->m_threadNumberProvider = provider ? provider : default_thread_number;
    // The provider is called once, here, and thread_number() returns that stored value from then
    // on.
    impl->m_threadNumber = impl->m_threadNumberProvider();
}

void ZQDebug::report()
{
    std::map<std::string, ZQStackFrame> byName;
    // Merging works on copies, so m_finished stays as it is and a second report() prints the same
    // totals again. Frames still open on m_stack are not included.
    for (const ZQStackFrame& frame : impl->m_finished) {
        auto found = byName.find(frame.name());
        if (found == byName.end())
            byName.emplace(frame.name(), frame);
        else
            found->second.merge(frame);
    }
    for (const auto& entry : byName)
        write_frame(*impl->m_output, entry.second);
    impl->m_output->flush();
}

std::vector<ZQStackFrame>& ZQDebug::stack()
{
    return impl->m_stack;
}

std::vector<ZQStackFrame>& ZQDebug::finished()
{
    return impl->m_finished;
}

std::int64_t ZQDebug::start_time() const
{
    return impl->m_startTime;
}

std::int32_t ZQDebug::thread_number() const
{
    return impl->m_threadNumber;
}

const std::string& ZQDebug::report_file() const
{
    return impl->m_reportFile;
}

std::ostream& ZQDebug::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDebug", stream, indent);
    d.add_value("impl->m_startTime", impl->m_startTime);
    d.add_value("impl->m_threadNumber", impl->m_threadNumber);
    for (size_t i = 0; i < impl->m_stack.size(); ++i) {
        d.section("impl->m_stack", static_cast<int>(i));
        impl->m_stack[i].dump(d.stream(), d.indent() + 1);
    }
    return stream;
}

} // namespace ZQTarvel
