#pragma once
// An appointment-like dated entry with a repeat rule of its own. Its warning
// is raised from the day before it begins, and completing it moves it on to
// its next occurrence when its rule repeats.
#include "LibDate/date/ZQDateRepeat.h"
#include "LibZuvor/zuvor/ZQDEntry.h"

namespace ZQTarvel {

class ZQDEvent : public ZQDEntry
{
public:
    ZQDEvent();
    ZQDEvent(const ZQDEvent& other);
    ZQDEvent& operator=(const ZQDEvent& other);
    ~ZQDEvent() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int serialise(std::istream* in, std::ostream* out, const std::string& prefix, int flags) override;
    void register_class() override;
    [[nodiscard]] int replace_id(int oldId, int newId) override { return ZQDEntry::replace_id(oldId, newId); }
    char kind_letter() const override { return ZQKindEvent; }
    [[nodiscard]] int mark_done(const ZQDate& completion) override;
    // The reminder windows: each threshold passed must be acknowledged again.
    bool is_acknowledged() const override;
    const ZQDateRepeat& repeat() const override { return m_repeat; }
    ZQDateRepeat& repeat() override { return m_repeat; }

    // Repeat configuration: work mode 2, no further flags.
    int capabilities() const override { return 2; }

    static int create(ZQObject** out, const ZQObject* source);

    // Whether now is after the end of the slot (or its start when the end is
    // not a valid date); an event with neither is always past.
    bool is_past() const;

private:
    ZQDateRepeat m_repeat;
};

} // namespace ZQTarvel
