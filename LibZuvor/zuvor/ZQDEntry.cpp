/*
 * Builds, copies, stores and changes a dated entry, and keeps its tag caches in step with its
 * links. Construction goes through reset, which sets the same defaults that serialise leaves out
 * on writing and starts from on reading. The setters for paired values change the entered half and
 * leave the calculated half to a later recalculation. Tags live in the links: rebuild_tags derives
 * from them both m_tags and the reverse lists of the tagged entries, so the links must be changed
 * before it runs.
 */
#include "LibZuvor/zuvor/ZQDEntry.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateRepeat.h"
#include "LibDatabase/db/ZQDatabase.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSrlMembers.h"

#include <algorithm>

namespace ZQTarvel {

const char* const ZQDEntryTagLink = "T";

namespace {
struct RegisterDEntry {
    RegisterDEntry() { zq_register_class("ZQDEntry", &ZQDEntry::create); }
} g_registerDEntry;

const ZQDate& end_of_time() { return ZQDate::END_OF_TIME; }
} // namespace

ZQDEntry::ZQDEntry() : m_bookmark(false), m_preserve(false)
{
    // A virtual call made during construction stops at ZQDEntry, so the register_class inside
    // reset registers this class; a derived class has to register itself in its own constructor.
    reset(false);
}

ZQDEntry::ZQDEntry(const ZQDEntry& other)
    : ZQDBObject(other), ZQRepeatConfig(other), m_bookmark(false), m_preserve(false)
{
    // The stored-object part came with the base's copy constructor.
    reset(false);
    // m_children is not among the copied fields, so a copy starts without the source's carried
    // children.
    copy_fields(other);
}

ZQDEntry& ZQDEntry::operator=(const ZQDEntry& other)
{
    if (&other != this) {
        ZQDBObject::assign(other);
        copy_fields(other);
    }
    return *this;
}

ZQDEntry::~ZQDEntry()
{
    // The owned children go first, while the entry's other members still exist. Left to member
    // destruction, they would go after the pairs, which are declared later and so destroyed
    // earlier.
    m_children.clear();
}

// Needed again after the stored-object part is copied from another object, as zq_adopt_as does,
// because that copy brings the source's class along.
void ZQDEntry::register_class()
{
    ZQObject::register_class("ZQDEntry", &ZQDEntry::create);
}

int ZQDEntry::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQDEntry>(out, source, "ZQDEntry");
}

// The pairs are copied whole, with calculated value and source id, and nothing is stamped as
// modified.
int ZQDEntry::copy_fields(const ZQDEntry& other)
{
    m_summary = other.m_summary;
    m_text = other.m_text;
    m_tags = other.m_tags;
    m_rTags = other.m_rTags;
    m_time = other.m_time;
    m_start = other.m_start;
    m_due = other.m_due;
    m_priority = other.m_priority;
    m_duration = other.m_duration;
    m_person = other.m_person;
    m_timeType = other.m_timeType;
    m_ackTime = other.m_ackTime;
    m_bookmark = other.m_bookmark;
    m_preserve = other.m_preserve;
    return ZQErrC_ok;
}

// These values must stay equal to the defaults passed in serialise. A value equal to its default
// is not written, so with two different defaults an untouched entry would read back changed.
void ZQDEntry::set_members_to_defaults()
{
    m_summary.clear();
    m_text.clear();
    m_tags.clear();
    m_rTags.clear();
    m_time.set_both(ZQDateSlot::END_OF_TIME);
    m_start.set_both(end_of_time());
    m_due.set_both(end_of_time());
    m_priority.set_both(0.0);
    m_duration.set_both(ZQProgress::ZERO);
    m_person.set_both(-2);
    m_timeType.set_both(-2);
    m_ackTime = end_of_time();
    m_bookmark = false;
    m_preserve = false;
}

void ZQDEntry::reset(bool base)
{
    if (base)
        ZQDBObject::reset();
    // Comes after the optional base reset, so that the class registered last is the object's own.
    // Outside construction this call reaches a derived class's override.
    register_class();
    set_members_to_defaults();
}

// The stored form by the data version of the file: nothing of the entry up
// to 9, texts and flags from 10, the dated values from 11. The stored-object
// part always goes under "d" from 10 on.
int ZQDEntry::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    const int version = flags;
    // Up to version 9 the stored-object part goes under the caller's prefix and the entry's own
    // members are left as they were.
    if (version <= 9) {
        ZQ_CHECK(ZQDBObject::serialise(in, out, prefix, flags));
        return ZQErrC_ok;
    }
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "s", m_summary, true));
    ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "t", m_text, true));
    // The tags differ by case alone: "t" is the details and "T" the time slot, "d" the duration
    // and "D" the due date. A version 10 read skips this block, so the pairs keep what they held
    // before it.
    if (version >= 11) {
        ZQ_CHECK(m_time.serialise(*this, in, out, prefix, "T", ZQDateSlot::END_OF_TIME, true));
        ZQ_CHECK(m_start.serialise(*this, in, out, prefix, "S", end_of_time(), true));
        ZQ_CHECK(m_due.serialise(*this, in, out, prefix, "D", end_of_time(), true));
        ZQ_CHECK(m_priority.serialise(*this, in, out, prefix, "p", 0.0, true));
        ZQ_CHECK(m_duration.serialise(*this, in, out, prefix, "d", ZQProgress::ZERO, true));
        ZQ_CHECK(m_person.serialise(*this, in, out, prefix, "P", -2, true));
        ZQ_CHECK(m_timeType.serialise(*this, in, out, prefix, "Y", -2, true));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "K", ZQSrlValue<ZQDate>(m_ackTime, end_of_time())));
    }
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "bm", ZQSrlValue<bool>(m_bookmark, false)));
    ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "ps", ZQSrlValue<bool>(m_preserve, false)));
    ZQ_CHECK(ZQDBObject::serialise(in, out, "d", flags));
    return ZQErrC_ok;
}

int ZQDEntry::replace_id(int oldId, int newId)
{
    bool changed = false;
    // The two halves are tested separately because they can differ: with orig -2 and calc 7,
    // replacing 7 by 9 changes calc alone.
    for (ZQCalcPair<int>* pair : {&m_person, &m_timeType}) {
        if (pair->orig == oldId) {
            pair->orig = newId;
            changed = true;
        }
        if (pair->calc == oldId) {
            pair->calc = newId;
            changed = true;
        }
    }
    // Stamped, so that the session file holds the new ids.
    if (changed)
        mark_modified(ZQ_HERE, true);
    ZQ_CHECK(ZQDBObject::replace_id(oldId, newId));
    return ZQErrC_ok;
}

// Setters.

void ZQDEntry::set_summary(const std::string& summary)
{
    if (summary != m_summary) {
        m_summary = summary;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDEntry::set_text(const std::string& text)
{
    if (text != m_text) {
        m_text = text;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDEntry::set_time_slot(const ZQDateSlot& slot)
{
    // The calculated slot keeps its old value here, unlike a write by name through
    // set_system_value, which sets both halves.
    if (slot != m_time.orig) {
        m_time.orig = slot;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDEntry::set_person(int person)
{
    if (person != m_person.orig) {
        m_person.orig = person;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDEntry::set_bookmark(bool on)
{
    if (on != m_bookmark) {
        m_bookmark = on;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDEntry::set_preserve(bool on)
{
    if (on != m_preserve) {
        m_preserve = on;
        mark_modified(ZQ_HERE, true);
    }
}

void ZQDEntry::acknowledge()
{
    m_ackTime = date_now();
}

// Completion, acknowledgement, repeat.

bool ZQDEntry::is_complete() const
{
    // Judged by the entered percentage alone: 99.9 is not complete, whatever the calculated half
    // holds.
    return m_duration.orig.percent() >= 100.0;
}

// The date passed in is not used, and the calculated half and the modification stamp stay as they
// were.
int ZQDEntry::mark_done(const ZQDate&)
{
    m_duration.orig.set_percent(100.0);
    return ZQErrC_ok;
}

bool ZQDEntry::is_acknowledged() const
{
    // Any valid time counts; it is not compared with the entry's own dates.
    return m_ackTime.is_valid();
}

const ZQDateRepeat& ZQDEntry::repeat() const
{
    return ZQDateRepeat::default_rule();
}

ZQDateRepeat& ZQDEntry::repeat()
{
    // One rule per thread serves all calls and is set back on each of them. A reference kept from
    // an earlier call therefore loses its changes at the next call on that thread, even one made
    // through another entry.
    thread_local ZQDateRepeat scratch;
    scratch = ZQDateRepeat::default_rule();
    return scratch;
}

// Tags.

int ZQDEntry::add_tag(ZQDatabase& database, int objectId)
{
    // The link comes first, since rebuild_tags reads nothing but the links.
    add_link(objectId, ZQDEntryTagLink);
    mark_modified(ZQ_HERE, true);
    ZQ_CHECK(rebuild_tags(database));
    return ZQErrC_ok;
}

int ZQDEntry::remove_tag(ZQDatabase& database, int objectId)
{
    ZQ_CHECK(remove_link(objectId, ZQDEntryTagLink, false));
    mark_modified(ZQ_HERE, true);
    // A target this entry no longer tags no longer lists it.
    bool stillTagged = false;
    // Several tag links may lead to the same object, so its reverse list drops this entry only
    // when none of them is left.
    for (const ZQDBObjectLink& l : links_with_tag(ZQDEntryTagLink))
        stillTagged = stillTagged || l.m_id.m_id == objectId;
    ZQDEntry* target = dynamic_cast<ZQDEntry*>(database.find_object(objectId));
    // rebuild_tags only adds to reverse lists, so the id has to be taken out here. A target that
    // is not found or is no dated entry has no such list.
    if (target && !stillTagged) {
        std::vector<int>& r = target->m_rTags;
        r.erase(std::remove(r.begin(), r.end(), id()), r.end());
    }
    ZQ_CHECK(rebuild_tags(database));
    return ZQErrC_ok;
}

int ZQDEntry::rebuild_tags(ZQDatabase& database)
{
    // m_tags is built anew, while the reverse lists of the targets only gain ids; a full rebuild
    // has to empty those with clear_reverse_tags beforehand. For example, entry 5 with tag links
    // to 8 and 12 gets m_tags {8, 12}, and 5 is added to the reverse lists of both.
    m_tags.clear();
    // Read in place: a copy of the links for every entry on every pass adds up.
    for (const ZQDBObjectLink& l : links()) {
        if (l.m_tag != ZQDEntryTagLink)
            continue;
        const int target = l.m_id.m_id;
        m_tags.push_back(target);
        ZQDEntry* entry = dynamic_cast<ZQDEntry*>(database.find_object(target));
        // The id stays in m_tags even when the target cannot be found or is no dated entry.
        if (!entry)
            continue;
        // Listed once: passes between full rebuilds must not pile up ids.
        std::vector<int>& r = entry->m_rTags;
        if (std::find(r.begin(), r.end(), id()) == r.end())
            r.push_back(id());
    }
    return ZQErrC_ok;
}

// Kinds.

std::string kind_name(char letter)
{
    // Letters without a case of their own, such as ZQKindRecord, share the name "Object" with a
    // plain entry, so the name does not always lead back to the letter.
    switch (letter) {
    case ZQKindEvent:
        return "Event";
    case ZQKindAddress:
        return "Address";
    case ZQKindJournal:
        return "Journal";
    case ZQKindPlace:
        return "Place";
    case ZQKindPerson:
        return "Person";
    case ZQKindTask:
        return "Task";
    default:
        return "Object";
    }
}

char kind_from_name(const std::string& name)
{
    // "Group" and "Appointment" are second names: "Group" gives the address letter, which
    // kind_name turns into "Address". The match is exact, case included, and an unknown name gives
    // the plain kind.
    static const struct {
        const char* name;
        char letter;
    } kinds[] = {{"Journal", ZQKindJournal}, {"Person", ZQKindPerson},    {"Place", ZQKindPlace},
                 {"Address", ZQKindAddress}, {"Group", ZQKindAddress},    {"Task", ZQKindTask},
                 {"Event", ZQKindEvent},     {"Appointment", ZQKindEvent}};
    for (const auto& k : kinds)
        if (name == k.name)
            return k.letter;
    return ZQKindObject;
}

bool entry_time_less(const ZQDEntry& a, const ZQDEntry& b)
{
    return a.time_slot() < b.time_slot();
}

// Dump.

std::ostream& ZQDEntry::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQDEntry", stream, indent);
    d.add("m_summary", m_summary);
    d.add("m_text", m_text);
    // An empty list adds no line to the dump.
    for (size_t i = 0; i < m_tags.size(); ++i)
        d.add_value("m_tags", m_tags[i], static_cast<int>(i));
    for (size_t i = 0; i < m_rTags.size(); ++i)
        d.add_value("m_rTags", m_rTags[i], static_cast<int>(i));
    d.add("m_time", zq_dump_object(m_time));
    d.add("m_start", zq_dump_object(m_start));
    d.add("m_due", zq_dump_object(m_due));
    d.add("m_priority", zq_dump_object(m_priority));
    d.add("m_duration", zq_dump_object(m_duration));
    d.add("m_person", zq_dump_object(m_person));
    d.add("m_timeType", zq_dump_object(m_timeType));
    d.add("m_ackTime", m_ackTime.utc_text());
    d.add_value("m_bookmark", m_bookmark);
    d.add_value("m_preserve", m_preserve);
    ZQDBObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
