// Writes and reads about 100 MB of object blocks and compares the rates with a
// plain line split of the same bytes.
#include "LibCore/log/ZQError.h"
#include "LibObject/object/ZQMemIStream.h"
#include "LibObject/object/ZQObject.h"
#include "LibObject/object/ZQSerialisation.h"
#include "LibObject/object/ZQSrlMembers.h"
#include "LibObject/object/ZQSrlObjectArray.h"
#include "LibObject/object/ZQSrlValue.h"
#include "LibObject/object/ZQSrlValueVector.h"
#include "LibObject/object/ZQStringOStream.h"

#include <chrono>
#include <cstdio>
#include <memory>

using namespace ZQTarvel;

namespace {

// Fills one Day with four Slot entries, writes it over and over into a text in memory until that
// passes 100 MB, then reads the objects back and last splits the same text into lines as a
// yardstick. Each serialise names its members once and hands both streams to the helpers, so one
// list serves writing and reading. Both types are registered under their block names before main
// starts. The exit code is 0 only if as many objects were read as written.
class Slot : public ZQObject
{
public:
    Slot() { register_class(); }
    Slot(const Slot&) = default;
    void register_class() override { ZQObject::register_class("DayTypeEntry", &create); }
    static int create(ZQObject** out, const ZQObject* s) { return zq_create_as<Slot>(out, s, "DayTypeEntry"); }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& p, int flags) override
    {
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "start", ZQSrlValue<int>(m_start)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "end", ZQSrlValue<int>(m_end)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "rate", ZQSrlValue<double>(m_rate, 0.0)));
        ZQ_CHECK(zq_srl_string(*this, in, out, p, "comment", m_comment, true));
        return ZQErrC_ok;
    }
    int m_start = 0, m_end = 0;
    double m_rate = 0;
    std::string m_comment;
};

class Day : public ZQObject
{
public:
    Day() { register_class(); }
    Day(const Day&) = delete;
    void register_class() override { ZQObject::register_class("DayType", &create); }
    // Ignores the source object and gives an empty Day, since Day cannot be copied. The caller
    // owns the result; the read loop in main deletes it.
    static int create(ZQObject** out, const ZQObject*)
    {
        *out = new Day();
        return ZQErrC_ok;
    }
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& p, int flags) override
    {
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "id", ZQSrlValue<int>(m_id, -1)));
        ZQ_CHECK(zq_srl_string(*this, in, out, p, "name", m_name, true));
        ZQ_CHECK(zq_srl_object(*this, in, out, p, "entry", ZQSrlObjectArray<Slot>(m_entries, flags)));
        ZQ_CHECK(zq_srl_value(*this, in, out, p, "ref", ZQSrlValueVector<int>(m_ref)));
        ZQ_CHECK(ZQObject::serialise(in, out, "ZQObject", flags));
        return ZQErrC_ok;
    }
    int m_id = -1;
    std::string m_name;
    ZQPtrArray<Slot> m_entries;
    std::vector<int> m_ref;
};

// The lambda runs during static initialisation; the constant exists only to trigger it.
const bool s_registered = [] {
    zq_register_class("DayType", &Day::create);
    zq_register_class("DayTypeEntry", &Slot::create);
    return true;
}();

double seconds_since(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main()
{
    const std::size_t target = 100u * 1024u * 1024u;
    // One sample object, read from text so that it also carries an unknown entry.
    Day sample;
    // Day::serialise names no "colour", which makes it the unknown entry. The id 2 does not last:
    // the write loop sets a new one before each write.
    std::string one = "{DayType\n!id!2\n!name!Weekday with a longer name\n!colour!3\n}\n";
    // The bench times these steps; their results are checked by the tests.
    (void)zq_read_object_text(one, sample, 0);
    for (int i = 0; i < 4; ++i) {
        Slot* s = new Slot();
        s->m_start = 32400 + i * 3600;
        s->m_end = s->m_start + 1800;
        s->m_rate = 12.75 + i;
        // The line break inside the value makes the string code deal with one in a text that is
        // otherwise laid out by lines.
        s->m_comment = "Office\nhours, part " + std::to_string(i);
        sample.m_entries.add(s);
    }
    sample.m_ref = {7, 8, 9};

    ZQStringOStream out;
    // The loop tests the size before each write, so the text ends up to one object past the
    // target. The spare room keeps that last write from moving the whole buffer while the clock
    // runs.
    out.text().reserve(target + 4096);
    int objects = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (out.text().size() < target) {
        sample.m_id = objects++;
        (void)zq_write_object(sample, out, 0);
    }
    const double writeSec = seconds_since(t0);
    // A reference to the stream's own text, not a copy: out must stay alive and unwritten while
    // the two readers below use it.
    const std::string& bytes = out.text();
    const double mb = bytes.size() / (1024.0 * 1024.0);

    t0 = std::chrono::steady_clock::now();
    ZQMemIStream in(bytes);
    int read = 0;
    // A failed read and the end of the text both leave the loop here; only the comparison of the
    // counts at the end tells them apart.
    for (;;) {
        ZQObject* o = nullptr;
        if (zq_read_new_object(in, o, 0) != ZQErrC_ok || !o)
            break;
        // Deleting within the loop keeps memory level, and puts the cost of destroying the objects
        // into the read rate.
        delete o;
        ++read;
    }
    const double readSec = seconds_since(t0);

    t0 = std::chrono::steady_clock::now();
    ZQMemIStream lines(bytes);
    std::string line;
    std::size_t count = 0, total = 0;
    while (std::getline(lines, line)) {
        ++count;
        // getline drops the line break, so this total is smaller than the size of the text.
        total += line.size();
    }
    const double splitSec = seconds_since(t0);

    std::printf("%.1f MB, %d objects (%zu lines, %zu bytes of line text)\n", mb, objects, count, total);
    std::printf("write       %8.1f MB/s\n", mb / writeSec);
    std::printf("read        %8.1f MB/s (%d objects)\n", mb / readSec, read);
    std::printf("line split  %8.1f MB/s\n", mb / splitSec);
    return read == objects ? 0 : 1;
}
