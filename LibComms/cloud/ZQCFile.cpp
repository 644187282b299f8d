/*
 * Keeps one index record for a file that a host wrote to the cloud folder, plus what this machine
 * has read of that copy. Name, host, write time and expiry go through serialise(); read times,
 * content and the active flag stay in memory. read_if_changed() fills the content when the copy's
 * modification time has moved on, and take_content() hands it over and marks the record active.
 * mark_written() and the two-name constructor stamp a write by this host, while forget_read()
 * makes the next check read again.
 */
#include "LibComms/cloud/ZQCFile.h"

#include "LibComms/cloud/ZQTextFile.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/log/ZQLog.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlValue.h"

namespace ZQTarvel {

namespace {

struct Registration {
    Registration() { zq_register_class("ZQCFile", &ZQCFile::create); }
} s_registration;

// The expiry is 604800 seconds, or seven days, after the given date: a write on 1 March lapses on
// 8 March.
ZQDate plus_expiry(const ZQDate& d)
{
    ZQDate out = d;
    out.add(0, ZQCFile::ExpireSeconds, 0);
    return out;
}

} // namespace

std::string zq_cloud_host_file(const std::string& path, const std::string& host)
{
    return host + "@" + file_name_part(path);
}

int zq_cfile_after(ZQCFile* a, ZQCFile* b)
{
    // The file name decides only between equal hosts. Equal records give 0, which keeps the order
    // strict.
    const int hosts = a->host().compare(b->host());
    if (hosts != 0)
        return hosts > 0;
    return a->file_name().compare(b->file_name()) > 0;
}

// The ".." test looks anywhere in the name, so "a..b" is refused as well. An empty name passes.
bool zq_cloud_plain_name(const std::string& name, bool isHost)
{
    if (name.find("..") != std::string::npos)
        return false;
    for (char c : name) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // names would fail the control-character test.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || file_is_separator(c) || (isHost && c == '@'))
            return false;
    }
    return true;
}

ZQCFile::ZQCFile() : m_active(false)
{
    ZQCFile::register_class();
}

ZQCFile::ZQCFile(const ZQCFile& other) : ZQObject(other), m_active(false)
{
    copy_members(other);
    ZQCFile::register_class();
}

ZQCFile::ZQCFile(const std::string& fileName, const std::string& host)
    : m_fileName(fileName), m_host(host), m_hostFile(zq_cloud_host_file(fileName, host)), m_active(true)
{
    ZQCFile::register_class();
    m_lastWrite = date_now();
    m_lastRead = m_lastWrite;
    m_lastModified = m_lastWrite;
    m_expire = plus_expiry(m_lastWrite);
}

ZQCFile& ZQCFile::operator=(const ZQCFile& other)
{
    if (&other != this) {
        ZQObject::assign(other);
        copy_members(other);
    }
    return *this;
}

ZQCFile::~ZQCFile() {}

// m_refusalLogged is left out: a new copy starts with false and may log a refusal again, and an
// assigned record keeps its own flag.
void ZQCFile::copy_members(const ZQCFile& other)
{
    m_fileName = other.m_fileName;
    m_host = other.m_host;
    m_hostFile = other.m_hostFile;
    m_lastWrite = other.m_lastWrite;
    m_lastRead = other.m_lastRead;
    m_lastModified = other.m_lastModified;
    m_expire = other.m_expire;
    m_active = other.m_active;
    m_content = other.m_content;
}

void ZQCFile::register_class()
{
    ZQObject::register_class("ZQCFile", &ZQCFile::create);
}

int ZQCFile::create(ZQObject** out, const ZQObject* source)
{
    return zq_create_as<ZQCFile>(out, source, "ZQCFile");
}

// m_hostFile is not stored; it is rebuilt from the two names after reading, so it has to follow
// them.
int ZQCFile::serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags)
{
    ZQ_TRY
    {
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "f", m_fileName, false));
        ZQ_CHECK(zq_srl_string(*this, in, out, prefix, "h", m_host, false));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "w", ZQSrlValue<ZQDate>(m_lastWrite)));
        ZQ_CHECK(zq_srl_value(*this, in, out, prefix, "e", ZQSrlValue<ZQDate>(m_expire)));
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
        if (in)
            m_hostFile = zq_cloud_host_file(m_fileName, m_host);
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

// Returns ok also when nothing was read, whether the copy is unchanged or refused. With 10:00
// remembered, a copy stamped 10:00 is skipped and one stamped 10:01 is read.
int ZQCFile::read_if_changed(const std::string& path)
{
    // Taken before the read: if the file is written in between, the older time is remembered and
    // the next call reads again.
    const ZQDate modified = file_modified_time(path);
    // A missing copy's time sorts after every date: it is tried (quietly) again.
    if (m_lastModified.is_valid() && !(modified > m_lastModified))
        return ZQErrC_ok;
    const int status = zq_read_text_file(path, m_content, true);
    if (error_is_failure(status))
        return error_add_context(ZQ_HERE);
    if (status == ZQErrC_FileNotRegular || status == ZQErrC_FileTooLarge) {
        // Planted or broken: skipped at every refresh, said once in the log.
        if (!m_refusalLogged)
            (void)ZQLog::instance()->write(
                "cloud", file_read_refusal(status, path,
                                           ZQ_FILE_READ_LIMIT)); // A log line is a help, not part of the operation.
        m_refusalLogged = true;
        return ZQErrC_ok;
    }
    // Only a successful read moves the remembered times, so any other outcome is retried.
    // m_lastRead takes the record's write time, not the clock.
    if (status == ZQErrC_ok) {
        m_refusalLogged = false;
        m_lastModified = modified;
        m_lastRead = m_lastWrite;
    }
    return ZQErrC_ok;
}

int ZQCFile::mark_written()
{
    m_lastWrite = date_now();
    m_lastRead = m_lastWrite;
    m_lastModified = m_lastWrite;
    m_expire = plus_expiry(m_lastWrite);
    m_active = true;
    return ZQErrC_ok;
}

bool ZQCFile::same_record(const ZQCFile& other) const
{
    return m_fileName == other.m_fileName && m_host == other.m_host;
}

bool ZQCFile::matches(const std::string& fileName, const std::string& host) const
{
    return m_fileName == fileName && m_host == host;
}

// Takes over only the write time and expiry; the read times and content stay, because they
// describe this machine's own reading.
void ZQCFile::merge_from(const ZQCFile& other)
{
    m_lastWrite = other.m_lastWrite;
    m_expire = other.m_expire;
}

std::string ZQCFile::take_content()
{
    m_active = true;
    // Swapping empties m_content without copying the text, so has_content() is false afterwards.
    std::string out;
    out.swap(m_content);
    return out;
}

void ZQCFile::forget_read()
{
    // With m_lastModified unset, read_if_changed() no longer has a time to compare with and goes
    // on to read. The active flag is untouched.
    m_lastRead.set_unset();
    m_lastModified.set_unset();
    m_content.clear();
}

std::ostream& ZQCFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCFile", stream, indent);
    d.add("m_fileName", m_fileName);
    d.add("m_host", m_host);
    d.add("m_hostFile", m_hostFile);
    d.add("m_lastWrite", m_lastWrite.utc_text());
    d.add("m_lastRead", m_lastRead.utc_text());
    d.add("m_lastModified", m_lastModified.utc_text());
    d.add("m_expire", m_expire.utc_text());
    d.add_value("m_active", m_active);
    ZQObject::dump(d.section("Base Class"), indent + 1);
    return stream;
}

} // namespace ZQTarvel
