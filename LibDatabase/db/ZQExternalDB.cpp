/*
 * Keeps the state of one linked copy and passes questions about transfers to its cloud instance.
 * read_copy() returns the text with its host and change time, the values by which
 * remember_bad_copy() notes a copy that failed and is_bad_copy() knows it again. has_new_data()
 * weighs a copy's write time against the last push and the merge records that record_merge()
 * keeps. serialise() saves the link and, on reading, sets the instance anew.
 */
#include "LibDatabase/db/ZQExternalDB.h"

#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"

#include <functional>

namespace ZQTarvel {

namespace {
struct RegisterExternal {
    RegisterExternal() { zq_register_class("ZQExternalDB", &ZQExternalDB::create); }
} g_registerExternal;
} // namespace

ZQExternalDB::ZQExternalDB(std::int32_t type, const std::string& fileName) : m_fileName(fileName)
{
    ZQExternalDB::register_class();
    // The type is kept as given and only the instance gets the clamped one, so a save writes the
    // unclamped value.
    m_dbType = type;
    m_file.set(ZQCloudInstance::clamp_type(type), fileName);
}

ZQExternalDB::ZQExternalDB(const ZQExternalDB& other) : ZQObject(other)
{
    ZQExternalDB::register_class();
    copy_members(other);
}

ZQExternalDB& ZQExternalDB::operator=(const ZQExternalDB& other)
{
    // Without this test a self-assignment would lose the merge records, as copy_members() clears
    // the target's list before it reads the source's.
    if (&other != this) {
        ZQObject::assign(other);
        copy_members(other);
    }
    return *this;
}

void ZQExternalDB::copy_members(const ZQExternalDB& other)
{
    m_dbType = other.m_dbType;
    m_manual = other.m_manual;
    m_fileName = other.m_fileName;
    m_merge.clear();
    for (int i = 0; i < other.m_merge.count(); ++i) {
        const ZQExternalDBMerge* m = other.m_merge.get(i);
        // New records, not shared pointers: record_merge() changes a record in place and would
        // otherwise alter both links. A null entry is copied as null, so positions match.
        m_merge.add(m ? new ZQExternalDBMerge(*m) : nullptr);
    }
    m_lastPushTime = other.m_lastPushTime;
    m_lastRepTime = other.m_lastRepTime;
    m_details = other.m_details;
    m_dbWarning = other.m_dbWarning;
    m_badHost = other.m_badHost;
    m_badModified = other.m_badModified;
    m_badHash = other.m_badHash;
    m_badSize = other.m_badSize;
    m_badMessage = other.m_badMessage;
}

ZQExternalDB::~ZQExternalDB() {}

void ZQExternalDB::register_class()
{
    ZQObject::register_class("ZQExternalDB", &ZQExternalDB::create);
}

int ZQExternalDB::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQExternalDB>(out, source, "ZQExternalDB");
}

// A write exactly at the cutoff is kept: at noon on the 15th, a record from noon on the 8th stays
// and one a second older goes. has_new_data() then has no merge time left for a dropped host.
void ZQExternalDB::prune_merges()
{
    ZQDate cutoff = date_now();
    cutoff.add(0, -MergeKeepSeconds, 0);
    // Backwards, because a removal shifts the later records down and a forward loop would skip the
    // one after it.
    for (int i = m_merge.count() - 1; i >= 0; --i) {
        const ZQExternalDBMerge* m = m_merge.get(i);
        if (!m || !m->m_write.is_valid() || m->m_host.empty() || m->m_write < cutoff)
            (void)m_merge.remove_at(i); // The position is in range.
    }
}

// The same calls serve both directions, so a member added here is both read and written. The
// stored names lastSyncTime and repTime belong to m_lastPushTime and m_lastRepTime; changing them
// would cut off data already saved. Pruning runs before a write, and again after a read for
// records that aged while stored.
int ZQExternalDB::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_TRY
    {
        if (out)
            prune_merges();
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "dbType", ZQSrlValue<std::int32_t>(m_dbType)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "manual", ZQSrlValue<bool>(m_manual)));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "fileName", m_fileName, true));
        ZQ_CHECK(zq_srl_object(*this, in, out, prefix, "merge", ZQSrlObjectArray<ZQExternalDBMerge>(m_merge, flags)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "lastSyncTime", ZQSrlValue<ZQDate>(m_lastPushTime)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "repTime", ZQSrlValue<ZQDate>(m_lastRepTime)));
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
        if (in) {
            // Only now are both type and name loaded; the instance itself is not stored and has to
            // be set from them.
            ZQ_CHECK(m_file.set(ZQCloudInstance::clamp_type(m_dbType), m_fileName));
            prune_merges();
        }
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

bool ZQExternalDB::is_available() const
{
    return m_file.is_available();
}

bool ZQExternalDB::is_downloading() const
{
    return m_file.is_downloading();
}

bool ZQExternalDB::is_uploading() const
{
    return m_file.is_uploading();
}

bool ZQExternalDB::is_starting() const
{
    return m_file.is_starting();
}

int ZQExternalDB::state() const
{
    return m_file.state();
}

bool ZQExternalDB::has_update() const
{
    return !m_fileName.empty() && m_file.has_update();
}

std::string ZQExternalDB::description() const
{
    return m_file.description();
}

std::string ZQExternalDB::status_text() const
{
    std::string text = m_file.status_text();
    if (!m_badMessage.empty())
        text += m_badMessage + "\n";
    return text;
}

std::string ZQExternalDB::read_copy(std::string* host, ZQDate* modified)
{
    std::string fromHost;
    ZQDate changed;
    const std::string text = m_file.read_from(fromHost, changed);
    if (host)
        *host = fromHost;
    if (modified)
        *modified = changed;
    return text;
}

void ZQExternalDB::remember_bad_copy(const std::string& host, const ZQDate& modified, const std::string& text,
                                     const std::string& message)
{
    m_badHost = host;
    m_badModified = modified;
    // Hash and length are kept instead of the whole text. std::hash need not give the same value
    // in another run of the program, so this value must not be saved.
    m_badHash = std::hash<std::string>()(text);
    m_badSize = text.size();
    // An empty message would make is_bad_copy() answer false for everything, so a failure needs a
    // text here.
    m_badMessage = message;
}

bool ZQExternalDB::is_bad_copy(const std::string& host, const ZQDate& modified, const std::string& text) const
{
    // The text decides as well: a service that cannot tell the origin still
    // gets a changed copy tried.
    return !m_badMessage.empty() && host == m_badHost && modified == m_badModified && text.size() == m_badSize &&
           std::hash<std::string>()(text) == m_badHash;
}

int ZQExternalDB::write_copy(const std::string& text)
{
    ZQ_CHECK(m_file.write(text));
    return ZQErrC_ok;
}

bool ZQExternalDB::can_write() const
{
    return is_available() && !is_downloading() && !is_starting() && !m_dbWarning && !m_fileName.empty();
}

void ZQExternalDB::follow_file_name(const std::string& name)
{
    if (m_dbType != 'g' && m_dbType != 'i')
        return;
    // The name changes in both places, since has_update() and a save use m_fileName while
    // transfers go through the instance.
    m_fileName = name;
    m_file.set_file_name(name);
}

ZQDate ZQExternalDB::merged_write_time(const std::string& host) const
{
    for (const ZQExternalDBMerge* m : m_merge)
        if (m && m->m_host == host)
            return m->m_write;
    return ZQDate::END_OF_TIME;
}

void ZQExternalDB::record_merge(const ZQDate& write, const std::string& host)
{
    // One record per host: a known host gets its time overwritten without a comparison, so an
    // older write moves it back. An empty host is added too, but the next prune_merges() drops it.
    for (ZQExternalDBMerge* m : m_merge)
        if (m && m->m_host == host) {
            m->m_write = write;
            return;
        }
    m_merge.add(new ZQExternalDBMerge(host, write));
}

bool ZQExternalDB::has_new_data(const ZQDate& copyWrite, const ZQDate& lastPush, const std::string& copyHost) const
{
    // A copy that carries the time of the last push is taken for this database's own write coming
    // back.
    if (!copyWrite.is_valid() || copyWrite == lastPush)
        return false;
    const ZQDate merged = merged_write_time(copyHost);
    if (!merged.is_valid())
        return true;
    // Strictly later: with 09:00 merged from the host, a copy written at 09:00 is old and one from
    // 09:01 is new.
    return copyWrite > merged;
}

bool ZQExternalDB::is_after_last_sync(const ZQDate& time) const
{
    if (!time.is_valid())
        return false;
    const ZQDate replaced = m_lastRepTime.is_valid() ? m_lastRepTime : time;
    const ZQDate pushed = m_lastPushTime.is_valid() ? m_lastPushTime : time;
    return time > replaced && time > pushed;
}

void ZQExternalDB::mark_replaced()
{
    m_lastRepTime = date_now();
}

void ZQExternalDB::set_details(const std::string& details)
{
    if (!details.empty())
        m_details = details;
}

std::string ZQExternalDB::summary() const
{
    return description() + "\n\n" + m_details;
}

std::string ZQExternalDB::sync_report() const
{
    const std::string name = description();
    std::string text;
    if (m_lastRepTime.is_valid())
        text += "Complete reload from " + name + ": " + m_lastRepTime.format("%C") + ".\n";
    else
        text += "No complete reload from " + name + " yet.\n";
    for (const ZQExternalDBMerge* m : m_merge)
        if (m)
            text += "Last merge from " + m->m_host + ": " + m->m_write.format("%C") + ".\n";
    if (m_lastPushTime.is_valid())
        text += "Last write to " + name + ": " + m_lastPushTime.format("%C") + ".\n";
    else
        text += "No write to " + name + " yet.\n";
    text += status_text() + "\n";
    return text;
}

std::ostream& ZQExternalDB::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQExternalDB", stream, indent);
    d.add_value("m_dbType", m_dbType);
    d.add_value("m_manual", m_manual);
    d.add("m_fileName", m_fileName);
    // Sections carry the array position, so a null entry shows as a gap in the numbers.
    for (int i = 0; i < m_merge.count(); ++i)
        if (const ZQExternalDBMerge* m = m_merge.get(i))
            m->dump(d.section("m_merge", i), indent + 1);
    d.add("m_lastPushTime", m_lastPushTime.format("%C"));
    d.add("m_lastRepTime", m_lastRepTime.format("%C"));
    m_file.dump(d.section("m_file"), indent + 1);
    d.add("m_details", m_details);
    d.add_value("m_dbWarning", m_dbWarning);
    if (!m_badMessage.empty()) {
        d.add("m_badHost", m_badHost);
        d.add("m_badModified", m_badModified.format("%C"));
        d.add("m_badMessage", m_badMessage);
    }
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
