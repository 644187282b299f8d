#include "LibDate/calendar/ZQCalendar.h"

#include "LibDate/calendar/ZQCalendarReporter.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"

#include <algorithm>
#include <vector>

namespace ZQTarvel {

namespace {
struct RegisterCalendar {
    RegisterCalendar() { zq_register_class("ZQCalendar", &ZQCalendar::create); }
} g_registerCalendar;
} // namespace

ZQCalendar::ZQCalendar()
{
    ZQCalendar::register_class();
}

ZQCalendar::ZQCalendar(const ZQCalendar& other) : ZQObject()
{
    ZQObject::assign(other);
    m_entry = other.m_entry;
    m_updateCount = other.m_updateCount;
    ZQCalendar::register_class();
}

ZQCalendar::~ZQCalendar()
{
    m_reporter.clear();
    m_entry.clear();
}

void ZQCalendar::register_class()
{
    ZQObject::register_class("ZQCalendar", &ZQCalendar::create);
}

int ZQCalendar::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQCalendar>(out, source, "ZQCalendar");
}

void ZQCalendar::add_entry(ZQCalendarEntry* entry)
{
    if (!entry) {
        m_entry.add(entry); // refused with its report
        return;
    }
    if (!entry->time().start().is_valid()) {
        delete entry;
        return;
    }
    m_entry.add(entry);
    m_sorted = false;
}

void ZQCalendar::add_reporter(ZQCalendarReporter* reporter)
{
    m_reporter.add(reporter);
}

void ZQCalendar::clear()
{
    m_entry.clear();
    ++m_updateCount;
    m_sorted = true;
}

void ZQCalendar::clear_reporters()
{
    m_reporter.clear();
}

int ZQCalendar::sort()
{
    if (m_sorted)
        return ZQErrC_ok;
    // A stable merge sort by start: equal starts keep their adding order. The
    // array's own insertion sort moves O(n^2) pointers for entries added out of
    // order, seconds for a year of shuffled items.
    std::vector<ZQCalendarEntry*> order(m_entry.begin(), m_entry.end());
    std::stable_sort(order.begin(), order.end(), [](const ZQCalendarEntry* a, const ZQCalendarEntry* b) {
        return a->time().start() < b->time().start();
    });
    while (m_entry.count() > 0)
        m_entry.take_at(m_entry.count() - 1); // ownership stays with order until added back
    for (ZQCalendarEntry* e : order)
        m_entry.add(e);
    ++m_updateCount;
    m_sorted = true;
    return ZQErrC_ok;
}

void ZQCalendar::reset(bool dropRetained)
{
    if (dropRetained)
        retained_entries().clear();
    m_entry.clear();
    m_sorted = false;
    m_updateCount = 0;
    m_reporter.clear();
    ZQCalendar::register_class();
}

void ZQCalendar::set_highlighted(const ZQIdList& ids)
{
    for (ZQCalendarEntry* e : m_entry)
        if (e)
            e->set_highlighted(ids.contains(e->id()));
}

int ZQCalendar::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "Entry", ZQSrlObjectArray<ZQCalendarEntry>(m_entry, flags)));
    ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
    return ZQErrC_ok;
}

std::ostream& ZQCalendar::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalendar", stream, indent);
    for (int i = 0; i < m_entry.count(); ++i) {
        const ZQCalendarEntry* e = m_entry.get(i);
        std::ostream& s = d.section("m_entry", i);
        if (e)
            e->dump(s, indent + 1);
    }
    d.add_value("m_updateCount", m_updateCount);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
