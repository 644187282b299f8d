/*
 * Gives journal entries their class names, their older file layout and their display text. The
 * class has no fields of its own, so copying and dumping pass to ZQDEntry, and the older layout is
 * translated to and from the inherited summary and time slot before the base part is handled.
 */
#include "LibZuvor/zuvor/ZQDJournal.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {
const char* const OldClassName = "PrayerUpdate";

struct RegisterDJournal {
    RegisterDJournal()
    {
        zq_register_class(OldClassName, &ZQDJournal::create);
        zq_register_class("ZQDJournal", &ZQDJournal::create);
    }
} g_registerDJournal;
} // namespace

ZQDJournal::ZQDJournal()
{
    register_class();
}

ZQDJournal::ZQDJournal(const ZQDJournal& other) : ZQDEntry(other)
{
    register_class();
}

ZQDJournal& ZQDJournal::operator=(const ZQDJournal& other)
{
    ZQDEntry::operator=(other);
    return *this;
}

// Accepts any ZQDEntry, so another kind of entry can be turned into a journal entry; only the
// inherited part is taken over.
ZQDJournal& ZQDJournal::operator=(const ZQDEntry& other)
{
    ZQDEntry::operator=(other);
    // The stored-object part brought the other entry's class: a journal entry
    // is written back as one.
    register_class();
    return *this;
}

void ZQDJournal::register_class()
{
    ZQObject::register_class(OldClassName, &ZQDJournal::create);
    ZQObject::register_class("ZQDJournal", &ZQDJournal::create);
}

int ZQDJournal::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDJournal>(out, source, "ZQDJournal");
}

int ZQDJournal::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    if (version <= 9) {
        // Older files kept the text under "details" and one moment under "date".
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "details", m_summary, false));
        // The local date serves both directions: writing sends out the start of the slot, while
        // reading fills the date, from which the slot is then rebuilt.
        ZQDate date = m_time.orig.start();
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "date", ZQSrlValue<ZQDate>(date)));
        // Such an entry was one moment.
        if (in)
            m_time.orig = ZQDateSlot(date);
    }
    ZQ_CHECK(ZQDEntry::serialise(in, out, "D", flags));
    return ZQErrC_ok;
}

std::string ZQDJournal::display_text() const
{
    // The separator appears only between two texts: "Visit" and "at noon" give "Visit: at noon",
    // while two empty parts give an empty string.
    if (m_text.empty())
        return m_summary;
    if (m_summary.empty())
        return m_text;
    return m_summary + ": " + m_text;
}

std::ostream& ZQDJournal::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDJournal", stream, indent);
    ZQDEntry::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
