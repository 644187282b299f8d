#pragma once
// Base of every dated item of the zuvor: a summary and details, tag caches, a
// time slot, start-after and due dates, priority, duration with completion,
// person and time type (entered and calculated), an acknowledge time and two
// flags. It is also the repeat configuration its repeat rules ask.
#include "LibZuvor/zuvor/ZQDEntryKind.h"
#include "LibDate/date/ZQDate.h"
#include "LibDate/date/ZQDateSlot.h"
#include "LibDate/date/ZQProgress.h"
#include "LibDate/date/ZQRepeatConfig.h"
#include "LibDatabase/db/ZQDBObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibZuvor/zuvor/ZQCalcPair.h"

#include <string>
#include <vector>

namespace ZQTarvel {

class ZQDateRepeat;
class ZQDatabase;
class ZQDBNote;

class ZQDEntry : public ZQDBObject, public ZQRepeatConfig
{
public:
    ZQDEntry();
    ZQDEntry(const ZQDEntry& other);
    ZQDEntry& operator=(const ZQDEntry& other);
    ~ZQDEntry() override;

    // Stored-object operations.
    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override;
    // Children of a dated entry get the default object specs of its object spec's child definitions.
    bool has_spec_children() const override { return true; }
    // The title: the summary.
    const std::string& summary() const override { return m_summary; }
    std::string system_text(const std::string& name, const std::string& assoc) const override;
    // Its fields, the locale's forms and its spec's name: a class that
    // reads more in its system_text says so again.
    bool system_values_read_self() const override { return true; }
    void set_system_value(const std::string& name, const std::string& assoc, const std::string& value) override;
    bool validate_value(const std::string& name, const std::string& assoc, const std::string& value,
                        std::string& message) const override;
    // A template note of the entry's kind (or of any kind): its "$<Name>=value"
    // lines set the entry's own variables, and its other lines, two or more of
    // them, are appended to the details.
    bool apply_note(ZQDBNote& note) override;

    // Dated-entry operations.
    virtual char kind_letter() const { return ZQKindObject; }
    virtual int mark_done(const ZQDate& completion);
    virtual bool is_acknowledged() const;
    // A plain entry never repeats: the read-only rule is the shared one; the
    // changeable one is a fresh never-repeating rule of the calling thread, so
    // a change made through it reaches no other entry.
    virtual const ZQDateRepeat& repeat() const;
    virtual ZQDateRepeat& repeat();
    virtual bool can_depend() const { return false; }
    // Called after the time slot or the duration was changed by name.
    virtual void time_changed() {}

    static int create(ZQObject** out, const ZQObject* source);
    int copy_fields(const ZQDEntry& other);
    // Every member back to its default (the pairs' source ids stay); with
    // base, the stored-object part first.
    void reset(bool base);

    // Accessors: the entered values.
    const std::string& text() const { return m_text; }
    const std::vector<int>& tags() const { return m_tags; }
    const std::vector<int>& reverse_tags() const { return m_rTags; }
    const ZQDateSlot& time_slot() const { return m_time.orig; }
    const ZQDate& start() const { return m_start.orig; }
    const ZQDate& due() const { return m_due.orig; }
    double priority() const { return m_priority.orig; }
    const ZQProgress& duration() const { return m_duration.orig; }
    int person() const { return m_person.orig; }
    int time_type() const { return m_timeType.orig; }
    const ZQDate& ack_time() const { return m_ackTime; }
    bool bookmark() const { return m_bookmark; }
    bool preserve() const { return m_preserve; }
    bool is_complete() const;

    // The calculated pairs, for the planner's recalculation.
    ZQCalcPair<ZQDateSlot>& time_pair() { return m_time; }
    ZQCalcPair<ZQDate>& start_pair() { return m_start; }
    ZQCalcPair<ZQDate>& due_pair() { return m_due; }
    ZQCalcPair<double>& priority_pair() { return m_priority; }
    ZQCalcPair<ZQProgress>& duration_pair() { return m_duration; }
    ZQCalcPair<int>& person_pair() { return m_person; }
    ZQCalcPair<int>& time_type_pair() { return m_timeType; }
    const ZQCalcPair<ZQDateSlot>& time_pair() const { return m_time; }
    const ZQCalcPair<ZQDate>& start_pair() const { return m_start; }
    const ZQCalcPair<ZQDate>& due_pair() const { return m_due; }
    const ZQCalcPair<double>& priority_pair() const { return m_priority; }
    const ZQCalcPair<ZQProgress>& duration_pair() const { return m_duration; }
    const ZQCalcPair<int>& person_pair() const { return m_person; }
    const ZQCalcPair<int>& time_type_pair() const { return m_timeType; }

    // Setters stamp the modification only when the value changes.
    void set_summary(const std::string& summary);
    void set_text(const std::string& text);
    void set_time_slot(const ZQDateSlot& slot);
    void set_person(int person);
    void set_bookmark(bool on);
    void set_preserve(bool on);
    // Records now as the acknowledge time; the caller stamps inside its transaction.
    void acknowledge();

    // Tags: links with the tag "T" to the tagged objects, and the caches.
    [[nodiscard]] int add_tag(ZQDatabase& database, int objectId);
    [[nodiscard]] int remove_tag(ZQDatabase& database, int objectId);
    int rebuild_tags(ZQDatabase& database);
    void clear_reverse_tags() { m_rTags.clear(); }
    // What a run of the passes that gave way cleared, given back.
    void set_reverse_tags(const std::vector<int>& ids) { m_rTags = ids; }

    // The carried children the entry owns (the count "Children" reports).
    ZQPtrArray<ZQObject>& owned_children() { return m_children; }

protected:
    std::string m_summary;
    std::string m_text;
    std::vector<int> m_tags;
    std::vector<int> m_rTags;
    ZQPtrArray<ZQObject> m_children;
    ZQCalcPair<ZQDateSlot> m_time;
    ZQCalcPair<ZQDate> m_start;
    ZQCalcPair<ZQDate> m_due;
    ZQCalcPair<double> m_priority;
    ZQCalcPair<ZQProgress> m_duration;
    ZQCalcPair<int> m_person;
    ZQCalcPair<int> m_timeType;
    ZQDate m_ackTime;
    bool m_bookmark;
    bool m_preserve;

private:
    void set_members_to_defaults();
};

// The tag of the links through which an entry tags another object.
extern const char* const ZQDEntryTagLink; // "T"

// Kind letters and their names.
std::string kind_name(char letter);
char kind_from_name(const std::string& name);
// Whether a's entered time slot orders before b's.
bool entry_time_less(const ZQDEntry& a, const ZQDEntry& b);

} // namespace ZQTarvel
