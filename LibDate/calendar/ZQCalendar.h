#pragma once
// The in-memory list of dated items that calendar views show. Producers empty
// it, add entries and sort it; range queries re-scan when the update count moves.
#include "LibDate/calendar/ZQCalendarEntry.h"
#include "LibObject/object/ZQIdList.h"
#include "LibObject/object/ZQObject.h"
#include "LibCore/ptrarray/ZQPtrArray.h"

#include <ostream>
#include <string>

namespace ZQTarvel {

class ZQCalendarReporter;

class ZQCalendar : public ZQObject
{
public:
    ZQCalendar();
    // Copies the entries and the update count; the copy is unsorted and has no reporters.
    ZQCalendar(const ZQCalendar& other);
    ZQCalendar& operator=(const ZQCalendar&) = delete;
    ~ZQCalendar() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;

    static int create(ZQObject** out, const ZQObject* source);

    // Takes ownership; an entry whose start is not a valid date is deleted.
    void add_entry(ZQCalendarEntry* entry);
    void add_reporter(ZQCalendarReporter* reporter);
    void clear();
    void clear_reporters();
    // Stable by start; does nothing while the calendar is known to be sorted.
    int sort();
    // Back to the just-constructed state; dropRetained also forgets unread stored entries.
    void reset(bool dropRetained);
    void set_highlighted(const ZQIdList& ids);

    int count() const { return m_entry.count(); }
    ZQCalendarEntry* entry(int index) const { return m_entry.get(index); }
    int update_count() const { return m_updateCount; }
    bool is_sorted() const { return m_sorted; }
    int reporter_count() const { return m_reporter.count(); }
    ZQCalendarReporter* reporter(int index) const { return m_reporter.get(index); }

private:
    ZQPtrArray<ZQCalendarEntry> m_entry;
    bool m_sorted = false;
    int m_updateCount = 0;
    ZQPtrArray<ZQCalendarReporter> m_reporter;
};

} // namespace ZQTarvel
