#include "AppVEDariruZozod/zuvor/EntryPushGate.h"

#include "AppVEDariruZozod/zuvor/EntryPriority.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntry.h"
#include "AppVEDariruZozod/zuvor/ZuvorEntryPasses.h"

namespace ZQTarvel {

namespace {

// Each thread runs its own passes (the worker plans a copy of its own).
thread_local EntryPushGate* t_gate = nullptr;

} // namespace

bool EntryPushGate::Push::same_as(const Push& other) const
{
    return kind == other.kind && sender == other.sender && receiver == other.receiver && date == other.date &&
           value == other.value && source == other.source && depth == other.depth &&
           (kind != End || number == other.number);
}

EntryPushGate::EntryPushGate(const ZuvorEntryPasses& passes, const std::vector<char>* inRun)
    : m_passes(passes), m_inRun(inRun), m_outer(t_gate)
{
    t_gate = this;
}

EntryPushGate::~EntryPushGate()
{
    t_gate = m_outer;
}

bool EntryPushGate::lets(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value,
                         int source, int depth, std::uint64_t number)
{
    return !t_gate || t_gate->take(kind, sender, receiver, date, value, source, depth, number);
}

bool EntryPushGate::take(Kind kind, const ZuvorEntry& sender, ZuvorEntry& receiver, const ZQDate& date, double value,
                         int source, int depth, std::uint64_t number)
{
    const int from = m_passes.root_position(sender);
    const int to = m_passes.root_position(receiver);
    if (from == to)
        return true;
    if (m_record)
        m_record->push_back(Push{kind, &sender, &receiver, from, to, date, value, source, depth, number});
    return !m_inRun || (to >= 0 && static_cast<std::size_t>(to) < m_inRun->size() &&
                        (*m_inRun)[static_cast<std::size_t>(to)]);
}

void EntryPushGate::replay(const Push& push, ZQDatabase& database)
{
    // What the sender asks of the receiver before a push, as the walk does;
    // the ends' pass takes those handed in itself.
    if (push.kind != Priority || push.receiver->is_complete())
        return;
    push.receiver->get_priority().push_priority_at(push.value, database, push.source, false, push.depth);
}

} // namespace ZQTarvel
