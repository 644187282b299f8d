#include "zuvor/EntryDue.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"
#include "object/ZQSrlMembers.h"
#include "object/ZQSrlValue.h"
#include "zuvor/ZuvorEntry.h"

namespace ZQTarvel {

EntryDue::EntryDue() : m_totalDuration(), m_autoProgress(ManualProgress) {}

EntryDue::~EntryDue() {}

EntryDue& EntryDue::operator=(const EntryDue& other)
{
    // The pairs travel with the dated-entry base.
    m_totalDuration = other.m_totalDuration;
    m_autoProgress = other.m_autoProgress;
    return *this;
}

void EntryDue::clear()
{
    m_totalDuration.clear();
    m_autoProgress = ManualProgress;
}

// Up to version 10 the dates and the duration were the aspect's own keys;
// from 11 the dated-entry base stores them.
int EntryDue::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    ZuvorEntry* entry = get_parent();
    if (!entry)
        return error_report_internal(ZQErrC_Assert, ZQ_HERE, "Assertion Failed: get_parent( ) != nullptr");
    if (version <= 10) {
        ZQ_CHECK(entry->start_pair().serialise(*entry, in, out, prefix, "sa", ZQDate::END_OF_TIME, true));
        ZQ_CHECK(entry->due_pair().serialise(*entry, in, out, prefix, "du", ZQDate::END_OF_TIME, true));
        ZQ_CHECK(entry->duration_pair().serialise(*entry, in, out, prefix, "dr", ZQProgress::ZERO, true));
    }
    ZQ_CHECK(zq_srl_value(*entry, in, out, prefix, "ap", ZQSrlValue<int>(m_autoProgress, ManualProgress)));
    return ZQErrC_ok;
}

std::ostream& EntryDue::dump(std::ostream& stream, int indent) const
{
    ZQDump d("EntryDue", stream, indent);
    d.add_value("m_totalDuration", m_totalDuration.percent());
    d.add_value("m_autoProgress", m_autoProgress);
    return stream;
}

ZQDate EntryDue::get_start_after_orig() const
{
    return get_parent() ? get_parent()->start_pair().orig : ZQDate::END_OF_TIME;
}

ZQDate EntryDue::get_start_after() const
{
    return get_parent() ? get_parent()->start_pair().calc : ZQDate::END_OF_TIME;
}

int EntryDue::get_start_after_source() const
{
    return get_parent() ? get_parent()->start_pair().id : -1;
}

ZQDate EntryDue::get_due_orig() const
{
    return get_parent() ? get_parent()->due_pair().orig : ZQDate::END_OF_TIME;
}

ZQDate EntryDue::get_due() const
{
    return get_parent() ? get_parent()->due_pair().calc : ZQDate::END_OF_TIME;
}

int EntryDue::get_due_source() const
{
    return get_parent() ? get_parent()->due_pair().id : -1;
}

double EntryDue::get_progress() const
{
    return get_parent() ? get_parent()->duration_pair().orig.percent() : 0.0;
}

double EntryDue::get_progress_calc() const
{
    return get_parent() ? get_parent()->duration_pair().calc.percent() : 0.0;
}

ZQDuration EntryDue::get_duration() const
{
    return get_parent() ? get_parent()->duration_pair().orig.duration() : ZQDuration::ZERO;
}

ZQDuration EntryDue::get_duration_calc() const
{
    return get_parent() ? get_parent()->duration_pair().calc.duration() : ZQDuration::ZERO;
}

ZQDuration EntryDue::get_remaining() const
{
    return get_parent() ? get_parent()->duration_pair().orig.remaining() : ZQDuration::ZERO;
}

ZQDuration EntryDue::get_remaining_calc() const
{
    return get_parent() ? get_parent()->duration_pair().calc.remaining() : ZQDuration::ZERO;
}

void EntryDue::set_start_after(const ZQDate& date)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || date == entry->start_pair().orig)
        return;
    entry->start_pair().set_both(date);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryDue::set_due(const ZQDate& date)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || date == entry->due_pair().orig)
        return;
    entry->due_pair().set_both(date);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryDue::set_duration(const ZQDuration& duration)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || duration == entry->duration_pair().orig.duration())
        return;
    entry->duration_pair().orig.set_duration(duration);
    entry->duration_pair().calc.set_duration(duration);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryDue::set_progress(double percent)
{
    ZuvorEntry* entry = get_parent();
    if (!entry || percent == entry->duration_pair().orig.percent())
        return;
    entry->duration_pair().orig.set_percent(percent);
    mark_modified(ZQ_HERE);
    entry->reset_plan(true);
}

void EntryDue::set_auto_progress(int mode)
{
    if (mode == m_autoProgress)
        return;
    m_autoProgress = mode;
    mark_modified(ZQ_HERE);
}

} // namespace ZQTarvel
